/*
 * Merges vertices that lie within a tolerance, using a hashed grid. Each bucket heads a chain of
 * vertex indices linked through m_next, which runs parallel to m_cells and m_vertices; weldVertex
 * searches the chains and appends when nothing matches. Call initialize first, as it sets the
 * tolerance and cell size and drops earlier vertices.
 */
#include "zvlVertexWelder.h"

#include <algorithm>
#include <cmath>

namespace zvl {

namespace {
const unsigned int kWelderNone = 0xFFFFFFFFu;
// Keeps cell coordinates of huge or non-finite positions in range.
int64_t welderCellCoordinate(double v, double cellSize)
{
    const double c = std::floor(v / cellSize);
    // The negated test also catches NaN, whose cast to an integer would be undefined.
    if (!(c > -1e15))
        return static_cast<int64_t>(-1e15);
    if (!(c < 1e15))
        return static_cast<int64_t>(1e15);
    return static_cast<int64_t>(c);
}
} // namespace

void VertexWelder::initialize(double tolerance, double cellSize, unsigned int bucketCount)
{
    m_tolerance = tolerance > 0.0 ? tolerance : 0.0;
    // A cell is never smaller than the tolerance, so a match lies at most one cell away per axis.
    m_cellSize = cellSize > m_tolerance && std::isfinite(cellSize) ? cellSize : (m_tolerance > 0.0 ? m_tolerance : 1.0);
    m_bucketHeads.assign(std::max(1u, bucketCount), kWelderNone);
    m_next.clear();
    m_cells.clear();
    m_vertices.clear();
}

void VertexWelder::reserveVertices(unsigned int vertexCount)
{
    m_next.reserve(vertexCount);
    m_cells.reserve(vertexCount);
    m_vertices.reserve(vertexCount);
}

VertexWelder::Cell VertexWelder::cellOf(const Vec3f& v) const
{
    return Cell{welderCellCoordinate(v.x(), m_cellSize), welderCellCoordinate(v.y(), m_cellSize),
                welderCellCoordinate(v.z(), m_cellSize)};
}

size_t VertexWelder::bucketOf(const Cell& c) const
{
    const uint64_t h = static_cast<uint64_t>(c.x) * 73856093u ^ static_cast<uint64_t>(c.y) * 19349663u ^
                       static_cast<uint64_t>(c.z) * 83492791u;
    return static_cast<size_t>(h % m_bucketHeads.size());
}

unsigned int VertexWelder::weldVertex(const Vec3f& vertex)
{
    if (m_bucketHeads.empty())
        m_bucketHeads.assign(1, kWelderNone);
    const Cell cell = cellOf(vertex);
    const double tol2 = m_tolerance * m_tolerance;
    unsigned int best = kWelderNone;
    // Neighbours matter: with cell size 1 and tolerance 0.1, x = 0.95 (cell 0) and x = 1.02 (cell
    // 1) still weld.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
            {
                const Cell n{cell.x + dx, cell.y + dy, cell.z + dz};
                for (unsigned int i = m_bucketHeads[bucketOf(n)]; i != kWelderNone; i = m_next[i])
                {
                    // Different cells can share a bucket, hence the cell comparison. The lowest
                    // matching index wins, whatever the chain order.
                    if (!(m_cells[i] == n) || i >= best)
                        continue;
                    const double ex = static_cast<double>(m_vertices[i].x()) - vertex.x();
                    const double ey = static_cast<double>(m_vertices[i].y()) - vertex.y();
                    const double ez = static_cast<double>(m_vertices[i].z()) - vertex.z();
                    // Tolerance 0 welds equal positions only; a NaN position fails here and is
                    // added anew.
                    if (ex * ex + ey * ey + ez * ez <= tol2)
                        best = i;
                }
            }
    if (best != kWelderNone)
        return best;
    const unsigned int index = static_cast<unsigned int>(m_vertices.size());
    const size_t bucket = bucketOf(cell);
    m_vertices.push_back(vertex);
    m_cells.push_back(cell);
    // The new vertex becomes the chain's head and links to the former one.
    m_next.push_back(m_bucketHeads[bucket]);
    m_bucketHeads[bucket] = index;
    return index;
}

} // namespace zvl
