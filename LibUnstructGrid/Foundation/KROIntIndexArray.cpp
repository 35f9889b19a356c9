/*
 * Keeps a permutation of item positions in ascending order of item value, so a value is found by
 * binary search while the items stay in place. IndexSort builds it; the non-const IndexBinSearch
 * builds it on demand and passes the lookup to the const one. Alloc, Realloc and Free drop it
 * before the base class changes the buffer.
 */
#include "Foundation/KROIntIndexArray.h"

#include "Foundation/KROSort.h"

#include <cstring>

KRIntIndexArray& KRIntIndexArray::operator=(const KRIntIndexArray& other)
{
    AssignFrom(other, false);
    if (this == &other || m_bSharedData)
        return *this;
    if (other.m_iNumAllocated > 0)
        m_iGrowBy = -1;
    if (other.m_piIndices && other.m_iNumIndices > 0)
    {
        // A separate buffer is needed because DeleteIndices frees the index of its own array.
        m_piIndices = new int[static_cast<size_t>(other.m_iNumIndices)];
        std::memcpy(m_piIndices, other.m_piIndices, sizeof(int) * static_cast<size_t>(other.m_iNumIndices));
        m_iNumIndices = other.m_iNumIndices;
    }
    return *this;
}

void KRIntIndexArray::Alloc(int iNumItems, int iGrowBy, bool bSetNumItems)
{
    DeleteIndices();
    KRIntArray::Alloc(iNumItems, iGrowBy, bSetNumItems);
}

void KRIntIndexArray::Realloc(int iNewSize, int iGrowBy, bool bSetNumItems)
{
    DeleteIndices();
    KRIntArray::Realloc(iNewSize, iGrowBy, bSetNumItems);
}

void KRIntIndexArray::Free()
{
    DeleteIndices();
    KRIntArray::Free();
}

void KRIntIndexArray::DeleteIndices()
{
    delete[] m_piIndices;
    m_piIndices = nullptr;
    m_iNumIndices = 0;
}

bool KRIntIndexArray::IndexSort()
{
    DeleteIndices();
    if (m_iNumItems > 0)
    {
        m_piIndices = GetSortedIndex(true);
        m_iNumIndices = m_piIndices ? m_iNumItems : 0;
    }
    return m_piIndices != nullptr;
}

int KRIntIndexArray::IndexBinSearch(int iValue)
{
    // Without items there is no index, which the test below answers.
    if (!m_piIndices)
        static_cast<void>(IndexSort());
    if (!m_piIndices)
        return -1;
    // The cast selects the const overload; a plain call would recurse into this method without
    // end.
    return static_cast<const KRIntIndexArray*>(this)->IndexBinSearch(iValue);
}

int KRIntIndexArray::IndexBinSearch(int iValue) const
{
    ZVL_ASSERT(m_piIndices);
    // Items added since the build are not in the index; deleted ones still
    // are, but their slots stay inside the buffer until a reallocation, which
    // drops the index.
    const int iNumItems = m_iNumItems < m_iNumIndices ? m_iNumItems : m_iNumIndices;
    if (!m_piIndices || iNumItems <= 0)
        return -1;
    // The search yields a position in the index, which is then mapped to an item: items 30, 10, 20
    // have index 1, 2, 0, so 20 is found at position 1 and item 2 is returned.
    const int iPos = KRBinaryIndexSearch(m_pData, m_piIndices, iValue, 0, iNumItems - 1);
    return iPos >= 0 ? m_piIndices[iPos] : -1;
}
