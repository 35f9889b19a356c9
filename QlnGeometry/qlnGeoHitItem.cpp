/*
 * Forwards each read and write to a HitItemPrivate created with the object, so a fresh item reads
 * as a null part with undefined point and index until the setters fill it.
 */
#include "qlnGeoHitItem.h"

#include "qlnGeoHitItem_p.h"

namespace qln {
namespace geo {

HitItem::HitItem() : m_pimpl(new HitItemPrivate) {}

HitItem::~HitItem() = default;

Part* HitItem::part()
{
    return m_pimpl->part;
}

const Part* HitItem::part() const
{
    return m_pimpl->part;
}

const Vec3d& HitItem::intersectionPoint() const
{
    return m_pimpl->intersectionPoint;
}

size_t HitItem::itemIndex() const
{
    return m_pimpl->itemIndex;
}

void HitItem::setPart(Part* part)
{
    m_pimpl->part = part;
}

void HitItem::setIntersectionPoint(const Vec3d& point)
{
    m_pimpl->intersectionPoint = point;
}

void HitItem::setItemIndex(size_t itemIndex)
{
    m_pimpl->itemIndex = itemIndex;
}

} // namespace geo
} // namespace qln
