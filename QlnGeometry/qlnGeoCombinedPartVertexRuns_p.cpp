/*
 * Merges parts that have no indices by placing their vertices one after another. Parts are queued
 * by pointer and merged when a getter is called, or at once by add_direct; the mutex covers both
 * the queue and the merging.
 */
#include "qlnGeoCombinedPartVertexRuns_p.h"

#include <algorithm>

namespace qln {
namespace geo {

CombinedPartVertexRuns::CombinedPartVertexRuns() = default;

CombinedPartVertexRuns::~CombinedPartVertexRuns() = default;

void CombinedPartVertexRuns::add(size_t partIndex, const std::vector<Vec3d>& vertices,
                                 const std::vector<Vec2f>* textureCoords, const Mat4d& matrix)
{
    add_byCache(partIndex, vertices, textureCoords, matrix);
}

// The arrays are not copied here and must stay alive and unchanged until the merge.
void CombinedPartVertexRuns::add_byCache(size_t partIndex, const std::vector<Vec3d>& vertices,
                                         const std::vector<Vec2f>* textureCoords, const Mat4d& matrix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(Source{partIndex, &vertices, textureCoords, matrix});
    m_queuedVertexCount += vertices.size();
}

void CombinedPartVertexRuns::add_direct(size_t partIndex, const std::vector<Vec3d>& vertices,
                                        const std::vector<Vec2f>* textureCoords, const Mat4d& matrix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Later direct adds rely on the vector's own growth.
    if (m_vertices.empty()) m_vertices.reserve(std::max<size_t>(1024, vertices.size()));
    mergeEntry(Source{partIndex, &vertices, textureCoords, matrix}, m_vertices.size() + vertices.size());
    checkTextureAlignment();
}

void CombinedPartVertexRuns::mergeEntry(const Source& entry, size_t totalNumVertices)
{
    // Must come before the append: with 10 vertices merged, a part of 4 starts at 10 and the next
    // one at 14.
    partStartMap[entry.partIndex] = m_vertices.size();
    appendSourceVertices(entry, totalNumVertices);
}

void CombinedPartVertexRuns::processCachedData()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With nothing queued, repeated getter calls leave the arrays as they are.
    if (m_queue.empty()) return;
    const size_t total = m_vertices.size() + m_queuedVertexCount;
    reserveVertices(total);
    for (const Source& entry : m_queue) mergeEntry(entry, total);
    checkTextureAlignment();
    m_queuedVertexCount = 0;
    m_queue.clear();
}

const std::vector<Vec3d>* CombinedPartVertexRuns::vertices()
{
    processCachedData();
    return &m_vertices;
}

const std::vector<Vec2f>* CombinedPartVertexRuns::textureCoords()
{
    processCachedData();
    return &m_textureCoords;
}

} // namespace geo
} // namespace qln
