#pragma once

// Which stretches of a pick ray count: closed ranges of squared distance from
// the ray's origin, sorted and disjoint (a maximum of +infinity runs to the
// end of the ray). A ray that carries a filter ignores hits outside them.
// Squared distances avoid a square root per hit; along the ray they grow with
// the ray parameter, so ranges of either are ranges of the other.

#include "zvlObject.h"

#include <vector>

namespace zvl {

struct RayDistanceRange
{
    double minSquaredDistance;
    double maxSquaredDistance;
};

using RayDistanceRanges = std::vector<RayDistanceRange>;

class RayDistanceFilter : public Object
{
public:
    RayDistanceFilter() = default;

    // Sorts the ranges and merges those that overlap or touch; empty ranges
    // (minimum above maximum, NaN bounds) are dropped.
    void setLegalSquaredDistanceRanges(const RayDistanceRanges& ranges);
    const RayDistanceRanges& legalSquaredDistanceRanges() const { return m_ranges; }

    // A new filter whose legal ranges are where this filter's and the given
    // ones overlap; this filter stays as it is.
    RayDistanceFilter* intersectedWithSquaredDistanceRanges(const RayDistanceRanges& ranges) const;

    bool isSquaredDistanceLegal(double squaredDistance) const;

private:
    RayDistanceRanges m_ranges;
};

} // namespace zvl
