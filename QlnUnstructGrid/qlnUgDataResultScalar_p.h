#pragma once

#include "qlnUgDataResultScalar.h"
#include "qlnUgDataPartScalar_p.h"
#include "qlnUgResultPartList_p.h"

#include "DataModel/KRODataScalarResult.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataSourcePrivate;

class DataResultScalarPrivate
{
public:
    DataResultScalarPrivate() : m_mapping(PER_NODE), m_krResult(new KRDataScalarResult) {}

    KRDataScalarResult* krScalarResult() const { return m_krResult.p(); }
    // Binds to another engine result; the part list is not touched.
    void setKRScalarResult(KRDataScalarResult* krResult) { m_krResult = krResult; }
    // Rebuilds the part list from the engine result's slots.
    void updateNqObjects(DataSourcePrivate*) { m_parts.update(m_krResult.p()); }
    // Fills an existing (empty) part slot.
    void setPart(size_t partIndex, DataPartScalar* part) { m_parts.set(m_krResult.p(), partIndex, part); }
    DataPartScalar* findPart(const KRDataPartScalarResult* krPart) const { return m_parts.find(krPart); }

    ResultMapping m_mapping;

    UgResultPartList<DataPartScalar, KRDataScalarResult> m_parts;

private:
    zvl::ref<KRDataScalarResult> m_krResult;
};

} // namespace ug
} // namespace qln
