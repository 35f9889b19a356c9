#pragma once

// KRFDescriptionBlock: the "*DESCRIPTION" block, a free text between the
// lines "%BEGIN" and "%END". Element and geometry blocks name one by its id.
// The text is taken in the first pass; the second pass only moves over the
// block. The block exists in ASCII files only: in a binary file its first
// pass fails, and it is never written into one.

#include "KRF/KROKRFTextBlock.h"

class KRFDescriptionBlock : public KRFTextBlock
{
public:
    KRFDescriptionBlock(KRFParser* pParser, int iBlockID);

    [[nodiscard]] bool ParseBlock() override;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of text lines.
    int GetSize() override;
    // The text stays.
    void FreeBlock() override;

private:
    // The text lines as read, each with its line end.
    KRString m_sDescription;
};
