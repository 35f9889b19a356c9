// The displacement step result block: its options, header record and dump.

#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"

#include "KRF/KROKRFParser.h"

KRFTovrexDisplacementBlock::KRFTovrexDisplacementBlock(KRFParser* pParser, int iBlockID)
    : KRFResultStepBlock(pParser, iBlockID, KRF_TOVREXDISPLACEMENT, KRF_RESULTS),
      m_fDefaultScaleFactor(1.0f),
      m_bRelativeDisplacementResults(false)
{
    // Set in the body because a member of the base class can't be named in this constructor's
    // initializer list.
    m_bKeepRepeatedSteps = true;
}

bool KRFTovrexDisplacementBlock::ParseKindOption(const KRString& sWord, KRString& /*sOption*/)
{
    // One flag holds both words, so if a block has both, the last one counts. Without either it
    // stays false, the same as %ABSOLUTE. Any other word gives false and changes nothing.
    if (sWord == L"%RELATIVE" || sWord == L"%ABSOLUTE")
    {
        m_bRelativeDisplacementResults = sWord == L"%RELATIVE";
        return true;
    }
    return false;
}

bool KRFTovrexDisplacementBlock::ReadHeaderRecord(int* piNumSteps, int* piDataSize)
{
    // The members and both outputs are set only after the record was read in full; on failure the
    // caller's variables keep their values.
    KRFDisplacementHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iResultID = header.iResultID;
    m_sName = KRFGetRecordText(header.szName);
    m_bStepStateIDs = header.iWithStateIDs != 0;
    m_fDefaultScaleFactor = header.fScaleFactor;
    m_bRelativeDisplacementResults = header.iRelative != 0;
    *piNumSteps = header.iNumSteps;
    *piDataSize = header.iDataSize;
    return true;
}

bool KRFTovrexDisplacementBlock::WriteASCIIOptions()
{
    // One of the two words is written every time, so the text states the kind outright and does
    // not lean on the default. If the name lines fail, the word is not written.
    return WriteNameWithSection() &&
           m_pParser->WriteLine(KRString(m_bRelativeDisplacementResults ? L"%RELATIVE" : L"%ABSOLUTE"));
}

int KRFTovrexDisplacementBlock::HeaderRecordSize() const
{
    // Must be the size of the same record type that WriteHeaderRecordAndSection writes, so change
    // both together.
    return static_cast<int>(sizeof(KRFDisplacementHeader));
}

bool KRFTovrexDisplacementBlock::WriteHeaderRecordAndSection(int iNumSteps, bool bSectionWritten)
{
    KRFDisplacementHeader header;
    KRFSetRecordText(header.szName, m_sName);
    header.iNumSteps = iNumSteps;
    header.iResultID = m_iResultID;
    // Fixed at 1, whatever m_bStepStateIDs was set to on reading.
    header.iWithStateIDs = 1;
    header.fScaleFactor = m_fDefaultScaleFactor;
    header.iRelative = m_bRelativeDisplacementResults ? 1 : 0;
    // iDataSize is the one field passed by address, for the call to fill in; bSectionWritten
    // carries the outcome of the steps written before.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bSectionWritten);
}

KRString KRFTovrexDisplacementBlock::GetBlockInfo()
{
    // The text given to StepsInfo is itself a format, so its percent sign is doubled to print
    // once. Its placeholders must keep the order and types of the values StepsInfo puts in.
    return KRFResultStepBlock::GetBlockInfo() +
           KRString::MakeFormWide(L"\nResultID: %d\nDefault Scale Factor: %f\nRelative results: %d\nNum Steps: %d",
                                  m_iResultID, static_cast<double>(m_fDefaultScaleFactor),
                                  m_bRelativeDisplacementResults ? 1 : 0, GetNumSteps()) +
           StepsInfo(L"\n%%STEP Idx:%d - State:%d, StepNum:%d, Name:%ls\n");
}
