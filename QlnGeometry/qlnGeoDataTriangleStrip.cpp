/*
 * Public face of a single triangle strip, forwarding to the private object. Each vertex after the
 * second forms a triangle with the two before it, so the order of the vertices is the connectivity
 * and no indices are stored.
 */
#include "qlnGeoDataTriangleStrip.h"

#include "qlnGeoDataTriangleStrip_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

DataTriangleStrip::DataTriangleStrip() : m_pimpl(new DataTriangleStripPrivate)
{
}

DataTriangleStrip::DataTriangleStrip(const std::vector<Vec3d>& vertices) : DataTriangleStrip()
{
    ZVL_ASSERT_MSG((vertices.size() == 0) || (vertices.size() > 2), "Invalid number of vertices for triangle strip");
    setVertices(vertices);
}

DataTriangleStrip::~DataTriangleStrip() = default;

int DataTriangleStrip::type() const
{
    return TRIANGLE_STRIP;
}

BoundingBox DataTriangleStrip::boundingBox() const
{
    return m_pimpl->boundingBox();
}

std::vector<Vec3d> DataTriangleStrip::vertices() const
{
    return m_pimpl->vertices();
}

void DataTriangleStrip::setVertices(const std::vector<Vec3d>& vertices)
{
    // An empty array is accepted as a way to clear the strip; otherwise three vertices are the
    // least that form a triangle.
    ZVL_ASSERT_MSG((vertices.size() == 0) || (vertices.size() > 2), "Invalid number of vertices for triangle strip");
    m_pimpl->setVertices(vertices);
}

void DataTriangleStrip::removeAll()
{
    m_pimpl->removeAll();
}

// Derived from the vertex count at each call, not stored: 6 vertices give 4 triangles.
size_t DataTriangleStrip::triangleCount() const
{
    return m_pimpl->triangleCount();
}

} // namespace geo
} // namespace qln
