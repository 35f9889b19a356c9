// The model's scalar and vector settings: one API object per result id,
// created on request for an id the directory lists, or when the frame set
// announces engine settings or a result legend of its own. Binding follows
// the frame set: whenever it registers new engine settings or a new legend
// for a result, the API object of that result is rebound to them. Settings
// the model creates carry the engine id the update uses (the result with its
// first section), so the frame set finds them again under that id.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "Model/qlnUgModelSpec_p.h"
#include "Model/qlnUgScalarSettings_p.h"
#include "Model/qlnUgVectorSettings_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgDataSource.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROResultIDArray.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"

namespace qln {
namespace ug {

namespace {

// Lookup and creation share this one type, so a legend made in scalarSettings() is found again by
// updateScalarSettingsFromAPI().
const KRLegendType kUgResultLegendType = KRLegendType(0);

// Whether the metadata lists a result of the kind (1 scalar, 2 vector).
bool ugModelListsResult(KRDatabase* db, int kind, int resultId)
{
    const KRDatabaseMetaData* meta = db ? db->GetMetaData() : nullptr;
    if (!meta) return false;
    // Any kind other than 1 is looked up among the vectors.
    return (kind == 1 ? meta->GetScalars() : meta->GetVectors()).GetByID(resultId) != nullptr;
}

// Both outputs written only when the range is valid.
bool ugModelRangeOut(bool valid, const KRRealMinMax& range, double* min, double* max)
{
    // On failure the caller's variables keep their former values.
    if (!valid) return false;
    *min = range.min;
    *max = range.max;
    return true;
}

} // namespace

// ---- scalar settings ----

ScalarSettings* UnstructGridModelPrivate::scalarSettings(int resultId)
{
    // An existing object is returned without asking the directory, so one that came in through
    // updateScalarSettingsFromAPI() is found even if its id is not listed.
    if (ScalarSettings* existing = existingScalarSettings(resultId)) return existing;
    if (m_dataSource.isNull() || !ugModelListsResult(krDatabase(), 1, resultId)) return nullptr;
    FrameSet* fs = krFrameSet();
    // The reference keeps the new object alive until the map takes it over at the end.
    qln::PtrRef<ScalarSettings> settings = new ScalarSettings;
    const KRResultID krId = krResultId(1, resultId);

    zvl::ref<KRScalarSettings> krSettings = new KRScalarSettings;
    static_cast<void>(krSettings->SetResultID(krId));
    settings->m_pimpl->setKRScalarSettings(krSettings.p());
    // If the frame set does not take the new engine settings but already holds some under this id,
    // the API object is rebound to those. Otherwise changes made through it would go to settings
    // that the frame set does not use.
    if (fs->AddScalarSettings(krSettings.p()))
        static_cast<void>(fs->OnNewScalarSettings(krSettings.p()));
    else if (KRScalarSettings* registered = fs->GetScalarSettings(krId))
        settings->m_pimpl->setKRScalarSettings(registered);

    KRColorLegendHandler* legends = fs->GetLegendHandler();
    // A legend already registered for the result is reused, so the result does not get a second
    // one.
    if (KRColorLegend* registered = legends->Find(kUgResultLegendType, krId))
    {
        settings->m_pimpl->setKRColorLegend(registered);
    }
    else
    {
        zvl::ref<KRColorLegend> legend = fs->CreateColorLegend();
        legend->SetType(kUgResultLegendType);
        legend->SetTypeID(krId);
        // Type, id and binding are in place before the legend is added and announced, so whoever
        // reacts to the announcement sees a finished legend.
        settings->m_pimpl->setKRColorLegend(legend.p());
        legends->AddLegend(legend.p());
        fs->OnNewLegendCreated(legend.p());
    }
    // An assignment, not an insert: should an entry have been made under this id in the meantime,
    // it is replaced, and the map holds the object that is returned.
    m_scalarSettings[resultId] = settings;
    return settings.p();
}

ScalarSettings* UnstructGridModelPrivate::existingScalarSettings(int resultId) const
{
    // Uses find because operator[] would insert a null entry, and this query must not create
    // anything.
    const auto found = m_scalarSettings.find(resultId);
    return found == m_scalarSettings.end() ? nullptr : found->second.p();
}

void UnstructGridModelPrivate::updateScalarSettingsFromAPI(const KRResultID& resultId)
{
    // A negative id names no result and must not leave an entry in the map.
    if (resultId.iID < 0) return;
    // A reference into the map, so an object created below is stored at once. An object that
    // exists already stays the same one for the host; only the engine settings and legend beneath
    // it change.
    qln::PtrRef<ScalarSettings>& settings = m_scalarSettings[resultId.iID];
    if (settings.isNull()) settings = new ScalarSettings;
    FrameSet* fs = krFrameSet();
    // Looked up first, so an id the frame set does not know leaves the present binding alone. The
    // legend is handled on its own, as either may be registered without the other.
    if (fs->FindScalarSettings(resultId) >= 0)
        settings->m_pimpl->setKRScalarSettings(fs->GetScalarSettings(resultId));
    if (KRColorLegend* legend = fs->GetLegendHandler()->Find(kUgResultLegendType, resultId))
        settings->m_pimpl->setKRColorLegend(legend);
}

// Goes from features to element filtering to the parts' fringes and contour lines, and stops at
// the first use found. An unlisted id is never in use.
bool UnstructGridModelPrivate::isScalarResultInUse(int resultId)
{
    if (!ugModelListsResult(krDatabase(), 1, resultId)) return false;
    FrameSet* fs = krFrameSet();
    const KRResultID krId = krResultId(1, resultId);
    KRResultIDArray featureIds;
    KRResultIDArray ids;
    fs->GetIsoSurfaceManager()->GetAllReferencedScalarIDs(&ids, false);
    // Only ids not yet present are added, so a result used by several managers, or still in the
    // list from the previous one, counts once.
    featureIds.AddUniqueGrow(ids);
    fs->GetIsoVolumeManager()->GetAllReferencedScalarIDs(&ids, false);
    featureIds.AddUniqueGrow(ids);
    fs->GetCutPlaneManager()->GetAllReferencedScalarIDs(&ids);
    featureIds.AddUniqueGrow(ids);
    fs->GetCutSurfaceManager()->GetAllReferencedScalarIDs(&ids);
    featureIds.AddUniqueGrow(ids);
    fs->GetParticleTraceManager()->GetAllReferencedScalarIDs(&ids, false);
    featureIds.AddUniqueGrow(ids);
    // Compared as the full engine id, section included, not by the result number alone.
    if (featureIds.Find(krId) >= 0) return true;

    // This may create the settings object, and with it a legend, for a listed result that had
    // none; the query is therefore not const.
    const ScalarSettings* settings = scalarSettings(resultId);
    if (settings && settings->isFringesElementFilteringEnabled()) return true;

    const ModelSpecPrivate& spec = *m_modelSpec.m_pimpl;
    // With a null ident any part may satisfy the test; otherwise only the part with that ident is
    // asked. Parts without an attribute record are skipped.
    auto partShows = [&](auto shows, const KRFrameSetPartIdent* only) {
        for (int i = 0; i < fs->GetNumParts(); ++i)
        {
            const KRFrameSetPartAttributes* record = fs->GetPartAttributes(i);
            if (record && (!only || record->GetFrameSetPartIdent() == *only) && shows(*record)) return true;
        }
        return false;
    };
    auto fringes = [](const KRFrameSetPartAttributes& record) { return record.GetScalarAttributes().GetFringes(); };
    // Being chosen as the fringes result is not enough: at least one part must also have fringes
    // switched on.
    if (spec.fields.fringesResultId == resultId && partShows(fringes, nullptr)) return true;
    for (const auto& entry : spec.partFringes)
    {
        // Results set for single parts are checked against that part alone. An entry (0, 3) with
        // result 12 makes 12 count as used only if part (0, 3) shows fringes, whatever the other
        // parts do.
        if (entry.second != resultId) continue;
        const KRFrameSetPartIdent part(static_cast<int>(entry.first.first), entry.first.second);
        if (partShows(fringes, &part)) return true;
    }
    if (spec.fields.contourLinesResultId == resultId)
        return partShows([](const KRFrameSetPartAttributes& r) { return r.GetScalarAttributes().GetContourLines(); },
                         nullptr);
    return false;
}

bool UnstructGridModelPrivate::scalarRange(int resultId, double* min, double* max) const
{
    if (!QLNUG_CHECK(min && max, nullptr)) return false;
    KRRealMinMax range;
    // The range is passed by reference, so the helper sees the values written by the call beside
    // it, in whatever order the arguments are evaluated.
    return ugModelRangeOut(krFrameSet()->GetScalarMinMax(krResultId(1, resultId), &range), range, min, max);
}

// False means either that there are no settings or that they do not average; the exists output
// tells the two apart. It is written on every call, so it must not be null.
bool UnstructGridModelPrivate::scalarSettingsNodeAveraged(int resultId, bool createWhenMissing, bool* exists)
{
    // Without createWhenMissing the query leaves the model unchanged; with it, a missing object is
    // created if the result is listed.
    const ScalarSettings* settings = createWhenMissing ? scalarSettings(resultId) : existingScalarSettings(resultId);
    *exists = settings != nullptr;
    return settings && settings->nodeAveragedValues();
}

// ---- vector settings ----

VectorSettings* UnstructGridModelPrivate::vectorSettings(int resultId)
{
    if (VectorSettings* existing = existingVectorSettings(resultId)) return existing;
    if (m_dataSource.isNull() || !ugModelListsResult(krDatabase(), 2, resultId)) return nullptr;
    FrameSet* fs = krFrameSet();
    qln::PtrRef<VectorSettings> settings = new VectorSettings;
    // The id the update asks the frame set for: with the result's first
    // section, so that settings made before the first update are found.
    const KRResultID krId = krResultId(2, resultId);
    zvl::ref<KRVectorSettings> krSettings = new KRVectorSettings;
    static_cast<void>(krSettings->SetResultID(krId));
    settings->m_pimpl->setKRVectorSettings(krSettings.p());
    // As with scalars, settings already registered under the id win over the new ones. No legend
    // is made here.
    if (!fs->AddVectorSettings(krSettings.p()))
        if (KRVectorSettings* registered = fs->GetVectorSettings(krId))
            settings->m_pimpl->setKRVectorSettings(registered);
    m_vectorSettings[resultId] = settings;
    return settings.p();
}

VectorSettings* UnstructGridModelPrivate::existingVectorSettings(int resultId) const
{
    const auto found = m_vectorSettings.find(resultId);
    return found == m_vectorSettings.end() ? nullptr : found->second.p();
}

void UnstructGridModelPrivate::updateVectorSettingsFromAPI(const KRResultID& resultId)
{
    if (resultId.iID < 0) return;
    // Creates the entry when there is none, like its scalar counterpart, and keeps the API object
    // when there is one.
    qln::PtrRef<VectorSettings>& settings = m_vectorSettings[resultId.iID];
    if (settings.isNull()) settings = new VectorSettings;
    // A null answer keeps the engine settings the object is bound to.
    if (KRVectorSettings* krSettings = krFrameSet()->GetVectorSettings(resultId))
        settings->m_pimpl->setKRVectorSettings(krSettings);
}

bool UnstructGridModelPrivate::vectorRange(int resultId, double* min, double* max) const
{
    if (!QLNUG_CHECK(min && max, nullptr)) return false;
    KRRealMinMax range;
    // The output comes first in this engine call, unlike the scalar one; an invalid range again
    // leaves min and max untouched.
    return ugModelRangeOut(krFrameSet()->GetVectorMinMax(&range, krResultId(2, resultId)), range, min, max);
}

} // namespace ug
} // namespace qln
