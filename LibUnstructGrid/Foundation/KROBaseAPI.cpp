#include "Foundation/KROBaseAPI.h"

#include "zvlAssert.h"

KRRefCountClass::KRRefCountClass()
    : m_refCount(0)
{
}

KRRefCountClass::KRRefCountClass(const KRRefCountClass&)
    : m_refCount(0)
{
}

KRRefCountClass& KRRefCountClass::operator=(const KRRefCountClass&)
{
    return *this;
}

KRRefCountClass::~KRRefCountClass()
{
    // Reported, never thrown: a throw from a destructor would end the process.
    ZVL_ASSERT_NOTHROW(m_refCount == 0);
}

int KRRefCountClass::addRef() const
{
    return ++m_refCount;
}

// A count that was not positive is reported by the caller and still
// decremented; only a decrement that yields exactly 0 deletes.
int KRRefCountClass::DecrementAndDeleteAtZero() const
{
    if (--m_refCount == 0)
    {
        delete this;
        return 0;
    }
    return m_refCount;
}

int KRRefCountClass::release() const
{
    ZVL_ASSERT(m_refCount > 0);
    return DecrementAndDeleteAtZero();
}

int KRRefCountClass::refCount() const
{
    return m_refCount;
}

int KRRefCountClass::SafeAddRef(const KRRefCountClass* refCountObj)
{
    return refCountObj ? refCountObj->addRef() : 0;
}

int KRRefCountClass::SafeRelease(const KRRefCountClass* refCountObj)
{
    if (!refCountObj) return 0;
    ZVL_ASSERT(refCountObj->m_refCount > 0);
    return refCountObj->DecrementAndDeleteAtZero();
}

int KRRefCountClass::SafeGetRefCount(const KRRefCountClass* refCountObj)
{
    return refCountObj ? refCountObj->refCount() : 0;
}
