#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KROGrahamScan.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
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

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Point sets of the kinds the cut and the isosurface meet, and worse: random
// ones in a tilted plane, ones on a coarse grid (collinear runs and
// coincident points), runs perturbed about the scan's tolerances (a ten
// thousandth of the extent), points lifted off the plane, and sets with
// non-finite coordinates or coincident leading points.
struct GrahamSet
{
    std::string name;
    std::vector<KRVector> points;
    KRVector normal;
};

std::vector<GrahamSet> GrahamSets(int iMaxPoints)
{
    KRVector normal(1, 2, 2);
    normal.Normalize();
    KRVector e1(0, 1, -1);
    e1.Normalize();
    const KRVector e2 = normal ^ e1;
    const KRVector centre(3, -1, 2);
    auto inPlane = [&](double a, double b, double lift = 0.0) { return centre + e1 * a + e2 * b + normal * lift; };

    std::vector<GrahamSet> sets;
    sets.push_back({"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, kZ});
    sets.push_back({"collinear", {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}, {2, 2, 0}}, kZ});
    sets.push_back({"all coincide", {{1, 2, 0}, {1, 2, 0}, {1, 2, 0}, {1, 2, 0}}, kZ});
    sets.push_back({"leading points coincide", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, kZ});
    sets.push_back({"coincident pairs", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}}, kZ});
    sets.push_back({"NaN coordinate", {{0, 0, 0}, {1, 0, 0}, {kNaN, 1, 0}, {0, 1, 0}}, kZ});
    sets.push_back({"NaN first point", {{kNaN, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, kZ});
    sets.push_back({"infinite coordinate", {{0, 0, 0}, {1, 0, 0}, {0, kInf, 0}, {0, 1, 0}}, kZ});
    sets.push_back({"normal in the plane", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, KRVector(1, 0, 0)});
    sets.push_back({"NaN normal", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, KRVector(kNaN, 0, 0)});

    std::mt19937 rng(1320);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> grid(0, 2);
    const double aTolFactors[] = {0.5, 0.999, 1.0, 1.001, 2.0};
    for (int n = 3; n <= iMaxPoints; ++n)
    {
        for (int k = 0; k < 12; ++k)
        {
            GrahamSet random{"random n=" + std::to_string(n), {}, normal};
            GrahamSet lifted{"lifted n=" + std::to_string(n), {}, normal};
            GrahamSet coarse{"grid n=" + std::to_string(n), {}, normal};
            for (int i = 0; i < n; ++i)
            {
                random.points.push_back(inPlane(unit(rng), unit(rng)));
                lifted.points.push_back(inPlane(unit(rng), unit(rng), 0.3 * unit(rng)));
                coarse.points.push_back(inPlane(grid(rng), grid(rng)));
            }
            sets.push_back(random);
            sets.push_back(lifted);
            sets.push_back(coarse);
        }
        // A run along the plane's first axis with its inner points off the
        // line by about the area tolerance, and lowest points apart by about
        // the length tolerance: the tolerant comparisons decide on the edge.
        for (double f : aTolFactors)
        {
            GrahamSet run{"run n=" + std::to_string(n) + " f=" + std::to_string(f), {}, kZ};
            GrahamSet low{"low n=" + std::to_string(n) + " f=" + std::to_string(f), {}, kZ};
            for (int i = 0; i < n; ++i)
            {
                const double t = static_cast<double>(i) / (n - 1);
                const double off = (i % 2 == 0 ? 1.0 : -1.0) * f * 1e-4 * (i == 0 || i == n - 1 ? 0.0 : 1.0);
                run.points.push_back(KRVector(10.0 * t, off * 10.0, 0.0));
                const double a = 2.0 * kGrahamPi * i / n;
                low.points.push_back(KRVector(std::cos(a), std::sin(a) + (i % 3 == 1 ? f * 2e-4 : 0.0), 0.0));
            }
            run.points.push_back(KRVector(5.0, 3.0, 0.0));
            if (static_cast<int>(run.points.size()) > iMaxPoints)
                run.points.erase(run.points.begin() + 1);
            sets.push_back(run);
            sets.push_back(low);
        }
    }
    return sets;
}

std::vector<int> HullOf(int (*scan)(const KRVector*, int, const KRVector&, int*), const GrahamSet& set)
{
    std::vector<int> hull(set.points.size() + 1, -9);
    const int iNumHull = scan(set.points.data(), static_cast<int>(set.points.size()), set.normal, hull.data());
    EXPECT_EQ(-9, hull.back());
    hull.resize(static_cast<size_t>(std::max(iNumHull, 0)));
    return hull;
}

// The cut's order as the pieces give it: the normal of the points (or the
// given one), then the general scan.
std::vector<int> ReferenceCutOrder(const std::vector<KRVector>& points, const KRVector* pFixedNormal)
{
    KRVector normal(0, 0, 0);
    if (pFixedNormal)
        normal = *pFixedNormal;
    else if (!KRNormalFromPoints(points.data(), static_cast<int>(points.size()), &normal))
        return {};
    std::vector<int> hull(points.size(), -9);
    const int iNumHull = krgraham::GeneralGrahamScan(points.data(), static_cast<int>(points.size()), normal,
                                                     hull.data());
    hull.resize(static_cast<size_t>(std::max(iNumHull, 0)));
    return hull;
}

} // namespace

TEST(KRGrahamScan, SmallPathGivesTheGeneralPathsHull)
{
    krtest::ContinueOnAssert cont;
    int iNumHulls = 0;
    int iNumDropped = 0;
    for (const GrahamSet& set : GrahamSets(krgraham::kGrahamSmallPoints))
    {
        SCOPED_TRACE(set.name);
        const std::vector<int> expected = HullOf(krgraham::GeneralGrahamScan, set);
        EXPECT_EQ(expected, HullOf(krgraham::SmallGrahamScan, set));
        EXPECT_EQ(expected, HullOf(krgraham::GrahamScan, set));
        iNumHulls += expected.empty() ? 0 : 1;
        iNumDropped += !expected.empty() && expected.size() < set.points.size() ? 1 : 0;
    }
    // Both outcomes and hulls that drop points are exercised.
    EXPECT_GT(iNumHulls, 600);
    EXPECT_GT(iNumDropped, 300) << iNumDropped;
}

TEST(KRGrahamScan, SmallPathStopsAtItsLimit)
{
    // On the limit the small path serves; one past it the general one does,
    // and the small path refuses the count.
    for (int n : {krgraham::kGrahamSmallPoints, krgraham::kGrahamSmallPoints + 1})
    {
        std::vector<KRVector> points;
        for (int i = 0; i < n; ++i)
        {
            const double a = 2.0 * kGrahamPi * i / n;
            points.push_back(KRVector(std::cos(a), std::sin(a), 0.0));
        }
        const GrahamSet set{"circle", points, kZ};
        const std::vector<int> hull = HullOf(krgraham::GrahamScan, set);
        EXPECT_EQ(static_cast<size_t>(n), hull.size());
        EXPECT_EQ(HullOf(krgraham::GeneralGrahamScan, set), hull);
        if (n > krgraham::kGrahamSmallPoints)
        {
            int aiHull[krgraham::kGrahamSmallPoints + 1];
            ExpectAssert([&] { krgraham::SmallGrahamScan(points.data(), n, kZ, aiHull); },
                         "iNumPoints >= 3 && iNumPoints <= kGrahamSmallPoints");
        }
    }
}

TEST(KRGrahamScan, CutOrderIsTheNormalThenTheScan)
{
    krtest::ContinueOnAssert cont;
    int iNumHulls = 0;
    for (const GrahamSet& set : GrahamSets(krgraham::kGrahamSmallPoints + 1))
    {
        SCOPED_TRACE(set.name);
        const int n = static_cast<int>(set.points.size());
        for (const KRVector* pFixed : {static_cast<const KRVector*>(nullptr), &set.normal})
        {
            const std::vector<int> expected = ReferenceCutOrder(set.points, pFixed);
            std::vector<int> hull(set.points.size() + 1, -9);
            const int iNumHull = krgraham::OrderCutPolygon(set.points.data(), n, pFixed, hull.data());
            EXPECT_EQ(-9, hull.back());
            hull.resize(static_cast<size_t>(std::max(iNumHull, 0)));
            EXPECT_EQ(expected, hull) << (pFixed ? "given normal" : "normal of the points");
            iNumHulls += expected.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(iNumHulls, 1300);
}

TEST(KRGrahamScan, CutOrderRefusesAsThePiecesDo)
{
    const std::vector<KRVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    int aiHull[4] = {-9, -9, -9, -9};
    const KRVector notUnit(0, 0, 2);
    ExpectAssert([&] { krgraham::OrderCutPolygon(points.data(), 4, &notUnit, aiHull); },
                 "KRFeq(normal.L2Norm(), static_cast<KRreal>(1.0))");
    ExpectAssert([&] { krgraham::OrderCutPolygon(nullptr, 4, nullptr, aiHull); }, "pPoints && pNormal");
    ExpectAssert([&] { krgraham::OrderCutPolygon(nullptr, 4, &kZ, aiHull); }, "nodes");
    ExpectAssert([&] { krgraham::OrderCutPolygon(points.data(), 4, &kZ, nullptr); }, "piHull");
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(0, krgraham::OrderCutPolygon(points.data(), 4, &notUnit, aiHull));
    // Points on one line have no normal: nothing is written.
    const std::vector<KRVector> line = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}};
    EXPECT_EQ(0, krgraham::OrderCutPolygon(line.data(), 4, nullptr, aiHull));
    EXPECT_EQ(-9, aiHull[0]);
    EXPECT_EQ(4, krgraham::OrderCutPolygon(points.data(), 4, &kZ, aiHull));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), std::vector<int>(aiHull, aiHull + 4));
}
