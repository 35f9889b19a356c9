#include "KRF/KROKRFTextBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

KRFTextBlock::KRFTextBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType) : KRFBlock(pParser, iBlockID)
{
    m_blockType = blockType;
}

bool KRFTextBlock::StartTextBlock()
{
    if (!SetBlockStart())
        return false;
    // Mended fault: read in a binary file, these blocks took the binary bytes
    // behind their type id for text lines.
    if (!m_pParser->IsAsciiFile())
        return Error(KRString(L"This block kind has no binary form and cannot stand in a binary file"),
                     ZVL_CODE_LOCATION);
    return true;
}

bool KRFTextBlock::CanWriteText()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    // Mended fault: text lines written into a binary file made it unreadable.
    if (!m_pParser->IsAsciiFile())
        return Error(KRString(L"This block kind has no binary form and cannot be written to a binary file"),
                     ZVL_CODE_LOCATION);
    return true;
}
