// The model's part settings: one map per geometry index from part id to
// settings. A settings object is bound to a record of its own until the
// display model has the part; the synchronisation after every rebuild of
// the frame set's part attributes moves the values set on the old record
// into the frame set's record and rebinds the settings to it, so host
// settings survive full updates. The synchronisation is one pass over the
// frame set's parts with a map lookup each.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "Model/qlnUgPartSettings_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgPartInfo.h"
#include "qlnUgPartSettingsIterator.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"

#include <utility>

namespace qln {
namespace ug {

PartSettings* UnstructGridModelPrivate::partSettings(size_t geometryIndex, int partId)
{
    const DataSourceDirectory* dir = m_dataSource.notNull() ? m_dataSource->directory() : nullptr;
    if (!dir) return nullptr;
    if (m_partSettings.empty()) m_partSettings.resize(dir->geometryCountPerState());
    // Past the registry or without geometry info there is no entry to use.
    if (!QLNUG_CHECK_AS(geometryIndex < m_partSettings.size(), "globalGeometryIndex < m_partSettings.size()", nullptr))
        return nullptr;
    std::map<int, qln::PtrRef<PartSettings>>& parts = m_partSettings[geometryIndex];
    const auto found = parts.find(partId);
    if (found != parts.end()) return found->second.p();

    const KRDatabase* db = krDatabase();
    const KRDatabaseMetaData* meta = db ? db->GetMetaData() : nullptr;
    const KRDataFEMGeometryInfoINPArray* geometries = meta ? &meta->GetGeometries() : nullptr;
    const KRDataFEMGeometryInfo* geoInfo =
            geometries && geometryIndex < static_cast<size_t>(geometries->GetSize())
                    ? geometries->GetAt(static_cast<int>(geometryIndex))
                    : nullptr;
    if (!QLNUG_CHECK(geoInfo, nullptr)) return nullptr;

    qln::PtrRef<PartSettings> settings = new PartSettings;
    zvl::ref<KRFrameSetPartAttributes> record = new KRFrameSetPartAttributes;
    record->SetFrameSetPartIdent(KRFrameSetPartIdent(static_cast<int>(geometryIndex), partId));
    record->SetDefaultAttributes(geoInfo->GetParts().GetPartIndex(partId));
    settings->m_pimpl->setKRPartAttribs(record.p());
    parts[partId] = settings;
    return settings.p();
}

PartSettings* UnstructGridModelPrivate::existingPartSettings(size_t geometryIndex, int partId) const
{
    if (geometryIndex >= m_partSettings.size()) return nullptr;
    const auto found = m_partSettings[geometryIndex].find(partId);
    return found == m_partSettings[geometryIndex].end() ? nullptr : found->second.p();
}

void UnstructGridModelPrivate::synchPartSettings()
{
    const DataSourceDirectory* dir = m_dataSource.notNull() ? m_dataSource->directory() : nullptr;
    if (!dir) return;
    m_partSettings.resize(dir->geometryCountPerState());
    FrameSet* fs = krFrameSet();
    for (int i = 0; i < fs->GetNumParts(); ++i)
    {
        KRFrameSetPartAttributes* record = fs->GetPartAttributes(i);
        if (!QLNUG_CHECK_AS(record, "krPartAttribs", nullptr)) continue;
        const KRFrameSetPartIdent ident = record->GetFrameSetPartIdent();
        const size_t geometryIndex = static_cast<size_t>(static_cast<unsigned int>(ident.iModelID));
        if (ident.iModelID < 0 || geometryIndex >= m_partSettings.size()) continue;
        qln::PtrRef<PartSettings>& settings = m_partSettings[geometryIndex][ident.iPartID];
        if (settings.isNull())
        {
            settings = new PartSettings;
            settings->m_pimpl->setKRPartAttribs(record);
            continue;
        }
        KRFrameSetPartAttributes* bound = settings->m_pimpl->krPartAttribs();
        if (bound == record) continue;
        record->Copy(*bound);
        settings->m_pimpl->setKRPartAttribs(record);
    }
}

// ---- the iterator ----

class PartSettingsIteratorPrivate
{
public:
    UnstructGridModel* m_model = nullptr;
    std::vector<std::pair<size_t, int>> m_parts;
    size_t m_next = 0;
};

namespace {

void ugAppendParts(const DataSourceDirectory& dir, size_t geometryIndex, std::vector<std::pair<size_t, int>>* parts)
{
    for (const PartInfo& info : dir.partInfos(geometryIndex)) parts->emplace_back(geometryIndex, info.id());
}

const DataSourceDirectory* ugIteratorDirectory(UnstructGridModel* model)
{
    const DataSource* source = model ? model->dataSource() : nullptr;
    return source ? source->directory() : nullptr;
}

} // namespace

PartSettingsIterator::PartSettingsIterator(UnstructGridModel* model) : m_pimpl(new PartSettingsIteratorPrivate)
{
    m_pimpl->m_model = model;
    if (const DataSourceDirectory* dir = ugIteratorDirectory(model))
        for (size_t g = 0; g < dir->geometryCountPerState(); ++g) ugAppendParts(*dir, g, &m_pimpl->m_parts);
}

PartSettingsIterator::PartSettingsIterator(UnstructGridModel* model, size_t geometryIndex)
    : m_pimpl(new PartSettingsIteratorPrivate)
{
    m_pimpl->m_model = model;
    const DataSourceDirectory* dir = ugIteratorDirectory(model);
    if (dir && geometryIndex < dir->geometryCountPerState()) ugAppendParts(*dir, geometryIndex, &m_pimpl->m_parts);
}

PartSettingsIterator::~PartSettingsIterator() = default;

bool PartSettingsIterator::hasNext() const { return m_pimpl->m_next < m_pimpl->m_parts.size(); }

PartSettings* PartSettingsIterator::next()
{
    if (!hasNext()) return nullptr;
    const std::pair<size_t, int> part = m_pimpl->m_parts[m_pimpl->m_next++];
    return m_pimpl->m_model->partSettings(part.first, part.second);
}

} // namespace ug
} // namespace qln
