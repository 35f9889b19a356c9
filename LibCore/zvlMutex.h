#pragma once

namespace zvl {

class MutexImpl;

// Recursive mutual-exclusion lock: the thread that holds it may take it again
// (the log manager relies on this) and frees it after as many unlocks.
class Mutex
{
public:
    Mutex();
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();

    class ScopedLock
    {
    public:
        explicit ScopedLock(Mutex& mutex);
        ~ScopedLock();

        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        Mutex* m_mutex;
    };

private:
    // Unlock for destructors: a failure is logged, never thrown.
    void unlockNoThrow() noexcept;

    MutexImpl* m_impl;
};

} // namespace zvl
