#include "zvlRay.h"

#include <cmath>

namespace zvl {

bool Ray::triangleIntersect(const Vec3d& a, const Vec3d& b, const Vec3d& c, double* t) const
{
    // Moeller-Trumbore: barycentric coordinates and ray parameter from one
    // determinant, no plane equation needed.
    const Vec3d e1 = b - a;
    const Vec3d e2 = c - a;
    const Vec3d p = m_direction.cross(e2);
    const double det = e1.dot(p);
    if (!(std::fabs(det) > 1e-300)) return false;
    const double inv = 1.0 / det;
    const Vec3d s = m_origin - a;
    const double u = s.dot(p) * inv;
    if (u < 0.0 || u > 1.0) return false;
    const Vec3d q = s.cross(e1);
    const double v = m_direction.dot(q) * inv;
    if (v < 0.0 || u + v > 1.0) return false;
    const double hit = e2.dot(q) * inv;
    if (!(hit >= 0.0)) return false;
    if (t) *t = hit;
    return true;
}

} // namespace zvl
