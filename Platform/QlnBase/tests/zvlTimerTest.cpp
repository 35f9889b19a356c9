/*
 * Checks that timer readings don't go backwards or negative, also after restart(), with generous
 * slack for slow machines.
 */
#include "zvlTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(Timer, TimerCountsForward)
{
    zvl::Timer timer;
    const double first = timer.lapTime();
    const double elapsed = timer.elapsedTime();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(elapsed, first);
    timer.restart();
    EXPECT_GE(timer.elapsedTime(), 0.0);
    EXPECT_LE(timer.elapsedTime(), elapsed + 60.0);
}

} // namespace
