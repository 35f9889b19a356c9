#pragma once

// Query points for the point-location benchmarks.

#include "Foundation/KROVector.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace krbench {

// n points uniform in the cube [lo, hi)^3, in random order, or with
// bCellOrder sorted cell by cell (unit cells along x, then y, then z), as
// when locating the nodes of a structured probe.
inline std::vector<KRVector> UniformPoints(int n, double fLo, double fHi, bool bCellOrder, std::uint64_t uiSeed)
{
    std::mt19937_64 rng(uiSeed);
    std::uniform_real_distribution<double> coord(fLo, fHi);
    std::vector<KRVector> points(static_cast<size_t>(n));
    for (KRVector& p : points)
        p.Set(coord(rng), coord(rng), coord(rng));
    if (bCellOrder)
    {
        std::sort(points.begin(), points.end(), [](KRVector const& a, KRVector const& b) {
            const int az = static_cast<int>(a.z), bz = static_cast<int>(b.z);
            const int ay = static_cast<int>(a.y), by = static_cast<int>(b.y);
            return az != bz ? az < bz : (ay != by ? ay < by : a.x < b.x);
        });
    }
    return points;
}

} // namespace krbench
