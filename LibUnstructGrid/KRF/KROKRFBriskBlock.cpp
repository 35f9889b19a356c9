#include "KRF/KROKRFBriskBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"

KRFBriskBlock::KRFBriskBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType, const wchar_t* pszAsciiMessage)
    : KRFBlock(pParser, iBlockID), m_pszAsciiMessage(pszAsciiMessage)
{
    m_blockType = blockType;
}

bool KRFBriskBlock::StartParse()
{
    if (!SetBlockStart())
        return false;
    if (m_pParser->IsAsciiFile())
        return Error(KRString(m_pszAsciiMessage), ZVL_CODE_LOCATION);
    return true;
}

bool KRFBriskBlock::FinishParse(int iDataSize, long long iMinDataBytes)
{
    // Mended fault: the counts used to size the record arrays unchecked.
    if (iDataSize >= 0 && iMinDataBytes > iDataSize)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    if (!SkipDataSection(iDataSize))
        return false;
    m_bParsed = true;
    return true;
}

bool KRFBriskBlock::StartRead()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_pParser->IsAsciiFile())
        return Error(KRString(m_pszAsciiMessage), ZVL_CODE_LOCATION);
    if (!StartReadBlock())
        return false;
    // Mended fault: the records used to be read straight from the file, so a
    // record could run on into the next block.
    return m_pParser->StartReadStoredDataBlock(m_iDataSize);
}

bool KRFBriskBlock::FinishRead(bool bRead)
{
    m_pParser->FinishReadDataBlock();
    if (bRead)
        m_bRead = true;
    return bRead;
}

long long KRFBriskBlock::MinBytes(int iNumRecords, int iRecordSize)
{
    return iNumRecords > 0 ? static_cast<long long>(iNumRecords) * iRecordSize : 0;
}

bool KRFBriskBlock::ReadStructSize(int* piStructSize)
{
    return m_pParser->ReadOneInt(piStructSize);
}
