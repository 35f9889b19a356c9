#pragma once

// Where clip planes leave a pick ray visible. A point is clipped when it lies
// strictly behind a plane (the plane equation is negative there), by any of
// the planes or, with mustBeBehindAll, only by all of them together.

#include "zvlPlane.h"
#include "zvlRayDistanceFilter.h"
#include "zvlVector3.h"

#include <vector>

namespace zvl {

class Ray;

class RayClipping
{
public:
    RayClipping() = delete;

    // The ranges of squared distance from the origin, along origin + t *
    // direction with t >= 0, in which a point is not clipped by the planes.
    // Exact interval arithmetic on the ray: per plane the visible stretch is
    // one interval of t; all of them must hold (intersection) or, with
    // mustBeBehindAll, any one (union). A plane without a normal clips
    // nothing; no planes leave the whole ray.
    static void calcLegalSquaredDistanceRangesForClippedRayIntersect(const Vec3d& origin, const Vec3d& direction,
                                                                     const std::vector<Plane>& planes,
                                                                     bool mustBeBehindAll,
                                                                     RayDistanceRanges* legalRanges);

    // Restricts the ray's hits to the ranges in which the planes leave it
    // visible: a distance filter of those ranges, within the filter the ray
    // had. No planes leave the ray as it was.
    static void restrictRayToVisibleRanges(const std::vector<Plane>& planes, bool mustBeBehindAll, Ray* ray);
};

} // namespace zvl
