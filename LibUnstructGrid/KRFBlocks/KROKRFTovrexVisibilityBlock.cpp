// The visibility block: its options and binary header; the steps are the
// step list base's.

#include "KRFBlocks/KROKRFTovrexVisibilityBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlCodeLocation.h"

// Reads the default state of a visibility block, from an option line in ASCII or from the header
// record in binary, and leaves the list of steps to the base KRFStepIDListBlock. Elements are
// visible by default until one of these says otherwise.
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
    // Only the two words tested above get here, so anything but "%DEFAULTVISIBLE" means invisible.
    // If both occur, the later line wins.
    m_bDefaultVisible = sWord == L"%DEFAULTVISIBLE";
    return true;
}

bool KRFTovrexVisibilityBlock::RefuseOption(const KRString& /*sWord*/)
{
    // Makes an option nobody took an error of the block.
    return Error(KRString(L"Illegal directive found."), ZVL_CODE_LOCATION);
}

bool KRFTovrexVisibilityBlock::ReadHeaderRecord(int* piNumSteps, int* piDataSize)
{
    KRFVisibilityHeader header;
    if (!ReadRecord(&header))
        return false;
    m_sName = KRFGetRecordText(header.szName);
    m_sName.Trim();
    // Any value other than 0 means visible.
    m_bDefaultVisible = header.iDefaultVisible != 0;
    *piNumSteps = header.iNumSteps;
    *piDataSize = header.iDataSize;
    return true;
}

bool KRFTovrexVisibilityBlock::WriteBlock()
{
    return Error(KRString(L"KRFTovrexVisibilityBlock::WriteBlock, not implemented yet"), ZVL_CODE_LOCATION);
}
