// Picking of a frame and point location in it. A pick walks the mirror
// passes (the master-plane sweep, then each mirror pass): in each, a copy of
// the ray is moved into the pass's space, the content the pick mode names
// is tried step by step into one pass result, the pass's hit points are
// moved back, and the pass result merges into the caller's by the
// nearest-first-hit rule. Parts are picked one by one into a fresh result
// each; the part itself culls by its box before any primitive test.

#include "DisplayModel/KROFrame.h"

#include "Features/KROCutPlaneManager.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayCutSurface.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROSort.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROZvlPartSourceInfo.h"
#include "zvlAssert.h"
#include "zvlRay.h"

namespace {

// The steps of a pick mode into one pass result; whether any step hit.
bool FramePickModeSteps(const KRFrame& frame, const zvl::Ray& ray, int iPickMode, bool bAllHits,
                        KRPickResult* pPass)
{
    // Both helpers write into the same pass result, so the steps of a mode compete with each other
    // there.
    auto parts = [&](KRDrawStyle eFilter) { return frame.PickNormalParts(ray, pPass, eFilter, bAllHits); };
    auto features = [&]() { return frame.PickCutAndIso(ray, pPass, bAllHits); };
    bool bHit = false;
    switch (iPickMode)
    {
    case 0:
        // The NONE filter takes every draw style except outline, so the outline parts need a step
        // of their own.
        bHit = parts(KR_DRAWSTYLE_NONE);
        // The call stands to the left of || so that it runs even after a hit. The other way round,
        // a first hit would skip the outline parts.
        bHit = parts(KR_DRAWSTYLE_OUTLINE) || bHit;
        return features() || bHit;
    case 1:
    case 2:
        // Surface parts and features come first and, if hit, hide everything else. Only when both
        // miss are the other styles tried, in mode 2 the outline parts too. The surface parts go
        // through that second round again.
        bHit = parts(KR_DRAWSTYLE_SURFACE);
        bHit = features() || bHit;
        if (bHit)
            return true;
        bHit = parts(KR_DRAWSTYLE_NONE);
        if (iPickMode == 2)
            bHit = parts(KR_DRAWSTYLE_OUTLINE) || bHit;
        return bHit;
    case 3:
        bHit = parts(KR_DRAWSTYLE_SURFACE);
        return features() || bHit;
    case 4:
        bHit = parts(KR_DRAWSTYLE_NONE);
        return features() || bHit;
    case 5:
        // Here the short circuit is wanted: outline parts are tried only when no other part was
        // hit.
        return parts(KR_DRAWSTYLE_NONE) || parts(KR_DRAWSTYLE_OUTLINE);
    case 6:
        return features();
    default:
        return false;
    }
}

// Runs the mode's steps once for each mirrored image of the frame. The result is emptied before
// the frame set and mirror handler are checked, so an early return leaves it without old hits.
bool FramePickPasses(const KRFrame& frame, const KRRaySpecification& spec, KRPickResult* pPickResult, bool bAllHits)
{
    ZVL_ASSERT_RETURN(pPickResult, false);
    pPickResult->DeleteAll();
    const KRFrameSet* pFrameSet = frame.GetParent();
    ZVL_ASSERT_RETURN(pFrameSet, false);
    const KRMirrorHandler* pMirror = pFrameSet->GetMirrorHandler();
    ZVL_ASSERT_RETURN(pMirror, false);

    // Pass 0 is the unmirrored content, hence the + 1. Two mirror passes with a master plane give
    // 3 inner and 2 outer passes, so 6 rays; with mirroring disabled there is just one.
    const int iInnerPasses = pMirror->IsEnabled() ? pMirror->GetNumPasses() + 1 : 1;
    KRMatrix4 master;
    const bool bMaster = pMirror->GetMasterPlaneMatrix(&master);
    const zvl::Mat4d masterInverse = KRZvlConvertApi::toMat4d(master.GetInverse());
    const int iOuterPasses = bMaster && pMirror->IsEnabled() ? 2 : 1;
    bool bHit = false;
    for (int o = 0; o < iOuterPasses; ++o)
    {
        for (int j = 0; j < iInnerPasses; ++j)
        {
            // The ray is transformed in place, so each pass has to start again from the caller's
            // ray.
            zvl::Ray ray(spec.m_ray);
            KRMatrix4 toWorld;
            toWorld.LoadIdentity();
            if (o == 1)
            {
                // Content is placed by master times pass, so the ray undoes the master plane first
                // and the pass second, while toWorld is built up as master * pass. Swapping either
                // order would pick at places other than those BuildMirrorZvlModel draws.
                ray.transform(masterInverse);
                toWorld = master;
            }
            if (j > 0)
            {
                KRMatrix4 pass;
                // The handler numbers its mirror passes from 0, and loop pass 0 is the original,
                // so pass j uses matrix j - 1.
                pMirror->GetTransformationMatrix(j - 1, &pass);
                ray.transform(KRZvlConvertApi::toMat4d(pass.GetInverse()));
                toWorld *= pass;
            }
            KRPickResult passResult;
            if (!FramePickModeSteps(frame, ray, spec.m_iPickMode, bAllHits, &passResult))
                continue;
            bHit = true;
            // Only the original content was picked in world space already; in all other passes the
            // hit points are still in the pass's space.
            if (j > 0 || o == 1)
            {
                for (int i = 0; i < passResult.GetNumItems(); ++i)
                    passResult.GetItem(i)->intersectionPoint.TransformPoint(toWorld);
            }
            // Passes merge by Update for a return-all pick as well; bAllHits acts only within a
            // pass.
            pPickResult->Update(passResult);
        }
    }
    return bHit;
}

// Restricts the ray to the distances the clipping cutting planes leave,
// skipping the plane of iSkipPlaneID when it is not -1. A C3 frame set
// leaves a ray that already carries a filter as it is.
void FramePickClipRay(const KRFrame& frame, int iSkipPlaneID, zvl::Ray* pRay)
{
    const KRFrameSet* pFrameSet = frame.GetParent();
    const KRCutPlaneManager* pManager = pFrameSet ? pFrameSet->GetCutPlaneManager() : nullptr;
    // Without a cut plane manager the ray keeps whatever distances it had.
    if (!pManager || (pFrameSet->IsInC3Mode() && pRay->distanceFilter()))
        return;
    // A cutting plane being picked must not clip at its own position, since that is where the ray
    // has to hit it. Its ID is passed so that the other planes alone restrict the ray.
    if (iSkipPlaneID >= 0)
        pManager->UpdateRayDistanceFilterForCuttingPlanePicking(frame.GetFrameIndex(), iSkipPlaneID, pRay);
    else
        pManager->UpdateRayDistanceFilterForGeneralPicking(frame.GetFrameIndex(), pRay);
}

// The triangles of a feature's results, numbered across the results in
// result order; the display objects of isosurfaces, isovolumes and cut
// surfaces draw these triangles.
template <class TResultAt>
bool FramePickFeatureTriangles(int iNumResults, TResultAt resultAt, const zvl::Ray& ray, unsigned char ubPartType,
                               KRPickResult* pPickResult)
{
    bool bHit = false;
    // The offset makes triangle numbers unique across the results: after a first result of 10
    // triangles, triangle 2 of the second is reported as 12. It grows by three indices per
    // triangle, whether or not the result was hit.
    int iOffset = 0;
    for (int i = 0; i < iNumResults; ++i)
    {
        const KRFeatureExtractionResult* pResult = resultAt(i);
        if (!pResult)
            continue;
        bHit = pResult->PickSourceTriangles(ray, pPickResult, ubPartType, iOffset) || bHit;
        if (pResult->trianglesIndices)
            iOffset += int(pResult->trianglesIndices->size() / 3);
    }
    return bHit;
}

// Stamps a feature's hits and merges them into the caller's result.
void FramePickMergeFeature(KRPickResult* pFeature, int iIndex, int iID, int iVersion, bool bAppend,
                           KRPickResult* pPickResult)
{
    // The stamp goes on before the merge, while the result holds this feature's hits alone.
    // Stamped afterwards, hits of parts and other features would get it too.
    pFeature->SetPartTypeItem(KRIndexID(iIndex, iID));
    pFeature->SetPartTypeVersion(iVersion);
    if (bAppend)
        pPickResult->Add(*pFeature);
    else
        pPickResult->Update(*pFeature);
}

// The element's node nearest to the item's hit point (compared in the
// part's own space), with its id; the element id when missing.
void FramePickCompleteItem(const KRFrame& frame, KRPickItem* pItem)
{
    const int iPartIndex = pItem->part.iIdx;
    const int iElement = pItem->element.iIdx;
    // Items without an element, or whose part or element index is out of range, stay as they are.
    // Further down only missing values are filled in, so completing an item a second time does not
    // change a node already set.
    if (iElement < 0 || iPartIndex < 0 || iPartIndex >= frame.GetNumParts())
        return;
    const KRPart* pPart = frame.GetPart(iPartIndex);
    const KRDataFEMPart* pDataPart = pPart ? pPart->GetDataPart() : nullptr;
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    if (!pElements || iElement >= pElements->GetNumElements())
        return;
    const KRNodes* pNodes = pPart->GetCurrentNodes();
    if (pItem->node.iIdx < 0 && pNodes)
    {
        KRVector point = pItem->intersectionPoint;
        KRMatrix4 matrix;
        // The part's nodes are stored without its transformation, so the hit point goes through
        // the inverse matrix to be compared with them.
        if (pPart->GetCurrentTransformationMatrix(&matrix))
            point.TransformPoint(matrix.GetInverse());
        const int* piNodes = pElements->GetElementNodes(iElement);
        const int iNumNodes = piNodes ? pElements->GetNumElementNodes(iElement) : 0;
        double fBest = 1e300;
        int iBest = -1;
        for (int k = 0; k < iNumNodes; ++k)
        {
            if (!pNodes->IsValidNodeIdx(piNodes[k]))
                continue;
            const KRVector d = pNodes->Get(piNodes[k]) - point;
            // The squared distance is enough for a comparison. A tie goes to the node listed
            // first: squared distances of 4, 1 and 1 choose the second node.
            const double f = d * d;
            if (f < fBest)
            {
                fBest = f;
                iBest = piNodes[k];
            }
        }
        // With no valid node in the element the item keeps its missing node.
        if (iBest >= 0)
        {
            pItem->node.iIdx = iBest;
            if (pNodes->HasIDs())
                pItem->node.iID = pNodes->GetID(iBest);
        }
    }
    if (pItem->element.iID < 0)
    {
        const int iID = pElements->GetElementID(iElement);
        if (iID >= 0)
            pItem->element.iID = iID;
    }
}

} // namespace

// The frame ID is stamped on a miss as well, so a result without hits still tells which frame was
// asked.
bool KRFrame::Pick(const KRRaySpecification& spec, KRPickResult* pPickResult) const
{
    const bool bHit = FramePickPasses(*this, spec, pPickResult, false);
    if (pPickResult)
        pPickResult->SetFrameID(m_iDataStateID);
    return bHit;
}

// Takes the same path as Pick, but parts and cut planes add all their hits to the pass result
// instead of keeping to the Update rule.
bool KRFrame::PickReturnAll(const KRRaySpecification& spec, KRPickResult* pPickResult) const
{
    const bool bHit = FramePickPasses(*this, spec, pPickResult, true);
    if (pPickResult)
        pPickResult->SetFrameID(m_iDataStateID);
    return bHit;
}

bool KRFrame::PickNormalParts(const zvl::Ray& ray, KRPickResult* pPickResult, KRDrawStyle eFilter,
                              bool bAllHits) const
{
    ZVL_ASSERT_RETURN(pPickResult, false);
    // The caller's ray stays unclipped, because PickCutAndIso clips its own copies and needs a
    // different restriction for each cut plane.
    zvl::Ray clipped(ray);
    FramePickClipRay(*this, -1, &clipped);
    bool bHit = false;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRPart* pPart = m_apParts[i];
        const KRFrameSetPartAttributes* pAttributes = pPart ? pPart->GetPartAttributes() : nullptr;
        if (!pAttributes)
            continue;
        const KRDrawStyle eStyle = pAttributes->GetPartAttributes().GetDrawStyle();
        if (eFilter != KR_DRAWSTYLE_NONE && eStyle != eFilter)
            continue;
        // An outline part is taken only when outlines are asked for by name. With the NONE filter
        // it passes the test above and is turned away here.
        if (eStyle == KR_DRAWSTYLE_OUTLINE && eFilter != KR_DRAWSTYLE_OUTLINE)
            continue;
        // Each part picks into an empty result, so its hits are weighed against the earlier ones
        // only in the merge below.
        KRPickResult partResult;
        if (!pPart->Pick(clipped, &partResult, bAllHits))
            continue;
        if (bAllHits)
            pPickResult->Add(partResult);
        else
            pPickResult->Update(partResult);
        bHit = true;
    }
    return bHit;
}

// Tries cut planes, cut surfaces, isosurfaces and isovolumes in turn, then completes the items of
// the pass result.
bool KRFrame::PickCutAndIso(const zvl::Ray& ray, KRPickResult* pPickResult, bool bAllHits) const
{
    ZVL_ASSERT_RETURN(pPickResult, false);
    ZVL_ASSERT_RETURN(m_papCutPlanes && m_papCutSurfaces && m_papIsoSurfaces, false);
    bool bHit = false;
    for (int i = 0; i < m_papCutPlanes->GetSize(); ++i)
    {
        const KRDisplayCutPlane* pPlane = (*m_papCutPlanes)[i];
        ZVL_ASSERT_RETURN(pPlane, bHit);
        // Each plane gets its own copy, as its clipping leaves out that very plane. The features
        // further down share one ray clipped by all planes.
        zvl::Ray planeRay(ray);
        FramePickClipRay(*this, pPlane->GetID(), &planeRay);
        KRPickResult planeResult;
        if (!pPlane->Pick(planeRay, &planeResult))
            continue;
        FramePickMergeFeature(&planeResult, i, pPlane->GetID(), pPlane->GetComputedParameters().GetVersion(),
                              bAllHits, pPickResult);
        bHit = true;
    }

    zvl::Ray clipped(ray);
    FramePickClipRay(*this, -1, &clipped);
    for (int j = 0; j < m_papCutSurfaces->GetSize(); ++j)
    {
        const KRDisplayCutSurface* pSurface = (*m_papCutSurfaces)[j];
        ZVL_ASSERT_RETURN(pSurface, bHit);
        // A copy for each surface, since the transform below changes the ray in place and the next
        // surface must start from the unmoved one.
        zvl::Ray surfaceRay(clipped);
        const KRMatrix4& matrix = pSurface->GetComputedParameters().GetTransformationMatrix();
        if (!matrix.IsIdentity())
            surfaceRay.transform(KRZvlConvertApi::toMat4d(matrix.GetInverse()));
        KRPickResult surfaceResult;
        const KRFeatureExtractionResult& result = pSurface->GetFeatureExtractionResults();
        // A cut surface has a single result; the lambda ignores the index so that the helper for
        // several results can be used.
        if (!FramePickFeatureTriangles(
                1, [&result](int) { return &result; }, surfaceRay, KR_CUT_SURFACE, &surfaceResult))
            continue;
        FramePickMergeFeature(&surfaceResult, j, pSurface->GetID(), pSurface->GetComputedParameters().GetVersion(),
                              false, pPickResult);
        bHit = true;
    }
    // A generic lambda serves both kinds, whose display types offer the same calls. The assert
    // inside leaves only the lambda, so a null isosurface does not keep the isovolumes from being
    // picked.
    auto pickIsoKind = [&](const auto* papDisplays, unsigned char ubPartType) {
        // The isovolume list is not covered by the assert at the top, so a null list is caught
        // here and counts as empty.
        for (int k = 0; papDisplays && k < papDisplays->GetSize(); ++k)
        {
            const auto* pDisplay = (*papDisplays)[k];
            ZVL_ASSERT_RETURN(pDisplay, );
            KRPickResult isoResult;
            if (!FramePickFeatureTriangles(
                    pDisplay->GetNumFeatureExtractionResults(),
                    [pDisplay](int r) { return pDisplay->GetFeatureExtractionResults(r); }, clipped, ubPartType,
                    &isoResult))
                continue;
            FramePickMergeFeature(&isoResult, k, pDisplay->GetID(), pDisplay->GetComputedParameters().GetVersion(),
                                  false, pPickResult);
            bHit = true;
        }
    };
    pickIsoKind(static_cast<const KRDisplayIsoSurfacePtrArray*>(m_papIsoSurfaces), KR_ISO_SURFACE);
    pickIsoKind(static_cast<const KRDisplayIsoVolumePtrArray*>(m_papIsoVolumes), KR_ISO_VOLUME);

    // Runs over all items of the pass result, including those that parts added in earlier steps.
    // It has to happen before FramePickPasses moves the hit points to world space, because the
    // nearest-node search expects them in the space where the part's own matrix applies.
    for (int i = 0; i < pPickResult->GetNumItems(); ++i)
        FramePickCompleteItem(*this, pPickResult->GetItem(i));
    return bHit;
}

// Finds the part that holds the point or lies nearest to it within the tolerance. On a miss only
// the part index is set, to -1; the element and surface outputs keep the caller's values, so
// callers set them beforehand.
bool KRFrame::FindElementFromPoint(const KRVector& point, int* piPartIndex, int* piElementIndex,
                                   int* piSurfaceIndex, const KRIntArray* paiSkipParts, double fTolerance,
                                   bool bUseSearchTree) const
{
    ZVL_ASSERT_RETURN(piPartIndex && piElementIndex && piSurfaceIndex, false);
    // The float 1e30 the distances start from.
    const double fNoDistance = double(1.0e30f);
    double fBest = fNoDistance;
    *piPartIndex = -1;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRPart* pPart = m_apParts[i];
        if (!pPart)
            continue;
        // The list holds part indices as GetPartIndex returns them, not positions in this loop. A
        // null or empty list skips nothing.
        if (paiSkipParts && paiSkipParts->GetNumItems() > 0 &&
            KRFindInt(paiSkipParts->GetDataPtr(), paiSkipParts->GetNumItems(), pPart->GetPartIndex(), 1) >= 0)
            continue;
        KRBox box;
        // The box test is cheap and spares most distant parts the element search. It uses the same
        // tolerance, so a point just outside a part is not lost here. A part without a box is
        // passed over.
        if (!pPart->GetNodesBoundingBox(&box) || !box.PointInBox(point, fTolerance))
            continue;
        int iElement = -1, iSurface = -1;
        // Starting at the same large value as fBest means that a find which reports no distance
        // cannot win. With distances of 0.2, 0.2 and 0.05 the first part is taken, the second is
        // not, and the third replaces the first.
        double fDistance = fNoDistance;
        if (pPart->FindElementFromPoint(point, &iElement, &iSurface, fTolerance, &fDistance, bUseSearchTree) &&
            fDistance < fBest)
        {
            fBest = fDistance;
            *piElementIndex = iElement;
            *piSurfaceIndex = iSurface;
            *piPartIndex = pPart->GetPartIndex();
            // Distances are never negative and a later part must come
            // strictly nearer: after a part holding the point inside (0)
            // none can.
            if (!(fBest > 0.0))
                break;
        }
    }
    return *piPartIndex >= 0;
}
