// The model's displacement settings: one object per displacement result id,
// made on request for an id the directory lists, and by the updates for the
// displacement in use. Making one re-applies the factor the database
// remembers for the id.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "Model/qlnUgDisplacementSettings_p.h"

#include "Database/KRODatabase.h"

#include <cmath>

namespace qln {
namespace ug {

DisplacementSettings* UnstructGridModelPrivate::displacementSettings(int resultId)
{
    const auto it = m_displacementSettings.find(resultId);
    if (it != m_displacementSettings.end()) return it->second.p();
    const DataSourceDirectory* dir = m_dataSource.notNull() ? m_dataSource->directory() : nullptr;
    if (!dir) return nullptr;
    for (const ResultInfo& info : dir->displacementResultInfos())
    {
        if (info.id() != resultId) continue;
        createAddDisplacementSettingsForResult(resultId);
        return existingDisplacementSettings(resultId);
    }
    return nullptr;
}

DisplacementSettings* UnstructGridModelPrivate::existingDisplacementSettings(int resultId) const
{
    const auto it = m_displacementSettings.find(resultId);
    return it == m_displacementSettings.end() ? nullptr : it->second.p();
}

void UnstructGridModelPrivate::createAddDisplacementSettingsForResult(int resultId)
{
    const KRDatabase* database = krFrameSet()->GetDatabase();
    QLNUG_CHECK(database, nullptr);
    qln::PtrRef<DisplacementSettings> settings = new DisplacementSettings;
    settings->m_pimpl->setDisplacementId(resultId);
    settings->m_pimpl->setKRFrameSet(krFrameSet());
    if (database)
    {
        const double factor = database->GetDisplacementScaleFactor(resultId);
        if (std::fabs(factor) < 1e308) settings->setScaleFactor(factor);
    }
    m_displacementSettings[resultId] = settings;
}

} // namespace ug
} // namespace qln
