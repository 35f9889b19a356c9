/*
 * Merges the polylines of many parts into one vertex array and one list of index lists. Adding a
 * part only queues pointers under the mutex; the next getter call runs processCachedData, which
 * reserves for the whole queue and merges it entry by entry through mergeEntry. add_direct skips
 * the queue and merges at once through the same step.
 */
#include "qlnGeoCombinedPartIndexedPolylines_p.h"

namespace qln {
namespace geo {

CombinedPartIndexedPolylines::CombinedPartIndexedPolylines() : m_queuedPolylineCount(0)
{
    m_vertices.reserve(1024);
    m_textureCoords.reserve(1024);
    m_polylines.reserve(1024);
}

CombinedPartIndexedPolylines::~CombinedPartIndexedPolylines() = default;

void CombinedPartIndexedPolylines::add(size_t partIndex, const std::vector<Vec3d>& vertices,
                                       const std::vector<Vec2f>* textureCoords,
                                       const std::vector<std::vector<unsigned int>>& polylines, const Mat4d& matrix)
{
    add_byCache(partIndex, vertices, textureCoords, polylines, matrix);
}

// The queue keeps the addresses of the arrays, so they must stay alive and unchanged until
// processCachedData has run; only the matrix is copied.
void CombinedPartIndexedPolylines::add_byCache(size_t partIndex, const std::vector<Vec3d>& vertices,
                                               const std::vector<Vec2f>* textureCoords,
                                               const std::vector<std::vector<unsigned int>>& polylines,
                                               const Mat4d& matrix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(Data{Source{partIndex, &vertices, textureCoords, matrix}, &polylines});
    m_queuedVertexCount += vertices.size();
    m_queuedPolylineCount += polylines.size();
}

// Parts still queued are not merged first, so they end up behind this one in the merged arrays.
void CombinedPartIndexedPolylines::add_direct(size_t partIndex, const std::vector<Vec3d>& vertices,
                                              const std::vector<Vec2f>* textureCoords,
                                              const std::vector<std::vector<unsigned int>>& polylines,
                                              const Mat4d& matrix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    mergeEntry(Data{Source{partIndex, &vertices, textureCoords, matrix}, &polylines}, m_vertices.size() + vertices.size());
    checkTextureAlignment();
}

void CombinedPartIndexedPolylines::mergeEntry(const Data& entry, size_t totalNumVertices)
{
    // Taken before the append, so it is the index of this part's first polyline. With 5 polylines
    // and 20 vertices merged, the part starts at 5 and its polyline 0, 1, 2 becomes 20, 21, 22.
    partStartMap[entry.source.partIndex] = m_polylines.size();
    const unsigned int shift = static_cast<unsigned int>(appendSourceVertices(entry.source, totalNumVertices));
    for (const std::vector<unsigned int>& polyline : *entry.polylines)
    {
        m_polylines.emplace_back(polyline);
        if (shift != 0)
            for (unsigned int& index : m_polylines.back()) index += shift;
    }
}

void CombinedPartIndexedPolylines::processCachedData()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty()) return;
    const size_t total = m_vertices.size() + m_queuedVertexCount;
    reserveVertices(total);
    if (m_polylines.capacity() < m_polylines.size() + m_queuedPolylineCount)
        m_polylines.reserve(m_polylines.size() + m_queuedPolylineCount);
    for (const Data& entry : m_queue) mergeEntry(entry, total);
    checkTextureAlignment();
    // The counts describe the queue alone and must fall to zero with it, or the next merge would
    // reserve too much.
    m_queuedVertexCount = 0;
    m_queuedPolylineCount = 0;
    m_queue.clear();
}

// The pointer outlives the lock and refers to the live array, so a later merge can move the
// elements behind it.
const std::vector<Vec3d>* CombinedPartIndexedPolylines::vertices()
{
    processCachedData();
    return &m_vertices;
}

const std::vector<Vec2f>* CombinedPartIndexedPolylines::textureCoords()
{
    processCachedData();
    return &m_textureCoords;
}

const std::vector<std::vector<unsigned int>>* CombinedPartIndexedPolylines::polylinesIndices()
{
    processCachedData();
    return &m_polylines;
}

} // namespace geo
} // namespace qln
