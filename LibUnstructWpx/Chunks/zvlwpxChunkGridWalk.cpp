/*
 * Turns the filled cells of a grid into batches by ranking cells around a start cell and gathering
 * their primitives until a batch is full. The constructor caches cell centres once; startOrder()
 * then keys the untaken cells and nextInOrder() hands them out, sorting only as far as asked.
 * takeCell() flags a cell and moves its primitives through m_pending, whose remainder survives
 * from one order to the next. The taken flags are set up only in the constructor, so an object
 * serves one run(), and the grid must outlive it.
 */
#include "Chunks/zvlwpxChunkGridWalk.h"

// See the header. Cell centres are computed as the grid computes them
// (minimum + (i + 0.5) * cell size, per axis, in double), and the key is the
// float of the same sum of squares, so the order equals the grid's own
// sortedNonEmptyCells().

#include "zvlAssert.h"

#include <algorithm>

namespace zvlwpx {

namespace {

// Block of the visiting order brought into order at a time; grows while a
// walk keeps asking.
const size_t kGridWalkFirstBlock = 64;

} // namespace

// A batch size of 0 is raised to 1, because the loop in takeCell() would never end with 0: its
// offset would not advance.
ChunkGridWalk::ChunkGridWalk(const zvl::UniformGrid& grid, size_t maxPrimitivesPerBatch, AfterBatch afterBatch)
    : m_grid(grid),
      m_maxPrimitives(maxPrimitivesPerBatch > 0 ? maxPrimitivesPerBatch : 1),
      m_afterBatch(afterBatch),
      m_nonEmptyCells(grid.nonEmptyCells()),
      m_cellTaken(grid.cellCount(), 0),
      m_orderPosition(0),
      m_orderSortedEnd(0)
{
    m_centres.resize(m_nonEmptyCells.size() * 3);
    const zvl::Vec3d& minimum = grid.minimumPoint();
    const double cellSize = grid.cellSize();
    for (size_t n = 0; n < m_nonEmptyCells.size(); ++n)
    {
        uint32_t i = 0, j = 0, k = 0;
        grid.ijkFromCellIndex(m_nonEmptyCells[n], &i, &j, &k);
        m_centres[3 * n] = minimum.x() + (i + 0.5) * cellSize;
        m_centres[3 * n + 1] = minimum.y() + (j + 0.5) * cellSize;
        m_centres[3 * n + 2] = minimum.z() + (k + 0.5) * cellSize;
    }
    m_remaining.resize(m_nonEmptyCells.size());
    for (size_t n = 0; n < m_remaining.size(); ++n) m_remaining[n] = n;
}

void ChunkGridWalk::startOrder(size_t cell)
{
    // The binary search relies on the non-empty cells being in ascending index order. A cell that
    // is not among them has no cached centre, so the grid is asked for it.
    const size_t at = std::lower_bound(m_nonEmptyCells.begin(), m_nonEmptyCells.end(), cell) -
                      m_nonEmptyCells.begin();
    double from[3] = {0.0, 0.0, 0.0};
    if (at < m_nonEmptyCells.size() && m_nonEmptyCells[at] == cell)
    {
        for (int a = 0; a < 3; ++a) from[a] = m_centres[3 * at + a];
    }
    else
    {
        const zvl::Vec3d centre = m_grid.cellCenter(cell);
        for (int a = 0; a < 3; ++a) from[a] = centre[a];
    }
    // Drop the cells taken since the last order, then key the others.
    size_t kept = 0;
    // Compacts in place: kept never passes n, so no entry is overwritten before it is read. Later
    // orders therefore look at fewer cells.
    for (size_t n = 0; n < m_remaining.size(); ++n)
    {
        if (!m_cellTaken[m_nonEmptyCells[m_remaining[n]]]) m_remaining[kept++] = m_remaining[n];
    }
    m_remaining.resize(kept);
    m_order.clear();
    m_order.reserve(kept);
    for (size_t r : m_remaining)
    {
        const size_t c = m_nonEmptyCells[r];
        // The centre cell is left out even when untaken; run() takes the start cell itself before
        // asking for the next one.
        if (c == cell) continue;
        const double x = m_centres[3 * r] - from[0];
        const double y = m_centres[3 * r + 1] - from[1];
        const double z = m_centres[3 * r + 2] - from[2];
        m_order.emplace_back(static_cast<float>(x * x + y * y + z * z), c);
    }
    m_orderPosition = 0;
    m_orderSortedEnd = 0;
}

size_t ChunkGridWalk::nextInOrder()
{
    if (m_orderPosition >= m_order.size()) return NONE;
    if (m_orderPosition >= m_orderSortedEnd)
    {
        // The sorted part doubles after the first two blocks: with 1000 cells it ends at 64, 128,
        // 256, 512 and then 1000.
        const size_t block = std::max(kGridWalkFirstBlock, m_orderSortedEnd);
        const size_t end = std::min(m_order.size(), m_orderSortedEnd + block);
        auto first = m_order.begin() + static_cast<std::ptrdiff_t>(m_orderSortedEnd);
        auto middle = m_order.begin() + static_cast<std::ptrdiff_t>(end);
        // Selection moves the smallest remaining keys in front of middle, so sorting just that
        // block continues the full order. When the block reaches the end, the sort alone covers
        // it.
        if (middle != m_order.end()) std::nth_element(first, middle - 1, m_order.end());
        std::sort(first, middle);
        m_orderSortedEnd = end;
    }
    return m_order[m_orderPosition++].second;
}

std::vector<size_t> ChunkGridWalk::visitingOrderAround(size_t cell)
{
    startOrder(cell);
    std::vector<size_t> order;
    for (size_t c = nextInOrder(); c != NONE; c = nextInOrder()) order.push_back(c);
    return order;
}

bool ChunkGridWalk::takeCell(size_t cell, const EmitBatch& emit)
{
    m_grid.primitivesInCell(cell, &m_pending);
    m_cellTaken[cell] = 1;
    if (m_pending.size() < m_maxPrimitives) return false;
    size_t offset = 0;
    // With a batch size of 100 and 250 pending primitives this emits two batches, at offsets 0 and
    // 100, and leaves 50 pending. The emitted pointer goes into m_pending, so it must not be kept
    // after the call.
    while (m_pending.size() - offset >= m_maxPrimitives)
    {
        emit(m_pending.data() + offset, m_maxPrimitives);
        offset += m_maxPrimitives;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

void ChunkGridWalk::run(const EmitBatch& emit)
{
    m_pending.clear();
    if (m_nonEmptyCells.empty()) return;
    if (m_afterBatch == RESORT_AROUND_LAST_CELL)
    {
        size_t cell = m_nonEmptyCells.front();
        startOrder(cell);
        while (cell != NONE)
        {
            ZVL_ASSERT_MSG(!m_cellTaken[cell], "The next cell to process should never be complete!");
            if (m_cellTaken[cell]) break;
            if (takeCell(cell, emit))
            {
                // The cell just taken is already flagged, so the new order holds only untaken
                // cells; when none are left, nextInOrder() returns NONE and the walk ends.
                startOrder(cell);
                cell = nextInOrder();
            }
            else
            {
                cell = nextInOrder();
            }
        }
        for (size_t i = 0; i < m_nonEmptyCells.size(); ++i)
        {
            if (!m_cellTaken[m_nonEmptyCells[i]])
                zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "cellCompleteArr[nonEmptyCellIndexArr[i]]",
                                                "Should not have non-complete cells, something is wrong!");
        }
    }
    else
    {
        for (size_t start : m_nonEmptyCells)
        {
            if (m_cellTaken[start]) continue;
            startOrder(start);
            // If the order runs out before a batch fills, all cells are taken and the outer loop
            // skips the rest. Otherwise the leftover joins the next start cell's primitives.
            for (size_t cell = start; cell != NONE; cell = nextInOrder())
            {
                if (takeCell(cell, emit)) break;
            }
        }
    }
    if (!m_pending.empty()) emit(m_pending.data(), m_pending.size());
    m_pending.clear();
}

} // namespace zvlwpx
