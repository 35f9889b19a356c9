#pragma once

// KRFInternalStringBlock: one text stored beside the model ("*INTERNALSTRING").
// The block gives the text no meaning; its readers do (precomputed features
// named by the first word, a bounding-box record under a fixed id).
//
// ASCII: the text lines up to the next keyword line, option lines ("%")
// before the first text line excepted, each kept with its line end. Binary:
// a two-word header record and the text's 8-bit bytes as the data section.

#include "KRF/KROKRFBlock.h"

class KRFInternalStringBlock : public KRFBlock
{
public:
    KRFInternalStringBlock(KRFParser* pParser, int iBlockID);
    ~KRFInternalStringBlock() override;

    // The base text, a line end and the text.
    KRString GetBlockInfo() override;
    [[nodiscard]] bool ParseBlock() override;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The text's length in characters.
    int GetSize() override;
    // Keeps the text: once read, the block stays read.
    void FreeBlock() override;

    KRString* GetString() { return &m_sText; }
    void SetString(KRString sText) { m_sText = sText; }

private:
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool WriteBinary();

    KRString m_sText;
};
