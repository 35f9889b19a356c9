/*
 * Public face of indexed triangle data, forwarding to the private object that owns the vertices,
 * the flat index array and the bounding box. It adds the check that the indices form whole
 * triples.
 */
#include "qlnGeoDataIndexedTriangles.h"

#include "qlnGeoDataIndexedTriangles_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

DataIndexedTriangles::DataIndexedTriangles() : m_pimpl(new DataIndexedTrianglesPrivate)
{
}

// The vertices and indices pass through the public setters, so the multiple-of-3 check covers
// construction too.
DataIndexedTriangles::DataIndexedTriangles(const std::vector<Vec3d>& vertices, const std::vector<unsigned int>& indices)
    : DataIndexedTriangles()
{
    setVertices(vertices);
    setIndices(indices);
}

DataIndexedTriangles::~DataIndexedTriangles() = default;

int DataIndexedTriangles::type() const
{
    return INDEXED_TRIANGLES;
}

BoundingBox DataIndexedTriangles::boundingBox() const
{
    return m_pimpl->boundingBox();
}

std::vector<Vec3d> DataIndexedTriangles::vertices() const
{
    return m_pimpl->vertices();
}

void DataIndexedTriangles::setVertices(const std::vector<Vec3d>& vertices)
{
    m_pimpl->setVertices(vertices);
}

void DataIndexedTriangles::removeAll()
{
    m_pimpl->removeAll();
}

std::vector<unsigned int> DataIndexedTriangles::indices() const
{
    return m_pimpl->indices();
}

void DataIndexedTriangles::setIndices(const std::vector<unsigned int>& indices)
{
    // Six indices pass as two triangles and an empty array passes as none; seven are reported.
    // Index values are not compared with the vertex count.
    ZVL_ASSERT(indices.size() % 3 == 0);
    m_pimpl->setIndices(indices);
}

size_t DataIndexedTriangles::triangleCount() const
{
    return m_pimpl->triangleCount();
}

} // namespace geo
} // namespace qln
