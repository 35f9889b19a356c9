#include "Foundation/KROBesideThread.h"
#include "Foundation/KROProcessCores.h"

#include <utility>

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

KRBesideThread::KRBesideThread(std::function<void()> work) noexcept : m_work(std::move(work))
{
    // On one core the thread would only take turns with the caller.
    static const bool s_bCoresToSpare = KRProcessCores() > 1;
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
