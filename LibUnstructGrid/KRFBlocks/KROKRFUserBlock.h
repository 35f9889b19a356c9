#pragma once

// KRFUserBlock: the "*USER" block, data of other programs that this system
// passes over: both passes only find the block's extent, nothing is kept, and
// writing writes nothing.

#include "KRF/KROKRFBlock.h"

class KRFUserBlock : public KRFBlock
{
public:
    KRFUserBlock(KRFParser* pParser, int iBlockID);

    [[nodiscard]] bool ParseBlock() override;
    [[nodiscard]] bool ReadBlock() override;
    // Writes nothing; true.
    [[nodiscard]] bool WriteBlock() override;
    // 0.
    int GetSize() override;
    // Nothing is held: nothing to do.
    void FreeBlock() override;
};
