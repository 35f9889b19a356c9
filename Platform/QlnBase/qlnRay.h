#pragma once

// Public ray in model coordinates: an origin and a direction.

#include "qlnVector.h"

namespace zvl {
class Ray;
}

namespace qln {

class Ray
{
public:
    Ray() : m_direction(0.0, 0.0, -1.0) {}
    Ray(const Vec3d& origin, const Vec3d& direction) : m_origin(origin), m_direction(direction) {}

    const Vec3d& origin() const { return m_origin; }
    const Vec3d& direction() const { return m_direction; }
    void setOrigin(const Vec3d& origin) { m_origin = origin; }
    void setDirection(const Vec3d& direction) { m_direction = direction; }

    Vec3d pointAt(double t) const { return m_origin + m_direction * t; }

    // The framework form, as the scene library and the engine take it
    // (defined with Convert::toZvlRay, in the scene library).
    zvl::Ray internal_zvlRay() const;

private:
    Vec3d m_origin;
    Vec3d m_direction;
};

} // namespace qln
