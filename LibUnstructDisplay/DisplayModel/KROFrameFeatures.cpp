// The frame's features: cutting planes, cut surfaces, isosurfaces and
// isovolumes, computed lazily per frame (a display object is recomputed only
// when its parameters' version moved on) part by part through the display
// parts, or read pre-computed from the database's data interface.

#include "DisplayModel/KROFrame.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "FeatureDisplay/KRODisplayCutSurface.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "Features/KROCutSurfaceAttributes.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetAttributes.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROMatrix4Array.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KROPartAttributes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFunctorRange.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlTimer.h"

namespace {

zvl::Logger* KRFrameFeaturesLogger()
{
    // The static reference is set on the first call and then kept for the life of the process, so
    // later calls skip the lookup in the log manager. C++ guarantees that concurrent first calls
    // initialise it once.
    static zvl::ref<zvl::Logger> s_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    return s_logger.p();
}

void KRFrameFeaturesLogInfo(const zvl::String& message)
{
    // Callers build the complete message before this test, so a disabled info level saves the
    // output but not the formatting. Keep such calls out of per-part loops.
    zvl::Logger* pLogger = KRFrameFeaturesLogger();
    if (pLogger && pLogger->isInfoEnabled())
        pLogger->info(message, ZVL_CODE_LOCATION);
}

// The data interface when the database keeps its features pre-computed.
KRDataInterface* KRFrameFeaturesPrecomputedInterface(KRFrameSet* pFrameSet)
{
    KRDatabase* pDatabase = pFrameSet ? pFrameSet->GetDatabase() : nullptr;
    KRDataInterface* pInterface = pDatabase ? pDatabase->GetInterface() : nullptr;
    const KRDatabaseMetaData* pMeta = pDatabase ? pDatabase->GetMetaData() : nullptr;
    // Null means "compute it yourself" to the callers. A missing frame set, database, interface or
    // metadata gives the same answer as a database in another extraction mode, so callers need a
    // single null test.
    if (!pInterface || !pMeta || pMeta->GetFeatureExtractionMode() != KR_FEATURES_PRECOMPUTED)
        return nullptr;
    return pInterface;
}

// Hands the results an interface read to the display object, or deletes
// what a failed read left; true when the read succeeded.
template <class TDisplay>
bool KRFrameFeaturesTakePrecomputed(bool bRead, KRFeatureExtractionResultPtrArray& apResults, TDisplay* pDisplay,
                                    const char* pszWhat)
{
    if (!bRead)
    {
        // A failed read may have filled part of the array. Those results have not reached the
        // display object, so they are deleted here; the display stays as it was and the caller can
        // go on to compute the feature into it.
        for (int i = 0; i < apResults.GetSize(); ++i)
            delete apResults[i];
        return false;
    }
    for (int i = 0; i < apResults.GetSize(); ++i)
        pDisplay->AddFeatureExtractionResults(apResults[i]);
    KRFrameFeaturesLogInfo(zvl::String("Pre-computed %1 read from interface.").arg(zvl::String(pszWhat)));
    return true;
}

// One empty result slot per part, filled by the per-part functors.
void KRFrameFeaturesEmptySlots(KRFeatureExtractionResultPtrArray* papResults, int iNumParts)
{
    // The array gets its final size before the parallel run, so the functors store into existing
    // slots and never grow it. A slot still null afterwards means that the part gave no result,
    // which KRFrameFeaturesAddComputed skips.
    papResults->SetSize(iNumParts, -1);
    for (int i = 0; i < papResults->GetSize(); ++i)
        papResults->SetAt(i, nullptr);
}

bool KRFrameFeaturesPartShown(const KRFrameSet& frameSet, int iPartIndex)
{
    // A part without attributes counts as hidden, so a feature restricted to visible parts leaves
    // it out.
    const KRFrameSetPartAttributes* pAttributes = frameSet.GetPartAttributes(iPartIndex);
    return pAttributes && pAttributes->GetPartAttributes().GetVisible();
}

// In a mode-shape frame whose generator interpolates scalars, a feature's
// values follow the frame's factor like its geometry.
void KRFrameFeaturesScaleModeShape(const KRFrame& frame, KRFeatureExtractionResult* pResult)
{
    // Results without scalars are left alone. The frame index is tested last, so the search for
    // the frame's position runs only for a mode-shape frame whose scalars are to be interpolated;
    // a frame missing from its parent's list keeps its values unscaled.
    const KRFrameSet* pFrameSet = frame.GetParent();
    if (frame.GetFrameType() != KR_FRAME_TYPE_MODE_SHAPE || !pFrameSet || !pResult->pDataScl ||
        !pFrameSet->GetGenerator()->GetModeShapeInterpolateScalars() || frame.GetFrameIndex() < 0)
        return;
    if (KRRealArray* pValues = pResult->pDataScl->GetResults())
    {
        // Scaling changes the extremes, and a negative factor swaps which value is smallest and
        // which is largest, so the range has to be recomputed after it and not before.
        pValues->Scale(static_cast<double>(frame.GetModeShapeInterpolationFactor()), true);
        pResult->pDataScl->RecomputeMinMax();
    }
}

// Sizes the list to one slot per part, two when the undeformed model shows
// and the plane also cuts it, all empty.
void KRFrameFeaturesSizeCutPlaneResults(const KRFrame& frame, const KRCutPlaneParameters& params,
                                        KRFeatureExtractionResultPtrArray* papResults)
{
    // KRComputeCutPlaneFunctor evaluates this same condition to decide whether to write the second
    // half of the list. The two must stay identical and be given the same parameters, or the slot
    // count and the writes no longer match. The frame must have a parent.
    const bool bUndeformed =
        frame.GetParent()->GetAttributes().GetUndeformedModel() && params.GetAlsoComputeForUndeformedModel();
    // With 5 parts and the undeformed model cut too there are 10 slots: part 2 puts its normal cut
    // into slot 2 and its undeformed cut into slot 2 + 5 = 7. Without the undeformed model there
    // are 5 slots.
    const int n = frame.GetNumParts() * (bUndeformed ? 2 : 1);
    papResults->SetSize(n, -1);
    for (int i = 0; i < n; ++i)
        papResults->SetAt(i, nullptr);
}

// Computes one part's cut per index of the range, into the index's slot (and
// the undeformed copy into slot index + part count).
struct KRComputeCutPlaneFunctor
{
    // The pointers are borrowed. The caller's parameters and result array are locals, so they have
    // to outlive the run. The field order matters as well, because the functor is created by
    // listing the values in braces.
    KRFrame* pFrame;
    const KRCutPlaneParameters* pParams;
    KRFeatureExtractionResultPtrArray* papResults;

    // Index i writes slot i and, for the undeformed copy, slot i + part count. Disjoint index
    // ranges therefore never touch the same slot, which lets them run in parallel without a lock.
    void operator()(const zvl::FunctorRange<int>& range) const
    {
        const KRFrameSet& frameSet = *pFrame->GetParent();
        const int iNumParts = pFrame->GetNumParts();
        const bool bUndeformed =
            frameSet.GetAttributes().GetUndeformedModel() && pParams->GetAlsoComputeForUndeformedModel();
        for (int i = range.begin(); i < range.end(); ++i)
        {
            const KRPart* pPart = pFrame->GetPart(i);
            // A skipped part leaves both of its slots null, so a hidden part gets no undeformed
            // cut either when only visible parts are wanted.
            if (!pPart || (pParams->GetVisiblePartsOnly() && !KRFrameFeaturesPartShown(frameSet, i)))
                continue;
            if (KRFeatureExtractionResult* pResult = pPart->ComputeCutPlane(*pParams))
            {
                KRFrameFeaturesScaleModeShape(*pFrame, pResult);
                papResults->SetAt(i, pResult);
            }
            if (!bUndeformed)
                continue;
            // The undeformed cut is made even if the normal cut gave nothing. Its values are not
            // scaled by the mode-shape factor, since it shows the model at rest.
            KRFeatureExtractionResult* pUndeformed = pPart->ComputeUndeformedCutPlane(*pParams);
            if (pUndeformed)
            {
                // The overrides travel with the result, so the undeformed copy can be told apart
                // from the normal cut although both end up in the same display object.
                pUndeformed->SetOverrideSurfaceColor(frameSet.GetAttributes().GetUndeformedColor());
                pUndeformed->SetOverrideDrawStyle(frameSet.GetAttributes().GetUndeformedDrawStyle());
            }
            ZVL_ASSERT(papResults->GetSize() == 2 * iNumParts);
            // The result belongs to nobody until it sits in a slot, so one without a slot is
            // deleted. Deleting null is harmless when the part gave no undeformed cut.
            if (i + iNumParts < papResults->GetSize())
                papResults->SetAt(i + iNumParts, pUndeformed);
            else
                delete pUndeformed;
        }
    }
};

// Isosurfaces and isovolumes: one result per part, no undeformed copies.
template <class TParams, KRFeatureExtractionResult* (KRPart::*Compute)(const TParams&) const>
struct KRComputeIsoFeatureFunctor
{
    KRFrame* pFrame;
    const TParams* pParams;
    KRFeatureExtractionResultPtrArray* papResults;

    // The same slot rule as for cutting planes: index i writes slot i alone. The part method to
    // call is a template argument, so isosurfaces and isovolumes share this loop and differ in the
    // parameter type and that method.
    void operator()(const zvl::FunctorRange<int>& range) const
    {
        const KRFrameSet& frameSet = *pFrame->GetParent();
        for (int i = range.begin(); i < range.end(); ++i)
        {
            const KRPart* pPart = pFrame->GetPart(i);
            if (!pPart || (pParams->GetVisiblePartsOnly() && !KRFrameFeaturesPartShown(frameSet, i)))
                continue;
            KRFeatureExtractionResult* pResult = (pPart->*Compute)(*pParams);
            if (!pResult)
                continue;
            KRFrameFeaturesScaleModeShape(*pFrame, pResult);
            papResults->SetAt(i, pResult);
        }
    }
};

using KRComputeIsoSurfaceFunctor = KRComputeIsoFeatureFunctor<KRIsoSurfaceParameters, &KRPart::ComputeIsoSurface>;
using KRComputeIsoVolumeFunctor = KRComputeIsoFeatureFunctor<KRIsoVolumeParameters, &KRPart::ComputeIsoVolume>;

// The update rule shared by the kinds: compute what is forced or out of date.
template <class TList, class TParamsArray, class TCompute>
bool KRFrameFeaturesUpdate(TList* pList, const TParamsArray& apParams, bool bForceAll, TCompute compute)
{
    ZVL_ASSERT_RETURN(pList, false);
    // Parameters and display objects are paired by position below, so the list must first be
    // brought in step with the parameters. The size check after it guards the indexing.
    pList->SyncWithParameterArray(apParams);
    ZVL_ASSERT_RETURN(pList->GetSize() == apParams.GetSize(), false);
    bool bComputed = false;
    for (int i = 0; i < apParams.GetSize(); ++i)
    {
        const auto* pParams = apParams.GetAt(i);
        ZVL_ASSERT(pParams);
        auto* pDisplay = pList->GetAt(i);
        if (!pParams || !pDisplay)
            continue;
        // Any difference in version counts as out of date, not just a higher number. If the
        // display was computed from version 3 and the parameters are now at 4, it is recomputed;
        // the compute step stores the new parameters in the display, so the next update finds
        // equal versions and skips it.
        if (bForceAll || pDisplay->GetComputedParameters().GetVersion() != pParams->GetVersion())
        {
            compute(*pParams, i, pDisplay);
            bComputed = true;
        }
    }
    return bComputed;
}

// The render parts of a computed plane. A frame set without a rendering
// configuration (data queries, exports) has nothing to build them with.
void KRFrameFeaturesBuildCutPlaneParts(KRFrameSet* pFrameSet, int iIndex, int iFrameIndex,
                                       KRDisplayCutPlane* pDisplay)
{
    const KRCutPlaneAttributes* pAttributes = pFrameSet->GetCutPlaneManager()->GetAttributes(iIndex);
    ZVL_ASSERT(pAttributes);
    // Without an effect factory the extracted results still stay in the display object; only the
    // render parts are left out. The index is the plane's position in the manager, which has to
    // match its position in the frame's list.
    if (pAttributes && pFrameSet->GetEffectFactory())
        pDisplay->UpdateZvlParts(pFrameSet, *pAttributes, iFrameIndex);
}

// The render parts of a computed cut surface, isosurface or isovolume, with
// the attributes at its manager index; as for cutting planes, nothing
// without a rendering configuration.
template <class TManager, class TDisplay>
void KRFrameFeaturesBuildParts(KRFrameSet* pFrameSet, const TManager* pManager, int iIndex, TDisplay* pDisplay)
{
    ZVL_ASSERT_RETURN(pManager, );
    const auto* pAttributes = pManager->GetAttributes(iIndex);
    ZVL_ASSERT(pAttributes);
    if (pAttributes && pFrameSet->GetEffectFactory())
        pDisplay->UpdateZvlParts(pFrameSet, *pAttributes);
}

// Restricts the cut to the elements the frame shows when only visible parts
// are asked for.
template <class TParams>
void KRFrameFeaturesMaskHidden(const KRFrameSet& frameSet, TParams* pParams)
{
    // The callers pass their own copy of the parameters, so the mask reaches neither the caller's
    // object nor the parameters stored in the display for the version test. Without the
    // visible-only option no mask is set and hidden elements take part in the cut.
    if (pParams->GetVisiblePartsOnly())
        pParams->SetElementVisibleMask(frameSet.GetGenerator()->GetElementVisibleMask(),
                                       frameSet.GetGenerator()->GetElementVisibleCriterion());
}

// Hands the per-part results to the display object; returns the triangle
// count and adds the line count to *piNumLines when given.
template <class TDisplay>
int KRFrameFeaturesAddComputed(const KRFeatureExtractionResultPtrArray& apResults, TDisplay* pDisplay, int* piNumLines)
{
    int iNumTriangles = 0;
    for (int i = 0; i < apResults.GetSize(); ++i)
    {
        KRFeatureExtractionResult* pResult = apResults[i];
        if (!pResult)
            continue;
        // Triangles take three indices each and lines two: 12 triangle indices count as 4
        // triangles, 12 line indices as 6 lines. A missing index array counts as zero.
        iNumTriangles += pResult->trianglesIndices.p() ? static_cast<int>(pResult->trianglesIndices->size() / 3) : 0;
        if (piNumLines)
            *piNumLines += pResult->linesIndices.p() ? static_cast<int>(pResult->linesIndices->size() / 2) : 0;
        // From here on the display object holds the result. The array keeps a plain pointer that
        // must not be deleted as well.
        pDisplay->AddFeatureExtractionResults(pResult);
    }
    return iNumTriangles;
}

// The path isosurfaces and isovolumes share: the interface's pre-computed
// results when the database keeps them and they can be read, else one result
// per part computed in parallel, then the render parts with the attributes
// of the frame set's manager (GetManager) and the computed line logged by
// logComputed(triangle count, seconds taken).
template <class TFunctor, class TParams, class TDisplay, class TManager, class TRead, class TLog>
bool KRFrameFeaturesComputeIso(KRFrame* pFrame, const TParams& params, int iIndex, TDisplay* pDisplay,
                               TManager* (KRFrameSet::*GetManager)(), const char* pszWhat,
                               const TRead& readPrecomputed, const TLog& logComputed)
{
    ZVL_ASSERT_RETURN(pDisplay, false);
    ZVL_ASSERT_RETURN(iIndex >= 0, false);
    KRFrameSet* pFrameSet = pFrame->GetParent();
    ZVL_ASSERT_AS(pFrameSet, "m_pParent");
    if (!pFrameSet)
        return false;
    zvl::Timer timer;
    // The old results go before anything new is added, since results are appended to the display.
    // The parameters are stored unmodified, ahead of both paths, so the version test works whether
    // the feature is read or computed.
    pDisplay->ClearAll();
    pDisplay->SetComputedParameters(params);
    const TManager* pManager = (pFrameSet->*GetManager)();
    if (KRDataInterface* pInterface = KRFrameFeaturesPrecomputedInterface(pFrameSet))
    {
        KRFeatureExtractionResultPtrArray apResults;
        // A failed read is not an error for the caller: nothing was added to the display, and the
        // code goes on to compute the feature part by part.
        const bool bRead = readPrecomputed(pInterface, &apResults);
        if (KRFrameFeaturesTakePrecomputed(bRead, apResults, pDisplay, pszWhat))
        {
            KRFrameFeaturesBuildParts(pFrameSet, pManager, iIndex, pDisplay);
            return true;
        }
    }
    // The mask is set on a copy because the reference passed in belongs to the caller. The functor
    // points to this copy, which lives until the function returns.
    TParams local(params);
    KRFrameFeaturesMaskHidden(*pFrameSet, &local);
    KRFeatureExtractionResultPtrArray apResults;
    KRFrameFeaturesEmptySlots(&apResults, pFrame->GetNumParts());
    // The results are gathered on the very next line, so the run must have finished all parts when
    // it returns. The braces fill the functor's fields in declaration order: frame, parameters,
    // results.
    zvl::runFunctorRange(0, pFrame->GetNumParts(), TFunctor{pFrame, &local, &apResults});
    const int iNumTriangles = KRFrameFeaturesAddComputed(apResults, pDisplay, nullptr);
    // The render parts are built from the results held by the display, so this has to follow the
    // hand-over above.
    KRFrameFeaturesBuildParts(pFrameSet, pManager, iIndex, pDisplay);
    // Features add to the frame's box, so a cached box from before this computation no longer
    // holds.
    pFrame->FlagBoundingBoxDirty();
    // The timer started before the old results were cleared, so the logged time includes a failed
    // pre-computed read and the building of the render parts.
    logComputed(iNumTriangles, timer.elapsedTime());
    return true;
}

} // namespace

bool KRFrame::UpdateCutPlanes(const KRCutPlaneParametersPtrArray& apParams, bool bForce, KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(m_papCutPlanes && m_pParent, false);
    // The loop below compares versions position by position, so the list has to match the
    // parameters before it starts and not merely before the shared update.
    m_papCutPlanes->SyncWithParameterArray(apParams);
    // A changed clipping plane cuts the others' display too: all recompute.
    bool bAll = bForce;
    const KRCutPlaneManager* pManager = m_pParent->GetCutPlaneManager();
    for (int i = 0; !bAll && i < apParams.GetSize() && i < m_papCutPlanes->GetSize(); ++i)
    {
        const KRCutPlaneParameters* pParams = apParams.GetAt(i);
        const KRDisplayCutPlane* pDisplay = m_papCutPlanes->GetAt(i);
        // Only changed planes are examined, so an unchanged clipping plane forces nothing. With
        // three planes, a change to the second recomputes all three if it clips, and just the
        // second if it does not.
        if (!pParams || !pDisplay || pDisplay->GetComputedParameters().GetVersion() == pParams->GetVersion())
            continue;
        // The attributes are looked up by feature id here. A plane that the manager does not know
        // is treated as not clipping.
        const int iAttributes = pManager ? pManager->Find(pParams->GetID()) : -1;
        ZVL_ASSERT(iAttributes >= 0);
        const KRCutPlaneAttributes* pAttributes = iAttributes >= 0 ? pManager->GetAttributes(iAttributes) : nullptr;
        // The loop condition tests this flag, so the search ends at the first changed plane that
        // clips.
        bAll = pAttributes && pAttributes->GetUseClipping();
    }
    return KRFrameFeaturesUpdate(m_papCutPlanes, apParams, bAll,
                                 [&](const KRCutPlaneParameters& params, int i, KRDisplayCutPlane* pDisplay)
                                 { ComputeCutPlane(params, i, pDisplay, pProgress); });
}

bool KRFrame::UpdateCutSurfaces(const KRCutSurfaceParametersPtrArray& apParams, bool bForce, KRProgress* pProgress)
{
    // Cut surfaces do not clip one another, so the force flag is passed on as it is, with no
    // search for a clipping feature as for cutting planes. The shared update checks the list for
    // null.
    return KRFrameFeaturesUpdate(m_papCutSurfaces, apParams, bForce,
                                 [&](const KRCutSurfaceParameters& params, int i, KRDisplayCutSurface* pDisplay)
                                 { ComputeCutSurface(params, i, pDisplay, pProgress); });
}

bool KRFrame::UpdateIsoSurfaces(const KRIsoSurfaceParametersPtrArray& apParams, bool bForce, KRProgress* pProgress)
{
    return KRFrameFeaturesUpdate(m_papIsoSurfaces, apParams, bForce,
                                 [&](const KRIsoSurfaceParameters& params, int i, KRDisplayIsoSurface* pDisplay)
                                 { ComputeIsoSurface(params, i, pDisplay, pProgress); });
}

bool KRFrame::UpdateIsoVolumes(const KRIsoVolumeParametersPtrArray& apParams, bool bForce, KRProgress* pProgress)
{
    return KRFrameFeaturesUpdate(m_papIsoVolumes, apParams, bForce,
                                 [&](const KRIsoVolumeParameters& params, int i, KRDisplayIsoVolume* pDisplay)
                                 { ComputeIsoVolume(params, i, pDisplay, pProgress); });
}

bool KRFrame::ComputeCutPlane(const KRCutPlaneParameters& params, int iIndex, KRDisplayCutPlane* pDisplay,
                              KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pDisplay, false);
    ZVL_ASSERT_RETURN(iIndex >= 0, false);
    ZVL_ASSERT_RETURN(m_pParent, false);
    zvl::Timer timer;
    pDisplay->ClearAll();
    // The plane as given is stored, before any per-frame transform or mask is applied to the local
    // copy, so the display's version can be compared with the manager's.
    pDisplay->SetComputedParameters(params);

    if (KRDataInterface* pInterface = KRFrameFeaturesPrecomputedInterface(m_pParent))
    {
        KRFeatureExtractionResultPtrArray apResults;
        KRCutPlaneGrid* pGrid = nullptr;
        // The data-state id comes from GetDataStateID and not from the stored member, so a
        // mode-shape frame asks with its own position added in.
        const bool bRead = pInterface->GetCutPlane(params, GetDataStateID(), &apResults, &pGrid, pProgress, nullptr);
        if (KRFrameFeaturesTakePrecomputed(bRead, apResults, pDisplay, "cutplane"))
        {
            // The grid is handed over only after a successful read, and before the render parts
            // are built from the display.
            pDisplay->SetGrid(pGrid);
            KRFrameFeaturesBuildCutPlaneParts(m_pParent, iIndex, GetFrameIndex(), pDisplay);
            return true;
        }
    }

    KRCutPlaneParameters local(params);
    const int iFrameIndex = GetFrameIndex();
    const KRMatrix4Array& aPerFrame = params.GetPerFrameTransformationMatrices();
    // The matrices are optional and may be fewer than the frames. With 3 matrices, frames 0 to 2
    // move the plane, while frame 3, or a frame outside its parent's list (index -1), uses the
    // plane as given.
    if (iFrameIndex >= 0 && iFrameIndex < aPerFrame.GetNumItems())
    {
        KRVector pos = local.GetPos();
        KRVector normal = local.GetNormal();
        // The position is transformed as a point and the normal as a direction, each with its own
        // call. Swapping the calls would let a translation in the matrix bend the normal.
        pos.TransformPoint(aPerFrame[iFrameIndex]);
        normal.TransformVector(aPerFrame[iFrameIndex]);
        local.SetPos(pos);
        local.SetNormal(normal);
    }
    const KRCutPlaneAttributes* pAttributes = m_pParent->GetCutPlaneManager()->GetAttributes(iIndex);
    ZVL_ASSERT(pAttributes);
    // The draw style affects the extraction itself and not just the render parts, so the
    // attributes have to be read before the cut is computed.
    if (pAttributes &&
        (pAttributes->GetDrawStyle() == KR_FEATURE_DS_OUTLINE || pAttributes->GetDrawStyle() == KR_FEATURE_DS_LINE))
        local.SetUsePerNodeScalarResult(true);
    KRFrameFeaturesMaskHidden(*m_pParent, &local);

    KRFeatureExtractionResultPtrArray apResults;
    // The list is sized with the same local parameters that the functor receives, so both agree on
    // whether undeformed slots exist.
    KRFrameFeaturesSizeCutPlaneResults(*this, local, &apResults);
    zvl::runFunctorRange(0, GetNumParts(), KRComputeCutPlaneFunctor{this, &local, &apResults});
    int iNumLines = 0;
    const int iNumTriangles = KRFrameFeaturesAddComputed(apResults, pDisplay, &iNumLines);
    const KRMirrorHandler* pMirror = m_pParent->GetMirrorHandler();
    ZVL_ASSERT(pMirror);
    // The mirror cuts start from the local copy, so they inherit the per-frame position, the
    // scalar choice and the element mask. Their triangles and lines are not in the logged counts,
    // which were taken above.
    if (pMirror && pMirror->IsEnabled())
        AddMirrorCuttingPlanes(*pMirror, local, pDisplay);
    // This comes after the mirror cuts were added, so the render parts cover them too. The frame's
    // render model does not mirror cutting planes itself.
    KRFrameFeaturesBuildCutPlaneParts(m_pParent, iIndex, iFrameIndex, pDisplay);
    FlagBoundingBoxDirty();

    // The log shows the plane as the user set it, not the position moved by a per-frame matrix.
    const KRVector& pos = params.GetPos();
    const KRVector& normal = params.GetNormal();
    // The markers are numbered by the order of the arguments, not by their place in the text: the
    // line count stands third in the sentence but is the tenth argument, hence %10. The plane's
    // number is logged starting at 1.
    KRFrameFeaturesLogInfo(zvl::String("Cut plane (%1) computed. Triangle count: %2. Line count: %10. Time: %3. "
                                       "Point: <%4, %5, %6>, Normal: <%7, %8, %9>")
                               .arg(iIndex + 1)
                               .arg(iNumTriangles)
                               .arg(timer.elapsedTime())
                               .arg(pos.x)
                               .arg(pos.y)
                               .arg(pos.z)
                               .arg(normal.x)
                               .arg(normal.y)
                               .arg(normal.z)
                               .arg(iNumLines));
    return true;
}

void KRFrame::AddMirrorCuttingPlanes(const KRMirrorHandler& mirror, const KRCutPlaneParameters& params,
                                     KRDisplayCutPlane* pDisplay)
{
    ZVL_ASSERT_RETURN(pDisplay, );
    // Inner index 0 stands for "no pass" and index j for pass j - 1. The outer loop runs a second
    // time, with the master plane's reflection, only when there is a master plane.
    const int iNumInner = mirror.GetNumPasses() + 1;
    KRMatrix4 master;
    const int iNumOuter = mirror.GetMasterPlaneMatrix(&master) ? 2 : 1;
    for (int o = 0; o < iNumOuter; ++o)
    {
        // The combination of no pass and no master is the original model, which ComputeCutPlane
        // has cut already, so the first round starts at 1. Three passes with a master plane give 3
        // + 4 = 7 extra cuts, without one 3; no passes and no master give none.
        for (int j = o == 0 ? 1 : 0; j < iNumInner; ++j)
        {
            KRMatrix4 transformation;
            transformation.LoadIdentity();
            if (o == 1)
                transformation = master;
            if (j > 0)
            {
                KRMatrix4 pass;
                mirror.GetTransformationMatrix(j - 1, &pass);
                transformation = transformation * pass;
            }
            // Instead of mirroring the parts, the plane is taken back into the original model and
            // the cut is moved forward when drawn. For a mirror at x = 0 and a plane at x = 3 with
            // normal (1, 0, 0), the original parts are cut at x = -3 with normal (-1, 0, 0), and
            // that cut appears at x = 3.
            const KRMatrix4 inverse = transformation.GetInverse();
            // Each copy starts again from the given parameters, so the transforms of earlier
            // rounds do not add up.
            KRCutPlaneParameters source(params);
            KRVector pos = source.GetPos();
            KRVector normal = source.GetNormal();
            pos.TransformPoint(inverse);
            normal.TransformVector(inverse);
            source.SetPos(pos);
            source.SetNormal(normal);

            KRFeatureExtractionResultPtrArray apResults;
            KRFrameFeaturesSizeCutPlaneResults(*this, source, &apResults);
            zvl::runFunctorRange(0, GetNumParts(), KRComputeCutPlaneFunctor{this, &source, &apResults});
            const zvl::Mat4d drawn = KRZvlConvertApi::toMat4d(transformation);
            for (int i = 0; i < apResults.GetSize(); ++i)
            {
                if (KRFeatureExtractionResult* pResult = apResults[i])
                {
                    // The matrix is the forward transform, not the inverse used for the cut. It is
                    // set on the undeformed results too, as they lie in the same array.
                    pResult->transformationMatrix = drawn;
                    pDisplay->AddFeatureExtractionResults(pResult);
                }
            }
        }
    }
}

bool KRFrame::ComputeCutSurface(const KRCutSurfaceParameters& params, int iIndex, KRDisplayCutSurface* pDisplay,
                                KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pDisplay, false);
    ZVL_ASSERT_RETURN(iIndex >= 0, false);
    ZVL_ASSERT_RETURN(m_pParent, false);
    zvl::Timer timer;
    pDisplay->SetComputedParameters(params);
    // A cut surface has a single result that lives inside the display and is filled in place
    // through this reference, unlike the other kinds, which collect one result per part.
    KRFeatureExtractionResult& result = pDisplay->GetFeatureExtractionResults();
    // A negative id means that no scalar is mapped. The scalars are replaced before either path
    // runs, because both the interface and the parts write into the object created here, with one
    // value per node.
    if (params.GetMapScalarID().iID >= 0)
    {
        delete result.pDataScl;
        result.pDataScl = new KRDataPartScalarResult;
        result.pDataScl->SetResultMapping(KRFEM_RESMAPPING_NODES);
    }
    if (params.GetMapVectorID().iID >= 0)
    {
        delete result.pDataVec;
        result.pDataVec = new KRDataPartVectorResult;
    }

    bool bDone = false;
    if (KRDataInterface* pInterface = KRFrameFeaturesPrecomputedInterface(m_pParent))
    {
        // This bundle just lends pointers: the surface's faces and nodes come from the parameters,
        // and the interface writes scalars and vectors straight into the display's result. There
        // is nothing to hand over afterwards.
        KRCutSurfaceResult surface;
        surface.pIFS = params.GetIFS();
        surface.pNodes = params.GetNodes();
        surface.pFringes = result.pDataScl;
        surface.pVectors = result.pDataVec;
        bDone = pInterface->GetCutSurface(params, GetDataStateID(), &surface, pProgress, nullptr);
        if (bDone)
            KRFrameFeaturesLogInfo(zvl::String("Pre-computed cut surface read from interface."));
    }
    if (!bDone)
    {
        // The parts run one after another and not in parallel, because they all fill the same
        // result object.
        for (int i = 0; i < GetNumParts(); ++i)
        {
            KRPart* pPart = GetPart(i);
            if (!pPart || (params.GetVisiblePartsOnly() && !KRFrameFeaturesPartShown(*m_pParent, i)))
                continue;
            // A face-set part has no elements to search (nor to sample).
            bool bDisplaced = false;
            const KRNodes* pNodes = pPart->GetCurrentNodes(&bDisplaced);
            KRDataFEMPart* pDataPart = pPart->GetDataPart();
            // The search tree is prepared before the part is sampled, and only from undisplaced
            // nodes. A part that is displaced in this frame gets no tree here.
            if (pDataPart && pDataPart->GetNumElements() > 0 && !bDisplaced && pNodes)
                pDataPart->CreateSearchTree(pNodes);
            pPart->ComputeCutSurface(params, &result);
        }
    }
    KRFrameFeaturesBuildParts(m_pParent, m_pParent->GetCutSurfaceManager(), iIndex, pDisplay);
    KRFrameFeaturesLogInfo(zvl::String("cut surface (%1) computed. Time: %2").arg(iIndex + 1).arg(timer.elapsedTime()));
    return true;
}

bool KRFrame::ComputeIsoSurface(const KRIsoSurfaceParameters& params, int iIndex, KRDisplayIsoSurface* pDisplay,
                                KRProgress* pProgress)
{
    // The lambdas capture by reference, which holds because the shared function calls them before
    // it returns. They see the caller's parameters, so the interface is asked without the element
    // mask that the computed path adds.
    return KRFrameFeaturesComputeIso<KRComputeIsoSurfaceFunctor>(
        this, params, iIndex, pDisplay, &KRFrameSet::GetIsoSurfaceManager, "iso surface",
        [&](KRDataInterface* pInterface, KRFeatureExtractionResultPtrArray* papResults)
        { return pInterface->GetIsoSurface(params, GetDataStateID(), papResults, pProgress, nullptr); },
        [&](int iNumTriangles, double dSeconds)
        {
            KRFrameFeaturesLogInfo(zvl::String("Iso surface (%1) computed. Triangle count: %2. Time: %3. Isovalue: %4")
                                       .arg(iIndex + 1)
                                       .arg(iNumTriangles)
                                       .arg(dSeconds)
                                       .arg(params.GetIsoScalarValue()));
        });
}

bool KRFrame::ComputeIsoVolume(const KRIsoVolumeParameters& params, int iIndex, KRDisplayIsoVolume* pDisplay,
                               KRProgress* pProgress)
{
    // The triangle count is passed by the shared path but left unnamed here, as the line logged
    // for isovolumes does not show it.
    return KRFrameFeaturesComputeIso<KRComputeIsoVolumeFunctor>(
        this, params, iIndex, pDisplay, &KRFrameSet::GetIsoVolumeManager, "iso volume",
        [&](KRDataInterface* pInterface, KRFeatureExtractionResultPtrArray* papResults)
        { return pInterface->GetIsoVolume(params, GetDataStateID(), papResults, pProgress, nullptr); },
        [&](int, double dSeconds)
        { KRFrameFeaturesLogInfo(zvl::String("Iso volume (%1) computed. Time: %2").arg(iIndex + 1).arg(dSeconds)); });
}

void KRFrame::DeleteAllCutPlanes()
{
    ZVL_ASSERT_RETURN(m_papCutPlanes, );
    // The display objects go but the list itself stays, so the next update can fill it again from
    // the manager's parameters. Pointers fetched earlier with GetCutPlane must not be used after
    // this.
    m_papCutPlanes->DeleteFrom(0);
}

void KRFrame::DeleteAllCutSurfaces()
{
    ZVL_ASSERT_RETURN(m_papCutSurfaces, );
    m_papCutSurfaces->DeleteFrom(0);
}

void KRFrame::DeleteAllIsoSurfaces()
{
    ZVL_ASSERT_RETURN(m_papIsoSurfaces, );
    m_papIsoSurfaces->DeleteFrom(0);
}

void KRFrame::DeleteAllIsoVolumes()
{
    ZVL_ASSERT_RETURN(m_papIsoVolumes, );
    // As for the other kinds, the frame is left with an empty list and not a null one, which the
    // shared update relies on.
    m_papIsoVolumes->DeleteFrom(0);
}
