// The public door to the whole-database writer: it fills the writer's
// settings from its setters, translates the public state spec into
// the engine's (result IDs with their first section, the first
// transformation result when asked for) and hands over the source's engine
// database. A request the directory cannot serve is refused before any file
// is made.

#include "qlnExpExportDataSourceKRFx_p.h"

#include "qlnExpExportComponent.h"

#include "qlnUgConvert_p.h"
#include "qlnUgDataStateSpec.h"

#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"

#include "zvlAssert.h"

namespace qln {
namespace exp {

namespace {

// The engine identifier of a result of the directory: its first section,
// or -1 without sections; the no-result identifier when the directory does
// not list it. A negative id is passed on as (id, -1).
KRResultID ExpEngineResultID(const KRDatabase* database, KRFEMResultType type, int id)
{
    if (!database || !database->GetMetaData()) return KRResultID();
    if (id < 0) return KRResultID(id, -1);
    const KRDataResultInfoINPArray* infos = database->GetMetaData()->GetResults(type);
    const KRDataResultInfo* info = infos ? infos->GetByID(id) : nullptr;
    if (!info) return KRResultID();
    const KRIntArray& sections = info->GetResultSectionIDs();
    return KRResultID(id, sections.GetNumItems() > 0 ? sections.Get(0) : -1);
}

// The ids as engine identifiers; false at the first the directory does not
// know (or that equals the no-result identifier).
bool ExpEngineResultIDs(const KRDatabase* database, KRFEMResultType type, const std::vector<int>& ids,
                        KRResultIDArray* out)
{
    for (int id : ids)
    {
        const KRResultID engineId = ExpEngineResultID(database, type, id);
        if (engineId == KRResultID()) return false;
        out->AddGrow(engineId);
    }
    return true;
}

void ExpIntArray(const std::vector<int>& ids, KRIntArray* out)
{
    if (ids.empty()) return;
    out->Alloc(static_cast<int>(ids.size()), -1, true);
    for (size_t i = 0; i < ids.size(); ++i)
        out->Set(static_cast<int>(i), ids[i]);
}

} // namespace

ExportDataSourceKRFx::ExportDataSourceKRFx(ug::DataSource* dataSource)
    : m_pimpl(new ExportDataSourceKRFxPrivate(dataSource))
{
    m_pimpl->databaseExport.GetExportSettings()->m_sExportApplication =
        KRString::MakeForm("Quillon Studio Modules - QlnExport::ExportDataSourceKRFx - %s",
                           ExportComponent::versionString().c_str());
}

ExportDataSourceKRFx::~ExportDataSourceKRFx() = default;

void ExportDataSourceKRFx::setCompressionLevel(unsigned int compressionLevel)
{
    ZVL_ASSERT(compressionLevel <= 9);
    KRFxDatabaseExportSettings* settings = m_pimpl->databaseExport.GetExportSettings();
    settings->m_iCompressionLevel = static_cast<int>(compressionLevel);
    settings->m_bCompress = compressionLevel != 0;
}

void ExportDataSourceKRFx::setPassword(const Str& password)
{
    KRFxDatabaseExportSettings* settings = m_pimpl->databaseExport.GetExportSettings();
    settings->m_bUsePassword = !password.isEmpty();
    settings->m_sPassword = ug::Convert::toKRString(password);
}

void ExportDataSourceKRFx::setCreateSignature(bool createSignature)
{
    m_pimpl->databaseExport.GetExportSettings()->m_bCreateSignature = createSignature;
}

void ExportDataSourceKRFx::setWriteAsciiDataFiles(bool writeAsciiDataFiles)
{
    m_pimpl->databaseExport.GetExportSettings()->m_bWriteAsciiDataFiles = writeAsciiDataFiles;
}

void ExportDataSourceKRFx::setExportSurfaceOnly(bool exportSurfaceOnly)
{
    m_pimpl->databaseExport.GetExportSettings()->m_bExportSurfaceOnly = exportSurfaceOnly;
}

void ExportDataSourceKRFx::setRelativeDisplacements(bool relativeDisplacements)
{
    m_pimpl->databaseExport.GetExportSettings()->m_bRelativeDisplacements = relativeDisplacements;
}

void ExportDataSourceKRFx::setExportDerivedResultAsSelfContained(bool selfContained)
{
    m_pimpl->databaseExport.GetExportSettings()->m_bExportDerivedResultAsSelfContained = selfContained;
}

bool ExportDataSourceKRFx::write(const Str& fileName)
{
    KRDatabase* database = m_pimpl->dataSource.notNull() ? m_pimpl->dataSource->internal_database() : nullptr;
    if (!database) return false;
    return m_pimpl->databaseExport.Export(database, ug::Convert::toKRString(fileName));
}

bool ExportDataSourceKRFx::write(const std::vector<int>& stateIds, const ug::DataStateSpec& stateSpec,
                                 const Str& fileName)
{
    KRDatabase* database = m_pimpl->dataSource.notNull() ? m_pimpl->dataSource->internal_database() : nullptr;
    if (!database) return false;
    const KRDatabaseMetaData* meta = database->GetMetaData();
    if (!meta) return false;

    // Every list is attached, empty or not; element results and visibility
    // stay unset.
    KRResultIDArray scalars, vectors, tensors;
    KRIntArray displacements, transformations, sets;
    if (!ExpEngineResultIDs(database, KRFEM_RESTYPE_SCALAR, stateSpec.scalarResultIds(), &scalars) ||
        !ExpEngineResultIDs(database, KRFEM_RESTYPE_VECTOR, stateSpec.vectorResultIds(), &vectors) ||
        !ExpEngineResultIDs(database, KRFEM_RESTYPE_TENSOR, stateSpec.symmetricTensorResultIds(), &tensors))
        return false;
    ExpIntArray(stateSpec.displacementResultIds(), &displacements);
    ExpIntArray(stateSpec.setIds(), &sets);
    if (stateSpec.loadTransformationResult())
    {
        KRIntArray all;
        meta->GetAllTransformationResultIDs(&all);
        if (all.GetNumItems() > 0) transformations.AddGrow(all.Get(0));
    }
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    spec.m_paVectorResultIDs = &vectors;
    spec.m_paTensorResultIDs = &tensors;
    spec.m_paiDisplacementIDs = &displacements;
    spec.m_paiTransformationIDs = &transformations;
    spec.m_paiSetIDs = &sets;

    KRIntArray states;
    ExpIntArray(stateIds, &states);
    return m_pimpl->databaseExport.Export(states, spec, database, ug::Convert::toKRString(fileName));
}

} // namespace exp
} // namespace qln
