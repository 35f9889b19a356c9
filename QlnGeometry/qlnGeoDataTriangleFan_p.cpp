/*
 * A fan's private state is the shared vertex base under the fan's own dirty bit; emptying an
 * already empty fan leaves the model unmarked.
 */
#include "qlnGeoDataTriangleFan_p.h"

#include "qlnGeoGeometryModel_p.h"

namespace qln {
namespace geo {

DataTriangleFanPrivate::DataTriangleFanPrivate() : DataVerticesPrivate(GeometryModelPrivate::DATA_TRIANGLE_FAN)
{
}

DataTriangleFanPrivate::~DataTriangleFanPrivate()
{
    removeAll();
}

void DataTriangleFanPrivate::removeAll()
{
    if (vertices().empty()) return;
    clearVertices();
}

} // namespace geo
} // namespace qln
