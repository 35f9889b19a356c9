#pragma once

// One hit of a pick: the drawable part, the point hit and the distance
// along the ray (in units of the ray direction's length).

#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlVector3.h"

namespace zvl {

class Part;

class HitItem : public Object
{
public:
    HitItem(Part* part, const Vec3d& intersectionPoint, double distanceAlongRay);
    ~HitItem() override;

    Part* part() const { return m_part.p(); }
    const Vec3d& intersectionPoint() const { return m_point; }
    double distanceAlongRay() const { return m_distance; }

private:
    ref<Part> m_part;
    Vec3d m_point;
    double m_distance;
};

} // namespace zvl
