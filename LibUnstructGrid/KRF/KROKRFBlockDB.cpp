// The block store keeps each type's blocks sorted by id, so that lookups by id
// are binary searches; files number their blocks 0, 1, 2, ... or 1, 2, 3, ...
// in ascending order, which the two shortcuts of GetBlockIndex answer in
// constant time and which makes insertion an append.
//
// Inserting in place would make files with blocks in descending or random id
// order quadratic. A block that does not go at the end is therefore added to
// a set of sorted runs beside the array (a binary counter of runs: every
// addition merges the runs of equal size at the tail, amortised logarithmic),
// where replacements and refusals find it as they would in the array. The
// first lookup by position or id merges the runs into the array in one sort
// and one merge; the order, the replacements and the refusals are those of
// insertion in place.

#include "KRF/KROKRFBlockDB.h"

#include "KRF/KROKRFBlock.h"

#include "zvlAssert.h"

#include <algorithm>
#include <climits>

namespace {

using Entry = KRFBlockDB::Entry;

bool ByID(const Entry& a, const Entry& b)
{
    return a.iID < b.iID;
}

Entry* FindInRun(Entry* pBegin, Entry* pEnd, int iBlockID)
{
    Entry* p = std::lower_bound(pBegin, pEnd, Entry{iBlockID, nullptr}, ByID);
    return p != pEnd && p->iID == iBlockID ? p : nullptr;
}

void ReleaseAll(std::vector<Entry>& aEntries)
{
    for (const Entry& entry : aEntries)
        entry.pBlock->Release();
    std::vector<Entry>().swap(aEntries);
}

} // namespace

KRFBlockDB::KRFBlockDB() = default;

KRFBlockDB::~KRFBlockDB()
{
    Reset();
}

bool KRFBlockDB::IsValidType(KRFBlockType blockType)
{
    return blockType >= 0 && blockType < KRF_NUM_BLOCK_TYPES;
}

void KRFBlockDB::Reset()
{
    for (TypeStore& store : m_aStores)
    {
        ReleaseAll(store.aSorted);
        ReleaseAll(store.aPending);
    }
    std::vector<Entry>().swap(m_aScratch);
}

KRFBlockDB::Entry* KRFBlockDB::Find(TypeStore& store, int iBlockID) const
{
    if (Entry* pFound = FindInRun(store.aSorted.data(), store.aSorted.data() + store.aSorted.size(), iBlockID))
        return pFound;
    // The runs of the pending blocks, largest first.
    Entry* pRun = store.aPending.data();
    const size_t uiCount = store.aPending.size();
    for (size_t uiBit = size_t(1) << (sizeof(size_t) * 8 - 1); uiBit != 0; uiBit >>= 1)
    {
        if ((uiCount & uiBit) == 0)
            continue;
        if (Entry* pFound = FindInRun(pRun, pRun + uiBit, iBlockID))
            return pFound;
        pRun += uiBit;
    }
    return nullptr;
}

bool KRFBlockDB::AddBlock(KRFBlock* pBlock, bool* pbReplaced)
{
    if (!pBlock)
        return false;
    const KRFBlockType blockType = pBlock->GetType();
    ZVL_ASSERT_RETURN(IsValidType(blockType), false);

    // The reference first: re-adding a block that is stored under its own
    // type and id must not delete it.
    pBlock->AddRef();
    TypeStore& store = m_aStores[blockType];
    const int iBlockID = pBlock->GetID();
    if (Entry* pFound = Find(store, iBlockID))
    {
        // Negative ids cannot be looked up, so a second one cannot replace
        // the first.
        if (iBlockID < 0)
        {
            pBlock->Release();
            return false;
        }
        if (pbReplaced)
            *pbReplaced = true;
        KRFBlock* pOld = pFound->pBlock;
        pFound->pBlock = pBlock;
        pOld->Release();
        return true;
    }
    if (store.aPending.empty() && (store.aSorted.empty() || iBlockID > store.aSorted.back().iID))
    {
        store.aSorted.push_back({iBlockID, pBlock});
        return true;
    }
    std::vector<Entry>& aPending = store.aPending;
    aPending.push_back({iBlockID, pBlock});
    // The new run of one and the runs of 1, 2, 4, ... before it that the
    // count's lowest set bit says are complete now merge into one.
    const size_t uiMerged = aPending.size() & (~aPending.size() + 1);
    for (size_t uiRun = 1; uiRun < uiMerged; uiRun *= 2)
    {
        Entry* pEnd = aPending.data() + aPending.size();
        Entry* pFirst = pEnd - 2 * uiRun;
        Entry* pSecond = pEnd - uiRun;
        // The first run moves aside; the merge then writes from the front
        // and never overtakes what it still reads of the second run.
        m_aScratch.assign(pFirst, pSecond);
        const Entry* pA = m_aScratch.data();
        const Entry* const pAEnd = pA + m_aScratch.size();
        const Entry* pB = pSecond;
        Entry* pOut = pFirst;
        while (pA != pAEnd && pB != pEnd)
            *pOut++ = pB->iID < pA->iID ? *pB++ : *pA++;
        while (pA != pAEnd)
            *pOut++ = *pA++;
    }
    return true;
}

bool KRFBlockDB::HasBlockID(KRFBlockType blockType, int iBlockID) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), false);
    return Find(m_aStores[blockType], iBlockID) != nullptr;
}

const std::vector<KRFBlockDB::Entry>& KRFBlockDB::Sorted(KRFBlockType blockType) const
{
    TypeStore& store = m_aStores[blockType];
    if (store.aPending.empty())
        return store.aSorted;
    std::sort(store.aPending.begin(), store.aPending.end(), ByID);
    m_aScratch.resize(store.aSorted.size() + store.aPending.size());
    std::merge(store.aSorted.begin(), store.aSorted.end(), store.aPending.begin(), store.aPending.end(),
               m_aScratch.begin(), ByID);
    store.aSorted.swap(m_aScratch);
    store.aPending.clear();
    return store.aSorted;
}

int KRFBlockDB::GetInsertionIndex(KRFBlockType blockType, int iBlockID) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), -1);
    const std::vector<Entry>& aBlocks = Sorted(blockType);
    // The first position whose id is not below the sought one.
    const auto it = std::lower_bound(aBlocks.begin(), aBlocks.end(), Entry{iBlockID, nullptr}, ByID);
    return it != aBlocks.end() && it->iID == iBlockID ? -1 : static_cast<int>(it - aBlocks.begin());
}

int KRFBlockDB::GetBlockIndex(KRFBlockType blockType, int iBlockID) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), -1);
    const std::vector<Entry>& aBlocks = Sorted(blockType);
    const int iCount = static_cast<int>(aBlocks.size());
    if (iBlockID < 0 || iCount == 0)
        return -1;
    if (iBlockID < iCount && aBlocks[iBlockID].iID == iBlockID)
        return iBlockID;
    if (iBlockID >= 1 && iBlockID <= iCount && aBlocks[iBlockID - 1].iID == iBlockID)
        return iBlockID - 1;
    const auto it = std::lower_bound(aBlocks.begin(), aBlocks.end(), Entry{iBlockID, nullptr}, ByID);
    return it != aBlocks.end() && it->iID == iBlockID ? static_cast<int>(it - aBlocks.begin()) : -1;
}

KRFBlock* KRFBlockDB::GetBlockByID(KRFBlockType blockType, int iBlockID) const
{
    const int iIndex = GetBlockIndex(blockType, iBlockID);
    return iIndex < 0 ? nullptr : m_aStores[blockType].aSorted[static_cast<size_t>(iIndex)].pBlock;
}

KRFBlock* KRFBlockDB::GetBlock(KRFBlockType blockType, int iIndex) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), nullptr);
    ZVL_ASSERT_RETURN(iIndex >= 0, nullptr);
    const std::vector<Entry>& aBlocks = Sorted(blockType);
    return static_cast<size_t>(iIndex) < aBlocks.size() ? aBlocks[static_cast<size_t>(iIndex)].pBlock : nullptr;
}

KRFBlock* KRFBlockDB::GetBlock(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0, nullptr);
    for (int iType = 0; iType < KRF_NUM_BLOCK_TYPES; ++iType)
    {
        const int iCount = GetNumBlocksByType(static_cast<KRFBlockType>(iType));
        if (iIndex < iCount)
            return Sorted(static_cast<KRFBlockType>(iType))[static_cast<size_t>(iIndex)].pBlock;
        iIndex -= iCount;
    }
    return nullptr;
}

int KRFBlockDB::GetNumBlocksByType(KRFBlockType blockType) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), 0);
    const TypeStore& store = m_aStores[blockType];
    return static_cast<int>(store.aSorted.size() + store.aPending.size());
}

int KRFBlockDB::GetNumBlocks() const
{
    int iTotal = 0;
    for (int iType = 0; iType < KRF_NUM_BLOCK_TYPES; ++iType)
        iTotal += GetNumBlocksByType(static_cast<KRFBlockType>(iType));
    return iTotal;
}

int KRFBlockDB::GetUnusedBlockID(KRFBlockType blockType) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), 0);
    const std::vector<Entry>& aBlocks = Sorted(blockType);
    // Sorted by id: the last block holds the largest.
    const int iLargest = aBlocks.empty() ? -1 : aBlocks.back().iID;
    if (iLargest < 0)
        return 0;
    return iLargest < INT_MAX ? iLargest + 1 : INT_MAX;
}
