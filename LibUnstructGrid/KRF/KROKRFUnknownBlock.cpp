/*
 * Passes over a block without interpreting it: the parse records the header size, and the read
 * only moves past header and data.
 */
#include "KRF/KROKRFUnknownBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>

KRFUnknownBlock::KRFUnknownBlock(KRFParser* pParser, int iBlockID, KRFBlockType origType)
    : KRFBlock(pParser, iBlockID), m_iHeaderSize(0), m_origType(origType)
{
    m_blockType = KRF_UNKNOWN;
}

bool KRFUnknownBlock::ParseBlock()
{
    // Nothing is interpreted: the block is only passed over, and its own
    // size is not compared with any minimum.
    if (!SetBlockStart() || !SkipBlockContents(0, nullptr, &m_iHeaderSize))
        return false;
    m_bParsed = true;
    return true;
}

bool KRFUnknownBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!GotoBlockStart())
        return false;
    if (!SkipHeader())
        return Error(KRString(L"Error skipping header"), ZVL_CODE_LOCATION);
    if (!SkipDataSection(m_iDataSize))
        return false;
    m_bRead = true;
    return true;
}

// Returns false even for a parsed block, and reports no error itself.
bool KRFUnknownBlock::WriteBlock()
{
    return false;
}

int KRFUnknownBlock::GetSize()
{
    // Summed in 64 bits because two large int sizes could overflow; a total beyond the int range
    // comes back as INT_MAX.
    const long long iSize = static_cast<long long>(m_iHeaderSize) + m_iDataSize;
    return iSize < INT_MAX ? static_cast<int>(iSize) : INT_MAX;
}

// Leaves m_bRead set, so a later ReadBlock still returns at once.
void KRFUnknownBlock::FreeBlock()
{
}
