#pragma once

// KROArray: the engine's growable array of values (pointers, plain records or
// small classes). Elements live in one raw buffer; only the slots in use are
// constructed, and elements change place as raw bytes (growing, opening and
// closing gaps), so an element type must not point into itself.
//
// Growth: the observable slot count (m_nMaxSize) follows the engine's step
// rule (an eighth of the size, 4 to 1024 slots, or the owner's fixed step).
// A step capped at 1024 slots would make a long run of Add calls quadratic,
// so the real buffer (m_nCapacity) may be larger: it grows by at least an
// eighth of itself, and growing within it only constructs the new slots.

#include "zvlAssert.h"

#include <climits>
#include <cstring>
#include <new>

// Zeroes n slots, then default-constructs an element in each (a pointer slot
// becomes null).
template <class T>
inline void KRConstructElements(T* pElements, int nCount)
{
    if (nCount <= 0)
        return;
    std::memset(static_cast<void*>(pElements), 0, static_cast<size_t>(nCount) * sizeof(T));
    for (int i = 0; i < nCount; ++i)
        ::new (static_cast<void*>(pElements + i)) T();
}

template <class T>
inline void KRDestructElements(T* pElements, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pElements[i].~T();
}

template <class TYPE, class ARG_TYPE>
class KROArray
{
public:
    KROArray() = default;
    ~KROArray() { FreeBuffer(); }

    KROArray(const KROArray&) = delete;
    KROArray& operator=(const KROArray&) = delete;

    int GetSize() const { return m_nSize; }

    TYPE GetAt(int nIndex) const
    {
        ZVL_ASSERT(nIndex >= 0 && nIndex < m_nSize);
        if (nIndex < 0 || nIndex >= m_nSize)
            return TYPE();
        return m_pData[nIndex];
    }
    void SetAt(int nIndex, ARG_TYPE newElement)
    {
        ZVL_ASSERT(nIndex >= 0 && nIndex < m_nSize);
        if (nIndex >= 0 && nIndex < m_nSize)
            m_pData[nIndex] = newElement;
    }
    TYPE& ElementAt(int nIndex)
    {
        ZVL_ASSERT(nIndex >= 0 && nIndex < m_nSize);
        if (nIndex < 0 || nIndex >= m_nSize)
            return Dummy();
        return m_pData[nIndex];
    }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }

    TYPE* GetData(int iIndex)
    {
        ZVL_ASSERT(iIndex >= 0 && iIndex < m_nSize);
        return (iIndex >= 0 && iIndex < m_nSize) ? m_pData + iIndex : nullptr;
    }
    const TYPE* GetData(int iIndex) const
    {
        ZVL_ASSERT(iIndex >= 0 && iIndex < m_nSize);
        return (iIndex >= 0 && iIndex < m_nSize) ? m_pData + iIndex : nullptr;
    }

    // New size and growth step (-1 keeps the step, 0 = automatic).
    bool SetSize(int nNewSize, int nGrowBy = -1);
    void RemoveAll() { SetSize(0, -1); }
    [[nodiscard]] bool SetAtGrow(int nIndex, ARG_TYPE newElement);
    // The new index, or -1.
    int Add(ARG_TYPE newElement) { return SetAtGrow(m_nSize, newElement) ? m_nSize - 1 : -1; }
    bool InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void RemoveAt(int nIndex, int nCount = 1);

protected:
    static TYPE& Dummy()
    {
        static TYPE s_dummy;
        s_dummy = TYPE();
        return s_dummy;
    }
    void FreeBuffer();
    // Ensures room for nSlots real slots, moving the elements when needed.
    void Reserve(int nSlots);

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
    int m_nCapacity = 0;   // real slots of m_pData, at least m_nMaxSize
};

template <class TYPE, class ARG_TYPE>
void KROArray<TYPE, ARG_TYPE>::FreeBuffer()
{
    if (m_pData)
    {
        KRDestructElements(m_pData, m_nSize);
        ::operator delete(static_cast<void*>(m_pData));
    }
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
    m_nCapacity = 0;
}

template <class TYPE, class ARG_TYPE>
void KROArray<TYPE, ARG_TYPE>::Reserve(int nSlots)
{
    if (nSlots <= m_nCapacity)
        return;
    long long nNewCapacity = static_cast<long long>(m_nCapacity) + m_nCapacity / 8;
    if (nNewCapacity < nSlots)
        nNewCapacity = nSlots;
    if (nNewCapacity > INT_MAX)
        nNewCapacity = INT_MAX;
    TYPE* pNewData = static_cast<TYPE*>(::operator new(static_cast<size_t>(nNewCapacity) * sizeof(TYPE)));
    if (m_pData)
    {
        // The elements move; the old buffer is freed without destructors.
        std::memcpy(static_cast<void*>(pNewData), static_cast<const void*>(m_pData),
                    static_cast<size_t>(m_nSize) * sizeof(TYPE));
        ::operator delete(static_cast<void*>(m_pData));
    }
    m_pData = pNewData;
    m_nCapacity = static_cast<int>(nNewCapacity);
}

template <class TYPE, class ARG_TYPE>
bool KROArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    ZVL_ASSERT(nNewSize >= 0);
    if (nNewSize < 0)
        nNewSize = 0;
    if (nGrowBy != -1)
        m_nGrowBy = nGrowBy;

    if (nNewSize == 0)
    {
        FreeBuffer();
    }
    else if (!m_pData)
    {
        // The first allocation is exact.
        Reserve(nNewSize);
        KRConstructElements(m_pData, nNewSize);
        m_nSize = m_nMaxSize = nNewSize;
    }
    else if (nNewSize <= m_nMaxSize)
    {
        if (nNewSize > m_nSize)
            KRConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
        else
            KRDestructElements(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
    }
    else
    {
        // A negative step leaves the new slot count at the requested size.
        int nGrowStep = m_nGrowBy;
        if (nGrowStep == 0)
        {
            nGrowStep = m_nSize / 8;
            nGrowStep = nGrowStep < 4 ? 4 : (nGrowStep > 1024 ? 1024 : nGrowStep);
        }
        long long nNewMax = static_cast<long long>(m_nMaxSize) + nGrowStep;
        if (nNewMax < nNewSize)
            nNewMax = nNewSize;
        if (nNewMax > INT_MAX)
            nNewMax = INT_MAX;
        ZVL_ASSERT(nNewMax >= m_nMaxSize);
        Reserve(static_cast<int>(nNewMax));
        ZVL_ASSERT(nNewSize > m_nSize);
        KRConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
        m_nSize = nNewSize;
        m_nMaxSize = static_cast<int>(nNewMax);
    }
    return true;
}

template <class TYPE, class ARG_TYPE>
bool KROArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    ZVL_ASSERT(nIndex >= 0);
    if (nIndex < 0 || nIndex == INT_MAX)
        return false;
    if (nIndex >= m_nSize && !SetSize(nIndex + 1, -1))
        return false;
    m_pData[nIndex] = newElement;
    return true;
}

template <class TYPE, class ARG_TYPE>
bool KROArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    ZVL_ASSERT(nIndex >= 0);
    ZVL_ASSERT(nCount > 0);
    if (nIndex < 0 || nCount <= 0)
        return false;
    // The element may live in this array; keep a copy before slots move.
    TYPE element(newElement);
    if (nIndex >= m_nSize)
    {
        ZVL_ASSERT(static_cast<long long>(nIndex) + nCount <= INT_MAX);
        if (static_cast<long long>(nIndex) + nCount > INT_MAX || !SetSize(nIndex + nCount, -1))
            return false;
    }
    else
    {
        const int nOldSize = m_nSize;
        ZVL_ASSERT(static_cast<long long>(nOldSize) + nCount <= INT_MAX);
        if (static_cast<long long>(nOldSize) + nCount > INT_MAX || !SetSize(nOldSize + nCount, -1))
            return false;
        KRDestructElements(m_pData + nOldSize, nCount);
        std::memmove(static_cast<void*>(m_pData + nIndex + nCount), static_cast<const void*>(m_pData + nIndex),
                     static_cast<size_t>(nOldSize - nIndex) * sizeof(TYPE));
        KRConstructElements(m_pData + nIndex, nCount);
    }
    ZVL_ASSERT(nIndex + nCount <= m_nSize);
    for (int i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = element;
    return true;
}

template <class TYPE, class ARG_TYPE>
void KROArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    ZVL_ASSERT(nIndex >= 0);
    ZVL_ASSERT(nCount >= 0);
    // Summed in 64 bits so that a huge count cannot wrap past the check.
    const bool bInRange = static_cast<long long>(nIndex) + nCount <= m_nSize;
    ZVL_ASSERT_AS(bInRange, "nIndex + nCount <= m_nSize");
    if (nIndex < 0 || nCount <= 0 || !bInRange)
        return;
    KRDestructElements(m_pData + nIndex, nCount);
    const int nMoveCount = m_nSize - (nIndex + nCount);
    if (nMoveCount > 0)
        std::memmove(static_cast<void*>(m_pData + nIndex), static_cast<const void*>(m_pData + nIndex + nCount),
                     static_cast<size_t>(nMoveCount) * sizeof(TYPE));
    m_nSize -= nCount;
}
