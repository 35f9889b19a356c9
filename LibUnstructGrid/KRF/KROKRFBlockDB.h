#pragma once

// KRFBlockDB: the blocks of one parsed file, one array per block type, each
// sorted by block id. Blocks refer to one another by type and id, so lookup by
// id is the hot path: a binary search, with constant-time shortcuts for the
// usual numbering 0, 1, 2, ... and 1, 2, 3, ... The database holds one
// reference to every block it contains.

#include "KROKRFCommon.h"
#include "KROTemplateArray.h"

class KRFBlock;

class KRFBlockPtrArray : public KROArray<KRFBlock*, KRFBlock*>
{
};

class KRFBlockDB
{
public:
    KRFBlockDB();
    ~KRFBlockDB();

    KRFBlockDB(const KRFBlockDB&) = delete;
    KRFBlockDB& operator=(const KRFBlockDB&) = delete;

    // Releases every block and empties every array.
    void Reset();

    // Adds a block under its own type and id, replacing (and releasing) a
    // block of the same type and id. False for a null block, and for a second
    // block of one type with the same negative id (that block is released).
    bool AddBlock(KRFBlock* pBlock, bool* pbReplaced);

    // Where a block id would be inserted into its type's array; -1 when the
    // id is present.
    int GetInsertionIndex(KRFBlockType blockType, int iBlockID) const;
    // The position of a block id in its type's array; -1 when absent or
    // negative.
    int GetBlockIndex(KRFBlockType blockType, int iBlockID) const;
    KRFBlock* GetBlockByID(KRFBlockType blockType, int iBlockID) const;
    // The i-th block of a type in ascending id order; null past the end.
    KRFBlock* GetBlock(KRFBlockType blockType, int iIndex) const;
    // The i-th block over all types (types ascending, ids ascending within a
    // type); null past the end.
    KRFBlock* GetBlock(int iIndex) const;
    int GetNumBlocksByType(KRFBlockType blockType) const;
    int GetNumBlocks() const;
    // One more than the largest id of the type; 0 for a type without blocks
    // or with negative ids only.
    int GetUnusedBlockID(KRFBlockType blockType) const;

private:
    static bool IsValidType(KRFBlockType blockType);

    KRFBlockPtrArray m_aBlocks[KRF_NUM_BLOCK_TYPES];
};
