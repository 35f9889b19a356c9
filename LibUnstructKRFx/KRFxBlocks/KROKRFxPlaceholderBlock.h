#pragma once

// KRFxPlaceholderBlock: stands in for a kind whose block class this build
// does not have yet. It keeps kind and ID, so every database parses into a
// complete store, and fails ReadBlock and WriteBlock with a message naming
// the kind, so no caller takes it for an empty block.

#include "KROKRFxBlock.h"

class KRFxPlaceholderBlock : public KRFxBlock
{
public:
    KRFxPlaceholderBlock(KRFxBlockType eType, KRFxDatabase* pDatabase, int iID);

    using KRFxBlock::WriteBlock;
    bool ReadBlock() override;
    bool WriteBlock() override;
    void FreeBlock() override;
};
