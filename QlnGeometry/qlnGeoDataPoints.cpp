/*
 * Public face of point data: the vertices are the whole content, so setting or removing them is
 * the only way to change it, and the private object does the storing and marking.
 */
#include "qlnGeoDataPoints.h"

#include "qlnGeoDataPoints_p.h"

namespace qln {
namespace geo {

DataPoints::DataPoints() : m_pimpl(new DataPointsPrivate)
{
}

DataPoints::DataPoints(const std::vector<Vec3d>& vertices) : DataPoints()
{
    setVertices(vertices);
}

DataPoints::~DataPoints() = default;

int DataPoints::type() const
{
    return POINTS;
}

BoundingBox DataPoints::boundingBox() const
{
    return m_pimpl->boundingBox();
}

std::vector<Vec3d> DataPoints::vertices() const
{
    return m_pimpl->vertices();
}

// Replaces the whole set; duplicates are kept, and each one counts in pointCount().
void DataPoints::setVertices(const std::vector<Vec3d>& vertices)
{
    m_pimpl->setVertices(vertices);
}

void DataPoints::removeAll()
{
    m_pimpl->removeAll();
}

size_t DataPoints::pointCount() const
{
    return m_pimpl->pointCount();
}

} // namespace geo
} // namespace qln
