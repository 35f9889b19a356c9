/*
 * Builds small drawables of points, lines and triangle sheets in memory, splits them and checks
 * the outputs against the captured batches, which are lists of source primitive numbers, one list
 * per output drawable. Most tests go one way: a helper makes the source, a splitter cuts it, and
 * the batches are compared with a hand-written answer, a plain reference batching or the output's
 * own vertices. Point sources make primitive and vertex numbers the same, so exact batches can be
 * written down. Triangle sheets share corners between primitives and so exercise the renumbering
 * of vertices. The last tests pass arguments the splitter must refuse and name the assertion that
 * does it.
 */
#include "AssertTestSupport.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableGeoSplitter.h"
#include "zvlPrimitiveSet.h"
#include "zvlUniformGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using Batches = zvl::DrawableGeoSplitter::Batches;

// A drawable of one indexed set over the given vertices.
zvl::ref<zvl::DrawableGeo> splitterSource(const std::vector<zvl::Vec3f>& vertices, zvl::PrimitiveType type,
                                          const std::vector<unsigned int>& indices)
{
    // The drawable gets exactly one primitive set, which the splitter demands of a source. Normals
    // and texture coordinates stay unset unless the caller adds them. The type decides how many
    // indices make a primitive: with PT_TRIANGLES, primitive p is made of indices 3p to 3p + 2.
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(new zvl::Array<zvl::Vec3f>(vertices.data(), vertices.size()));
    zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(type);
    set->setIndices(new zvl::Array<unsigned int>(indices.data(), indices.size()));
    geo->addPrimitiveSet(set.p());
    return geo;
}

// Points: primitive p is vertex p.
zvl::ref<zvl::DrawableGeo> pointSource(const std::vector<zvl::Vec3f>& points)
{
    // Each index occurs once, so points at the same position still count as separate vertices, and
    // an output holds as many vertices as its batch has points.
    std::vector<unsigned int> indices(points.size());
    std::iota(indices.begin(), indices.end(), 0u);
    return splitterSource(points, zvl::PT_POINTS, indices);
}

// A side x side grid of unit quads in the xy plane, two triangles each,
// with normals and texture coordinates.
zvl::ref<zvl::DrawableGeo> triangleSheet(unsigned int side)
{
    std::vector<zvl::Vec3f> vertices;
    for (unsigned int y = 0; y <= side; ++y)
        for (unsigned int x = 0; x <= side; ++x) vertices.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
    std::vector<unsigned int> indices;
    for (unsigned int y = 0; y < side; ++y)
    {
        for (unsigned int x = 0; x < side; ++x)
        {
            // The vertex rows are side + 1 long. For side = 2 and the quad at x = 1, y = 0, a is 1
            // and the triangles are 1, 2, 5 and 1, 5, 4. They share two corners, which an output
            // holding both must store once.
            const unsigned int a = y * (side + 1) + x;
            indices.insert(indices.end(), {a, a + 1, a + side + 2, a, a + side + 2, a + side + 1});
        }
    }
    zvl::ref<zvl::DrawableGeo> geo = splitterSource(vertices, zvl::PT_TRIANGLES, indices);
    zvl::ref<zvl::Array<zvl::Vec3f>> normals = new zvl::Array<zvl::Vec3f>(vertices.size());
    zvl::ref<zvl::Array<zvl::Vec2f>> coords = new zvl::Array<zvl::Vec2f>(vertices.size());
    // The vertex number is written into the normal's z and the coordinate's x, so a normal or
    // coordinate copied from the wrong vertex shows up as a wrong number. A constant normal,
    // though natural for a flat sheet, would hide it.
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        (*normals)[i] = zvl::Vec3f(0.0f, 0.0f, static_cast<float>(i));
        (*coords)[i] = zvl::Vec2f(static_cast<float>(i), 0.5f);
    }
    geo->setNormalArray(normals.p());
    geo->setTextureCoordArray(coords.p());
    return geo;
}

// The indices are read through the set's own accessor, so 16-bit and 32-bit sets come out as the
// same type and can be compared directly.
std::vector<unsigned int> outputIndices(const zvl::DrawableGeo* geo)
{
    std::vector<unsigned int> indices;
    const zvl::PrimitiveSet* set = geo->primitiveSet(0);
    for (size_t i = 0; i < set->indexCount(); ++i) indices.push_back(set->index(i));
    return indices;
}

// A null array gives an empty vector, so two drawables that both lack normals compare equal
// without a separate case.
template <typename T>
std::vector<T> splitterArrayValues(const zvl::ref<zvl::Array<T>>& array)
{
    return array.isNull() ? std::vector<T>() : std::vector<T>(array->ptr(), array->ptr() + array->size());
}

// Every output corner names the source corner's vertex data, and new
// vertices are numbered in order of first use.
void expectOutputsMatchBatches(const zvl::DrawableGeo* source, const zvl::DrawableGeoSplitter& splitter,
                               const Batches& batches, size_t n)
{
    // An ASSERT here leaves this helper and not the test that called it. It keeps the loops below
    // from reading drawables or indices that do not exist.
    ASSERT_EQ(batches.size(), splitter.geoCount());
    const zvl::PrimitiveSet* srcSet = source->primitiveSet(0);
    for (size_t g = 0; g < batches.size(); ++g)
    {
        const zvl::DrawableGeo* out = splitter.geo(g);
        const std::vector<unsigned int> indices = outputIndices(out);
        // n is the number of indices per primitive here (3 for triangles, 2 for lines), not the
        // number of primitives per batch.
        ASSERT_EQ(batches[g].size() * n, indices.size());
        unsigned int nextNew = 0;
        for (size_t b = 0; b < batches[g].size(); ++b)
        {
            for (size_t c = 0; c < n; ++c)
            {
                const unsigned int outIdx = indices[b * n + c];
                // An output index is either one already seen or the next unused number. Source
                // corners 7, 8, 20, 7, 20, 19 must therefore come out as 0, 1, 2, 0, 2, 3; a jump
                // from 1 to 3 fails.
                ASSERT_LE(outIdx, nextNew);
                if (outIdx == nextNew) ++nextNew;
                // Corner c of primitive p stands at p * n + c in the source set: corner 1 of
                // triangle 5 is index 16.
                const unsigned int srcIdx = srcSet->index(batches[g][b] * n + c);
                EXPECT_EQ((*source->vertexArray())[srcIdx], (*out->vertexArray())[outIdx]);
                if (source->normalArray().notNull())
                {
                    EXPECT_EQ((*source->normalArray())[srcIdx], (*out->normalArray())[outIdx]);
                }
                if (source->textureCoordArray().notNull())
                {
                    EXPECT_EQ((*source->textureCoordArray())[srcIdx], (*out->textureCoordArray())[outIdx]);
                }
            }
        }
        // The count of distinct indices must equal the vertex count, so an output carries no
        // vertex that its primitives do not use.
        EXPECT_EQ(nextNew, out->vertexCount());
    }
}

} // namespace

// The batch sizes run from a single primitive to more than the source holds, with an exact
// division and remainders between.
TEST(DrawableGeoSplitter, BatchesHoldNPrimitivesButTheLastAndCoverEachPrimitiveOnce)
{
    zvl::ref<zvl::DrawableGeo> source = triangleSheet(30); // 1800 triangles
    struct Case
    {
        size_t n;
        size_t expectedCount;
        size_t lastSize;
    };
    // 1800 = 257 * 7 + 1, so n = 7 gives 258 batches, the last with one triangle. 100 divides
    // evenly and its last batch is full, with no empty one after it. 5000 exceeds the source and
    // gives one batch of 1800.
    const Case cases[] = {{1, 1800, 1}, {100, 18, 100}, {7, 258, 1800 % 7}, {1799, 2, 1}, {1800, 1, 1800}, {5000, 1, 1800}};
    for (const Case& c : cases)
    {
        zvl::DrawableGeoSplitter splitter;
        const Batches batches = splitter.splitAndCaptureBatches(source.p(), c.n);
        ASSERT_EQ(c.expectedCount, batches.size()) << c.n;
        std::vector<uint32_t> all;
        for (size_t b = 0; b < batches.size(); ++b)
        {
            EXPECT_EQ(b + 1 < batches.size() ? c.n : c.lastSize, batches[b].size()) << c.n;
            all.insert(all.end(), batches[b].begin(), batches[b].end());
        }
        // The batches follow the grid and not the source order, so the numbers are sorted first.
        // Comparing them with 0 to 1799 then catches a lost triangle and a repeated one alike.
        std::sort(all.begin(), all.end());
        std::vector<uint32_t> expected(1800);
        std::iota(expected.begin(), expected.end(), 0u);
        EXPECT_EQ(expected, all) << c.n;
        expectOutputsMatchBatches(source.p(), splitter, batches, 3);
    }
}

// Both entry points must cut alike: 800 triangles at 64 a batch make 13 drawables, the last
// holding 32.
TEST(DrawableGeoSplitter, SplitWithoutCaptureMakesTheSameDrawables)
{
    zvl::ref<zvl::DrawableGeo> source = triangleSheet(20);
    zvl::DrawableGeoSplitter capturing;
    const Batches batches = capturing.splitAndCaptureBatches(source.p(), 64);
    zvl::DrawableGeoSplitter plain;
    plain.split(source.p(), 64);
    ASSERT_EQ(capturing.geoCount(), plain.geoCount());
    for (size_t g = 0; g < plain.geoCount(); ++g)
        EXPECT_EQ(outputIndices(capturing.geo(g)), outputIndices(plain.geo(g))) << g;
}

TEST(DrawableGeoSplitter, ReplayOnTheSameGeometryGivesIdenticalDrawables)
{
    zvl::ref<zvl::DrawableGeo> source = triangleSheet(25);
    zvl::DrawableGeoSplitter splitter;
    // 1250 triangles at 97 a batch leave a last batch of 86, so the replay covers a short batch as
    // well as full ones.
    const Batches batches = splitter.splitAndCaptureBatches(source.p(), 97);
    zvl::DrawableGeoSplitter replayer;
    replayer.splitUsingPrescribedBatches(source.p(), batches);
    ASSERT_EQ(splitter.geoCount(), replayer.geoCount());
    for (size_t g = 0; g < splitter.geoCount(); ++g)
    {
        // Equal indices alone would not show that the same vertex data was copied, so the arrays
        // are compared too.
        EXPECT_EQ(outputIndices(splitter.geo(g)), outputIndices(replayer.geo(g))) << g;
        EXPECT_EQ(splitterArrayValues(splitter.geo(g)->vertexArray()), splitterArrayValues(replayer.geo(g)->vertexArray())) << g;
        EXPECT_EQ(splitterArrayValues(splitter.geo(g)->normalArray()), splitterArrayValues(replayer.geo(g)->normalArray())) << g;
        EXPECT_EQ(splitterArrayValues(splitter.geo(g)->textureCoordArray()),
                  splitterArrayValues(replayer.geo(g)->textureCoordArray()))
            << g;
    }
}

// This is the use for animated geometry: the cut found on one frame is applied to another with the
// same primitives, so that output g holds the same primitives in both.
TEST(DrawableGeoSplitter, ReplayOnMovedVerticesKeepsTheCutAndTakesTheNewPositions)
{
    zvl::ref<zvl::DrawableGeo> frame0 = triangleSheet(10);
    zvl::DrawableGeoSplitter splitter;
    const Batches batches = splitter.splitAndCaptureBatches(frame0.p(), 30);
    zvl::ref<zvl::DrawableGeo> frame1 = triangleSheet(10);
    // Only the positions change. The source indices are those of frame0, so the captured primitive
    // numbers stay valid.
    for (size_t i = 0; i < frame1->vertexArray()->size(); ++i) (*frame1->vertexArray())[i].z() = 2.0f;
    zvl::DrawableGeoSplitter replayer;
    replayer.splitUsingPrescribedBatches(frame1.p(), batches);
    expectOutputsMatchBatches(frame1.p(), replayer, batches, 3);
}

TEST(DrawableGeoSplitter, LeftoverOfARegionJoinsTheNextRegionsPrimitives)
{
    // Three points at x = 0 (cell 0) and three at x = 20 (cell 19 of 20).
    zvl::ref<zvl::DrawableGeo> source =
        pointSource({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {20, 0, 0}, {20, 0, 0}, {20, 0, 0}});
    // Cell 0 gives 2, 1, 0, one short of four, so the region goes on to cell 19 and gathers 5, 4,
    // 3 behind them. The first four form the batch and 4, 3 remain.
    zvl::DrawableGeoSplitter splitter;
    // The region of cell 0 takes its points newest first, reaches out to
    // cell 19 to fill a batch, and stops; the rest is flushed at the end.
    EXPECT_EQ((Batches{{2, 1, 0, 5}, {4, 3}}), splitter.splitAndCaptureBatches(source.p(), 4));
}

TEST(DrawableGeoSplitter, SeedPointStartsAtTheNearestCell)
{
    zvl::ref<zvl::DrawableGeo> source =
        pointSource({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {20, 0, 0}, {20, 0, 0}, {20, 0, 0}});
    zvl::DrawableGeoSplitter splitter;
    // The seed lies outside the source's box, which ends at x = 20, so this also covers a seed
    // that falls in no cell. Without it the points at x = 0 would come first, as in the test
    // above.
    const zvl::Vec3d seed(25, 0, 0);
    splitter.split(source.p(), 4, &seed);
    ASSERT_EQ(2u, splitter.geoCount());
    // Batch {5, 4, 3, 2}: three vertices at x = 20, then one at x = 0.
    EXPECT_EQ((std::vector<zvl::Vec3f>{{20, 0, 0}, {20, 0, 0}, {20, 0, 0}, {0, 0, 0}}),
              splitterArrayValues(splitter.geo(0)->vertexArray()));
    // Points 1 and 0 are left over and make the second drawable.
    EXPECT_EQ(2u, splitter.geo(1)->vertexCount());
}

namespace {

// The batching written out plainly, each region's neighbours fully sorted:
// the splitter produces them incrementally and must visit them in the same
// order.
Batches referencePointBatches(const zvl::DrawableGeo* source, size_t N)
{
    const zvl::Vec3d extent = source->boundingBox().extent();
    zvl::UniformGrid grid;
    // The cell size is a twentieth of the longest side of the box. It has to match the splitter's
    // own choice, since another size would group the points differently and change the expected
    // batches.
    grid.initialize(source->boundingBox(), std::max(extent.x(), std::max(extent.y(), extent.z())) / 20.0);
    for (size_t p = 0; p < source->vertexCount(); ++p) grid.addPrimitive((*source->vertexArray())[p], p);
    std::vector<uint8_t> visited(grid.cellCount(), 0);
    // Declared outside the loop over seeds because leftovers pass from one region to the next. At
    // the start of each region it holds fewer than N primitives.
    std::vector<size_t> pending;
    Batches batches;
    for (const size_t seed : grid.nonEmptyCells())
    {
        // A cell taken in by an earlier region starts none of its own, or its points would be
        // batched twice.
        if (visited[seed]) continue;
        const std::vector<size_t> neighbours = grid.sortedNonEmptyCells(seed, visited);
        size_t consumed = 0;
        size_t next = 0;
        // A region ends at the first cell that lets it cut a batch, so consumed is both the count
        // cut and the stop flag. With N = 7, 5 points pending and a cell of 12, two batches are
        // cut, 3 points stay and the region is over.
        for (size_t cell = seed; consumed == 0;)
        {
            // The new points must go behind those already pending, so that leftovers are the first
            // to leave in the next batch.
            grid.primitivesInCell(cell, &pending);
            visited[cell] = 1;
            for (; pending.size() - consumed >= N; consumed += N)
                batches.emplace_back(pending.begin() + consumed, pending.begin() + consumed + N);
            pending.erase(pending.begin(), pending.begin() + consumed);
            // With no neighbour left the region ends without a batch, and what is pending goes to
            // the flush after the loop.
            if (next == neighbours.size()) break;
            cell = neighbours[next++];
        }
    }
    if (!pending.empty()) batches.emplace_back(pending.begin(), pending.end());
    return batches;
}

} // namespace

TEST(DrawableGeoSplitter, RegionsVisitNeighboursInFullySortedOrder)
{
    // Points on a coarse lattice: many cells at equal distances, so the
    // order between equals (lower cell first) decides the batches too.
    std::vector<zvl::Vec3f> points;
    // A fixed start value and unsigned arithmetic, which wraps by definition, give the same 3000
    // points on each run.
    uint32_t seed = 12345u;
    for (int i = 0; i < 3000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>((seed >> 8) % 20);
        const float y = static_cast<float>((seed >> 16) % 20);
        const float z = static_cast<float>((seed >> 24) % 4);
        points.emplace_back(x, y, z);
    }
    zvl::ref<zvl::DrawableGeo> source = pointSource(points);
    // With n = 1 each cell fills a batch at once, so the neighbours are never reached and the
    // order of the seeds is tested. With 2999 a single region walks nearly the whole sorted list
    // before it can cut.
    for (const size_t n : {size_t(1), size_t(7), size_t(50), size_t(333), size_t(2999)})
    {
        zvl::DrawableGeoSplitter splitter;
        EXPECT_EQ(referencePointBatches(source.p(), n), splitter.splitAndCaptureBatches(source.p(), n)) << n;
    }
}

TEST(DrawableGeoSplitter, PrimitivesOfOneCellComeInDescendingOrder)
{
    // All vertices at one point: a single cell.
    zvl::ref<zvl::DrawableGeo> source = pointSource(std::vector<zvl::Vec3f>(5, zvl::Vec3f(1, 2, 3)));
    // The box has no extent here, so a cell size derived from its longest side would be zero; the
    // split must still put all five points in one batch.
    zvl::DrawableGeoSplitter splitter;
    EXPECT_EQ((Batches{{4, 3, 2, 1, 0}}), splitter.splitAndCaptureBatches(source.p(), 10));
}

// Node positions come from files: a NaN coordinate used to be truncated
// into an undefined cell.
TEST(DrawableGeoSplitter, NaNAndInfiniteVerticesAreSplitLikeAnyOther)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<zvl::Vec3f>> sources = {
        {{0, 0, 0}, {nan, 1, 1}, {5, 5, 5}, {nan, nan, nan}},
        {{0, 0, 0}, {inf, 1, 1}, {5, 5, 5}, {1, -inf, 2}},
        {{nan, nan, nan}, {nan, nan, nan}},
    };
    // The expected order of such points is left open. What must hold is that none is dropped: four
    // points at 3 a batch have to add up to four again. Positions are not compared, as a NaN is
    // unequal even to itself.
    for (const std::vector<zvl::Vec3f>& points : sources)
    {
        zvl::ref<zvl::DrawableGeo> source = pointSource(points);
        zvl::DrawableGeoSplitter splitter;
        const Batches batches = splitter.splitAndCaptureBatches(source.p(), 3);
        size_t total = 0;
        for (const auto& batch : batches) total += batch.size();
        EXPECT_EQ(points.size(), total);
    }
}

TEST(DrawableGeoSplitter, IndexWidthFollowsTheBatchVertexCount)
{
    // The two counts stand on either side of the switch: 65,534 vertices take 16-bit indices and
    // 65,535 take 32-bit ones, although the highest index of the latter, 65,534, would still fit
    // in 16 bits.
    for (const size_t vertexCount : {size_t(65534), size_t(65535)})
    {
        std::vector<zvl::Vec3f> points(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) points[i] = zvl::Vec3f(static_cast<float>(i % 256), static_cast<float>(i / 256), 0.0f);
        zvl::ref<zvl::DrawableGeo> source = pointSource(points);
        zvl::DrawableGeoSplitter splitter;
        // The limit is far above either count, so all points land in one drawable and its vertex
        // count is the source's.
        splitter.split(source.p(), 1000000);
        ASSERT_EQ(1u, splitter.geoCount());
        const zvl::PrimitiveSet* set = splitter.geo(0)->primitiveSet(0);
        EXPECT_EQ(zvl::PT_POINTS, set->primitiveType());
        EXPECT_EQ(vertexCount == 65534, dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(set) != nullptr);
        EXPECT_EQ(vertexCount == 65535, dynamic_cast<const zvl::PrimitiveSetIndexedUInt*>(set) != nullptr);
        EXPECT_EQ(vertexCount, set->indexCount());
    }
}

TEST(DrawableGeoSplitter, LinesAndSourcesWithoutNormalsOrCoordinates)
{
    // Ten segments along x; no normals or texture coordinates.
    std::vector<zvl::Vec3f> vertices;
    std::vector<unsigned int> indices;
    for (unsigned int s = 0; s < 10; ++s)
    {
        vertices.emplace_back(static_cast<float>(s), 0.0f, 0.0f);
        vertices.emplace_back(static_cast<float>(s) + 0.5f, 1.0f, 0.0f);
        // Segment s owns vertices 2s and 2s + 1 and shares none, so segment 3 is the pair 6, 7.
        indices.insert(indices.end(), {2 * s, 2 * s + 1});
    }
    zvl::ref<zvl::DrawableGeo> source = splitterSource(vertices, zvl::PT_LINES, indices);
    zvl::DrawableGeoSplitter splitter;
    const Batches batches = splitter.splitAndCaptureBatches(source.p(), 4);
    // Ten segments at 4 a batch make batches of 4, 4 and 2.
    ASSERT_EQ(3u, batches.size());
    expectOutputsMatchBatches(source.p(), splitter, batches, 2);
    for (size_t g = 0; g < splitter.geoCount(); ++g)
    {
        EXPECT_EQ(zvl::PT_LINES, splitter.geo(g)->primitiveSet(0)->primitiveType());
        // An attribute the source lacks must stay null in the outputs, not become an array of
        // default values.
        EXPECT_TRUE(splitter.geo(g)->normalArray().isNull());
        EXPECT_TRUE(splitter.geo(g)->textureCoordArray().isNull());
    }
}

// The source has vertices but no indices. It is accepted, and gives an empty list of batches and
// not one empty batch.
TEST(DrawableGeoSplitter, SourceWithoutPrimitivesGivesNoDrawables)
{
    zvl::ref<zvl::DrawableGeo> source = splitterSource({{0, 0, 0}, {1, 1, 1}}, zvl::PT_TRIANGLES, {});
    zvl::DrawableGeoSplitter splitter;
    EXPECT_TRUE(splitter.splitAndCaptureBatches(source.p(), 10).empty());
    EXPECT_EQ(0u, splitter.geoCount());
}

TEST(DrawableGeoSplitter, EachSplitReplacesTheOutputsWhichStayValidForHolders)
{
    zvl::ref<zvl::DrawableGeo> source = triangleSheet(4);
    zvl::DrawableGeoSplitter splitter;
    splitter.split(source.p(), 8);
    // The test takes its own reference, which keeps this drawable alive when the second split
    // replaces the splitter's outputs. 32 triangles make four drawables at 8 a batch and one at
    // 100.
    zvl::ref<zvl::DrawableGeo> held = splitter.geo(0);
    const size_t heldVertices = held->vertexCount();
    splitter.split(source.p(), 100);
    EXPECT_EQ(1u, splitter.geoCount());
    EXPECT_EQ(heldVertices, held->vertexCount());
}

TEST(DrawableGeoSplitter, RefusesSourcesItCannotSplit)
{
    using asserttest::expectAssertRefused;
    const auto anywhere = asserttest::MessagePlace::Anywhere;
    zvl::ref<zvl::DrawableGeo> sheet = triangleSheet(2);
    zvl::DrawableGeoSplitter splitter;
    // The expected strings are the conditions of the splitter's assertions, so rewording a
    // condition there means changing it here.
    expectAssertRefused([&] { splitter.split(sheet.p(), 0); }, "primitivesPerOutputGeo > 0", nullptr, anywhere);
    expectAssertRefused([&] { splitter.splitAndCaptureBatches(sheet.p(), 0); }, "primitivesPerOutputGeo > 0", nullptr,
                        anywhere);

    zvl::ref<zvl::DrawableGeo> noVertices = new zvl::DrawableGeo;
    noVertices->addPrimitiveSet(new zvl::PrimitiveSetIndexedUInt(zvl::PT_POINTS));
    expectAssertRefused([&] { splitter.split(noVertices.p(), 5); }, "srcVertices.notNull()", nullptr, anywhere);

    zvl::ref<zvl::DrawableGeo> twoSets = triangleSheet(2);
    // The second set holds no indices, yet it counts: the splitter goes by the number of sets, not
    // by what they contain.
    twoSets->addPrimitiveSet(new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES));
    expectAssertRefused([&] { splitter.split(twoSets.p(), 5); }, "sourceGeo->primitiveSetCount() == 1", nullptr,
                        anywhere);

    // Triangles in a strip share indices with their neighbours, so there is no fixed number of
    // indices per primitive to cut by.
    zvl::ref<zvl::DrawableGeo> strip = splitterSource({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, zvl::PT_TRIANGLE_STRIP, {0, 1, 2});
    expectAssertRefused([&] { splitter.split(strip.p(), 5); }, "numIndicesPerPrimitive > 0", nullptr, anywhere);

    // An index naming no vertex refuses the source before anything is read.
    zvl::ref<zvl::DrawableGeo> badIndex = splitterSource({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, zvl::PT_TRIANGLES, {0, 1, 3});
    expectAssertRefused([&] { splitter.split(badIndex.p(), 5); }, "srcVertIdx < source->numSrcVertices", nullptr,
                        anywhere);
    // The same splitter was used for all the refusals above, so none of them may leave an output
    // behind.
    EXPECT_EQ(0u, splitter.geoCount());
}

TEST(DrawableGeoSplitter, RefusesPrescribedBatchesTheSourceCannotHold)
{
    using asserttest::expectAssertRefused;
    const auto anywhere = asserttest::MessagePlace::Anywhere;
    zvl::ref<zvl::DrawableGeo> sheet = triangleSheet(2); // 8 triangles
    zvl::DrawableGeoSplitter splitter;
    expectAssertRefused([&] { splitter.splitUsingPrescribedBatches(sheet.p(), Batches{{0, 1}, {}}); },
                        "numPrimitivesInBatch > 0", nullptr, anywhere);
    // The valid triangle numbers are 0 to 7, so 8 is the first one out of range.
    expectAssertRefused([&] { splitter.splitUsingPrescribedBatches(sheet.p(), Batches{{0, 8}}); },
                        "primitiveIndex < numPrimitives", nullptr, anywhere);

    // With assertions going on, the refused batches are left out.
    asserttest::ContinueOnAssert going;
    // A batch is refused as a whole: {2, 9} is dropped although triangle 2 exists. {0, 1} and {3}
    // remain, so the outputs no longer line up with the positions in the prescribed list.
    splitter.splitUsingPrescribedBatches(sheet.p(), Batches{{0, 1}, {}, {2, 9}, {3}});
    EXPECT_EQ(2u, splitter.geoCount());
    // One assertion for the empty batch and one for the batch with triangle 9.
    EXPECT_EQ(2u, going.count());
}
