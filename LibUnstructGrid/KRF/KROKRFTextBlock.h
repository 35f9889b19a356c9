#pragma once

// KRFTextBlock: the base of the blocks that exist in ASCII files only
// (materials, descriptions). They have no binary form, so in a binary file
// their first pass fails instead of taking binary bytes for text lines, and
// they are never written into a binary file, where text lines would spoil
// the file for every reader.

#include "KRF/KROKRFBlock.h"

class KRFTextBlock : public KRFBlock
{
protected:
    KRFTextBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType);

    // The start of the first pass: records the start; false, reported, in a
    // binary file.
    [[nodiscard]] bool StartTextBlock();
    // Before writing: the block must be parsed and the output text.
    [[nodiscard]] bool CanWriteText();
};
