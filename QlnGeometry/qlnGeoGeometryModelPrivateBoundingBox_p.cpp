#include "qlnGeoGeometryModelPrivateBoundingBox_p.h"

#include "qlnConvert.h"
#include "zvlAssert.h"
#include "zvlHitItem.h"
#include "zvlHitItemCollection.h"
#include "zvlPart.h"
#include "zvlRayIntersectSpec.h"

#include <vector>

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

bool GeometryModelPrivateBoundingBox::rayIntersect(const zvl::RayIntersectSpec& spec, zvl::HitItemCollection* hitItems)
{
    const zvl::Ray* ray = spec.ray();
    if (!ray || !hitItems) return false;
    const unsigned int mask = partEnableMask() & spec.enableMask();

    std::vector<zvl::Part*> parts;
    allParts(&parts);
    bool added = false;
    for (zvl::Part* part : parts)
    {
        ZVL_ASSERT(part);
        if (!part || !partVisible(part, spec.camera(), spec.cullSettings(), mask)) continue;
        zvl::ref<zvl::HitItem> hit;
        if (part->rayIntersect(*ray, &hit))
        {
            hitItems->add(hit.p());
            added = true;
        }
    }
    return added;
}

} // namespace geo
} // namespace qln
