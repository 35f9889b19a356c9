/*
 * Stores blocks in one vector per kind and orders a vector only when it is next needed. Appending
 * marks a kind as unsettled if its order may be broken, and Settle repairs it before an insertion
 * or lookup relies on it. Lookups are therefore const but may still reorder a vector and release
 * duplicates, so concurrent readers need a lock and positions hold only until the next change.
 * Each listed pointer owns one reference; lookups return it without adding another.
 */
#include "KRFx/KROKRFxBlockDB.h"

#include "KRFx/KROKRFxBlock.h"

#include "zvlAssert.h"

#include <algorithm>

KRFxBlockDB::KRFxBlockDB()
{
    std::fill(m_abUnsettled, m_abUnsettled + KRFX_NUM_BLOCK_TYPES, false);
}

KRFxBlockDB::~KRFxBlockDB()
{
    Reset();
}

void KRFxBlockDB::Reset()
{
    for (int t = 0; t < KRFX_NUM_BLOCK_TYPES; ++t)
    {
        // The vectors hold plain pointers, so clearing them alone would leave the references
        // behind.
        for (KRFxBlock* pBlock : m_aBlocks[t]) pBlock->release();
        m_aBlocks[t].clear();
        m_abUnsettled[t] = false;
    }
}

void KRFxBlockDB::Settle(KRFxBlockType eType) const
{
    if (!m_abUnsettled[eType]) return;
    m_abUnsettled[eType] = false;
    KRFxBlockPtrArray& list = m_aBlocks[eType];
    // Stability keeps equal IDs in the order they were added, which is what lets the loop below
    // pick the newest.
    std::stable_sort(list.begin(), list.end(),
                     [](const KRFxBlock* a, const KRFxBlock* b) { return a->GetID() < b->GetID(); });
    // Of a run of equal IDs the last one added stays.
    size_t nOut = 0;
    // Compacts in place; nOut never passes i, so no unread entry is overwritten. IDs added as 5,
    // 2, 5 are sorted to 2, 5, 5: the first 5 is released, the second moves to position 1, and the
    // size becomes 2.
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (i + 1 < list.size() && list[i + 1]->GetID() == list[i]->GetID())
        {
            list[i]->release();
            continue;
        }
        list[nOut++] = list[i];
    }
    list.resize(nOut);
}

bool KRFxBlockDB::AddBlockDeferred(KRFxBlock* pBlock)
{
    if (!pBlock || !IsKind(pBlock->GetType())) return false;
    const KRFxBlockType eType = pBlock->GetType();
    KRFxBlockPtrArray& list = m_aBlocks[eType];
    // Comparing with the last entry is enough: 1, 2, 3 stays settled, while the 3 in 1, 5, 3, 4
    // sets the flag and the 4 does not clear it. An equal ID sets it too, so that the duplicate is
    // removed.
    if (!list.empty() && list.back()->GetID() >= pBlock->GetID()) m_abUnsettled[eType] = true;
    pBlock->addRef();
    list.push_back(pBlock);
    return true;
}

bool KRFxBlockDB::AddBlock(KRFxBlock* pBlock, bool* pbReplaced)
{
    if (!pBlock || !IsKind(pBlock->GetType())) return false;
    const KRFxBlockType eType = pBlock->GetType();
    Settle(eType);
    // Taken before the old block is released, so adding a block that is already listed cannot
    // destroy it in between.
    pBlock->addRef();
    KRFxBlockPtrArray& list = m_aBlocks[eType];
    int iIndex = GetInsertionIndex(eType, pBlock->GetID());
    if (iIndex < 0)
    {
        // Only ever set to true, so the caller must initialise it to false.
        if (pbReplaced) *pbReplaced = true;
        const int iOld = GetBlockIndex(eType, pBlock->GetID());
        list[static_cast<size_t>(iOld)]->release();
        list.erase(list.begin() + iOld);
        iIndex = GetInsertionIndex(eType, pBlock->GetID());
    }
    list.insert(list.begin() + iIndex, pBlock);
    return true;
}

int KRFxBlockDB::GetInsertionIndex(KRFxBlockType eType, int iID) const
{
    if (!IsKind(eType)) return -1;
    Settle(eType);
    const KRFxBlockPtrArray& list = m_aBlocks[eType];
    if (list.empty()) return 0;
    // Both ends are tested before the binary search. With IDs 2, 5, 9, a new 12 gives 3, 7 gives
    // 2, and 5 gives -1.
    if (iID > list.back()->GetID()) return static_cast<int>(list.size());
    if (iID < list.front()->GetID()) return 0;
    const auto it = std::lower_bound(list.begin(), list.end(), iID,
                                     [](const KRFxBlock* p, int id) { return p->GetID() < id; });
    if (it != list.end() && (*it)->GetID() == iID) return -1;
    return static_cast<int>(it - list.begin());
}

int KRFxBlockDB::GetBlockIndex(KRFxBlockType eType, int iID) const
{
    if (!IsKind(eType) || iID < 0) return -1;
    Settle(eType);
    const KRFxBlockPtrArray& list = m_aBlocks[eType];
    const int iCount = static_cast<int>(list.size());
    if (iCount == 0) return -1;
    // IDs numbered from 0 or from 1 without gaps are found directly.
    if (iID < iCount && list[static_cast<size_t>(iID)]->GetID() == iID) return iID;
    if (iID > 0 && iID <= iCount && list[static_cast<size_t>(iID - 1)]->GetID() == iID) return iID - 1;
    const auto it = std::lower_bound(list.begin(), list.end(), iID,
                                     [](const KRFxBlock* p, int id) { return p->GetID() < id; });
    if (it != list.end() && (*it)->GetID() == iID) return static_cast<int>(it - list.begin());
    return -1;
}

KRFxBlock* KRFxBlockDB::GetBlockByID(KRFxBlockType eType, int iID) const
{
    const int iIndex = GetBlockIndex(eType, iID);
    return iIndex < 0 ? nullptr : m_aBlocks[eType][static_cast<size_t>(iIndex)];
}

KRFxBlock* KRFxBlockDB::GetBlock(KRFxBlockType eType, int iIndex) const
{
    if (!IsKind(eType)) return nullptr;
    ZVL_ASSERT_RETURN(iIndex >= 0, nullptr);
    Settle(eType);
    const KRFxBlockPtrArray& list = m_aBlocks[eType];
    return static_cast<size_t>(iIndex) < list.size() ? list[static_cast<size_t>(iIndex)] : nullptr;
}

KRFxBlock* KRFxBlockDB::GetBlock(int iIndex) const
{
    if (iIndex < 0) return nullptr;
    int iBefore = 0;
    for (int t = 0; t < KRFX_NUM_BLOCK_TYPES; ++t)
    {
        const int iCount = GetNumBlocksByType(static_cast<KRFxBlockType>(t));
        // With 3 blocks of the first kind and 2 of the second, index 4 passes the first kind and
        // becomes position 1 of the second.
        if (iIndex < iBefore + iCount) return GetBlock(static_cast<KRFxBlockType>(t), iIndex - iBefore);
        iBefore += iCount;
    }
    return nullptr;
}

int KRFxBlockDB::GetNumBlocksByType(KRFxBlockType eType) const
{
    if (!IsKind(eType)) return 0;
    // Settled before counting, since duplicates still waiting for removal would make the count too
    // high.
    Settle(eType);
    return static_cast<int>(m_aBlocks[eType].size());
}

int KRFxBlockDB::GetNumBlocks() const
{
    int iTotal = 0;
    for (int t = 0; t < KRFX_NUM_BLOCK_TYPES; ++t) iTotal += GetNumBlocksByType(static_cast<KRFxBlockType>(t));
    return iTotal;
}

int KRFxBlockDB::GetUnusedBlockID(KRFxBlockType eType) const
{
    if (!IsKind(eType)) return 0;
    Settle(eType);
    const KRFxBlockPtrArray& list = m_aBlocks[eType];
    // The last entry has the largest ID, so gaps are not refilled: IDs 0, 1, 7 give 8.
    return list.empty() ? 0 : list.back()->GetID() + 1;
}
