#pragma once

// How the time of a reader grows with its input, measured inside one test
// run: the same work on n items and on 10n items, as a ratio, so that the
// speed of the machine cancels out. A linear reader gives about 10, a
// quadratic one about 100. Each size runs several times and the fastest run
// counts, and the time taken is the test thread's own processor time, not
// the wall clock: other processes of a busy machine (a parallel test run on
// two cores) take the processor away without counting, so a linear reader
// does not look quadratic because the machine was loaded. The same timing
// compares work on inputs chosen to be hard (keys that collide) with the
// same work on ordinary ones.

#include <time.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace qlntest {

// The fastest time of the measured work over the fastest time of the
// reference work, each run `runs` times, alternately.
inline double costRatio(const std::function<void()>& reference, const std::function<void()>& measured, int runs = 5)
{
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    };
    double referenceBest = std::numeric_limits<double>::max();
    double measuredBest = std::numeric_limits<double>::max();
    for (int r = 0; r < runs; ++r)
    {
        for (int which = 0; which < 2; ++which)
        {
            const double start = threadSeconds();
            (which == 0 ? reference : measured)();
            const double seconds = threadSeconds() - start;
            double& best = which == 0 ? referenceBest : measuredBest;
            best = std::min(best, seconds);
        }
    }
    // A clock too coarse to see the reference run leaves nothing to compare.
    return measuredBest / std::max(referenceBest, 1e-9);
}

// The fastest time of the large run over the fastest time of the small one.
inline double growthRatio(const std::function<void()>& small, const std::function<void()>& large, int runs = 5)
{
    return costRatio(small, large, runs);
}

// The bound the tests hold a linear reader to: 10n within 30 times n.
constexpr double kLinearGrowthBound = 30.0;

// The bound the tests hold work on n chosen inputs to against the same
// work on n ordinary ones: within 5 times (a quadratic path gives hundreds).
constexpr double kSameCostBound = 5.0;

} // namespace qlntest
