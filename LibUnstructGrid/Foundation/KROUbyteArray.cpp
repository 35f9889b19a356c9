/*
 * Sets, clears and gathers flag bits over a range of bytes, and copies bytes in. The flag methods
 * get their end index from RangeEnd, whose -1 makes them return before they touch the data.
 */
#include "Foundation/KROUbyteArray.h"

int KRUbyteArray::RangeEnd(int iStartIndex, int iNumItems) const
{
    ZVL_ASSERT(iStartIndex >= 0 && iStartIndex < m_iNumItems);
    if (iStartIndex < 0 || iStartIndex >= m_iNumItems)
        return -1;
    if (iNumItems < 0)
        return m_iNumItems;
    // Ranges must stay within the items; a longer one is cut there.
    ZVL_ASSERT(iNumItems <= m_iNumItems - iStartIndex);
    // Comparing with the items left keeps the sum from overflowing: with 10 items, start 8 and
    // count 5, 5 exceeds 2, so the end is 10.
    return iNumItems <= m_iNumItems - iStartIndex ? iStartIndex + iNumItems : m_iNumItems;
}

void KRUbyteArray::AddBitFlags(unsigned char ubFlags, int iStartIndex, int iNumItems)
{
    // Start 0 is already out of range in an empty array, so the default whole-array call must
    // return before RangeEnd asserts.
    if (m_iNumItems == 0 && iNumItems == -1)
        return;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0)
        return;
    for (int i = iStartIndex; i < iEnd; ++i)
        m_pData[i] |= ubFlags;
}

void KRUbyteArray::RemoveBitFlags(unsigned char ubFlags, int iStartIndex, int iNumItems)
{
    if (m_iNumItems == 0 && iNumItems == -1)
        return;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0)
        return;
    const unsigned char ubKeep = static_cast<unsigned char>(~ubFlags);
    for (int i = iStartIndex; i < iEnd; ++i)
        m_pData[i] &= ubKeep;
}

unsigned char KRUbyteArray::GetCombinedBitMask(int iStartIndex, int iNumItems) const
{
    // Here an empty array gives 0 for any range, not just for a count of -1.
    if (m_iNumItems == 0)
        return 0;
    const int iEnd = RangeEnd(iStartIndex, iNumItems);
    if (iEnd < 0)
        return 0;
    unsigned char ubMask = 0;
    for (int i = iStartIndex; i < iEnd; ++i)
        ubMask |= m_pData[i];
    return ubMask;
}

void KRUbyteArray::Set(int iIndex, const unsigned char* pubData, int iNumItems)
{
    ZVL_ASSERT((iIndex >= 0) && (iIndex <= m_iNumItems));
    // An index equal to the item count is accepted, so bytes can be appended.
    if (iIndex < 0 || iIndex > m_iNumItems || !pubData || iNumItems <= 0)
        return;
    unsigned char* pDst = OpenCopyRange(iNumItems, iIndex);
    if (pDst)
        std::memmove(pDst, pubData, static_cast<size_t>(iNumItems));
    ZVL_ASSERT(m_iNumItems <= m_iNumAllocated);
}
