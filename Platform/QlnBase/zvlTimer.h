#pragma once

// Wall-clock stopwatch on the monotonic clock; starts when made.

#include <chrono>

namespace zvl {

class Timer
{
public:
    Timer() { restart(); }

    // Starts counting again from now (elapsed and lap time both).
    void restart();

    // Seconds since construction or the last restart.
    double elapsedTime() const;

    // Seconds since the last lap (or, for the first lap, since the start);
    // begins a new lap.
    double lapTime();

private:
    typedef std::chrono::steady_clock Clock;
    Clock::time_point m_start;
    Clock::time_point m_lapStart;
};

} // namespace zvl
