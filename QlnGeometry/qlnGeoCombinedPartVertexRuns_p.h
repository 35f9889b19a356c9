#pragma once

// What the merged points, triangle fans and triangle strips share: no
// index array, each part one run of consecutive merged vertices, a part's
// start the position of its first vertex.

#include "qlnGeoCombinedPart_p.h"

namespace qln {
namespace geo {

class CombinedPartVertexRuns : public CombinedPart
{
public:
    CombinedPartVertexRuns();
    ~CombinedPartVertexRuns() override;

    void add(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
             const Mat4d& matrix);
    void add_byCache(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
                     const Mat4d& matrix);
    void add_direct(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
                    const Mat4d& matrix);
    void processCachedData();

    const std::vector<Vec3d>* vertices();
    const std::vector<Vec2f>* textureCoords();

private:
    void mergeEntry(const Source& entry, size_t totalNumVertices);

    std::vector<Source> m_queue;
};

} // namespace geo
} // namespace qln
