/*
 * Runs the ray, line, plane, sphere, cylinder and polygon intersection routines and the nearest
 * node and edge searches on small shapes whose answers can be worked out by hand. Many of the
 * tests loop over a local table of cases that holds the input, the expected return value and the
 * expected parameter t. Output variables start with sentinel values, so a miss can also be checked
 * for leaving them alone. Hit points are compared within a tolerance, while parameters are
 * compared exactly or nearly so, which works because the inputs are simple numbers.
 */
#include "EngineTestSupport.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Compares each coordinate on its own with an absolute tolerance; the default suits the
// coordinates of order one used here. A failure is reported at the lines of this helper, not at
// the caller, so the loops need their own hints to identify a case.
void IntersectExpectNear(KRVector const& actual, KRVector const& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// No case expects 99 or -99 as a result, so an output that still holds its sentinel was not
// written.
const KRVector kUntouched(99, 99, 99);
const double kUntouchedT = -99.0;
// Expected bound, with its sign flipped for the entry, when a ray runs inside an infinite cylinder
// along its axis. It is compared with EXPECT_EQ, so its digits matter: a plain 1e30 would not
// match.
const double kFar = 1.0000000150474662e30;

// Counter-clockwise seen from +z. Edge i runs from vertex i to the next one, so edge 3 closes the
// square from (0, 1, 0) back to (0, 0, 0); the edge numbers expected further down rely on this
// order.
const KRVector kUnitSquare[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

} // namespace

TEST(KRPlaneRayIntersect, HitsMissesAndPlanesBehind)
{
    struct Case
    {
        KRVector normal, planePoint, origin, dir;
        bool ok;
        // Counts in units of dir, not in distance: in the first case the plane is 5 away and dir
        // has length 2, so t = 5 / 2 = 2.5. A negative t is still a hit, since the ray is treated
        // as a full line here.
        double t;
        KRVector hit;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 5}, {1, 2, 0}, {0, 0, 2}, true, 2.5, {1, 2, 5}},
        {{0, 0, 1}, {0, 0, -5}, {1, 2, 0}, {0, 0, 1}, true, -5, {1, 2, -5}},   // behind
        {{0, 0, 1}, {0, 0, 5}, {1, 2, 0}, {1, 1, 0}, false, 0, {}},            // parallel
        {{0, 0, 3}, {7, 7, 0}, {0, 0, 0}, {1, 0, 0}, false, 0, {}},            // in the plane
        {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, true, 1, {1, 0, 0}},
    };
    for (Case const& c : cases)
    {
        KRVector hit = kUntouched;
        double t = kUntouchedT;
        // ASSERT rather than EXPECT, because the branches below only make sense once the return
        // value agrees with the table.
        ASSERT_EQ(KRPlaneRayIntersect(c.normal, c.planePoint, c.origin, c.dir, &hit, &t), c.ok);
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(t, c.t);
            IntersectExpectNear(hit, c.hit);
        }
        else
        {
            // A miss must leave both outputs alone; exact comparison is right because the sentinel
            // is only kept, never computed.
            EXPECT_EQ(hit, kUntouched);
            EXPECT_EQ(t, kUntouchedT);
        }
    }
    // Both outputs are optional: with two null pointers the call only answers whether there is a
    // hit.
    EXPECT_TRUE(KRPlaneRayIntersect(KR_ZAXIS_VEC, KR_ZERO_VEC, KR_UNIT_VEC, KR_ZAXIS_VEC, nullptr, nullptr));
}

TEST(KRPlanesEqual, PointOnOtherPlaneAndParallelNormals)
{
    // The arguments are point and normal of one plane, then of the other. The normals may differ
    // in length and point in opposite directions: (0, 0, 1) and (0, 0, -3) still describe the same
    // plane z = 5.
    EXPECT_TRUE(KRPlanesEqual(KRVector(1, 2, 5), KRVector(0, 0, 1), KRVector(0, 0, 5), KRVector(0, 0, -3)));
    // Parallel normals are not enough: z = 4 lies one unit off the plane z = 5.
    EXPECT_FALSE(KRPlanesEqual(KRVector(1, 2, 4), KRVector(0, 0, 1), KRVector(0, 0, 5), KRVector(0, 0, 1)));
    // A shared point is not enough either, as these normals are 45 degrees apart.
    EXPECT_FALSE(KRPlanesEqual(KRVector(0, 0, 5), KRVector(0, 1, 1), KRVector(0, 0, 5), KRVector(0, 0, 1)));
}

TEST(KRPointInPolygon, CrossingTestInDominantPlane)
{
    struct Case
    {
        KRVector normal, point;
        bool inside;
    };
    // The sign of the normal has no influence, and a slightly tilted one such as (0, 0.1, 1) still
    // projects along z, its largest component. Points are taken clearly inside or outside, never
    // on the border.
    const Case cases[] = {
        {{0, 0, 1}, {0.5, 0.5, 0}, true},    {{0, 0, 1}, {1.5, 0.5, 0}, false},
        {{0, 0, -1}, {0.5, 0.5, 0}, true},   {{0, 0, -1}, {1.5, 0.5, 0}, false},
        {{0, 0, 1}, {0.5, 0.5, 42}, true},   // z is ignored
        {{0, 0.1, 1}, {0.5, -0.5, 0}, false}, {{0, 0, 1}, {-0.5, 0.5, 0}, false},
        {{0, 0, 1}, {0.5, 1.5, 0}, false},
    };
    // Lists the square backwards, so the indexed variant sees the opposite winding and must still
    // give the same answers.
    const int aiIdx[] = {3, 2, 1, 0};
    for (Case const& c : cases)
    {
        EXPECT_EQ(KRPointInPolygonFast(c.normal, kUnitSquare, 4, c.point), c.inside)
            << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_EQ(KRPointInIndexedPolygonFast(c.normal, kUnitSquare, aiIdx, 4, c.point), c.inside);
    }
    // A concave L shape: the notch is outside.
    const KRVector lShape[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    // This point lies in the upright arm of the L (x below 1), the next one in the notch, where
    // both x and y exceed 1.
    EXPECT_TRUE(KRPointInPolygonFast(KR_ZAXIS_VEC, lShape, 6, KRVector(0.5, 1.5, 0)));
    EXPECT_FALSE(KRPointInPolygonFast(KR_ZAXIS_VEC, lShape, 6, KRVector(1.5, 1.5, 0)));
    // A polygon in the yz-plane projects along x.
    const KRVector yz[] = {{3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}};
    // The polygon sits at x = 3 and the point at x = 0; only y and z count, so the point is
    // inside.
    EXPECT_TRUE(KRPointInPolygonFast(KR_XAXIS_VEC, yz, 4, KRVector(0, 0.5, 0.5)));
    // One or two vertices: everything is outside.
    EXPECT_FALSE(KRPointInPolygonFast(KR_ZAXIS_VEC, kUnitSquare, 1, KRVector(0, 0, 0)));
    // The point lies right between the two vertices, yet they enclose no area.
    EXPECT_FALSE(KRPointInPolygonFast(KR_ZAXIS_VEC, kUnitSquare, 2, KRVector(0.5, 0, 0)));
    EXPECT_FALSE(KRPointInPolygonFast(KR_ZAXIS_VEC, kUnitSquare, 0, KRVector(0.5, 0, 0)));
}

TEST(KRPointOnLineSegment, EndsInteriorAndOutside)
{
    const KRVector a(0, 0, 0);
    const KRVector b(2, 0, 0);
    struct Case
    {
        KRVector p;
        bool on;
    };
    // Both ends belong to the segment. The last point has a fitting x but lies 0.1 off the line,
    // so a range check along the segment alone would not do.
    const Case cases[] = {{{1, 0, 0}, true},  {{2, 0, 0}, true},   {{0, 0, 0}, true},
                          {{3, 0, 0}, false}, {{-1, 0, 0}, false}, {{1, 0.1, 0}, false}};
    for (Case const& c : cases)
        EXPECT_EQ(KRPointOnLineSegment(a, b, c.p), c.on) << c.p.x << " " << c.p.y;
    EXPECT_TRUE(KRPointOnLineSegment(KRVector(0, 0, 1), KRVector(0, 0, 3), KRVector(0, 0, 2)));
    // A segment of zero length contains its own point and nothing else, even at a distance of
    // 1e-3.
    EXPECT_TRUE(KRPointOnLineSegment(a, a, a));
    EXPECT_FALSE(KRPointOnLineSegment(a, a, KRVector(1e-3, 0, 0)));
}

TEST(KRRayTriangleIntersect, FrontBehindAndAtOrigin)
{
    // Right triangle in the plane z = 0 whose hypotenuse is x + y = 2. The point (1.5, 1.5) has
    // the sum 3 and so misses, although it lies within the triangle's bounding box.
    const KRVector tri[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const int aiTri[] = {0, 1, 2};
    struct Case
    {
        KRVector origin, dir;
        bool ok;
        double t;
    };
    // Unlike the plane test, this one rejects a negative t; t = 0 still counts as a hit.
    const Case cases[] = {
        {{0.5, 0.5, 3}, {0, 0, -1}, true, 3},
        {{0.5, 0.5, 3}, {0, 0, 1}, false, 0},    // triangle behind the origin
        {{0.5, 0.5, 0}, {0, 0, 1}, true, 0},     // origin on the triangle
        {{1.5, 1.5, 3}, {0, 0, -1}, false, 0},   // misses the hypotenuse
        {{0.5, 0.5, 3}, {1, 0, 0}, false, 0},    // parallel
    };
    for (Case const& c : cases)
    {
        KRVector hit = kUntouched;
        double t = kUntouchedT;
        EXPECT_EQ(KRRayTriangleIntersect(tri, KR_ZAXIS_VEC, c.origin, c.dir, &hit, &t), c.ok);
        EXPECT_EQ(t, c.ok ? c.t : kUntouchedT);
        // The indexed variant gets fresh sentinels, so values left by the first call cannot hide a
        // difference between the two.
        KRVector hit2 = kUntouched;
        double t2 = kUntouchedT;
        EXPECT_EQ(KRRayIndexedTriangleIntersect(tri, aiTri, KR_ZAXIS_VEC, c.origin, c.dir, &hit2, &t2), c.ok);
        EXPECT_EQ(hit2, hit);
    }
}

TEST(KRRayIndexedPolygonIntersect, FirstFanTriangleWins)
{
    const KRVector nodes[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    // Fanned from node 0, the triangles are (0, 1, 2), (0, 2, 3) and (0, 3, 4). The first is
    // collinear, and the point (0.5, 1.5) has y > x, so it falls into the last one: the search
    // must carry on past the triangle without area.
    const int aiPoly[] = {0, 1, 2, 3, 4};   // first fan triangle degenerate
    KRVector hit;
    double t = 0;
    EXPECT_TRUE(KRRayIndexedPolygonIntersect(nodes, aiPoly, 5, KRVector(0.5, 1.5, -2), KR_ZAXIS_VEC, &hit, &t));
    EXPECT_EQ(t, 2.0);
    IntersectExpectNear(hit, KRVector(0.5, 1.5, 0));
    // x = 3 is outside the polygon; the call after it passes two nodes, which form no triangle at
    // all.
    EXPECT_FALSE(KRRayIndexedPolygonIntersect(nodes, aiPoly, 5, KRVector(3, 1, -2), KR_ZAXIS_VEC, &hit, &t));
    EXPECT_FALSE(KRRayIndexedPolygonIntersect(nodes, aiPoly, 2, KRVector(0.5, 0, -2), KR_ZAXIS_VEC, &hit, &t));
}

TEST(KRRayDiscIntersect, RimCountsAndParameterIsWrittenOnMiss)
{
    struct Case
    {
        KRVector origin;
        bool ok;
    };
    // The disc has radius 1, so an offset of exactly 1 still hits while 1.01 does not.
    const Case cases[] = {{{0.5, 0, 4}, true}, {{1, 0, 4}, true}, {{1.01, 0, 4}, false}};
    for (Case const& c : cases)
    {
        KRVector hit = kUntouched;
        double t = kUntouchedT;
        EXPECT_EQ(KRRayDiscIntersect(KR_ZERO_VEC, KR_ZAXIS_VEC, 1.0, c.origin, KRVector(0, 0, -2), &hit, &t), c.ok);
        // The plane z = 0 is reached at 4 / 2 = 2, and t is written even when the point there lies
        // outside the rim. Callers must go by the return value, not by a changed t; the hit point
        // is written on success only.
        EXPECT_EQ(t, 2.0);
        EXPECT_EQ(hit == kUntouched, !c.ok);
    }
    double t = kUntouchedT;
    // A ray parallel to the disc never reaches its plane, so here t keeps its sentinel too.
    EXPECT_FALSE(KRRayDiscIntersect(KR_ZERO_VEC, KR_ZAXIS_VEC, 1.0, KRVector(0, 0, 4), KR_XAXIS_VEC, nullptr, &t));
    EXPECT_EQ(t, kUntouchedT);
}

TEST(KRRaySphereIntersect, EntryInsideBehindAndGrowth)
{
    struct Case
    {
        KRVector origin, dir;
        double growth;
        bool ok;
        double t;
    };
    // t belongs to the entry point, wherever the origin is: from x = -5 with a direction of length
    // 2 the surface at x = -1 is 4 away, so t = 2; from x = 5 it lies 6 behind, so t = -6. A true
    // result therefore does not mean that the sphere is ahead.
    const Case cases[] = {
        {{-5, 0, 0}, {2, 0, 0}, 0, true, 2},     // t in units of the direction
        {{0, 0, 0}, {1, 0, 0}, 0, true, -1},     // from inside
        {{5, 0, 0}, {1, 0, 0}, 0, true, -6},     // sphere behind
        {{-5, 2, 0}, {1, 0, 0}, 0, false, 0},    // miss
        {{-5, 2, 0}, {1, 0, 0}, 0.5, true, 0},   // the grown radius reaches
    };
    for (Case const& c : cases)
    {
        KRVector hit = kUntouched;
        double t = kUntouchedT;
        ASSERT_EQ(KRRaySphereIntersect(KR_ZERO_VEC, 1.0, c.origin, c.dir, c.growth, &hit, &t), c.ok) << c.origin.x;
        if (!c.ok)
        {
            EXPECT_EQ(t, kUntouchedT);
            continue;
        }
        // With growth the hit need not lie on the unit sphere, so for that case only the agreement
        // of hit and t is checked below.
        if (c.growth == 0)
        {
            EXPECT_DOUBLE_EQ(t, c.t);
            EXPECT_NEAR(hit.Length(), 1.0, 1e-12);
        }
        IntersectExpectNear(hit, c.origin + c.dir * t);
    }
}

TEST(KRLineSphereIntersect, TangentSecantMissAndDegenerate)
{
    KRVectorArray points;
    // Puts one item in the array beforehand. The count of 1 after the call shows that old contents
    // are dropped and not appended to; it also shows that a tangent yields one point instead of
    // two equal ones.
    points.AddGrow(kUntouched);
    EXPECT_EQ(KRLineSphereIntersect(KRVector(-1, 1, 0), KRVector(1, 1, 0), KR_ZERO_VEC, 1.0, &points), 1);
    ASSERT_EQ(points.GetNumItems(), 1);
    IntersectExpectNear(points[0], KRVector(0, 1, 0));

    // Both points lie past p2, at 4 and 2 times the step from p1 to p2: the line is infinite, not
    // a segment.
    EXPECT_EQ(KRLineSphereIntersect(KRVector(-3, 0, 0), KRVector(-2, 0, 0), KR_ZERO_VEC, 1.0, &points), 2);
    ASSERT_EQ(points.GetNumItems(), 2);
    IntersectExpectNear(points[0], KRVector(1, 0, 0));   // farther along p1 -> p2 first
    IntersectExpectNear(points[1], KRVector(-1, 0, 0));

    // A miss must empty the array too, which still holds two points from the call before.
    EXPECT_EQ(KRLineSphereIntersect(KRVector(-3, 2, 0), KRVector(-2, 2, 0), KR_ZERO_VEC, 1.0, &points), 0);
    EXPECT_EQ(points.GetNumItems(), 0);
    // The array is optional; the count is returned without it.
    EXPECT_EQ(KRLineSphereIntersect(KRVector(-3, 0, 0), KRVector(-2, 0, 0), KR_ZERO_VEC, 1.0, nullptr), 2);
    // Pins a mended fault: two equal points divided by zero; they span no line, so there is no hit.
    EXPECT_EQ(KRLineSphereIntersect(KR_ZERO_VEC, KR_ZERO_VEC, KR_ZERO_VEC, 1.0, &points), 0);
    EXPECT_EQ(points.GetNumItems(), 0);
}

TEST(KRLineRayIntersect, SkewParallelAndDegenerate)
{
    KRVector onLine = kUntouched;
    KRVector onRay = kUntouched;
    double s = kUntouchedT;
    double t = kUntouchedT;
    // Skew lines: the x axis and the line through (0, 1, 2) along y, at z = 2.
    ASSERT_TRUE(KRLineRayIntersect(KRVector(-1, 0, 0), KRVector(1, 0, 0), KRVector(3, -1, 2), KRVector(0, 2, 0),
                                   &onLine, &onRay, &s, &t));
    // The closest points share x = 3. On the line s = (3 + 1) / 2 = 2, since its two points are 2
    // apart; on the ray y rises from -1 by 2 per unit, so t = 0.5.
    IntersectExpectNear(onLine, KRVector(3, 0, 0));
    IntersectExpectNear(onRay, KRVector(3, 0, 2));
    EXPECT_DOUBLE_EQ(s, 2.0);   // not clamped to the segment
    EXPECT_DOUBLE_EQ(t, 0.5);

    // Reset once for the three failing calls that follow: an antiparallel ray, a zero direction
    // and a line given by two equal points. The single check after them covers all three.
    onLine = kUntouched;
    EXPECT_FALSE(KRLineRayIntersect(KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0), KRVector(-3, 0, 0),
                                    &onLine, &onRay, &s, &t));
    EXPECT_FALSE(KRLineRayIntersect(KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0), KR_ZERO_VEC, &onLine,
                                    &onRay, nullptr, nullptr));
    EXPECT_FALSE(KRLineRayIntersect(KR_UNIT_VEC, KR_UNIT_VEC, KRVector(0, 1, 0), KR_XAXIS_VEC, &onLine, &onRay,
                                    nullptr, nullptr));
    EXPECT_EQ(onLine, kUntouched);

    // Line-line: t runs from q1 toward q2.
    ASSERT_TRUE(KRLineLineIntersect(KRVector(0, 0, 0), KRVector(4, 0, 0), KRVector(1, -2, 0), KRVector(1, 2, 0),
                                    &onLine, &onRay, &s, &t));
    IntersectExpectNear(onLine, KRVector(1, 0, 0));
    IntersectExpectNear(onRay, KRVector(1, 0, 0));
    // The crossing at x = 1 is a quarter of the way from 0 to 4, and y = 0 is halfway from -2 to
    // 2.
    EXPECT_DOUBLE_EQ(s, 0.25);
    EXPECT_DOUBLE_EQ(t, 0.5);
}

TEST(KRRayThickLineIntersect, WithinRadiusAndSegmentEnds)
{
    struct Case
    {
        KRVector origin;
        // The growth widens the radius with the ray parameter: 0.5 + 0.1 * 5 = 1, which is enough
        // for the offset of 0.6 in the last case.
        double radius, growth;
        bool ok;
        // The parameter of closest approach less the radius there, not the exact point of entry: 5
        // - 0.5 = 4.5 in the first case and 5 - 1 = 4 in the last, whatever the sideways offset.
        double t;
    };
    // Segment along x from 0 to 2; the ray comes down along -z at distance
    // |origin.y| from it.
    const Case cases[] = {
        {{1, 0.1, 5}, 0.5, 0, true, 4.5},
        {{1, 0.5, 5}, 0.5, 0, false, 0},    // the radius is a strict bound
        {{3, 0, 5}, 0.5, 0, false, 0},      // beyond the segment's end
        {{-1, 0, 5}, 0.5, 0, false, 0},
        {{1, 0.6, 5}, 0.5, 0.1, true, 4},   // grown radius 1 at t = 5
    };
    for (Case const& c : cases)
    {
        KRVector hit = kUntouched;
        double t = kUntouchedT;
        EXPECT_EQ(KRRayThickLineIntersect(KR_ZERO_VEC, KRVector(2, 0, 0), c.radius, c.origin, KRVector(0, 0, -1),
                                          c.growth, &hit, &t),
                  c.ok)
            << c.origin.x << " " << c.origin.y;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(t, c.t);
            // Since the hit is the closest point on the segment, origin + dir * t does not give
            // it, unlike in the sphere and cylinder tests.
            IntersectExpectNear(hit, KRVector(c.origin.x, 0, 0));   // on the segment, not the ray
        }
    }
}

TEST(KRRayCylinder, InfiniteCylinderEntryAndExit)
{
    double tIn = kUntouchedT;
    double tOut = kUntouchedT;
    ASSERT_TRUE(KRRayInfCylinderIntersect(KRVector(-5, 0, 0), KRVector(1, 0, 0), KR_ZERO_VEC, KR_ZAXIS_VEC, 1.0, &tIn,
                                          &tOut));
    EXPECT_DOUBLE_EQ(tIn, 4.0);
    EXPECT_DOUBLE_EQ(tOut, 6.0);
    // Grazing: the ray touches the surface.
    ASSERT_TRUE(KRRayInfCylinderIntersect(KRVector(-5, 1, 0), KRVector(2, 0, 0), KR_ZERO_VEC, KR_ZAXIS_VEC, 1.0, &tIn,
                                          &tOut));
    // A grazing ray counts as a hit with equal entry and exit: x = 0 is 5 away and the direction
    // has length 2, so both are 2.5.
    EXPECT_DOUBLE_EQ(tIn, 2.5);
    EXPECT_DOUBLE_EQ(tOut, 2.5);
    // Clears the values of the grazing case, so that the miss can be seen to leave tIn alone.
    tIn = tOut = kUntouchedT;
    EXPECT_FALSE(KRRayInfCylinderIntersect(KRVector(-5, 2, 0), KRVector(1, 0, 0), KR_ZERO_VEC, KR_ZAXIS_VEC, 1.0, &tIn,
                                           &tOut));
    EXPECT_EQ(tIn, kUntouchedT);
    // Along the axis: inside the whole way, or outside the whole way.
    EXPECT_TRUE(KRRayInfCylinderIntersect(KRVector(0.5, 0, 0), KR_ZAXIS_VEC, KR_ZERO_VEC, KR_ZAXIS_VEC, 1.0, &tIn,
                                          &tOut));
    EXPECT_EQ(tIn, -kFar);
    EXPECT_EQ(tOut, kFar);
    EXPECT_FALSE(KRRayInfCylinderIntersect(KRVector(2, 0, 0), KR_ZAXIS_VEC, KR_ZERO_VEC, KR_ZAXIS_VEC, 1.0, &tIn,
                                           &tOut));
}

TEST(KRRayCylinder, ClipsWithBoundingPlanes)
{
    // Bottom z = 0 (normal down), top z = 2 (normal up).
    const KRPlane bottom(0, 0, -1, 0);
    // The fourth number is the offset d in n * p + d = 0, so z = 2 with an upward normal needs d =
    // -2. With both normals pointing outward, the space between the caps is where both planes give
    // values of zero or less.
    const KRPlane top(0, 0, 1, -2);
    struct Case
    {
        KRVector origin, dir;
        // The parameter interval already found for the infinite object; the planes can only
        // shorten it. From z = -5 along +z the caps lie at 5 and 7, so -1e30 to 1e30 becomes 5 to
        // 7.
        double tIn, tOut;
        bool ok;
        double resIn, resOut;
        // Tells what bounds each end of the result: 0 for the object itself, 1 for the bottom
        // plane, 2 for the top plane. An end that is not clipped keeps both its value and the 0.
        int surfIn, surfOut;
    };
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 1}, -1e30, 1e30, true, 5, 7, 1, 2},
        {{0, 0, 1}, {1, 0, 0}, 4, 6, true, 4, 6, 0, 0},      // parallel, between the planes
        {{0, 0, 3}, {1, 0, 0}, 4, 6, false, 0, 0, 0, 0},     // parallel, above the top
        {{0, 0, -5}, {0, 0, 1}, 0, 3, false, 0, 0, 1, 0},    // the object ends before the bottom
        {{0, 0, 1}, {0, 0, 1}, -0.5, 0.5, true, -0.5, 0.5, 0, 0},
    };
    for (Case const& c : cases)
    {
        double tIn = kUntouchedT;
        double tOut = kUntouchedT;
        int surfIn = -1;
        int surfOut = -1;
        EXPECT_EQ(KRClipInfObjWithBoundingPlanes(c.origin, c.dir, bottom, top, c.tIn, c.tOut, &tIn, &tOut, &surfIn,
                                                 &surfOut),
                  c.ok)
            << c.origin.z;
        if (c.ok)
        {
            EXPECT_EQ(tIn, c.resIn);
            EXPECT_EQ(tOut, c.resOut);
            EXPECT_EQ(surfIn, c.surfIn);
            EXPECT_EQ(surfOut, c.surfOut);
        }
        else
        {
            // When nothing of the interval is left, tIn must not be written.
            EXPECT_EQ(tIn, kUntouchedT);
        }
    }
}

TEST(KRRayCylinder, FiniteCylinderThroughSideAndCaps)
{
    struct Case
    {
        KRVector origin, dir;
        bool ok;
        double t;
    };
    // The cylinder has radius 1 and runs from z = 0 to z = 2. From the inside, t is again that of
    // the entry behind the origin: x = -1 seen from x = 0 gives -1.
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 1}, true, 5},     // along the axis through the bottom cap
        {{0, 0, 7}, {0, 0, -1}, true, 5},     // through the top cap
        {{-5, 0, 1}, {1, 0, 0}, true, 4},     // through the side
        {{-5, 0, 3}, {1, 0, 0}, false, 0},    // passes above
        {{0, 0, 1}, {1, 0, 0}, true, -1},     // from inside
        {{0, 2, -5}, {0, 0, 1}, false, 0},    // parallel, outside
    };
    for (Case const& c : cases)
    {
        KRVector hit = kUntouched;
        double t = kUntouchedT;
        ASSERT_EQ(KRRayCylinderIntersect(KR_ZERO_VEC, KRVector(0, 0, 2), 1.0, c.origin, c.dir, &hit, &t), c.ok)
            << c.origin.x << " " << c.origin.z;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(t, c.t);
            IntersectExpectNear(hit, c.origin + c.dir * c.t);
        }
        else
        {
            EXPECT_EQ(t, kUntouchedT);
        }
    }
}

TEST(KRIntersectPolygonEdge, FarthestCrossedEdgeWins)
{
    const int aiSquare[] = {0, 1, 2, 3};
    KRVector point = kUntouched;
    int i = -1;
    int j = -1;
    // A ray along +x at y = 0.5 crosses edge 3 (x = 0, t = 1) and edge 1
    // (x = 1, t = 2): the farther one wins.
    ASSERT_TRUE(KRIntersectPolygonEdge(KRVector(-1, 0.5, 0), KR_XAXIS_VEC, KR_ZAXIS_VEC, aiSquare, 4, kUnitSquare,
                                       &point, &i, &j));
    IntersectExpectNear(point, KRVector(1, 0.5, 0));
    // i and j are the ends of the crossed edge in polygon order: edge 1 leads from node 1 to node
    // 2.
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 2);
    // From inside toward -y: only the bottom edge lies ahead.
    ASSERT_TRUE(KRIntersectPolygonEdge(KRVector(0.25, 0.5, 3), KR_NEG_YAXIS_VEC, KR_ZAXIS_VEC, aiSquare, 4,
                                       kUnitSquare, &point, &i, &j));
    IntersectExpectNear(point, KRVector(0.25, 0, 0));   // projected onto the edge
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 1);
    // Past the square: the crossings lie outside every edge.
    point = kUntouched;
    EXPECT_FALSE(KRIntersectPolygonEdge(KRVector(-1, 3, 0), KR_XAXIS_VEC, KR_ZAXIS_VEC, aiSquare, 4, kUnitSquare,
                                        &point, &i, &j));
    EXPECT_EQ(point, kUntouched);
    // The same ray hit above; without a place for the point the call reports false, so this output
    // is not optional. A polygon of no nodes fails in the same way.
    EXPECT_FALSE(KRIntersectPolygonEdge(KRVector(-1, 0.5, 0), KR_XAXIS_VEC, KR_ZAXIS_VEC, aiSquare, 4, kUnitSquare,
                                        nullptr, &i, &j));
    EXPECT_FALSE(KRIntersectPolygonEdge(KRVector(-1, 0.5, 0), KR_XAXIS_VEC, KR_ZAXIS_VEC, aiSquare, 0, kUnitSquare,
                                        &point, &i, &j));
}

TEST(KRFindClosest, NodesAndEdges)
{
    const int aiIdx[] = {3, 2, 1, 0};
    // The result is the node number taken from the list, not the position in it: node 2, at (1, 1,
    // 0), stands at position 1.
    EXPECT_EQ(KRFindClosestNode(aiIdx, 4, kUnitSquare, KRVector(0.9, 0.8, 0)), 2);
    EXPECT_EQ(KRFindClosestNode(kUnitSquare, 4, KRVector(0.9, 0.8, 0)), 2);
    EXPECT_EQ(KRFindClosestNode(kUnitSquare, 4, KRVector(0.5, 0.5, 0)), 0);   // first of equals
    // The centre is equally far from all four corners, and the first one visited wins. The list
    // starts with 3, hence 3 here and 0 without a list.
    EXPECT_EQ(KRFindClosestNode(aiIdx, 4, kUnitSquare, KRVector(0.5, 0.5, 0)), 3);
    EXPECT_EQ(KRFindClosestNode(aiIdx, 0, kUnitSquare, KR_ZERO_VEC), -1);
    EXPECT_EQ(KRFindClosestNode(kUnitSquare, 4, KRVector(1e20, 0, 0)), -1);   // beyond the start value

    const int aiSquare[] = {0, 1, 2, 3};
    struct Case
    {
        KRVector p;
        int edge;
    };
    const Case cases[] = {
        {{0.5, -0.1, 0}, 0}, {{1.2, 0.5, 0}, 1}, {{0.5, 0.9, 0}, 2},
        {{0.1, 0.5, 0}, 3},
        {{-0.1, -0.1, 0}, 3},   // equally close to edge 0 and the closing edge
        {{5, 0, 0}, 0},         // distances to the infinite lines, not the segments
    };
    // The last point, (5, 0, 0), has distance 0 to the line through edge 0 and 4 to that of edge
    // 1, so edge 0 wins although the point is far outside it.
    for (Case const& c : cases)
        EXPECT_EQ(KRFindClosestEdge(aiSquare, 4, kUnitSquare, c.p), c.edge) << c.p.x << " " << c.p.y;
    EXPECT_EQ(KRFindClosestEdge(aiSquare, 2, kUnitSquare, KRVector(5, 5, 5)), 0);
    // A single node has no edge to return, so this is reported as an error and not by -1 as in the
    // node search.
    EXPECT_THROW(KRFindClosestEdge(aiSquare, 1, kUnitSquare, KR_ZERO_VEC), std::logic_error);
}
