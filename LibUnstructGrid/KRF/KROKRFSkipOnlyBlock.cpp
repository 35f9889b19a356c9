/*
 * Lets a block be located and passed over without taking in its contents. ParseBlock marks the
 * start and skips to the end, and only then sets m_bParsed. ReadBlock and WriteBlock touch no data
 * and just report an error.
 */
#include "KROKRFSkipOnlyBlock.h"

#include "zvlCodeLocation.h"

namespace {

// Every binary header record starts with its own size and the data size.
const int KRF_MIN_RECORD_SIZE = 8;

} // namespace

KRFSkipOnlyBlock::KRFSkipOnlyBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType)
    : KRFBlock(pParser, iBlockID)
{
    m_blockType = blockType;
}

bool KRFSkipOnlyBlock::ParseBlock()
{
    if (!SetBlockStart() || !SkipBlockContents(KRF_MIN_RECORD_SIZE, nullptr, nullptr))
        return false;
    m_bParsed = true;
    return true;
}

bool KRFSkipOnlyBlock::ReadBlock()
{
    return Error(KRString(L"The contents of this block kind cannot be read by this reader"), ZVL_CODE_LOCATION);
}

bool KRFSkipOnlyBlock::WriteBlock()
{
    return Error(KRString(L"This block kind cannot be written by this writer"), ZVL_CODE_LOCATION);
}

int KRFSkipOnlyBlock::GetSize()
{
    return 0;
}

void KRFSkipOnlyBlock::FreeBlock()
{
    // Nothing is held, so only the flag is reset; m_bParsed stays.
    m_bRead = false;
}
