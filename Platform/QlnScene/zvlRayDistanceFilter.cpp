/*
 * Keeps the legal squared distances as a sorted list of disjoint closed ranges and answers whether
 * a distance falls in one. Lists from outside are normalized first, because both the overlap walk
 * and the binary search rely on that order. An empty list makes no distance legal.
 */
#include "zvlRayDistanceFilter.h"

#include <algorithm>

namespace zvl {

// Sorted by minimum, then folded into disjoint ranges.
static RayDistanceRanges normalizedRayDistanceRanges(const RayDistanceRanges& ranges)
{
    RayDistanceRanges sorted;
    sorted.reserve(ranges.size());
    for (const RayDistanceRange& r : ranges)
    {
        // NaN bounds fail this comparison and are dropped, which also keeps them out of the sort,
        // where they would break the ordering.
        if (r.minSquaredDistance <= r.maxSquaredDistance)
            sorted.push_back(r);
    }
    std::sort(sorted.begin(), sorted.end(), [](const RayDistanceRange& a, const RayDistanceRange& b) {
        return a.minSquaredDistance < b.minSquaredDistance;
    });
    RayDistanceRanges merged;
    merged.reserve(sorted.size());
    for (const RayDistanceRange& r : sorted)
    {
        // The larger maximum is kept because a range may lie inside the previous one. For example
        // [4,9], [0,1], [1,3] becomes [0,3], [4,9].
        if (!merged.empty() && r.minSquaredDistance <= merged.back().maxSquaredDistance)
            merged.back().maxSquaredDistance = std::max(merged.back().maxSquaredDistance, r.maxSquaredDistance);
        else
            merged.push_back(r);
    }
    return merged;
}

void RayDistanceFilter::setLegalSquaredDistanceRanges(const RayDistanceRanges& ranges)
{
    m_ranges = normalizedRayDistanceRanges(ranges);
}

RayDistanceFilter* RayDistanceFilter::intersectedWithSquaredDistanceRanges(const RayDistanceRanges& ranges) const
{
    // Both lists are sorted and disjoint: one merge-like walk finds every
    // overlap.
    const RayDistanceRanges other = normalizedRayDistanceRanges(ranges);
    RayDistanceRanges overlaps;
    size_t i = 0;
    size_t j = 0;
    while (i < m_ranges.size() && j < other.size())
    {
        const double lo = std::max(m_ranges[i].minSquaredDistance, other[j].minSquaredDistance);
        const double hi = std::min(m_ranges[i].maxSquaredDistance, other[j].maxSquaredDistance);
        if (lo <= hi)
            overlaps.push_back({lo, hi});
        // The range that ends first cannot meet anything further on. Walking [0,10], [20,30]
        // against [5,25] yields [5,10], then [20,25].
        if (m_ranges[i].maxSquaredDistance < other[j].maxSquaredDistance)
            ++i;
        else
            ++j;
    }
    RayDistanceFilter* filter = new RayDistanceFilter;
    // The overlaps come out sorted and disjoint, so they are stored without normalizing. The
    // caller receives a raw pointer and has to take ownership of it.
    filter->m_ranges = overlaps;
    return filter;
}

bool RayDistanceFilter::isSquaredDistanceLegal(double squaredDistance) const
{
    // The first range whose maximum is not below the distance is the only
    // one that can hold it.
    const auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), squaredDistance,
                                     [](const RayDistanceRange& r, double d) { return r.maxSquaredDistance < d; });
    return it != m_ranges.end() && it->minSquaredDistance <= squaredDistance;
}

} // namespace zvl
