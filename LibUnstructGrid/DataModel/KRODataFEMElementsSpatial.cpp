// Spatial queries of an element block over the node positions of its part:
// centroids, boxes, volumes and point location.
//
// Inside test: a point is inside a volume element when it lies on the inner
// side of every face, faces being fanned into planes from their first corner
// (outward normals, so a negative signed distance is inside); a point outside
// by less than the tolerance still counts, and the face it lies farthest
// outside of is reported.
//
// Many points (FindElementsFromPoints): the rule is "the lowest element index
// whose box widened by 1e-12 holds the point and whose inside test passes".
// Up to a few hundred points every element is visited once for all of them
// (one box test against the points' box passes over the elements away from
// them). Beyond that a search tree over the element boxes gives each point
// its candidates, which are tested with the very same box and inside test,
// keeping the lowest index that passes. Three things keep that path exact
// and fast:
// - The tree is queried with a tolerance slightly larger than 1e-12: its
//   boxes are centre and half-extent, rebuilt from each other in floating
//   point, and may lie a few rounding steps inside the exact element boxes;
//   the margin (bounded by the number of box unions times the rounding of
//   the largest coordinate) only adds candidates, never answers.
// - A point has some fifty candidates (a few groups of up to 32 elements):
//   a contiguous single-precision box per element, rounded outward, rejects
//   most of them without touching connectivity or nodes.
// - Points are visited along a Morton curve, so neighbouring queries find
//   the same tree nodes, boxes and elements in cache whatever the order the
//   caller gave. The result is the plain scan's to the bit.
//
// Blocks come from files: every element's node list is checked against the
// node count before a position is read. Whole-block loops skip elements that
// fail the check; operations on one element report them.

#include "DataModel/KRODataFEMElements.h"

#include "DataModel/KROAABBFEMElementsTree.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROVectorArray.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Room for the nodes of the largest face: a polyhedron face lists up to 255.
constexpr int kMaxFaceNodes = 255;
// Triangles of any face: a fan of n - 2 for a polyhedron face of n nodes,
// fewer than n for every table face.
constexpr int kMaxFaceTriangleIndices = 3 * kMaxFaceNodes;

// Up to this many points the whole-block scan is cheaper than building a
// search tree over the elements.
constexpr int kMaxScanPoints = 512;

// The tolerance of the bulk point location.
constexpr double kBulkTolerance = 1e-12;

bool IsVolumeType(KRFEMElementType type)
{
    return KRFEMIsValidElementType(type) && KRFEM_ELEMENT_DESCRIPTIONS[type].bVolume;
}

// A point with a NaN or infinite coordinate lies in no box and no element
// (box tests written as "not outside" would let NaN through).
bool IsFinite(const KRVector& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// The box of the listed nodes.
KRBox NodeBox(const KRVector* pPositions, const int* piNodes, int iNumNodes)
{
    KRBox box;
    box.Reset();
    for (int i = 0; i < iNumNodes; ++i)
        box.Add(pPositions[piNodes[i]]);
    return box;
}

double PlaneDistance(const KRVector& point, const KRVector& p0, const KRVector& p1, const KRVector& p2)
{
    KRPlane plane;
    plane.SetFromPoints(p0, p1, p2);
    return plane.GetDistance(point);
}

} // namespace

// ---------------------------------------------------------------------------
// Checked access

const int* KRDataFEMElements::NodesWithin(int iIndex, int iNumPositions, int* piNumNodes) const
{
    int iStart = 0;
    int iNumNodes = 0;
    if (!ElementRange(iIndex, &iStart, &iNumNodes))
        return nullptr;
    const int* piNodes = m_aiElementNodes.GetDataPtr() + iStart;
    for (int i = 0; i < iNumNodes; ++i)
        if (piNodes[i] < 0 || piNodes[i] >= iNumPositions)
            return nullptr;
    *piNumNodes = iNumNodes;
    return piNodes;
}

const int* KRDataFEMElements::VolumeNodes(int iIndex, int iNumPositions, int* piNumNodes) const
{
    if (!IsVolumeType(TypeAt(iIndex)))
        return nullptr;
    const int* piNodes = NodesWithin(iIndex, iNumPositions, piNumNodes);
    return piNodes && *piNumNodes > 2 ? piNodes : nullptr;
}

bool KRDataFEMElements::TakesPoint(int iIndex, const KRVector& point, const KRVector* pPositions, int iNumPositions,
                                   double fTolerance) const
{
    int iNumNodes = 0;
    const int* piNodes = VolumeNodes(iIndex, iNumPositions, &iNumNodes);
    if (!piNodes || !NodeBox(pPositions, piNodes, iNumNodes).PointInBox(point, fTolerance))
        return false;
    int iSurface = -1;
    return CheckPointInsideElementBox(point, pPositions, piNodes, iNumNodes, TypeAt(iIndex), iIndex, &iSurface,
                                      fTolerance, nullptr);
}

// ---------------------------------------------------------------------------
// Centroids, boxes and volumes

void KRDataFEMElements::GetElementCentroid(int iElementIndex, const KRNodes* pNodes, KRVector* pCentroid) const
{
    ZVL_ASSERT_RETURN(pNodes && pCentroid, );
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), );
    int iNumNodes = 0;
    const int* piNodes = NodesWithin(iElementIndex, pNodes->GetNumNodes(), &iNumNodes);
    ZVL_ASSERT_RETURN(piNodes, );
    ZVL_ASSERT_RETURN(iNumNodes > 0, );
    const KRVector* pPositions = pNodes->GetNodePtr();
    KRVector sum(0.0, 0.0, 0.0);
    for (int i = 0; i < iNumNodes; ++i)
        sum += pPositions[piNodes[i]];
    *pCentroid = sum / static_cast<double>(iNumNodes);
}

void KRDataFEMElements::GetElementSurfaceCentroid(int iElementIndex, unsigned char ubSurface, const KRNodes* pNodes,
                                                  KRVector* pCentroid, const double* pfShrink) const
{
    ZVL_ASSERT_RETURN(pNodes && pCentroid, );
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), );
    if (ubSurface == 255)
    {
        GetElementCentroid(iElementIndex, pNodes, pCentroid);
        return;
    }
    int iNumElementNodes = 0;
    const int* piElementNodes = NodesWithin(iElementIndex, pNodes->GetNumNodes(), &iNumElementNodes);
    ZVL_ASSERT_RETURN(piElementNodes, );
    int aiNodes[kMaxFaceNodes + 1];
    const int iNumNodes = SurfaceGlobalNodes(iElementIndex, ubSurface, false, aiNodes);
    ZVL_ASSERT_RETURN(iNumNodes > 0, );

    KRVector center(0.0, 0.0, 0.0);
    if (pfShrink)
        GetElementCentroid(iElementIndex, pNodes, &center);
    const KRVector* pPositions = pNodes->GetNodePtr();
    KRVector sum(0.0, 0.0, 0.0);
    for (int i = 0; i < iNumNodes; ++i)
    {
        const KRVector& p = pPositions[aiNodes[i]];
        sum += pfShrink ? p + (center - p) * (*pfShrink) : p;
    }
    *pCentroid = sum / static_cast<double>(iNumNodes);
}

bool KRDataFEMElements::GetBoundingBox(int iElementIndex, const KRNodes* pNodes, KRBox* pBox) const
{
    ZVL_ASSERT_RETURN(pNodes, false);
    ZVL_ASSERT_RETURN(pBox, false);
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), false);
    int iStart = 0;
    int iNumNodes = 0;
    const int* piNodes = ElementRange(iElementIndex, &iStart, &iNumNodes) ? m_aiElementNodes.GetDataPtr() + iStart
                                                                          : nullptr;
    ZVL_ASSERT_RETURN(piNodes, false);
    const KRVector* pNodesPtr = pNodes->GetNodePtr();
    ZVL_ASSERT_RETURN(pNodesPtr, false);
    const int iNumPositions = pNodes->GetNumNodes();
    bool bChanged = false;
    for (int i = 0; i < iNumNodes; ++i)
    {
        const int iNode = piNodes[i];
        ZVL_ASSERT((iNode >= 0) && (iNode < iNumPositions));
        if (iNode >= 0 && iNode < iNumPositions)
            bChanged = pBox->Add(pNodesPtr[iNode]) || bChanged;
    }
    return bChanged;
}

double KRDataFEMElements::GetElementVolume(int iElementIndex, const KRNodes* nodes) const
{
    ZVL_ASSERT_RETURN(nodes, 0.0);
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), 0.0);
    const KRFEMElementType type = TypeAt(iElementIndex);
    if (!IsVolumeType(type))
        return 0.0;
    int iNumNodes = 0;
    const int* piNodes = NodesWithin(iElementIndex, nodes->GetNumNodes(), &iNumNodes);
    ZVL_ASSERT_RETURN(piNodes, 0.0);
    const KRVector* pPositions = nodes->GetNodePtr();

    // Sized for the largest face there can be: a fixed buffer of 512 indices
    // (170 triangles) cut polyhedron faces of more than 172 nodes short.
    int aiTriangles[kMaxFaceTriangleIndices];
    const int iNumSurfaces = SurfaceCount(iElementIndex, type);
    double fSum = 0.0;
    for (int s = 0; s < iNumSurfaces; ++s)
    {
        int iNumIndices = 0;
        if (!GetElementSurfaceTriangles(iElementIndex, static_cast<unsigned char>(s), aiTriangles,
                                        kMaxFaceTriangleIndices, &iNumIndices))
            continue;
        for (int t = 0; t + 2 < iNumIndices; t += 3)
        {
            const KRVector& a = pPositions[aiTriangles[t]];
            const KRVector& b = pPositions[aiTriangles[t + 1]];
            const KRVector& c = pPositions[aiTriangles[t + 2]];
            const KRVector normal = ((b - a) ^ (c - a)) * 0.5;
            const KRVector centroid = (a + b + c) / 3.0;
            fSum += centroid * normal;
        }
    }
    return fSum / 3.0;
}

// ---------------------------------------------------------------------------
// Point in one element

bool KRDataFEMElements::PointInElement(int iElementIndex, const KRVector& point, const KRNodes* pNodes,
                                       int* piSurfaceIndex, const double& fTolerance) const
{
    ZVL_ASSERT_RETURN(pNodes, false);
    ZVL_ASSERT_RETURN(piSurfaceIndex, false);
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), false);
    *piSurfaceIndex = -1;
    KRBox box;
    box.Reset();
    GetBoundingBox(iElementIndex, pNodes, &box);
    if (!box.PointInBox(point, fTolerance))
        return false;
    int iNumNodes = 0;
    // Nodes outside the node set were reported by the box.
    const int* piNodes = VolumeNodes(iElementIndex, pNodes->GetNumNodes(), &iNumNodes);
    if (!piNodes)
        return false;
    return CheckPointInsideElementBox(point, pNodes->GetNodePtr(), piNodes, iNumNodes, TypeAt(iElementIndex), iElementIndex,
                                      piSurfaceIndex, fTolerance, nullptr);
}

bool KRDataFEMElements::CheckPointInsideElementBox(const KRVector& point, const KRVector* pNodes, const int* piNodes,
                                                   int iNumNodes, KRFEMElementType type, int iElementIndex,
                                                   int* piSurfaceIndex, const double& fTolerance,
                                                   double* pfDistance) const
{
    ZVL_ASSERT_RETURN(pNodes, false);
    ZVL_ASSERT_RETURN(piNodes, false);
    ZVL_ASSERT_RETURN(iNumNodes > 2, false);
    ZVL_ASSERT_AS(IsVolumeType(type), "KRFEMIsVolumeElement(type)");
    if (!IsVolumeType(type))
        return false;
    ZVL_ASSERT_RETURN(piSurfaceIndex, false);
    *piSurfaceIndex = -1;
    ZVL_ASSERT_RETURN((iElementIndex >= 0) && (iElementIndex < GetNumElements()), false);
    const int iNumSurfaces = SurfaceCount(iElementIndex, type);
    if (iNumSurfaces < 1 || !IsFinite(point))
        return false;

    double fMaxDist = -KR_BOX_RESET_VALUE;
    double fMinDist = KR_BOX_RESET_VALUE;
    for (int s = 0; s < iNumSurfaces; ++s)
    {
        const unsigned char* pubLocal = nullptr;
        const int m = SurfaceLocalNodes(iElementIndex, type, s, true, iNumNodes, &pubLocal);
        if (m < 3)
            return false;
        const KRVector& p0 = pNodes[piNodes[pubLocal[0]]];
        double fDist = PlaneDistance(point, p0, pNodes[piNodes[pubLocal[1]]], pNodes[piNodes[pubLocal[2]]]);
        for (int j = 1; j <= m - 3; ++j)
            fDist = std::min(fDist, PlaneDistance(point, p0, pNodes[piNodes[pubLocal[j + 1]]],
                                                  pNodes[piNodes[pubLocal[j + 2]]]));
        if (fDist > fMaxDist)
        {
            *piSurfaceIndex = s;
            fMaxDist = fDist;
        }
        if (fDist < fMinDist)
            fMinDist = fDist;
    }
    if (fMaxDist < 0.0)
    {
        *piSurfaceIndex = -1;
        if (pfDistance)
            *pfDistance = 0.0;
        return true;
    }
    const double fResult = fMinDist > 0.0 ? fMinDist : fMaxDist;
    if (pfDistance)
        *pfDistance = fResult;
    return fResult < fTolerance;
}

// ---------------------------------------------------------------------------
// Point location in the block

bool KRDataFEMElements::FindElementFromPoint(const KRVector& point, const KRNodes* pNodes, int* piElementIndex,
                                             int* piSurfaceIndex, double fTolerance, double* pfDistance) const
{
    ZVL_ASSERT_RETURN(pNodes, false);
    ZVL_ASSERT_RETURN(piElementIndex, false);
    ZVL_ASSERT_RETURN(piSurfaceIndex, false);
    *piElementIndex = -1;
    *piSurfaceIndex = -1;
    const int* piNodes = m_aiElementNodes.GetDataPtr();
    const int* piStartNodes = m_aiStartNodes.GetDataPtr();
    const KRVector* pPoints = pNodes->GetNodePtr();
    ZVL_ASSERT_RETURN(piNodes, false);
    ZVL_ASSERT_RETURN(piStartNodes, false);
    ZVL_ASSERT_RETURN(pPoints, false);
    const int iNumPositions = pNodes->GetNumNodes();

    std::vector<int> candidates;
    for (int e = 0; e < GetNumElements(); ++e)
    {
        int iNumNodes = 0;
        const int* piElementNodes = VolumeNodes(e, iNumPositions, &iNumNodes);
        if (!piElementNodes || !NodeBox(pPoints, piElementNodes, iNumNodes).PointInBox(point, fTolerance))
            continue;
        if (CheckPointInsideElementBox(point, pPoints, piElementNodes, iNumNodes, TypeAt(e), e, piSurfaceIndex,
                                       fTolerance, pfDistance))
        {
            *piElementIndex = e;
            return true;
        }
        candidates.push_back(e);
    }
    *piSurfaceIndex = -1;
    if (candidates.empty())
        return false;

    // Near a face of a candidate: the plane through the face's first three
    // corners. (The first three nodes of a full second-order face are a
    // corner, a mid-side node and a corner, on one line for a straight edge:
    // their plane does not exist, and no second-order element would qualify.)
    double fBest = DBL_MAX;
    for (int e : candidates)
    {
        const KRFEMElementType type = TypeAt(e);
        int iNumNodes = 0;
        const int* piElementNodes = NodesWithin(e, iNumPositions, &iNumNodes);
        const int iNumSurfaces = SurfaceCount(e, type);
        for (int s = 0; s < iNumSurfaces; ++s)
        {
            const unsigned char* pubLocal = nullptr;
            if (SurfaceLocalNodes(e, type, s, true, iNumNodes, &pubLocal) < 3)
            {
                *piElementIndex = -1;
                *piSurfaceIndex = -1;
                return false;
            }
            const double fDist = std::fabs(PlaneDistance(point, pPoints[piElementNodes[pubLocal[0]]],
                                                         pPoints[piElementNodes[pubLocal[1]]],
                                                         pPoints[piElementNodes[pubLocal[2]]]));
            if (fDist < fTolerance && fDist < fBest)
            {
                fBest = fDist;
                *piElementIndex = e;
                *piSurfaceIndex = s;
            }
        }
    }
    if (pfDistance)
        *pfDistance = fBest;
    return *piElementIndex >= 0 && *piSurfaceIndex >= 0;
}

namespace {

// A box in single precision rounded outward: holds the double box it was
// made from, so a point it rejects the double box rejects too. Empty boxes
// (min above max) hold nothing.
struct OuterFloatBox
{
    float afMin[3];
    float afMax[3];

    void SetEmpty()
    {
        for (int a = 0; a < 3; ++a)
        {
            afMin[a] = FLT_MAX;
            afMax[a] = -FLT_MAX;
        }
    }
    void Set(const KRBox& box)
    {
        for (int a = 0; a < 3; ++a)
        {
            afMin[a] = Below(box.m_min[a]);
            afMax[a] = Above(box.m_max[a]);
        }
    }
    // The test of KRBox::PointInBox, on the wider box.
    bool Holds(const KRVector& point, double fTolerance) const
    {
        for (int a = 0; a < 3; ++a)
        {
            if (static_cast<double>(afMin[a]) > point[a] + fTolerance ||
                static_cast<double>(afMax[a]) < point[a] - fTolerance)
                return false;
        }
        return true;
    }

private:
    static float Below(double v)
    {
        if (!(v > -FLT_MAX))
            return -FLT_MAX;
        float f = v < FLT_MAX ? static_cast<float>(v) : FLT_MAX;
        return static_cast<double>(f) > v ? std::nextafter(f, -FLT_MAX) : f;
    }
    static float Above(double v)
    {
        if (!(v < FLT_MAX))
            return FLT_MAX;
        float f = v > -FLT_MAX ? static_cast<float>(v) : -FLT_MAX;
        return static_cast<double>(f) < v ? std::nextafter(f, FLT_MAX) : f;
    }
};

// Spreads the low 21 bits of v to every third bit.
inline std::uint64_t SpreadBits(std::uint64_t v)
{
    v &= 0x1FFFFF;
    v = (v | v << 32) & 0x1F00000000FFFFull;
    v = (v | v << 16) & 0x1F0000FF0000FFull;
    v = (v | v << 8) & 0x100F00F00F00F00Full;
    v = (v | v << 4) & 0x10C30C30C30C30C3ull;
    v = (v | v << 2) & 0x1249249249249249ull;
    return v;
}

// Orders the point indices along the Morton curve over the box.
void SortAlongMortonCurve(const KRVector* pPoints, const KRBox& box, std::vector<int>* pIndices)
{
    const double fCells = static_cast<double>(1 << 21);
    double afScale[3];
    for (int a = 0; a < 3; ++a)
    {
        const double fExtent = box.m_max[a] - box.m_min[a];
        afScale[a] = fExtent > 0.0 ? (fCells - 1.0) / fExtent : 0.0;
    }
    std::vector<std::pair<std::uint64_t, int>> keyed;
    keyed.reserve(pIndices->size());
    for (int i : *pIndices)
    {
        std::uint64_t uiKey = 0;
        for (int a = 0; a < 3; ++a)
        {
            const double q = (pPoints[i][a] - box.m_min[a]) * afScale[a];
            uiKey |= SpreadBits(static_cast<std::uint64_t>(q > 0.0 ? std::min(q, fCells - 1.0) : 0.0)) << a;
        }
        keyed.emplace_back(uiKey, i);
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t k = 0; k < keyed.size(); ++k)
        (*pIndices)[k] = keyed[k].second;
}

// Candidates of one point from the tree: the lowest element index that takes
// the point. Group indices ascend, so a group is left at the first index
// that takes the point or reaches the best found so far.
template <class TakesPoint>
int LowestTakingElement(const KRAABBTreeNodeLeafConstPtrArray& aCandidates, TakesPoint takesPoint)
{
    int iBest = INT_MAX;
    for (int c = 0; c < aCandidates.GetSize(); ++c)
    {
        const KRAABBTreeNode* pNode = KRAABBTreeResultNode(aCandidates[c]);
        if (pNode->m_cNodeType == KR_AB_LEAF)
        {
            const int e = static_cast<const KRAABBTreeNodeLeaf*>(pNode)->m_iId;
            if (e < iBest && takesPoint(e))
                iBest = e;
        }
        else if (pNode->m_cNodeType == KR_AB_LEAFGROUP)
        {
            const KRIntArray& aiIds = static_cast<const KRAABBTreeNodeLeafGroup*>(pNode)->m_aiIds;
            const int* piIds = aiIds.GetDataPtr();
            for (int i = 0; i < aiIds.GetNumItems() && piIds[i] < iBest; ++i)
            {
                if (takesPoint(piIds[i]))
                {
                    iBest = piIds[i];
                    break;
                }
            }
        }
    }
    return iBest == INT_MAX ? -1 : iBest;
}

} // namespace

void KRDataFEMElements::ScanForPoints(const KRVector* pPoints, const std::vector<int>& indices,
                                      const KRVector* pPositions, int iNumPositions, int* piResult) const
{
    // Elements away from every point are passed over by one box test.
    KRBox pointBox;
    pointBox.Reset();
    for (int i : indices)
        pointBox.Add(pPoints[i]);
    pointBox.Expand(kBulkTolerance);
    int iNumPending = static_cast<int>(indices.size());
    for (int e = 0; e < GetNumElements() && iNumPending > 0; ++e)
    {
        int iNumNodes = 0;
        const int* piNodes = VolumeNodes(e, iNumPositions, &iNumNodes);
        if (!piNodes)
            continue;
        const KRBox box = NodeBox(pPositions, piNodes, iNumNodes);
        if (!box.BoxIntersect(pointBox))
            continue;
        for (int i : indices)
        {
            int iSurface = -1;
            if (piResult[i] == -1 && box.PointInBox(pPoints[i], kBulkTolerance) &&
                CheckPointInsideElementBox(pPoints[i], pPositions, piNodes, iNumNodes, TypeAt(e), e, &iSurface,
                                           kBulkTolerance, nullptr))
            {
                piResult[i] = e;
                --iNumPending;
            }
        }
    }
}

void KRDataFEMElements::FindElementsFromPoints(const KRVectorArray* pPoints, const KRMatrix4* pMatrix,
                                               const KRNodes* pNodes, KRIntArray* paiElementIndices) const
{
    ZVL_ASSERT_RETURN(pPoints, );
    ZVL_ASSERT_RETURN(pNodes, );
    ZVL_ASSERT_RETURN(paiElementIndices, );
    const int iNumPoints = pPoints->GetNumItems();
    if (iNumPoints <= 0)
        return;
    paiElementIndices->Alloc(iNumPoints, -1, true);
    paiElementIndices->SetAllItems(-1);
    int* piResult = paiElementIndices->GetDataPtr();
    const int* piNodes = m_aiElementNodes.GetDataPtr();
    const int* piStartNodes = m_aiStartNodes.GetDataPtr();
    const KRVectorArray* pNodeArray = pNodes->GetNodeArray();
    ZVL_ASSERT_RETURN(piNodes, );
    ZVL_ASSERT_RETURN(piStartNodes, );
    ZVL_ASSERT_RETURN(pNodeArray, );
    const KRVector* pPositions = pNodeArray->GetDataPtr();
    const int iNumPositions = pNodeArray->GetNumItems();

    KRVectorArray aTransformed;
    const KRVector* pQuery = pPoints->GetDataPtr();
    if (pMatrix)
    {
        aTransformed = *pPoints;
        aTransformed.TransformPoints(*pMatrix);
        pQuery = aTransformed.GetDataPtr();
    }

    KRBox nodeBox;
    const KRBox* pNodeBox = pNodes->GetBoundingBox(&nodeBox);
    std::vector<int> inside;
    inside.reserve(static_cast<size_t>(iNumPoints));
    for (int i = 0; i < iNumPoints; ++i)
    {
        if (pNodeBox && IsFinite(pQuery[i]) && nodeBox.PointInBox(pQuery[i], KR_REAL_TOLERANCE))
            inside.push_back(i);
        else
            piResult[i] = -999;
    }
    if (inside.empty() || !HasVolumeElements())
        return;

    const int iNumElements = GetNumElements();
    if (static_cast<int>(inside.size()) <= kMaxScanPoints)
    {
        ScanForPoints(pQuery, inside, pPositions, iNumPositions, piResult);
        return;
    }

    // Candidates are many (a point lies in a few group boxes of up to 32
    // elements each): a contiguous box per element, in single precision
    // rounded outward, rejects most of them without reading connectivity
    // or nodes. Elements that can take no point get an empty box.
    std::vector<OuterFloatBox> boxes(static_cast<size_t>(iNumElements));
    for (int e = 0; e < iNumElements; ++e)
    {
        int iNumNodes = 0;
        const int* piElementNodes = VolumeNodes(e, iNumPositions, &iNumNodes);
        if (piElementNodes)
            boxes[static_cast<size_t>(e)].Set(NodeBox(pPositions, piElementNodes, iNumNodes));
        else
            boxes[static_cast<size_t>(e)].SetEmpty();
    }

    // The boxes above do the coarse boxes' work here.
    KRAABBFEMElementsTree tree(this, pNodes, false);
    tree.BuildTree();
    // The margin for the tree's rounding (see the top of the file), scaled
    // by the largest coordinate the boxes can hold.
    double fMaxCoord = 0.0;
    for (int a = 0; a < 3; ++a)
        fMaxCoord = std::max({fMaxCoord, std::fabs(nodeBox.m_min[a]), std::fabs(nodeBox.m_max[a])});
    const double fTreeTolerance =
            2.0 * kBulkTolerance + 8.0 * (static_cast<double>(iNumElements) + 2.0) * DBL_EPSILON * (fMaxCoord + kBulkTolerance);

    // Points near each other share tree nodes, boxes and elements: visited
    // along a space-filling curve they find those in cache, in whatever
    // order the caller gave them.
    SortAlongMortonCurve(pQuery, nodeBox, &inside);

    KRAABBTreeNodeLeafConstPtrArray aCandidates;
    for (int i : inside)
    {
        const KRVector& point = pQuery[i];
        aCandidates.RemoveAt(0, aCandidates.GetSize());
        if (!tree.Find(point, &aCandidates, fTreeTolerance))
            continue;
        piResult[i] = LowestTakingElement(aCandidates, [&](int e) {
            return boxes[static_cast<size_t>(e)].Holds(point, kBulkTolerance) &&
                   TakesPoint(e, point, pPositions, iNumPositions, kBulkTolerance);
        });
    }
}
