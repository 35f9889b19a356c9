// The frame set's side of the lazy feature scheme: bringing one frame's
// features up to date before it is shown, the per-kind updates over one or
// all frames, and the frame's cutting-plane clip planes.

#include "DisplayModel/KROFrameSet.h"

#include "KROColorLegend.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseLog.h"
#include "Database/KRODatabaseMetaData.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KROMatrix4.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Foundation/KROResultIDArray.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlClipPlaneSet.h"
#include "zvlPlane.h"

namespace {

// Runs the frame's update of one kind over the frame, or every frame for -1.
template <class TManager, class TFrameUpdate>
bool FrameSetUpdateFeatureKind(KRFramePtrArray& apFrames, const TManager* pManager, int iFrameIndex, bool bForce,
                               KRProgress* pProgress, TFrameUpdate update)
{
    // Returns true if at least one frame reports a computation; a frame set without frames gives
    // false.
    ZVL_ASSERT_RETURN(pManager, false);
    const int nFrames = apFrames.GetSize();
    if (nFrames == 0)
        return false;
    // Bound by reference and read once: every frame in the run gets the same parameter list.
    const auto& apParams = pManager->GetParameterArray();
    if (iFrameIndex < -1)
        return false;
    // With 5 frames, -1 gives the range 0 to 4 and index 2 gives 2 to 2. Index 7 trips the
    // assertion; where execution goes on, the loop's second bound keeps it from reading past the
    // array, and the result is false.
    const int iFirst = iFrameIndex == -1 ? 0 : iFrameIndex;
    const int iLast = iFrameIndex == -1 ? nFrames - 1 : iFrameIndex;
    ZVL_ASSERT_MSG(iLast < nFrames, "A feature update names a frame that does not exist");
    bool bComputed = false;
    for (int i = iFirst; i <= iLast && i < nFrames; ++i)
    {
        KRFrame* pFrame = apFrames[i];
        ZVL_ASSERT_MSG(pFrame, "A feature update meets an empty frame slot");
        // The result goes into a flag instead of ending the loop, so the remaining frames are
        // updated too.
        if (pFrame && update(*pFrame, apParams, bForce, pProgress))
            bComputed = true;
    }
    return bComputed;
}

} // namespace

// The lambda picks the frame's member function, and its parameter type has to match what this
// manager's GetParameterArray returns. The other per-kind updates below follow the same pattern,
// so a change to the shared range handling belongs in the template.
bool KRFrameSet::UpdateCutPlanes(int iFrameIndex, bool bForce, KRProgress* pProgress)
{
    return FrameSetUpdateFeatureKind(m_apFrames, m_pCutPlaneManager, iFrameIndex, bForce, pProgress,
                                     [](KRFrame& frame, const KRCutPlaneParametersPtrArray& apParams, bool bF,
                                        KRProgress* pP) { return frame.UpdateCutPlanes(apParams, bF, pP); });
}

bool KRFrameSet::UpdateCutSurfaces(int iFrameIndex, bool bForce, KRProgress* pProgress)
{
    return FrameSetUpdateFeatureKind(m_apFrames, m_pCutSurfaceManager, iFrameIndex, bForce, pProgress,
                                     [](KRFrame& frame, const KRCutSurfaceParametersPtrArray& apParams, bool bF,
                                        KRProgress* pP) { return frame.UpdateCutSurfaces(apParams, bF, pP); });
}

bool KRFrameSet::UpdateIsoSurfaces(int iFrameIndex, bool bForce, KRProgress* pProgress)
{
    return FrameSetUpdateFeatureKind(m_apFrames, m_pIsoSurfaceManager, iFrameIndex, bForce, pProgress,
                                     [](KRFrame& frame, const KRIsoSurfaceParametersPtrArray& apParams, bool bF,
                                        KRProgress* pP) { return frame.UpdateIsoSurfaces(apParams, bF, pP); });
}

bool KRFrameSet::UpdateIsoVolumes(int iFrameIndex, bool bForce, KRProgress* pProgress)
{
    return FrameSetUpdateFeatureKind(m_apFrames, m_pIsoVolumeManager, iFrameIndex, bForce, pProgress,
                                     [](KRFrame& frame, const KRIsoVolumeParametersPtrArray& apParams, bool bF,
                                        KRProgress* pP) { return frame.UpdateIsoVolumes(apParams, bF, pP); });
}

// Works on exactly one frame: -1, which the per-kind updates take as all frames, is refused here.
// Features are updated first, then legend ranges where they apply, and the clip planes last.
void KRFrameSet::UpdateCutIsoParticle(int iFrameIndex)
{
    ZVL_ASSERT_RETURN(iFrameIndex >= 0 && iFrameIndex < GetNumFrames(), );

    // Every kind runs, also after one of them changed something.
    bool bChanged = UpdateCutPlanes(iFrameIndex, false, nullptr);
    // The update call stands to the left of || on purpose. With bChanged on the left, a change in
    // the cutting planes would short-circuit the expression and the cut surfaces would stay out of
    // date.
    bChanged = UpdateCutSurfaces(iFrameIndex, false, nullptr) || bChanged;
    bChanged = UpdateIsoSurfaces(iFrameIndex, false, nullptr) || bChanged;
    bChanged = UpdateIsoVolumes(iFrameIndex, false, nullptr) || bChanged;
    bChanged = UpdateParticleTraces(iFrameIndex, false, nullptr) || bChanged;

    // Features stored in the file bring their own values: legends of
    // results set to the full range take it now and recolour the features.
    const KRDatabaseMetaData* pMeta = m_pDatabase ? m_pDatabase->GetMetaData() : nullptr;
    // Without a change there are no new values to take in, so the legend pass is skipped. pMeta is
    // null when there is no database.
    if (bChanged && m_pDatabase && m_pDatabase->GetInterface() && pMeta &&
        pMeta->GetFeatureExtractionMode() == KR_FEATURES_PRECOMPUTED)
    {
        KRResultIDArray ids;
        GetGenerator()->GetScalarIDs(&ids, false, false, true);
        for (int k = 0; k < ids.GetNumItems(); ++k)
        {
            const KRResultID id = ids.Get(k);
            const KRScalarSettings* pSettings = GetScalarSettings(id);
            if (!pSettings)
                continue;
            ZVL_ASSERT_MSG(GetColorLegend(KRLegendType(0), id), "A feature result with settings has no legend");
            // A result that does not follow the full range keeps the range it has.
            if (!pSettings->GetAutoFullRange())
                continue;
            KRDBLogInfo(m_logger, [] { return zvl::String("Full range set for scalar result due to precomputed items"); });
            // The range has to be set before the quick updates below, because they recolour the
            // features from the legend.
            SetFullFringeRange(id);
            KRFrame* pFrame = GetFrame(iFrameIndex);
            ZVL_ASSERT_RETURN(pFrame, );
            // Display planes and manager attributes are paired by index: plane i of the frame
            // belongs to attributes i of the manager. The same pairing holds for the isosurfaces
            // and isovolumes below, so both lists must keep the same order.
            for (int i = 0; i < pFrame->GetNumCutPlanes(); ++i)
            {
                KRDisplayCutPlane* pPlane = pFrame->GetCutPlane(i);
                const KRCutPlaneAttributes* pAttributes = m_pCutPlaneManager->GetAttributes(i);
                ZVL_ASSERT_MSG(pPlane && pAttributes, "A display cutting plane or its attributes are missing");
                if (pPlane && pAttributes)
                    pPlane->QuickUpdate(KR_QUICK_UPDATE_LEGEND, this, *pAttributes, iFrameIndex);
            }
            for (int i = 0; i < pFrame->GetNumIsoSurfaces(); ++i)
            {
                KRDisplayIsoSurface* pSurface = pFrame->GetIsoSurface(i);
                const KRIsoSurfaceAttributes* pAttributes = m_pIsoSurfaceManager->GetAttributes(i);
                ZVL_ASSERT_MSG(pSurface && pAttributes, "A display isosurface or its attributes are missing");
                if (pSurface && pAttributes)
                    pSurface->QuickUpdate(KR_QUICK_UPDATE_LEGEND, this, *pAttributes);
            }
            for (int i = 0; i < pFrame->GetNumIsoVolumes(); ++i)
            {
                KRDisplayIsoVolume* pVolume = pFrame->GetIsoVolume(i);
                const KRIsoVolumeAttributes* pAttributes = m_pIsoVolumeManager->GetAttributes(i);
                ZVL_ASSERT_MSG(pVolume && pAttributes, "A display isovolume or its attributes are missing");
                if (pVolume && pAttributes)
                    pVolume->QuickUpdate(KR_QUICK_UPDATE_LEGEND, this, *pAttributes);
            }
            // Traces are recoloured without attributes from a manager; the frame set and the frame
            // index are all that is passed.
            for (int i = 0; i < pFrame->GetNumParticleTraces(); ++i)
            {
                KRDisplayParticleTrace* pTrace = pFrame->GetParticleTrace(i);
                ZVL_ASSERT_MSG(pTrace, "A display particle trace is missing");
                if (pTrace)
                    pTrace->QuickUpdate(KR_QUICK_UPDATE_LEGEND, this, iFrameIndex);
            }
        }
    }

    // Runs even when no feature changed, since the planes also depend on each plane's clipping
    // switch, the model transform and the frame index. The whole set is rebuilt and stored each
    // time.
    zvl::ref<zvl::ClipPlaneSet> clipPlanes(new zvl::ClipPlaneSet);
    RetrieveCuttingPlaneClipPlaneSetForFrame(iFrameIndex, clipPlanes.p());
    m_clippingData.storeCuttingPlaneClipPlanes(*clipPlanes);
}

// Replaces the content of the caller's set. It is emptied before anything else, so if no plane
// clips, the caller gets an empty set and not the planes of an earlier frame.
void KRFrameSet::RetrieveCuttingPlaneClipPlaneSetForFrame(int iFrameIndex, zvl::ClipPlaneSet* pClipPlanes) const
{
    ZVL_ASSERT_RETURN(pClipPlanes, );
    pClipPlanes->removeAllPlanes();
    const KRCutPlaneManager* pManager = GetCutPlaneManager();
    ZVL_ASSERT_RETURN(pManager, );
    // Without a model transform the planes stay in the coordinates the manager gives, and the
    // default matrix is never applied.
    const bool bModelTransform = m_modelTransform.notNull();
    const KRMatrix4 world =
        bModelTransform ? KRZvlConvertApi::toKRMatrix4(m_modelTransform->worldTransform()) : KRMatrix4();
    for (int k = 0; k < pManager->GetNumPlanes(); ++k)
    {
        const KRCutPlaneAttributes* pAttributes = pManager->GetAttributes(k);
        const KRCutPlaneParameters* pParameters = pManager->GetParameters(k);
        // Only planes with clipping on are added, so positions in the set are not manager indices.
        // With planes 0 to 2 and clipping on 0 and 2, manager plane 2 becomes the second entry of
        // the set.
        if (!pAttributes || !pParameters || !pAttributes->GetUseClipping())
            continue;
        KRVector point, normal;
        // The plane is asked for by frame, so the same parameters may give another position in
        // another frame.
        pManager->GetPlaneOfFrame(*pParameters, iFrameIndex, &point, &normal);
        if (bModelTransform)
        {
            // Point and normal go through different calls: a position moves with the model, while
            // a direction must not pick up its translation.
            point.TransformPoint(world);
            normal.TransformVector(world);
        }
        zvl::Plane plane;
        plane.setFromPointAndNormal(KRZvlConvertApi::toVec3d(point), KRZvlConvertApi::toVec3d(normal));
        pClipPlanes->addPlane(plane);
    }
    // Applies to the set as a whole: with two clipping planes, true means that only what lies
    // behind both is clipped.
    pClipPlanes->setMustBeBehindAllPlanesToClip(pManager->GetMustBeBehindAllCuttingPlanesToClip());
}

// Takes ownership: the manager must come from new, and the caller must not delete it. Pointers to
// the previous manager are invalid afterwards.
void KRFrameSet::SetParticleTraceManager(KRParticleTraceManager* pManager)
{
    ZVL_ASSERT_RETURN(pManager, );
    // Without this test, setting the current manager again would delete it and then keep the
    // dangling pointer.
    if (pManager == m_pParticleTraceManager)
        return;
    delete m_pParticleTraceManager;
    m_pParticleTraceManager = pManager;
}
