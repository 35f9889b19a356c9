#pragma once

// How the time of a reader grows with its input, measured inside one test
// run: the same work on n items and on 10n items, as a ratio, so that the
// speed of the machine cancels out. A linear reader gives about 10, a
// quadratic one about 100. Each size runs several times and the fastest run
// counts, so that a moment of load on a shared machine does not make a
// linear reader look quadratic.

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

namespace qlntest {

// The fastest time of the large run over the fastest time of the small one.
inline double growthRatio(const std::function<void()>& small, const std::function<void()>& large, int runs = 5)
{
    using Clock = std::chrono::steady_clock;
    double smallBest = std::numeric_limits<double>::max();
    double largeBest = std::numeric_limits<double>::max();
    for (int r = 0; r < runs; ++r)
    {
        for (int which = 0; which < 2; ++which)
        {
            const Clock::time_point start = Clock::now();
            (which == 0 ? small : large)();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            double& best = which == 0 ? smallBest : largeBest;
            best = std::min(best, seconds);
        }
    }
    // A clock too coarse to see the small run leaves nothing to compare.
    return largeBest / std::max(smallBest, 1e-9);
}

// The bound the tests hold a linear reader to: 10n within 30 times n.
constexpr double kLinearGrowthBound = 30.0;

} // namespace qlntest
