#pragma once

// KRFBlockDB: the blocks of one parsed file, one array per block type, each
// sorted by block id. Blocks refer to one another by type and id, so lookup by
// id is the hot path: a binary search, with constant-time shortcuts for the
// usual numbering 0, 1, 2, ... and 1, 2, 3, ... The database holds one
// reference to every block it contains.
//
// A block is filed under the id it has when it is added.

#include "KRF/KROKRFCommon.h"
#include "Foundation/KROTemplateArray.h"

#include <vector>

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
    [[nodiscard]] bool AddBlock(KRFBlock* pBlock, bool* pbReplaced);
    // Whether a block of the type with the id is stored (negative ids too).
    [[nodiscard]] bool HasBlockID(KRFBlockType blockType, int iBlockID) const;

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

    struct Entry
    {
        int iID;
        KRFBlock* pBlock;
    };

private:
    // The blocks of one type: a sorted array, and the blocks added out of
    // order since it was last brought up to date, kept as sorted runs whose
    // sizes are the binary digits of their count (largest first), so each
    // addition merges only runs of equal size and finding an id there takes
    // one binary search per run.
    struct TypeStore
    {
        std::vector<Entry> aSorted;
        std::vector<Entry> aPending;
    };

    [[nodiscard]] static bool IsValidType(KRFBlockType blockType);
    // Merges the pending blocks of a type into its sorted array.
    const std::vector<Entry>& Sorted(KRFBlockType blockType) const;
    Entry* Find(TypeStore& store, int iBlockID) const;

    mutable TypeStore m_aStores[KRF_NUM_BLOCK_TYPES];
    mutable std::vector<Entry> m_aScratch;
};
