#pragma once

#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataPartSymmetricTensor_p.h"
#include "qlnUgResultPartList_p.h"

#include "DataModel/KRODataTensorResult.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataSourcePrivate;

class DataResultSymmetricTensorPrivate
{
public:
    DataResultSymmetricTensorPrivate() : m_mapping(PER_NODE), m_krResult(new KRDataTensorResult) {}

    KRDataTensorResult* krTensorResult() const { return m_krResult.p(); }
    // Binds to another engine result; the part list is not touched.
    void setKRTensorResult(KRDataTensorResult* krResult) { m_krResult = krResult; }
    // Rebuilds the part list from the engine result's slots.
    void updateNqObjects(DataSourcePrivate*) { m_parts.update(m_krResult.p()); }
    // Fills an existing (empty) part slot.
    void setPart(size_t partIndex, DataPartSymmetricTensor* part) { m_parts.set(m_krResult.p(), partIndex, part); }
    DataPartSymmetricTensor* findPart(const KRDataPartTensorResult* krPart) const { return m_parts.find(krPart); }

    ResultMapping m_mapping;

    UgResultPartList<DataPartSymmetricTensor, KRDataTensorResult> m_parts;

private:
    zvl::ref<KRDataTensorResult> m_krResult;
};

} // namespace ug
} // namespace qln
