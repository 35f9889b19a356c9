#pragma once

// Intrusive reference-counted base of the framework's shared objects. The
// count lives in the object, so a raw pointer can be handed around and wrapped
// again at any time; the object deletes itself when the last reference goes.

#include <atomic>

namespace zvl {

class Object
{
public:
    Object() : m_refCount(0) {}
    // The count belongs to the object, never to its value: a copy starts
    // unreferenced and an assignment keeps the target's count.
    Object(const Object&) : m_refCount(0) {}
    Object& operator=(const Object&) { return *this; }

    virtual ~Object();

    // Returns the count after the increment.
    int addRef() const;

    // Returns the count after the decrement; deletes the object and returns 0
    // when that was the last reference.
    int release() const;

    int refCount() const { return m_refCount.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int> m_refCount;
};

} // namespace zvl
