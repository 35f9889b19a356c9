#pragma once

// KRVersionCounter: a counter that only grows, for caches that are rebuilt
// when what they were built from may have changed: a cache keeps the value
// it was built at and compares. Relaxed atomics: the kit runs on one thread,
// and a host using separate databases on separate threads only rebuilds
// more often.

#include <atomic>

class KRVersionCounter
{
public:
    unsigned long long Get() const { return m_ulValue.load(std::memory_order_relaxed); }
    void Raise() { m_ulValue.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<unsigned long long> m_ulValue{1};
};
