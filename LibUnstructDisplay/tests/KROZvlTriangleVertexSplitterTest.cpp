/*
 * Runs the engine's triangle splitter and zvl::TriangleVertexSplitter on the same triangle lists
 * and demands equal results, with no tolerance on positions and normals. The shared inputs come
 * from SplitterMeshes, where tests find a mesh by its place in the list, so the order of the
 * entries matters. Further tests look at the list of triangle normals the engine appends to, at
 * empty input and at indices past the nodes. The engine splits on the first query, so a test has
 * to call an accessor before it reads that list.
 */
#include "../../LibUnstructGrid/tests/Foundation/EngineTestSupport.h"
#include "../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRONodesValueArray.h"
#include "KROZvlTriangleVertexSplitter.h"
#include "zvlConstants.h"
#include "zvlTriangleVertexSplitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Radians per degree: a crease of 30 becomes about 0.524. Tests that pass a bare 0.5 give the
// angle in radians, about 28.6 degrees.
const double kSplitterDeg = 3.14159265358979323846 / 180.0;

using SplitterUInts = std::vector<unsigned int>;
using SplitterVecs = std::vector<zvl::Vec3f>;

template <typename T>
std::vector<T> SplitterValues(const zvl::ref<zvl::Array<T>>& array)
{
    // A null array is recorded as a failure here, because two null arrays would otherwise both
    // turn into empty vectors and compare equal. The check is non-fatal, since gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    EXPECT_TRUE(array.notNull());
    return array.isNull() ? std::vector<T>() : std::vector<T>(array->begin(), array->end());
}

struct SplitterMesh
{
    const char* pszName;
    double creaseDeg;
    std::vector<KRVector> nodes;
    // Flat list of node indices, three to a triangle; one or two left over at the end form no
    // triangle.
    SplitterUInts triangles;
};

// A height field of w x h quads with pseudo-random heights in steps of 0.1
// (not exact in single precision), cut into two triangles each, plus the
// cases of a flat, a folded and a fan-shaped pair.
std::vector<SplitterMesh> SplitterMeshes()
{
    // Tests take entries [2] and [3] by number and the height field with back(), so a new mesh
    // belongs after the fourth entry here. The folded pair meets at 90 degrees along the edge 1-2,
    // well above its crease of 30.
    std::vector<SplitterMesh> meshes = {
        {"flat pair", 30, {{-1, 0.5, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0.5, 0}}, {0, 1, 2, 2, 1, 3}},
        {"folded pair", 30, {{-1, 0.5, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0.5, 1}}, {0, 1, 2, 2, 1, 3}},
        {"pair with trailing indices", 30, {{-1, 0.5, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0.5, 1}}, {0, 1, 2, 2, 1, 3, 1, 0}},
        {"degenerate triangle", 30, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 3}},
    };
    // Gives 41 x 31 = 1271 nodes and 2400 triangles.
    const int w = 40, h = 30;
    SplitterMesh field = {"bumpy height field", 35, {}, {}};
    unsigned int seed = 12345u;
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i)
        {
            // Unsigned arithmetic wraps by definition, so the fixed seed yields the same heights
            // in each run.
            seed = seed * 1664525u + 1013904223u;
            // The offset of 1000 in x makes rounding to float coarse (steps of about 0.00006), so
            // normals computed from unrounded doubles would differ from those of the
            // single-precision view.
            field.nodes.push_back(KRVector(0.1 * i + 1000.0, 0.1 * j, 0.1 * ((seed >> 20) % 8)));
        }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            const unsigned int v = static_cast<unsigned int>(j * (w + 1) + i);
            const unsigned int up = v + static_cast<unsigned int>(w + 1);
            // Both triangles run the same way round and share the diagonal from v to up + 1. For v
            // = 0 they are 0, 1, 42 and 0, 42, 41.
            field.triangles.insert(field.triangles.end(), {v, v + 1, up + 1, v, up + 1, up});
        }
    meshes.push_back(field);
    return meshes;
}

void FillNodes(const std::vector<KRVector>& positions, KRNodes* pNodes)
{
    for (const KRVector& p : positions)
        pNodes->AddGrow(p);
}

} // namespace

TEST(KRZvlTriangleVertexSplitter, GivesTheFrameworkSplittersResults)
{
    for (const SplitterMesh& mesh : SplitterMeshes())
    {
        SCOPED_TRACE(mesh.pszName);
        KRNodes nodes(false, false);
        FillNodes(mesh.nodes, &nodes);
        const zvl::ref<zvl::Array<unsigned int>> triangles =
            new zvl::Array<unsigned int>(mesh.triangles.data(), mesh.triangles.size());

        KRZvlTriangleVertexSplitter engine(mesh.creaseDeg * kSplitterDeg, *triangles, &nodes, nullptr);
        // The framework splitter as the display model runs it: over a
        // single-precision view of the nodes.
        const KRNodesValueArray view(nodes);
        zvl::TriangleVertexSplitter framework(mesh.creaseDeg * kSplitterDeg, *triangles, view);

        // Indices are compared first: they tell which corners share a split vertex, and the arrays
        // below are ordered by those vertices.
        EXPECT_EQ(SplitterValues(framework.triangleIndices()), SplitterValues(engine.triangleIndices()));
        EXPECT_EQ(SplitterValues(framework.perVertexOriginalIndices()), SplitterValues(engine.perVertexOriginalIndices()));
        const SplitterVecs positions = SplitterValues(engine.vertexArray());
        const SplitterVecs normals = SplitterValues(engine.vertexNormals());
        EXPECT_TRUE(SplitterValues(framework.vertexArray()) == positions);
        EXPECT_TRUE(SplitterValues(framework.vertexNormals()) == normals);
        // Equality alone would also hold if both splitters returned nothing.
        EXPECT_FALSE(positions.empty());
        EXPECT_EQ(positions.size(), normals.size());
    }
}

TEST(KRZvlTriangleVertexSplitter, AppendsOneUnitNormalPerWholeTriangle)
{
    const SplitterMesh mesh = SplitterMeshes()[2];   // folded pair, trailing indices
    KRNodes nodes(false, false);
    FillNodes(mesh.nodes, &nodes);
    const zvl::ref<zvl::Array<unsigned int>> triangles =
        new zvl::Array<unsigned int>(mesh.triangles.data(), mesh.triangles.size());
    // The list is appended to, not replaced.
    SplitterVecs triangleNormals = {zvl::Vec3f(7, 7, 7)};
    KRZvlTriangleVertexSplitter splitter(30 * kSplitterDeg, *triangles, &nodes, &triangleNormals);
    EXPECT_EQ(1u, triangleNormals.size());   // nothing before the first query
    // The crease of 30 degrees is exceeded, so nodes 1 and 2 are doubled: 4 nodes + 2 = 6
    // vertices. This call also triggers the split that fills triangleNormals.
    EXPECT_EQ(6u, splitter.vertexNormals()->size());
    // One entry from before plus two triangles; the trailing indices 1, 0 add none. The check is
    // fatal because the next lines index the list.
    ASSERT_EQ(3u, triangleNormals.size());
    EXPECT_TRUE(triangleNormals[0] == zvl::Vec3f(7, 7, 7));
    EXPECT_TRUE(triangleNormals[1] == zvl::Vec3f(0, 0, 1));
    // Triangle 2, 1, 3 has the edges (0, -1, 0) and (0, -0.5, 1), whose cross product is (-1, 0,
    // 0).
    EXPECT_TRUE(triangleNormals[2] == zvl::Vec3f(-1, 0, 0));
    // Further queries do not split again.
    splitter.triangleIndices();
    EXPECT_EQ(3u, triangleNormals.size());

    // A degenerate triangle gives the zero vector.
    const SplitterMesh flatLine = SplitterMeshes()[3];
    KRNodes lineNodes(false, false);
    FillNodes(flatLine.nodes, &lineNodes);
    const zvl::ref<zvl::Array<unsigned int>> lineTriangles =
        new zvl::Array<unsigned int>(flatLine.triangles.data(), flatLine.triangles.size());
    SplitterVecs lineNormals;
    KRZvlTriangleVertexSplitter lineSplitter(30 * kSplitterDeg, *lineTriangles, &lineNodes, &lineNormals);
    lineSplitter.triangleIndices();
    // The degenerate triangle keeps its slot, so entry i still belongs to triangle i.
    ASSERT_EQ(2u, lineNormals.size());
    EXPECT_TRUE(lineNormals[0] == zvl::Vec3f());
    EXPECT_FLOAT_EQ(1.0f, lineNormals[1].length());
}

TEST(KRZvlTriangleVertexSplitter, EmptyTrianglesGiveEmptyOutputs)
{
    KRNodes nodes(false, false);
    nodes.AddGrow(KRVector(0, 0, 0));
    const zvl::ref<zvl::Array<unsigned int>> none = new zvl::Array<unsigned int>();
    SplitterVecs triangleNormals;
    KRZvlTriangleVertexSplitter splitter(0.5, *none, &nodes, &triangleNormals);
    // The accessors are dereferenced directly: with no triangles they still have to return an
    // array, not null.
    EXPECT_EQ(0u, splitter.triangleIndices()->size());
    EXPECT_EQ(0u, splitter.vertexArray()->size());
    EXPECT_EQ(0u, splitter.perVertexOriginalIndices()->size());
    EXPECT_EQ(0u, splitter.vertexNormals()->size());
    EXPECT_TRUE(triangleNormals.empty());
}

TEST(KRZvlTriangleVertexSplitter, TriangleWithANodeIndexBeyondTheNodesGetsNoVertices)
{
    KRNodes nodes(false, false);
    FillNodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, &nodes);
    const SplitterUInts input = {0, 1, 2, 2, 1, 9};
    const zvl::ref<zvl::Array<unsigned int>> triangles = new zvl::Array<unsigned int>(input.data(), input.size());
    {
        KRZvlTriangleVertexSplitter splitter(0.5, *triangles, &nodes, nullptr);
        // Checks that the bad index is reported. The second half then lets the run continue past
        // the same assertion and looks at what the splitter delivers.
        krtest::ExpectAssert([&] { splitter.triangleIndices(); }, "triangle index < vertex count");
    }
    krtest::ContinueOnAssert cont;
    SplitterVecs triangleNormals;
    KRZvlTriangleVertexSplitter splitter(0.5, *triangles, &nodes, &triangleNormals);
    const unsigned int u = zvl::UNDEFINED_UINT;
    // Index 9 is past the three nodes, and it voids the whole second triangle: its corners 2 and 1
    // are undefined too, although those nodes exist.
    EXPECT_EQ((SplitterUInts{0, 1, 2, u, u, u}), SplitterValues(splitter.triangleIndices()));
    EXPECT_EQ((SplitterUInts{0, 1, 2}), SplitterValues(splitter.perVertexOriginalIndices()));
    ASSERT_EQ(2u, triangleNormals.size());
    // The voided triangle still appends a zero normal, which keeps the list in step with the
    // triangles.
    EXPECT_TRUE(triangleNormals[1] == zvl::Vec3f());

    // Without nodes every triangle is such a triangle.
    KRZvlTriangleVertexSplitter noNodes(0.5, *triangles, nullptr, nullptr);
    EXPECT_EQ((SplitterUInts{u, u, u, u, u, u}), SplitterValues(noNodes.triangleIndices()));
    EXPECT_EQ(0u, noNodes.vertexArray()->size());
}

// The engine splitter works over the nodes its triangles use, renumbered:
// its results are those of the framework splitter over every node, lent in
// place (no renumbering), on a surface that uses a scattered tenth of many
// nodes, with a triangle reaching past the nodes and trailing indices.
TEST(KRZvlTriangleVertexSplitter, SplitsOverTheUsedNodesAsOverAllNodes)
{
    const SplitterMesh field = SplitterMeshes().back();
    // The field's nodes spread over ten times as many, in a shuffled order.
    const unsigned int uiNumNodes = static_cast<unsigned int>(field.nodes.size()) * 10;
    std::vector<unsigned int> place(field.nodes.size());
    unsigned int seed = 99u;
    for (size_t i = 0; i < place.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The random part is 0 to 9, so node i lands in its own run of ten: node 3 somewhere in 30
        // to 39, the last one, 1270, at most at 12709. No two nodes can share a place.
        place[i] = static_cast<unsigned int>(i) * 10 + (seed >> 28) % 10;
    }
    KRNodes nodes(false, false);
    std::vector<zvl::Vec3f> all(uiNumNodes);
    // The filler nodes lie at y = -1 and z = 2, away from the field, so a vertex taken from a
    // wrong node shows up in the positions.
    for (unsigned int n = 0; n < uiNumNodes; ++n)
        all[n] = zvl::Vec3f(static_cast<float>(n), -1.0f, 2.0f);
    for (size_t i = 0; i < place.size(); ++i)
        all[place[i]] = zvl::Vec3f(static_cast<float>(field.nodes[i].x), static_cast<float>(field.nodes[i].y),
                                   static_cast<float>(field.nodes[i].z));
    // The nodes are filled from the rounded floats, not from the field's doubles, so both
    // splitters start from exactly the same coordinates.
    for (const zvl::Vec3f& p : all)
        nodes.AddGrow(KRVector(p.x(), p.y(), p.z()));
    SplitterUInts input;
    for (unsigned int v : field.triangles)
        input.push_back(place[v]);
    // The first three indices form a triangle whose last corner is past the nodes; 3 and 4 are
    // left over.
    input.insert(input.end(), {place[0], place[1], uiNumNodes + 5, 3, 4});
    const zvl::ref<zvl::Array<unsigned int>> triangles = new zvl::Array<unsigned int>(input.data(), input.size());

    krtest::ContinueOnAssert cont;
    SplitterVecs engineNormals;
    KRZvlTriangleVertexSplitter engine(field.creaseDeg * kSplitterDeg, *triangles, &nodes, &engineNormals);
    const zvl::ref<zvl::Array<zvl::Vec3f>> lent = new zvl::Array<zvl::Vec3f>(all.data(), all.size());
    zvl::TriangleVertexSplitter framework(field.creaseDeg * kSplitterDeg, *triangles, *lent);

    const SplitterUInts indices = SplitterValues(engine.triangleIndices());
    EXPECT_EQ(SplitterValues(framework.triangleIndices()), indices);
    EXPECT_EQ(SplitterValues(framework.perVertexOriginalIndices()), SplitterValues(engine.perVertexOriginalIndices()));
    EXPECT_TRUE(SplitterValues(framework.vertexArray()) == SplitterValues(engine.vertexArray()));
    EXPECT_TRUE(SplitterValues(framework.vertexNormals()) == SplitterValues(engine.vertexNormals()));
    // The triangle past the nodes has no vertices; the trailing indices keep
    // their values.
    const unsigned int u = zvl::UNDEFINED_UINT;
    // Fatal, because stepping back five from the end needs a list of the full length.
    ASSERT_EQ(input.size(), indices.size());
    EXPECT_EQ((SplitterUInts{u, u, u, 3, 4}), SplitterUInts(indices.end() - 5, indices.end()));
    // 2400 field triangles and the voided one give 2401 normals.
    EXPECT_EQ(field.triangles.size() / 3 + 1, engineNormals.size());
}
