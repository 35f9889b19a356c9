// The model's lists of visual features. Each list is kept in step with its
// manager in the frame set: entry i of the list is the feature whose records
// sit at manager index i. Adding registers the feature's own records with the
// manager (shared, not copied) and links the feature to the frame set;
// removing unlinks it and makes every frame drop its computed features of the
// kind, so that the remaining ones are computed again at their new indices.
// The three surface-like kinds share one set of steps written over a kind.
//
// A feature added again after its removal keeps its engine id; when another
// feature took that id in the meantime, the returning one gets a free id, so
// that lookups by id never find two features.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "VisualFeatures/qlnUgCuttingPlane_p.h"
#include "VisualFeatures/qlnUgIsosurface_p.h"
#include "VisualFeatures/qlnUgIsovolume_p.h"
#include "VisualFeatures/qlnUgParticleTraceGroup_p.h"

#include "qlnUgCheck_p.h"

#include "Database/KRODatabase.h"
#include "DisplayModel/KROFrame.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFxInterface/KRODataKRFxInterface.h"

#include <cfloat>
#include <climits>

namespace qln {
namespace ug {

namespace {

// The texts of one kind's checks and its frame list.
struct UgFeatureListTexts
{
    // Condition text for the check that a feature being added has no frame set yet; sharedMessage
    // goes with it. The test itself is written in UgFeatureList, so editing a string here does not
    // alter what is tested.
    const char* sharedText;
    const char* sharedMessage;
    // Condition text for the comparison of list size and manager count in checkInStep.
    const char* stepText;
    // Condition text for the empty-list precondition of addPrecomputed.
    const char* emptyText;
};

// The text sets have static storage because UgFeatureList keeps a reference to the set it is
// given; a temporary would leave that reference dangling.
const UgFeatureListTexts kUgPlaneTexts = {"cuttingplane->m_pimpl->m_frameSet.isNull()",
                                          "Cutting planes cannot be shared between models.",
                                          "(int)m_cuttingPlanes.size() == cpm->GetNumPlanes()",
                                          "m_cuttingPlanes.size() == 0"};
const UgFeatureListTexts kUgSurfaceTexts = {"isosurf->m_pimpl->m_frameSet.isNull()",
                                            "Isosurfaces cannot be shared between models.",
                                            "(int)m_isoSurfaces.size() == ism->GetNumSurfaces()",
                                            "m_isoSurfaces.size() == 0"};
const UgFeatureListTexts kUgVolumeTexts = {"isosurf->m_pimpl->m_frameSet.isNull()",
                                           "Isovolumes cannot be shared between models.",
                                           "(int)m_isoVolumes.size() == ism->GetNumVolumes()",
                                           "m_isoVolumes.size() == 0"};

// Bounds-checked read: with 3 entries, index 2 gives the last one, while index 3 fails the check
// and gives null instead of reading past the end.
template <class TFeature>
TFeature* ugListEntry(const std::vector<qln::PtrRef<TFeature>>& list, size_t index)
{
    if (!QLNUG_CHECK(index < list.size(), "Illegal index specified")) return nullptr;
    return list[index].p();
}

// The steps of one kind over its list, its manager and the frames' discard.
template <class TFeature, class TManager>
class UgFeatureList
{
public:
    // Keeps references to the model's own vector and to a text set, so an object is a short-lived
    // view and not an owner; ugPlanes, ugSurfaces and ugVolumes build a new one per call. discard
    // is the KRFrame method that drops this kind's computed features.
    UgFeatureList(std::vector<qln::PtrRef<TFeature>>& list, TManager* manager, KRFrameSet* frameSet,
                  void (KRFrame::*discard)(), const UgFeatureListTexts& texts)
        : m_list(list), m_manager(manager), m_frameSet(frameSet), m_discard(discard), m_texts(texts)
    {
    }

    // Refuses a null feature and one already linked to a frame set, this model's or another's, so
    // a listed feature is not listed twice. The manager has to accept the records before the list
    // and the link change; a refused Add therefore leaves both sides in step and the feature free
    // to be added later.
    void add(TFeature* feature)
    {
        if (!QLNUG_CHECK(feature, nullptr)) return;
        auto& records = *feature->m_pimpl;
        if (!QLNUG_CHECK_AS(records.m_frameSet.isNull(), m_texts.sharedText, m_texts.sharedMessage)) return;
        checkInStep();
        // Pins a mended fault: the kept id of a returning feature may be in
        // use by now; two features of one id made every lookup by id find
        // the first. A manager without a free id adds nothing.
        const int keptId = records.m_krParameters->GetID();
        // Example: a feature with id 3 is removed, a new one receives 3, and the first comes back.
        // Find(3) is then 0 or more, so the returning feature takes the id from FindNextID(0). If
        // nothing in the manager has id 3, the kept id stays. A negative id skips the search.
        if (keptId >= 0 && m_manager->Find(keptId) >= 0)
        {
            const int freeId = m_manager->FindNextID(0);
            // INT_MAX is taken to mean that no id is free; leaving here keeps the feature unlinked
            // and its old id in place.
            if (freeId == INT_MAX) return;
            // The id must be changed before Add, which registers this same parameters object.
            records.m_krParameters->SetID(freeId);
        }
        // A negative result means nothing was registered. List and link stay unchanged, but an id
        // replaced above stays replaced.
        if (m_manager->Add(records.m_krParameters.p(), records.m_krAttributes.p()) < 0) return;
        m_list.push_back(feature);
        records.m_frameSet = m_frameSet;
        // Runs last, once the feature is registered, listed and linked.
        records.validateSections();
    }

    // Finds the feature by address; its id plays no part. A pointer that is not in the list
    // changes neither list nor manager, yet the frames still drop their computed features of the
    // kind.
    void remove(const TFeature* feature)
    {
        checkInStep();
        for (size_t i = 0; i < m_list.size(); ++i)
        {
            if (m_list[i].p() != feature) continue;
            // Unlinking comes before the erase because the erase may give up the last reference to
            // the feature. It is also what lets add accept the feature again.
            m_list[i]->m_pimpl->m_frameSet = nullptr;
            m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(i));
            // The manager gets the same index, which keeps the pairing: when B is removed from A,
            // B, C, i is 1 and C moves to index 1 on both sides.
            m_manager->Remove(static_cast<int>(i));
            break;
        }
        discardInFrames();
    }

    // Both sides need emptying: detach clears the list and the links but leaves the manager alone,
    // so without RemoveAll the counts would no longer agree.
    void removeAll()
    {
        checkInStep();
        m_manager->RemoveAll();
        detach();
        discardInFrames();
    }

    // Works the opposite way to add: the manager already has the records, and a feature is made
    // around each pair, with nothing registered and no frame discarding anything. The list must be
    // empty, because the feature made from manager index i has to land at entry i.
    void addPrecomputed()
    {
        if (!QLNUG_CHECK_AS(m_list.empty(), m_texts.emptyText, nullptr)) return;
        for (int i = 0; i < count(); ++i)
        {
            auto* params = m_manager->GetParameters(i);
            auto* attributes = m_manager->GetAttributes(i);
            qln::PtrRef<TFeature> feature = new TFeature;
            // If either record is missing, the feature keeps the records it was created with but
            // is still appended; skipping it would put all later entries one index off.
            if (params && attributes)
            {
                // The result of the check is not used, so records not marked as precomputed are
                // adopted all the same.
                QLNUG_CHECK(params->GetPrecomputed(), nullptr);
                // Replaces the feature's own records with the manager's objects, so that a change
                // made to them through the feature reaches what the manager holds.
                feature->m_pimpl->m_krParameters = params;
                feature->m_pimpl->m_krAttributes = attributes;
            }
            feature->m_pimpl->m_frameSet = m_frameSet;
            m_list.push_back(feature);
        }
        checkInStep();
    }

    // Unlinks the features and empties the list without touching the manager or the frames.
    // removeAll calls it after clearing the manager, detachAllFeatures calls it alone. Features
    // that are still referenced elsewhere live on without a frame set and can be added again.
    void detach()
    {
        for (qln::PtrRef<TFeature>& feature : m_list) feature->m_pimpl->m_frameSet = nullptr;
        m_list.clear();
    }

private:
    // Declared without a general body, since each manager has its own name for the count. A new
    // kind needs its own specialization next to those below, or the program does not link.
    int count() const;
    // Returns nothing, so the calling step carries on even when the two counts differ.
    void checkInStep() const { QLNUG_CHECK_AS(static_cast<int>(m_list.size()) == count(), m_texts.stepText, nullptr); }
    // Goes through all frames and drops the whole kind, not just the changed feature, because
    // indices behind a removed entry have moved. A null frame fails the check and is passed over.
    void discardInFrames()
    {
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f)
            if (KRFrame* frame = m_frameSet->GetFrame(f); QLNUG_CHECK(frame, nullptr)) (frame->*m_discard)();
    }

    // The model's own vector, changed in place.
    std::vector<qln::PtrRef<TFeature>>& m_list;
    // Taken from the frame set when the object is made; not owned here.
    TManager* m_manager;
    KRFrameSet* m_frameSet;
    // A member pointer such as &KRFrame::DeleteAllCutPlanes, called on the frames by
    // discardInFrames.
    void (KRFrame::*m_discard)();
    const UgFeatureListTexts& m_texts;
};

template <>
int UgFeatureList<CuttingPlane, KRCutPlaneManager>::count() const
{
    return m_manager->GetNumPlanes();
}
template <>
int UgFeatureList<Isosurface, KRIsoSurfaceManager>::count() const
{
    return m_manager->GetNumSurfaces();
}
template <>
int UgFeatureList<Isovolume, KRIsoVolumeManager>::count() const
{
    return m_manager->GetNumVolumes();
}

// The ids of the trace groups stored in the source's file; empty for other
// sources.
KRIntArray ugStoredTraceGroupIds(DataSource* source)
{
    // Null is passed down the chain: no source, no database or no interface all end in the empty
    // array.
    KRDatabase* db = source ? source->internal_database() : nullptr;
    KRDataInterface* krInterface = db ? db->GetInterface() : nullptr;
    if (!krInterface) return KRIntArray();
    // The source and its interface must both be of the matching type. If the interface cast fails,
    // control falls through to the empty array at the end, which addParticleTraceGroup treats as
    // no stored ids.
    if (dynamic_cast<DataSourceKRF*>(source))
        if (auto* krf = dynamic_cast<KRDataKRFInterface*>(krInterface)) return krf->GetPrecomputedParticleTraceIDs();
    if (dynamic_cast<DataSourceKRFx*>(source))
        if (auto* krfx = dynamic_cast<KRDataKRFxInterface*>(krInterface)) return krfx->GetPrecomputedParticleTraceIDs();
    return KRIntArray();
}

// Asks for the frame set and its manager on each call, so no stale manager is kept when the
// model's frame set changes. The frame set must not be null, as it is dereferenced here.
UgFeatureList<CuttingPlane, KRCutPlaneManager> ugPlanes(UnstructGridModelPrivate& m)
{
    return {m.m_cuttingPlanes, m.krFrameSet()->GetCutPlaneManager(), m.krFrameSet(), &KRFrame::DeleteAllCutPlanes,
            kUgPlaneTexts};
}

UgFeatureList<Isosurface, KRIsoSurfaceManager> ugSurfaces(UnstructGridModelPrivate& m)
{
    return {m.m_isoSurfaces, m.krFrameSet()->GetIsoSurfaceManager(), m.krFrameSet(), &KRFrame::DeleteAllIsoSurfaces,
            kUgSurfaceTexts};
}

UgFeatureList<Isovolume, KRIsoVolumeManager> ugVolumes(UnstructGridModelPrivate& m)
{
    return {m.m_isoVolumes, m.krFrameSet()->GetIsoVolumeManager(), m.krFrameSet(), &KRFrame::DeleteAllIsoVolumes,
            kUgVolumeTexts};
}

} // namespace

CuttingPlane* UnstructGridModelPrivate::cuttingPlane(size_t index) const { return ugListEntry(m_cuttingPlanes, index); }
void UnstructGridModelPrivate::addCuttingPlane(CuttingPlane* cuttingPlane) { ugPlanes(*this).add(cuttingPlane); }
void UnstructGridModelPrivate::removeCuttingPlane(const CuttingPlane* cuttingPlane) { ugPlanes(*this).remove(cuttingPlane); }
void UnstructGridModelPrivate::removeAllCuttingPlanes() { ugPlanes(*this).removeAll(); }
void UnstructGridModelPrivate::addPrecomputedCuttingPlanes() { ugPlanes(*this).addPrecomputed(); }

Isosurface* UnstructGridModelPrivate::isosurface(size_t index) const { return ugListEntry(m_isoSurfaces, index); }
void UnstructGridModelPrivate::addIsosurface(Isosurface* isosurface) { ugSurfaces(*this).add(isosurface); }
void UnstructGridModelPrivate::removeIsosurface(const Isosurface* isosurface) { ugSurfaces(*this).remove(isosurface); }
void UnstructGridModelPrivate::removeAllIsosurfaces() { ugSurfaces(*this).removeAll(); }
void UnstructGridModelPrivate::addPrecomputedIsosurfaces() { ugSurfaces(*this).addPrecomputed(); }

Isovolume* UnstructGridModelPrivate::isovolume(size_t index) const { return ugListEntry(m_isoVolumes, index); }
void UnstructGridModelPrivate::addIsovolume(Isovolume* isovolume) { ugVolumes(*this).add(isovolume); }
void UnstructGridModelPrivate::removeIsovolume(const Isovolume* isovolume) { ugVolumes(*this).remove(isovolume); }
void UnstructGridModelPrivate::removeAllIsovolumes() { ugVolumes(*this).removeAll(); }
void UnstructGridModelPrivate::addPrecomputedIsovolumes() { ugVolumes(*this).addPrecomputed(); }

// Same bounds rule as ugListEntry, but with texts of its own for the check.
ParticleTraceGroup* UnstructGridModelPrivate::particleTraceGroup(size_t index) const
{
    if (!QLNUG_CHECK_AS(index < m_particleTraceGroups.size(), "index < particleTraceGroupCount()",
                        "Illegal particle trace group index specified."))
        return nullptr;
    return m_particleTraceGroups[index].p();
}

// Trace groups keep the same pairing of list entry and manager index as the other kinds, but an id
// can come from the group's position: the group at manager index k takes the stored id at index k,
// if there is one.
void UnstructGridModelPrivate::addParticleTraceGroup(ParticleTraceGroup* group)
{
    if (!QLNUG_CHECK(group, "Cannot add NULL groups")) return;
    if (!QLNUG_CHECK_AS(group->m_pimpl->m_frameSet.isNull(), "group->m_pimpl->m_frameSet.isNull()",
                        "Particle trace groups cannot be shared between models."))
        return;
    KRParticleTraceManager* manager = krFrameSet()->GetParticleTraceManager();
    KRParticleTraceGroup* engineGroup = group->m_pimpl->m_krGroup.p();
    m_particleTraceGroups.push_back(group);
    group->m_pimpl->m_frameSet = krFrameSet();
    static_cast<void>(manager->AddGroup(engineGroup));
    // Groups are matched in order of addition with the groups the file
    // stores.
    const int k = manager->GetNumGroups() - 1;
    const KRIntArray stored = ugStoredTraceGroupIds(m_dataSource.p());
    // Example: with stored ids 7 and 9, the first group has k = 0 and becomes 7, the second has k
    // = 1 and becomes 9. For the third, k is 2 and 2 > 2 is false, so it is not marked as
    // precomputed here and keeps an id it already has.
    if (k >= 0 && stored.GetNumItems() > k)
    {
        engineGroup->SetID(stored.Get(k));
        engineGroup->SetPrecomputed(true);
    }
    // Comes after the stored ids so that those win; a group whose id is still negative gets an
    // unused one from the manager.
    if (engineGroup->GetID() < 0) engineGroup->SetID(manager->GetUnusedGroupID());
}

// Takes the same steps as UgFeatureList::remove, with the manager's group calls. A pointer that is
// not in the list leaves the groups alone but still clears the computed traces.
void UnstructGridModelPrivate::removeParticleTraceGroup(const ParticleTraceGroup* group)
{
    KRParticleTraceManager* manager = krFrameSet()->GetParticleTraceManager();
    QLNUG_CHECK_AS(static_cast<int>(m_particleTraceGroups.size()) == manager->GetNumGroups(),
                   "(int)m_particleTraceGroups.size() == ptm->GetNumGroups()", nullptr);
    for (size_t k = 0; k < m_particleTraceGroups.size(); ++k)
    {
        if (m_particleTraceGroups[k].p() != group) continue;
        // Done before the erase, which may drop the last reference to the group.
        m_particleTraceGroups[k]->m_pimpl->m_frameSet = nullptr;
        m_particleTraceGroups.erase(m_particleTraceGroups.begin() + static_cast<std::ptrdiff_t>(k));
        manager->RemoveGroup(static_cast<int>(k));
        break;
    }
    for (int f = 0; f < krFrameSet()->GetNumFrames(); ++f)
        if (KRFrame* frame = krFrameSet()->GetFrame(f); QLNUG_CHECK(frame, nullptr)) frame->DeleteAllParticleTraces();
}

void UnstructGridModelPrivate::removeAllParticleTraceGroups()
{
    KRParticleTraceManager* manager = krFrameSet()->GetParticleTraceManager();
    QLNUG_CHECK_AS(static_cast<int>(m_particleTraceGroups.size()) == manager->GetNumGroups(),
                   "(int)m_particleTraceGroups.size() == ptm->GetNumGroups()", nullptr);
    // The links are cleared while the list still holds the groups; after clear() some of them may
    // no longer exist.
    for (qln::PtrRef<ParticleTraceGroup>& group : m_particleTraceGroups) group->m_pimpl->m_frameSet = nullptr;
    m_particleTraceGroups.clear();
    manager->RemoveAllGroups();
    for (int f = 0; f < krFrameSet()->GetNumFrames(); ++f)
        if (KRFrame* frame = krFrameSet()->GetFrame(f); QLNUG_CHECK(frame, nullptr)) frame->DeleteAllParticleTraces();
}

// Gives the span that covers the trace times of the groups in one frame: groups running from 2 to
// 5 and from 3 to 8 give 2 and 8. Both output pointers are required.
bool UnstructGridModelPrivate::particleTraceTimeRange(size_t frameIndex, double* minimumTime,
                                                      double* maximumTime) const
{
    if (!QLNUG_CHECK(minimumTime, "minimumTime cannot be NULL") || !QLNUG_CHECK(maximumTime, "maximumTime cannot be NULL"))
        return false;
    *minimumTime = DBL_MAX;
    *maximumTime = -DBL_MAX;
    for (const qln::PtrRef<ParticleTraceGroup>& group : m_particleTraceGroups)
    {
        if (!QLNUG_CHECK(group.notNull(), nullptr)) continue;
        *minimumTime = std::min(*minimumTime, group->minimumTraceTime(frameIndex));
        *maximumTime = std::max(*maximumTime, group->maximumTraceTime(frameIndex));
    }
    // Without groups the start values remain, and DBL_MAX <= -DBL_MAX is false. The outputs then
    // hold those start values, so a caller must test the result before using them.
    return *minimumTime <= *maximumTime;
}

// Clears the model's lists and the links, while managers and frames keep their content. The
// helpers get their managers through krFrameSet(), so this has to run while a frame set is still
// in place.
void UnstructGridModelPrivate::detachAllFeatures()
{
    ugPlanes(*this).detach();
    ugSurfaces(*this).detach();
    ugVolumes(*this).detach();
    for (qln::PtrRef<ParticleTraceGroup>& group : m_particleTraceGroups) group->m_pimpl->m_frameSet = nullptr;
    m_particleTraceGroups.clear();
}

// ---- public forwards ----

size_t UnstructGridModel::cuttingPlaneCount() const { return m_pimpl->m_cuttingPlanes.size(); }
CuttingPlane* UnstructGridModel::cuttingPlane(size_t index) { return m_pimpl->cuttingPlane(index); }
// The private accessor is const yet returns a mutable pointer; this overload restores const for
// callers that hold a const model.
const CuttingPlane* UnstructGridModel::cuttingPlane(size_t index) const { return m_pimpl->cuttingPlane(index); }
void UnstructGridModel::addCuttingPlane(CuttingPlane* cuttingPlane) { m_pimpl->addCuttingPlane(cuttingPlane); }
void UnstructGridModel::removeCuttingPlane(const CuttingPlane* cuttingPlane) { m_pimpl->removeCuttingPlane(cuttingPlane); }
void UnstructGridModel::removeAllCuttingPlanes() { m_pimpl->removeAllCuttingPlanes(); }

size_t UnstructGridModel::isosurfaceCount() const { return m_pimpl->m_isoSurfaces.size(); }
Isosurface* UnstructGridModel::isosurface(size_t index) { return m_pimpl->isosurface(index); }
const Isosurface* UnstructGridModel::isosurface(size_t index) const { return m_pimpl->isosurface(index); }
void UnstructGridModel::addIsosurface(Isosurface* isosurface) { m_pimpl->addIsosurface(isosurface); }
void UnstructGridModel::removeIsosurface(const Isosurface* isosurface) { m_pimpl->removeIsosurface(isosurface); }
void UnstructGridModel::removeAllIsosurfaces() { m_pimpl->removeAllIsosurfaces(); }

size_t UnstructGridModel::isovolumeCount() const { return m_pimpl->m_isoVolumes.size(); }
Isovolume* UnstructGridModel::isovolume(size_t index) { return m_pimpl->isovolume(index); }
const Isovolume* UnstructGridModel::isovolume(size_t index) const { return m_pimpl->isovolume(index); }
void UnstructGridModel::addIsovolume(Isovolume* isovolume) { m_pimpl->addIsovolume(isovolume); }
void UnstructGridModel::removeIsovolume(const Isovolume* isovolume) { m_pimpl->removeIsovolume(isovolume); }
void UnstructGridModel::removeAllIsovolumes() { m_pimpl->removeAllIsovolumes(); }

size_t UnstructGridModel::particleTraceGroupCount() const { return m_pimpl->m_particleTraceGroups.size(); }
ParticleTraceGroup* UnstructGridModel::particleTraceGroup(size_t index) { return m_pimpl->particleTraceGroup(index); }
const ParticleTraceGroup* UnstructGridModel::particleTraceGroup(size_t index) const
{
    return m_pimpl->particleTraceGroup(index);
}
void UnstructGridModel::addParticleTraceGroup(ParticleTraceGroup* group) { m_pimpl->addParticleTraceGroup(group); }
void UnstructGridModel::removeParticleTraceGroup(const ParticleTraceGroup* group)
{
    m_pimpl->removeParticleTraceGroup(group);
}
void UnstructGridModel::removeAllParticleTraceGroups() { m_pimpl->removeAllParticleTraceGroups(); }
bool UnstructGridModel::particleTraceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const
{
    return m_pimpl->particleTraceTimeRange(frameIndex, minimumTime, maximumTime);
}

} // namespace ug
} // namespace qln
