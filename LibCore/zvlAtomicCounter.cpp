/*
 * Builds the counter on the compiler's __atomic builtins: every change is sequentially consistent,
 * while reads, including the one made by the copy constructor, are relaxed and so order no other
 * memory.
 */
#include "zvlAtomicCounter.h"

namespace zvl {

AtomicCounter::AtomicCounter(int initialValue)
    : m_value(initialValue)
{
}

AtomicCounter::AtomicCounter(const AtomicCounter& other)
    : m_value(static_cast<int>(other))
{
}

AtomicCounter::operator int() const
{
    // A plain load on the targets; spelled atomic so concurrent readers are
    // well defined.
    return __atomic_load_n(&m_value, __ATOMIC_RELAXED);
}

void AtomicCounter::add(int delta)
{
    __atomic_add_fetch(&m_value, delta, __ATOMIC_SEQ_CST);
}

int AtomicCounter::operator++()
{
    return __atomic_add_fetch(&m_value, 1, __ATOMIC_SEQ_CST);
}

int AtomicCounter::operator--()
{
    return __atomic_sub_fetch(&m_value, 1, __ATOMIC_SEQ_CST);
}

// The builtin yields the new value, so the old one is recovered by undoing the step: 5 becomes 6
// and 5 is returned.
int AtomicCounter::operator++(int)
{
    return __atomic_add_fetch(&m_value, 1, __ATOMIC_SEQ_CST) - 1;
}

int AtomicCounter::operator--(int)
{
    return __atomic_sub_fetch(&m_value, 1, __ATOMIC_SEQ_CST) + 1;
}

} // namespace zvl
