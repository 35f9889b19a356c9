#pragma once

// The merged indexed triangles of one render class: vertices, texture
// coordinates and 32-bit indices shifted to the merged vertices; a part's
// start is the position of its first index. Only whole triangles are
// merged: a part's trailing one or two indices are left out, so every
// part starts at a multiple of 3.

#include "qlnGeoCombinedPart_p.h"

namespace qln {
namespace geo {

class CombinedPartIndexedTriangles : public CombinedPart
{
public:
    CombinedPartIndexedTriangles();
    ~CombinedPartIndexedTriangles() override;

    void add(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
             const std::vector<unsigned int>& indices, const Mat4d& matrix);
    void add_byCache(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
                     const std::vector<unsigned int>& indices, const Mat4d& matrix);
    void add_direct(size_t partIndex, const std::vector<Vec3d>& vertices, const std::vector<Vec2f>* textureCoords,
                    const std::vector<unsigned int>& indices, const Mat4d& matrix);
    void processCachedData();

    const std::vector<Vec3d>* vertices();
    const std::vector<Vec2f>* textureCoords();
    const std::vector<unsigned int>* indices();

private:
    struct Data
    {
        Source source;
        const std::vector<unsigned int>* indices;
        // Whole triangles only.
        size_t indexCount;
    };
    void mergeEntry(const Data& entry, size_t totalNumVertices);

    std::vector<unsigned int> m_indices;
    std::vector<Data> m_queue;
    size_t m_queuedIndexCount;
};

} // namespace geo
} // namespace qln
