#include "KROKRFUnknownBlock.h"

#include "KROKRFParser.h"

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
    if (!SetBlockStart())
        return false;
    if (m_pParser->IsAsciiFile())
    {
        // Every line up to the next keyword line belongs to the block.
        for (;;)
        {
            if (!m_pParser->ReadNextLine())
                return false;
            const KRString& sLine = m_pParser->GetCurrentLine();
            if (sLine.IsEmpty())
                break;
            if (sLine[0] == L'*')
            {
                m_pParser->SetPendingLine();
                break;
            }
        }
        m_bParsed = true;
        return true;
    }
    int iDataSize = 0;
    if (!m_pParser->ReadOneInt(&m_iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize) ||
        !m_pParser->SkipForward(static_cast<long long>(m_iHeaderSize) - 8) || !SkipDataSection(iDataSize))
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

bool KRFUnknownBlock::WriteBlock()
{
    return false;
}

int KRFUnknownBlock::GetSize()
{
    const long long iSize = static_cast<long long>(m_iHeaderSize) + m_iDataSize;
    return iSize < INT_MAX ? static_cast<int>(iSize) : INT_MAX;
}

void KRFUnknownBlock::FreeBlock()
{
}
