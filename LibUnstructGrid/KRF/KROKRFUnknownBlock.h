#pragma once

// KRFUnknownBlock: the placeholder for a block whose contents the parser does
// not load ("*PARTATTRIBUTES", "*SETTINGS", "*ITEMS"). Its first pass only
// finds the block's extent so that parsing goes on behind it; the class that
// knows the contents reads it later through KRFBlock::Clone. Placeholders are
// filed under type KRF_UNKNOWN and keep the type their keyword named.

#include "KRF/KROKRFBlock.h"

class KRFUnknownBlock : public KRFBlock
{
public:
    KRFUnknownBlock(KRFParser* pParser, int iBlockID, KRFBlockType origType);

    KRFBlockType GetOrigType() const { return m_origType; }

    [[nodiscard]] bool ParseBlock() override;
    [[nodiscard]] bool ReadBlock() override;
    // Placeholders are never written: false, nothing written.
    [[nodiscard]] bool WriteBlock() override;
    // Header record and data section in bytes; -1 in an ASCII file.
    int GetSize() override;
    void FreeBlock() override;

private:
    int m_iHeaderSize;
    KRFBlockType m_origType;
};
