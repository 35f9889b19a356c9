/*
 * Runs zvl::VertexCompactor, which drops vertices that no index uses and renumbers the rest in
 * order of first use. Vertices from NumberedVertices() have positions that reveal their number, so
 * a misplaced one is noticed at once. The tests check the new indices, the original numbers and
 * the positions against each other, then which arrays are shared between queries, and last what an
 * out-of-range index does with and without throwing assertions.
 */
#include "../../LibUnstructGrid/tests/Foundation/EngineTestSupport.h"
#include "../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "GeometryTestSupport.h"
#include "zvlConstants.h"
#include "zvlVertexCompactor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using geomtest::MakeArray;
using geomtest::ToVector;
using geomtest::UIntVec;
using geomtest::Vec3fVec;
using zvl::Vec3f;

// Vertex i at (i, 2i, -i): a position names its vertex.
Vec3fVec NumberedVertices(unsigned int count)
{
    Vec3fVec vertices;
    for (unsigned int i = 0; i < count; ++i)
        vertices.emplace_back(static_cast<float>(i), static_cast<float>(2 * i), -static_cast<float>(i));
    return vertices;
}

} // namespace

TEST(VertexCompactor, KeepsTheUsedVerticesInOrderOfFirstUse)
{
    struct CompactCase
    {
        const char* pszName;
        unsigned int numVertices;
        UIntVec indices;
        UIntVec expectedIndices;
        // One entry per kept vertex, so its length is the size of the compacted vertex array.
        UIntVec expectedOriginals;
    };
    // In the first case 5 becomes 0, 2 becomes 1, the second 5 reuses 0 and 9 becomes 2; the other
    // seven vertices vanish. With every vertex used the count stays the same, but the order still
    // follows first use.
    const std::vector<CompactCase> cases = {
        {"repeated and sparse indices", 10, {5, 2, 5, 9}, {0, 1, 0, 2}, {5, 2, 9}},
        {"every vertex used", 4, {3, 1, 0, 2, 1}, {0, 1, 2, 3, 1}, {3, 1, 0, 2}},
        {"first and last vertex", 6, {5, 0}, {0, 1}, {5, 0}},
        {"no indices", 3, {}, {}, {}},
    };
    for (const CompactCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const Vec3fVec vertices = NumberedVertices(c.numVertices);
        const zvl::ref<zvl::Array<unsigned int>> indices = MakeArray(c.indices);
        const zvl::ref<zvl::Array<Vec3f>> positions = MakeArray(vertices);
        zvl::VertexCompactor compactor(*indices, *positions);
        const UIntVec newIndices = ToVector(compactor.indices());
        const UIntVec originals = ToVector(compactor.perVertexOriginalIndices());
        EXPECT_EQ(c.expectedIndices, newIndices);
        EXPECT_EQ(c.expectedOriginals, originals);
        // The defining property: new index k names the input index k.
        for (size_t k = 0; k < newIndices.size(); ++k)
            EXPECT_EQ(c.indices[k], originals.at(newIndices[k]));
        Vec3fVec expectedPositions;
        for (unsigned int o : c.expectedOriginals)
            expectedPositions.push_back(vertices[o]);
        EXPECT_EQ(expectedPositions, ToVector(compactor.vertexArray()));

        // The same through inputs that are not framework arrays.
        const geomtest::VectorView<unsigned int> indexView(c.indices);
        const geomtest::VectorView<Vec3f> positionView(vertices);
        zvl::VertexCompactor viaViews(indexView, positionView);
        // Here the positions are asked for before the indices, the reverse of the order above, so
        // neither query may rely on the other having run first.
        EXPECT_EQ(expectedPositions, ToVector(viaViews.vertexArray()));
        EXPECT_EQ(c.expectedIndices, ToVector(viaViews.indices()));
    }
}

TEST(VertexCompactor, SharesItsIndexArraysAndMakesNewPositionArrays)
{
    const zvl::ref<zvl::Array<unsigned int>> indices = MakeArray(UIntVec{5, 2, 5, 9});
    const zvl::ref<zvl::Array<Vec3f>> positions = MakeArray(NumberedVertices(10));
    zvl::ref<zvl::Array<unsigned int>> kept;
    {
        // The first query of any kind computes everything.
        zvl::VertexCompactor compactor(*indices, *positions);
        const zvl::ref<zvl::Array<Vec3f>> first = compactor.vertexArray();
        const zvl::ref<zvl::Array<Vec3f>> second = compactor.vertexArray();
        // Both arrays are held in variables, so the second cannot reuse the address of a released
        // first one and the pointer comparison is meaningful.
        EXPECT_NE(first.p(), second.p());
        EXPECT_EQ(ToVector(first), ToVector(second));
        EXPECT_EQ(compactor.indices().p(), compactor.indices().p());
        kept = compactor.perVertexOriginalIndices();
        EXPECT_EQ(kept.p(), compactor.perVertexOriginalIndices().p());
    }
    // The caller's reference outlives the compactor.
    EXPECT_EQ((UIntVec{5, 2, 9}), ToVector(kept));
}

TEST(VertexCompactor, IndexBeyondTheVerticesKeepsNoVertex)
{
    // Index 7 is past the three vertices, with valid indices on both sides of it to show that the
    // numbering carries on.
    const zvl::ref<zvl::Array<unsigned int>> indices = MakeArray(UIntVec{1, 7, 1, 0});
    const zvl::ref<zvl::Array<Vec3f>> positions = MakeArray(NumberedVertices(3));
    {
        zvl::VertexCompactor compactor(*indices, *positions);
        // The check runs in the query, not in the constructor. The compactor that failed is then
        // left behind and a new one is used below.
        krtest::ExpectAssert([&] { compactor.indices(); }, "index < maxVertexCount");
    }
    krtest::ContinueOnAssert cont;
    zvl::VertexCompactor compactor(*indices, *positions);
    const unsigned int u = zvl::UNDEFINED_UINT;
    // 1 becomes 0, 7 becomes undefined without using up a number, the second 1 finds 0 again, and
    // 0 becomes 1. Vertex 2 is unused, so two positions remain.
    EXPECT_EQ((UIntVec{0, u, 0, 1}), ToVector(compactor.indices()));
    EXPECT_EQ((UIntVec{1, 0}), ToVector(compactor.perVertexOriginalIndices()));
    EXPECT_EQ(2u, compactor.vertexArray()->size());
}
