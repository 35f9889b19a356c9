#pragma once

// Base of the public reference-counted objects. The count lives in the object
// (atomic, so references may be taken on any thread) and the object deletes
// itself when the last reference goes. qln::PtrRef holds such objects.

#include <atomic>

namespace qln {

class RefCountedObject
{
public:
    RefCountedObject() : m_refCount(0) {}
    // A copy starts unreferenced; an assignment keeps the target's count.
    RefCountedObject(const RefCountedObject&) : m_refCount(0) {}
    RefCountedObject& operator=(const RefCountedObject&) { return *this; }

    // Returns the count after the increment.
    int addRef() const { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    // Returns the count after the decrement; deletes the object (and returns
    // 0) at the last reference.
    int release() const;

    int refCount() const { return m_refCount.load(std::memory_order_relaxed); }

    virtual ~RefCountedObject();

private:
    mutable std::atomic<int> m_refCount;
};

} // namespace qln
