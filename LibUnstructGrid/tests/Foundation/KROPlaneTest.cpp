/*
 * Exercises a plane stored as four coefficients, with Ax + By + Cz + D = 0, through construction,
 * comparison, distance, projection, intersection and transformation. Results pass through
 * ExpectPlane or PlaneExpectNear where rounding may creep in, and exact comparison is used
 * elsewhere. Coefficients need not have unit length, so several tests use (0, 0, 2, -10), the
 * plane z = 5, to tell methods that divide by the normal's length from those that do not. A failed
 * library assertion surfaces as std::logic_error, unless a ContinueOnAssert object is alive, when
 * the call goes on.
 */
#include "EngineTestSupport.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Compares the raw coefficients, unlike operator==, which normalises first, so this helper also
// notices a wrong normal length.
void ExpectPlane(KRPlane const& actual, KRPlane const& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.A, expected.A, tol);
    EXPECT_NEAR(actual.B, expected.B, tol);
    EXPECT_NEAR(actual.C, expected.C, tol);
    EXPECT_NEAR(actual.D, expected.D, tol);
}

void PlaneExpectNear(KRVector const& actual, KRVector const& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

KRVectorArray MakePolygon(std::vector<KRVector> const& points)
{
    KRVectorArray a;
    for (KRVector const& p : points)
        a.AddGrow(p);
    return a;
}

const double kPlaneInvSqrt2 = 0.70710678118654752440;

} // namespace

TEST(KRPlane, DefaultIsInvalidAndConstantsAreCoordinatePlanes)
{
    // An invalid plane has no distance to give and answers DBL_MAX, while its normal and point
    // come out as zero vectors. Starting v at nines shows that the calls really wrote it.
    const KRPlane plane;
    EXPECT_FALSE(plane.IsValid());
    EXPECT_EQ(plane.GetDistance(KRVector(1, 2, 3)), DBL_MAX);
    EXPECT_EQ(plane.GetDistanceToOrigin(), DBL_MAX);
    KRVector v(9, 9, 9);
    plane.GetNormal(&v);
    EXPECT_EQ(v, KR_ZERO_VEC);
    v.Set(9, 9, 9);
    plane.GetPoint(&v);
    EXPECT_EQ(v, KR_ZERO_VEC);

    EXPECT_TRUE(KR_XY_PLANE.IsValid());
    EXPECT_EQ(KR_XY_PLANE.GetDistance(KRVector(1, 2, 3)), 3.0);
    EXPECT_EQ(KR_YZ_PLANE.GetDistance(KRVector(1, 2, 3)), 1.0);
    EXPECT_EQ(KR_XZ_PLANE.GetDistance(KRVector(1, 2, 3)), 2.0);
}

TEST(KRPlane, EqualityComparesNormalisedCopies)
{
    struct Case
    {
        KRPlane a, b;
        bool equal;
    };
    // A positive factor leaves the plane equal: (0, 0, 2, -10) halves to (0, 0, 1, -5). Negating
    // all four coefficients keeps the same points but turns the normal round, so those planes
    // differ. A gap of 1e-13 in D is tolerated, one of 0.001 is not.
    const Case cases[] = {
        {{0, 0, 2, -10}, {0, 0, 1, -5}, true},
        {{0, 0, 2, -10}, {0, 0, 1, -5 + 1e-13}, true},
        {{0, 0, 2, -10}, {0, 0, -2, 10}, false},
        {{0, 0, 1, -5}, {0, 0, 1, -5.001}, false},
        {{1, 1, 0, 0}, {3, 3, 0, 0}, true},
        {{1, 0, 0, 0}, {0, 1, 0, 0}, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.A << " " << c.a.B << " " << c.a.C << " " << c.a.D;
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(KRPlane, FromPointAndNormalIsNormalised)
{
    KRPlane plane;
    // The normal shrinks to (0, 0, 1), and D is minus its dot product with the point: -(1 * 5) =
    // -5.
    plane.SetFromPointAndNormal(KRVector(1, 2, 5), KRVector(0, 0, 4));
    ExpectPlane(plane, KRPlane(0, 0, 1, -5));
    plane.SetFromPointAndNormal(KRVector(1, 0, 0), KRVector(1, 1, 0));
    ExpectPlane(plane, KRPlane(kPlaneInvSqrt2, kPlaneInvSqrt2, 0, -kPlaneInvSqrt2));
}

TEST(KRPlane, FromThreePointsKeepsNormalLength)
{
    struct Case
    {
        KRVector p1, p2, p3;
        KRPlane expected;
    };
    // The normal is the cross product (p2 - p1) x (p3 - p1) at full length. In the second case (2,
    // 0, 0) x (0, 3, 0) gives (0, 0, 6), and D = -(6 * 1) = -6. Collinear or coincident points
    // give a zero product and so an invalid plane.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}},
        {{0, 0, 1}, {2, 0, 1}, {0, 3, 1}, {0, 0, 6, -6}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0, 0}},   // collinear
        {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0, 0}},   // coincident
    };
    for (Case const& c : cases)
    {
        KRPlane plane;
        plane.SetFromPoints(c.p1, c.p2, c.p3);
        ExpectPlane(plane, c.expected);
        EXPECT_EQ(plane.IsValid(), c.expected.IsValid());
    }
}

TEST(KRPlane, FromPolygonByNewell)
{
    struct Case
    {
        std::vector<KRVector> points;
        bool ok;
        KRPlane expected;
    };
    // The first two rows are one square walked in opposite directions, which flips the normal.
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, {0, 0, 1, 0}},
        {{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, true, {0, 0, -1, 0}},
        // Through the centroid of a slightly warped quad: the best fit.
        {{{0, 0, 1}, {1, 0, 1.1}, {1, 1, 1}, {0, 1, 0.9}}, true, {0, 0, 1, -1}},
        {{{0, 0, 2}, {0, 1, 2}, {0, 2, 2}}, false, {0, 0, 0, 0}},   // collinear
        {{}, false, {0, 0, 0, 0}},
    };
    for (Case const& c : cases)
    {
        // Starting from sevens shows that a failed call resets the plane to zeros instead of
        // keeping the old one.
        KRPlane plane(7, 7, 7, 7);
        EXPECT_EQ(plane.SetFromPolygon(MakePolygon(c.points)), c.ok);
        KRVector centroid(KR_ZERO_VEC);
        for (KRVector const& p : c.points)
            centroid += p / static_cast<double>(c.points.size());
        EXPECT_NEAR(plane.GetDistance(centroid), c.ok ? 0.0 : DBL_MAX, 1e-12);
        // Just the warped quad has four points and a nonzero z in its second one. Its normal is
        // (-0.2, 0.2, 2) before scaling, so C comes to about 0.99 and gets a loose check.
        if (c.points.size() != 4 || c.points[1].z == 0)
            ExpectPlane(plane, c.expected);
        else
            EXPECT_NEAR(plane.C, 1.0, 0.02);
    }
}

TEST(KRPlane, DistancesAndPoint)
{
    const KRPlane plane(0, 0, 1, -5);
    KRVector point;
    plane.GetPoint(&point);
    EXPECT_EQ(point, KRVector(0, 0, 5));
    EXPECT_EQ(plane.GetDistance(KRVector(1, 2, 7)), 2.0);
    EXPECT_EQ(plane.GetDistance(KRVector(1, 2, 3)), -2.0);
    EXPECT_EQ(plane.GetDistanceToOrigin(), 5.0);

    const KRPlane scaled(0, 0, 2, -10);
    // The raw value at z = 7 is 2 * 7 - 10 = 4. GetDistance divides it by the normal's length of
    // 2, while GetDistanceSignOnly returns the 4, which tells the side but not the distance.
    EXPECT_EQ(scaled.GetDistance(KRVector(1, 2, 7)), 2.0);
    EXPECT_EQ(scaled.GetDistanceSignOnly(KRVector(1, 2, 7)), 4.0);
    scaled.GetPoint(&point);
    EXPECT_EQ(point, KRVector(0, 0, 5));
    // The arguments are normal, point on the plane and point to test: 2 * (7 - 5) = 4, again not
    // divided by the length.
    EXPECT_EQ(KRPlane::Evaluate(KRVector(0, 0, 2), KRVector(0, 0, 5), KRVector(3, 3, 7)), 4.0);
}

TEST(KRPlane, DefaultOrientation)
{
    struct Case
    {
        KRPlane plane;
        KRVector expected;
    };
    // The diagonal row is the x axis less its part along the normal: (1, 0, 0) - (0.5, 0.5, 0) =
    // (0.5, -0.5, 0), which is not of unit length. For a normal along x nothing would remain, so
    // the y axis is expected there.
    const Case cases[] = {
        {{1, 0, 0, 0}, {0, 1, 0}},
        {{-3, 0, 0, 2}, {0, 1, 0}},
        {{0, 0, 1, 0}, {1, 0, 0}},
        {{kPlaneInvSqrt2, kPlaneInvSqrt2, 0, 0}, {0.5, -0.5, 0}},
    };
    for (Case const& c : cases)
    {
        KRVector out;
        c.plane.GetDefaultOrientation(&out);
        PlaneExpectNear(out, c.expected);
    }
    EXPECT_THROW(KR_XY_PLANE.GetDefaultOrientation(nullptr), std::logic_error);
}

TEST(KRPlane, ProjectsVectorsAndPoints)
{
    const KRPlane plane(0, 0, 2, -10);
    KRVector out(9, 9, 9);
    // A vector along the normal has no part within the plane, so the call returns false and leaves
    // the output untouched.
    EXPECT_FALSE(plane.ProjectVector(KRVector(0, 0, 2), &out));
    EXPECT_EQ(out, KRVector(9, 9, 9));
    EXPECT_FALSE(plane.ProjectVector(KR_ZERO_VEC, &out));
    EXPECT_TRUE(plane.ProjectVector(KRVector(3, 4, 7), &out));
    PlaneExpectNear(out, KRVector(3, 4, 0));

    struct Case
    {
        KRVector point, expected;
    };
    const Case cases[] = {{{1, 2, 9}, {1, 2, 5}}, {{1, 2, -3}, {1, 2, 5}}, {{0, 0, 17}, {0, 0, 5}}};
    for (Case const& c : cases)
    {
        plane.ProjectPoint(c.point, &out);
        PlaneExpectNear(out, c.expected);
    }
    EXPECT_THROW(static_cast<void>(plane.ProjectVector(KRVector(1, 0, 0), nullptr)), std::logic_error);
    EXPECT_THROW(plane.ProjectPoint(KRVector(1, 0, 0), nullptr), std::logic_error);
    // Pins a mended fault: after the report a null output must not be written through.
    krtest::ContinueOnAssert cont;
    plane.ProjectPoint(KRVector(0, 0, 1), nullptr);   // reported, nothing written
}

TEST(KRPlane, IntersectsPlanes)
{
    struct Case
    {
        KRPlane a, b;
        bool ok;
        KRVector direction;
    };
    // The direction is a's normal crossed with b's, so order counts: (0, 0, 1) x (0, 1, 0) = (-1,
    // 0, 0), and swapping the planes reverses it.
    const Case cases[] = {
        {{0, 0, 1, 0}, {0, 1, 0, 0}, true, {-1, 0, 0}},
        {{0, 0, 1, -1}, {1, 0, 0, -2}, true, {0, 1, 0}},
        {{1, 0, 0, -1}, {0, 1, 0, -3}, true, {0, 0, 1}},
        {{kPlaneInvSqrt2, kPlaneInvSqrt2, 0, -1}, {0, 0, 1, 2}, true, {kPlaneInvSqrt2, -kPlaneInvSqrt2, 0}},
        {{0, 0, 1, 0}, {0, 0, 1, -3}, false, {}},   // parallel
        {{0, 0, 1, 0}, {0, 0, -1, 0}, false, {}},   // coincident, flipped
    };
    for (Case const& c : cases)
    {
        KRVector point(9, 9, 9);
        KRVector dir(9, 9, 9);
        ASSERT_EQ(c.a.Intersect(c.b, &point, &dir), c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(point, KRVector(9, 9, 9));
            EXPECT_EQ(dir, KRVector(9, 9, 9));
            continue;
        }
        PlaneExpectNear(dir, c.direction);
        // A line has many points, so the test asks that the returned one lie on both planes
        // instead of naming its coordinates.
        EXPECT_NEAR(c.a.GetDistance(point), 0.0, 1e-12);
        EXPECT_NEAR(c.b.GetDistance(point), 0.0, 1e-12);
        EXPECT_TRUE(c.a.Intersect(c.b, &point));   // direction optional
    }
}

TEST(KRPlane, TransformsByMatrix)
{
    KRMatrix4 m;
    m.LoadIdentity();
    m.Translate(0, 0, 3);
    KRPlane plane(0, 0, 1, -5);
    plane.Transform(m);
    ExpectPlane(plane, KRPlane(0, 0, 1, -8));

    // A quarter turn about x carries the plane z = 5 to y = -5.
    KRMatrix4 r;
    r.LoadIdentity();
    // These four entries send y to z and z to -y. The result has unit length although the plane
    // going in has a normal of length 2.
    r.v[5] = 0;
    r.v[6] = 1;
    r.v[9] = -1;
    r.v[10] = 0;
    KRPlane scaled(0, 0, 2, -10);
    scaled.Transform(r);
    ExpectPlane(scaled, KRPlane(0, -1, 0, -5));

    plane.Flip();
    ExpectPlane(plane, KRPlane(0, 0, -1, 8));
    KRPlane unscaled(0, 3, 4, 10);
    unscaled.Normalize();
    ExpectPlane(unscaled, KRPlane(0, 0.6, 0.8, 2));
    // A zero normal has no length to divide by, so the plane must stay all zeros.
    KRPlane zero;
    zero.Normalize();
    ExpectPlane(zero, KRPlane());
}
