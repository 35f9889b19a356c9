#pragma once

namespace zvl {

// 32-bit counter whose increment, decrement and add are single atomic
// read-modify-write operations; reading and copying take a snapshot.
class AtomicCounter
{
public:
    AtomicCounter(int initialValue);
    AtomicCounter(const AtomicCounter& other);

    operator int() const;

    void add(int delta);
    int operator++();
    int operator--();
    int operator++(int);
    int operator--(int);

private:
    int m_value;
};

} // namespace zvl
