#include "EngineTestSupport.h"
#include "ExpectAssert.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void PolygonExpectNear(KRVector const& actual, KRVector const& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

const double kInvSqrt2 = 0.70710678118654752440;

} // namespace

TEST(KRTriangleNormal, DirectionLengthAndDegenerateCases)
{
    struct Case
    {
        KRVector p0, p1, p2;
        bool normalize;
        bool ok;
        KRVector expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, true, {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, true, true, {0, 0, -1}},   // clockwise
        {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, false, true, {0, 0, 2}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, true, false, {0, 0, 1}},   // collinear
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false, true, {1, 1, 1}},
        // Squared length 1e-26: below the degenerate limit.
        {{0, 0, 0}, {1e-13, 0, 0}, {0, 0, 1}, false, false, {0, 0, 1}},
        {{0, 0, 0}, {1e-12, 0, 0}, {0, 1, 0}, false, true, {0, 0, 1e-12}},
    };
    const KRVector nodes[] = {{5, 5, 5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (Case const& c : cases)
    {
        KRVector normal(9, 9, 9);
        EXPECT_EQ(KRComputeTriangleNormal(c.p0, c.p1, c.p2, &normal, c.normalize), c.ok);
        PolygonExpectNear(normal, c.expected, 1e-24);
    }
    const int aiTri[] = {1, 2, 3};
    KRVector normal;
    EXPECT_TRUE(KRComputeTriangleNormal(aiTri, nodes, &normal, true));
    EXPECT_EQ(normal, KRVector(0, 0, 1));
}

TEST(KRPolygonNormal, ConvexConcaveDegenerateAndQuadratic)
{
    struct Case
    {
        const char* name;
        std::vector<KRVector> points;
        KRVector expected;
    };
    const Case cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"reversed square", {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 0, -1}},
        // Concave arrowhead: the largest fan triangle decides, not the first.
        {"concave", {{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 4, 0}}, {0, 0, 1}},
        {"first fan triangle degenerate", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 1}},
        {"two vertices", {{0, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"tilted", {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}, {-kInvSqrt2, 0, kInvSqrt2}},
        // Six nodes are a quadratic triangle: only positions 0, 2 and 4 count,
        // so the odd "mid-side" nodes lifted out of plane change nothing.
        {"quadratic triangle", {{0, 0, 0}, {1, 0, 5}, {2, 0, 0}, {1, 1, 5}, {0, 2, 0}, {0, 1, 5}}, {0, 0, 1}},
        {"quadratic quad",
         {{0, 0, 0}, {1, 0, 9}, {2, 0, 0}, {2, 1, 9}, {2, 2, 0}, {1, 2, 9}, {0, 2, 0}, {0, 1, 9}},
         {0, 0, 1}},
        // A five-node polygon is linear: every vertex counts.
        {"pentagon", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5, 1.5, 0}, {0, 1, 0}}, {0, 0, 1}},
    };
    for (Case const& c : cases)
    {
        KRVector normal(9, 9, 9);
        KRComputePolygonNormal(nullptr, static_cast<int>(c.points.size()), c.points.data(), &normal);
        PolygonExpectNear(normal, c.expected);
        if (::testing::Test::HasFailure())
        {
            ADD_FAILURE() << c.name;
            break;
        }
    }
    // A planar hexagon of linear nodes is still read as a quadratic triangle.
    const KRVector hexagon[] = {{2, 0, 0}, {1, 1.7, 0}, {-1, 1.7, 0}, {-2, 0, 0}, {-1, -1.7, 0}, {1, -1.7, 0}};
    const int aiHex[] = {0, 1, 2, 3, 4, 5};
    KRVector normal;
    KRComputePolygonNormal(aiHex, 6, hexagon, &normal);
    PolygonExpectNear(normal, KRVector(0, 0, 1));
    const int aiReordered[] = {0, 5, 4, 3, 2, 1};
    KRComputePolygonNormal(aiReordered, 6, hexagon, &normal);
    PolygonExpectNear(normal, KRVector(0, 0, -1));
}

namespace {

// The normal of an unordered point set as the cut's polygon builder always
// found it: every distance from the first point, a stable insertion sort on
// the keys' > (a NaN key moves past nothing), then the points from the
// second farthest down until one is off the axis to the farthest.
bool SortedNormalFromPoints(const std::vector<KRVector>& points, KRVector* pNormal)
{
    const int m = static_cast<int>(points.size());
    if (m < 2)
        return false;
    std::vector<double> adDist(points.size());
    std::vector<int> aiOrder(points.size());
    for (int i = 0; i < m; ++i)
    {
        adDist[i] = (points[i] - points[0]).L2Norm();
        aiOrder[i] = i;
    }
    for (int i = 1; i < m; ++i)
    {
        const int iIndex = aiOrder[i];
        int j = i;
        while (j > 0 && adDist[aiOrder[j - 1]] > adDist[iIndex])
        {
            aiOrder[j] = aiOrder[j - 1];
            --j;
        }
        aiOrder[j] = iIndex;
    }
    const KRVector axis = points[aiOrder[m - 1]] - points[0];
    for (int i = m - 2; i >= 0; --i)
    {
        KRVector n = (points[aiOrder[i]] - points[0]) ^ axis;
        n.Normalize();
        if (KRFeq(n.Length(), 1.0, KR_DOUBLE_TOLERANCE))
        {
            *pNormal = n;
            return true;
        }
    }
    return false;
}

bool SameBits(const KRVector& a, const KRVector& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

} // namespace

// The farthest pair settles most point sets without the sort; the answer
// must stay the sort's, bit for bit, ties and failed first tries included.
TEST(KRNormalFromPoints, MatchesTheSortedSearchBitForBit)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        std::vector<KRVector> points;
        bool ok;
    };
    std::vector<Case> cases = {
        {"one point", {{1, 2, 3}}, false},
        {"two points", {{0, 0, 0}, {1, 0, 0}}, false},
        {"square about the first point: all farthest equal",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
         true},
        {"farthest twice, the earlier listed first", {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {1, 1, 0}}, true},
        {"second farthest on the axis: the first try fails",
         {{0, 0, 0}, {0.5, 0, 1}, {1, 0, 0}, {2, 0, 0}},
         true},
        {"duplicates of the first point", {{1, 1, 1}, {1, 1, 1}, {2, 1, 1}, {1, 1, 1}, {1, 3, 1}}, true},
        {"all on one line", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}}, false},
        {"all coincide", {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}}, false},
        {"a NaN coordinate", {{0, 0, 0}, {1, 0, 0}, {kNaN, 1, 0}, {0, 1, 0}, {0, 0, 1}}, true},
        {"a NaN at the far end", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, kNaN}}, false},
        {"an infinite coordinate", {{0, 0, 0}, {1, 0, 0}, {0, kInf, 0}, {0, 1, 1}}, false},
        // Distances finite, the cross product's squared length infinite:
        // normalising zeroes it, so no try finds a normal.
        {"an overflowing cross product", {{0, 0, 0}, {1e100, 0, 0}, {0, 1e100, 0}, {0, 0, 1e100}}, false},
        {"large but finite", {{0, 0, 0}, {1e70, 0, 0}, {0, 1e70, 0}, {0, 0, 1e70}}, true},
        {"tiny but above the minimum", {{0, 0, 0}, {1e-14, 0, 0}, {0, 1e-14, 0}}, true},
        {"tiny below the minimum", {{0, 0, 0}, {1e-16, 0, 0}, {0, 1e-16, 0}}, false},
    };
    // Random sets about the sizes the cut meets, on the inline sort's limit
    // (32 points) and one past it; some with repeated points.
    std::mt19937 rng(132);
    std::uniform_real_distribution<double> coord(-1.0, 1.0);
    for (int m : {3, 4, 5, 6, 7, 8, 12, 31, 32, 33})
        for (int k = 0; k < 40; ++k)
        {
            Case c{"random", {}, true};
            for (int i = 0; i < m; ++i)
                c.points.push_back(k % 4 == 3 && i > 1 && i % 2 == 0 ? c.points[static_cast<size_t>(i - 1)]
                                                                     : KRVector(coord(rng), coord(rng), coord(rng)));
            cases.push_back(c);
        }
    int iNumOk = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRVector expected(7, 7, 7);
        const bool bExpected = SortedNormalFromPoints(c.points, &expected);
        KRVector normal(7, 7, 7);
        const bool bOk = KRNormalFromPoints(c.points.data(), static_cast<int>(c.points.size()), &normal);
        EXPECT_EQ(bOk, bExpected);
        EXPECT_TRUE(SameBits(normal, expected)) << normal.x << " " << normal.y << " " << normal.z;
        if (std::string(c.name) != "random")
        {
            EXPECT_EQ(bOk, c.ok);
        }
        iNumOk += bOk ? 1 : 0;
    }
    // Most random sets have a normal: the shortcut is exercised.
    EXPECT_GT(iNumOk, 380);
}

namespace {

// The fan normal as a plain loop over TriangleCross's expressions: the
// reference the shared fan code must match bit for bit, signed zeros included.
KRVector ReferencePolygonNormal(const int* piNodes, int iNumNodes, const KRVector* pNodes)
{
    if (iNumNodes < 3)
        return KR_ZAXIS_VEC;
    auto vertex = [&](int i) -> const KRVector& { return pNodes[piNodes ? piNodes[i] : i]; };
    const int iStep = (iNumNodes == 6 || iNumNodes == 8) ? 2 : 1;
    const KRVector& p0 = vertex(0);
    KRVector best(0, 0, 0);
    double fBestL2 = 0.0;
    for (int i = iStep, j = 2 * iStep; j < iNumNodes; i += iStep, j += iStep)
    {
        const KRVector& p1 = vertex(i);
        const KRVector& p2 = vertex(j);
        const KRVector cross((p1.y - p0.y) * (p2.z - p0.z) - (p2.y - p0.y) * (p1.z - p0.z),
                             (p0.x - p1.x) * (p2.z - p0.z) + (p2.x - p0.x) * (p1.z - p0.z),
                             (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y));
        const double fL2 = cross.L2Norm();
        if (fL2 > fBestL2)
        {
            fBestL2 = fL2;
            best = cross;
        }
    }
    return fBestL2 > 1e-80 ? best / std::sqrt(fBestL2) : KR_ZAXIS_VEC;
}

} // namespace

// The fan's normal and the reverse test built on it, over random polygons
// of 3 to 9 nodes (the quadratic readings of 6 and 8 included), polygons on
// a coarse grid (equal coordinates, zero offsets, collinear fans), ones with
// no area, non-finite nodes and directions at right angles to the normal.
TEST(KRComputePolygonNormal, FanAndReverseTestMatchThePlainLoopBitForBit)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(1321);
    std::uniform_real_distribution<double> coord(-1.0, 1.0);
    std::uniform_int_distribution<int> grid(-1, 1);
    struct Case
    {
        std::vector<KRVector> nodes;
        KRVector direction;
    };
    std::vector<Case> cases = {
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, -1}},
        {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 0, -1}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 0}},
        {{{0, 0, 0}, {1, 0, 0}, {0, kNaN, 0}, {0, 1, 0}}, {0, 0, -1}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {kNaN, 0, -1}},
        {{{0, 0, 0}, {1, 0, 0}, {1e-41, 1e-41, 0}}, {0, 0, -1}},
    };
    for (int n = 3; n <= 9; ++n)
        for (int k = 0; k < 60; ++k)
        {
            Case c;
            for (int i = 0; i < n; ++i)
                c.nodes.push_back(k % 2 == 0 ? KRVector(coord(rng), coord(rng), coord(rng))
                                             : KRVector(grid(rng), grid(rng), 0.5 * grid(rng)));
            c.direction = k % 3 == 0 ? KRVector(grid(rng), grid(rng), grid(rng))
                                     : KRVector(coord(rng), coord(rng), coord(rng));
            cases.push_back(c);
        }
    int iNumReversed = 0;
    int iNumSignedZeros = 0;
    for (size_t iCase = 0; iCase < cases.size(); ++iCase)
    {
        SCOPED_TRACE(iCase);
        const Case& c = cases[iCase];
        const int n = static_cast<int>(c.nodes.size());
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[static_cast<size_t>(i)] = (i * 5 + static_cast<int>(iCase)) % n;
        if (std::set<int>(order.begin(), order.end()).size() != order.size())
            for (int i = 0; i < n; ++i)
                order[static_cast<size_t>(i)] = n - 1 - i;
        for (const int* piNodes : {static_cast<const int*>(nullptr), static_cast<const int*>(order.data())})
        {
            const KRVector expected = ReferencePolygonNormal(piNodes, n, c.nodes.data());
            KRVector normal(7, 7, 7);
            KRComputePolygonNormal(piNodes, n, c.nodes.data(), &normal);
            EXPECT_TRUE(SameBits(normal, expected)) << normal.x << " " << normal.y << " " << normal.z;
            iNumSignedZeros += std::signbit(expected.y) && expected.y == 0.0 ? 1 : 0;
        }
        const bool bExpected = ReferencePolygonNormal(order.data(), n, c.nodes.data()) * c.direction < 0.0;
        EXPECT_EQ(bExpected, KRPolygonNormalOpposes(order.data(), n, c.nodes.data(), c.direction));
        iNumReversed += bExpected ? 1 : 0;
    }
    EXPECT_GT(iNumReversed, 100);
    EXPECT_LT(iNumReversed, static_cast<int>(cases.size()) - 100);
    EXPECT_GT(iNumSignedZeros, 0);
}

TEST(KRComputePolygonNormal, ReverseTestNeedsTheIndices)
{
    const KRVector nodes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int aiOrder[] = {0, 2, 1};
    EXPECT_TRUE(KRPolygonNormalOpposes(aiOrder, 3, nodes, KRVector(0, 0, 1)));
    EXPECT_FALSE(KRPolygonNormalOpposes(aiOrder, 3, nodes, KRVector(0, 0, -1)));
    // Fewer than three nodes: the z axis decides.
    EXPECT_TRUE(KRPolygonNormalOpposes(aiOrder, 2, nodes, KRVector(5, 5, -1)));
    krtest::ExpectAssert([&] { (void)KRPolygonNormalOpposes(nullptr, 3, nodes, KRVector(0, 0, -1)); }, "piNodes && pNodes");
    krtest::ContinueOnAssert cont;
    EXPECT_TRUE(KRPolygonNormalOpposes(nullptr, 3, nodes, KRVector(0, 0, -1)));
    EXPECT_FALSE(KRPolygonNormalOpposes(aiOrder, 3, nullptr, KRVector(0, 0, 1)));
}

TEST(KRPolyCentroid, AveragesWithAndWithoutIndexMap)
{
    const KRVector nodes[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 6}};
    const int aiPoly[] = {0, 1, 2, 3};
    KRVector centroid;
    KRGetPolyCenteroid(aiPoly, 4, nodes, &centroid);
    EXPECT_EQ(centroid, KRVector(1, 1, 1.5));
    const int aiMap[] = {3, 3, 3, 0};
    const int aiTri[] = {0, 1, 3};
    KRGetPolyCenteroid(aiTri, 3, nodes, &centroid, aiMap);
    EXPECT_EQ(centroid, KRVector(0, 4.0 / 3.0, 4));
    EXPECT_THROW(KRGetPolyCenteroid(aiPoly, 0, nodes, &centroid), std::logic_error);
    krtest::ContinueOnAssert cont;
    KRGetPolyCenteroid(aiPoly, 0, nodes, &centroid);
    EXPECT_EQ(centroid, KR_ZERO_VEC);
}

TEST(KRRemoveDuplicatedNodes, MergesRunsOfSortedNeighbours)
{
    // Nodes 0, 2 and 4 coincide (4 within the relative tolerance), 1 and 3
    // stand alone. In sorted order the run is 4, 0, 2 or a permutation of the
    // exactly equal ones; every member maps to the run's first node.
    const KRVector nodes[] = {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {5, 5, 5}, {1, 2, 3 - 1e-14}};
    std::vector<int> conn = {0, 1, 2, 3, 4, 2, 0};
    KRRemoveDuplicatedNodes(conn.data(), static_cast<int>(conn.size()), nodes, 5);
    EXPECT_EQ(conn, (std::vector<int>{4, 1, 4, 3, 4, 4, 4}));

    // Two coincident nodes: entries of one become the other, node 1 stays.
    const KRVector pair[] = {{7, 7, 7}, {1, 0, 0}, {7, 7, 7}};
    std::vector<int> conn2 = {0, 1, 2, 2, 1, 0};
    KRRemoveDuplicatedNodes(conn2.data(), 6, pair, 3);
    EXPECT_EQ(conn2[1], 1);
    EXPECT_EQ(conn2[4], 1);
    EXPECT_EQ(conn2[0], conn2[2]);
    EXPECT_EQ(conn2[0], conn2[5]);
    EXPECT_TRUE(conn2[0] == 0 || conn2[0] == 2);
}

TEST(KRRemoveDuplicatedNodes, AbsoluteToleranceIsStrict)
{
    const KRVector nodes[] = {{0, 0, 0}, {0.1, 0, 0}, {0.2, 0, 0}, {5, 0, 0}};
    const int aiOrder[] = {0, 1, 2};
    struct Case
    {
        double tolerance;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0.0, {0, 1, 2, 3}},
        {0.1, {0, 1, 2, 3}},        // a distance equal to the tolerance is apart
        {0.1000001, {0, 0, 0, 3}},  // chained through the middle node
        {10.0, {0, 0, 0, 0}},
    };
    for (Case const& c : cases)
    {
        std::vector<int> conn = {0, 1, 2, 3};
        KRRemoveDuplicatedNodes(conn.data(), 4, nodes, 4, c.tolerance, aiOrder);
        EXPECT_EQ(conn, c.expected) << c.tolerance;
    }
    // Coincident nodes that are not neighbours in the sort order stay apart:
    // sorted by y first, node 1 sits between nodes 0 and 2.
    const KRVector spread[] = {{0, 0, 0}, {9, 0.5, 0}, {0.01, 1, 0}};
    const int aiYFirst[] = {1, 0, 2};
    std::vector<int> conn = {0, 1, 2};
    KRRemoveDuplicatedNodes(conn.data(), 3, spread, 3, 2.0, aiYFirst);
    EXPECT_EQ(conn, (std::vector<int>{0, 1, 2}));
}

// Pins a mended fault: connectivity entries outside the node range were looked up past the map.
TEST(KRRemoveDuplicatedNodes, IgnoresEmptyInputAndForeignEntries)
{
    const KRVector nodes[] = {{1, 1, 1}, {1, 1, 1}};
    std::vector<int> conn = {1, -1, 7, 0};
    KRRemoveDuplicatedNodes(conn.data(), 0, nodes, 2);
    EXPECT_EQ(conn, (std::vector<int>{1, -1, 7, 0}));
    KRRemoveDuplicatedNodes(conn.data(), 4, nodes, 0);
    EXPECT_EQ(conn, (std::vector<int>{1, -1, 7, 0}));
    KRRemoveDuplicatedNodes(conn.data(), 4, nodes, 2);
    EXPECT_EQ(conn[1], -1);
    EXPECT_EQ(conn[2], 7);
    EXPECT_EQ(conn[0], conn[3]);
    EXPECT_THROW(KRRemoveDuplicatedNodes(nullptr, 4, nodes, 2), std::logic_error);
    EXPECT_THROW(KRRemoveDuplicatedNodes(conn.data(), -1, nodes, 2), std::logic_error);

    // Pins a mended fault: a missing axis order is reported; under the continue action the
    // connectivity stays as it is instead of being mapped through an order
    // that was never filled.
    std::vector<int> untouched = {0, 1};
    EXPECT_THROW(KRRemoveDuplicatedNodes(untouched.data(), 2, nodes, 2, 1.0, nullptr), std::logic_error);
    {
        krtest::ContinueOnAssert continueOnAssert;
        KRRemoveDuplicatedNodes(untouched.data(), 2, nodes, 2, 1.0, nullptr);
    }
    EXPECT_EQ(untouched, (std::vector<int>{0, 1}));
}

TEST(KRCleanCollapsedPolygon, RemovesRepeats)
{
    struct Case
    {
        std::vector<int> in;
        bool removeRepeats;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{5, 5, 6, 6, 7, 5}, true, {5, 6, 7}},
        {{5, 6, 5}, true, {5, 6}},
        {{4, 4, 4}, true, {}},
        {{5, 5, 6}, false, {5, 5, 6}},
        {{4, 4, 4}, false, {}},
        {{1, 2, 3, 4}, true, {1, 2, 3, 4}},
        {{1, 1, 2, 2}, true, {1, 2}},
        {{3}, true, {}},
        {{3, 4}, false, {3, 4}},
    };
    for (Case const& c : cases)
    {
        std::vector<int> out(c.in.size() + 1, -9);
        const int n = KRCleanCollapsedPolygon(c.in.data(), static_cast<int>(c.in.size()), c.removeRepeats, out.data());
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, c.expected);
        // In place gives the same.
        std::vector<int> inPlace = c.in;
        inPlace.push_back(-9);
        const int m = KRCleanCollapsedPolygon(inPlace.data(), static_cast<int>(c.in.size()), c.removeRepeats,
                                              inPlace.data());
        inPlace.resize(static_cast<size_t>(m));
        EXPECT_EQ(inPlace, c.expected);
    }
    int aiOut[1] = {-9};
    EXPECT_EQ(KRCleanCollapsedPolygon(aiOut, 0, true, aiOut), 0);
    EXPECT_THROW(KRCleanCollapsedPolygon(nullptr, 3, true, aiOut), std::logic_error);
}

TEST(KRCleanCollapsedPolygons, CompactsInPlace)
{
    std::vector<int> conn = {1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 9};
    std::vector<unsigned char> counts = {3, 3, 4, 3};
    int iNumConnects = -1;
    int iNumPolygons = -1;
    EXPECT_TRUE(KRCleanCollapsedPolygons(conn.data(), 13, counts.data(), 4, true, &iNumConnects, &iNumPolygons));
    EXPECT_EQ(iNumConnects, 8);
    EXPECT_EQ(iNumPolygons, 3);
    EXPECT_EQ(std::vector<int>(conn.begin(), conn.begin() + 8), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(std::vector<unsigned char>(counts.begin(), counts.begin() + 3), (std::vector<unsigned char>{3, 3, 2}));

    std::vector<int> two = {1, 2, 3, 4, 4, 4};
    std::vector<unsigned char> twoCounts = {3, 3};
    EXPECT_TRUE(KRCleanCollapsedPolygons(two.data(), 6, twoCounts.data(), 2, false, &iNumConnects, &iNumPolygons));
    EXPECT_EQ(iNumConnects, 3);
    EXPECT_EQ(iNumPolygons, 1);

    std::vector<int> clean = {1, 2, 3, 3, 4, 5, 6};
    std::vector<unsigned char> cleanCounts = {3, 4};
    EXPECT_FALSE(KRCleanCollapsedPolygons(clean.data(), 7, cleanCounts.data(), 2, true, &iNumConnects, &iNumPolygons));
    EXPECT_EQ(iNumConnects, 7);
    EXPECT_EQ(iNumPolygons, 2);
    EXPECT_EQ(clean, (std::vector<int>{1, 2, 3, 3, 4, 5, 6}));
}

// Pins a mended fault: vertex counts running past the connectivity were followed out of range.
TEST(KRCleanCollapsedPolygons, StopsAtCountsBeyondTheConnectivity)
{
    std::vector<int> conn = {1, 2, 3, 4, 5};
    std::vector<unsigned char> counts = {3, 200};
    int iNumConnects = -1;
    int iNumPolygons = -1;
    EXPECT_THROW(static_cast<void>(KRCleanCollapsedPolygons(conn.data(), 5, counts.data(), 2, true, &iNumConnects, &iNumPolygons)),
                 std::logic_error);
    krtest::ContinueOnAssert cont;
    EXPECT_TRUE(KRCleanCollapsedPolygons(conn.data(), 5, counts.data(), 2, true, &iNumConnects, &iNumPolygons));
    EXPECT_EQ(iNumConnects, 3);
    EXPECT_EQ(iNumPolygons, 1);
}
