#include "zvlObject.h"

#include "zvlAssert.h"

namespace zvl {

Object::~Object()
{
    ZVL_ASSERT_NOTHROW(m_refCount.load() == 0);
}

int Object::addRef() const
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int Object::release() const
{
    // A release without a reference would drive the count negative and later
    // delete a live object, so it is refused.
    int current = m_refCount.load(std::memory_order_relaxed);
    ZVL_ASSERT_RETURN(current > 0, 0);

    const int remaining = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
    {
        delete this;
        return 0;
    }
    return remaining;
}

} // namespace zvl
