/*
 * A strip's private state is the shared vertex base under the strip's own dirty bit; emptying an
 * already empty strip leaves the model unmarked.
 */
#include "qlnGeoDataTriangleStrip_p.h"

#include "qlnGeoGeometryModel_p.h"

namespace qln {
namespace geo {

DataTriangleStripPrivate::DataTriangleStripPrivate() : DataVerticesPrivate(GeometryModelPrivate::DATA_TRIANGLE_STRIP)
{
}

DataTriangleStripPrivate::~DataTriangleStripPrivate()
{
    removeAll();
}

void DataTriangleStripPrivate::removeAll()
{
    if (vertices().empty()) return;
    clearVertices();
}

} // namespace geo
} // namespace qln
