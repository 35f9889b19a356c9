// Chained integer buckets over pre-allocated element blocks. KRFindUniqueHash
// groups values by bucket and sorts each bucket alone: short buckets by
// insertion, long ones (many values sharing a remainder) by quicksort, so a
// skewed input stays n log n.

#include "Foundation/KROHash.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROSort.h"

#include "zvlAssert.h"

#include <climits>
#include <new>

namespace {

// Buckets up to this length are sorted by insertion.
constexpr int kInsertionSortLimit = 32;

} // namespace

KRHash::~KRHash()
{
    Clean();
}

// Frees the element blocks and then the bucket table. The chains run through the blocks, so
// element pointers taken from GetBucket are dead afterwards. The zeroed counts make both Insert
// forms refuse until the next Init. Init also uses this to undo a partial allocation, and calling
// it twice does no harm.
void KRHash::Clean()
{
    for (int i = 0; i < m_apBuffers.GetSize(); ++i)
        delete[] m_apBuffers.GetAt(i);
    m_apBuffers.RemoveAll();
    delete[] m_ppTable;
    m_ppTable = nullptr;
    m_iNewHashIndex = 0;
    m_iHashSize = 0;
    m_iMaxElements = 0;
}

bool KRHash::Init(int iMaxElements, int iHashSize)
{
    Clean();
    m_iHashSize = iHashSize;
    m_iMaxElements = iMaxElements;
    if (iHashSize > 0)
    {
        // The trailing parentheses zero the table: each bucket must start as a null chain, because
        // that null becomes the end mark of the list built in front of it.
        m_ppTable = new (std::nothrow) KRHashElement*[static_cast<size_t>(iHashSize)]();
        if (!m_ppTable)
        {
            Clean();
            return false;
        }
    }
    if (iMaxElements > 0)
    {
        // Rounds up without the overflow that adding the block size first could cause. For 25000
        // elements this gives 24999 / 10000 + 1 = 3 blocks, the last of 24999 % 10000 + 1 = 5000;
        // for 20000 it gives 2 blocks, the last of a full 10000.
        const int iNumBlocks = (iMaxElements - 1) / m_iHashBufferSize + 1;
        for (int i = 0; i < iNumBlocks; ++i)
        {
            const int iBlockSize = i + 1 < iNumBlocks ? m_iHashBufferSize : (iMaxElements - 1) % m_iHashBufferSize + 1;
            KRHashElement* pBlock = new (std::nothrow) KRHashElement[static_cast<size_t>(iBlockSize)];
            if (!pBlock)
            {
                Clean();
                return false;
            }
            m_apBuffers.Add(pBlock);
        }
    }
    m_iNewHashIndex = 0;
    return true;
}

bool KRHash::Insert(int iHashIndex, int iValue)
{
    ZVL_ASSERT_RETURN(m_ppTable, false);
    ZVL_ASSERT_RETURN(iHashIndex >= 0 && iHashIndex < m_iHashSize, false);
    // The limit also bounds the last pre-allocated block, which may be short.
    ZVL_ASSERT_RETURN((m_iMaxElements == -1) || (m_iNewHashIndex < m_iMaxElements), false);
    ZVL_ASSERT_RETURN(m_iNewHashIndex < INT_MAX, false);

    // Elements are numbered in insertion order across the blocks: number 12345 is slot 2345 of
    // block 1.
    const int iBufferIdx = m_iNewHashIndex / m_iHashBufferSize;
    const int iBufferLocalIdx = m_iNewHashIndex % m_iHashBufferSize;
    ZVL_ASSERT_RETURN(iBufferIdx <= m_apBuffers.GetSize(), false);
    // Reached only without a limit, when the running number enters a block that does not exist
    // yet; with a limit Init has already made every block.
    if (iBufferIdx == m_apBuffers.GetSize())
    {
        KRHashElement* pBlock = new (std::nothrow) KRHashElement[static_cast<size_t>(m_iHashBufferSize)];
        if (!pBlock)
        {
            // A failed block allocation empties the whole table, so the values inserted earlier
            // are gone too and Init must run again.
            Clean();
            return false;
        }
        m_apBuffers.Add(pBlock);
    }
    ZVL_ASSERT_RETURN(iBufferIdx < m_apBuffers.GetSize(), false);
    ZVL_ASSERT_RETURN(iBufferLocalIdx < m_iHashBufferSize, false);

    KRHashElement* pElement = m_apBuffers.GetAt(iBufferIdx) + iBufferLocalIdx;
    pElement->iValue = iValue;
    // Linking in front needs no walk along the chain and leaves the newest value first.
    pElement->pNext = m_ppTable[iHashIndex];
    m_ppTable[iHashIndex] = pElement;
    ++m_iNewHashIndex;
    return true;
}

bool KRHash::Insert(int iValue)
{
    // The remainder of a negative value is negative, and there is no
    // remainder without buckets: both would index outside the table.
    ZVL_ASSERT_RETURN(m_iHashSize > 0, false);
    ZVL_ASSERT_RETURN(iValue >= 0, false);
    return Insert(iValue % m_iHashSize, iValue);
}

KRHashElement* KRHash::GetBucket(int iHashIndex)
{
    ZVL_ASSERT_RETURN(iHashIndex >= 0 && iHashIndex < m_iHashSize, nullptr);
    return m_ppTable ? m_ppTable[iHashIndex] : nullptr;
}

const KRHashElement* KRHash::GetBucket(int iHashIndex) const
{
    ZVL_ASSERT_RETURN(iHashIndex >= 0 && iHashIndex < m_iHashSize, nullptr);
    return m_ppTable ? m_ppTable[iHashIndex] : nullptr;
}

bool KRHash::GetBucketValues(int iHashIndex, KRIntArray* paiValues) const
{
    ZVL_ASSERT_RETURN(paiValues, false);
    // Emptied before the bucket is looked up, so a refused index leaves no old values behind.
    paiValues->SetNumItems(0);
    const KRHashElement* pElement = GetBucket(iHashIndex);
    if (iHashIndex < 0 || iHashIndex >= m_iHashSize)
        return false;
    for (; pElement; pElement = pElement->pNext)
        paiValues->AddGrow(pElement->iValue);
    return true;
}

// Equal values share a remainder, so duplicates meet in one bucket and the counts per bucket
// simply add up. For 7, 3, 7, 12 in 4 buckets, bucket 0 holds 12 and bucket 3 holds 7, 3, 7: the
// output is 12, 3, 7 and the result 3.
int KRFindUniqueHash(const int* piValues, int iNumValues, int iHashSize, int* piUnique)
{
    if (iNumValues <= 0)
        return 0;
    ZVL_ASSERT_RETURN(piValues, -1);
    for (int i = 0; i < iNumValues; ++i)
        ZVL_ASSERT_RETURN(piValues[i] >= 0, -1);

    const int iNumBuckets = (iHashSize > 0 && iHashSize < iNumValues) ? iHashSize : iNumValues;
    KRHash hash;
    if (!hash.Init(iNumValues, iNumBuckets))
        return -1;
    for (int i = 0; i < iNumValues; ++i)
        hash.Insert(piValues[i]);

    // One bucket may receive all the values, so the scratch buffer has room for the full input.
    int* piScratch = new (std::nothrow) int[static_cast<size_t>(iNumValues)];
    if (!piScratch)
        return -1;
    int iNumUnique = 0;
    for (int iBucket = 0; iBucket < iNumBuckets; ++iBucket)
    {
        int iCount = 0;
        for (const KRHashElement* pElement = hash.GetBucket(iBucket); pElement; pElement = pElement->pNext)
            piScratch[iCount++] = pElement->iValue;
        if (iCount == 0)
            continue;
        if (iCount <= kInsertionSortLimit)
            KRIntInsertionSort(piScratch, iCount);
        else
            KRIntQSort(piScratch, iCount);
        // Each bucket's distinct values go right behind those of the buckets before it. The input
        // is no longer read at this point.
        iNumUnique += KRFindUniqueSorted(piScratch, iCount, piUnique ? piUnique + iNumUnique : nullptr);
    }
    delete[] piScratch;
    return iNumUnique;
}
