/*
 * Public face of indexed polyline data: calls are forwarded to the private object held by m_pimpl,
 * which keeps the vertices, index lists and bounding box and marks the model. Vertices and index
 * lists are set separately, and neither setter compares the one with the other.
 */
#include "qlnGeoDataIndexedPolylines.h"

#include "qlnGeoDataIndexedPolylines_p.h"

namespace qln {
namespace geo {

DataIndexedPolylines::DataIndexedPolylines() : m_pimpl(new DataIndexedPolylinesPrivate)
{
}

// Delegating to the default constructor makes m_pimpl before the setters use it. With no model
// attached yet, a change here is passed on later, when refModel() finds the object dirty.
DataIndexedPolylines::DataIndexedPolylines(const std::vector<Vec3d>& vertices,
                                           const std::vector<std::vector<unsigned int>>& polylinesIndices)
    : DataIndexedPolylines()
{
    setVertices(vertices);
    setPolylinesIndices(polylinesIndices);
}

DataIndexedPolylines::~DataIndexedPolylines() = default;

int DataIndexedPolylines::type() const
{
    return INDEXED_POLYLINES;
}

BoundingBox DataIndexedPolylines::boundingBox() const
{
    return m_pimpl->boundingBox();
}

std::vector<Vec3d> DataIndexedPolylines::vertices() const
{
    return m_pimpl->vertices();
}

void DataIndexedPolylines::setVertices(const std::vector<Vec3d>& vertices)
{
    m_pimpl->setVertices(vertices);
}

void DataIndexedPolylines::removeAll()
{
    m_pimpl->removeAll();
}

std::vector<std::vector<unsigned int>> DataIndexedPolylines::polylinesIndices() const
{
    return m_pimpl->polylinesIndices();
}

// Replaces all the lists at once: {{0, 1, 2}, {2, 3}} gives a polylineCount() of 2, with vertex 2
// shared by both.
void DataIndexedPolylines::setPolylinesIndices(const std::vector<std::vector<unsigned int>>& polylinesIndices)
{
    m_pimpl->setPolylinesIndices(polylinesIndices);
}

size_t DataIndexedPolylines::vertexCount() const
{
    return m_pimpl->vertexCount();
}

size_t DataIndexedPolylines::polylineCount() const
{
    return m_pimpl->polylineCount();
}

} // namespace geo
} // namespace qln
