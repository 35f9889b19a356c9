/*
 * Pins down how a uniform grid divides a box into cells, maps points to them and lists the
 * primitives they hold. Most tests build a grid from a box and a cell size, then compare counts,
 * indices or cell lists with values worked out by hand. The cases lean on the edges of the range:
 * flat and infinite boxes, NaN coordinates, points on or beyond the boundary, and cell indices one
 * past the end. Order matters in the listing tests, where primitives come newest first and cells
 * by distance.
 */
#include "AssertTestSupport.h"
#include "zvlBoundingBox.h"
#include "zvlUniformGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const double kGridNaN = std::numeric_limits<double>::quiet_NaN();
const double kGridInf = std::numeric_limits<double>::infinity();

// Only for grids that need a valid call of initialize; the tests of a new grid and of an invalid
// box build theirs directly.
zvl::UniformGrid gridOver(const zvl::Vec3d& min, const zvl::Vec3d& max, double cellSize)
{
    zvl::UniformGrid grid;
    grid.initialize(zvl::BoundingBox(min, max), cellSize);
    return grid;
}

} // namespace

TEST(UniformGrid, NewGridHasNoCells)
{
    zvl::UniformGrid grid;
    EXPECT_EQ(0u, grid.cellCount());
    EXPECT_EQ(0.0, grid.cellSize());
    EXPECT_TRUE(grid.nonEmptyCells().empty());
}

TEST(UniformGrid, CellCountsPerAxisAreTheRoundedUpExtentOverTheCellSize)
{
    // One box and cell size with the number of cells expected along each axis.
    struct Case
    {
        zvl::Vec3d min, max;
        double cellSize;
        uint32_t i, j, k;
    };
    // In the first row the extents 10, 5 and 0 over size 2 give 5, 2.5 and 0, which become 5, 3
    // and 1 cells. No axis may end with 0 cells, or the grid could hold nothing.
    const Case cases[] = {
        {{0, 0, 0}, {10, 5, 0}, 2.0, 5, 3, 1},   // 2.5 rounds up; a flat axis keeps one layer
        {{-1, -1, -1}, {1, 1, 1}, 0.5, 4, 4, 4},
        {{3, 3, 3}, {3, 3, 3}, 0.0, 1, 1, 1},    // one point: one cell
        // Boxes that cannot be divided get a single cell (node positions
        // come from files).
        {{0, 0, 0}, {kGridInf, 1, 1}, 0.05, 1, 1, 1},
        {{-kGridInf, 0, 0}, {1, 1, 1}, 0.05, 1, 1, 1},
        {{0, 0, 0}, {1, 1, 1}, kGridNaN, 1, 1, 1},
        {{0, 0, 0}, {1, 1, 1}, -1.0, 1, 1, 1},
        {{0, 0, 0}, {1e300, 1e300, 1e300}, 1e-300, 1, 1, 1}, // too many cells to count
    };
    for (const Case& c : cases)
    {
        zvl::UniformGrid grid = gridOver(c.min, c.max, c.cellSize);
        EXPECT_EQ(c.i, grid.iCount()) << c.max.x();
        EXPECT_EQ(c.j, grid.jCount()) << c.max.x();
        EXPECT_EQ(c.k, grid.kCount()) << c.max.x();
        // The cast comes first so that the product is formed in size_t and not in 32 bits.
        EXPECT_EQ(static_cast<size_t>(c.i) * c.j * c.k, grid.cellCount());
    }
}

TEST(UniformGrid, InvalidBoxGivesOneCellAtTheOrigin)
{
    zvl::UniformGrid grid;
    grid.initialize(zvl::BoundingBox(), 1.0);
    EXPECT_EQ(1u, grid.cellCount());
    EXPECT_EQ(zvl::Vec3d(0, 0, 0), grid.minimumPoint());
}

TEST(UniformGrid, CoordinatesAreClampedIntoTheBoundaryCells)
{
    // 5 x 3 x 1 cells of size 2 over (0,0,0)-(10,5,0).
    const zvl::UniformGrid grid = gridOver({0, 0, 0}, {10, 5, 0}, 2.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A point, the cell it must map to, and whether the grid reports it as inside. The cell is
    // checked for outside points too, because they still get a valid one.
    struct Case
    {
        zvl::Vec3f point;
        uint32_t i, j, k;
        bool inside;
    };
    // The scaled coordinate f is (point - minimum) / 2 here. For (3.9, 2.1) that is 1.95 and 1.05,
    // so cell (1, 1). Inside means that f lies between 0 and count - 1, which is narrower than the
    // box: x = 8.5 is within 0 to 10 and still reports false.
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0, true},
        {{3.9f, 2.1f, 0}, 1, 1, 0, true},
        {{7.9f, 3.9f, 0}, 3, 1, 0, true},
        {{8.5f, 1, 0}, 4, 0, 0, false},   // f = 4.25 lies above count - 1
        {{10, 5, 0}, 4, 2, 0, false},     // the maximum face: f = count, clamped
        {{-0.1f, 1, 0}, 0, 0, 0, false},  // below the minimum
        {{25, 1, 7}, 4, 0, 0, false},     // outside on two axes
        {{inf, -inf, 0}, 4, 0, 0, false},
        // A NaN coordinate lands in cell 0 of its axis (its truncation
        // would be undefined).
        {{nan, 3, nan}, 0, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        // 99 is no cell of this grid, so an output that was never written fails the comparison.
        uint32_t i = 99, j = 99, k = 99;
        EXPECT_EQ(c.inside, grid.cellIJKFromCoordinate(c.point, &i, &j, &k)) << c.point.x() << " " << c.point.y();
        EXPECT_EQ(c.i, i) << c.point.x();
        EXPECT_EQ(c.j, j) << c.point.y();
        EXPECT_EQ(c.k, k) << c.point.z();
    }
}

TEST(UniformGrid, NaNPointIsAddedToCellZero)
{
    zvl::UniformGrid grid = gridOver({0, 0, 0}, {4, 4, 4}, 1.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    grid.addPrimitive(zvl::Vec3f(nan, nan, nan), 7);
    EXPECT_EQ(std::vector<size_t>{0}, grid.nonEmptyCells());
}

TEST(UniformGrid, CellIndexRunsIFastestAndRoundTrips)
{
    // With 3 x 2 x 2 cells the index is i + 3 * (j + 2 * k); the last cell (2, 1, 1) gives 2 + 3 *
    // 3 = 11.
    const zvl::UniformGrid grid = gridOver({0, 0, 0}, {3, 2, 2}, 1.0);
    ASSERT_EQ(12u, grid.cellCount());
    EXPECT_EQ(0u, grid.cellIndexFromIJK(0, 0, 0));
    EXPECT_EQ(1u, grid.cellIndexFromIJK(1, 0, 0));
    EXPECT_EQ(3u, grid.cellIndexFromIJK(0, 1, 0));
    EXPECT_EQ(6u, grid.cellIndexFromIJK(0, 0, 1));
    EXPECT_EQ(11u, grid.cellIndexFromIJK(2, 1, 1));
    for (size_t c = 0; c < grid.cellCount(); ++c)
    {
        uint32_t i = 0, j = 0, k = 0;
        grid.ijkFromCellIndex(c, &i, &j, &k);
        EXPECT_EQ(c, grid.cellIndexFromIJK(i, j, k));
    }
    // Cell 5 is (2, 1, 0), as 5 = 2 + 3 * 1, and the centre adds half a cell to each coordinate.
    EXPECT_EQ(zvl::Vec3d(2.5, 1.5, 0.5), grid.cellCenter(5));
}

TEST(UniformGrid, RefusesCellsOutsideTheGrid)
{
    zvl::UniformGrid grid = gridOver({0, 0, 0}, {3, 2, 2}, 1.0);
    using asserttest::expectAssertRefused;
    const auto anywhere = asserttest::MessagePlace::Anywhere;
    // Each of these uses the first invalid value of one axis and keeps the other two at 0, so the
    // expected text names the check that must fire.
    expectAssertRefused([&] { grid.cellIndexFromIJK(3, 0, 0); }, "i < m_iCount", nullptr, anywhere);
    expectAssertRefused([&] { grid.cellIndexFromIJK(0, 2, 0); }, "j < m_jCount", nullptr, anywhere);
    expectAssertRefused([&] { grid.cellIndexFromIJK(0, 0, 2); }, "k < m_kCount", nullptr, anywhere);
    uint32_t i = 0, j = 0, k = 0;
    expectAssertRefused([&] { grid.ijkFromCellIndex(12, &i, &j, &k); }, "cellIndex < cellCount()", nullptr, anywhere);
    expectAssertRefused([&] { grid.addPrimitiveToCell(12, 0); }, "cellIndex < cellCount()", nullptr, anywhere);
    // The refused insertion must not leave a primitive behind in some other cell.
    EXPECT_TRUE(grid.nonEmptyCells().empty());
}

TEST(UniformGrid, CellsListTheirPrimitivesNewestFirst)
{
    zvl::UniformGrid grid = gridOver({0, 0, 0}, {3, 1, 1}, 1.0);
    // A reservation is capacity and not a limit or a count: four primitives follow, and the lists
    // show just those.
    grid.reservePrimitives(5);
    grid.addPrimitive(zvl::Vec3f(2.5f, 0, 0), 0);
    grid.addPrimitive(zvl::Vec3f(0.5f, 0, 0), 1);
    grid.addPrimitive(zvl::Vec3f(2.2f, 0, 0), 2);
    // Cell 2 already holds primitives 0 and 2, placed there by coordinate, so the returned count
    // of 3 includes the new one.
    EXPECT_EQ(3u, grid.addPrimitiveToCell(2, 3));
    EXPECT_EQ((std::vector<size_t>{0, 2}), grid.nonEmptyCells());
    // The entry 42 shows that primitivesInCell appends to the vector and keeps what was there. A
    // caller that reuses a vector has to clear it first.
    std::vector<size_t> primitives = {42};
    EXPECT_EQ(3u, grid.primitivesInCell(2, &primitives));
    EXPECT_EQ((std::vector<size_t>{42, 3, 2, 0}), primitives);
}

TEST(UniformGrid, NeighboursSortByDistanceThenCellIndexAndSkipFlaggedCells)
{
    // A row of 5 cells along x, every cell filled.
    zvl::UniformGrid grid = gridOver({0, 0, 0}, {5, 1, 1}, 1.0);
    for (size_t c = 0; c < 5; ++c) grid.addPrimitive(zvl::Vec3f(static_cast<float>(c) + 0.5f, 0.5f, 0.5f), c);
    // One flag per cell, indexed by cell index; a value other than 0 leaves that cell out of the
    // result. The starting cell 2 is absent even with its flag at 0.
    std::vector<uint8_t> skip(5, 0);
    // Cells 1 and 3 are equally far from cell 2: the lower index first.
    EXPECT_EQ((std::vector<size_t>{1, 3, 0, 4}), grid.sortedNonEmptyCells(2, skip));
    skip[1] = 1;
    EXPECT_EQ((std::vector<size_t>{3, 0, 4}), grid.sortedNonEmptyCells(2, skip));
    // The reference point may lie outside the grid: from x = 9 the cells follow from the far end
    // backwards.
    EXPECT_EQ((std::vector<size_t>{4, 3, 2, 1, 0}), grid.nonEmptyCellsDistanceSorted(zvl::Vec3d(9, 0, 0)));
    // x = 2 is the border of cells 1 and 2, whose centres are both 0.5 away, and cells 0 and 3 are
    // both 1.5 away. Each tie goes to the lower index, which gives 1, 2, 0, 3, 4.
    EXPECT_EQ((std::vector<size_t>{1, 2, 0, 3, 4}), grid.nonEmptyCellsDistanceSorted(zvl::Vec3d(2, 0.5, 0.5)));
}
