/*
 * Checks how primitives are grouped into batches by walking a uniform grid, and how the vertices
 * of a batch are renumbered. For the walk, points are put into a grid and the batches of
 * ChunkGridWalk are compared with two plain reference walks, one for each AfterBatch mode, or with
 * sizes worked out by hand. For the numbering, vertices are marked, numbered and looked up, and
 * the connectivity written from them is read back from a fragment repository.
 */
#include "../WpxTestSupport.h"

#include "Chunks/zvlwpxChunkGridWalk.h"
#include "Chunks/zvlwpxChunkVertexNumbering.h"

#include "zvlBoundingBox.h"
#include "zvlUniformGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using zvlwpx::ChunkGridWalk;
using zvlwpx::ChunkVertexNumbering;

// A grid over the unit cube with 10 cells a side holding the points.
void fillGrid(zvl::UniformGrid* grid, const std::vector<zvl::Vec3f>& points, double cellSize = 0.1)
{
    grid->initialize(zvl::BoundingBox(zvl::Vec3d(0, 0, 0), zvl::Vec3d(1, 1, 1)), cellSize);
    grid->reservePrimitives(points.size());
    // A primitive's number is the index of its point, which lets a test tell from a batch entry
    // which point, and so which cell, it came from.
    for (size_t p = 0; p < points.size(); ++p) grid->addPrimitive(points[p], p);
}

// z stays below 0.3, so the points fill only the lower part of the grid and many cells are empty.
// A seed gives repeatable points within one build, but the standard fixes neither the
// distribution's algorithm nor the order in which the three arguments are evaluated, so tests
// should not rely on particular coordinates.
std::vector<zvl::Vec3f> randomPoints(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<zvl::Vec3f> points;
    for (size_t p = 0; p < count; ++p) points.emplace_back(unit(random), unit(random), unit(random) * 0.3f);
    return points;
}

// Copies every batch out of the callback, in the order the walk hands them over.
std::vector<std::vector<size_t>> walkBatches(const zvl::UniformGrid& grid, size_t maxPerBatch,
                                             ChunkGridWalk::AfterBatch afterBatch)
{
    std::vector<std::vector<size_t>> batches;
    ChunkGridWalk walk(grid, maxPerBatch, afterBatch);
    walk.run([&](const size_t* primitives, size_t count) { batches.emplace_back(primitives, primitives + count); });
    return batches;
}

// The walk of the surface chunker written out with the grid's full sort.
std::vector<std::vector<size_t>> referenceResortWalk(const zvl::UniformGrid& grid, size_t maxPerBatch)
{
    // maxPerBatch must be at least 1, here and in the restart walk: with 0 the cutting loop would
    // never advance.
    std::vector<std::vector<size_t>> batches;
    std::vector<size_t> nonEmpty = grid.nonEmptyCells();
    std::vector<uint8_t> complete(grid.cellCount(), 0);
    std::vector<size_t> pending;
    if (nonEmpty.empty()) return batches;
    size_t cell = nonEmpty.front();
    std::vector<size_t> order = grid.sortedNonEmptyCells(cell, complete);
    size_t position = 0;
    bool haveCell = true;
    while (haveCell)
    {
        // Counts on primitivesInCell adding to pending, which may still hold what earlier cells
        // left over.
        grid.primitivesInCell(cell, &pending);
        complete[cell] = 1;
        if (pending.size() >= maxPerBatch)
        {
            // Cuts as many full batches as pending holds. With 16 pending and a limit of 6 it cuts
            // at 0 and 6, offset ends at 12 and 4 primitives stay to lead the next batch.
            size_t offset = 0;
            for (; pending.size() - offset >= maxPerBatch; offset += maxPerBatch)
                batches.emplace_back(pending.begin() + offset, pending.begin() + offset + maxPerBatch);
            pending.erase(pending.begin(), pending.begin() + offset);
            // Once a batch is cut, the remaining cells are ordered anew around the cell just
            // visited, and position goes back to the start of that new list. Until then the old
            // order stays in use.
            order = grid.sortedNonEmptyCells(cell, complete);
            position = 0;
        }
        haveCell = position < order.size();
        if (haveCell) cell = order[position++];
    }
    // The remainder is smaller than maxPerBatch and comes last; nothing is added when the count
    // divides evenly.
    if (!pending.empty()) batches.push_back(pending);
    return batches;
}

// The feature chunkers' walk written out the same way.
std::vector<std::vector<size_t>> referenceRestartWalk(const zvl::UniformGrid& grid, size_t maxPerBatch)
{
    std::vector<std::vector<size_t>> batches;
    std::vector<uint8_t> done(grid.cellCount(), 0);
    std::vector<size_t> batch;
    // Unlike the resort walk, a cut batch ends the inner loop, and the next start is the first
    // cell in grid order that is not done yet. The leftover in batch is carried over to it, even
    // if that cell lies far away.
    for (size_t start : grid.nonEmptyCells())
    {
        if (done[start]) continue;
        const std::vector<size_t> neighbours = grid.sortedNonEmptyCells(start, done);
        size_t position = 0;
        size_t cell = start;
        while (true)
        {
            grid.primitivesInCell(cell, &batch);
            done[cell] = 1;
            if (batch.size() >= maxPerBatch)
            {
                size_t offset = 0;
                for (; batch.size() - offset >= maxPerBatch; offset += maxPerBatch)
                    batches.emplace_back(batch.begin() + offset, batch.begin() + offset + maxPerBatch);
                batch.erase(batch.begin(), batch.begin() + offset);
                break;
            }
            // When the neighbours run out, all cells reachable from this start are done and the
            // batch stays open until the end.
            if (position >= neighbours.size()) break;
            cell = neighbours[position++];
        }
    }
    if (!batch.empty()) batches.push_back(batch);
    return batches;
}

TEST(ChunkGridWalk, VisitingOrderIsTheGridsFullSort)
{
    zvl::UniformGrid grid;
    fillGrid(&grid, randomPoints(3000, 7));
    ChunkGridWalk walk(grid, 100, ChunkGridWalk::RESORT_AROUND_LAST_CELL);
    const std::vector<size_t> cells = grid.nonEmptyCells();
    // Takes the first, middle and last non-empty cell as centres. The walk has not been run, so no
    // cell is complete yet.
    for (size_t c : {cells.front(), cells[cells.size() / 2], cells.back()})
        EXPECT_EQ(grid.sortedNonEmptyCells(c, std::vector<uint8_t>()), walk.visitingOrderAround(c)) << c;
}

TEST(ChunkGridWalk, BatchesFollowTheReferenceWalksWithPartialSorts)
{
    for (unsigned seed : {1u, 2u, 3u})
    {
        zvl::UniformGrid grid;
        fillGrid(&grid, randomPoints(5000 + 997 * seed, seed));
        // The seeds give 5997, 6994 and 7991 points. A limit of 37 cuts very often, 162 full
        // batches and 3 left over for the first seed, while 15000 is never reached, so one batch
        // has to follow the order through every cell.
        for (size_t maxPerBatch : {size_t(37), size_t(500), size_t(15000)})
        {
            SCOPED_TRACE(maxPerBatch);
            EXPECT_EQ(referenceResortWalk(grid, maxPerBatch),
                      walkBatches(grid, maxPerBatch, ChunkGridWalk::RESORT_AROUND_LAST_CELL));
            EXPECT_EQ(referenceRestartWalk(grid, maxPerBatch),
                      walkBatches(grid, maxPerBatch, ChunkGridWalk::RESTART_AT_NEXT_CELL));
        }
    }
}

TEST(ChunkGridWalk, FullBatchesOfTheLimitAndTheRemainderLast)
{
    struct Case
    {
        size_t primitives;
        std::vector<size_t> sizes;
    };
    // Covers one below the limit, exactly the limit, a multiple without a remainder, a multiple
    // with one (40000 = 2 * 15000 + 10000), and an empty grid, which must give no batch at all.
    const Case cases[] = {
        {14999, {14999}}, {15000, {15000}}, {30000, {15000, 15000}}, {40000, {15000, 15000, 10000}}, {0, {}}};
    for (const Case& c : cases)
    {
        for (auto afterBatch : {ChunkGridWalk::RESORT_AROUND_LAST_CELL, ChunkGridWalk::RESTART_AT_NEXT_CELL})
        {
            // All in one cell: batched by count alone.
            zvl::UniformGrid grid;
            fillGrid(&grid, std::vector<zvl::Vec3f>(c.primitives, zvl::Vec3f(0.55f, 0.55f, 0.55f)));
            std::vector<size_t> sizes;
            std::set<size_t> seen;
            for (const auto& batch : walkBatches(grid, 15000, afterBatch))
            {
                sizes.push_back(batch.size());
                seen.insert(batch.begin(), batch.end());
            }
            EXPECT_EQ(c.sizes, sizes) << c.primitives;
            // The sizes already add up to the number of primitives, so as many distinct numbers
            // mean that none is missing or doubled.
            EXPECT_EQ(c.primitives, seen.size());
        }
    }
}

TEST(ChunkGridWalk, BoxWithoutExtentIsOneCell)
{
    zvl::UniformGrid grid;
    // The box has equal corners and the cell size is 0, so the number of cells can't come from
    // dividing one by the other. 20 primitives with a limit of 8 then make batches of 8, 8 and 4.
    grid.initialize(zvl::BoundingBox(zvl::Vec3d(2, 2, 2), zvl::Vec3d(2, 2, 2)), 0.0);
    for (size_t p = 0; p < 20; ++p) grid.addPrimitive(zvl::Vec3f(2, 2, 2), p);
    EXPECT_EQ(1u, grid.cellCount());
    const auto batches = walkBatches(grid, 8, ChunkGridWalk::RESORT_AROUND_LAST_CELL);
    ASSERT_EQ(3u, batches.size());
    EXPECT_EQ(4u, batches.back().size());
}

TEST(ChunkGridWalk, BatchBoundaryInsideACellStartsTheNextBatchWithTheCellsRest)
{
    // Cell 0 holds 7, its neighbour 5, a far cell 4: batches of 6.
    std::vector<zvl::Vec3f> points(7, zvl::Vec3f(0.05f, 0.05f, 0.05f));
    // Primitives 0 to 6 are in the first cell, 7 to 11 in its neighbour and 12 to 15 far away, 16
    // in all.
    points.insert(points.end(), 5, zvl::Vec3f(0.15f, 0.05f, 0.05f));
    points.insert(points.end(), 4, zvl::Vec3f(0.95f, 0.95f, 0.05f));
    zvl::UniformGrid grid;
    fillGrid(&grid, points);
    const auto batches = walkBatches(grid, 6, ChunkGridWalk::RESORT_AROUND_LAST_CELL);
    ASSERT_EQ(3u, batches.size());
    // The seventh primitive of the first cell leads the second batch, which
    // goes on with the nearest cell.
    EXPECT_LT(batches[1].front(), 7u);
    // One primitive left from the first cell plus the neighbour's five fill the second batch
    // exactly, which leaves the four far ones for the third.
    for (size_t k = 1; k < 6; ++k) EXPECT_TRUE(batches[1][k] >= 7 && batches[1][k] < 12) << k;
    EXPECT_EQ(4u, batches[2].size());
}

TEST(ChunkVertexNumbering, NumbersUsedVerticesAscendingByScanAndBySort)
{
    // Spread 1 keeps the marked vertices within 2 to 9, spread 1000 stretches them from 2000 to
    // 9000; the numbering must come out the same for both.
    for (uint32_t spread : {1u, 1000u})
    {
        ChunkVertexNumbering numbering(100000);
        numbering.startBatch(100000);
        const std::vector<uint32_t> marked = {5 * spread, 2 * spread, 9 * spread, 2 * spread, 7 * spread};
        for (uint32_t v : marked) EXPECT_TRUE(numbering.mark(v));
        // Valid vertices are 0 to 99999, so the count itself is refused.
        EXPECT_FALSE(numbering.mark(100000));
        // Five marks but four vertices: 2 * spread is marked twice and counts once.
        EXPECT_EQ(4u, numbering.number());
        EXPECT_EQ((std::vector<uint32_t>{2 * spread, 5 * spread, 7 * spread, 9 * spread}), numbering.usedVertices());
        EXPECT_EQ(0u, numbering.newIndex(2 * spread));
        EXPECT_EQ(3u, numbering.newIndex(9 * spread));
        // This vertex lies between used ones but was not marked, so it must not get a neighbour's
        // number.
        EXPECT_EQ(ChunkVertexNumbering::UNMAPPED, numbering.newIndex(3 * spread));
        // The next batch starts from nothing.
        numbering.startBatch(100000);
        numbering.mark(3 * spread);
        EXPECT_EQ(1u, numbering.number());
        // Used in the first batch only; an index left over from there would show up here.
        EXPECT_EQ(ChunkVertexNumbering::UNMAPPED, numbering.newIndex(2 * spread));
        EXPECT_EQ(0u, numbering.newIndex(3 * spread));
    }
}

TEST(ChunkVertexNumbering, ConnectivityIsSixteenBitBelow65535Vertices)
{
    struct Case
    {
        uint32_t vertices;
        zvlwpx::PktArrayElementType type;
        const char* label;
    };
    // With 65535 vertices the highest new index is 65534, which would still fit into 16 bits, yet
    // 32 bits are expected: the switch depends on the vertex count.
    const Case cases[] = {{65534, zvlwpx::PktArrayElementType::UINT16, "geoConn16"},
                          {65535, zvlwpx::PktArrayElementType::UINT32, "geoConn32"}};
    for (const Case& c : cases)
    {
        zvlwpx::FragmentRepo repo;
        ChunkVertexNumbering numbering(2 * c.vertices);
        numbering.startBatch(2 * c.vertices);
        std::vector<uint32_t> indices;
        for (uint32_t v = 0; v < c.vertices; ++v)
        {
            // Only odd vertices are used, so old indices go up to 2 * 65533 + 1 = 131067 in the
            // first case. They fit into 16 bits only after renumbering to 0 to 65533.
            indices.push_back(2 * v + 1);
            numbering.mark(2 * v + 1);
        }
        EXPECT_EQ(c.vertices, numbering.number());
        const int index = numbering.registerConnectivity(&repo, indices, zvl::String("geoConn16"), zvl::String("geoConn32"));
        const zvlwpx::FragmentRecord* record = repo.fragment(index);
        ASSERT_TRUE(record);
        EXPECT_EQ(zvl::String(c.label), record->name());
        const zvlwpx::PktFragment fragment = wpxtest::populated(record);
        EXPECT_EQ(c.type, fragment.arrayElementType);
        // One entry per index: 65534 * 2 = 131068 bytes in the first case, 65535 * 4 = 262140 in
        // the second.
        EXPECT_EQ(static_cast<size_t>(c.vertices) * (c.type == zvlwpx::PktArrayElementType::UINT16 ? 2 : 4),
                  fragment.dataArr.size());
    }
}

} // namespace
