// Surface path through picked way points. Per stretch between two way points
// a forward traverser starts at the first and a reversed one at the second;
// they take turns, each re-aimed at the other's current point, until both
// stop. When both fail, some failures (cycles, dead ends) keep the two half
// paths joined by a straight jump, others give up. Afterwards the reversed
// half paths are turned round, points duplicated where two traversers meet
// are dropped, and the path is optionally resampled at a regular spacing.
//
// Way points come from the host: a node, polygon or element that the view
// does not have makes the computation return false instead of walking from
// an index outside the view.

#include "DisplayQueries/KROSurfacePath.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayParts/KROPart.h"
#include "DisplayQueries/KROSP_FeatureExtractionResultIFS.h"
#include "DisplayQueries/KROSP_PartIFS.h"
#include "DisplayQueries/KROSurfacePathQuery.h"
#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"
#include "KROZvlPartSourceInfo.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <cmath>
#include <limits>

namespace
{
const char* const kSurfacePathTooFewWayPoints =
    "A surface path could not be established:\n\nAt least two nodes or elements must be selected.";
const char* const kSurfacePathUnsuitableInput =
    "A surface path could not be established:\n\nThe current set of selections is not suitable as input.";
const char* const kSurfacePathCycleText =
    "A surface path could not be established:\n\nAdd more way points to facilitate traversal over complex "
    "surfaces\nor between points on opposite surfaces.";
const char* const kSurfacePathCreaseText =
    "A surface path could not be established:\n\nAdd more way points to facilitate traversal over\ndistorted "
    "surfaces and creases.";
const char* const kSurfacePathInternalText =
    "An error occurred while constructing a surface path,\nplease contact the support if this happens frequently.";
const char* const kSurfacePathUnspecifiedText =
    "A surface path could not be established:\n\nA not further specified error occured.";
const char* const kSurfacePathGapText =
    "A gap between two path segments was too large.\n\nAdd more way points to facilitate traversal along complex "
    "surfaces and surface holes\nIf you plot across parts, select at least one item on each part contributing to "
    "the length plot path.";
const char* const kSurfacePathStepLimitText =
    "A surface path could not be established:\n\nThe walk over the surface did not end; the surface may be "
    "degenerate.";

// The first limit is the tolerance for taking two meeting points as one, the second the share of
// the walked length a gap may reach before it is reported.
constexpr double kSurfacePathJoinEps = static_cast<double>(1e-5f);
constexpr double kSurfacePathGapFraction = static_cast<double>(0.15f);

// Applies the matrix at once and does not keep it, as feature surfaces share one matrix that the
// next call overwrites. A null matrix leaves the point unchanged. ComputeSegmentEnds needs this so
// that a start and a target on different surfaces are given in one space.
KRVector KRSurfacePathTransformed(const KRSP_IFS* pIFS, const KRVector& point)
{
    KRVector p = point;
    if (const KRMatrix4* pMatrix = pIFS->GetTransformationMatrix())
        p.TransformPoint(*pMatrix);
    return p;
}

// Compares part IDs rather than addresses, so two part objects with equal IDs count as the same
// part. A missing part matches only another missing part.
bool KRSurfacePathSamePart(const KRIFSTraverser* a, const KRIFSTraverser* b)
{
    const KRPart* pa = a->GetPart();
    const KRPart* pb = b->GetPart();
    if (!pa || !pb)
        return pa == pb;
    return pa->GetID() == pb->GetID();
}

// Needs at least one point, since an empty path would be indexed at -1. Callers test the count
// first or rely on m_apTraversers holding no empty paths.
const KRVector& KRSurfacePathLastPoint(const KRIFSTraverser* t)
{
    return t->m_path.avPoints[t->m_path.avPoints.GetNumItems() - 1];
}
} // namespace

KRSurfacePath::KRSurfacePath()
{
    m_logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
    Ground();
}

KRSurfacePath::~KRSurfacePath()
{
    Ground();
}

// Returns the object to its initial state and frees the traversers with their views. The frame set
// is only forgotten, not deleted.
void KRSurfacePath::Ground()
{
    m_pFrameSet = nullptr;
    m_iNumSamples = 100;
    m_bRegularSampling = false;
    m_bUseIntersectionPoints = false;
    m_dSamplingDistance = -1.0;
    m_eItemType = KR_ITEM_NONE;
    m_avPathPoints.Free();
    m_sampledPath.avPoints.Free();
    m_sampledPath.aiTraverser.Free();
    m_sampledPath.aiSegment.Free();
    m_sampledPath.afFactor.Free();
    m_aWayPoints.clear();
    DeleteTraversers();
}

// The view pointer has to be read before the traverser is deleted, and the view goes last so that
// it still exists while the traverser is destroyed.
void KRSurfacePath::DeleteTraverser(KRIFSTraverser* pTraverser)
{
    if (!pTraverser)
        return;
    KRSP_IFS* pIFS = pTraverser->GetIFS();
    delete pTraverser;
    delete pIFS;
}

void KRSurfacePath::DeleteTraversers()
{
    for (KRIFSTraverser* p : m_apTraversers)
        DeleteTraverser(p);
    m_apTraversers.clear();
}

// Takes over a traverser that has points and deletes one that has none, setting the caller's
// pointer to null so that it cannot be used afterwards. The list thus starts without empty paths;
// JoinTraversers restores this after dropping points, and ComputeSamplingPoints relies on it.
void KRSurfacePath::AddTraverser(KRIFSTraverser*& pTraverser)
{
    if (!pTraverser)
        return;
    if (pTraverser->m_path.avPoints.GetNumItems() > 0)
        m_apTraversers.push_back(pTraverser);
    else
    {
        DeleteTraverser(pTraverser);
        pTraverser = nullptr;
    }
}

void KRSurfacePath::LogError(const char* pszText) const
{
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(zvl::String(pszText), ZVL_CODE_LOCATION);
}

// Stores the selection before judging it, so that a later SetUseIntersectionPoints can compute
// from it. With bCompute false the result is false and any former path is cleared although the
// input was accepted, so false does not always mean failure. Too few way points or an unsuitable
// type set KR_ITEM_NONE, which keeps SetUseIntersectionPoints from recomputing.
bool KRSurfacePath::SetupFromSelection(const KRFrameSet* pFrameSet, const KRItemType eItemType,
                                       const KRSelectItemArray& aWayPoints, bool bCompute)
{
    m_pFrameSet = pFrameSet;
    m_aWayPoints = aWayPoints;
    bool bResult = false;
    if (m_aWayPoints.size() < 2)
    {
        m_eItemType = KR_ITEM_NONE;
        LogError(kSurfacePathTooFewWayPoints);
    }
    else
    {
        m_eItemType = eItemType;
        if (eItemType != KR_ITEM_NODE && eItemType != KR_ITEM_POLYGON && eItemType != KR_ITEM_ELEMENT &&
            eItemType != KR_ITEM_ELEMENT_NODE && eItemType != KR_ITEM_3D_COORDINATE)
        {
            m_eItemType = KR_ITEM_NONE;
            LogError(kSurfacePathUnsuitableInput);
        }
        else if (bCompute)
            bResult = ComputePath();
    }
    if (!bResult)
    {
        DeleteTraversers();
        m_sampledPath.Reserve(0);
        m_avPathPoints.SetNumItems(0);
    }
    return bResult;
}

// Creates a new view on each call, which the caller must delete or hand to a traverser. Part type
// 0 is a part of the frame looked up by index; other types lead to a feature-extraction result. An
// index out of range or a missing object gives null.
KRSP_IFS* KRSurfacePath::GetIFSFromSelectionItem(const KRSelectItem& selectionItem, const KRFrameSet* pFrameSet)
{
    if (!pFrameSet || selectionItem.frame.iIdx < 0 || selectionItem.frame.iIdx >= pFrameSet->GetNumFrames())
        return nullptr;
    const KRFrame* pFrame = pFrameSet->GetFrame(selectionItem.frame.iIdx);
    if (!pFrame)
        return nullptr;
    if (selectionItem.ubPartType == 0)
    {
        if (selectionItem.part.iIdx < 0 || selectionItem.part.iIdx >= pFrame->GetNumParts())
            return nullptr;
        const KRPart* pPart = pFrame->GetPart(selectionItem.part.iIdx);
        return pPart ? new KRSP_PartIFS(pPart) : nullptr;
    }
    ZVL_ASSERT(selectionItem.ubPartType == KR_CUTPLANE || selectionItem.ubPartType == KR_ISO_SURFACE ||
               selectionItem.ubPartType == KR_ISO_VOLUME);
    const KRFeatureExtractionResult* pResult = KRSurfacePathQuery::featureExtractionResult(
        pFrame, selectionItem.ubPartType, selectionItem.partTypeItem.iIdx, selectionItem.part.iIdx);
    if (!pResult)
        return nullptr;
    return new KRSP_FeatureExtractionResultIFS(pResult, pFrame);
}

// Settles for both ends where the walk begins: a node of the view, a polygon or -1, and a point.
// It stops at the first end that cannot be resolved, so the two ends are usable only after a true
// result.
bool KRSurfacePath::ComputeSegmentEnds(const KRSelectItem& start, const KRSelectItem& target,
                                       const KRSP_IFS* pStartIFS, const KRSP_IFS* pTargetIFS, SegmentEnd* pStart,
                                       SegmentEnd* pTarget) const
{
    const KRSelectItem* apItems[2] = {&start, &target};
    const KRSP_IFS* apIFS[2] = {pStartIFS, pTargetIFS};
    SegmentEnd* apEnds[2] = {pStart, pTarget};
    const bool bBothPolygons = start.iPolygonIdx != -1 && target.iPolygonIdx != -1;
    // Picked points replace node positions and centroids only when both items carry a polygon. If
    // one has polygon 12 and the other -1, both ends fall back, except for 3D coordinates, which
    // take the picked point regardless.
    const bool bIntersections = m_bUseIntersectionPoints && bBothPolygons;
    for (int e = 0; e < 2; ++e)
    {
        const KRSelectItem& item = *apItems[e];
        const KRSP_IFS* pIFS = apIFS[e];
        SegmentEnd& end = *apEnds[e];
        end.iPolygon = -1;
        switch (m_eItemType)
        {
        case KR_ITEM_NODE:
        case KR_ITEM_ELEMENT_NODE:
            end.iNode = item.node.iIdx;
            // A picked point inside a feature triangle has no node.
            if (end.iNode < 0 || end.iNode >= pIFS->GetNumNodes())
                return false;
            end.point = KRSurfacePathTransformed(pIFS, pIFS->GetNode(end.iNode));
            if (bIntersections)
            {
                end.point = item.intersectionPoint;
                end.iPolygon = item.iPolygonIdx;
            }
            break;
        case KR_ITEM_POLYGON:
            end.iPolygon = item.iPolygonIdx;
            end.iNode = item.node.iIdx;
            if (end.iPolygon < 0 || end.iPolygon >= pIFS->GetNumPolygons())
                return false;
            end.point = bIntersections ? item.intersectionPoint
                                       : KRSurfacePathTransformed(pIFS, pIFS->GetPolygonCentroid(end.iPolygon));
            break;
        case KR_ITEM_ELEMENT:
        case KR_ITEM_3D_COORDINATE:
            // An item without a polygon is resolved through its element: the element's first
            // polygon, then that polygon's first node. On a part this node is already the welded
            // one and may be -1 for a corner left out of the weld, which the check at the end of
            // the loop catches.
            if (item.iPolygonIdx == -1)
            {
                KRIntArray aiElementPolygons;
                pIFS->GetPolygonsFromElement(item.element.iIdx, &aiElementPolygons);
                ZVL_ASSERT(aiElementPolygons.GetNumItems() >= 1);
                if (aiElementPolygons.GetNumItems() < 1)
                    return false;
                end.iPolygon = aiElementPolygons[0];
                if (end.iPolygon < 0 || end.iPolygon >= pIFS->GetNumPolygons())
                    return false;
                const KRIntArray aiConnects = pIFS->GetPolygonConnects(end.iPolygon);
                if (aiConnects.GetNumItems() < 1)
                    return false;
                end.iNode = aiConnects[0];
            }
            else
            {
                end.iPolygon = item.iPolygonIdx;
                end.iNode = item.node.iIdx;
                if (end.iPolygon < 0 || end.iPolygon >= pIFS->GetNumPolygons())
                    return false;
            }
            if (m_eItemType == KR_ITEM_3D_COORDINATE || bIntersections)
                end.point = item.intersectionPoint;
            else
                end.point = KRSurfacePathTransformed(pIFS, pIFS->GetPolygonCentroid(end.iPolygon));
            break;
        default:
            ZVL_FAIL_MSG("Unhandled item type");
            return false;
        }
        // The walk starts from this node: it must be one of the view's, and
        // on a part one that a triangle uses (else it has no welded stand-in).
        if (end.iNode < 0 || end.iNode >= pIFS->GetNumNodes() || pIFS->OrigToWeldedIndex(end.iNode) < 0)
            return false;
    }
    return true;
}

// Takes ownership of both views through the two traversers: they pass to m_apTraversers on success
// and are deleted here on failure, so the caller must not touch them afterwards. If only one side
// failed, other than by the step limit, both halves are kept without a message.
bool KRSurfacePath::WalkSegment(KRSP_IFS* pStartIFS, KRSP_IFS* pTargetIFS, const SegmentEnd& start,
                                const SegmentEnd& target)
{
    KRIFSTraverser* pForward = new KRIFSTraverser(pStartIFS, start.iNode, start.iPolygon, start.point, target.point, false);
    KRIFSTraverser* pReversed =
        new KRIFSTraverser(pTargetIFS, target.iNode, target.iPolygon, target.point, start.point, true);
    KRIFSTraverser::KRIFSTraversalStatus eForward = KRIFSTraverser::KR_TRAVERSAL_CONTINUE;
    KRIFSTraverser::KRIFSTraversalStatus eReversed = KRIFSTraverser::KR_TRAVERSAL_CONTINUE;
    // A side that has stopped stays the target while the other walks on. The loop ends once
    // neither status is KR_TRAVERSAL_CONTINUE, so it depends on TraverseStep giving up at some
    // point.
    while (eForward == KRIFSTraverser::KR_TRAVERSAL_CONTINUE || eReversed == KRIFSTraverser::KR_TRAVERSAL_CONTINUE)
    {
        if (eForward == KRIFSTraverser::KR_TRAVERSAL_CONTINUE)
        {
            pForward->SetTargetNode(pReversed->GetCurrentNode());
            eForward = pForward->TraverseStep();
        }
        if (eReversed == KRIFSTraverser::KR_TRAVERSAL_CONTINUE)
        {
            pReversed->SetTargetNode(pForward->GetCurrentNode());
            eReversed = pReversed->TraverseStep();
        }
    }
    // A walk that circled until its step limit holds no usable path.
    if (pForward->GetErrorCode() == KRIFSTraverser::kErrorStepLimit ||
        pReversed->GetErrorCode() == KRIFSTraverser::kErrorStepLimit)
    {
        LogError(kSurfacePathStepLimitText);
        DeleteTraverser(pForward);
        DeleteTraverser(pReversed);
        return false;
    }
    if (eForward == KRIFSTraverser::KR_TRAVERSAL_FAILED && eReversed == KRIFSTraverser::KR_TRAVERSAL_FAILED)
    {
        const int a = pForward->GetErrorCode();
        const int b = pReversed->GetErrorCode();
        bool bContinue = false;
        // Two cycles or two dead ends keep the half paths; two stuck walks, a missing adjacency on
        // either side or a mixed pair give up. One cycle with one dead end, for example, matches
        // no paired case and ends in the unspecified text.
        if (a == KRIFSTraverser::kErrorCycle && b == KRIFSTraverser::kErrorCycle)
        {
            LogError(kSurfacePathCycleText);
            bContinue = true;
        }
        else if (a == KRIFSTraverser::kErrorNoContinuation && b == KRIFSTraverser::kErrorNoContinuation)
        {
            LogError(kSurfacePathCreaseText);
            bContinue = true;
        }
        else if (a == KRIFSTraverser::kErrorStuck && b == KRIFSTraverser::kErrorStuck)
            LogError(kSurfacePathCreaseText);
        else if (a == KRIFSTraverser::kErrorNoAdjacency || b == KRIFSTraverser::kErrorNoAdjacency)
            LogError(kSurfacePathInternalText);
        else
            LogError(kSurfacePathUnspecifiedText);
        if (!bContinue)
        {
            DeleteTraverser(pForward);
            DeleteTraverser(pReversed);
            return false;
        }
        pForward->CleanupAbortedPath();
        pReversed->CleanupAbortedPath();
        const bool bHasA = pForward->m_path.avPoints.GetNumItems() > 0;
        const bool bHasB = pReversed->m_path.avPoints.GetNumItems() > 0;
        if (!bHasA && !bHasB)
        {
            DeleteTraverser(pForward);
            DeleteTraverser(pReversed);
            return false;
        }
        // Each half ends where it stopped, so the jump runs between the two last points. If just
        // one half has points the gap counts as infinite and is reported. Half paths of lengths 6
        // and 4 allow a gap of about 1.5; a larger one is logged, but the path is kept.
        const double dGap = bHasA && bHasB
                                ? (KRSurfacePathLastPoint(pForward) - KRSurfacePathLastPoint(pReversed)).Length()
                                : std::numeric_limits<double>::infinity();
        if (dGap > kSurfacePathGapFraction *
                       (pForward->m_path.GetGeometricLength() + pReversed->m_path.GetGeometricLength()))
            LogError(kSurfacePathGapText);
    }
    AddTraverser(pForward);
    AddTraverser(pReversed);
    return true;
}

// Runs once all stretches are walked, as it also compares neighbours across stretches. Turning the
// reversed halves comes first: only then does the last point of one traverser lie next to the
// first of the following one. A forward walk A, B, M and a reversed walk C, M become A, B, M and
// M, C.
void KRSurfacePath::JoinTraversers()
{
    for (KRIFSTraverser* p : m_apTraversers)
        if (p->IsReversed())
            p->m_path.Reverse();
    const int iNum = static_cast<int>(m_apTraversers.size());
    for (int k = 0; k < iNum; ++k)
    {
        KRIFSTraverser* pCurrTraverser = m_apTraversers[static_cast<size_t>(k)];
        if (k + 1 < iNum)
        {
            const KRIFSTraverser* pNext = m_apTraversers[static_cast<size_t>(k + 1)];
            const KRIFSPathData& c = pCurrTraverser->m_path;
            const KRIFSPathData& n = pNext->m_path;
            ZVL_ASSERT(pCurrTraverser->m_path.aiEdgeIndices.GetNumItems() >= 2);
            const int iLast = c.avPoints.GetNumItems() - 1;
            // Two points count as one only if part, node, edge and position all agree; the same
            // spot reached on a different edge stays in both paths.
            if (iLast >= 0 && n.avPoints.GetNumItems() > 0 && c.aiEdgeIndices.GetNumItems() >= 2 &&
                n.aiEdgeIndices.GetNumItems() >= 2 && c.aiNodeIndices.GetNumItems() > iLast &&
                KRSurfacePathSamePart(pCurrTraverser, pNext) && c.aiNodeIndices[iLast] == n.aiNodeIndices[0])
            {
                // Each point has two edge entries, so point 3 owns entries 6 and 7. Their order
                // does not matter: (4, 7) and (7, 4) are the same edge.
                const int e0 = c.aiEdgeIndices[2 * iLast], e1 = c.aiEdgeIndices[2 * iLast + 1];
                const int f0 = n.aiEdgeIndices[0], f1 = n.aiEdgeIndices[1];
                const bool bSameEdge = (e0 == f0 && e1 == f1) || (e0 == f1 && e1 == f0);
                if (bSameEdge && KRSurfacePathUtil::VectorEquality(c.avPoints[iLast], n.avPoints[0], kSurfacePathJoinEps))
                    pCurrTraverser->m_path.PopLastPoint();
            }
        }
        m_avPathPoints.AddGrow(pCurrTraverser->m_path.avPoints);
    }
    // A traverser whose single point was dropped is empty now and has to go, because sampling
    // reads first and last points without testing the count.
    std::vector<KRIFSTraverser*> apKept;
    for (KRIFSTraverser* p : m_apTraversers)
    {
        if (p->m_path.avPoints.GetNumItems() > 0)
            apKept.push_back(p);
        else
            DeleteTraverser(p);
    }
    m_apTraversers.swap(apKept);
    for (KRIFSTraverser* p : m_apTraversers)
    {
        // Conversion waits until here because the join test compares the node indices as the walk
        // stored them.
        p->ConvertPathNodeIndicesToPartNodeIndices();
        const int iNumPoints = p->m_path.avPoints.GetNumItems();
        p->m_path.aiElementSurfaceIndices.Alloc(iNumPoints, -1, true);
        for (int i = 0; i < iNumPoints; ++i)
            p->m_path.aiElementSurfaceIndices[i] = p->PointElementSurfaceIndex(i);
    }
}

bool KRSurfacePath::ComputePath()
{
    if (m_aWayPoints.size() < 2)
        return false;
    DeleteTraversers();
    m_sampledPath.Reserve(0);
    m_avPathPoints.SetNumItems(0);
    for (size_t i = 0; i + 1 < m_aWayPoints.size(); ++i)
    {
        // Each stretch gets two views of its own, even where neighbouring stretches share a way
        // point, because each traverser's view is deleted with it. Three way points therefore make
        // four views.
        KRSP_IFS* pStartNodeIFS = GetIFSFromSelectionItem(m_aWayPoints[i], m_pFrameSet);
        KRSP_IFS* pTargetNodeIFS = GetIFSFromSelectionItem(m_aWayPoints[i + 1], m_pFrameSet);
        ZVL_ASSERT(pStartNodeIFS);
        ZVL_ASSERT(pTargetNodeIFS);
        SegmentEnd start, target;
        if (!pStartNodeIFS || !pTargetNodeIFS ||
            !ComputeSegmentEnds(m_aWayPoints[i], m_aWayPoints[i + 1], pStartNodeIFS, pTargetNodeIFS, &start, &target))
        {
            // No traverser has taken the views yet, so they are deleted here. After a failed
            // WalkSegment they are already gone, and deleting them again would free them twice.
            delete pStartNodeIFS;
            delete pTargetNodeIFS;
            DeleteTraversers();
            return false;
        }
        if (!WalkSegment(pStartNodeIFS, pTargetNodeIFS, start, target))
            return false;
    }
    JoinTraversers();
    RefreshSampledPath();
    return true;
}

bool KRSurfacePath::SetSampling(bool bSampling)
{
    if (bSampling == m_bRegularSampling)
        return false;
    m_bRegularSampling = bSampling;
    RefreshSampledPath();
    return true;
}

bool KRSurfacePath::SetNumSamples(int iNumSamples)
{
    ZVL_ASSERT(iNumSamples >= 3);
    if (iNumSamples == m_iNumSamples)
        return false;
    m_iNumSamples = iNumSamples;
    RefreshSampledPath();
    return true;
}

// Changes where walks start and end, so the path is computed anew instead of only resampled. True
// means a new path exists; false covers an unchanged setting, nothing to compute and a failed
// computation, which also clears the old path.
bool KRSurfacePath::SetUseIntersectionPoints(bool bUse)
{
    if (bUse == m_bUseIntersectionPoints)
        return false;
    m_bUseIntersectionPoints = bUse;
    if (m_pFrameSet && !m_aWayPoints.empty() && m_eItemType != KR_ITEM_NONE)
    {
        // A copy, because SetupFromSelection takes the list by reference and assigns to
        // m_aWayPoints itself.
        const KRSelectItemArray aWayPoints = m_aWayPoints;
        return SetupFromSelection(m_pFrameSet, m_eItemType, aWayPoints, true);
    }
    return false;
}

void KRSurfacePath::RefreshSampledPath()
{
    if (m_bRegularSampling)
    {
        ComputeSamplingPoints();
        return;
    }
    m_sampledPath.avPoints.SetNumItems(0);
    m_sampledPath.avPoints.AddGrow(m_avPathPoints);
    m_dSamplingDistance = -1.0;
}

void KRSurfacePath::AddSample(const KRVector& point, int iTraverser, int iSegment, double dFactor)
{
    m_sampledPath.avPoints.AddGrow(point);
    m_sampledPath.aiTraverser.AddGrow(iTraverser);
    m_sampledPath.aiSegment.AddGrow(iSegment);
    m_sampledPath.afFactor.AddGrow(dFactor);
}

// Places samples at equal distances along the polyline, jumps between traversers included. For
// points at 0, 3 and 10 with 6 samples the spacing is 2: the first segment yields a sample at 2
// and leaves 1 over, the second carries that 1 along and yields 4, 6, 8 and 10.
void KRSurfacePath::ComputeSamplingPoints()
{
    m_sampledPath.Reserve(0);
    const int iNumTraversers = static_cast<int>(m_apTraversers.size());
    if (iNumTraversers == 0)
        return;
    // The polyline: every traverser's points, each later traverser joined to
    // the previous one's last point.
    auto segmentStart = [&](int l, int m) -> const KRVector& {
        // With m at 0 this reads traverser l - 1, so the loops start the first traverser, which
        // has no predecessor, at m = 1.
        return m > 0 ? m_apTraversers[static_cast<size_t>(l)]->m_path.avPoints[m - 1]
                     : KRSurfacePathLastPoint(m_apTraversers[static_cast<size_t>(l - 1)]);
    };
    double dLength = 0.0;
    for (int l = 0; l < iNumTraversers; ++l)
    {
        const KRVectorArray& av = m_apTraversers[static_cast<size_t>(l)]->m_path.avPoints;
        for (int m = (l == 0 ? 1 : 0); m < av.GetNumItems(); ++m)
            dLength += (av[m] - segmentStart(l, m)).Length();
    }
    ZVL_ASSERT_MSG(m_iNumSamples >= 3, "Unexpected number of samples");
    const int iNumSamplingPoints = std::min(std::max(m_iNumSamples, 3), kMaxSamples);
    const KRVector& first = m_apTraversers[0]->m_path.avPoints[0];
    // Written as a negated comparison so that a NaN length ends here as well.
    if (!(dLength > 0.0))
    {
        // A path of no length (one point, or points on one spot) keeps its
        // first point as its only sample; there is no spacing to divide by.
        m_dSamplingDistance = 0.0;
        m_sampledPath.Reserve(1);
        AddSample(first, 0, 0, 0.0);
        return;
    }
    m_dSamplingDistance = dLength / (iNumSamplingPoints - 1);
    m_sampledPath.Reserve(iNumSamplingPoints);
    AddSample(first, 0, 0, 0.0);
    double dLeftOver = 0.0;
    for (int l = 0; l < iNumTraversers; ++l)
    {
        const KRVectorArray& av = m_apTraversers[static_cast<size_t>(l)]->m_path.avPoints;
        for (int m = (l == 0 ? 1 : 0); m < av.GetNumItems(); ++m)
        {
            const KRVector& p = segmentStart(l, m);
            const KRVector& q = av[m];
            const double d = (q - p).Length();
            // The distance from the last sample to the end of this segment; in the example 7 + 1 =
            // 8, which holds 4 spacings. A segment of zero length adds nothing and stays below one
            // spacing, so the division by d is not reached.
            const double a = d + dLeftOver;
            const double b = std::floor(a / m_dSamplingDistance);
            if (b < 1.0)
            {
                dLeftOver = a;
                ZVL_ASSERT(dLeftOver >= 0.0);
                continue;
            }
            // With m at 0 the segment is the jump from the previous traverser and is recorded
            // under that traverser's last point: after 4 points it is segment 3.
            const int iTraverser = m >= 1 ? l : l - 1;
            const int iSegment =
                m >= 1 ? m - 1 : m_apTraversers[static_cast<size_t>(l - 1)]->m_path.avPoints.GetNumItems() - 1;
            for (int k = 1; k <= static_cast<int>(b); ++k)
            {
                const int iSamplePoint = m_sampledPath.GetNumSamples();
                ZVL_ASSERT(iSamplePoint < iNumSamplingPoints);
                if (iSamplePoint >= iNumSamplingPoints)
                    break;
                // Measured from p, so the left-over is taken off: with 1 left over, a spacing of 2
                // and d of 7, the factors are 1/7, 3/7, 5/7 and 1. The clamp removes rounding
                // beyond either end.
                double dFactor = (k * m_dSamplingDistance - dLeftOver) / d;
                dFactor = std::min(1.0, std::max(0.0, dFactor));
                ZVL_ASSERT(dFactor < KR_UNDEFINED_REAL);
                ZVL_ASSERT(dFactor >= 0.0);
                AddSample(p + dFactor * (q - p), iTraverser, iSegment, dFactor);
            }
            // Rounding could make the remainder slightly negative, so it is held at zero for the
            // next segment.
            dLeftOver = std::max(0.0, a - b * m_dSamplingDistance);
            ZVL_ASSERT(dLeftOver < m_dSamplingDistance);
        }
    }
    const KRIFSTraverser* pLast = m_apTraversers.back();
    const int iLastCount = pLast->m_path.avPoints.GetNumItems();
    int iTraverser = iNumTraversers - 1;
    int iSegment = iLastCount - 2;
    // A last traverser with one point has no segment of its own, so the path ends on the jump from
    // its predecessor: with 3 and 1 points that is traverser 0, segment 2.
    if (iLastCount <= 1)
    {
        ZVL_ASSERT(m_apTraversers.size() >= 2);
        if (iNumTraversers >= 2)
        {
            iTraverser = iNumTraversers - 2;
            iSegment = m_apTraversers[static_cast<size_t>(iTraverser)]->m_path.avPoints.GetNumItems() - 1;
        }
        else
            iSegment = 0;
    }
    const KRVector& last = KRSurfacePathLastPoint(pLast);
    const int iProduced = m_sampledPath.GetNumSamples();
    // Rounding can lose the sample at the very end, leaving one too few, or place it slightly off.
    // The true last point is appended or written over it, so that the samples end exactly where
    // the path does.
    if (iProduced == iNumSamplingPoints - 1)
        AddSample(last, iTraverser, iSegment, 1.0);
    else if (iProduced == iNumSamplingPoints)
    {
        const int i = iProduced - 1;
        m_sampledPath.avPoints[i] = last;
        m_sampledPath.aiTraverser[i] = iTraverser;
        m_sampledPath.aiSegment[i] = iSegment;
        m_sampledPath.afFactor[i] = 1.0;
    }
    else
        ZVL_FAIL_MSG("Unable to get expected number of sampling points");
}
