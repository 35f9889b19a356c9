/*
 * Turns clip planes into the stretches of a ray that stay visible and hangs them on the ray as a
 * distance filter. Each plane first yields one interval of the ray parameter t; the intervals are
 * then intersected or united and converted to squared distances, the unit the filter works in.
 * Planes and ray must be given in the same space.
 */
#include "zvlRayClipping.h"

#include "zvlRay.h"

#include <algorithm>
#include <limits>

namespace zvl {

namespace {

// When empty is set the bounds carry no meaning, so it has to be checked before they are used.
struct RayClipInterval
{
    double tMin;
    double tMax;   // +infinity: to the end of the ray
    bool empty;
};

// The ray parameters t >= 0 at which origin + t * direction is not behind
// the plane: A(t) = a + t * b >= 0.
RayClipInterval rayClipVisibleInterval(const Plane& plane, const Vec3d& origin, const Vec3d& direction)
{
    const double inf = std::numeric_limits<double>::infinity();
    const Vec3d n = plane.normal();
    const double a = n.dot(origin) + plane.D();
    const double b = n.dot(direction);
    // Along a parallel ray A(t) keeps the value a, so the plane shows either the whole ray or none
    // of it.
    if (b == 0.0)
        return a >= 0.0 ? RayClipInterval{0.0, inf, false} : RayClipInterval{0.0, 0.0, true};
    // With a = -6 and b = 2 the crossing is at t = 3 and the ray is visible from there on; with a
    // = 6 and b = -2 it is visible from 0 to 3.
    const double tZero = -a / b;
    if (b > 0.0)
    {
        // Visible from the crossing on.
        return RayClipInterval{std::max(0.0, tZero), inf, false};
    }
    // Visible up to the crossing.
    if (tZero < 0.0)
        return RayClipInterval{0.0, 0.0, true};
    return RayClipInterval{0.0, tZero, false};
}

} // namespace

void RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(const Vec3d& origin, const Vec3d& direction,
                                                                       const std::vector<Plane>& planes,
                                                                       bool mustBeBehindAll,
                                                                       RayDistanceRanges* legalRanges)
{
    if (!legalRanges)
        return;
    // Cleared before any early return, so an empty list means that nothing is visible.
    legalRanges->clear();
    const double inf = std::numeric_limits<double>::infinity();
    const double dd = direction.dot(direction);
    // Infinity is passed through unmultiplied, since infinity times a zero dd would be NaN and the
    // range would later be dropped.
    auto toSquared = [dd, inf](double t) { return t == inf ? inf : t * t * dd; };

    std::vector<RayClipInterval> visible;
    visible.reserve(planes.size());
    for (const Plane& plane : planes)
        visible.push_back(rayClipVisibleInterval(plane, origin, direction));

    if (planes.empty())
    {
        legalRanges->push_back({0.0, inf});
        return;
    }
    if (!mustBeBehindAll)
    {
        // Visible where every plane leaves it visible.
        double lo = 0.0;
        double hi = inf;
        for (const RayClipInterval& v : visible)
        {
            if (v.empty)
                return;
            lo = std::max(lo, v.tMin);
            hi = std::min(hi, v.tMax);
        }
        // lo equal to hi is kept as a range of a single point, as the bounds are inclusive.
        if (lo <= hi)
            legalRanges->push_back({toSquared(lo), toSquared(hi)});
        return;
    }
    // Visible where any plane leaves it visible; the filter merges overlaps.
    RayDistanceRanges pieces;
    for (const RayClipInterval& v : visible)
    {
        if (!v.empty)
            pieces.push_back({toSquared(v.tMin), toSquared(v.tMax)});
    }
    RayDistanceFilter merged;
    merged.setLegalSquaredDistanceRanges(pieces);
    *legalRanges = merged.legalSquaredDistanceRanges();
}

void RayClipping::restrictRayToVisibleRanges(const std::vector<Plane>& planes, bool mustBeBehindAll, Ray* ray)
{
    if (!ray || planes.empty())
        return;
    RayDistanceRanges ranges;
    calcLegalSquaredDistanceRangesForClippedRayIntersect(ray->origin(), ray->direction(), planes, mustBeBehindAll,
                                                         &ranges);
    ref<RayDistanceFilter> filter;
    if (const RayDistanceFilter* existing = ray->distanceFilter())
    {
        // Copies of the ray may share the existing filter, so a new one is built instead of
        // narrowing it in place.
        filter = existing->intersectedWithSquaredDistanceRanges(ranges);
    }
    else
    {
        filter = new RayDistanceFilter;
        // Empty ranges still produce a filter, and it rejects every hit; leaving the ray without a
        // filter would let every hit pass.
        filter->setLegalSquaredDistanceRanges(ranges);
    }
    ray->setDistanceFilter(filter.get());
}

} // namespace zvl
