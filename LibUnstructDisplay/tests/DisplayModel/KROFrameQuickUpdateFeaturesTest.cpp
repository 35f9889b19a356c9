/*
 * Runs quick-update tasks on a frame that holds a cutting plane, an isosurface, an isovolume and a
 * particle trace, and checks what each task does to them. Every case builds a fresh
 * FrameQuickFeatureModel, because a task changes the features for good, then calls QuickUpdate
 * once on the frame. The first test compares the addresses of the render parts before and after
 * the call. The second edits the feature parameters first and compares their version with the one
 * the display objects were computed from.
 */
#include "../DisplayParts/RenderPartTestSupport.h"
#include "../PartFeatureTestSupport.h"
#include "KeptObjectsTestSupport.h"

#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KRODisplayParticleTracePtrArray.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Foundation/KRORange.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"

#include <gtest/gtest.h>

#include <vector>

using partfeattest::PartFeatModel;

namespace {

// Takes the main parts first and the line parts after them, so index i can be compared between two
// calls on the same feature. A null feature gives an empty list, which the tests catch with their
// checks for emptiness.
template <class TDisplay>
std::vector<const zvl::Part*> FrameQuickFeatureParts(TDisplay* pDisplay)
{
    std::vector<const zvl::Part*> parts;
    if (!pDisplay)
        return parts;
    for (const zvl::ModelBasicList* pList : {pDisplay->GetMainPartList(), pDisplay->GetLinePartList()})
        for (size_t i = 0; i < pList->partCount(); ++i)
            parts.push_back(pList->part(i));
    return parts;
}

// One frame with a cutting plane, an isosurface and an isovolume through its
// hex block, their render parts built, and one display particle trace whose
// visuals were made. The frame's parts are hidden, so no quick update falls
// back to a full build.
struct FrameQuickFeatureModel
{
    // Must stay declared before model: members are initialized in declaration order, and the
    // constructor passes factory.p() to model.
    zvl::ref<renderparttest::RecordingEffectFactory> factory = new renderparttest::RecordingEffectFactory;
    PartFeatModel model;
    KRDisplayParticleTrace* pTrace = nullptr;

    explicit FrameQuickFeatureModel(const char* pszName) : model(pszName, nullptr, factory.p())
    {
        KRFrameSet* pFrameSet = model.frameSet.p();
        for (int i = 0; i < pFrameSet->GetNumParts(); ++i)
            pFrameSet->GetPartAttributes(i)->GetPartAttributes().SetVisible(false);
        KRCutPlaneManager* pPlanes = pFrameSet->GetCutPlaneManager();
        const int iPlane = pPlanes->Add(-1, false);
        pPlanes->SetPos(iPlane, KRVector(0.5, 0.5, 0.5));
        pPlanes->SetNormal(iPlane, KRVector(1.0, 0.0, 0.0));
        KRIsoSurfaceManager* pSurfaces = pFrameSet->GetIsoSurfaceManager();
        KRIsoSurfaceParameters* pSurface = pSurfaces->GetParameters(pSurfaces->Add(-1, false));
        pSurface->SetIsoScalarID(KRResultID(1, -1));
        pSurface->SetIsoScalarValue(15.5);
        KRIsoVolumeManager* pVolumes = pFrameSet->GetIsoVolumeManager();
        KRIsoVolumeParameters* pVolume = pVolumes->GetParameters(pVolumes->Add(-1, false));
        pVolume->SetIsoScalarID(KRResultID(1, -1));
        // The range 11.5 to 15.5 ends at the isosurface's value. The second test lowers both to
        // 14.5, which is still above the minimum, so the isovolume's range never turns inside out.
        pVolume->SetMinIsoScalarValue(11.5);
        pVolume->SetMaxIsoScalarValue(15.5);
        // Computes the features from the parameters set above, so it has to follow them.
        // Parameters edited after this call leave the display objects behind, which is the state
        // the second test needs.
        pFrameSet->UpdateCutIsoParticle(0);

        // The trace is put into the frame's own list by hand, after the feature update. The
        // fixture keeps a plain pointer for its checks and does not delete it.
        pTrace = new KRDisplayParticleTrace(model.pFrame, 1, 0, 0);
        model.pFrame->GetParticleTraceList()->Add(pTrace);
        KRParticleTraceAttributes traceAttributes;
        traceAttributes.SetShowTrace(false);
        // Making the visuals moves the trace's attributes version away from -1, the value that
        // stands for visuals that must be made anew.
        pTrace->CreateZvlVisualRepresentation(*pFrameSet, traceAttributes, KRRealRange(0.0, 1.0));
    }

    // Index 0 is enough in these three accessors, since the constructor adds one feature of each
    // kind.
    KRDisplayCutPlane* Plane() { return model.pFrame->GetCutPlane(0); }
    KRDisplayIsoSurface* Surface() { return model.pFrame->GetIsoSurface(0); }
    KRDisplayIsoVolume* Volume() { return model.pFrame->GetIsoVolume(0); }
};

} // namespace

// Which feature render-part objects survive each task when it comes through
// the frame: attribute and legend changes patch the parts in place, the
// others rebuild them; every particle trace is marked for new visuals.
TEST(FrameQuickUpdateFeatures, TasksReachEveryFeatureOfTheFrame)
{
    struct Case
    {
        KRQuickUpdateTask task;
        bool bSameParts;
    } cases[] = {
        {KR_QUICK_UPDATE_PART_SETTINGS, true},
        {KR_QUICK_UPDATE_LEGEND, true},
        {KR_QUICK_UPDATE_VISIBILITY, false},
        {KR_QUICK_UPDATE_TRANSFORMATIONS, false},
        {KR_QUICK_UPDATE_REBUILD, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.task));
        FrameQuickFeatureModel m("frame-quick-features");
        // An address comparison means something only while the old object is alive, because a
        // freed address can be given to a new part. The old lists therefore go into KeptObjects,
        // while the later ones are plain vectors.
        const qlntest::KeptObjects<zvl::Part> plane(FrameQuickFeatureParts(m.Plane()));
        const qlntest::KeptObjects<zvl::Part> surface(FrameQuickFeatureParts(m.Surface()));
        const qlntest::KeptObjects<zvl::Part> volume(FrameQuickFeatureParts(m.Volume()));
        // With an empty list the comparison loops below would pass without having compared
        // anything.
        ASSERT_FALSE(plane.empty());
        ASSERT_FALSE(surface.empty());
        ASSERT_FALSE(volume.empty());
        // If the version were -1 already, the last check of the loop would prove nothing.
        ASSERT_NE(-1, m.pTrace->GetParticleTraceAttributesVersion());

        m.model.pFrame->QuickUpdate(c.task, 0);

        const std::vector<const zvl::Part*> planeAfter = FrameQuickFeatureParts(m.Plane());
        const std::vector<const zvl::Part*> surfaceAfter = FrameQuickFeatureParts(m.Surface());
        const std::vector<const zvl::Part*> volumeAfter = FrameQuickFeatureParts(m.Volume());
        // A changed count ends the test here, before the loops index both lists with the same i.
        ASSERT_EQ(plane.size(), planeAfter.size());
        ASSERT_EQ(surface.size(), surfaceAfter.size());
        ASSERT_EQ(volume.size(), volumeAfter.size());
        // The flag is compared with the result of the address test, so one loop serves both
        // outcomes: with false, even a single surviving part fails the case.
        for (size_t i = 0; i < plane.size(); ++i)
            EXPECT_EQ(c.bSameParts, plane[i] == planeAfter[i]) << "plane part " << i;
        for (size_t i = 0; i < surface.size(); ++i)
            EXPECT_EQ(c.bSameParts, surface[i] == surfaceAfter[i]) << "isosurface part " << i;
        for (size_t i = 0; i < volume.size(); ++i)
            EXPECT_EQ(c.bSameParts, volume[i] == volumeAfter[i]) << "isovolume part " << i;
        // Expected for each task, also for the two that keep the render parts of the other
        // features.
        EXPECT_EQ(-1, m.pTrace->GetParticleTraceAttributesVersion());
    }
}

// With visibility changed, features drawn on visible parts only are brought
// up to date before they get the task; the others wait for the next feature
// update, and no other task recomputes anything.
TEST(FrameQuickUpdateFeatures, VisibilityReRunsVisiblePartsOnlyFeatures)
{
    struct Case
    {
        KRQuickUpdateTask task;
        bool bVisibleOnly;
        bool bRecomputed;
    } cases[] = {
        {KR_QUICK_UPDATE_VISIBILITY, true, true},
        {KR_QUICK_UPDATE_VISIBILITY, false, false},
        {KR_QUICK_UPDATE_PART_SETTINGS, true, false},
        {KR_QUICK_UPDATE_REBUILD, true, false},
    };
    for (const Case& c : cases)
    {
        // The first two cases share their task, so the flag is added as a last digit to tell their
        // messages apart.
        SCOPED_TRACE(static_cast<int>(c.task) * 10 + (c.bVisibleOnly ? 1 : 0));
        FrameQuickFeatureModel m("frame-quick-features-visible");
        KRFrameSet* pFrameSet = m.model.frameSet.p();
        KRCutPlaneParameters* pPlane = pFrameSet->GetCutPlaneManager()->GetParameters(0);
        KRIsoSurfaceParameters* pSurface = pFrameSet->GetIsoSurfaceManager()->GetParameters(0);
        KRIsoVolumeParameters* pVolume = pFrameSet->GetIsoVolumeManager()->GetParameters(0);
        pPlane->SetVisiblePartsOnly(c.bVisibleOnly);
        pSurface->SetVisiblePartsOnly(c.bVisibleOnly);
        pVolume->SetVisiblePartsOnly(c.bVisibleOnly);
        // Changed since the last feature update.
        pPlane->SetPos(KRVector(1.5, 0.5, 0.5));
        pSurface->SetIsoScalarValue(14.5);
        pVolume->SetMaxIsoScalarValue(14.5);
        // The display object has to be out of date at this point; otherwise the case that expects
        // a recomputation would pass without one.
        ASSERT_NE(pPlane->GetVersion(), m.Plane()->GetComputedParameters().GetVersion());

        m.model.pFrame->QuickUpdate(c.task, 0);

        // Equal versions mean that the display object was computed from the current parameters.
        // Where false is expected the versions must still differ, so a task that recomputed the
        // feature unasked would fail.
        EXPECT_EQ(c.bRecomputed, pPlane->GetVersion() == m.Plane()->GetComputedParameters().GetVersion());
        EXPECT_EQ(c.bRecomputed, pSurface->GetVersion() == m.Surface()->GetComputedParameters().GetVersion());
        EXPECT_EQ(c.bRecomputed, pVolume->GetVersion() == m.Volume()->GetComputedParameters().GetVersion());
    }
}
