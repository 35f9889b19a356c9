#pragma once

// Slot lists of counted objects: a plain pointer array (KROArray<T*, T*>)
// whose owner holds one reference on the object of each non-empty slot.
// Storing an object adds a reference; every way out of a slot (replaced,
// removed, cut off by a resize) releases it. Lookups by id scan from slot 0,
// skip empty slots and answer the first object whose GetID() equals the id.
// The FEM model's result lists and the state's model list are such lists.

#include "Foundation/KROBaseAPI.h"
#include "zvlAssert.h"

namespace krslots {

// A negative count is refused; objects of the slots cut off are released.
template <class TArray>
bool ResizeSlots(TArray& apSlots, int iNum)
{
    ZVL_ASSERT_AS(iNum >= 0, "nNewSize >= 0");
    if (iNum < 0)
        return false;
    for (int i = iNum; i < apSlots.GetSize(); ++i)
    {
        KRRefCountClass::SafeRelease(apSlots[i]);
        apSlots[i] = nullptr;
    }
    return apSlots.SetSize(iNum);
}

// The slot must exist; storing the object it holds changes nothing.
template <class TArray, class T>
void ReplaceSlot(TArray& apSlots, int iIndex, T* pObject)
{
    const bool bInRange = iIndex >= 0 && iIndex < apSlots.GetSize();
    ZVL_ASSERT_AS(bInRange, "nIndex >= 0 && nIndex < m_nSize");
    if (!bInRange || apSlots[iIndex] == pObject)
        return;
    T* pOld = apSlots[iIndex];
    KRRefCountClass::SafeAddRef(pObject);
    apSlots[iIndex] = pObject;
    KRRefCountClass::SafeRelease(pOld);
}

// The new slot's index (null allowed).
template <class TArray, class T>
int AppendSlot(TArray& apSlots, T* pObject)
{
    const int iIndex = apSlots.Add(pObject);
    if (iIndex >= 0)
        KRRefCountClass::SafeAddRef(pObject);
    return iIndex;
}

// An empty slot stays in place: false.
template <class TArray>
bool RemoveSlot(TArray& apSlots, int iIndex)
{
    const auto* pObject = apSlots.GetAt(iIndex);
    if (!pObject)
        return false;
    apSlots.RemoveAt(iIndex);
    KRRefCountClass::SafeRelease(pObject);
    return true;
}

template <class TArray>
bool RemoveAllSlots(TArray& apSlots)
{
    return ResizeSlots(apSlots, 0);
}

template <class TArray, class Id>
int SlotOf(const TArray& apSlots, const Id& id)
{
    for (int i = 0; i < apSlots.GetSize(); ++i)
    {
        const auto* pObject = apSlots.GetAt(i);
        if (pObject && pObject->GetID() == id)
            return i;
    }
    return -1;
}

template <class TArray, class Id>
auto ObjectOf(const TArray& apSlots, const Id& id)
{
    const int iIndex = SlotOf(apSlots, id);
    return iIndex >= 0 ? apSlots.GetAt(iIndex) : nullptr;
}

template <class TArray, class Id>
bool RemoveByID(TArray& apSlots, const Id& id)
{
    const int iIndex = SlotOf(apSlots, id);
    return iIndex >= 0 && RemoveSlot(apSlots, iIndex);
}

} // namespace krslots
