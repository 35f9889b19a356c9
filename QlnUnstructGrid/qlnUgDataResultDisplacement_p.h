#pragma once

#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataPartDisplacement_p.h"
#include "qlnUgResultPartList_p.h"

#include "DataModel/KRODataDisplacements.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataSourcePrivate;

class DataResultDisplacementPrivate
{
public:
    DataResultDisplacementPrivate() : m_krResult(new KRDataDisplacements) {}

    KRDataDisplacements* krDisplacements() const { return m_krResult.p(); }
    // Binds to another engine result; the part list is not touched.
    void setKRDisplacements(KRDataDisplacements* krResult) { m_krResult = krResult; }
    // Rebuilds the part list from the engine result's slots.
    void updateNqObjects(DataSourcePrivate*) { m_parts.update(m_krResult.p()); }
    // Fills an existing (empty) part slot.
    void setPart(size_t partIndex, DataPartDisplacement* part) { m_parts.set(m_krResult.p(), partIndex, part); }
    DataPartDisplacement* findPart(const KRDataPartDisplacements* krPart) const { return m_parts.find(krPart); }

    UgResultPartList<DataPartDisplacement, KRDataDisplacements> m_parts;

private:
    zvl::ref<KRDataDisplacements> m_krResult;
};

} // namespace ug
} // namespace qln
