// The transformation step result block: its header record, result id line
// and dump.

#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"

#include "KRF/KROKRFParser.h"

// Supplies the parts in which a transformation result differs from other step results: its binary
// header, its ASCII option lines and its text dump. The steps themselves are left to the base
// KRFResultStepBlock, which is given the listed block type here. ReadHeaderRecord and
// WriteHeaderRecordAndSection handle the same record and must stay in line with each other.
KRFTovrexTransformationBlock::KRFTovrexTransformationBlock(KRFParser* pParser, int iBlockID)
    : KRFResultStepBlock(pParser, iBlockID, KRF_TOVREXTRANSFORMATION, KRF_TRANSFORMATIONRESULT)
{
}

bool KRFTovrexTransformationBlock::ParseKindOption(const KRString& /*sWord*/, KRString& /*sOption*/)
{
    // This kind has no options of its own, so no word is taken here.
    return false;
}

bool KRFTovrexTransformationBlock::ReadHeaderRecord(int* piNumSteps, int* piDataSize)
{
    KRFTovrexTransformationHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iResultID = header.iResultID;
    m_sName = KRFGetRecordText(header.szName);
    m_bStepStateIDs = header.iWithStateIDs != 0;
    *piNumSteps = header.iNumSteps;
    *piDataSize = header.iDataSize;
    return true;
}

bool KRFTovrexTransformationBlock::WriteASCIIOptions()
{
    if (!WriteNameWithSection())
        return false;
    // A negative id means none: no line is written and that counts as success.
    return m_iResultID < 0 || m_pParser->WriteLineForm(L"%%RESULT_ID #%d", m_iResultID);
}

int KRFTovrexTransformationBlock::HeaderRecordSize() const
{
    return static_cast<int>(sizeof(KRFTovrexTransformationHeader));
}

bool KRFTovrexTransformationBlock::WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten)
{
    KRFTovrexTransformationHeader header;
    KRFSetRecordText(header.szName, m_sName);
    header.iNumSteps = iNumSteps;
    header.iResultID = m_iResultID;
    // Set to 1 whatever m_bStepStateIDs was on reading.
    header.iWithStateIDs = 1;
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bSectionWritten);
}

KRString KRFTovrexTransformationBlock::GetBlockInfo()
{
    return KRFResultStepBlock::GetBlockInfo() +
           KRString::MakeFormWide(L"\nNum Steps: %d\nResult ID: %d", GetNumSteps(), m_iResultID) +
           StepsInfo(L"\nSTEP Idx:%d, State:%d, StepNum:%d, Name:%ls\n");
}
