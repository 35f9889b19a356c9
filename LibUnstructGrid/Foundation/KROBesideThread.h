#pragma once

// Work run on a thread of its own beside the caller's, until the caller
// joins it: for one-off work of a pass (millions of items) that needs only
// data nothing else touches meanwhile, whose results the caller takes after
// the join. Where the process may run on one core only, or no thread can be
// started, the work runs at the join on the caller's thread instead, so the
// outcome never depends on whether it ran beside. The work handles its own
// failures: an exception leaving it is dropped.

#include <functional>
#include <thread>

class KRBesideThread
{
public:
    explicit KRBesideThread(std::function<void()> work) noexcept;
    ~KRBesideThread() { Join(); }
    KRBesideThread(const KRBesideThread&) = delete;
    KRBesideThread& operator=(const KRBesideThread&) = delete;

    // Waits for the work, or runs it now when it did not run beside; once.
    void Join() noexcept;

    // Whether the work was started on a thread of its own (a test of where
    // it runs).
    [[nodiscard]] bool RunsBeside() const noexcept { return m_bBeside; }

private:
    std::function<void()> m_work;
    std::thread m_thread;
    bool m_bBeside = false;
    bool m_bDone = false;
};
