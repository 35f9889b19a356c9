// Polygon geometry, connectivity clean-up and intersections.
//
// Coincident nodes are found by sorting the node indices by position once
// (O(n log n)) and comparing only neighbours in that order, never all pairs.
// Polygon clean-up compacts the connectivity in place: each polygon is
// written at or before the place it is read from.
//
// Intersections work on the ray's own parameter (no normalisation unless a
// test needs a length) and write their outputs only once the result is known,
// so a miss leaves the caller's values alone. Point-in-polygon projects onto
// the coordinate plane the normal is closest to and counts crossings there;
// the ray-cylinder tests follow the published Graphics Gems IV method.

#include "Foundation/KROGeometryMath.h"

#include "Foundation/KROMath.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROSort.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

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
    // Without an axis order the sort reports it and leaves the order unset;
    // nothing can be merged then.
    if (!piSortOrder)
        return;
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

// Squared distances and start values of the closest-node search and the
// infinite cylinder: the single-precision 1e30 and 1e-30.
const double kFarAway = static_cast<double>(1e30f);
const double kTinyFloat = static_cast<double>(1e-30f);

// Crossing-number test over vertex(i), i = 0..n-1, in the plane of the two
// coordinates other than the normal's dominant axis.
template <class Vertex>
bool PointInPolygon(KRVector const& normal, int iNumVerts, KRVector const& point, Vertex const& vertex)
{
    if (iNumVerts <= 0)
        return false;
    const int k = normal.FindClosestAxis();
    const int u = (k + 1) % 3;
    const int w = (k + 2) % 3;
    const double pu = point[u];
    const double pw = point[w];
    // The edge under test joins A and B; each new vertex replaces the older end.
    KRVector const* pA = &vertex(iNumVerts - 1);
    KRVector const* pB = pA;
    bool bInside = false;
    for (int i = 0; i < iNumVerts; ++i)
    {
        if (i & 1)
            pA = &vertex(i);
        else
            pB = &vertex(i);
        KRVector const& A = *pA;
        KRVector const& B = *pB;
        const bool bAAbove = A[w] - pw >= 0.0;
        const bool bBAbove = B[w] >= pw;
        if (bAAbove == bBAbove)
            continue;
        const bool bARight = A[u] >= pu;
        const bool bBRight = B[u] >= pu;
        if (bARight == bBRight)
        {
            if (bARight)
                bInside = !bInside;
        }
        else if (A[u] - (A[w] - pw) * (B[u] - A[u]) / (B[w] - A[w]) >= pu)
        {
            bInside = !bInside;
        }
    }
    return bInside;
}

// Ray against the triangle of three vertices: the plane hit at t >= 0 inside.
template <class Vertex>
bool RayTriangle(KRVector const& normal, Vertex const& vertex, KRVector const& origin, KRVector const& dir,
                 KRVector* pHit, double* pT)
{
    KRVector hit;
    double t = 0.0;
    if (!KRPlaneRayIntersect(normal, vertex(0), origin, dir, &hit, &t) || t < 0.0 ||
        !PointInPolygon(normal, 3, hit, vertex))
        return false;
    *pHit = hit;
    *pT = t;
    return true;
}

// Position of the vertex with the smallest squared distance to the point
// (strictly below the start value 1e30, the first of equal ones), or -1.
template <class Vertex>
int ClosestPosition(int iNumVerts, KRVector const& point, Vertex const& vertex)
{
    int iClosest = -1;
    double fMin = kFarAway;
    for (int i = 0; i < iNumVerts; ++i)
    {
        const double fDist = KRPointL2Dist(vertex(i), point);
        if (fDist < fMin)
        {
            fMin = fDist;
            iClosest = i;
        }
    }
    return iClosest;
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

namespace {

// The fan's largest cross product from the first vertex and its squared
// length (0 when no triangle has any area). Each vertex's offsets from the
// first one are taken once and serve the two triangles that share it; every
// component is the very expression TriangleCross evaluates, the negated x
// offset included (p0.x - p1.x is not -(p1.x - p0.x) when both are zero).
// N > 0 fixes the node count at compile time (the loop unrolls).
template <int N = 0, class Vertex>
inline double LargestFanCross(Vertex vertex, int iNumNodesIn, KRVector* pBest)
{
    const int iNumNodes = N > 0 ? N : iNumNodesIn;
    // Quadratic triangles and quadrilaterals: corners at the even positions.
    const int iStep = (iNumNodes == 6 || iNumNodes == 8) ? 2 : 1;
    KRVector const& v0 = vertex(0);
    KRVector const& v1 = vertex(iStep);
    double ax = v1.x - v0.x;
    double ay = v1.y - v0.y;
    double az = v1.z - v0.z;
    double nax = v0.x - v1.x;
    double fBestL2 = 0.0;
    for (int j = 2 * iStep; j < iNumNodes; j += iStep)
    {
        KRVector const& v2 = vertex(j);
        const double bx = v2.x - v0.x;
        const double by = v2.y - v0.y;
        const double bz = v2.z - v0.z;
        const KRVector cross(ay * bz - by * az, nax * bz + bx * az, ax * by - bx * ay);
        const double fL2 = cross.L2Norm();
        if (fL2 > fBestL2)
        {
            fBestL2 = fL2;
            *pBest = cross;
        }
        ax = bx;
        ay = by;
        az = bz;
        nax = v0.x - v2.x;
    }
    return fBestL2;
}

} // namespace

void KRComputePolygonNormal(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector* pNormal)
{
    ZVL_ASSERT_RETURN(pNormal, );
    *pNormal = KR_ZAXIS_VEC;
    if (iNumNodes < 3)
        return;
    ZVL_ASSERT_RETURN(pNodes, );
    auto vertex = [piNodes, pNodes](int i) -> KRVector const& { return pNodes[piNodes ? piNodes[i] : i]; };
    KRVector best(KR_ZERO_VEC);
    const double fBestL2 = LargestFanCross(vertex, iNumNodes, &best);
    if (fBestL2 > kDegeneratePolygonL2)
        *pNormal = best / std::sqrt(fBestL2);
}

bool KRPolygonNormalOpposes(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector const& direction)
{
    KRVector normal = KR_ZAXIS_VEC;
    if (iNumNodes >= 3)
    {
        ZVL_ASSERT_RETURN(piNodes && pNodes, KR_ZAXIS_VEC * direction < 0.0);
        KRVector best(KR_ZERO_VEC);
        auto vertex = [piNodes, pNodes](int i) -> KRVector const& { return pNodes[piNodes[i]]; };
        // The cut's polygons are mostly triangles and quadrilaterals.
        const double fBestL2 = iNumNodes == 3   ? LargestFanCross<3>(vertex, iNumNodes, &best)
                               : iNumNodes == 4 ? LargestFanCross<4>(vertex, iNumNodes, &best)
                               : iNumNodes == 5 ? LargestFanCross<5>(vertex, iNumNodes, &best)
                                                : LargestFanCross(vertex, iNumNodes, &best);
        if (fBestL2 > kDegeneratePolygonL2)
            normal = best / std::sqrt(fBestL2);
    }
    return normal * direction < 0.0;
}

namespace {

// The point sets sorted in place without the sorter's set-up; KRIndexQSort
// sorts so few items by the same stable insertion sort on the keys' > (a
// NaN key moves past nothing).
constexpr int kInlineSortPoints = 32;

} // namespace

bool KRNormalFromFarthestPair(KRVector const* pPoints, int iNumPoints, KRVector* pOffsets, KRVector* pNormal)
{
    ZVL_ASSERT_RETURN(pPoints && pOffsets && pNormal, false);
    if (iNumPoints < 2 || iNumPoints > kInlineSortPoints)
        return false;
    const KRVector p0 = pPoints[0];
    pOffsets[0] = p0 - p0;
    int iFar = 0;
    int iNext = -1;
    double fFar = 0.0;
    double fNext = 0.0;
    for (int i = 1; i < iNumPoints; ++i)
    {
        pOffsets[i] = pPoints[i] - p0;
        const double d = pOffsets[i].L2Norm();
        if (!std::isfinite(d))
            return false;
        if (d >= fFar)
        {
            iNext = iFar;
            fNext = fFar;
            iFar = i;
            fFar = d;
        }
        else if (d >= fNext)
        {
            iNext = i;
            fNext = d;
        }
    }
    KRVector n = pOffsets[iNext] ^ pOffsets[iFar];
    // Normalize() with its outcome read off the squared length: below the
    // minimum it zeroes the vector, which fails the unit test; a finite one
    // above it scales to a length within a few units in the last place of
    // 1, which passes it; only an overflow (the scale is 0, an infinite
    // component becomes NaN) needs the test itself.
    const double s = n.L2Norm();
    if (!(s > KRVector::kMinSquaredLength))
        return false;
    if (s <= std::numeric_limits<double>::max())
        n.Scale(1.0 / std::sqrt(s));
    else
    {
        n.Normalize();
        if (!KRFeq(n.Length(), 1.0, KR_DOUBLE_TOLERANCE))
            return false;
    }
    *pNormal = n;
    return true;
}

bool KRNormalFromPoints(KRVector const* pPoints, int iNumPoints, KRVector* pNormal)
{
    ZVL_ASSERT_RETURN(pPoints && pNormal, false);
    if (iNumPoints < 2)
        return false;
    // Most point sets are settled by their two farthest points.
    KRVector aOffsets[kInlineSortPoints];
    if (KRNormalFromFarthestPair(pPoints, iNumPoints, aOffsets, pNormal))
        return true;
    constexpr int kFixedPoints = 256;
    double adFixedDist[kFixedPoints];
    int aiFixedOrder[kFixedPoints];
    std::vector<double> adLargeDist;
    std::vector<int> aiLargeOrder;
    double* adDist = adFixedDist;
    int* aiOrder = aiFixedOrder;
    if (iNumPoints > kFixedPoints)
    {
        adLargeDist.resize(static_cast<size_t>(iNumPoints));
        aiLargeOrder.resize(static_cast<size_t>(iNumPoints));
        adDist = adLargeDist.data();
        aiOrder = aiLargeOrder.data();
    }
    const int m = iNumPoints;
    const KRVector& p0 = pPoints[0];
    bool bSorted = true;
    for (int i = 0; i < m; ++i)
    {
        adDist[i] = (pPoints[i] - p0).L2Norm();
        aiOrder[i] = i;
        bSorted = bSorted && (i == 0 || adDist[i - 1] <= adDist[i]);
    }
    if (!bSorted && m <= kInlineSortPoints)
    {
        for (int i = 1; i < m; ++i)
        {
            const int iIndex = aiOrder[i];
            const double fValue = adDist[iIndex];
            int j = i;
            while (j > 0 && adDist[aiOrder[j - 1]] > fValue)
            {
                aiOrder[j] = aiOrder[j - 1];
                --j;
            }
            aiOrder[j] = iIndex;
        }
    }
    else if (!bSorted)
        KRIndexQSort(adDist, aiOrder, m);
    const KRVector axis = pPoints[aiOrder[m - 1]] - p0;
    for (int i = m - 2; i >= 0; --i)
    {
        KRVector n = (pPoints[aiOrder[i]] - p0) ^ axis;
        n.Normalize();
        if (KRFeq(n.Length(), 1.0, KR_DOUBLE_TOLERANCE))
        {
            *pNormal = n;
            return true;
        }
    }
    return false;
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

// ---------------------------------------------------------------------------
// Intersections

bool KRPlaneRayIntersect(KRVector const& normal, KRVector const& planePoint, KRVector const& origin,
                         KRVector const& dir, KRVector* pHit, double* pT)
{
    const double fND = normal * dir;
    if (std::fabs(fND) < 1e-60)
        return false;
    const double t = (normal * planePoint - normal * origin) / fND;
    if (pHit)
        *pHit = origin + t * dir;
    if (pT)
        *pT = t;
    return true;
}

bool KRPlanesEqual(KRVector const& point1, KRVector const& normal1, KRVector const& point2, KRVector const& normal2)
{
    return KRFeqZero(point1 * normal2 - point2 * normal2) && KRVectorsParallell(normal1, normal2);
}

bool KRPointInPolygonFast(KRVector const& normal, KRVector const* pVerts, int iNumVerts, KRVector const& point)
{
    if (!pVerts)
        return false;
    return PointInPolygon(normal, iNumVerts, point, [pVerts](int i) -> KRVector const& { return pVerts[i]; });
}

bool KRPointInIndexedPolygonFast(KRVector const& normal, KRVector const* pNodes, int const* piVerts, int iNumVerts,
                                 KRVector const& point)
{
    if (!pNodes || !piVerts)
        return false;
    return PointInPolygon(normal, iNumVerts, point,
                          [pNodes, piVerts](int i) -> KRVector const& { return pNodes[piVerts[i]]; });
}

bool KRPointOnLineSegment(KRVector const& a, KRVector const& b, KRVector const& point)
{
    if (KRVectorsEqual(point, a) || KRVectorsEqual(point, b))
        return true;
    const KRVector d = b - a;
    if (d.IsZero(true))
        return false;
    const KRVector w = point - a;
    if (!KRVectorsParallell(d, w))
        return false;
    double s;
    if (!KRFeqZero(d.x))
        s = w.x / d.x;
    else if (!KRFeqZero(d.y))
        s = w.y / d.y;
    else if (!KRFeqZero(d.z))
        s = w.z / d.z;
    else
        return false;
    return s > 0.0 && s < 1.0;
}

bool KRRayTriangleIntersect(KRVector const* pVerts, KRVector const& normal, KRVector const& origin,
                            KRVector const& dir, KRVector* pHit, double* pT)
{
    return RayTriangle(normal, [pVerts](int i) -> KRVector const& { return pVerts[i]; }, origin, dir, pHit, pT);
}

bool KRRayIndexedTriangleIntersect(KRVector const* pNodes, int const* piVerts, KRVector const& normal,
                                   KRVector const& origin, KRVector const& dir, KRVector* pHit, double* pT)
{
    return RayTriangle(normal, [pNodes, piVerts](int i) -> KRVector const& { return pNodes[piVerts[i]]; }, origin,
                       dir, pHit, pT);
}

bool KRRayIndexedPolygonIntersect(KRVector const* pNodes, int const* piVerts, int iNumVerts, KRVector const& origin,
                                  KRVector const& dir, KRVector* pHit, double* pT)
{
    if (iNumVerts < 3)
        return false;
    for (int i = 1; i + 1 < iNumVerts; ++i)
    {
        const int aiTri[3] = {piVerts[0], piVerts[i], piVerts[i + 1]};
        KRVector normal;
        if (!KRComputeTriangleNormal(aiTri, pNodes, &normal, false))
            continue;
        if (KRRayIndexedTriangleIntersect(pNodes, aiTri, normal, origin, dir, pHit, pT))
            return true;
    }
    return false;
}

bool KRRayDiscIntersect(KRVector const& centre, KRVector const& normal, double fRadius, KRVector const& origin,
                        KRVector const& dir, KRVector* pHit, double* pT)
{
    KRVector hit;
    if (!KRPlaneRayIntersect(normal, centre, origin, dir, &hit, pT))
        return false;
    if (!(KRPointL2Dist(centre, hit) <= fRadius * fRadius))
        return false;
    if (pHit)
        *pHit = hit;
    return true;
}

bool KRRaySphereIntersect(KRVector const& centre, double fRadius, KRVector const& origin, KRVector const& dir,
                          double fRadiusGrowth, KRVector* pHit, double* pT)
{
    KRVector unitDir(dir);
    unitDir.Normalize();
    const KRVector v = centre - origin;
    if (fRadiusGrowth > 0.0)
        fRadius += fRadiusGrowth * v.Length();
    const double m = v * unitDir;
    const double h = fRadius * fRadius - (v * v - m * m);
    if (h < 0.0)
        return false;
    const double q = std::sqrt(h);
    if (pHit)
        *pHit = origin + unitDir * (m - q);
    if (pT)
    {
        const double fDirLength = dir.Length();
        *pT = fDirLength != 0.0 ? (m - q) / fDirLength : m - q;
    }
    return true;
}

int KRLineSphereIntersect(KRVector const& p1, KRVector const& p2, KRVector const& centre, double fRadius,
                          KRVectorArray* paPoints)
{
    if (paPoints)
        paPoints->Free();
    auto squaredLength = [](KRVector const& v)
    { return KRSquared(v.x, false) + KRSquared(v.y, false) + KRSquared(v.z, false); };
    const KRVector e = p2 - p1;
    const double a = squaredLength(e);
    // Two coincident points span no line; the quadratic would divide by zero.
    if (!(a > 0.0))
        return 0;
    const double b = 2.0 * (e * (p1 - centre));
    const double c = squaredLength(centre) + squaredLength(p1) - 2.0 * (centre * p1) - KRSquared(fRadius, false);
    const double fDisc = b * b - 4.0 * a * c;
    if (fDisc < 0.0)
        return 0;
    if (fDisc == 0.0)
    {
        if (paPoints)
            paPoints->AddGrow(p1 + (-b / (2.0 * a)) * e);
        return 1;
    }
    const double fRoot = std::sqrt(fDisc);
    if (paPoints)
    {
        paPoints->AddGrow(p1 + ((fRoot - b) / (2.0 * a)) * e);
        paPoints->AddGrow(p1 + ((-b - fRoot) / (2.0 * a)) * e);
    }
    return 2;
}

bool KRLineRayIntersect(KRVector const& p1, KRVector const& p2, KRVector const& origin, KRVector const& dir,
                        KRVector* pLinePoint, KRVector* pRayPoint, double* pS, double* pT)
{
    auto tiny = [](KRVector const& v)
    { return std::fabs(v.x) < kTinyFloat && std::fabs(v.y) < kTinyFloat && std::fabs(v.z) < kTinyFloat; };
    const KRVector e = p2 - p1;
    if (tiny(dir) || tiny(e))
        return false;
    const double h = dir * dir;
    const double l = dir * e;
    const double m = (e * e) * h - l * l;
    if (std::fabs(m) < kTinyFloat)
        return false;   // parallel
    const KRVector w = p1 - origin;
    const double k = w * dir;
    const double s = (k * l - (w * e) * h) / m;
    const double t = (k + l * s) / h;
    *pLinePoint = p1 + s * e;
    *pRayPoint = origin + t * dir;
    if (pS)
        *pS = s;
    if (pT)
        *pT = t;
    return true;
}

bool KRLineLineIntersect(KRVector const& p1, KRVector const& p2, KRVector const& q1, KRVector const& q2,
                         KRVector* pLinePoint1, KRVector* pLinePoint2, double* pS, double* pT)
{
    return KRLineRayIntersect(p1, p2, q1, q2 - q1, pLinePoint1, pLinePoint2, pS, pT);
}

bool KRRayThickLineIntersect(KRVector const& p1, KRVector const& p2, double fRadius, KRVector const& origin,
                             KRVector const& dir, double fRadiusGrowth, KRVector* pHit, double* pT)
{
    KRVector linePoint;
    KRVector rayPoint;
    double s = 0.0;
    if (!KRLineRayIntersect(p1, p2, origin, dir, &linePoint, &rayPoint, &s, pT))
        return false;
    if (s < 0.0 || s > 1.0)
        return false;
    const double fDirLength = dir.Length();
    if (fRadiusGrowth > 0.0)
        fRadius += fRadiusGrowth * fDirLength * *pT;
    if (!(KRPointDist(linePoint, rayPoint) < fRadius))
        return false;
    if (pHit)
        *pHit = linePoint;
    *pT -= fRadius / fDirLength;
    return true;
}

bool KRRayInfCylinderIntersect(KRVector const& origin, KRVector const& dir, KRVector const& axisPoint,
                               KRVector const& axisDir, double fRadius, double* pTIn, double* pTOut)
{
    const KRVector v = origin - axisPoint;
    KRVector n = dir ^ axisDir;
    const double fLength = n.Length();
    if (fLength == 0.0)
    {
        // Parallel to the axis: inside along the whole ray or nowhere.
        *pTIn = -kFarAway;
        *pTOut = kFarAway;
        return (v - axisDir * (v * axisDir)).Length() <= fRadius;
    }
    n /= fLength;
    const double fDist = std::fabs(v * n);
    if (!(fDist <= fRadius))
        return false;
    const double t = -((v ^ axisDir) * n) / fLength;
    KRVector f = n ^ axisDir;
    f.Normalize();
    const double s = std::fabs(std::sqrt(fRadius * fRadius - fDist * fDist) / (dir * f));
    *pTIn = t - s;
    *pTOut = t + s;
    return true;
}

bool KRClipInfObjWithBoundingPlanes(KRVector const& origin, KRVector const& dir, KRPlane const& bottom,
                                    KRPlane const& top, double fTIn, double fTOut, double* pTIn, double* pTOut,
                                    int* piSurfIn, int* piSurfOut)
{
    *piSurfIn = 0;
    *piSurfOut = 0;
    KRPlane const* apPlanes[2] = {&bottom, &top};
    for (int iCode = 1; iCode <= 2; ++iCode)
    {
        KRPlane const& plane = *apPlanes[iCode - 1];
        const KRVector normal(plane.A, plane.B, plane.C);
        const double dc = normal * dir;
        const double dw = normal * origin + plane.D;
        if (dc == 0.0)
        {
            if (dw >= 0.0)
                return false;   // parallel and outside (or on) the plane
        }
        else if (dc > 0.0)
        {
            const double t = -dw / dc;
            if (t > fTIn && t < fTOut)
            {
                fTOut = t;
                *piSurfOut = iCode;
            }
            if (t < fTIn)
                return false;
        }
        else
        {
            const double t = -dw / dc;
            if (t > fTIn && t < fTOut)
            {
                fTIn = t;
                *piSurfIn = iCode;
            }
            if (t > fTOut)
                return false;
        }
    }
    *pTIn = fTIn;
    *pTOut = fTOut;
    return fTIn < fTOut;
}

bool KRRayCylinderIntersect(KRVector const& p1, KRVector const& p2, double fRadius, KRVector const& origin,
                            KRVector const& dir, KRVector* pHit, double* pT)
{
    KRVector axis = p2 - p1;
    axis.Normalize();
    double fTIn = 0.0;
    double fTOut = 0.0;
    if (!KRRayInfCylinderIntersect(origin, dir, p1, axis, fRadius, &fTIn, &fTOut))
        return false;
    const KRPlane bottom(-axis.x, -axis.y, -axis.z, axis * p1);
    const KRPlane top(axis.x, axis.y, axis.z, -(axis * p2));
    int iSurfIn = 0;
    int iSurfOut = 0;
    if (!KRClipInfObjWithBoundingPlanes(origin, dir, bottom, top, fTIn, fTOut, &fTIn, &fTOut, &iSurfIn, &iSurfOut))
        return false;
    if (pT)
        *pT = fTIn;
    if (pHit)
        *pHit = origin + dir * fTIn;
    return true;
}

bool KRIntersectPolygonEdge(KRVector origin, KRVector dir, KRVector spanDir, int const* piVerts, int iNumVerts,
                            KRVector const* pNodes, KRVector* pEdgePoint, int* piEdgeStart, int* piEdgeEnd)
{
    if (!piVerts || !pNodes || iNumVerts <= 0 || !pEdgePoint || !piEdgeStart || !piEdgeEnd)
        return false;
    double fBest = -1.0;
    for (int i = 0; i < iNumVerts; ++i)
    {
        const int j = i + 1 < iNumVerts ? i + 1 : 0;
        KRVector const& P = pNodes[piVerts[i]];
        KRVector const& Q = pNodes[piVerts[j]];
        const KRVector edge = Q - P;
        KRVector normal = edge ^ spanDir;
        normal.Normalize();
        KRVector hit;
        double t = 0.0;
        if (!KRPlaneRayIntersect(normal, P, origin, dir, &hit, &t))
            continue;
        const double fAlpha = edge * (hit - P);
        const double fBeta = (P - Q) * (hit - Q);
        if (fAlpha >= 0.0 && fBeta >= 0.0 && t > 0.0 && t > fBest)
        {
            fBest = t;
            *pEdgePoint = P + edge * (fAlpha / edge.L2Norm());
            *piEdgeStart = i;
            *piEdgeEnd = j;
        }
    }
    return fBest >= 0.0;
}

int KRFindClosestNode(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector const& point)
{
    const int iPos =
        ClosestPosition(iNumNodes, point, [piNodes, pNodes](int i) -> KRVector const& { return pNodes[piNodes[i]]; });
    return iPos >= 0 ? piNodes[iPos] : -1;
}

int KRFindClosestNode(KRVector const* pPositions, int iNumPositions, KRVector const& point)
{
    return ClosestPosition(iNumPositions, point, [pPositions](int i) -> KRVector const& { return pPositions[i]; });
}

int KRFindClosestEdge(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector const& point)
{
    ZVL_ASSERT_RETURN(iNumNodes >= 2, -1);
    if (iNumNodes == 2)
        return 0;
    // The closing edge is the first candidate and keeps ties.
    int iClosest = iNumNodes - 1;
    double fMin = KRLinePointL2Dist(pNodes[piNodes[iNumNodes - 1]], pNodes[piNodes[0]], point);
    for (int i = 0; i + 1 < iNumNodes; ++i)
    {
        const double fDist = KRLinePointL2Dist(pNodes[piNodes[i]], pNodes[piNodes[i + 1]], point);
        if (fDist < fMin)
        {
            fMin = fDist;
            iClosest = i;
        }
    }
    return iClosest;
}
