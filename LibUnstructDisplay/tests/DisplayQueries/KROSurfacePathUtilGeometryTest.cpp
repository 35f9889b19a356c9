#include "AssertTestSupport.h"
#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using U = KRSurfacePathUtil;

TEST(SurfacePathGeometry, FloatEqualityIsRelativeToTheFirstValue)
{
    struct Case { double a, b, eps; bool equal; };
    const Case cases[] = {
        {0.0, 0.0, 1e-6, true},
        {0.0, 1e-300, 1e-6, false},      // a = 0 holds only for b = 0
        {1.0, 0.0, 0.999999, false},     // b = 0 needs eps >= 1
        {1.0, 0.0, 1.0, true},
        // Binary-exact limit: |a - b| = eps * |a| = 2^-10 holds, one step more does not.
        {1024.0, 1024.0 + 0x1p-10, 0x1p-20, true},
        {1024.0, 1024.0 + 0x1p-10 + 0x1p-40, 0x1p-20, false},
        {1e-3, 1.0, 1e-6, false},
        {-2.0, -2.000001, 1e-6, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, U::FloatEquality(c.a, c.b, c.eps)) << c.a << " " << c.b << " " << c.eps;
}

TEST(SurfacePathGeometry, FloatEqualityRefusesNonPositiveTolerance)
{
    asserttest::expectAssertRefused([] { U::FloatEquality(1.0, 1.0, 0.0); }, "fEpsilon > 0.0f", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(SurfacePathGeometry, VectorEqualityNeedsEveryComponent)
{
    EXPECT_TRUE(U::VectorEquality(KRVector(1, 2, 3), KRVector(1, 2, 3), 1e-6));
    EXPECT_FALSE(U::VectorEquality(KRVector(1, 2, 3), KRVector(1, 2, 3.1), 1e-6));
    EXPECT_FALSE(U::VectorEquality(KRVector(0, 2, 3), KRVector(1e-20, 2, 3), 1e-6));
}

TEST(SurfacePathGeometry, IntersectGivesClosestPointParameters)
{
    double s = -7.0, t = -7.0;
    // x axis and a line parallel to y through (2, 5, 1): closest at x = 2 and y = 0.
    ASSERT_TRUE(U::Intersect(KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(2, 5, 1), KRVector(0, 1, 0), &s, &t));
    EXPECT_DOUBLE_EQ(2.0, s);
    EXPECT_DOUBLE_EQ(-5.0, t);
    // Either output may be omitted.
    s = -7.0;
    ASSERT_TRUE(U::Intersect(KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(3, 1, 0), KRVector(0, 1, 0), &s, nullptr));
    EXPECT_DOUBLE_EQ(3.0, s);
}

TEST(SurfacePathGeometry, IntersectRefusesParallelLinesAndKeepsOutputs)
{
    const KRVector dirs[] = {KRVector(1, 0, 0), KRVector(-1, 0, 0)};
    for (const KRVector& d1 : dirs)
    {
        double s = 42.0, t = 43.0;
        EXPECT_FALSE(U::Intersect(KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0), d1, &s, &t));
        EXPECT_EQ(42.0, s);
        EXPECT_EQ(43.0, t);
    }
    // Just above the parallel limit: det = 1 - cos^2 = sin^2 slightly over 1e-6.
    const double ang = 1.01e-3;
    double s = 0.0;
    EXPECT_TRUE(U::Intersect(KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0),
                             KRVector(std::cos(ang), std::sin(ang), 0), &s, nullptr));
    const double ang2 = 0.99e-3;
    EXPECT_FALSE(U::Intersect(KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0),
                              KRVector(std::cos(ang2), std::sin(ang2), 0), &s, nullptr));
}

TEST(SurfacePathGeometry, ProjectVectorOntoPlaneKeepsInPlaneComponent)
{
    KRVector v(3, 4, 5);
    ASSERT_TRUE(U::ProjectVectorOntoPlane(v, KRVector(0, 0, 1), 1e-6));
    EXPECT_NEAR(3.0, v.x, 1e-12);
    EXPECT_NEAR(4.0, v.y, 1e-12);
    EXPECT_NEAR(0.0, v.z, 1e-12);

    // Parallel to the normal: nothing in the plane, v left as it was.
    KRVector w(0, 0, 2);
    EXPECT_FALSE(U::ProjectVectorOntoPlane(w, KRVector(0, 0, 1), 1e-6));
    EXPECT_EQ(KRVector(0, 0, 2), w);
    // Both ends of the tolerance: in-plane length exactly eps passes, just below fails.
    KRVector atEps(1e-6, 0, 1);
    EXPECT_TRUE(U::ProjectVectorOntoPlane(atEps, KRVector(0, 0, 1), 1e-6));
    KRVector belowEps(0.99e-6, 0, 1);
    EXPECT_FALSE(U::ProjectVectorOntoPlane(belowEps, KRVector(0, 0, 1), 1e-6));
}

TEST(SurfacePathGeometry, CotangentOfKnownAngles)
{
    EXPECT_NEAR(0.0, U::Cotangent(KRVector(1, 0, 0), KRVector(0, 0, 0), KRVector(0, 1, 0)), 1e-15);
    EXPECT_NEAR(1.0, U::Cotangent(KRVector(1, 0, 0), KRVector(0, 0, 0), KRVector(1, 1, 0)), 1e-15);
    EXPECT_NEAR(-1.0, U::Cotangent(KRVector(1, 0, 0), KRVector(0, 0, 0), KRVector(-1, 1, 0)), 1e-15);
}

TEST(SurfacePathGeometry, TriangleBarycentricCoordinatesAndContainment)
{
    const KRVector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case { KRVector p; KRVector w; bool inside; };
    const Case cases[] = {
        {a, KRVector(1, 0, 0), true},
        {b, KRVector(0, 1, 0), true},
        {c, KRVector(0, 0, 1), true},
        {KRVector(1.0 / 3, 1.0 / 3, 0), KRVector(1.0 / 3, 1.0 / 3, 1.0 / 3), true},
        {KRVector(0.5, 0.5, 0), KRVector(0, 0.5, 0.5), true},
        // Just outside edge ab: w = -0.0005.
        {KRVector(0.5, -0.0005, 0), KRVector(0.5005, 0.5, -0.0005), true},
        // Beyond edge bc the coordinate of a turns negative (signed areas).
        {KRVector(0.6, 0.6, 0), KRVector(-0.2, 0.6, 0.6), false},
    };
    for (const Case& cs : cases)
    {
        const KRVector w = U::TriangleBarycentricCoordinates(a, b, c, cs.p);
        EXPECT_NEAR(cs.w.x, w.x, 1e-12);
        EXPECT_NEAR(cs.w.y, w.y, 1e-12);
        EXPECT_NEAR(cs.w.z, w.z, 1e-12);
        EXPECT_EQ(cs.inside, U::PointInTriangle(a, b, c, cs.p, 1.001e-3));
    }
    // Both ends of the tolerance for a point 0.0005 outside edge ab.
    EXPECT_TRUE(U::PointInTriangle(a, b, c, KRVector(0.5, -0.0005, 0), 0.501e-3));
    EXPECT_FALSE(U::PointInTriangle(a, b, c, KRVector(0.5, -0.0005, 0), 0.499e-3));
    // Mended: with unsigned areas this point well outside edge bc counted as inside.
    EXPECT_FALSE(U::PointInTriangle(a, b, c, KRVector(0.6, 0.6, 0), 1e-3));
    EXPECT_FALSE(U::PointInTriangle(a, b, c, KRVector(2, 2, 0), 1e-3));
    // A degenerate triangle contains nothing.
    EXPECT_FALSE(U::PointInTriangle(a, b, KRVector(2, 0, 0), KRVector(0.5, 0, 0), 1e-3));
}

TEST(SurfacePathGeometry, BarycentricCoordinatesInPolygons)
{
    KRVectorArray square;
    square.AddGrow(KRVector(0, 0, 0));
    square.AddGrow(KRVector(1, 0, 0));
    square.AddGrow(KRVector(1, 1, 0));
    square.AddGrow(KRVector(0, 1, 0));
    KRRealArray w;
    U::BarycentricCoordinates(KRVector(0.5, 0.5, 0), square, w);
    ASSERT_EQ(4, w.GetNumItems());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(0.25, w[i], 1e-15);

    // Reproduces a linear function inside a triangle.
    KRVectorArray tri;
    tri.AddGrow(KRVector(0, 0, 0));
    tri.AddGrow(KRVector(2, 0, 0));
    tri.AddGrow(KRVector(0, 2, 0));
    const KRVector p(0.3, 0.5, 0);
    U::BarycentricCoordinates(p, tri, w);
    ASSERT_EQ(3, w.GetNumItems());
    EXPECT_NEAR(1.0, w[0] + w[1] + w[2], 1e-12);
    EXPECT_NEAR(p.x, w[1] * 2.0, 1e-12);
    EXPECT_NEAR(p.y, w[2] * 2.0, 1e-12);
}

TEST(SurfacePathGeometry, PointOnPolygonCornerGetsWeightOneThere)
{
    KRVectorArray square;
    square.AddGrow(KRVector(0, 0, 0));
    square.AddGrow(KRVector(1, 0, 0));
    square.AddGrow(KRVector(1, 1, 0));
    square.AddGrow(KRVector(0, 1, 0));
    KRRealArray w;
    w.AddGrow(9.0); // emptied first
    U::BarycentricCoordinates(KRVector(1, 1, 0), square, w);
    ASSERT_EQ(4, w.GetNumItems());
    EXPECT_EQ(0.0, w[0]);
    EXPECT_EQ(0.0, w[1]);
    EXPECT_EQ(1.0, w[2]);
    EXPECT_EQ(0.0, w[3]);
}

} // namespace
