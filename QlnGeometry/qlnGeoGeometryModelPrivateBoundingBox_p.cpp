/*
 * Converts the list's box to the public type: an invalid box becomes a default-constructed
 * BoundingBox, and a valid one has its min and max corners converted separately.
 */
#include "qlnGeoGeometryModelPrivateBoundingBox_p.h"

#include "qlnConvert.h"

namespace qln {
namespace geo {

GeometryModelPrivateBoundingBox::GeometryModelPrivateBoundingBox() = default;

GeometryModelPrivateBoundingBox::~GeometryModelPrivateBoundingBox() = default;

BoundingBox GeometryModelPrivateBoundingBox::nqBoundingBox() const
{
    const zvl::BoundingBox box = boundingBox();
    if (!box.isValid()) return BoundingBox();
    return BoundingBox(Convert::toVec3d(box.min()), Convert::toVec3d(box.max()));
}

} // namespace geo
} // namespace qln
