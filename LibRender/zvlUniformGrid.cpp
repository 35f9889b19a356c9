/*
 * Sorts primitive indices into the cells of a regular 3D grid, then tells which cells hold
 * something, how far those cells lie from a point or another cell, and which primitives a cell
 * holds. initialize must come first, as it fixes the cell counts and gives each cell an empty
 * list. Adding a primitive turns its point into i, j and k, then into one cell number, and pushes
 * an entry onto that cell's list. m_first holds the list heads by cell, while m_next and
 * m_primitives grow together, so one position addresses both. Distances use cell centres, because
 * the primitives' points are not kept.
 */
#include "zvlUniformGrid.h"

#include "zvlAssert.h"
#include "zvlBoundingBox.h"
#include "zvlConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zvl {

// With counts of zero, cellCount() is 0 until initialize runs, so addPrimitiveToCell refuses every
// cell index.
UniformGrid::UniformGrid()
    : m_cellSize(0.0), m_inverseCellSize(0.0), m_minPoint(0.0, 0.0, 0.0), m_iCount(0), m_jCount(0), m_kCount(0)
{
}

UniformGrid::~UniformGrid() = default;

void UniformGrid::initialize(const BoundingBox& box, double cellSize)
{
    m_cellSize = cellSize;
    // The single-cell result is set up first and replaced only when the division works out. A zero
    // inverse sends every finite coordinate to cell 0, which matches counts of 1.
    m_inverseCellSize = 0.0;
    m_minPoint = Vec3d(0.0, 0.0, 0.0);
    m_iCount = m_jCount = m_kCount = 1;

    // Node positions come from files: a box that is not finite (or not a
    // box at all) cannot be divided, so everything goes into one cell.
    const bool finiteBox = box.isValid() && std::isfinite(box.min().x()) && std::isfinite(box.min().y()) &&
                           std::isfinite(box.min().z()) && std::isfinite(box.extent().x()) &&
                           std::isfinite(box.extent().y()) && std::isfinite(box.extent().z());
    if (finiteBox) m_minPoint = box.min();
    if (finiteBox && cellSize > 0.0 && std::isfinite(cellSize))
    {
        m_inverseCellSize = 1.0 / cellSize;
        const Vec3d extent = box.extent();
        uint32_t counts[3] = {1, 1, 1};
        double cells = 1.0;
        for (int axis = 0; axis < 3; ++axis)
        {
            // An extent of (10, 4, 0) with cell size 3 gives ratios 4, 2 and 0. The flat axis is
            // raised to 1, so the grid has 4 x 2 x 1 = 8 cells.
            const double ratio = std::ceil(extent[axis] / cellSize);
            const double count = ratio > 1.0 ? ratio : 1.0;
            cells *= count;
            // Converting a double beyond the range of uint32_t is undefined, so the count is
            // capped before the cast. The product in cells uses the uncapped value and decides
            // below whether the counts are used.
            counts[axis] = count < 4294967295.0 ? static_cast<uint32_t>(count) : 0xFFFFFFFFu;
        }
        // A cell size too small for the box to be counted in memory gives
        // the single cell too.
        if (cells <= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        {
            m_iCount = counts[0];
            m_jCount = counts[1];
            m_kCount = counts[2];
        }
        else
        {
            m_inverseCellSize = 0.0;
        }
    }
    const size_t totNumCells = cellCount();
    ZVL_ASSERT(totNumCells > 0);
    // UNDEFINED_SIZE_T as a head marks an empty cell. Entries in m_next and m_primitives are not
    // cleared here.
    m_first.assign(totNumCells, UNDEFINED_SIZE_T);
}

void UniformGrid::reservePrimitives(size_t count)
{
    m_next.reserve(count);
    m_primitives.reserve(count);
}

void UniformGrid::addPrimitive(const Vec3f& point, size_t primitiveIndex)
{
    uint32_t i = 0, j = 0, k = 0;
    cellIJKFromCoordinate(point, &i, &j, &k);
    addPrimitiveToCell(cellIndexFromIJK(i, j, k), primitiveIndex);
}

size_t UniformGrid::addPrimitiveToCell(size_t cellIndex, size_t primitiveIndex)
{
    ZVL_ASSERT_RETURN(cellIndex < cellCount(), UNDEFINED_SIZE_T);
    ZVL_ASSERT_RETURN(cellCount() == m_first.size(), UNDEFINED_SIZE_T);
    m_primitives.push_back(primitiveIndex);
    // The old head must be saved as the new entry's successor before m_first is overwritten, or
    // the rest of the cell's list would be lost.
    m_next.push_back(m_first[cellIndex]);
    ZVL_ASSERT(m_primitives.size() == m_next.size());
    const size_t position = m_primitives.size() - 1;
    m_first[cellIndex] = position;
    return position;
}

namespace {

// One axis of the cell lookup. Written so that a NaN fails the first test
// and lands in cell 0: its truncation would be undefined.
inline uint32_t uniformGridAxisCell(double coordinate, double minimum, double inverseCellSize, uint32_t count,
                                    bool* inside)
{
    double f = (coordinate - minimum) * inverseCellSize;
    // Clamping happens in double, before the cast, so a far-off coordinate cannot overflow
    // uint32_t. With minimum 0, cell size 3 and 4 cells, coordinate 5 gives 1.67 and cell 1, while
    // 100 is held at cell 3.
    const double last = count > 0 ? static_cast<double>(count - 1) : 0.0;
    if (!(f >= 0.0))
    {
        f = 0.0;
        *inside = false;
    }
    else if (f > last)
    {
        f = last;
        *inside = false;
    }
    return static_cast<uint32_t>(f);
}

} // namespace

bool UniformGrid::cellIJKFromCoordinate(const Vec3f& point, uint32_t* i, uint32_t* j, uint32_t* k) const
{
    bool inside = true;
    *i = uniformGridAxisCell(point.x(), m_minPoint.x(), m_inverseCellSize, m_iCount, &inside);
    *j = uniformGridAxisCell(point.y(), m_minPoint.y(), m_inverseCellSize, m_jCount, &inside);
    *k = uniformGridAxisCell(point.z(), m_minPoint.z(), m_inverseCellSize, m_kCount, &inside);
    return inside;
}

size_t UniformGrid::cellIndexFromIJK(uint32_t i, uint32_t j, uint32_t k) const
{
    ZVL_ASSERT(i < m_iCount);
    ZVL_ASSERT(j < m_jCount);
    ZVL_ASSERT(k < m_kCount);
    // Operands are widened to size_t before multiplying, so the product is not cut to 32 bits. In
    // a 4 x 2 x 1 grid, (3, 1, 0) becomes 3 + 4 * 1 = 7.
    return static_cast<size_t>(i) + static_cast<size_t>(m_iCount) * (static_cast<size_t>(j) + static_cast<size_t>(k) * m_jCount);
}

void UniformGrid::ijkFromCellIndex(size_t cellIndex, uint32_t* i, uint32_t* j, uint32_t* k) const
{
    *i = *j = *k = 0;
    ZVL_ASSERT_RETURN(cellIndex < cellCount(), );
    const size_t layer = static_cast<size_t>(m_iCount) * m_jCount;
    // Undoes cellIndexFromIJK: with 4 x 2 x 1 cells, index 7 has layer size 8, so k = 0, j = 7 / 4
    // = 1 and i = 7 - 4 = 3. The check above also rules out a division by zero counts.
    const size_t kk = cellIndex / layer;
    const size_t jj = (cellIndex - kk * layer) / m_iCount;
    *k = static_cast<uint32_t>(kk);
    *j = static_cast<uint32_t>(jj);
    *i = static_cast<uint32_t>(cellIndex - m_iCount * (jj + kk * m_jCount));
}

size_t UniformGrid::cellCount() const
{
    return static_cast<size_t>(m_iCount) * m_jCount * m_kCount;
}

Vec3d UniformGrid::cellCenter(size_t cellIndex) const
{
    uint32_t i = 0, j = 0, k = 0;
    ijkFromCellIndex(cellIndex, &i, &j, &k);
    return m_minPoint + Vec3d((i + 0.5) * m_cellSize, (j + 0.5) * m_cellSize, (k + 0.5) * m_cellSize);
}

std::vector<size_t> UniformGrid::nonEmptyCells() const
{
    std::vector<size_t> cells;
    for (size_t c = 0; c < m_first.size(); ++c)
        if (m_first[c] != UNDEFINED_SIZE_T) cells.push_back(c);
    return cells;
}

namespace {

float uniformGridSquaredDistance(const Vec3d& a, const Vec3d& b)
{
    const Vec3d d = a - b;
    return static_cast<float>(d.x() * d.x() + d.y() * d.y() + d.z() * d.z());
}

std::vector<size_t> uniformGridCellsOfSortedKeys(std::vector<std::pair<float, size_t>>& keys)
{
    // Pairs compare by distance and then by cell index, so cells at equal distance come out in a
    // repeatable order.
    std::sort(keys.begin(), keys.end());
    std::vector<size_t> cells(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) cells[i] = keys[i].second;
    return cells;
}

} // namespace

std::vector<size_t> UniformGrid::nonEmptyCellsDistanceSorted(const Vec3d& point) const
{
    std::vector<std::pair<float, size_t>> keys;
    for (size_t c = 0; c < m_first.size(); ++c)
        if (m_first[c] != UNDEFINED_SIZE_T) keys.emplace_back(uniformGridSquaredDistance(cellCenter(c), point), c);
    return uniformGridCellsOfSortedKeys(keys);
}

void UniformGrid::nonEmptyCellDistanceKeys(size_t cellIndex, const std::vector<uint8_t>& skipFlags,
                                           std::vector<std::pair<float, size_t>>* keys) const
{
    keys->clear();
    ZVL_ASSERT_RETURN(cellIndex < cellCount(), );
    // Flags are used only if they cover every cell. An empty vector means that nothing is skipped.
    const bool withFlags = skipFlags.size() >= m_first.size();
    ZVL_ASSERT(withFlags || skipFlags.empty());
    const Vec3d from = cellCenter(cellIndex);
    // Cell centres walked axis by axis, without a division per cell.
    size_t c = 0;
    for (uint32_t k = 0; k < m_kCount; ++k)
    {
        const double z = m_minPoint.z() + (k + 0.5) * m_cellSize - from.z();
        for (uint32_t j = 0; j < m_jCount; ++j)
        {
            const double y = m_minPoint.y() + (j + 0.5) * m_cellSize - from.y();
            for (uint32_t i = 0; i < m_iCount; ++i, ++c)
            {
                // c advances in the loop header, so it stays in step with i, j and k even when a
                // cell is skipped. This relies on the numbering of cellIndexFromIJK.
                if (c == cellIndex || m_first[c] == UNDEFINED_SIZE_T || (withFlags && skipFlags[c] != 0)) continue;
                const double x = m_minPoint.x() + (i + 0.5) * m_cellSize - from.x();
                keys->emplace_back(static_cast<float>(x * x + y * y + z * z), c);
            }
        }
    }
}

std::vector<size_t> UniformGrid::sortedNonEmptyCells(size_t cellIndex, const std::vector<uint8_t>& skipFlags) const
{
    std::vector<std::pair<float, size_t>> keys;
    nonEmptyCellDistanceKeys(cellIndex, skipFlags, &keys);
    return uniformGridCellsOfSortedKeys(keys);
}

size_t UniformGrid::primitivesInCell(size_t cellIndex, std::vector<size_t>* primitives) const
{
    ZVL_ASSERT_RETURN(cellIndex < m_first.size(), 0);
    size_t count = 0;
    // Adding primitives 7 and then 9 to an empty cell of a fresh grid stores them at positions 0
    // and 1. The head is then 1 and its successor 0, so the walk yields 9, 7.
    for (size_t e = m_first[cellIndex]; e != UNDEFINED_SIZE_T; e = m_next[e])
    {
        primitives->push_back(m_primitives[e]);
        ++count;
    }
    return count;
}

} // namespace zvl
