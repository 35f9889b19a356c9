#pragma once

// KRAEX: an array of element pointers that owns its elements through a
// reference policy and optionally hands each inserted element a parent.
//
// Reference policies: KRARC (the element is a KRRefCountClass; the array holds
// one reference per slot) and KRANRC (the array is the owner and deletes the
// element when it leaves). Parent policies: KRAP (the element gets the array's
// parent through its SetParent) and KRANP (no parent; the parent type is
// KRADP*).
//
// Every way an element leaves (shrinking SetSize, RemoveAll, RemoveAt and
// SetAt/SetAtGrow with the release flag, destruction) releases or deletes it
// exactly once; RemoveAt and SetAt with the flag clear hand it back to the
// caller instead.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROTemplateArray.h"

#include "zvlAssert.h"

// Counted ownership: the element class derives from KRRefCountClass.
template <class T>
class KRARC
{
public:
    static int GuardedAddRefHelper(T pObj) { return KRRefCountClass::SafeAddRef(pObj); }
    static int GuardedReleaseOrDeleteHelper(T pObj) { return KRRefCountClass::SafeRelease(pObj); }
};

// Plain ownership: the array deletes the element. -1 tells "not counted".
template <class T>
class KRANRC
{
public:
    static int GuardedAddRefHelper(T) { return -1; }
    static int GuardedReleaseOrDeleteHelper(T pObj)
    {
        delete pObj;
        return -1;
    }
};

// Elements have a parent.
template <class T, class P>
class KRAP
{
public:
    static void SetParent(T pObj, P pParent)
    {
        ZVL_ASSERT(pParent);
        if (pObj)
            pObj->SetParent(pParent);
    }
};

// Elements have no parent.
template <class T, class P>
class KRANP
{
public:
    static void SetParent(T, P pParent) { ZVL_ASSERT(!pParent); }
};

// The parent type that goes with KRANP (as KRADP*).
class KRADP
{
};

template <class T, class RC, class P, class PP>
class KRAEX : public KROArray<T, T>
{
    using Base = KROArray<T, T>;

public:
    KRAEX() = default;
    virtual ~KRAEX() { KRAEX::SetSize(0, -1); }

    void SetParent(P pParent) { m_pParent = pParent; }

    int Add(T pObj)
    {
        // The parent check comes first, so a refused element takes no reference.
        SetObjectParent(pObj, m_pParent);
        GuardedAddRef(pObj);
        return Base::Add(pObj);
    }

    // Each slot holds its own reference. A non-counted owner cannot hold one
    // element in several slots (it would delete it more than once), so a
    // count above 1 of a non-null element is refused there.
    bool InsertAt(int nIndex, T pObj, int nCount = 1)
    {
        // Bad arguments are reported by the array itself; the element takes
        // no reference and no parent then.
        if (nIndex < 0 || nCount <= 0)
            return Base::InsertAt(nIndex, pObj, nCount);
        SetObjectParent(pObj, m_pParent);
        const bool bCounted = GuardedAddRef(pObj) != -1;
        if (pObj && nCount > 1 && !bCounted)
        {
            ZVL_FAIL_MSG("An owning array cannot hold one element in several slots");
            return false;
        }
        for (int i = 1; i < nCount && bCounted; ++i)
            GuardedAddRef(pObj);
        if (Base::InsertAt(nIndex, pObj, nCount))
            return true;
        for (int i = 0; i < nCount && bCounted; ++i)
            GuardedReleaseOrDelete(pObj);
        return false;
    }

    // Release flag clear: the old element leaves unreleased (the caller takes it).
    void SetAt(int nIndex, T pObj, bool bRelease = true)
    {
        T pOld = this->GetAt(nIndex);   // reports a bad index
        if (nIndex < 0 || nIndex >= this->m_nSize || pOld == pObj)
            return;
        if (bRelease)
            GuardedReleaseOrDelete(pOld);
        GuardedAddRef(pObj);
        Base::SetAt(nIndex, pObj);
    }

    [[nodiscard]] bool SetAtGrow(int nIndex, T pObj, bool bRelease = true)
    {
        if (nIndex < 0)
            return Base::SetAtGrow(nIndex, pObj);   // reports it, takes no reference
        if (nIndex < this->m_nSize)
        {
            T pOld = this->m_pData[nIndex];
            if (pOld == pObj)
                return true;
            if (bRelease)
                GuardedReleaseOrDelete(pOld);
        }
        GuardedAddRef(pObj);
        return Base::SetAtGrow(nIndex, pObj);
    }

    bool SetSize(int nNewSize, int nGrowBy = -1)
    {
        if (nNewSize >= 0 && nNewSize < this->m_nSize)
            ReleaseRange(nNewSize, this->m_nSize - nNewSize);
        return Base::SetSize(nNewSize, nGrowBy);
    }

    void RemoveAll() { KRAEX::SetSize(0, -1); }

    void RemoveAt(int nIndex, int nCount = 1, bool bRelease = true)
    {
        // A bad range is reported by the array and releases nothing.
        if (nIndex < 0 || nCount <= 0 || static_cast<long long>(nIndex) + nCount > this->m_nSize)
        {
            Base::RemoveAt(nIndex, nCount);
            return;
        }
        if (bRelease)
            ReleaseRange(nIndex, nCount);
        Base::RemoveAt(nIndex, nCount);
    }

    // Read access only: a slot written through a reference would bypass the
    // reference policy.
    T operator[](int nIndex) const { return this->GetAt(nIndex); }

    int GuardedAddRef(T pObj) { return RC::GuardedAddRefHelper(pObj); }
    int GuardedReleaseOrDelete(T pObj) { return RC::GuardedReleaseOrDeleteHelper(pObj); }
    void SetObjectParent(T pObj, P pParent) { PP::SetParent(pObj, pParent); }

protected:
    // Releases the elements of a range in ascending order; the slots keep
    // their (now dangling) pointers until the caller removes them.
    void ReleaseRange(int nIndex, int nCount)
    {
        for (int i = nIndex; i < nIndex + nCount; ++i)
            GuardedReleaseOrDelete(this->m_pData[i]);
    }

    P m_pParent = nullptr;
};
