/*
 * Merges the indexed triangles of many parts into one vertex array and one flat index array.
 * Queued parts are held by pointer until a getter triggers processCachedData; add_direct merges
 * immediately. Both ways go through mergeEntry under the mutex, which renumbers each part's
 * indices to the merged vertices.
 */
#include "qlnGeoCombinedPartIndexedTriangles_p.h"

#include <algorithm>

namespace qln {
namespace geo {

CombinedPartIndexedTriangles::CombinedPartIndexedTriangles() : m_queuedIndexCount(0) {}

CombinedPartIndexedTriangles::~CombinedPartIndexedTriangles() = default;

void CombinedPartIndexedTriangles::add(size_t partIndex, const std::vector<Vec3d>& vertices,
                                       const std::vector<Vec2f>* textureCoords,
                                       const std::vector<unsigned int>& indices, const Mat4d& matrix)
{
    add_byCache(partIndex, vertices, textureCoords, indices, matrix);
}

// The vertex and index arrays are read again at the merge, so the caller must keep them alive and
// unchanged until then.
void CombinedPartIndexedTriangles::add_byCache(size_t partIndex, const std::vector<Vec3d>& vertices,
                                               const std::vector<Vec2f>* textureCoords,
                                               const std::vector<unsigned int>& indices, const Mat4d& matrix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Integer division drops an incomplete last triangle: 8 indices count as 6.
    const size_t wholeTriangleIndices = indices.size() / 3 * 3;
    m_queue.push_back(Data{Source{partIndex, &vertices, textureCoords, matrix}, &indices, wholeTriangleIndices});
    m_queuedVertexCount += vertices.size();
    m_queuedIndexCount += wholeTriangleIndices;
}

void CombinedPartIndexedTriangles::add_direct(size_t partIndex, const std::vector<Vec3d>& vertices,
                                              const std::vector<Vec2f>* textureCoords,
                                              const std::vector<unsigned int>& indices, const Mat4d& matrix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Data entry{Source{partIndex, &vertices, textureCoords, matrix}, &indices, indices.size() / 3 * 3};
    // Only an empty class reserves here; after that the vectors grow by themselves, since
    // reserving the exact size on each add could reallocate every time.
    if (m_vertices.empty())
    {
        m_vertices.reserve(std::max<size_t>(1024, vertices.size()));
        m_indices.reserve(std::max<size_t>(1024, entry.indexCount));
    }
    mergeEntry(entry, m_vertices.size() + vertices.size());
    checkTextureAlignment();
}

void CombinedPartIndexedTriangles::mergeEntry(const Data& entry, size_t totalNumVertices)
{
    // Start and vertex offset are both read before their arrays grow. After a part with 4 vertices
    // and 6 indices, a part with indices 0, 1, 2 starts at 6 and is written as 4, 5, 6.
    partStartMap[entry.source.partIndex] = m_indices.size();
    const size_t offset = appendSourceVertices(entry.source, totalNumVertices);
    const size_t start = m_indices.size();
    m_indices.resize(start + entry.indexCount);
    unsigned int* out = m_indices.data() + start;
    const unsigned int* in = entry.indices->data();
    const unsigned int shift = static_cast<unsigned int>(offset);
    for (size_t i = 0; i < entry.indexCount; ++i) out[i] = in[i] + shift;
}

void CombinedPartIndexedTriangles::processCachedData()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty()) return;
    // Counts merged and queued vertices together, as every entry of this merge is given the same
    // final size.
    const size_t total = m_vertices.size() + m_queuedVertexCount;
    reserveVertices(total);
    if (m_indices.capacity() < m_indices.size() + m_queuedIndexCount)
        m_indices.reserve(m_indices.size() + m_queuedIndexCount);
    for (const Data& entry : m_queue) mergeEntry(entry, total);
    checkTextureAlignment();
    m_queuedVertexCount = 0;
    m_queuedIndexCount = 0;
    m_queue.clear();
}

// Runs the pending merge first; a later merge may move the elements.
const std::vector<Vec3d>* CombinedPartIndexedTriangles::vertices()
{
    processCachedData();
    return &m_vertices;
}

const std::vector<Vec2f>* CombinedPartIndexedTriangles::textureCoords()
{
    processCachedData();
    return &m_textureCoords;
}

const std::vector<unsigned int>* CombinedPartIndexedTriangles::indices()
{
    processCachedData();
    return &m_indices;
}

} // namespace geo
} // namespace qln
