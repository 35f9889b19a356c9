/*
 * Checks which edges the extractors derive from polygon index lists, and in what order they return
 * them. Most tests wrap plain vectors in framework arrays, feed them to a fresh extractor and read
 * the line indices back as a flat vector, two entries per edge. That vector is compared entry by
 * entry, so order counts: the mesh extractor sorts by packed key, while the outline and triangle
 * mesh extractors are expected to keep the order in which edges first appear. The last test feeds
 * broken input and checks both the assertion and what is left after continuing past it.
 */
#include "../../LibUnstructGrid/tests/Foundation/EngineTestSupport.h"
#include "../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "GeometryTestSupport.h"
#include "zvlConstants.h"
#include "zvlEdgeKey.h"
#include "zvlMeshEdgeExtractor.h"
#include "zvlOutlineEdgeExtractor.h"
#include "zvlTriangleMeshEdgeExtractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using geomtest::kDeg;
using geomtest::MakeArray;
using geomtest::ToVector;
using geomtest::UIntVec;
using geomtest::Vec3fVec;
using zvl::Vec3f;

// 2^31, the smallest index whose top bit is set. Such indices show whether a comparison or a shift
// treats an index as signed.
const unsigned int kTopBitIndex = 0x80000000u;

// Two triangles (0, 1, 2) and (2, 1, 3) over the edge 1-2 along y; the
// second is folded up about that edge by foldDeg degrees, so its normal is
// (-sin f, 0, cos f) and the first's is +Z.
Vec3fVec FoldedPair(double foldDeg)
{
    // At 0 degrees vertex 3 lies at (1, 0.5, 0), in the plane of the first triangle; at 90 degrees
    // it stands at (0, 0.5, 1), straight above the shared edge.
    const double f = foldDeg * kDeg;
    return {Vec3f(-1, 0.5f, 0), Vec3f(0, 0, 0), Vec3f(0, 1, 0),
            Vec3f(static_cast<float>(std::cos(f)), 0.5f, static_cast<float>(std::sin(f)))};
}

// Fed to an outline extractor: primitives of one size, or a face list.
struct OutlineCase
{
    const char* pszName;
    // A shared edge is expected in the output when the normals of its faces differ by more than
    // this angle: with 30, a fold of 20 degrees gives no line and one of 90 does. Edges of a
    // single face are expected whatever the angle.
    double creaseDeg;
    double maxDeg;   // 0: no maximum angle
    Vec3fVec vertices;
    unsigned int verticesPerPrimitive;   // 0: indices are a face list
    UIntVec indices;
    // Index pairs with the smaller index first, in the order the faces first name the edges.
    // Triangle (2, 1, 3) after (0, 1, 2) therefore adds only 1-3 and 2-3, since 1-2 already has
    // its place.
    UIntVec expectedLines;
};

std::vector<OutlineCase> OutlineCases()
{
    // The second triangle runs through the shared edge from 2 to 1, against the first one's 1 to
    // 2. This opposite winding makes both normals point the same way when the fold is 0.
    const UIntVec pair = {0, 1, 2, 2, 1, 3};
    // Edge 1-2 shared by three triangles; vertex 4 folds the third one.
    Vec3fVec three = FoldedPair(20);
    three.push_back(Vec3f(static_cast<float>(std::cos(45 * kDeg)), 0.5f, static_cast<float>(std::sin(45 * kDeg))));
    // The second face stands at 90 degrees and makes 1-2 an outline edge; the third lies flat with
    // the first again. Its angle of 0 must not take the edge back out.
    Vec3fVec stuck = FoldedPair(90);
    stuck.push_back(Vec3f(1, 0.5f, 0));
    // A unit quad in z = 0 facing +Z and a pentagon in x = 1 sharing its
    // edge 1-2.
    const Vec3fVec quadAndPentagon = {Vec3f(0, 0, 0), Vec3f(1, 0, 0),      Vec3f(1, 1, 0),   Vec3f(0, 1, 0),
                                      Vec3f(1, 1.5f, 0.8f), Vec3f(1, 0.5f, 1.5f), Vec3f(1, -0.5f, 0.8f)};
    // Each face is its vertex count followed by that many indices: 4 with 0, 1, 2, 3, then 5 with
    // 2, 1, 6, 5, 4.
    const UIntVec faceList = {4, 0, 1, 2, 3, 5, 2, 1, 6, 5, 4};
    // With all its corners on one line, the second triangle has no area and a zero normal. The dot
    // product with such a normal is 0, the value a right angle would give, and the case expects
    // edge 1-2 to be kept at a crease angle of 60.
    Vec3fVec degenerate = FoldedPair(0);
    degenerate[3] = Vec3f(0, 2, 0);   // on the line of edge 1-2
    // The position in this list matters: ComputesOneUnitNormalPerFace takes the quad and pentagon
    // case by its index 12, so a case inserted before it must move that index too.
    return {
        {"flat pair: the shared edge is no outline", 30, 0, FoldedPair(0), 3, pair, {0, 1, 0, 2, 1, 3, 2, 3}},
        {"pair folded by 90 degrees", 30, 0, FoldedPair(90), 3, pair, {0, 1, 1, 2, 0, 2, 1, 3, 2, 3}},
        {"fold at 150 degrees beyond a maximum of 120", 30, 120, FoldedPair(150), 3, pair, {0, 1, 0, 2, 1, 3, 2, 3}},
        {"fold at 150 degrees without a maximum", 30, 0, FoldedPair(150), 3, pair, {0, 1, 1, 2, 0, 2, 1, 3, 2, 3}},
        {"fold at 100 degrees within a maximum of 120", 30, 120, FoldedPair(100), 3, pair,
         {0, 1, 1, 2, 0, 2, 1, 3, 2, 3}},
        {"fold within the crease angle", 30, 0, FoldedPair(20), 3, pair, {0, 1, 0, 2, 1, 3, 2, 3}},
        // 20 degrees from the first face, then 45 from the first but 25 from
        // the second: only the first face counts.
        {"third face compared with the first face only", 30, 0, three, 3, {0, 1, 2, 2, 1, 3, 2, 1, 4},
         {0, 1, 1, 2, 0, 2, 1, 3, 2, 3, 1, 4, 2, 4}},
        {"an outline edge stays one", 30, 0, stuck, 3, {0, 1, 2, 2, 1, 3, 2, 1, 4},
         {0, 1, 1, 2, 0, 2, 1, 3, 2, 3, 1, 4, 2, 4}},
        {"degenerate neighbour (zero normal)", 60, 0, degenerate, 3, pair, {0, 1, 1, 2, 0, 2, 1, 3, 2, 3}},
        {"trailing indices are ignored", 30, 0, FoldedPair(0), 3, {0, 1, 2, 2, 1, 3, 0}, {0, 1, 0, 2, 1, 3, 2, 3}},
        {"fewer indices than one primitive", 30, 0, FoldedPair(0), 3, {0, 1}, {}},
        {"segments: both edges of a segment are one face's", 30, 0, FoldedPair(0), 2, {0, 1, 1, 2}, {0, 1, 1, 2}},
        {"quad and pentagon at 90 degrees", 30, 0, quadAndPentagon, 0, faceList,
         {0, 1, 1, 2, 2, 3, 0, 3, 1, 6, 5, 6, 4, 5, 2, 4}},
        {"quad and pentagon within a wide crease angle", 100, 0, quadAndPentagon, 0, faceList,
         {0, 1, 2, 3, 0, 3, 1, 6, 5, 6, 4, 5, 2, 4}},
        {"empty face list", 30, 0, FoldedPair(0), 0, {}, {}},
    };
}

UIntVec RunOutlineCase(const OutlineCase& c)
{
    // Held in a named reference so that the positions outlive the extractor built on them, through
    // to the lineIndices call.
    const zvl::ref<zvl::Array<Vec3f>> vertices = MakeArray(c.vertices);
    zvl::OutlineEdgeExtractor extractor(c.creaseDeg * kDeg, *vertices);
    // Without a maximum the setter isn't called at all, so these cases also cover the extractor's
    // own default. When there is one, it is set before the faces are added.
    if (c.maxDeg > 0)
        extractor.setMaxAngleForOutlineEdge(c.maxDeg * kDeg);
    const zvl::ref<zvl::Array<unsigned int>> indices = MakeArray(c.indices);
    if (c.verticesPerPrimitive == 0)
        extractor.addFaceList(*indices);
    else
        extractor.addPrimitives(c.verticesPerPrimitive, *indices, nullptr);
    return ToVector(extractor.lineIndices());
}

UIntVec MeshLines(unsigned int verticesPerPrimitive, const UIntVec& indices)
{
    zvl::MeshEdgeExtractor extractor;
    extractor.addPrimitives(verticesPerPrimitive, *MakeArray(indices));
    return ToVector(extractor.lineIndices());
}

// Takes one key per triangle, not per index: six indices go with two keys.
UIntVec TriangleMeshLines(const UIntVec& triangles, const UIntVec& keys)
{
    zvl::TriangleMeshEdgeExtractor extractor;
    extractor.setTriangles(*MakeArray(triangles), *MakeArray(keys));
    return ToVector(extractor.lineIndices());
}

} // namespace

TEST(EdgeKey, OrdersItsPairAndPacksItIntoOneKey)
{
    const zvl::EdgeKey e(7, 3);
    EXPECT_EQ(3u, e.index1());
    EXPECT_EQ(7u, e.index2());
    EXPECT_TRUE(e == zvl::EdgeKey(3, 7));
    // The smaller index fills the upper 32 bits: (3, 7) packs to 3 * 4294967296 + 7 = 12884901895.
    EXPECT_EQ((int64_t(3) << 32) + 7, e.toKeyVal());
    EXPECT_TRUE(zvl::EdgeKey::fromkeyVal(e.toKeyVal()) == e);

    // Comparison is unsigned, also for indices with the top bit set, whose
    // keys are negative.
    const zvl::EdgeKey big(kTopBitIndex, 1);
    // The key of big is still positive, because its smaller index 1 sits in the upper half. Read
    // as signed, 2^31 would be negative and would sort before 2, turning this comparison round.
    EXPECT_TRUE(zvl::EdgeKey(1, 2) < big);
    EXPECT_FALSE(big < zvl::EdgeKey(1, 2));
    EXPECT_TRUE(zvl::EdgeKey(1, 2) < zvl::EdgeKey(1, 3));
    // A key is negative only when both indices have the top bit set, since the smaller one
    // supplies the sign bit.
    EXPECT_LT(zvl::EdgeKey(kTopBitIndex, kTopBitIndex + 1).toKeyVal(), 0);
    // Unpacking a negative key must not let its sign spread into the first index or borrow from
    // the second.
    const zvl::EdgeKey back = zvl::EdgeKey::fromkeyVal(zvl::EdgeKey(kTopBitIndex + 5, 0xffffffffu).toKeyVal());
    EXPECT_EQ(kTopBitIndex + 5, back.index1());
    EXPECT_EQ(0xffffffffu, back.index2());
    // A key built with its halves swapped is ordered again.
    const zvl::EdgeKey swapped = zvl::EdgeKey::fromkeyVal((int64_t(9) << 32) + 4);
    EXPECT_EQ(4u, swapped.index1());
    EXPECT_EQ(9u, swapped.index2());
}

TEST(MeshEdgeExtractor, GivesEveryDistinctEdgeOnceSorted)
{
    struct MeshCase
    {
        const char* pszName;
        unsigned int verticesPerPrimitive;
        UIntVec indices;
        UIntVec expected;
    };
    // The two quads have eight sides, but 1-2 belongs to both, so seven edges are expected. In the
    // segment case 3-3 joins a vertex to itself and is dropped, and 1-0 repeats 0-1.
    const std::vector<MeshCase> cases = {
        {"two quads", 4, {0, 1, 2, 3, 1, 4, 5, 2}, {0, 1, 0, 3, 1, 2, 1, 4, 2, 3, 2, 5, 4, 5}},
        {"segments, one of them degenerate", 2, {0, 1, 3, 3, 2, 1, 1, 0}, {0, 1, 1, 2}},
        {"trailing indices are ignored", 3, {0, 1, 2, 2, 1, 3, 5}, {0, 1, 0, 2, 1, 2, 1, 3, 2, 3}},
        {"fewer indices than one primitive", 3, {0, 1}, {}},
        {"single points add nothing", 1, {0, 1, 2}, {}},
        // Keys are ordered as signed 64-bit values: a smaller index with the
        // top bit set sorts first.
        {"indices of 2^31 and above", 2, {kTopBitIndex, 1, 3, 2, kTopBitIndex + 1, kTopBitIndex, 0xffffffffu, 0},
         {kTopBitIndex, kTopBitIndex + 1, 0, 0xffffffffu, 1, kTopBitIndex, 2, 3}},
    };
    for (const MeshCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.expected, MeshLines(c.verticesPerPrimitive, c.indices));
    }
}

// Builds the expected edges independently in a std::set of packed keys, which removes duplicates
// and sorts by signed value just as the extractor's output must.
TEST(MeshEdgeExtractor, MatchesAnOrderedSetOnRandomPolygons)
{
    // Index ranges that need few bits, many bits, and all 32 (the packed sort
    // takes different widths for each).
    for (unsigned int range : {5u, 1000u, 300000u, 0xffffffffu})
    {
        SCOPED_TRACE(range);
        // The range doubles as the seed, so each range gets its own sequence and a failure can be
        // repeated.
        geomtest::TestLcg lcg(range);
        zvl::MeshEdgeExtractor extractor;
        std::set<int64_t> expectedKeys;
        for (int call = 0; call < 6; ++call)
        {
            // Gives polygons of 2 to 5 vertices, with a new size for each call on the same
            // extractor.
            const unsigned int n = 2 + lcg.next(4);
            // The length is a multiple of n, from 1 to 2000 primitives, so no trailing indices
            // occur here.
            UIntVec indices(n * (1 + lcg.next(2000)));
            // For the widest range about half the indices fall in 2^31 to 2^31 + 49 and the rest
            // in 0 to 49. That mixes negative and positive keys, and the small pools make many
            // edges repeat.
            for (unsigned int& i : indices)
                i = range == 0xffffffffu && lcg.next(2) ? kTopBitIndex + lcg.next(50) : lcg.next(range == 0xffffffffu ? 50 : range);
            extractor.addPrimitives(n, indices.data(), indices.size());
            for (size_t p = 0; p + n <= indices.size(); p += n)
                for (unsigned int j = 0; j < n; ++j)
                {
                    // The modulo closes the polygon from its last vertex to its first. For n = 2
                    // it yields a-b and b-a, which pack to the same key.
                    const unsigned int a = indices[p + j], b = indices[p + (j + 1) % n];
                    if (a != b)
                        expectedKeys.insert(zvl::EdgeKey(a, b).toKeyVal());
                }
            // Checks after the second, fourth and sixth call. More primitives follow the first two
            // checks, so edges handed out once must still be merged with later ones.
            if (call % 2 == 1)
            {
                // Asking in between changes nothing and may be repeated.
                UIntVec expected;
                for (int64_t key : expectedKeys)
                {
                    const zvl::EdgeKey e = zvl::EdgeKey::fromkeyVal(key);
                    expected.push_back(e.index1());
                    expected.push_back(e.index2());
                }
                EXPECT_EQ(expected, ToVector(extractor.lineIndices()));
                EXPECT_EQ(expected, ToVector(extractor.lineIndices()));
            }
        }
    }
}

TEST(MeshEdgeExtractor, ReadsFaceListsOfMixedSizes)
{
    zvl::MeshEdgeExtractor extractor;
    // Holds a triangle, a quad, a single vertex 7 and the segment 5-5. The last two only join a
    // vertex to itself and add no edge; 1-2 is shared, which leaves six edges.
    extractor.addFaceList(*MakeArray(UIntVec{3, 0, 1, 2, 4, 2, 1, 3, 4, 1, 7, 2, 5, 5}));
    EXPECT_EQ((UIntVec{0, 1, 0, 2, 1, 2, 1, 3, 2, 4, 3, 4}), ToVector(extractor.lineIndices()));
}

TEST(OutlineEdgeExtractor, KeepsBoundaryAndCreaseEdges)
{
    for (const OutlineCase& c : OutlineCases())
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.expectedLines, RunOutlineCase(c));
    }
}

TEST(OutlineEdgeExtractor, ComputesOneUnitNormalPerFace)
{
    const OutlineCase c = OutlineCases()[12];   // quad and pentagon
    const zvl::ref<zvl::Array<Vec3f>> vertices = MakeArray(c.vertices);
    zvl::OutlineEdgeExtractor extractor(c.creaseDeg * kDeg, *vertices);
    extractor.addFaceList(*MakeArray(c.indices));
    // The face without area must still take up an entry, and a zero normal instead of a division
    // by zero length. Skipping it would shift the normals of faces added later.
    extractor.addPrimitives(3, *MakeArray(UIntVec{0, 1, 1}), nullptr);   // no area
    const std::vector<Vec3f>& normals = extractor.faceNormals();
    ASSERT_EQ(3u, normals.size());
    geomtest::ExpectNearVec(Vec3f(0, 0, 1), normals[0]);
    geomtest::ExpectNearVec(Vec3f(-1, 0, 0), normals[1]);
    geomtest::ExpectNearVec(Vec3f(0, 0, 0), normals[2]);
}

TEST(OutlineEdgeExtractor, UsesGivenFaceNormalsAndReadsPositionsThroughTheInterface)
{
    // Flat positions, read through the value-array interface, but normals
    // given as folded: the given normals decide.
    const Vec3fVec positions = FoldedPair(0);
    // The view only refers to the vector, so positions has to stay alive as long as the view is
    // read.
    const geomtest::VectorView<Vec3f> view(positions);
    const UIntVec pair = {0, 1, 2, 2, 1, 3};
    {
        zvl::OutlineEdgeExtractor extractor(30 * kDeg, view);
        // These normals are 90 degrees apart, beyond the crease angle of 30, so 1-2 is expected
        // although the positions are flat.
        const std::vector<Vec3f> given = {Vec3f(0, 0, 1), Vec3f(-1, 0, 0)};
        extractor.addPrimitives(3, pair.data(), pair.size(), &given);
        EXPECT_EQ((UIntVec{0, 1, 1, 2, 0, 2, 1, 3, 2, 3}), ToVector(extractor.lineIndices()));
    }
    {
        // The same faces added one per call continue the face numbering.
        zvl::OutlineEdgeExtractor extractor(30 * kDeg, view);
        // With no normals given they are computed from the flat positions. Both come out equal,
        // and 1-2 drops out, unlike in the block above.
        extractor.addPrimitives(3, pair.data(), 3, nullptr);
        extractor.addPrimitives(3, pair.data() + 3, 3, nullptr);
        EXPECT_EQ((UIntVec{0, 1, 0, 2, 1, 3, 2, 3}), ToVector(extractor.lineIndices()));
        EXPECT_EQ(2u, extractor.faceNormals().size());
    }
    {
        zvl::OutlineEdgeExtractor extractor(30 * kDeg, view);
        const std::vector<Vec3f> tooFew = {Vec3f(0, 0, 1)};
        // Two faces need two normals; asking for the missing second one must throw rather than
        // read past the vector.
        EXPECT_THROW(extractor.addPrimitives(3, pair.data(), pair.size(), &tooFew), std::out_of_range);
    }
}

TEST(TriangleMeshEdgeExtractor, DropsEdgesInsideOneKey)
{
    struct KeyCase
    {
        const char* pszName;
        UIntVec triangles;
        UIntVec keys;
        UIntVec expected;
    };
    const unsigned int u = zvl::UNDEFINED_UINT;
    // An edge keeps the key of the triangle that first named it, and is dropped once another
    // triangle of that same key uses it. With keys 4 and 4 the diagonal 0-2 goes; with 4 and 5 it
    // stays, in the place where the first triangle put it.
    const std::vector<KeyCase> cases = {
        {"one key: the diagonal goes", {0, 1, 2, 0, 2, 3}, {4, 4}, {0, 1, 1, 2, 2, 3, 0, 3}},
        {"two keys: the diagonal stays", {0, 1, 2, 0, 2, 3}, {4, 5}, {0, 1, 1, 2, 0, 2, 2, 3, 0, 3}},
        // The edge 0-2 keeps key 1 past a triangle of key 2, then a triangle
        // of key 1 clears it.
        {"a later triangle of the recorded key clears it", {0, 1, 2, 0, 2, 3, 2, 0, 4}, {1, 2, 1},
         {0, 1, 1, 2, 2, 3, 0, 3, 0, 4, 2, 4}},
        {"edges first recorded by an undefined key are never output", {0, 1, 2, 0, 2, 3}, {u, 5}, {2, 3, 0, 3}},
        {"trailing indices are ignored", {0, 1, 2, 0, 2, 3, 7}, {4, 4}, {0, 1, 1, 2, 2, 3, 0, 3}},
        // Its edges 0-1 and 1-0 are one edge of one key.
        {"a triangle with two equal corners keeps no edge", {0, 0, 1}, {1}, {}},
        {"no triangles", {0, 1}, {}, {}},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.expected, TriangleMeshLines(c.triangles, c.keys));
    }
}

TEST(EdgeExtractors, NoInputGivesAnEmptyArray)
{
    zvl::MeshEdgeExtractor mesh;
    EXPECT_EQ(0u, mesh.lineIndices()->size());
    // An outline extractor over zero vertices must also answer when no face was ever added.
    const zvl::ref<zvl::Array<Vec3f>> none = new zvl::Array<Vec3f>();
    zvl::OutlineEdgeExtractor outline(0.5, *none);
    EXPECT_EQ(0u, outline.lineIndices()->size());
    zvl::TriangleMeshEdgeExtractor triangles;
    EXPECT_EQ(0u, triangles.lineIndices()->size());
}

// Each misuse fails its assertion; under the continue action the extractor
// then stays inside its arrays (the sanitizers watch) and gives the edges of
// the sound input only.
TEST(EdgeExtractors, MisuseFailsItsAssertionAndStaysInsideTheArrays)
{
    struct MisuseCase
    {
        const char* pszName;
        // A callable instead of a stored result, because every case runs twice: once to see the
        // assertion fail and once to go on past it. Each run builds its own extractor, so nothing
        // carries over.
        std::function<UIntVec()> run;
        const char* pszAssertion;
        UIntVec expectedAfterContinue;
    };
    const UIntVec tri = {0, 1, 2};
    auto outline = [](unsigned int numVertices, const std::function<void(zvl::OutlineEdgeExtractor&)>& feed) {
        // All vertices lie at the origin, so every face normal is zero. The sound input is a
        // single triangle at most, whose edges have one face each and are output without any angle
        // being compared.
        const zvl::ref<zvl::Array<Vec3f>> vertices = MakeArray(Vec3fVec(numVertices, Vec3f(0, 0, 0)));
        zvl::OutlineEdgeExtractor extractor(0.5, *vertices);
        feed(extractor);
        return ToVector(extractor.lineIndices());
    };
    auto mesh = [](const std::function<void(zvl::MeshEdgeExtractor&)>& feed) {
        zvl::MeshEdgeExtractor extractor;
        feed(extractor);
        return ToVector(extractor.lineIndices());
    };
    // A bad face is left out as a whole, while sound faces before it keep their edges. A face
    // count of 0 ends the reading of its list: the triangle that follows it in that case isn't
    // expected either.
    const std::vector<MisuseCase> cases = {
        {"mesh: no vertices per primitive",
         [&] { return mesh([&](zvl::MeshEdgeExtractor& e) { e.addPrimitives(0, tri.data(), 3); }); },
         "verticesPerPrimitive > 0", {}},
        {"mesh: no vertices per primitive, array form",
         [&] { return mesh([&](zvl::MeshEdgeExtractor& e) { e.addPrimitives(0, *MakeArray(tri)); }); },
         "verticesPerPrimitive > 0", {}},
        {"mesh: no indices", [&] { return mesh([](zvl::MeshEdgeExtractor& e) { e.addPrimitives(3, nullptr, 3); }); },
         "indices", {}},
        {"mesh: no index count",
         [&] { return mesh([&](zvl::MeshEdgeExtractor& e) { e.addPrimitives(3, tri.data(), 0); }); },
         "indexCount > 0", {}},
        {"mesh: face past the end of its list",
         [&] {
             // The second face claims 4 vertices with only 5 and 6 left: 5 + 4 = 9 exceeds the 7
             // entries. No edge 5-6 may appear.
             return mesh([](zvl::MeshEdgeExtractor& e) { e.addFaceList(*MakeArray(UIntVec{3, 0, 1, 2, 4, 5, 6})); });
         },
         "i + numVerticesInFace <= numFaceListEntries", {0, 1, 0, 2, 1, 2}},
        {"mesh: face count beyond any list",
         [&] {
             // In 32 bits 1 + 0xffffffff wraps to 0 and would pass the bounds check, so the sum
             // has to be formed in a wider type for the assertion to fail.
             return mesh([](zvl::MeshEdgeExtractor& e) { e.addFaceList(*MakeArray(UIntVec{0xffffffffu, 0, 1})); });
         },
         "i + numVerticesInFace <= numFaceListEntries", {}},
        {"mesh: face of no vertices",
         [&] { return mesh([](zvl::MeshEdgeExtractor& e) { e.addFaceList(*MakeArray(UIntVec{0, 3, 0, 1, 2})); }); },
         "numVerticesInFace > 0", {}},
        {"outline: no vertices per primitive",
         [&] { return outline(3, [&](zvl::OutlineEdgeExtractor& e) { e.addPrimitives(0, tri.data(), 3, nullptr); }); },
         "verticesPerPrimitive > 0", {}},
        {"outline: face past the end of its list",
         [&] {
             return outline(3, [](zvl::OutlineEdgeExtractor& e) { e.addFaceList(*MakeArray(UIntVec{3, 0, 1, 2, 9})); });
         },
         "i + numVerticesInFace <= numFaceListEntries", {0, 1, 1, 2, 0, 2}},
        {"outline: vertex index beyond the vertices",
         [&] {
             return outline(3, [](zvl::OutlineEdgeExtractor& e) {
                 // Index 7 lies beyond the three vertices. Reading must go on after that triangle,
                 // as the expected lines are those of the second one.
                 e.addPrimitives(3, *MakeArray(UIntVec{0, 1, 7, 0, 1, 2}), nullptr);
             });
         },
         "vertex index < vertex count", {0, 1, 1, 2, 0, 2}},
        // No vertices means no buckets: nothing may be hashed modulo zero.
        {"outline: faces over no vertices",
         [&] { return outline(0, [&](zvl::OutlineEdgeExtractor& e) { e.addPrimitives(3, tri.data(), 3, nullptr); }); },
         "vertex index < vertex count", {}},
        {"triangle mesh: fewer keys than triangles",
         [] { return TriangleMeshLines({0, 1, 2, 0, 2, 3}, {4}); }, "triangleKeys.size() >= numTris", {0, 1, 1, 2, 0, 2}},
    };
    for (const MisuseCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        krtest::ExpectAssert([&] { c.run(); }, c.pszAssertion);
        // Created after the ExpectAssert call, which needs the assertion to take its normal
        // course, and gone at the end of each pass, before the next case.
        krtest::ContinueOnAssert cont;
        EXPECT_EQ(c.expectedAfterContinue, c.run());
    }
}
