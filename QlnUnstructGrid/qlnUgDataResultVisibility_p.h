#pragma once

#include "qlnUgDataResultVisibility.h"
#include "qlnUgDataPartVisibility_p.h"
#include "qlnUgResultPartList_p.h"

#include "DataModel/KRODataVisibilityResult.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataSourcePrivate;

class DataResultVisibilityPrivate
{
public:
    DataResultVisibilityPrivate() : m_krResult(new KRDataVisibilityResult) {}

    KRDataVisibilityResult* krVisibilityResult() const { return m_krResult.p(); }
    // Binds to another engine result; the part list is not touched.
    void setKRVisibilityResult(KRDataVisibilityResult* krResult) { m_krResult = krResult; }
    // Rebuilds the part list from the engine result's slots.
    void updateNqObjects(DataSourcePrivate*) { m_parts.update(m_krResult.p()); }
    DataPartVisibility* findPart(const KRDataPartVisibilityResult* krPart) const { return m_parts.find(krPart); }

    UgResultPartList<DataPartVisibility, KRDataVisibilityResult> m_parts;

private:
    zvl::ref<KRDataVisibilityResult> m_krResult;
};

} // namespace ug
} // namespace qln
