#pragma once

// The line segments of a plot's curves for one render: every point once as
// a vertex (x, y, 0 in axis units, floats), two indices per segment drawn,
// and each curve's index count (its indices follow those of the curves
// before it). Storage is sized once for the largest possible count and left
// uninitialised until filled: for millions of points a clearing pass would
// cost as much as the filling.

#include <cstddef>
#include <memory>
#include <vector>

namespace qln {
namespace plt {

class PlotCurveSegments
{
public:
    PlotCurveSegments() : m_vertexCount(0), m_indexCount(0), m_vertexCapacity(0), m_indexCapacity(0) {}

    // Room for the vertices and indices; the counts are cleared.
    void reserve(size_t maxVertices, size_t maxIndices, size_t curveCount);

    float* vertexData() { return m_vertices.get(); }
    const float* vertexData() const { return m_vertices.get(); }
    unsigned int* indexData() { return m_indices.get(); }
    const unsigned int* indexData() const { return m_indices.get(); }

    size_t vertexCount() const { return m_vertexCount; }
    size_t indexCount() const { return m_indexCount; }
    void setCounts(size_t vertexCount, size_t indexCount)
    {
        m_vertexCount = vertexCount;
        m_indexCount = indexCount;
    }
    std::vector<size_t>& curveIndexCounts() { return m_curveIndexCounts; }
    const std::vector<size_t>& curveIndexCounts() const { return m_curveIndexCounts; }

private:
    std::unique_ptr<float[]> m_vertices;
    std::unique_ptr<unsigned int[]> m_indices;
    size_t m_vertexCount;
    size_t m_indexCount;
    size_t m_vertexCapacity;
    size_t m_indexCapacity;
    std::vector<size_t> m_curveIndexCounts;
};

} // namespace plt
} // namespace qln
