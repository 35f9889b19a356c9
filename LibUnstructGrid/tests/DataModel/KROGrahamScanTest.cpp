#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KROGrahamScan.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

using krtest::ExpectAssert;

const KRVector kZ(0, 0, 1);
const double kGrahamPi = 3.14159265358979323846;

std::vector<int> Hull(const std::vector<KRVector>& points, const KRVector& normal = kZ)
{
    const KRIntArray aiHull = krgraham::GrahamScan(points.data(), static_cast<int>(points.size()), normal);
    std::vector<int> hull;
    for (int i = 0; i < aiHull.GetNumItems(); ++i)
        hull.push_back(aiHull.Get(i));
    return hull;
}

// Twice the signed area of the polygon seen along the normal: positive when
// it runs counter-clockwise about the normal.
double SignedArea(const std::vector<KRVector>& points, const std::vector<int>& polygon, const KRVector& normal)
{
    KRVector sum(0, 0, 0);
    for (size_t i = 0; i < polygon.size(); ++i)
        sum += points[polygon[i]] ^ points[polygon[(i + 1) % polygon.size()]];
    return sum * normal;
}

} // namespace

TEST(KRGrahamScan, SquareComesOutCounterClockwiseEndingWithTheAnchor)
{
    // With nodes[0] = (0,0,0) and nodes[1] = (1,0,0) in the xy plane, the
    // plane axes are x and -y: the anchor is the corner of largest y, then
    // smallest x.
    const std::vector<KRVector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Hull(square));
    const std::vector<KRVector> shuffled = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    EXPECT_EQ((std::vector<int>{0, 1, 3, 2}), Hull(shuffled));

    // Every input order gives all four corners once, counter-clockwise.
    std::vector<int> order = {0, 1, 2, 3};
    do
    {
        std::vector<KRVector> points;
        for (int i : order)
            points.push_back(square[i]);
        const std::vector<int> hull = Hull(points);
        ASSERT_EQ(4u, hull.size());
        EXPECT_EQ(4u, std::set<int>(hull.begin(), hull.end()).size());
        EXPECT_GT(SignedArea(points, hull, kZ), 0.0);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(KRGrahamScan, DropsInnerPointsAndPointsOnEdges)
{
    // Four corners, three points on edges and one inside.
    const std::vector<KRVector> points = {{0, 0, 0}, {2, 0.5, 0}, {2, 0, 0}, {1, 0, 0},
                                          {2, 2, 0}, {1, 1, 0},   {1, 2, 0}, {0, 2, 0}};
    const std::vector<int> hull = Hull(points);
    EXPECT_EQ((std::set<int>{0, 2, 4, 7}), std::set<int>(hull.begin(), hull.end()));
    EXPECT_EQ(4u, hull.size());
    EXPECT_GT(SignedArea(points, hull, kZ), 0.0);
}

TEST(KRGrahamScan, DegenerateSetsGiveNoHull)
{
    struct Case
    {
        const char* pszName;
        std::vector<KRVector> points;
    };
    const Case cases[] = {
        {"collinear", {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}, {2, 2, 0}}},
        {"nearly collinear", {{0, 0, 0}, {10, 0, 0}, {5, 1e-4, 0}, {2, -1e-4, 0}}},
        {"two coincide", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
        {"all coincide", {{1, 2, 0}, {1, 2, 0}, {1, 2, 0}, {1, 2, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_TRUE(Hull(c.points).empty());
    }
}

TEST(KRGrahamScan, NearlyEqualLowPointsTieBreakByX)
{
    // Plane y is -y here: the lowest plane points are those of largest y.
    // (2, 1 + 1e-6) is lowest by 1e-6, far below the length tolerance
    // (about 2.2e-4), so the point of smaller x, (0.5, 1), is the anchor.
    const std::vector<KRVector> points = {{0, 0, 0}, {1, 0, 0}, {2, 1 + 1e-6, 0}, {0.5, 1, 0}};
    const std::vector<int> hull = Hull(points);
    ASSERT_EQ(4u, hull.size());
    EXPECT_EQ(3, hull.back());
    // Beyond the tolerance the strictly lowest point wins.
    const std::vector<KRVector> apart = {{0, 0, 0}, {1, 0, 0}, {2, 1.01, 0}, {0.5, 1, 0}};
    const std::vector<int> hullApart = Hull(apart);
    ASSERT_EQ(4u, hullApart.size());
    EXPECT_EQ(2, hullApart.back());
}

TEST(KRGrahamScan, CoincidentLeadingPointsTakeTheAxisFromALaterPoint)
{
    const std::vector<KRVector> points = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<int> hull = Hull(points);
    ASSERT_EQ(4u, hull.size());
    EXPECT_EQ(1, std::count_if(hull.begin(), hull.end(), [](int i) { return i <= 2; }));
    EXPECT_GT(SignedArea(points, hull, kZ), 0.0);
}

TEST(KRGrahamScan, TiltedPlaneAndManyInnerPointsKeepTheCircle)
{
    // 20 points on a circle and many random points inside it, in a tilted
    // plane; more points than the fixed buffer holds.
    KRVector normal(1, 2, 2);
    normal.Normalize();
    KRVector e1 = KRVector(0, 1, -1);
    e1.Normalize();
    const KRVector e2 = normal ^ e1;
    const KRVector centre(3, -1, 2);
    std::vector<KRVector> points;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-0.6, 0.6);
    for (int k = 0; k < 200; ++k)
    {
        if (k % 10 == 3)
        {
            const double a = 2.0 * kGrahamPi * (k / 10) / 20.0;
            points.push_back(centre + e1 * std::cos(a) + e2 * std::sin(a));
        }
        else
        {
            points.push_back(centre + e1 * unit(rng) + e2 * unit(rng));
        }
    }
    ASSERT_GT(points.size(), static_cast<size_t>(krgraham::kGrahamFixedPoints));
    const std::vector<int> hull = Hull(points, normal);
    ASSERT_EQ(20u, hull.size());
    for (size_t i = 0; i < hull.size(); ++i)
        EXPECT_EQ(3, hull[i] % 10);
    EXPECT_GT(SignedArea(points, hull, normal), 0.0);
    // Consecutive circle points: each step goes to the circle neighbour.
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const int step = (hull[(i + 1) % hull.size()] - hull[i] + 200) % 200;
        EXPECT_EQ(10, step);
    }
}

TEST(KRGrahamScan, ScanPopsDownToTwoPoints)
{
    // Seen along -z the plane axes are a rotation of x and y with the first
    // axis towards (4, 1): the anchor is the origin, and every point between
    // (4, 1) and (0, 4) in angle lies inside the triangle, so the scan pops
    // each of them back down to two stack entries.
    const std::vector<KRVector> points = {{0, 0, 0},     {4, 1, 0}, {2, 1, 0}, {1.5, 1.5, 0},
                                          {1, 2, 0},     {0.2, 3, 0}, {0, 4, 0}};
    const std::vector<int> hull = Hull(points, KRVector(0, 0, -1));
    EXPECT_EQ((std::vector<int>{6, 1, 0}), hull);
}

TEST(KRGrahamScan, FixedBufferFormWritesTheSameHull)
{
    const std::vector<KRVector> points = {{0, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0}, {1, 1, 0}, {0, 1, 0}};
    int aiHull[5] = {-7, -7, -7, -7, -7};
    EXPECT_EQ(4, krgraham::GrahamScan(points.data(), 5, kZ, aiHull));
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4}), std::vector<int>(aiHull, aiHull + 4));
    EXPECT_EQ(-7, aiHull[4]);
}

TEST(KRGrahamScan, RefusesBadInput)
{
    const std::vector<KRVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ExpectAssert([&] { Hull({{0, 0, 0}, {1, 0, 0}}); }, "numNodes >= 3");
    ExpectAssert([&] { Hull(points, KRVector(0, 0, 2)); }, "KRFeq(normal.L2Norm(), static_cast<KRreal>(1.0))");
    ExpectAssert([&] { krgraham::GrahamScan(nullptr, 4, kZ); }, "nodes");
    krtest::ContinueOnAssert cont;
    EXPECT_TRUE(Hull(points, KRVector(0, 0, 2)).empty());
    EXPECT_TRUE(Hull({}).empty());
    EXPECT_EQ(0, krgraham::GrahamScan(points.data(), -3, kZ).GetNumItems());
    EXPECT_EQ(0, krgraham::GrahamScan(points.data(), 4, kZ, nullptr));
}
