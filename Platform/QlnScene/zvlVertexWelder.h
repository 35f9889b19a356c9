#pragma once

// Merges vertices that lie within a tolerance of one another. Each vertex
// goes into a cell of a uniform grid, found through a hash of its cell; a new
// vertex is compared with the vertices of its own and the 26 neighbouring
// cells, so points on both sides of a cell border weld too. Indices are handed
// out first come, first served: a vertex that meets earlier ones gets the
// lowest of their indices.

#include "zvlVector3.h"

#include <cstdint>
#include <vector>

namespace zvl {

class VertexWelder
{
public:
    VertexWelder() = default;

    // A cell size below the tolerance (or not positive) is raised to it, so
    // that the neighbour search always covers the tolerance; at least one
    // bucket is used.
    void initialize(double tolerance, double cellSize, unsigned int bucketCount);
    void reserveVertices(unsigned int vertexCount);
    // The index of the welded vertex that stands for this position.
    unsigned int weldVertex(const Vec3f& vertex);
    unsigned int vertexCount() const { return static_cast<unsigned int>(m_vertices.size()); }
    const Vec3f& vertex(unsigned int index) const { return m_vertices[index]; }

private:
    struct Cell
    {
        int64_t x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    Cell cellOf(const Vec3f& v) const;
    size_t bucketOf(const Cell& c) const;

    double m_tolerance = 0.0;
    double m_cellSize = 1.0;
    std::vector<unsigned int> m_bucketHeads;
    std::vector<unsigned int> m_next;
    std::vector<Cell> m_cells;
    std::vector<Vec3f> m_vertices;
};

} // namespace zvl
