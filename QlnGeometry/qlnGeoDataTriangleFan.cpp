/*
 * Public face of a single triangle fan, forwarding to the private object. The triangles follow
 * from the order of the vertices alone, so there is no index array and the vertex count decides
 * the triangle count.
 */
#include "qlnGeoDataTriangleFan.h"

#include "qlnGeoDataTriangleFan_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

DataTriangleFan::DataTriangleFan() : m_pimpl(new DataTriangleFanPrivate)
{
}

DataTriangleFan::DataTriangleFan(const std::vector<Vec3d>& vertices) : DataTriangleFan()
{
    setVertices(vertices);
}

DataTriangleFan::~DataTriangleFan() = default;

int DataTriangleFan::type() const
{
    return TRIANGLE_FAN;
}

BoundingBox DataTriangleFan::boundingBox() const
{
    return m_pimpl->boundingBox();
}

std::vector<Vec3d> DataTriangleFan::vertices() const
{
    return m_pimpl->vertices();
}

void DataTriangleFan::setVertices(const std::vector<Vec3d>& vertices)
{
    // Zero vertices empty the fan and three make its smallest form; one or two cannot form a
    // triangle and are reported.
    ZVL_ASSERT_MSG((vertices.size() == 0) || (vertices.size() > 2), "Invalid number of vertices for triangle fan");
    m_pimpl->setVertices(vertices);
}

void DataTriangleFan::removeAll()
{
    m_pimpl->removeAll();
}

size_t DataTriangleFan::triangleCount() const
{
    return m_pimpl->triangleCount();
}

} // namespace geo
} // namespace qln
