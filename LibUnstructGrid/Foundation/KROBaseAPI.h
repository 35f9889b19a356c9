#pragma once

// KRRefCountClass: the intrusive reference-counted base of the engine's shared
// objects. Holders take a reference through zvl::ref / zvl::cref (addRef and
// release are const, so constant holders work too) or, for raw pointers,
// through the null-tolerant statics. The release that brings the count to 0
// deletes the most derived object; nothing else deletes it.

#include "zvlAtomicCounter.h"

class KRRefCountClass
{
public:
    KRRefCountClass();
    // The count belongs to the object, never to its value: a copy starts
    // unreferenced, and assignment leaves the target's count alone.
    KRRefCountClass(const KRRefCountClass& other);
    KRRefCountClass& operator=(const KRRefCountClass& other);
    virtual ~KRRefCountClass();

    // Returns the count after the increment.
    int addRef() const;
    // Returns 0 when this released the last reference and the object is gone,
    // else the count read after the decrement (other threads may have changed
    // it since: never decide about the object's life by it).
    int release() const;
    int refCount() const;

    static int SafeAddRef(const KRRefCountClass* refCountObj);
    static int SafeRelease(const KRRefCountClass* refCountObj);
    static int SafeGetRefCount(const KRRefCountClass* refCountObj);

private:
    int DecrementAndDeleteAtZero() const;

    mutable zvl::AtomicCounter m_refCount;
};
