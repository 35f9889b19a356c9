/*
 * Declares the merger for parts made of polylines. Parts come in through add, wait in m_queue and
 * are merged when a getter is called; the mutex and the vertex and texture arrays come from
 * CombinedPart.
 */
#pragma once

// The merged polylines of one render class; a part's start is the position
// of its first polyline in the merged polyline list.

#include "qlnGeoCombinedPart_p.h"

namespace qln {
namespace geo {

class CombinedPartIndexedPolylines : public CombinedPart
{
public:
    CombinedPartIndexedPolylines();
    ~CombinedPartIndexedPolylines() override;

    void add(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
             const std::vector<std::vector<unsigned int>>& polylines, const Mat4d& matrix);
    void add_byCache(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
                     const std::vector<std::vector<unsigned int>>& polylines, const Mat4d& matrix);
    void add_direct(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
                    const std::vector<std::vector<unsigned int>>& polylines, const Mat4d& matrix);
    void processCachedData();

    const std::vector<Vec3d>* vertices();
    const std::vector<Vec2f>* textureCoords();
    const std::vector<std::vector<unsigned int>>* polylinesIndices();

private:
    // One waiting part: the shared source fields plus its polylines, held by pointer and still
    // numbered from the part's own first vertex.
    struct Data
    {
        Source source;
        const std::vector<std::vector<unsigned int>>* polylines;
    };
    void mergeEntry(const Data& entry, size_t totalNumVertices);

    std::vector<std::vector<unsigned int>> m_polylines;
    std::vector<Data> m_queue;
    // Sum of the polyline counts in m_queue, used to reserve m_polylines once per merge.
    size_t m_queuedPolylineCount;
};

} // namespace geo
} // namespace qln
