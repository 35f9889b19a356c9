// What the update hands the engine: the directory check of the
// spec (states, fringes, vectors, the parts of the first loaded
// state, transformation and visibility results), the spec as the
// frame generator's inputs, the result ids held by the feature parameters
// brought to each result's current first section, the node-averaging
// choices, and the result lists a state must load. The check looks every id
// up through the directory's id indices, so it costs in proportion to the
// spec's length.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgLog_p.h"
#include "Model/qlnUgModelSpec_p.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"

#include <set>

namespace qln {
namespace ug {

namespace {

// Writes the id into the message's %1, logs it and returns false, so a check can report and leave
// in one statement. It sets no error code: updateVisualization() sets ERR_GENERAL when the
// directory check fails.
bool ugInputsFail(const char* message, int id)
{
    QLNUG_LOG_ERROR(zvl::String(message).arg(id));
    return false;
}

// Keeps order and duplicates, and an empty vector gives an empty array. The order matters for the
// states, because generateDisplayModel() looks up a frame's state by position: with states 10, 20,
// 30, frame 1 loads state 20.
KRIntArray ugInputsIntArray(const std::vector<int>& ids)
{
    KRIntArray array;
    for (int id : ids) array.AddGrow(id);
    return array;
}

// The id of the only record of a list the spec asks to apply; -1
// when it is not asked for. More or fewer than one record is a misuse the
// directory check reports first; then the first record (or none) serves.
template <typename List>
int ugInputsOnlyId(bool asked, const List& list, const char* condition)
{
    // Leaving here first means a result nobody asked for never trips the size check below, however
    // many records the directory holds.
    if (!asked) return -1;
    QLNUG_CHECK_AS(list.GetSize() == 1, condition, nullptr);
    // An empty list and a null first record both end as -1, the same value as "not asked for".
    return list.GetSize() > 0 && list.GetAt(0) ? list.GetAt(0)->GetID() : -1;
}

} // namespace

// Turns an API result id into the engine's id by asking the data source. In this file kind 1 is
// passed for scalars and 2 for vectors. Callers hand over unset ids (-1) too, and a model without
// a data source gets a default-constructed id.
KRResultID UnstructGridModelPrivate::krResultId(int kind, int resultId) const
{
    if (m_dataSource.isNull()) return KRResultID();
    return m_dataSource->m_pimpl->getKRResultID(KRFEMResultType(kind), resultId);
}

// Runs before the generator receives anything, so a refused spec leaves the engine's inputs as
// they were. It stops at the first missing item, so a spec with two bad ids logs only the first.
bool UnstructGridModelPrivate::verifyModelSpecItemsInDataSourceDirectory() const
{
    const KRDatabase* db = m_dataSource.notNull() ? m_dataSource->internal_database() : nullptr;
    if (!QLNUG_CHECK_AS(db, "krDatabase()", nullptr) || !db->GetMetaData()) return false;
    const DataSourceDirectory* dir = m_dataSource->directory();
    if (!QLNUG_CHECK(dir, nullptr)) return false;
    const KRDatabaseMetaData& meta = *db->GetMetaData();
    const ModelSpecPrivate::Fields& spec = m_modelSpec.m_pimpl->fields;

    // The lookup returns an info object rather than a pointer, so a hit is recognised by the id it
    // carries: asking for 12 and getting an info whose id is not 12 means the directory has no
    // such state. The result lookups below work the same way.
    for (int id : spec.stateIds)
        if (dir->findStateInfo(id).id() != id)
            return ugInputsFail("Data Source Directory has no StateInfo for state with id %1", id);
    // -1 stands for "no fringes" and needs no entry.
    if (spec.fringesResultId != -1 && dir->findScalarResultInfo(spec.fringesResultId).id() != spec.fringesResultId)
        return ugInputsFail("Data Source Directory has no ResultInfo for the fringes result with id %1",
                            spec.fringesResultId);
    // Negative vector ids are passed over, not reported as missing.
    for (int id : spec.vectorResultIds)
        if (id >= 0 && dir->findVectorResultInfo(id).id() != id)
            return ugInputsFail("Data Source Directory has no VectorInfo for vector result with id %1", id);

    // The check comes before this update loads its states, so the parts can only be compared for a
    // state that is already there. With no state loaded the whole step is skipped and the check
    // can still succeed.
    if (m_dataSource->stateCount() > 0)
    {
        const DataState* first = m_dataSource->state(0);
        const size_t geometryInfos = static_cast<size_t>(meta.GetGeometries().GetSize());
        // State geometries and directory geometries are paired by index, and the loop ends with
        // the shorter list: with three geometries and two infos, only indices 0 and 1 are
        // compared.
        for (size_t g = 0; first && g < first->geometryCount() && g < geometryInfos; ++g)
        {
            const DataGeometry* geometry = first->geometry(g);
            if (!geometry) continue;
            const KRDataFEMGeometryInfo* info = meta.GetGeometries().GetAt(static_cast<int>(g));
            if (!info)
                return ugInputsFail("Data Source Directory has no Geometry info for geometry index %1",
                                    static_cast<int>(g));
            for (size_t p = 0; p < geometry->partCount(); ++p)
            {
                const DataPart* part = geometry->part(p);
                // Parts are matched by id, not by position, so their order in the state and in the
                // directory may differ.
                if (part && !info->GetParts().GetByID(part->partId()))
                    return ugInputsFail("Data Source Directory has no PartInfo for part with id %1", part->partId());
            }
        }
    }

    // The spec asks for the transformation with a flag and no id, so the directory has to settle
    // which one is meant. None at all fails the update; more than one only raises the check, and
    // passGeneratorInputs() then takes the first. Visibility below follows the same rule.
    if (spec.transformationResult)
    {
        QLNUG_CHECK_AS(meta.GetTransformations().GetSize() < 2, "meta->GetTransformations()->GetSize() < 2", nullptr);
        if (meta.GetTransformations().GetSize() == 0)
        {
            QLNUG_LOG_ERROR(zvl::String("Data Source Directory has no Transformation Result registered"));
            return false;
        }
    }
    if (spec.visibilityResult)
    {
        QLNUG_CHECK_AS(meta.GetVisibilityResults().GetSize() < 2, "meta->GetVisibilityResults()->GetSize() < 2",
                       nullptr);
        if (meta.GetVisibilityResults().GetSize() == 0)
        {
            QLNUG_LOG_ERROR(zvl::String("Data Source Directory has no Visibility Result registered"));
            return false;
        }
    }
    return true;
}

// Copies the spec into the frame generator. Without fullUpdate the part overrides, the contour
// result and the visible sets keep the values the generator already has. The mode-shape checks
// come late, so when they return false the inputs set above them have already been replaced.
bool UnstructGridModelPrivate::passGeneratorInputs(bool fullUpdate, Error* error)
{
    KRFrameGenerator* gen = krFrameSet()->GetGenerator();
    KRDatabase* db = krDatabase();
    const KRDatabaseMetaData* dbMeta = db ? db->GetMetaData() : nullptr;
    if (!QLNUG_CHECK_AS(gen && dbMeta, "gen && dbMeta", nullptr)) return false;
    const ModelSpecPrivate& spec = *m_modelSpec.m_pimpl;
    const ModelSpecPrivate::Fields& f = spec.fields;

    KRIntArray femModelIds;
    // The spec does not choose among FEM models: every id the metadata lists is handed over.
    dbMeta->GetAllFEMModelIDs(&femModelIds);
    gen->SetFEMModelIDs(femModelIds);
    gen->SetStateIDs(ugInputsIntArray(f.stateIds));
    gen->SetFringeResultID(krResultId(1, f.fringesResultId));
    if (fullUpdate)
    {
        // The generator keeps the overrides it was given: the spec's
        // map replaces them, so an override the host removed goes too.
        gen->RemoveAllOverridePartFringesResultIDs();
        // Must follow the removal above, or the new overrides would be wiped as well. The two
        // halves of the map's key form the engine's part ident, and the value is a scalar result
        // id.
        for (const auto& entry : spec.partFringes)
            gen->SetOverridePartFringesResultID(
                    KRFrameSetPartIdent(static_cast<int>(entry.first.first), entry.first.second),
                    krResultId(1, entry.second));
        gen->SetContourLinesResultID(krResultId(1, f.contourLinesResultId));
    }
    // Displacement goes over as a plain id, without the section lookup used for fringes.
    // updateVisualization() reads it back after the display model is made and treats -1 as no
    // displacement.
    gen->SetDisplacementID(f.displacementResultId);
    gen->SetTransformationResultID(ugInputsOnlyId(f.transformationResult, dbMeta->GetTransformations(),
                                                  "dbMeta->GetTransformations()->GetSize() == 1"));
    if (fullUpdate)
    {
        gen->SetVisibleSetIDs(ugInputsIntArray(f.visibleSetIds));
        // An empty set list wins over the complement flag and gives KR_SET_MODE_NONE. With sets 4
        // and 7, the flag on hides their members and the flag off shows them.
        gen->SetSetMode(f.visibleSetIds.empty()         ? KR_SET_MODE_NONE
                        : f.showComplementOfVisibleSets ? KR_SET_MODE_HIDE_MEMBERS
                                                        : KR_SET_MODE_SHOW_MEMBERS);
    }
    gen->SetVisibilityResultID(ugInputsOnlyId(f.visibilityResult, dbMeta->GetVisibilityResults(),
                                              "dbMeta->GetVisibilityResults()->GetSize() == 1"));

    const ModeShapeAnimation& modeShape = spec.modeShapeAnimation;
    // Zero frames must be written out, not skipped, because the generator may still hold the count
    // of an earlier animation. generateDisplayModel() reads that count, and with a positive one it
    // loads no data for frames after the first.
    if (modeShape.frameCount() == 0)
    {
        gen->SetNumModeShapeFrames(0);
        gen->SetModeShapeInterpolateScalars(false);
    }
    else
    {
        // All frames of the animation come from one state, so a spec with two or more states is
        // refused here.
        if (f.stateIds.size() != 1)
        {
            QLNUG_LOG_ERROR(zvl::String("A single state must be specified when modeShapeAnimationStepCount is > 0"));
            Error::safeSetErrorCode(error, Error::ERR_GENERAL);
            return false;
        }
        // Any value other than these three is refused, which lets the two flags further down cover
        // the remaining cases without a default.
        const ModeShapeAnimation::AnimationType animation = modeShape.animationMode();
        if (animation != ModeShapeAnimation::QUARTER && animation != ModeShapeAnimation::HALF &&
            animation != ModeShapeAnimation::FULL)
        {
            QLNUG_LOG_ERROR(zvl::String("Illegal mode shape animation type"));
            Error::safeSetErrorCode(error, Error::ERR_GENERAL);
            return false;
        }
        gen->SetNumModeShapeFrames(static_cast<int>(modeShape.frameCount()));
        gen->SetModeShapeInterpolateScalars(modeShape.interpolateScalars());
        // Everything except LINEAR is interpolated as a sine.
        gen->SetModeShapeInterpolationType(modeShape.interpolationMode() == ModeShapeAnimation::LINEAR
                                                   ? KR_MODE_SHAPE_INTERPOLATION_LINEAR
                                                   : KR_MODE_SHAPE_INTERPOLATION_SINE);
        // The animation type becomes two flags. QUARTER is only-positive without bounce, HALF is
        // only-positive with bounce, and FULL is not only-positive but has bounce.
        gen->SetModeShapeOnlyPositive(animation != ModeShapeAnimation::FULL);
        gen->SetModeShapeBounce(animation != ModeShapeAnimation::QUARTER);
    }

    KRResultIDArray vectors;
    // The list is built anew on each call in the spec's order, so a spec without vectors hands
    // over an empty array in place of the former one.
    for (int id : f.vectorResultIds) vectors.AddGrow(krResultId(2, id));
    gen->SetVectorResultIDs(vectors);
    return true;
}

// Feature parameters store complete engine ids, whose section part can go stale when the directory
// changes, for instance after a reload. Each stored id is therefore looked up again from its
// result number.
void UnstructGridModelPrivate::updateCutIsoParticleResultSectionIDs()
{
    FrameSet* fs = krFrameSet();
    // Only iID of the stored id is used; the rest comes from the lookup. A plane mapped to scalar
    // 12 still maps 12 afterwards, with the section the data source gives now.
    auto renew = [this](KRResultID current, int kind) { return krResultId(kind, current.iID); };
    KRCutPlaneManager* planes = fs->GetCutPlaneManager();
    for (int i = 0; i < planes->GetNumPlanes(); ++i)
    {
        KRCutPlaneParameters* params = planes->GetParameters(i);
        if (!QLNUG_CHECK(params, nullptr)) continue;
        params->SetMapScalarID(renew(params->GetMapScalarID(), 1));
        params->SetMapVectorID(renew(params->GetMapVectorID(), 2));
    }
    // Iso surfaces and iso volumes share these request fields, so one lambda serves both. They
    // hold two scalars, the one that defines the shape and the one mapped onto it, and both need
    // renewing.
    auto renewIso = [&](KRIsoRequestFields* params) {
        params->SetIsoScalarID(renew(params->GetIsoScalarID(), 1));
        params->SetMapScalarID(renew(params->GetMapScalarID(), 1));
        params->SetMapVectorID(renew(params->GetMapVectorID(), 2));
    };
    KRIsoSurfaceManager* surfaces = fs->GetIsoSurfaceManager();
    // A null entry raises the check and is skipped, and the loop goes on with the next surface.
    for (int i = 0; i < surfaces->GetNumSurfaces(); ++i)
        if (KRIsoSurfaceParameters* params = surfaces->GetParameters(i); QLNUG_CHECK(params, nullptr)) renewIso(params);
    KRIsoVolumeManager* volumes = fs->GetIsoVolumeManager();
    for (int i = 0; i < volumes->GetNumVolumes(); ++i)
        if (KRIsoVolumeParameters* params = volumes->GetParameters(i); QLNUG_CHECK(params, nullptr)) renewIso(params);
    KRParticleTraceManager* traces = fs->GetParticleTraceManager();
    for (int i = 0; i < traces->GetNumGroups(); ++i)
    {
        KRParticleTraceGroup* group = traces->GetGroup(i);
        if (!QLNUG_CHECK(group, nullptr)) continue;
        // Each setter re-syncs the group's traces: only a changed id is set.
        const KRResultID vector = renew(group->GetVectorID(), 2);
        if (!(vector == group->GetVectorID())) group->SetVectorID(vector);
        const KRResultID scalar = renew(group->GetMapScalarID(), 1);
        if (!(scalar == group->GetMapScalarID())) group->SetMapScalarID(scalar);
    }
}

// Decides for parts, contour lines and features whether values are averaged at the nodes. It has
// to follow passGeneratorInputs(), since the parts' fringes are read back from the generator. As
// scalarSettingsNodeAveraged() currently answers false with exists false, scalars come out
// unaveraged and only vectors follow a stored setting.
void UnstructGridModelPrivate::updateNodeAveragingSettings()
{
    FrameSet* fs = krFrameSet();
    const KRFrameGenerator* gen = fs->GetGenerator();
    bool exists = false;
    for (int i = 0; i < fs->GetNumParts(); ++i)
    {
        KRFrameSetPartAttributes* attr = fs->GetPartAttributes(i);
        if (!QLNUG_CHECK_AS(attr, "attr", nullptr)) continue;
        // Asked per part because an override can give one part a different result from the spec's
        // common fringes.
        const KRResultID fringes = gen->GetEffectiveFringesResultID(attr->GetFrameSetPartIdent());
        // A part without fringes keeps the fringes type it had.
        if (fringes.iID < 0) continue;
        const bool averaged = scalarSettingsNodeAveraged(fringes.iID, true, &exists);
        static_cast<void>(attr->GetScalarAttributes().SetFringesType(averaged ? KR_FRINGES_NODE_AVERAGE
                                                                              : KR_FRINGES_RESULT));
    }
    const int contourId = m_modelSpec.contourLinesResultId();
    if (contourId >= 0)
    {
        const bool averaged = scalarSettingsNodeAveraged(contourId, true, &exists);
        // Without a settings object for the contour result there is no choice to pass on, so the
        // engine's own contour setting stays untouched.
        if (exists)
        {
            KRScalarSettings* krScalarSettings = fs->GetScalarSettings(krResultId(1, contourId));
            if (QLNUG_CHECK_AS(krScalarSettings, "krScalarSettings", nullptr))
                static_cast<void>(krScalarSettings->GetContourLines().SetNodeAveragedValues(averaged));
        }
    }
    // An unset id gives false without a lookup. Unlike the contour case, exists is not consulted,
    // so the callers always write the flag.
    auto scalarAveraged = [&](KRResultID id) { return id.iID >= 0 && scalarSettingsNodeAveraged(id.iID, false, &exists); };
    // Vectors: the engine settings of the result, when there are any.
    auto vectorAveraged = [&](KRResultID id, bool* known) {
        // Vector settings are looked up with section -1, not with the section stored in the
        // feature, so the section ids renewed earlier do not affect the match.
        const KRVectorSettings* settings = id.iID >= 0 ? fs->GetVectorSettings(KRResultID(id.iID, -1)) : nullptr;
        *known = settings != nullptr;
        // False can mean "not averaged" or "no settings"; known tells the two apart.
        return settings && settings->GetShowNodeAverageValues();
    };
    bool known = false;
    KRCutPlaneManager* planes = fs->GetCutPlaneManager();
    for (int i = 0; i < planes->GetNumPlanes(); ++i)
    {
        KRCutPlaneParameters* params = planes->GetParameters(i);
        if (!QLNUG_CHECK(params, nullptr)) continue;
        params->SetUsePerNodeScalarResult(scalarAveraged(params->GetMapScalarID()));
        const bool vector = vectorAveraged(params->GetMapVectorID(), &known);
        // When the engine has no settings for the vector, the plane keeps the flag it had instead
        // of being switched to unaveraged.
        if (known) params->SetUsePerNodeVectorResult(vector);
    }
    auto isoAveraging = [&](KRIsoRequestFields* params) {
        // The scalar that shapes the surface and the one mapped onto it have separate flags, so
        // one can be averaged while the other is not.
        params->SetUsePerNodeScalarResultForCompute(scalarAveraged(params->GetIsoScalarID()));
        params->SetUsePerNodeScalarResultForMap(scalarAveraged(params->GetMapScalarID()));
        const bool vector = vectorAveraged(params->GetMapVectorID(), &known);
        if (known) params->SetUsePerNodeVectorResult(vector);
    };
    KRIsoSurfaceManager* surfaces = fs->GetIsoSurfaceManager();
    for (int i = 0; i < surfaces->GetNumSurfaces(); ++i)
        if (KRIsoSurfaceParameters* params = surfaces->GetParameters(i); QLNUG_CHECK(params, nullptr))
            isoAveraging(params);
    KRIsoVolumeManager* volumes = fs->GetIsoVolumeManager();
    for (int i = 0; i < volumes->GetNumVolumes(); ++i)
        if (KRIsoVolumeParameters* params = volumes->GetParameters(i); QLNUG_CHECK(params, nullptr))
            isoAveraging(params);
}

// Gathers the scalars that fillDataStateSpec() asks a state to load. The set removes repeats and
// sorts: fringes 5, no contour result and planes mapping 5 and 3 give 3, 5.
std::vector<int> UnstructGridModelPrivate::allReferencedScalarIds() const
{
    // Both ids may be -1 here; unset ids are inserted freely and taken out once at the end.
    std::set<int> ids = {m_modelSpec.fringesResultId(), m_modelSpec.contourLinesResultId()};
    const FrameSet* fs = krFrameSet();
    const KRCutPlaneManager* planes = fs->GetCutPlaneManager();
    for (int i = 0; i < planes->GetNumPlanes(); ++i)
        if (const KRCutPlaneParameters* params = planes->GetParameters(i)) ids.insert(params->GetMapScalarID().iID);
    auto addIso = [&ids](const KRIsoRequestFields* params) {
        // The shaping scalar is needed as well as the mapped one, because a surface cannot be
        // computed from a scalar that was not loaded.
        ids.insert(params->GetMapScalarID().iID);
        ids.insert(params->GetIsoScalarID().iID);
    };
    const KRIsoSurfaceManager* surfaces = fs->GetIsoSurfaceManager();
    for (int i = 0; i < surfaces->GetNumSurfaces(); ++i)
        if (const KRIsoSurfaceParameters* params = surfaces->GetParameters(i)) addIso(params);
    const KRIsoVolumeManager* volumes = fs->GetIsoVolumeManager();
    for (int i = 0; i < volumes->GetNumVolumes(); ++i)
        if (const KRIsoVolumeParameters* params = volumes->GetParameters(i)) addIso(params);
    const KRParticleTraceManager* traces = fs->GetParticleTraceManager();
    for (int i = 0; i < traces->GetNumGroups(); ++i)
        if (const KRParticleTraceGroup* group = traces->GetGroup(i)) ids.insert(group->GetMapScalarID().iID);
    // A set holds -1 at most once, so a single erase clears it however many features had no
    // scalar.
    ids.erase(-1);
    return std::vector<int>(ids.begin(), ids.end());
}

// The vector counterpart starts from the spec's own list and adds those the features use, so a
// vector needed only by a cut plane is still requested.
std::vector<int> UnstructGridModelPrivate::allReferencedVectorIds() const
{
    const std::vector<int> specVectors = m_modelSpec.vectorResultIds();
    std::set<int> ids(specVectors.begin(), specVectors.end());
    const FrameSet* fs = krFrameSet();
    const KRCutPlaneManager* planes = fs->GetCutPlaneManager();
    for (int i = 0; i < planes->GetNumPlanes(); ++i)
        if (const KRCutPlaneParameters* params = planes->GetParameters(i)) ids.insert(params->GetMapVectorID().iID);
    const KRIsoSurfaceManager* surfaces = fs->GetIsoSurfaceManager();
    for (int i = 0; i < surfaces->GetNumSurfaces(); ++i)
        if (const KRIsoSurfaceParameters* params = surfaces->GetParameters(i)) ids.insert(params->GetMapVectorID().iID);
    const KRIsoVolumeManager* volumes = fs->GetIsoVolumeManager();
    for (int i = 0; i < volumes->GetNumVolumes(); ++i)
        if (const KRIsoVolumeParameters* params = volumes->GetParameters(i)) ids.insert(params->GetMapVectorID().iID);
    const KRParticleTraceManager* traces = fs->GetParticleTraceManager();
    // A trace group contributes its own vector here, while its mapped scalar goes into the scalar
    // list.
    for (int i = 0; i < traces->GetNumGroups(); ++i)
        if (const KRParticleTraceGroup* group = traces->GetGroup(i)) ids.insert(group->GetVectorID().iID);
    ids.erase(-1);
    return std::vector<int>(ids.begin(), ids.end());
}

// Serves both the reader's load of each state and the custom results computed afterwards. It reads
// the feature managers afresh at each call, so a feature must be set up before the load for its
// results to be included.
void UnstructGridModelPrivate::fillDataStateSpec(DataStateSpec* spec) const
{
    spec->setScalarResultIds(allReferencedScalarIds());
    spec->setVectorResultIds(allReferencedVectorIds());
    const int displacement = m_modelSpec.displacementResultId();
    // An unset displacement becomes an empty list, not a list holding -1; displacement 7 becomes a
    // list with the single entry 7.
    spec->setDisplacementResultIds(displacement >= 0 ? std::vector<int>{displacement} : std::vector<int>());
    spec->setLoadTransformationResult(m_modelSpec.transformationResult());
}

} // namespace ug
} // namespace qln
