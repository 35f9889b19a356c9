#pragma once

// KRFxBlockDB: the block store of a parsed KRFx database: one list per block
// kind, each in strictly ascending ID order, holding one reference on every
// block it lists.
//
// AddBlock inserts in place (binary search, then a shift of the kind's
// tail). A table of contents lists its blocks in any order, and inserting
// 100,000 blocks of descending IDs that way would shift the list 100,000
// times, so parsing adds with AddBlockDeferred: the block is appended and
// the kind's list is put in order (a stable sort; of equal IDs the block
// added last stays, as if each had replaced the one before) the next time
// the list is used. Every lookup sees the ordered list.

#include "KRFx/KROKRFxBlockType.h"

#include <vector>

class KRFxBlock;

typedef std::vector<KRFxBlock*> KRFxBlockPtrArray;

class KRFxBlockDB
{
public:
    KRFxBlockDB();
    ~KRFxBlockDB();
    KRFxBlockDB(const KRFxBlockDB&) = delete;
    KRFxBlockDB& operator=(const KRFxBlockDB&) = delete;

    // Releases every block and empties every list.
    void Reset();
    // False for a null block or a kind outside the table. Sets *pbReplaced
    // (when given) to true when a block of that ID was there and is released.
    [[nodiscard]] bool AddBlock(KRFxBlock* pBlock, bool* pbReplaced);
    // Appends now, orders the kind's list before its next use.
    [[nodiscard]] bool AddBlockDeferred(KRFxBlock* pBlock);

    // Position keeping the list ascending, or -1 when the ID is present.
    int GetInsertionIndex(KRFxBlockType eType, int iID) const;
    int GetBlockIndex(KRFxBlockType eType, int iID) const;
    KRFxBlock* GetBlockByID(KRFxBlockType eType, int iID) const;
    // Null when the position is not below the kind's count.
    KRFxBlock* GetBlock(KRFxBlockType eType, int iIndex) const;
    // Position counted over all kinds in kind order; null past the end.
    KRFxBlock* GetBlock(int iIndex) const;
    int GetNumBlocksByType(KRFxBlockType eType) const;
    int GetNumBlocks() const;
    // One more than the largest ID of the kind, counting from -1.
    int GetUnusedBlockID(KRFxBlockType eType) const;

private:
    [[nodiscard]] static bool IsKind(KRFxBlockType eType) { return eType >= 0 && eType < KRFX_NUM_BLOCK_TYPES; }
    // Puts a list with deferred additions in order.
    void Settle(KRFxBlockType eType) const;

    mutable KRFxBlockPtrArray m_aBlocks[KRFX_NUM_BLOCK_TYPES];
    mutable bool m_abUnsettled[KRFX_NUM_BLOCK_TYPES];
};
