/*
 * Solves for the parameter t at which origin + t * direction meets a triangle, segment or point,
 * and tests boxes by overlapping intervals of t. The triangle, segment and point tests share one
 * pattern: reject on geometry, then ask the distance filter, and write the result only on a hit.
 * The variants that return a position call those that return t, so the filter needs no second
 * check there. The box test looks at neither the filter nor the pick tolerance.
 */
#include "zvlRay.h"

#include "zvlBoundingBox.h"
#include "zvlMatrix4.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zvl {

bool Ray::boxIntersect(const BoundingBox& box) const
{
    if (!box.isValid()) return false;
    // Slabs: the ray's parameter interval inside each pair of faces; an axis
    // the ray runs parallel to needs the origin between its faces.
    double tNear = 0.0;
    double tFar = 1e300;
    for (int axis = 0; axis < 3; ++axis)
    {
        const double o = m_origin[axis];
        const double d = m_direction[axis];
        const double lo = box.min()[axis];
        const double hi = box.max()[axis];
        // Dividing here would give 0 / 0, a NaN, for an origin lying exactly on a face.
        if (d == 0.0)
        {
            if (o < lo || o > hi) return false;
            continue;
        }
        // With o = 0, d = -2 and faces at -10 and -4 this gives t0 = 5 and t1 = 2; the swap makes
        // t0 the entry whichever way the ray runs.
        double t0 = (lo - o) / d;
        double t1 = (hi - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tNear) tNear = t0;
        if (t1 < tFar) tFar = t1;
        // Equality counts, so a flat box can still be hit. A box behind the origin fails because
        // tFar turns negative while tNear starts at 0.
        if (!(tNear <= tFar)) return false;
    }
    return true;
}

void Ray::transform(const Mat4d& matrix)
{
    m_origin = matrix.transformPoint(m_origin);
    m_direction = matrix.transformVector(m_direction);
}

Ray Ray::getTransformed(const Mat4d& matrix) const
{
    Ray moved(*this);
    moved.transform(matrix);
    return moved;
}

bool Ray::triangleIntersect(const Vec3d& a, const Vec3d& b, const Vec3d& c, double* t) const
{
    // Moeller-Trumbore: barycentric coordinates and ray parameter from one
    // determinant, no plane equation needed.
    const Vec3d e1 = b - a;
    const Vec3d e2 = c - a;
    // For corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,5) along (0,0,-1): p =
    // (1,0,0), det = 1, u = v = 0.25 and hit = 5.
    const Vec3d p = m_direction.cross(e2);
    const double det = e1.dot(p);
    // The size of det is tested, not its sign, so both faces count; the negated form also rejects
    // NaN.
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

bool Ray::triangleIntersect_sphereRejectTest(const Vec3d& a, const Vec3d& b, const Vec3d& c,
                                             Vec3d* intersectionPoint, Vec3d* normal) const
{
    const Vec3d centre = (a + b + c) * (1.0 / 3.0);
    const double radiusSquared =
        std::max((a - centre).lengthSquared(), std::max((b - centre).lengthSquared(), (c - centre).lengthSquared()));
    const double dd = m_direction.lengthSquared();
    // A zero direction skips the division and is turned down by triangleIntersect, where det is
    // then 0. The sphere is tested against the whole line, so triangles behind the origin also get
    // that far.
    if (dd > 0.0)
    {
        // Squared distance from the centre to the ray's line; a little slack
        // so that hits on the sphere's rim are not lost to rounding.
        const Vec3d w = centre - m_origin;
        const double along = w.dot(m_direction);
        const double lineDistanceSquared = w.lengthSquared() - along * along / dd;
        if (lineDistanceSquared > radiusSquared * (1.0 + 1e-9) + 1e-300) return false;
    }
    double t = 0.0;
    if (!triangleIntersect(a, b, c, &t)) return false;
    if (intersectionPoint) *intersectionPoint = m_origin + m_direction * t;
    if (normal)
    {
        // The normal follows the winding a, b, c and is not turned towards the ray.
        Vec3d n = (b - a).cross(c - a);
        const double length = n.length();
        if (length > 0.0) n *= 1.0 / length;
        *normal = n;
    }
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
        // Where denom vanishes the segment is parallel to the ray and no single s is nearest, so
        // the origin's projection onto the segment is taken.
        s = denom > 1e-300 * dd * ee ? (dd * ew - de * dw) / denom : ew / ee;
        s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
    }
    // t is derived from the clamped s; a t solved together with the unclamped s would belong to a
    // point off the segment.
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
    if (!(gap.dot(gap) <= m_pointLineData.pickTolerance * m_pointLineData.pickTolerance)) return false;
    if (!passesDistanceFilter(hit)) return false;
    if (t) *t = hit;
    return true;
}

bool Ray::pointIntersect(const Vec3d& p, double* t) const
{
    const double dd = m_direction.dot(m_direction);
    if (!(dd > 0.0)) return false;
    double hit = (p - m_origin).dot(m_direction) / dd;
    // A point behind the origin is measured from the origin itself, so it can still be hit, at t =
    // 0.
    if (hit < 0.0) hit = 0.0;
    const Vec3d gap = p - (m_origin + m_direction * hit);
    if (!(gap.dot(gap) <= m_pointLineData.pickTolerance * m_pointLineData.pickTolerance)) return false;
    if (!passesDistanceFilter(hit)) return false;
    if (t) *t = hit;
    return true;
}

// boxIntersect ignores the tolerance, so a box around segments or points has to be widened before
// that test. A null or invalid box is left alone.
void Ray::expandBoundingBoxForPointLinePicking(BoundingBox* box) const
{
    if (box && box->isValid() && m_pointLineData.pickTolerance > 0.0) box->expand(2.0 * m_pointLineData.pickTolerance);
}

bool Ray::lineIntersect(const Vec3d& a, const Vec3d& b, Vec3d* intersectionPoint) const
{
    double t = 0.0;
    if (!segmentIntersect(a, b, &t)) return false;
    if (intersectionPoint) *intersectionPoint = m_origin + m_direction * t;
    return true;
}

// The overloads differ only in the pointer type, so a bare nullptr as second argument is
// ambiguous.
bool Ray::pointIntersect(const Vec3d& p, Vec3d* intersectionPoint) const
{
    double t = 0.0;
    if (!pointIntersect(p, &t)) return false;
    if (intersectionPoint) *intersectionPoint = m_origin + m_direction * t;
    return true;
}

bool Ray::passesDistanceFilter(double t) const
{
    if (m_distanceFilter.isNull()) return true;
    // The direction need not be of unit length: with length 2 and t = 3 the squared distance is 9
    // * 4 = 36.
    return m_distanceFilter->isSquaredDistanceLegal(t * t * m_direction.dot(m_direction));
}

} // namespace zvl
