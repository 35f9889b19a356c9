/*
 * Keeps the flat index array beside the inherited vertices, three entries per triangle, and turns
 * the object dirty on a change.
 */
#include "qlnGeoDataIndexedTriangles_p.h"

#include "qlnGeoGeometryModel_p.h"
#include "zvlAssert.h"

#include <utility>

namespace qln {
namespace geo {

DataIndexedTrianglesPrivate::DataIndexedTrianglesPrivate() : DataVerticesPrivate(GeometryModelPrivate::DATA_INDEXED_TRIANGLES)
{
}

DataIndexedTrianglesPrivate::~DataIndexedTrianglesPrivate()
{
    removeAll();
}

void DataIndexedTrianglesPrivate::setIndices(const std::vector<unsigned int>& indices)
{
    if (indices.empty() && m_indices.empty()) return;
    m_indices = indices;
    setDirty(true);
}

// Moves the buffer instead of copying it, which spares large generated meshes a second array; the
// caller must not rely on the content of its own vector afterwards.
void DataIndexedTrianglesPrivate::setIndices(std::vector<unsigned int>&& indices)
{
    if (indices.empty() && m_indices.empty()) return;
    m_indices = std::move(indices);
    setDirty(true);
}

size_t DataIndexedTrianglesPrivate::triangleCount() const
{
    ZVL_ASSERT(m_indices.size() % 3 == 0);
    // The division rounds down, so leftover indices that do not fill a triple are not counted: 12
    // indices give 4.
    return m_indices.size() / 3;
}

void DataIndexedTrianglesPrivate::removeAll()
{
    // Both arrays must be empty to return early; indices left without vertices still have to be
    // cleared and the model marked.
    if (vertices().empty() && m_indices.empty()) return;
    m_indices.clear();
    clearVertices();
}

} // namespace geo
} // namespace qln
