#pragma once

// Public 32-bit counter whose increments, decrements and adds are single
// atomic operations. Pre-increment answers the new value, post-increment the
// old one, like the built-in operators.

#include <atomic>

namespace qln {

class AtomicCounter
{
public:
    explicit AtomicCounter(int initialValue = 0) : m_value(initialValue) {}
    AtomicCounter(const AtomicCounter& other) : m_value(other.m_value.load()) {}
    AtomicCounter& operator=(const AtomicCounter&) = delete;

    operator int() const { return m_value.load(); }

    int operator++() { return m_value.fetch_add(1) + 1; }
    int operator--() { return m_value.fetch_sub(1) - 1; }
    int operator++(int) { return m_value.fetch_add(1); }
    int operator--(int) { return m_value.fetch_sub(1); }
    void add(int delta) { m_value.fetch_add(delta); }

private:
    std::atomic<int> m_value;
};

} // namespace qln
