/*
 * Checks how a triangle mesh is split into vertices with averaged normals: corners that share an
 * input vertex stay together only while their triangle normals differ by less than a crease angle.
 * Small hand-made meshes fix the rules for flat, folded, empty and badly indexed input, and random
 * meshes are compared with a plain grouping written out in the test. Output vertices are numbered
 * in the order in which the corners first need them, and the expected index lists depend on that.
 */
#include "GeoTestSupport.h"
#include "zvlConstants.h"
#include "zvlTriangleVertexSplitterDouble.h"

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

using V3 = zvl::Vector3<double>;

// Copies ordinary vectors into the array type the splitter takes, so that tests can write meshes
// as brace lists.
struct SplitterMesh
{
    zvl::Array<unsigned int> indices;
    zvl::Array<V3> vertices;
    SplitterMesh(std::vector<V3> v, std::vector<unsigned int> i)
    {
        for (const V3& p : v) vertices.add(p);
        for (unsigned int k : i) indices.add(k);
    }
};

constexpr double kSplitterPi = 3.141592653589793;

class GeoSplitter : public geotest::GeoTest
{
};

TEST_F(GeoSplitter, FlatQuadKeepsItsFourVertices)
{
    SplitterMesh m({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, {0, 1, 2, 0, 2, 3});
    zvl::TriangleVertexSplitterDouble s(30.0 * kSplitterPi / 180.0, m.indices, m.vertices);
    // Both triangles have the normal (0, 0, 1). Their angle of 0 is below 30 degrees, so the
    // corners at vertices 0 and 2 are shared.
    EXPECT_EQ(4u, s.vertexArray()->size());
    const std::vector<unsigned int> expected{0, 1, 2, 0, 2, 3};
    EXPECT_EQ(expected, std::vector<unsigned int>(s.triangleIndices()->begin(), s.triangleIndices()->end()));
    const zvl::ref<zvl::Array<V3>> normals = s.vertexNormals();
    for (const V3& n : *normals) EXPECT_NEAR(1.0, n.z(), 1e-12);
}

TEST_F(GeoSplitter, CreaseAngleZeroGivesEveryTriangleItsOwnCorners)
{
    SplitterMesh m({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, {0, 1, 2, 0, 2, 3});
    zvl::TriangleVertexSplitterDouble s(0.0, m.indices, m.vertices);
    // The angle must be strictly below the limit, and nothing is below 0, so even coplanar
    // triangles share nothing: 2 triangles times 3 corners.
    EXPECT_EQ(6u, s.vertexArray()->size());
    const std::vector<unsigned int> original{0, 1, 2, 0, 2, 3};
    const zvl::ref<zvl::Array<unsigned int>> o = s.perVertexOriginalIndices();
    EXPECT_EQ(original, std::vector<unsigned int>(o->begin(), o->end()));
}

TEST_F(GeoSplitter, CubeGetsFourCornersPerFaceWithTheFaceNormal)
{
    std::vector<V3> corners;
    // The bits of k are the coordinates: bit 0 is x, bit 1 is y and bit 2 is z, so corner 5 is (1,
    // 0, 1).
    for (int k = 0; k < 8; ++k) corners.push_back(V3(k & 1, (k >> 1) & 1, (k >> 2) & 1));
    // Outward-wound quads of the unit cube.
    const unsigned int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<unsigned int> idx;
    // Cuts each quad along q[0] to q[2]. Its two triangles are coplanar and share those two
    // corners, while neighbouring faces meet at 90 degrees and split, hence 6 faces times 4
    // corners.
    for (const auto& q : quads)
        for (unsigned int k : {q[0], q[1], q[2], q[0], q[2], q[3]}) idx.push_back(k);
    SplitterMesh m(corners, idx);
    zvl::TriangleVertexSplitterDouble s(30.0 * kSplitterPi / 180.0, m.indices, m.vertices);
    const zvl::ref<zvl::Array<V3>> v = s.vertexArray();
    const zvl::ref<zvl::Array<V3>> n = s.vertexNormals();
    const zvl::ref<zvl::Array<unsigned int>> t = s.triangleIndices();
    ASSERT_EQ(24u, v->size());
    for (size_t tri = 0; tri < 12; ++tri)
    {
        const V3 a = v->get(t->get(3 * tri)), b = v->get(t->get(3 * tri + 1)), c = v->get(t->get(3 * tri + 2));
        // The face normal is computed from the output positions, so a wrong index, position or
        // normal would each show in the dot product.
        V3 face = (b - a).cross(c - a);
        face.normalize();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(1.0, n->get(t->get(3 * tri + k)).dot(face), 1e-12);
    }
}

TEST_F(GeoSplitter, NormalsExactlyAtTheCreaseAngleSplit)
{
    // Two triangles folded by exactly 90 degrees along the edge 0-1.
    SplitterMesh m({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)}, {0, 1, 2, 1, 0, 3});
    zvl::TriangleVertexSplitterDouble exact(kSplitterPi / 2, m.indices, m.vertices);
    // The normals are (0, 0, 1) and (0, 1, 0). At the exact angle vertices 0 and 1 are doubled,
    // giving 6; a limit wider by 1e-9 keeps them single, giving 4.
    EXPECT_EQ(6u, exact.vertexArray()->size());
    zvl::TriangleVertexSplitterDouble wider(kSplitterPi / 2 + 1e-9, m.indices, m.vertices);
    EXPECT_EQ(4u, wider.vertexArray()->size());
}

TEST_F(GeoSplitter, EmptyIndicesGiveEmptyArrays)
{
    SplitterMesh m({V3(0, 0, 0)}, {});
    zvl::TriangleVertexSplitterDouble s(1.0, m.indices, m.vertices);
    EXPECT_EQ(0u, s.triangleIndices()->size());
    // The mesh has a vertex, but no triangle uses it: only vertices used by triangles reach the
    // output.
    EXPECT_EQ(0u, s.vertexArray()->size());
    EXPECT_EQ(0u, s.vertexNormals()->size());
    EXPECT_EQ(0u, s.perVertexOriginalIndices()->size());
}

// Mended: a second call used to set only the first copies.
TEST_F(GeoSplitter, InputIndicesAnswerTheSameOnEveryCall)
{
    SplitterMesh m({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)}, {0, 1, 2, 1, 0, 3});
    // 0.1 radians is far below the 90 degree fold, so vertices 0 and 1 each get a second copy, at
    // output positions 3 and 4 in the order 1, 0.
    zvl::TriangleVertexSplitterDouble s(0.1, m.indices, m.vertices);
    const zvl::ref<zvl::Array<unsigned int>> first = s.perVertexOriginalIndices();
    const zvl::ref<zvl::Array<unsigned int>> second = s.perVertexOriginalIndices();
    const std::vector<unsigned int> expected{0, 1, 2, 1, 0, 3};
    EXPECT_EQ(expected, std::vector<unsigned int>(first->begin(), first->end()));
    EXPECT_EQ(expected, std::vector<unsigned int>(second->begin(), second->end()));
}

// Mended: an index past the vertices read and wrote outside the first-copy array.
TEST_F(GeoSplitter, CornerPastTheVerticesGetsUndefinedCorners)
{
    SplitterMesh m({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {0, 1, 7, 0, 1, 2});
    zvl::TriangleVertexSplitterDouble s(0.5, m.indices, m.vertices);
    // The splitter is built outside the checked call, so the assertion has to come from asking for
    // the indices, not from the constructor.
    geotest::expectAssert([&] { s.triangleIndices(); }, nullptr, "Triangle index beyond the vertex array");

    zvl::TriangleVertexSplitterDouble go(0.5, m.indices, m.vertices);
    geotest::ContinueOnAssert keepGoing;
    const zvl::ref<zvl::Array<unsigned int>> t = go.triangleIndices();
    // One bad corner makes all three corners of its triangle undefined, and that triangle adds no
    // vertices: the valid one after it still starts at 0.
    const std::vector<unsigned int> expected{zvl::UNDEFINED_UINT, zvl::UNDEFINED_UINT, zvl::UNDEFINED_UINT, 0, 1, 2};
    EXPECT_EQ(expected, std::vector<unsigned int>(t->begin(), t->end()));
    EXPECT_EQ(3u, go.vertexArray()->size());
}

// On random meshes of shared vertices the split matches a brute-force
// grouping: each corner, in triangle order, joins the first group of its
// input vertex whose averaged normal is within the angle (arc-cosine test).
TEST_F(GeoSplitter, MatchesABruteForceGroupingOnRandomMeshes)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round)
    {
        std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
        const unsigned int vertexCount = 12;
        std::vector<V3> v;
        for (unsigned int k = 0; k < vertexCount; ++k) v.push_back(V3(coordinate(random), coordinate(random), coordinate(random) * 0.2));
        std::uniform_int_distribution<unsigned int> pick(0, vertexCount - 1);
        std::vector<unsigned int> idx;
        // Picks may repeat a vertex within a triangle. Such a triangle has no area, which brings
        // the zero normal into the comparison.
        for (int t = 0; t < 40; ++t)
            for (int k = 0; k < 3; ++k) idx.push_back(pick(random));
        // Runs from 0.2 to 2.1 radians, so limits on both sides of a right angle are covered.
        const double angle = 0.2 + 0.1 * round;
        SplitterMesh m(v, idx);
        zvl::TriangleVertexSplitterDouble s(angle, m.indices, m.vertices);
        const zvl::ref<zvl::Array<unsigned int>> out = s.triangleIndices();
        const zvl::ref<zvl::Array<unsigned int>> original = s.perVertexOriginalIndices();

        // One expected output vertex, whose number is its position in the list. The sum of unit
        // normals is kept unnormalized so that each joining corner has equal weight.
        struct Group
        {
            unsigned int input;
            V3 sum;
        };
        std::vector<Group> groups;
        std::vector<unsigned int> expected;
        for (size_t t = 0; t < idx.size() / 3; ++t)
        {
            const V3 a = v[idx[3 * t]];
            V3 n = (v[idx[3 * t + 1]] - a).cross(v[idx[3 * t + 2]] - a);
            if (!n.normalize()) n = V3();
            for (int k = 0; k < 3; ++k)
            {
                const unsigned int input = idx[3 * t + k];
                // The list's size stands for "no group found" and is at the same time the number
                // the new group will get.
                size_t chosen = groups.size();
                for (size_t g = 0; g < groups.size(); ++g)
                {
                    if (groups[g].input != input) continue;
                    V3 average = groups[g].sum;
                    if (!average.normalize()) average = V3();
                    // A zero normal has no direction, so it joins no group and no later corner
                    // joins its group: each corner of a triangle without area becomes its own
                    // vertex.
                    const bool zero = n.lengthSquared() == 0.0 || average.lengthSquared() == 0.0;
                    // Rounding can push the dot product of two unit vectors just past 1, where the
                    // arc-cosine is NaN; the comparison would then fail and split equal normals.
                    const double d = std::fmax(-1.0, std::fmin(1.0, n.dot(average)));
                    if (!zero && std::fabs(std::acos(d)) < angle)
                    {
                        chosen = g;
                        // The first group that fits wins, even if a later one is closer.
                        break;
                    }
                }
                if (chosen == groups.size()) groups.push_back({input, V3()});
                // Added only after the choice, so the average that later corners are tested
                // against moves with every corner that joins.
                groups[chosen].sum += n;
                expected.push_back(static_cast<unsigned int>(chosen));
            }
        }
        ASSERT_EQ(expected, std::vector<unsigned int>(out->begin(), out->end())) << round;
        ASSERT_EQ(groups.size(), original->size());
        for (size_t g = 0; g < groups.size(); ++g) EXPECT_EQ(groups[g].input, original->get(g));

        // The routine over plain arrays, renumbering the indices in place.
        std::vector<unsigned int> inPlace(idx);
        zvl::TriangleVertexSplitterDouble::Records records;
        // The same array is input and output here, so the routine must have read a triangle's
        // indices before it overwrites them.
        zvl::TriangleVertexSplitterDouble::split(angle, inPlace.data(), inPlace.size(), v.size(),
                                                 [&v](unsigned int i) { return v[i]; }, inPlace.data(), &records);
        ASSERT_EQ(expected, inPlace) << round;
        ASSERT_EQ(std::vector<unsigned int>(original->begin(), original->end()), records.originalIndex) << round;
    }
}

} // namespace
