#pragma once

// A ray of the picking: an origin and a direction (any length; distances
// along the ray are in units of the direction's length). Segments and
// points have no area, so the ray meets them when it passes within the
// pick tolerance (world units, 1e-3 unless set; the headless stand-in
// knows no pixels to widen it by). A distance filter, when set, restricts
// the hits to its legal ranges of squared distance from the origin; copies
// of a ray share the filter (filters are not changed once set).

#include "zvlRayDistanceFilter.h"
#include "zvlRef.h"
#include "zvlVector3.h"

namespace zvl {

class BoundingBox;
template <typename T> class Matrix4;

class Ray
{
public:
    Ray() : m_direction(0.0, 0.0, -1.0) {}
    Ray(const Vec3d& origin, const Vec3d& direction) : m_origin(origin), m_direction(direction) {}

    const Vec3d& origin() const { return m_origin; }
    const Vec3d& direction() const { return m_direction; }

    // Whether the ray passes through the box (faces count; a ray starting
    // inside does). An invalid box is never hit.
    bool boxIntersect(const BoundingBox& box) const;
    // Moves origin and direction by the matrix (the direction without the
    // translation), so ray parameters stay the same along the moved ray.
    void transform(const Matrix4<double>& matrix);
    Ray getTransformed(const Matrix4<double>& matrix) const;

    // Where the ray meets the triangle (both faces count): the ray parameter
    // t >= 0 of the hit. False when it misses or runs parallel.
    bool triangleIntersect(const Vec3d& a, const Vec3d& b, const Vec3d& c, double* t) const;
    // The ray parameter t >= 0 of the ray's point nearest to the segment
    // a-b, when that point lies within the pick tolerance of it.
    // As triangleIntersect, after a cheap rejection of rays that miss the
    // sphere around the triangle; gives the hit point and the triangle's unit
    // normal (each may be null).
    bool triangleIntersect_sphereRejectTest(const Vec3d& a, const Vec3d& b, const Vec3d& c,
                                            Vec3d* intersectionPoint, Vec3d* normal) const;
    bool segmentIntersect(const Vec3d& a, const Vec3d& b, double* t) const;
    // The ray parameter t >= 0 of the ray's point nearest to p, when it
    // lies within the pick tolerance of p.
    bool pointIntersect(const Vec3d& p, double* t) const;

    double pickTolerance() const { return m_pointLineData.pickTolerance; }
    void setPickTolerance(double tolerance) { m_pointLineData.pickTolerance = tolerance; }

    // What lets the ray meet segments and points: here only the pick
    // tolerance. A ray of tolerance zero carries none (null); it meets
    // segments and points only where it passes exactly through them, so a
    // box around them needs no widening.
    struct PointLineData
    {
        double pickTolerance;
    };
    const PointLineData* pointLineData() const
    {
        return m_pointLineData.pickTolerance > 0.0 ? &m_pointLineData : nullptr;
    }
    // Widens a valid box by the pick tolerance on every side, so that a box
    // test does not cull segments and points the ray passes within reach of.
    void expandBoundingBoxForPointLinePicking(BoundingBox* box) const;
    // segmentIntersect and pointIntersect giving the ray's point of the hit.
    bool lineIntersect(const Vec3d& a, const Vec3d& b, Vec3d* intersectionPoint) const;
    bool pointIntersect(const Vec3d& p, Vec3d* intersectionPoint) const;

    // Null when the ray has none.
    const RayDistanceFilter* distanceFilter() const { return m_distanceFilter.get(); }
    void setDistanceFilter(RayDistanceFilter* filter) { m_distanceFilter = filter; }

private:
    // True when the point at ray parameter t passes the distance filter.
    bool passesDistanceFilter(double t) const;

    Vec3d m_origin;
    Vec3d m_direction;
    PointLineData m_pointLineData = {1e-3};
    ref<RayDistanceFilter> m_distanceFilter;
};

} // namespace zvl
