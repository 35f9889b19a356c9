/*
 * Holds the vertex and texture steps shared by the classes that merge parts. appendSourceVertices
 * appends a part's transformed vertices and then calls appendTextureCoordinates, which relies on
 * that order to work out how many vertices came before. Nothing here takes the mutex; the derived
 * classes hold it when they call in.
 */
#include "qlnGeoCombinedPart_p.h"

#include "zvlAssert.h"

#include <algorithm>

namespace qln {
namespace geo {

CombinedPart::CombinedPart() : m_queuedVertexCount(0) {}

CombinedPart::~CombinedPart() = default;

void CombinedPart::appendTextureCoordinates(size_t totalNumVertices, const std::vector<Vec2f>* newTextureCoordinates,
                                            const std::vector<Vec3d>* newVertices,
                                            std::vector<Vec2f>* currentTextureCoordinates,
                                            std::vector<Vec3d>* currentVertices)
{
    ZVL_ASSERT(newVertices);
    ZVL_ASSERT(currentVertices);
    ZVL_ASSERT(currentTextureCoordinates);
    if (!newVertices || !currentVertices || !currentTextureCoordinates) return;

    // The new vertices are already in currentVertices; the minimum keeps the subtraction below
    // from wrapping round if they are not.
    const size_t added = std::min(newVertices->size(), currentVertices->size());
    if (newTextureCoordinates)
    {
        if (currentTextureCoordinates->empty())
        {
            currentTextureCoordinates->reserve(std::max(totalNumVertices, currentVertices->size()));
            // The first coordinates to arrive: the vertices merged earlier get default ones. With
            // 10 earlier vertices and a part of 4 with 3 coordinates, the array grows to 10, then
            // 13, and is padded to 14.
            currentTextureCoordinates->resize(currentVertices->size() - added);
        }
        ZVL_ASSERT(newTextureCoordinates->size() == newVertices->size());
        const size_t taken = std::min(newTextureCoordinates->size(), added);
        currentTextureCoordinates->insert(currentTextureCoordinates->end(), newTextureCoordinates->begin(),
                                          newTextureCoordinates->begin() + static_cast<std::ptrdiff_t>(taken));
        currentTextureCoordinates->resize(currentTextureCoordinates->size() + (added - taken));
    }
    else if (!currentTextureCoordinates->empty())
    {
        // Defaults for a part without coordinates keep later parts' coordinates level with their
        // vertices.
        currentTextureCoordinates->resize(currentTextureCoordinates->size() + added);
    }
    if (!currentTextureCoordinates->empty())
    {
        ZVL_ASSERT(totalNumVertices <= currentTextureCoordinates->capacity());
    }
}

void CombinedPart::reserveVertices(size_t totalNumVertices)
{
    if (m_vertices.capacity() < totalNumVertices) m_vertices.reserve(totalNumVertices);
}

size_t CombinedPart::appendSourceVertices(const Source& source, size_t totalNumVertices)
{
    const size_t offset = m_vertices.size();
    const std::vector<Vec3d>& vertices = *source.vertices;
    // An identity matrix leaves the points as they are, so they are copied in one block.
    if (source.matrix.isIdentity())
    {
        m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    }
    else
    {
        // The merge reserved room for every queued vertex: no reallocation.
        for (const Vec3d& v : vertices) m_vertices.push_back(source.matrix.transformPoint(v));
    }
    appendTextureCoordinates(totalNumVertices, source.textureCoords, source.vertices, &m_textureCoords, &m_vertices);
    return offset;
}

void CombinedPart::checkTextureAlignment() const
{
    ZVL_ASSERT_AS(m_textureCoords.size() == 0 || (m_textureCoords.size() == m_vertices.size()),
                  "m_textureCoords.size() == 0 || (m_textureCoords.size() == m_vertices.size())");
}

} // namespace geo
} // namespace qln
