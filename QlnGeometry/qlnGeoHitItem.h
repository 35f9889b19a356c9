#pragma once

// The answer of a ray pick: the part hit, the item of the part hit (its
// numbering follows the part's data kind) and the point hit in model
// coordinates. The host owns it and hands it to the pick; a pick that finds
// nothing leaves it as it was. It holds no reference on the part.

#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>

namespace qln {
namespace geo {

class HitItemPrivate;
class Part;

class HitItem
{
public:
    HitItem();
    ~HitItem();
    HitItem(const HitItem&) = delete;
    HitItem& operator=(const HitItem&) = delete;

    Part* part();
    const Part* part() const;
    const Vec3d& intersectionPoint() const;
    size_t itemIndex() const;

    void setPart(Part* part);
    void setIntersectionPoint(const Vec3d& point);
    void setItemIndex(size_t itemIndex);

private:
    internal::PimplPointerHolder<HitItemPrivate> m_pimpl;
};

} // namespace geo
} // namespace qln
