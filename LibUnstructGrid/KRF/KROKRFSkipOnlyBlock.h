#pragma once

// KRFSkipOnlyBlock: stands for a block kind whose class this reader does not
// have yet (the result, state and presentation blocks). Its
// first pass finds the block's extent so that the file opens and the blocks
// behind it are found; it keeps the block's type and id, so the block is
// filed and found as its own kind. Its contents cannot be read or written:
// ReadBlock fails with a message that says so.

#include "KROKRFBlock.h"

class KRFSkipOnlyBlock : public KRFBlock
{
public:
    KRFSkipOnlyBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType);

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Holds no items: 0.
    int GetSize() override;
    void FreeBlock() override;
};
