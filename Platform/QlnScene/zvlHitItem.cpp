#include "zvlHitItem.h"

#include "zvlPart.h"

namespace zvl {

HitItem::HitItem(Part* part, const Vec3d& intersectionPoint, double distanceAlongRay, HitDetail* detail)
    : m_part(part), m_point(intersectionPoint), m_distance(distanceAlongRay), m_detail(detail)
{
}

HitItem::~HitItem() = default;

} // namespace zvl
