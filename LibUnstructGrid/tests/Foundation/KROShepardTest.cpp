/*
 * Checks the interpolation of a scalar and a vector at one point from nodes weighted by their
 * distance. Most tests go through interpolate(), which runs the overload over KRVector positions
 * and the one over single precision positions, and returns the result they share. The tests for
 * missing inputs and bad indices call KRShepard3D directly, since they need null arguments or a
 * different id list for each overload. Outputs start at -99, which no case expects as an answer,
 * so an output left alone can be told from one set to zero.
 */
#include "Foundation/KROShepard.h"
#include "Foundation/KROVector.h"
#include "zvlArray.h"
#include "zvlVector3.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Holds both outputs of one call, so the two overloads can be compared and a single value
// returned.
struct Result
{
    double scalar;
    KRVector vector;
};

// Runs both forms, the one over engine vectors and the one over a framework
// array of floats, and checks that they agree (the positions used here are
// exact in single precision).
Result interpolate(std::vector<KRVector> const& nodes, std::vector<int> const& ids, double const* pfScalars,
                   KRVector const* pVectors, int iWeighting, KRVector const& point)
{
    Result r{-99.0, KRVector(-99, -99, -99)};
    KRShepard3D(nodes.data(), ids.data(), static_cast<int>(ids.size()), pfScalars, pVectors, iWeighting, &point,
                &r.scalar, &r.vector);

    zvl::Array<zvl::Vec3f> floats;
    for (KRVector const& n : nodes)
        floats.add(zvl::Vec3f(static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)));
    // The overload over the float array takes unsigned ids, so the list is converted; the ids
    // passed in must not be negative.
    std::vector<unsigned int> uids(ids.begin(), ids.end());
    Result f{-99.0, KRVector(-99, -99, -99)};
    KRShepard3D(&floats, uids.data(), static_cast<int>(uids.size()), pfScalars, pVectors, iWeighting, &point,
                &f.scalar, &f.vector);
    // The comparison is exact, so node positions added to these tests should also be representable
    // as float.
    EXPECT_EQ(f.scalar, r.scalar);
    EXPECT_EQ(f.vector, r.vector);
    return r;
}

} // namespace

TEST(KRShepard, WeightsFallOffWithTheSelectedPower)
{
    const std::vector<KRVector> nodes = {KRVector(1, 0, 0), KRVector(-2, 0, 0)};
    const double scalars[] = {10.0, 20.0};
    const KRVector vectors[] = {KRVector(10, 0, 0), KRVector(0, 20, -5)};
    struct Case { int selector; double scalar; KRVector vector; };
    // The nodes lie at distances 1 and 2 from the origin. Selector 1 weights by 1/d^2, that is 1
    // and 1/4, or 4/5 and 1/5 once normalised, and 10 * 4/5 + 20 * 1/5 = 12. Selector 2 weights by
    // 1/d^4, that is 1 and 1/16, or 16/17 and 1/17, and (160 + 20) / 17 = 180/17.
    const Case cases[] = {
        {1, 12.0, KRVector(8.0, 4.0, -1.0)},                         // weights 4/5 and 1/5
        {2, 180.0 / 17.0, KRVector(160.0 / 17, 20.0 / 17, -5.0 / 17)},  // weights 16/17 and 1/17
        {0, 180.0 / 17.0, KRVector(160.0 / 17, 20.0 / 17, -5.0 / 17)},  // any other selector as 2
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.selector);
        const Result r = interpolate(nodes, {0, 1}, scalars, vectors, c.selector, KR_ZERO_VEC);
        EXPECT_NEAR(r.scalar, c.scalar, 1e-12);
        EXPECT_NEAR(r.vector.x, c.vector.x, 1e-12);
        EXPECT_NEAR(r.vector.y, c.vector.y, 1e-12);
        EXPECT_NEAR(r.vector.z, c.vector.z, 1e-12);
    }
}

TEST(KRShepard, PointOnANodeGivesThatNodesValuesExactly)
{
    const std::vector<KRVector> nodes = {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(0, 1, 0),
                                         KRVector(1, 0, 0)};
    const double scalars[] = {1.0, 2.5, 3.0, 7.0};
    const KRVector vectors[] = {KRVector(1, 1, 1), KRVector(2, 0.1, -3), KRVector(3, 3, 3), KRVector(7, 7, 7)};
    Result r = interpolate(nodes, {0, 1, 2, 3}, scalars, vectors, 1, KRVector(1, 0, 0));
    EXPECT_EQ(r.scalar, 2.5);  // node 3 is at the same place, but node 1 comes first
    EXPECT_EQ(r.vector, KRVector(2, 0.1, -3));
    // The order of the id list decides between coincident nodes, not the node number: with 3
    // listed before 1, node 3 supplies the values.
    r = interpolate(nodes, {3, 2, 1}, scalars, vectors, 2, KRVector(1, 0, 0));
    EXPECT_EQ(r.scalar, 7.0);
    EXPECT_EQ(r.vector, KRVector(7, 7, 7));
    // Closer than the resolution of the distance counts as on the node.
    r = interpolate(nodes, {0, 2}, scalars, vectors, 1, KRVector(1e-19, 0, 0));
    EXPECT_EQ(r.scalar, 1.0);
}

TEST(KRShepard, InterpolatesBetweenNodesThroughTheIndexList)
{
    // The list picks nodes 4 and 1 of a larger array; values are indexed the
    // same way.
    const std::vector<KRVector> nodes = {KRVector(9, 9, 9), KRVector(2, 0, 0), KRVector(9, 9, 9),
                                         KRVector(9, 9, 9), KRVector(0, 0, 0)};
    const double scalars[] = {100.0, 4.0, 100.0, 100.0, 2.0};
    // Nodes 4 and 1 are at (0,0,0) and (2,0,0), both at squared distance 26 from the point, so the
    // result is (2 + 4) / 2. Using list positions instead of ids would pick up the 100s.
    const Result mid = interpolate(nodes, {4, 1}, scalars, nullptr, 1, KRVector(1, 5, 0));
    EXPECT_DOUBLE_EQ(mid.scalar, 3.0);  // equidistant: the mean
    EXPECT_EQ(mid.vector, KR_ZERO_VEC);  // no vector values: the output stays zero

    // A constant field is reproduced anywhere: the weights sum to one.
    const double constant[] = {6.5, 6.5, 6.5, 6.5, 6.5};
    // The point coincides with no node, so the value comes from the weighted sum and is compared
    // with a small tolerance for rounding.
    const Result c = interpolate(nodes, {0, 1, 2, 3, 4}, constant, nullptr, 2, KRVector(0.3, -0.7, 2.0));
    EXPECT_NEAR(c.scalar, 6.5, 1e-13);
}

TEST(KRShepard, UsesTheFirstSixteenNodesOnly)
{
    std::vector<KRVector> nodes;
    std::vector<double> scalars;
    std::vector<int> ids;
    for (int i = 0; i < 20; ++i)
    {
        // Nodes 16 to 19 sit on the sample point: taken into account, they
        // would decide the answer.
        nodes.push_back(i < 16 ? KRVector(i + 1, 0, 0) : KRVector(0, 0, 0));
        scalars.push_back(i < 16 ? 5.0 : 1000.0);
        ids.push_back(i);
    }
    // The sixteen nodes that count all carry 5, so the weighted mean is 5 whatever their
    // distances; a node on the sample point would give 1000.
    const Result r = interpolate(nodes, ids, scalars.data(), nullptr, 1, KR_ZERO_VEC);
    EXPECT_NEAR(r.scalar, 5.0, 1e-13);
}

TEST(KRShepard, MissingInputsAndOutputs)
{
    const std::vector<KRVector> nodes = {KRVector(1, 0, 0), KRVector(-1, 0, 0)};
    const int ids[] = {0, 1};
    const double scalars[] = {1.0, 3.0};
    const KRVector point(0, 0, 0);
    double s = -99.0;
    KRVector v(-99, -99, -99);

    // Without positions, ids or a sample point the call returns before it touches the outputs, so
    // the -99s survive all three calls.
    KRShepard3D(static_cast<KRVector const*>(nullptr), ids, 2, scalars, nullptr, 1, &point, &s, &v);
    KRShepard3D(nodes.data(), nullptr, 2, scalars, nullptr, 1, &point, &s, &v);
    KRShepard3D(nodes.data(), ids, 2, scalars, nullptr, 1, nullptr, &s, &v);
    EXPECT_EQ(s, -99.0);
    EXPECT_EQ(v, KRVector(-99, -99, -99));

    // Missing values are treated differently from missing geometry: the outputs are written, as
    // zero.
    KRShepard3D(nodes.data(), ids, 2, nullptr, nullptr, 1, &point, &s, &v);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(v, KR_ZERO_VEC);

    KRShepard3D(nodes.data(), ids, 2, scalars, nullptr, 1, &point, nullptr, nullptr);  // no outputs: fine
    // With a count of zero or less there is nothing to sum, and the output is still set to zero.
    KRShepard3D(nodes.data(), ids, 0, scalars, nullptr, 1, &point, &s, nullptr);
    EXPECT_EQ(s, 0.0);
    s = -99.0;
    KRShepard3D(nodes.data(), ids, -3, scalars, nullptr, 1, &point, &s, nullptr);
    EXPECT_EQ(s, 0.0);
}

TEST(KRShepard, RejectsNodeIndicesOutsideThePositions)
{
    const std::vector<KRVector> nodes = {KRVector(1, 0, 0), KRVector(-1, 0, 0)};
    zvl::Array<zvl::Vec3f> floats;
    floats.add(zvl::Vec3f(1, 0, 0));
    floats.add(zvl::Vec3f(-1, 0, 0));
    const int badIds[] = {0, -1};
    // Index 2 is one past the end of the two positions. The array overload can detect that because
    // the array knows its length, while the overload over a bare pointer is given no node count,
    // so its bad list uses a negative index.
    const unsigned int badUids[] = {0, 2};
    const double scalars[] = {1.0, 3.0, 5.0};
    const KRVector point(0, 0, 0);
    double s = -99.0;
    EXPECT_THROW(KRShepard3D(nodes.data(), badIds, 2, scalars, nullptr, 1, &point, &s, nullptr), std::logic_error);
    EXPECT_THROW(KRShepard3D(&floats, badUids, 2, scalars, nullptr, 1, &point, &s, nullptr), std::logic_error);

    // From here to the end of the test a failed assertion no longer throws, so the two
    // EXPECT_THROW checks have to come before it.
    krtest::ContinueOnAssert cont;
    s = -99.0;
    KRShepard3D(nodes.data(), badIds, 2, scalars, nullptr, 1, &point, &s, nullptr);
    // Node 0 is valid and comes first in the list, yet its value of 1 does not leak into the
    // output: a bad index gives zero, not a partial sum.
    EXPECT_EQ(s, 0.0);
    s = -99.0;
    KRShepard3D(&floats, badUids, 2, scalars, nullptr, 1, &point, &s, nullptr);
    EXPECT_EQ(s, 0.0);
}
