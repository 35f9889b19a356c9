/*
 * Point data adds no state to the shared vertex base, only its own dirty bit and an emptying that
 * skips already empty data.
 */
#include "qlnGeoDataPoints_p.h"

#include "qlnGeoGeometryModel_p.h"

namespace qln {
namespace geo {

DataPointsPrivate::DataPointsPrivate() : DataVerticesPrivate(GeometryModelPrivate::DATA_POINTS)
{
}

DataPointsPrivate::~DataPointsPrivate()
{
    removeAll();
}

void DataPointsPrivate::removeAll()
{
    if (vertices().empty()) return;
    clearVertices();
}

} // namespace geo
} // namespace qln
