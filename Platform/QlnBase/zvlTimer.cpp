/*
 * Measures seconds from two start points, one for the total and one that each lap moves.
 */
#include "zvlTimer.h"

namespace zvl {

namespace {
double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}
} // namespace

void Timer::restart()
{
    m_start = Clock::now();
    m_lapStart = m_start;
}

double Timer::elapsedTime() const
{
    return secondsBetween(m_start, Clock::now());
}

double Timer::lapTime()
{
    // One reading ends this lap and starts the next, so no time is lost.
    const Clock::time_point now = Clock::now();
    const double seconds = secondsBetween(m_lapStart, now);
    m_lapStart = now;
    return seconds;
}

} // namespace zvl
