/*
 * Buffers only grow, so a render with fewer points reuses the arrays of a larger one; contents
 * never survive a growth.
 */
#include "qlnPltPlotCurveSegments.h"

namespace qln {
namespace plt {

void PlotCurveSegments::reserve(size_t maxVertices, size_t maxIndices, size_t curveCount)
{
    if (maxVertices > m_vertexCapacity || !m_vertices)
    {
        // The spare element keeps the allocation non-empty when no points are asked for.
        m_vertices.reset(new float[3 * maxVertices + 3]);
        m_vertexCapacity = maxVertices;
    }
    if (maxIndices > m_indexCapacity || !m_indices)
    {
        m_indices.reset(new unsigned int[maxIndices + 1]);
        m_indexCapacity = maxIndices;
    }
    m_vertexCount = 0;
    m_indexCount = 0;
    m_curveIndexCounts.assign(curveCount, 0);
}

} // namespace plt
} // namespace qln
