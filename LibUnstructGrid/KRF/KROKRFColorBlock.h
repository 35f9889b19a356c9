#pragma once

// KRFColorBlock: the "*COLORS" block, a list of RGB colours, each optionally
// with an id, given as bytes 0 to 255 ("%BYTE_COLORS", the default) or as
// floats 0 to 1 ("%FLOAT_COLORS"). The first pass counts the colour lines,
// the second loads the colours, scaled to 0 to 1 and clamped there.
//
// The block exists in ASCII files only: in a binary file its first pass
// fails, and it is never written into one. It is written with
// "%FLOAT_COLORS", as it holds its colours scaled, so that they read back
// unchanged.

#include "KRF/KROKRFTextBlock.h"

#include <memory>

class KRRGBColor;

class KRFColorBlock : public KRFTextBlock
{
public:
    KRFColorBlock(KRFParser* pParser, int iBlockID);
    ~KRFColorBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    // Writes the colours read.
    [[nodiscard]] bool WriteBlock() override;
    // The number of colour lines found by the first pass.
    int GetSize() override;
    // Drops the colours; the first-pass facts stay.
    void FreeBlock() override;

private:
    [[nodiscard]] bool ReadColors();

    bool m_bWithID;
    bool m_bByteColors;
    std::unique_ptr<KRRGBColor[]> m_pColors;
    std::unique_ptr<int[]> m_piIDs;
    int m_iNumColors;
};
