#pragma once

#include "qlnUgDataResultVector.h"
#include "qlnUgDataPartVector_p.h"
#include "qlnUgResultPartList_p.h"

#include "DataModel/KRODataVectorResult.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataSourcePrivate;

class DataResultVectorPrivate
{
public:
    DataResultVectorPrivate() : m_mapping(PER_NODE), m_krResult(new KRDataVectorResult) {}

    KRDataVectorResult* krVectorResult() const { return m_krResult.p(); }
    // Binds to another engine result; the part list is not touched.
    void setKRVectorResult(KRDataVectorResult* krResult) { m_krResult = krResult; }
    // Rebuilds the part list from the engine result's slots.
    void updateNqObjects(DataSourcePrivate*) { m_parts.update(m_krResult.p()); }
    // Fills an existing (empty) part slot.
    void setPart(size_t partIndex, DataPartVector* part) { m_parts.set(m_krResult.p(), partIndex, part); }
    DataPartVector* findPart(const KRDataPartVectorResult* krPart) const { return m_parts.find(krPart); }

    ResultMapping m_mapping;

    UgResultPartList<DataPartVector, KRDataVectorResult> m_parts;

private:
    zvl::ref<KRDataVectorResult> m_krResult;
};

} // namespace ug
} // namespace qln
