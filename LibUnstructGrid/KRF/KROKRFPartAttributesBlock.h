#pragma once

// KRFPartAttributesBlock: the drawing attributes of a Brisk file's parts
// ("*PARTATTRIBUTES"), one record of exactly 220 bytes per part. The parser
// files the block as a placeholder; this class reads it through Clone.
// Binary files only; not written.

#include "KRF/KROKRFBriskBlock.h"
#include "KRF/KROKRFBriskRecords.h"

class KRFPartAttributesBlock : public KRFBriskBlock
{
public:
    KRFPartAttributesBlock(KRFParser* pParser, int iBlockID);
    ~KRFPartAttributesBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of parts.
    int GetSize() override;
    void FreeBlock() override;

    int GetNumParts() const { return m_iNumParts; }
    // A pointer into the block, valid until FreeBlock; null before reading.
    const KRFPartAttributes* GetAttributes(int iIndex) const;

private:
    int m_iNumParts;
    std::unique_ptr<KRFPartAttributes[]> m_pAttributes;
};
