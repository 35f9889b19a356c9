#pragma once

// A ray of the picking: an origin and a direction (any length; distances
// along the ray are in units of the direction's length).

#include "zvlVector3.h"

namespace zvl {

class Ray
{
public:
    Ray() : m_direction(0.0, 0.0, -1.0) {}
    Ray(const Vec3d& origin, const Vec3d& direction) : m_origin(origin), m_direction(direction) {}

    const Vec3d& origin() const { return m_origin; }
    const Vec3d& direction() const { return m_direction; }

    // Where the ray meets the triangle (both faces count): the ray parameter
    // t >= 0 of the hit. False when it misses or runs parallel.
    bool triangleIntersect(const Vec3d& a, const Vec3d& b, const Vec3d& c, double* t) const;

private:
    Vec3d m_origin;
    Vec3d m_direction;
};

} // namespace zvl
