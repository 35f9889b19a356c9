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
    if (!passesDistanceFilter(hit)) return false;
    if (t) *t = hit;
    return true;
}

bool Ray::segmentIntersect(const Vec3d& a, const Vec3d& b, double* t) const
{
    // Closest points of the line o + t d (t >= 0) and the segment a + s e
    // (0 <= s <= 1): solve the 2x2 normal equations, clamp s, then t.
    const Vec3d& d = m_direction;
    const Vec3d e = b - a;
    const Vec3d w = m_origin - a;
    const double dd = d.dot(d);
    if (!(dd > 0.0)) return false;
    const double ee = e.dot(e);
    const double de = d.dot(e);
    const double dw = d.dot(w);
    const double ew = e.dot(w);
    const double denom = dd * ee - de * de;
    double s = 0.0;
    if (ee > 0.0)
    {
        s = denom > 1e-300 * dd * ee ? (dd * ew - de * dw) / denom : ew / ee;
        s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
    }
    double hit = (a + e * s - m_origin).dot(d) / dd;
    if (hit < 0.0)
    {
        // Behind the origin: the origin is the ray's nearest point; the
        // segment's point nearest to it decides.
        hit = 0.0;
        if (ee > 0.0)
        {
            s = -ew / ee;
            s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
        }
    }
    const Vec3d gap = (a + e * s) - (m_origin + d * hit);
    if (!(gap.dot(gap) <= m_pickTolerance * m_pickTolerance)) return false;
    if (!passesDistanceFilter(hit)) return false;
    if (t) *t = hit;
    return true;
}

bool Ray::pointIntersect(const Vec3d& p, double* t) const
{
    const double dd = m_direction.dot(m_direction);
    if (!(dd > 0.0)) return false;
    double hit = (p - m_origin).dot(m_direction) / dd;
    if (hit < 0.0) hit = 0.0;
    const Vec3d gap = p - (m_origin + m_direction * hit);
    if (!(gap.dot(gap) <= m_pickTolerance * m_pickTolerance)) return false;
    if (!passesDistanceFilter(hit)) return false;
    if (t) *t = hit;
    return true;
}

bool Ray::passesDistanceFilter(double t) const
{
    if (m_distanceFilter.isNull()) return true;
    return m_distanceFilter->isSquaredDistanceLegal(t * t * m_direction.dot(m_direction));
}

} // namespace zvl
