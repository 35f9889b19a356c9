/*
 * Finds where a block of foreign data ends and keeps none of its content. The first pass records
 * the extent, and the read merely walks the lines of an ASCII block or steps over a binary block's
 * header.
 */
#include "KRFBlocks/KROKRFUserBlock.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"

#include "zvlCodeLocation.h"

KRFUserBlock::KRFUserBlock(KRFParser* pParser, int iBlockID) : KRFBlock(pParser, iBlockID)
{
    m_blockType = KRF_USER;
}

bool KRFUserBlock::ParseBlock()
{
    if (!SetBlockStart() || !SkipBlockContents(0, nullptr, nullptr))
        return false;
    m_bParsed = true;
    return true;
}

bool KRFUserBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!GotoBlockStart())
        return false;
    if (!SkipHeader())
        return Error(KRString(L"Error skipping header"), ZVL_CODE_LOCATION);
    KRFParser& parser = *m_pParser;
    if (parser.IsAsciiFile())
    {
        int iLine = 1;
        // A positive result is a further line, 0 the end of the block and a negative value a
        // failure.
        while (iLine > 0)
            iLine = KRFNextBlockLine(parser);
        if (iLine < 0)
            return false;
    }
    m_bRead = true;
    return true;
}

bool KRFUserBlock::WriteBlock()
{
    return true;
}

int KRFUserBlock::GetSize()
{
    return 0;
}

void KRFUserBlock::FreeBlock()
{
}
