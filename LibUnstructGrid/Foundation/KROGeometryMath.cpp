// Polygon geometry and connectivity clean-up.
//
// Coincident nodes are found by sorting the node indices by position once
// (O(n log n)) and comparing only neighbours in that order, never all pairs.
// Polygon clean-up compacts the connectivity in place: each polygon is
// written at or before the place it is read from.

#include "KROGeometryMath.h"

#include "KROSort.h"
#include "KROVector.h"
#include "zvlAssert.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Squared length below which a triangle counts as degenerate: the
// single-precision 1e-25.
const double kDegenerateTriangleL2 = static_cast<double>(1e-25f);
// Squared length below which a polygon's normal counts as zero.
const double kDegeneratePolygonL2 = 1e-80;

KRVector TriangleCross(KRVector const& p0, KRVector const& p1, KRVector const& p2)
{
    return KRVector((p1.y - p0.y) * (p2.z - p0.z) - (p2.y - p0.y) * (p1.z - p0.z),
                    (p0.x - p1.x) * (p2.z - p0.z) + (p2.x - p0.x) * (p1.z - p0.z),
                    (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y));
}

// Maps every node of a run of coincident sorted neighbours to the run's first
// node and rewrites the connectivity. bSame(a, b) decides coincidence.
template <class Same>
void MergeSortedNeighbours(int* piPolygons, int iNumConnects, KRVector const* pNodes, int iNumNodes,
                           int const* piSortOrder, Same const& bSame)
{
    ZVL_ASSERT(piPolygons && pNodes);
    ZVL_ASSERT(iNumConnects >= 0 && iNumNodes >= 0);
    if (!piPolygons || !pNodes || iNumConnects <= 0 || iNumNodes <= 0)
        return;
    std::unique_ptr<int[]> piOrder(new int[static_cast<size_t>(iNumNodes)]);
    std::unique_ptr<int[]> piMap(new int[static_cast<size_t>(iNumNodes)]);
    for (int i = 0; i < iNumNodes; ++i)
        piMap[i] = -1;
    KRVectorIndexQSort(pNodes, piOrder.get(), iNumNodes, piSortOrder);
    for (int k = 0; k + 1 < iNumNodes; ++k)
    {
        const int iFirst = piOrder[k];
        const int iNext = piOrder[k + 1];
        if (bSame(pNodes[iFirst], pNodes[iNext]))
            piMap[iNext] = piMap[iFirst] != -1 ? piMap[iFirst] : iFirst;
    }
    for (int i = 0; i < iNumConnects; ++i)
    {
        const int iNode = piPolygons[i];
        // Entries that name no node (from damaged input) stay as they are.
        if (iNode >= 0 && iNode < iNumNodes && piMap[iNode] != -1)
            piPolygons[i] = piMap[iNode];
    }
}

} // namespace

bool KRComputeTriangleNormal(KRVector const& p0, KRVector const& p1, KRVector const& p2, KRVector* pNormal,
                             bool bNormalize)
{
    ZVL_ASSERT_RETURN(pNormal, false);
    KRVector normal = TriangleCross(p0, p1, p2);
    const double fL2 = normal.L2Norm();
    if (!(fL2 > kDegenerateTriangleL2))
    {
        *pNormal = KR_ZAXIS_VEC;
        return false;
    }
    if (bNormalize)
        normal /= std::sqrt(fL2);
    *pNormal = normal;
    return true;
}

bool KRComputeTriangleNormal(int const* piNodes, KRVector const* pNodes, KRVector* pNormal, bool bNormalize)
{
    ZVL_ASSERT_RETURN(piNodes && pNodes, false);
    return KRComputeTriangleNormal(pNodes[piNodes[0]], pNodes[piNodes[1]], pNodes[piNodes[2]], pNormal, bNormalize);
}

void KRComputePolygonNormal(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector* pNormal)
{
    ZVL_ASSERT_RETURN(pNormal, );
    *pNormal = KR_ZAXIS_VEC;
    if (iNumNodes < 3)
        return;
    ZVL_ASSERT_RETURN(pNodes, );
    auto vertex = [piNodes, pNodes](int i) -> KRVector const& { return pNodes[piNodes ? piNodes[i] : i]; };
    // Quadratic triangles and quadrilaterals: corners at the even positions.
    const int iStep = (iNumNodes == 6 || iNumNodes == 8) ? 2 : 1;
    KRVector const& v0 = vertex(0);
    KRVector best(KR_ZERO_VEC);
    double fBestL2 = 0.0;
    for (int i = iStep, j = 2 * iStep; j < iNumNodes; i += iStep, j += iStep)
    {
        const KRVector cross = TriangleCross(v0, vertex(i), vertex(j));
        const double fL2 = cross.L2Norm();
        if (fL2 > fBestL2)
        {
            fBestL2 = fL2;
            best = cross;
        }
    }
    if (fBestL2 > kDegeneratePolygonL2)
        *pNormal = best / std::sqrt(fBestL2);
}

void KRGetPolyCenteroid(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector* pCentroid,
                        int const* piIndexMap)
{
    ZVL_ASSERT_RETURN(pCentroid, );
    pCentroid->SetZero();
    ZVL_ASSERT_RETURN(iNumNodes > 0, );
    ZVL_ASSERT_RETURN(piNodes && pNodes, );
    KRVector sum(KR_ZERO_VEC);
    for (int i = 0; i < iNumNodes; ++i)
        sum += pNodes[piIndexMap ? piIndexMap[piNodes[i]] : piNodes[i]];
    *pCentroid = sum / static_cast<double>(iNumNodes);
}

void KRRemoveDuplicatedNodes(int* piPolygons, int iNumConnects, KRVector const* pNodes, int iNumNodes)
{
    static const int s_aiSortOrder[3] = {0, 1, 2};
    MergeSortedNeighbours(piPolygons, iNumConnects, pNodes, iNumNodes, s_aiSortOrder,
                          [](KRVector const& a, KRVector const& b) { return KRVectorsEqual(a, b); });
}

void KRRemoveDuplicatedNodes(int* piPolygons, int iNumConnects, KRVector const* pNodes, int iNumNodes,
                             double fTolerance, int const* piSortOrder)
{
    const double fTolerance2 = fTolerance * fTolerance;
    MergeSortedNeighbours(piPolygons, iNumConnects, pNodes, iNumNodes, piSortOrder,
                          [fTolerance2](KRVector const& a, KRVector const& b)
                          { return fTolerance2 > KRPointL2Dist(a, b); });
}

int KRCleanCollapsedPolygon(int const* piConn, int iNumConn, bool bRemoveRepeats, int* piRetConn)
{
    ZVL_ASSERT(piConn && piRetConn);
    ZVL_ASSERT(iNumConn >= 0);
    if (!piConn || !piRetConn || iNumConn <= 1)
        return 0;
    if (!bRemoveRepeats)
    {
        int i = 1;
        while (i < iNumConn && piConn[i] == piConn[0])
            ++i;
        if (i == iNumConn)
            return 0;
        if (piRetConn != piConn)
            std::memmove(piRetConn, piConn, sizeof(int) * static_cast<size_t>(iNumConn));
        return iNumConn;
    }
    // Reads entry i before writing entry iNumRetConn <= i - 1, so the output
    // may be the input or lie before it.
    int iCurrConn = piConn[0];
    int iNumRetConn = 0;
    for (int i = 1; i < iNumConn; ++i)
    {
        const int iConn = piConn[i];
        if (iConn != iCurrConn)
        {
            piRetConn[iNumRetConn++] = iCurrConn;
            iCurrConn = iConn;
        }
    }
    if (iNumRetConn == 0)
        return 0;
    ZVL_ASSERT(iCurrConn != piRetConn[iNumRetConn - 1]);
    // The polygon is closed: a last run equal to the first vertex is that vertex.
    if (iCurrConn != piRetConn[0])
        piRetConn[iNumRetConn++] = iCurrConn;
    return iNumRetConn;
}

bool KRCleanCollapsedPolygons(int* piConn, int iNumConnects, unsigned char* pubNumPolyVerts, int iNumPolygons,
                              bool bRemoveRepeats, int* piNumRetConnects, int* piNumRetPolygons)
{
    ZVL_ASSERT(piConn && pubNumPolyVerts);
    ZVL_ASSERT(piNumRetConnects && piNumRetPolygons);
    ZVL_ASSERT(iNumConnects >= 0 && iNumPolygons >= 0);
    if (!piConn || !pubNumPolyVerts || !piNumRetConnects || !piNumRetPolygons || iNumConnects < 0 ||
        iNumPolygons < 0)
        return false;
    int iReadOffset = 0;
    int iWriteOffset = 0;
    int iNumRetPolygons = 0;
    for (int iPoly = 0; iPoly < iNumPolygons; ++iPoly)
    {
        const int iNumVerts = pubNumPolyVerts[iPoly];
        // Counts that run past the connectivity (damaged input) end the walk;
        // the polygons from there on are dropped.
        ZVL_ASSERT(iReadOffset + iNumVerts <= iNumConnects);
        if (iReadOffset + iNumVerts > iNumConnects)
            break;
        const int iNumPolyVerts =
            KRCleanCollapsedPolygon(piConn + iReadOffset, iNumVerts, bRemoveRepeats, piConn + iWriteOffset);
        iReadOffset += iNumVerts;
        if (iNumPolyVerts <= 0)
            continue;
        ZVL_ASSERT(iNumPolyVerts > 1 && iNumPolyVerts < 256);
        pubNumPolyVerts[iNumRetPolygons++] = static_cast<unsigned char>(iNumPolyVerts);
        iWriteOffset += iNumPolyVerts;
    }
    *piNumRetConnects = iWriteOffset;
    *piNumRetPolygons = iNumRetPolygons;
    return iWriteOffset != iNumConnects || iNumRetPolygons != iNumPolygons;
}
