// The visibility block: its options and binary header; the steps are the
// step list base's.

#include "KROKRFTovrexVisibilityBlock.h"

#include "KROKRFParser.h"

#include "zvlCodeLocation.h"

KRFTovrexVisibilityBlock::KRFTovrexVisibilityBlock(KRFParser* pParser, int iBlockID)
    : KRFStepIDListBlock<KRFBlock>(pParser, iBlockID), m_bDefaultVisible(true)
{
    m_blockType = KRF_TOVREXVISIBILITY;
}

KRFTovrexVisibilityBlock::~KRFTovrexVisibilityBlock() = default;

bool KRFTovrexVisibilityBlock::GetGlobalElementVisibility(KRFElementBlock*, int*, unsigned char**)
{
    return false;
}

bool KRFTovrexVisibilityBlock::ParseListOption(const KRString& sWord, KRString& /*sOption*/)
{
    if (sWord != L"%DEFAULTVISIBLE" && sWord != L"%DEFAULTINVISIBLE")
        return false;
    m_bDefaultVisible = sWord == L"%DEFAULTVISIBLE";
    return true;
}

bool KRFTovrexVisibilityBlock::RefuseOption(const KRString& /*sWord*/)
{
    return Error(KRString(L"Illegal directive found."), ZVL_CODE_LOCATION);
}

bool KRFTovrexVisibilityBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    FreeBlock();
    m_iNumSteps = 0;
    m_aiNumResultBlocks.clear();
    bool bParsed = false;
    if (m_pParser->IsAsciiFile())
    {
        bParsed = ParseListText();
    }
    else
    {
        KRFVisibilityHeader header;
        if (!ReadRecord(&header))
            return false;
        m_sName = KRFGetRecordText(header.szName);
        m_sName.Trim();
        m_bDefaultVisible = header.iDefaultVisible != 0;
        bParsed = CheckBinarySteps(header.iNumSteps, header.iDataSize) && SkipDataSection(header.iDataSize);
    }
    if (bParsed)
        m_bParsed = true;
    return bParsed;
}

bool KRFTovrexVisibilityBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    if (!ReadLists(true))
        return false;
    m_bRead = true;
    return true;
}

void KRFTovrexVisibilityBlock::FreeBlock()
{
    FreeLists();
    m_bRead = false;
}

int KRFTovrexVisibilityBlock::GetSize()
{
    return m_iNumSteps;
}

bool KRFTovrexVisibilityBlock::WriteBlock()
{
    return Error(KRString(L"KRFTovrexVisibilityBlock::WriteBlock, not implemented yet"), ZVL_CODE_LOCATION);
}

bool KRFTovrexVisibilityBlock::VerifyBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed."), ZVL_CODE_LOCATION);
    return !m_bRead || VerifyLists(KRF_RESULTS, L"Results block (*RESULTS)");
}
