// Graham scan with tolerances scaled to the point set: the points are
// projected onto two in-plane axes, the bottom-most point (ties within a
// length tolerance broken by x) becomes the anchor, the rest are sorted by
// angle around it with an area tolerance, runs collinear with the anchor keep
// their farthest point, and the scan pops every point that does not turn
// counter-clockwise. The sort is an insertion sort: the polygons are small,
// and with tolerances the comparison is not a strict order, so another sort
// could order near-collinear points differently.
//
// Everything runs in the caller's buffer: the scan's stack is the front of
// the sorted points (the stack never holds more points than have been read).

#include "DataModel/KROGrahamScan.h"

#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROVector.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace krgraham {

namespace {

// The comparisons of the scan, inlined into its loops; the functions of the
// header call the same code.
inline int Orientation(const Point2D& p, const Point2D& q, const Point2D& r, double eps)
{
    const double val = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
    if (std::fabs(val) < eps)
        return 0;
    return val > 0.0 ? 1 : 2;
}

inline double DistSq(const Point2D& a, const Point2D& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

inline int Compare(const Point2D& p1, const Point2D& p2, const Point2D& anchor, double eps)
{
    const int o = Orientation(anchor, p1, p2, eps);
    if (o == 0)
        return DistSq(anchor, p2) >= DistSq(anchor, p1) ? -1 : 1;
    return o == 2 ? -1 : 1;
}

} // namespace

bool convertToPlanePolygon(const KRVector* nodes, int numNodes, const KRVector& normal, Point2D* planePoints)
{
    ZVL_ASSERT_RETURN(nodes, false);
    ZVL_ASSERT_RETURN(planePoints, false);
    ZVL_ASSERT_RETURN(numNodes >= 3, false);
    if (!KRFeq(normal.L2Norm(), 1.0, KR_DOUBLE_TOLERANCE))
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "KRFeq(normal.L2Norm(), static_cast<KRreal>(1.0))",
                                        nullptr);
        return false;
    }

    const KRVector& origin = nodes[0];
    KRVector u = nodes[1] - origin;
    for (int i = 2; !u.Normalize(); ++i)
    {
        if (i >= numNodes)
            return false;
        u = nodes[i] - origin;
    }
    KRVector v = u ^ normal;
    if (!v.Normalize())
        return false;

    for (int j = 0; j < numNodes; ++j)
    {
        const KRVector d = nodes[j] - origin;
        planePoints[j].index = j;
        planePoints[j].x = j == 0 ? 0.0 : d * u;
        planePoints[j].y = j == 0 ? 0.0 : d * v;
    }
    return true;
}

int orientation(const Point2D& p, const Point2D& q, const Point2D& r, double eps)
{
    return Orientation(p, q, r, eps);
}

double distSq(const Point2D& a, const Point2D& b)
{
    return DistSq(a, b);
}

int compare(const Point2D& p1, const Point2D& p2, const Point2D& anchor, double eps)
{
    return Compare(p1, p2, anchor, eps);
}

void insertionSort(Point2D* points, int n, double eps)
{
    if (n < 3)
        return;
    for (int i = 2; i < n; ++i)
    {
        for (int j = i; j - 1 >= 1 && Compare(points[j - 1], points[j], points[0], eps) > 0; --j)
            std::swap(points[j - 1], points[j]);
    }
}

int convexHull(Point2D* points, int n, int* piHull)
{
    ZVL_ASSERT_RETURN(points || n <= 0, 0);
    ZVL_ASSERT_RETURN(piHull || n <= 0, 0);
    // Fewer than three points never make a hull (and the steps below read
    // the first point).
    if (n < 3)
        return 0;

    double maxSq = 0.0;
    for (int i = 1; i < n; ++i)
    {
        const double d = DistSq(points[0], points[i]);
        if (d > maxSq)
            maxSq = d;
    }
    const double epsLen = std::sqrt(maxSq) / 10000.0;
    const double epsArea = maxSq / 10000.0;

    double ymin = points[0].y;
    int iMin = 0;
    for (int i = 1; i < n; ++i)
    {
        const double y = points[i].y;
        if (ymin - y >= epsLen || (std::fabs(y - ymin) < epsLen && points[i].x < points[iMin].x))
        {
            ymin = y;
            iMin = i;
        }
    }
    std::swap(points[0], points[iMin]);
    const Point2D anchor = points[0];

    insertionSort(points, n, epsArea);

    // Of every run collinear with the anchor only the farthest point stays.
    int m = 1;
    for (int i = 1; i < n; ++i, ++m)
    {
        while (i < n - 1 && Orientation(anchor, points[i], points[i + 1], epsArea) == 0)
            ++i;
        points[m] = points[i];
    }
    if (m < 3)
        return 0;

    // The stack is points[0 .. top]; it never grows past the point being read.
    int top = 2;
    for (int i = 3; i < m; ++i)
    {
        while (top >= 2 && Orientation(points[top - 1], points[top], points[i], epsArea) != 2)
            --top;
        points[++top] = points[i];
    }

    const int iNumHull = top + 1;
    for (int k = 0; k < iNumHull; ++k)
        piHull[k] = static_cast<int>(points[top - k].index);
    return iNumHull;
}

namespace {

// The general projection's test of the normal.
inline bool IsUnitNormal(const KRVector& normal)
{
    return KRFeq(normal.L2Norm(), 1.0, KR_DOUBLE_TOLERANCE);
}

// Orientation() of the points with indices p, q, r of the plane arrays.
inline double Turn(const double* px, const double* py, int p, int q, int r)
{
    return (py[q] - py[p]) * (px[r] - px[q]) - (px[q] - px[p]) * (py[r] - py[q]);
}

// The scan of convexHull for a small set, on the offsets of the points from
// the first one (pOffsets[0] is not read). The same projection, tolerances,
// anchor, insertion sort, collinear runs and pops, every comparison on the
// same values; only small indices move. N > 0 fixes the count at compile
// time (the loops unroll for the common counts), N = 0 takes iNumPoints.
template <int N>
int SmallHullOf(const KRVector* pOffsets, int iNumPoints, const KRVector& normal, int* piHull)
{
    const int n = N > 0 ? N : iNumPoints;
    // The plane axes of convertToPlanePolygon.
    KRVector u = pOffsets[1];
    for (int i = 2; !u.Normalize(); ++i)
    {
        if (i >= n)
            return 0;
        u = pOffsets[i];
    }
    KRVector v = u ^ normal;
    if (!v.Normalize())
        return 0;

    // The plane points and their extent about the first one, at (0, 0):
    // DistSq's 0 - x is -x exactly, so its square is x * x.
    double px[kGrahamSmallPoints];
    double py[kGrahamSmallPoints];
    px[0] = 0.0;
    py[0] = 0.0;
    double maxSq = 0.0;
    for (int j = 1; j < n; ++j)
    {
        const double x = pOffsets[j] * u;
        const double y = pOffsets[j] * v;
        px[j] = x;
        py[j] = y;
        const double d = x * x + y * y;
        if (d > maxSq)
            maxSq = d;
    }
    const double epsLen = std::sqrt(maxSq) / 10000.0;
    const double epsArea = maxSq / 10000.0;

    double ymin = py[0];
    int iMin = 0;
    for (int i = 1; i < n; ++i)
    {
        const double y = py[i];
        if (ymin - y >= epsLen || (std::fabs(y - ymin) < epsLen && px[i] < px[iMin]))
        {
            ymin = y;
            iMin = i;
        }
    }
    int aiOrder[kGrahamSmallPoints];
    for (int i = 0; i < n; ++i)
        aiOrder[i] = i;
    aiOrder[0] = iMin;
    aiOrder[iMin] = 0;
    const double ax = px[iMin];
    const double ay = py[iMin];

    // insertionSort: the point being inserted moves down while the one
    // before it compares after it around the anchor.
    for (int i = 2; i < n; ++i)
    {
        const int c = aiOrder[i];
        int j = i;
        for (; j - 1 >= 1; --j)
        {
            const int b = aiOrder[j - 1];
            const double val = (py[b] - ay) * (px[c] - px[b]) - (px[b] - ax) * (py[c] - py[b]);
            bool bAfter = false;
            if (std::fabs(val) < epsArea)
            {
                const double dxc = ax - px[c];
                const double dyc = ay - py[c];
                const double dxb = ax - px[b];
                const double dyb = ay - py[b];
                bAfter = !(dxc * dxc + dyc * dyc >= dxb * dxb + dyb * dyb);
            }
            else
                bAfter = val > 0.0;
            if (!bAfter)
                break;
            aiOrder[j] = b;
        }
        aiOrder[j] = c;
    }

    const int a = aiOrder[0];
    int m = 1;
    for (int i = 1; i < n; ++i, ++m)
    {
        while (i < n - 1 && std::fabs(Turn(px, py, a, aiOrder[i], aiOrder[i + 1])) < epsArea)
            ++i;
        aiOrder[m] = aiOrder[i];
    }
    if (m < 3)
        return 0;

    int top = 2;
    for (int i = 3; i < m; ++i)
    {
        for (;;)
        {
            if (top < 2)
                break;
            const double val = Turn(px, py, aiOrder[top - 1], aiOrder[top], aiOrder[i]);
            if (!(std::fabs(val) < epsArea || val > 0.0))
                break;
            --top;
        }
        aiOrder[++top] = aiOrder[i];
    }

    for (int k = top; k >= 0; --k)
        *piHull++ = aiOrder[k];
    return top + 1;
}

int SmallHull(const KRVector* pOffsets, int n, const KRVector& normal, int* piHull)
{
    switch (n)
    {
    case 3:
        return SmallHullOf<3>(pOffsets, n, normal, piHull);
    case 4:
        return SmallHullOf<4>(pOffsets, n, normal, piHull);
    case 5:
        return SmallHullOf<5>(pOffsets, n, normal, piHull);
    case 6:
        return SmallHullOf<6>(pOffsets, n, normal, piHull);
    default:
        return SmallHullOf<0>(pOffsets, n, normal, piHull);
    }
}

// The offsets of the points from the first one.
inline void TakeOffsets(const KRVector* pPoints, int n, KRVector* pOffsets)
{
    const KRVector p0 = pPoints[0];
    for (int i = 0; i < n; ++i)
        pOffsets[i] = pPoints[i] - p0;
}

} // namespace

int SmallGrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal, int* piHull)
{
    ZVL_ASSERT_RETURN(pPoints && piHull, 0);
    ZVL_ASSERT_RETURN(iNumPoints >= 3 && iNumPoints <= kGrahamSmallPoints, 0);
    KRVector aOffsets[kGrahamSmallPoints];
    TakeOffsets(pPoints, iNumPoints, aOffsets);
    return SmallHull(aOffsets, iNumPoints, normal, piHull);
}

int GeneralGrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal, int* piHull)
{
    ZVL_ASSERT_RETURN(piHull, 0);
    Point2D aFixed[kGrahamFixedPoints];
    std::vector<Point2D> aLarge;
    Point2D* pPlane = aFixed;
    if (iNumPoints > kGrahamFixedPoints)
    {
        aLarge.resize(static_cast<size_t>(iNumPoints));
        pPlane = aLarge.data();
    }
    if (!convertToPlanePolygon(pPoints, iNumPoints, normal, pPlane))
        return 0;
    return convexHull(pPlane, iNumPoints, piHull);
}

int GrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal, int* piHull)
{
    ZVL_ASSERT_RETURN(piHull, 0);
    if (pPoints && iNumPoints >= 3 && iNumPoints <= kGrahamSmallPoints && IsUnitNormal(normal))
        return SmallGrahamScan(pPoints, iNumPoints, normal, piHull);
    return GeneralGrahamScan(pPoints, iNumPoints, normal, piHull);
}

int OrderCutPolygon(const KRVector* pPoints, int iNumPoints, const KRVector* pFixedNormal, int* piHull)
{
    if (pPoints && piHull && iNumPoints >= 3 && iNumPoints <= kGrahamSmallPoints)
    {
        // A normal that KRNormalFromFarthestPair settles passes the
        // projection's unit test (it has a length within a few units in the
        // last place of 1, or is NaN, which the test lets through); a given
        // one is tested.
        KRVector aOffsets[kGrahamSmallPoints];
        if (pFixedNormal)
        {
            if (IsUnitNormal(*pFixedNormal))
            {
                TakeOffsets(pPoints, iNumPoints, aOffsets);
                return SmallHull(aOffsets, iNumPoints, *pFixedNormal, piHull);
            }
        }
        else
        {
            KRVector normal;
            if (KRNormalFromFarthestPair(pPoints, iNumPoints, aOffsets, &normal))
                return SmallHull(aOffsets, iNumPoints, normal, piHull);
        }
    }
    KRVector normal;
    if (pFixedNormal)
        normal = *pFixedNormal;
    else if (!KRNormalFromPoints(pPoints, iNumPoints, &normal))
        return 0;
    return GrahamScan(pPoints, iNumPoints, normal, piHull);
}

KRIntArray GrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal)
{
    // Room for every point; bad counts still reach the projection's checks.
    KRIntArray aiHull;
    aiHull.Alloc(std::max(iNumPoints, 3), -1, true);
    const int iNumHull = GrahamScan(pPoints, iNumPoints, normal, aiHull.GetDataPtr());
    if (iNumHull > 0)
        aiHull.SetNumItems(iNumHull);
    else
        aiHull.Free();
    return aiHull;
}

} // namespace krgraham
