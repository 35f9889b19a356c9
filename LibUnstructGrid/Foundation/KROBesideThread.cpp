#include "Foundation/KROBesideThread.h"

#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

void RunDroppingExceptions(const std::function<void()>& work) noexcept
{
    try
    {
        if (work)
            work();
    }
    catch (...)
    {
    }
}

} // namespace

int KRUsableCores() noexcept
{
    unsigned uiCores = std::thread::hardware_concurrency();
#if defined(__linux__)
    cpu_set_t aCpus;
    CPU_ZERO(&aCpus);
    if (sched_getaffinity(0, sizeof(aCpus), &aCpus) == 0)
        uiCores = static_cast<unsigned>(CPU_COUNT(&aCpus));
#endif
    return uiCores > 1 ? static_cast<int>(uiCores) : 1;
}

KRBesideThread::KRBesideThread(std::function<void()> work) noexcept : m_work(std::move(work))
{
    // On one core the thread would only take turns with the caller.
    static const bool s_bCoresToSpare = KRUsableCores() > 1;
    if (!m_work || !s_bCoresToSpare)
        return;
    try
    {
        m_thread = std::thread([this] { RunDroppingExceptions(m_work); });
        m_bBeside = true;
    }
    catch (...)
    {
        // No thread to be had: the work runs at the join.
    }
}

void KRBesideThread::Join() noexcept
{
    if (m_bDone)
        return;
    m_bDone = true;
    if (m_bBeside)
        m_thread.join();
    else
        RunDroppingExceptions(m_work);
}
