#pragma once

// A uniform grid of cubic cells over a box that buckets primitive indices by
// a representative point. Each cell's entries form a list threaded through
// one array, newest first, so filling the grid appends two numbers and
// rewrites one list head per primitive. Cells are numbered i fastest, then
// j, then k. Points outside the box, and coordinates that are not numbers,
// land in the clamped boundary cell (a NaN coordinate in cell 0 of its
// axis); a box that is not finite, or a cell size that is not positive,
// gives a single cell.

#include "zvlVector3.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zvl {

class BoundingBox;

class UniformGrid
{
public:
    UniformGrid();
    ~UniformGrid();

    // Once, before any primitive is added.
    void initialize(const BoundingBox& box, double cellSize);
    void reservePrimitives(size_t count);

    // Adds the primitive to the cell of the point, clamped into the grid.
    void addPrimitive(const Vec3f& point, size_t primitiveIndex);
    // Returns the position of the new entry.
    size_t addPrimitiveToCell(size_t cellIndex, size_t primitiveIndex);

    // False when an axis had to be clamped (outside, or not a number).
    bool cellIJKFromCoordinate(const Vec3f& point, uint32_t* i, uint32_t* j, uint32_t* k) const;
    size_t cellIndexFromIJK(uint32_t i, uint32_t j, uint32_t k) const;
    void ijkFromCellIndex(size_t cellIndex, uint32_t* i, uint32_t* j, uint32_t* k) const;

    size_t cellCount() const;
    uint32_t iCount() const { return m_iCount; }
    uint32_t jCount() const { return m_jCount; }
    uint32_t kCount() const { return m_kCount; }
    double cellSize() const { return m_cellSize; }
    const Vec3d& minimumPoint() const { return m_minPoint; }
    Vec3d cellCenter(size_t cellIndex) const;

    // Ascending cell indices.
    std::vector<size_t> nonEmptyCells() const;
    // Non-empty cells by the squared distance (as float) of their centres
    // from the point, then by cell index.
    std::vector<size_t> nonEmptyCellsDistanceSorted(const Vec3d& point) const;
    // The non-empty cells other than the given one whose skip byte is 0,
    // by the squared distance of their centres from its centre, then by
    // cell index.
    std::vector<size_t> sortedNonEmptyCells(size_t cellIndex, const std::vector<uint8_t>& skipFlags) const;
    // The unsorted (squared distance, cell index) keys of those cells, for
    // users that need only the nearest few in order.
    void nonEmptyCellDistanceKeys(size_t cellIndex, const std::vector<uint8_t>& skipFlags,
                                  std::vector<std::pair<float, size_t>>* keys) const;

    // Appends the cell's primitives, newest first; returns how many.
    size_t primitivesInCell(size_t cellIndex, std::vector<size_t>* primitives) const;

private:
    double m_cellSize;
    double m_inverseCellSize;
    Vec3d m_minPoint;
    uint32_t m_iCount;
    uint32_t m_jCount;
    uint32_t m_kCount;
    std::vector<size_t> m_first;
    std::vector<size_t> m_next;
    std::vector<size_t> m_primitives;
};

} // namespace zvl
