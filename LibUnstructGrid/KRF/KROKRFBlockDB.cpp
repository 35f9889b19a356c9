// The block store keeps each type's blocks sorted by id, so that lookups by id
// are binary searches; files number their blocks 0, 1, 2, ... or 1, 2, 3, ...
// in ascending order, which the two shortcuts of GetBlockIndex answer in
// constant time and which makes insertion an append.

#include "KROKRFBlockDB.h"

#include "KROKRFBlock.h"

#include "zvlAssert.h"

#include <climits>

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
    for (KRFBlockPtrArray& aBlocks : m_aBlocks)
    {
        for (int i = 0; i < aBlocks.GetSize(); ++i)
            aBlocks[i]->Release();
        aBlocks.SetSize(0);
    }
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
    KRFBlockPtrArray& aBlocks = m_aBlocks[blockType];
    const int iBlockID = pBlock->GetID();
    int iInsert = GetInsertionIndex(blockType, iBlockID);
    if (iInsert < 0)
    {
        const int iExisting = GetBlockIndex(blockType, iBlockID);
        if (iExisting < 0)
        {
            // Negative ids cannot be looked up, so a second one cannot
            // replace the first.
            pBlock->Release();
            return false;
        }
        if (pbReplaced)
            *pbReplaced = true;
        KRFBlock* pOld = aBlocks[iExisting];
        aBlocks.RemoveAt(iExisting);
        pOld->Release();
        iInsert = GetInsertionIndex(blockType, iBlockID);
    }
    if (!aBlocks.InsertAt(iInsert, pBlock))
    {
        pBlock->Release();
        return false;
    }
    return true;
}

int KRFBlockDB::GetInsertionIndex(KRFBlockType blockType, int iBlockID) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), -1);
    const KRFBlockPtrArray& aBlocks = m_aBlocks[blockType];
    const int iCount = aBlocks.GetSize();
    if (iCount == 0)
        return 0;
    if (iBlockID > aBlocks[iCount - 1]->GetID())
        return iCount;
    // The first position whose id is not below the sought one.
    int iLow = 0;
    int iHigh = iCount;
    while (iLow < iHigh)
    {
        const int iMid = iLow + (iHigh - iLow) / 2;
        if (aBlocks[iMid]->GetID() < iBlockID)
            iLow = iMid + 1;
        else
            iHigh = iMid;
    }
    return (iLow < iCount && aBlocks[iLow]->GetID() == iBlockID) ? -1 : iLow;
}

int KRFBlockDB::GetBlockIndex(KRFBlockType blockType, int iBlockID) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), -1);
    const KRFBlockPtrArray& aBlocks = m_aBlocks[blockType];
    const int iCount = aBlocks.GetSize();
    if (iBlockID < 0 || iCount == 0)
        return -1;
    if (iBlockID < iCount && aBlocks[iBlockID]->GetID() == iBlockID)
        return iBlockID;
    if (iBlockID >= 1 && iBlockID <= iCount && aBlocks[iBlockID - 1]->GetID() == iBlockID)
        return iBlockID - 1;
    int iLow = 0;
    int iHigh = iCount - 1;
    while (iLow <= iHigh)
    {
        const int iMid = iLow + (iHigh - iLow) / 2;
        const int iMidID = aBlocks[iMid]->GetID();
        if (iMidID == iBlockID)
            return iMid;
        if (iMidID < iBlockID)
            iLow = iMid + 1;
        else
            iHigh = iMid - 1;
    }
    return -1;
}

KRFBlock* KRFBlockDB::GetBlockByID(KRFBlockType blockType, int iBlockID) const
{
    const int iIndex = GetBlockIndex(blockType, iBlockID);
    return iIndex < 0 ? nullptr : m_aBlocks[blockType][iIndex];
}

KRFBlock* KRFBlockDB::GetBlock(KRFBlockType blockType, int iIndex) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), nullptr);
    ZVL_ASSERT_RETURN(iIndex >= 0, nullptr);
    const KRFBlockPtrArray& aBlocks = m_aBlocks[blockType];
    return iIndex < aBlocks.GetSize() ? aBlocks[iIndex] : nullptr;
}

KRFBlock* KRFBlockDB::GetBlock(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0, nullptr);
    for (const KRFBlockPtrArray& aBlocks : m_aBlocks)
    {
        if (iIndex < aBlocks.GetSize())
            return aBlocks[iIndex];
        iIndex -= aBlocks.GetSize();
    }
    return nullptr;
}

int KRFBlockDB::GetNumBlocksByType(KRFBlockType blockType) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), 0);
    return m_aBlocks[blockType].GetSize();
}

int KRFBlockDB::GetNumBlocks() const
{
    int iTotal = 0;
    for (const KRFBlockPtrArray& aBlocks : m_aBlocks)
        iTotal += aBlocks.GetSize();
    return iTotal;
}

int KRFBlockDB::GetUnusedBlockID(KRFBlockType blockType) const
{
    ZVL_ASSERT_RETURN(IsValidType(blockType), 0);
    const KRFBlockPtrArray& aBlocks = m_aBlocks[blockType];
    // Sorted by id: the last block holds the largest.
    const int iLargest = aBlocks.GetSize() > 0 ? aBlocks[aBlocks.GetSize() - 1]->GetID() : -1;
    if (iLargest < 0)
        return 0;
    return iLargest < INT_MAX ? iLargest + 1 : INT_MAX;
}
