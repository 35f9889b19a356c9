/*
 * Takes the hit's values unchecked; the part's ref is made and released here, where Part is
 * complete.
 */
#include "zvlHitItem.h"

#include "zvlPart.h"

namespace zvl {

HitItem::HitItem(Part* part, const Vec3d& intersectionPoint, double distanceAlongRay)
    : m_part(part), m_point(intersectionPoint), m_distance(distanceAlongRay)
{
}

HitItem::~HitItem() = default;

} // namespace zvl
