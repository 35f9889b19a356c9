#pragma once

// One hit of a pick: the drawable part, the point hit, the distance along
// the ray (in units of the ray direction's length) and what was hit inside
// the part (null when the part tells nothing).

#include "zvlHitDetail.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlVector3.h"

namespace zvl {

class Part;

class HitItem : public Object
{
public:
    HitItem(Part* part, const Vec3d& intersectionPoint, double distanceAlongRay, HitDetail* detail = nullptr);
    ~HitItem() override;

    Part* part() const { return m_part.p(); }
    const Vec3d& intersectionPoint() const { return m_point; }
    double distanceAlongRay() const { return m_distance; }
    const HitDetail* detail() const { return m_detail.p(); }

private:
    ref<Part> m_part;
    Vec3d m_point;
    double m_distance;
    ref<HitDetail> m_detail;
};

} // namespace zvl
