// The position result step block: its header, its added step records and
// their writer; the steps of a file are the step list base's.

#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"

#include "Foundation/KROBaseTypes.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

KRFTovrexPositionResultBlock::KRFTovrexPositionResultBlock(KRFParser* pParser, int iBlockID)
    : KRFStepIDListBlock<KRFStepListBlock<KRFResultStepInfo>>(pParser, iBlockID), m_iResultID(-1)
{
    // The base constructor takes only the parser and the id, so the block type is set here.
    m_blockType = KRF_TOVREXPOSITIONRESULT;
}

KRFTovrexPositionResultBlock::~KRFTovrexPositionResultBlock() = default;

bool KRFTovrexPositionResultBlock::ParseListOption(const KRString& /*sWord*/, KRString& /*sOption*/)
{
    // There are no options of its own to take, so every word offered here is turned down.
    return false;
}

bool KRFTovrexPositionResultBlock::RefuseOption(const KRString& /*sWord*/)
{
    // The logger may be null, so it is tested before use. The word is only logged as a warning,
    // and false is returned whether or not a logger is there.
    if (m_logger && m_logger->isWarningEnabled())
        m_logger->warning(zvl::String("Unknown directive found."), ZVL_CODE_LOCATION);
    return false;
}

// ---------------------------------------------------------------------------
// Step records

bool KRFTovrexPositionResultBlock::AddStep(KRFResultStepInfo* pStep)
{
    return InsertStep(pStep, false);
}

// ---------------------------------------------------------------------------
// Binary header

bool KRFTovrexPositionResultBlock::ReadHeaderRecord(int* piNumSteps, int* piDataSize)
{
    KRFTovrexPositionResultHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iResultID = header.iResultID;
    m_sName = KRFGetRecordText(header.szName);
    // The name is trimmed here although TrimsStepNames is false: that answer concerns the names of
    // the steps, not the name of the block.
    m_sName.Trim();
    *piNumSteps = header.iNumSteps;
    *piDataSize = header.iDataSize;
    return true;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFTovrexPositionResultBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    // Only steps added with AddStep count here. The test comes before WriteHeader, so a block
    // without them leaves the output untouched.
    if (GetNumSteps() == 0)
        return Error(KRString(L"No steps in block"), ZVL_CODE_LOCATION);
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    return m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
}

bool KRFTovrexPositionResultBlock::WriteASCII()
{
    // Each later write is joined with this flag, so after the first failure the rest are skipped
    // and the block gets no end mark.
    bool bWritten = true;
    KRFParser& parser = *m_pParser;
    // A blank name writes no %NAME line at all, and the description below is treated the same way.
    if (!m_sName.IsBlank())
        bWritten = bWritten && parser.WriteLine(KRString(L"%NAME \"") + m_sName + KRString(L"\""));
    if (!m_sDescription.IsBlank())
        bWritten = bWritten && parser.WriteLine(KRString(L"%DESCRIPTION \"") + m_sDescription + KRString(L"\""));
    bWritten = bWritten && WriteTextSteps([this](const KRFResultStepInfo& step) {
        // Called for each step to write its ids. A step without ids reports success and writes no
        // data line.
        return step.aiResultBlockIDs.GetNumItems() == 0 || WriteCommaSeparatedData(step.aiResultBlockIDs);
    });
    return bWritten && WriteEOB();
}

bool KRFTovrexPositionResultBlock::WriteBinary()
{
    // The section is opened from the two record sizes and the id count of each step: steps with 2,
    // 0 and 5 ids give 2, 0 and 5. The loop below has to write the same records and ids that are
    // announced here.
    if (!StartStepSection(static_cast<int>(sizeof(KRFTovrexPositionResultHeader)),
                          static_cast<int>(sizeof(KRFTovrexPositionResultSubHeader)),
                          [](const KRFResultStepInfo& step) { return step.aiResultBlockIDs.GetNumItems(); }))
        return false;
    KRFTovrexPositionResultHeader header;
    header.iResultID = m_iResultID;
    KRFSetRecordText(header.szName, m_sName);
    header.iNumSteps = GetNumSteps();
    bool bWritten = true;
    // Stops at the first step that fails; the flag then tells WriteRecordAndDataSection below that
    // the section is incomplete.
    for (int i = 0; i < GetNumSteps() && bWritten; ++i)
    {
        const KRFResultStepInfo& step = *StepAt(i);
        KRFTovrexPositionResultSubHeader record;
        FillStepRecord(record, step);
        // The shared step fields come from FillStepRecord; the id count is added here and must
        // match the list passed along with the record.
        record.iNumBlocks = step.aiResultBlockIDs.GetNumItems();
        bWritten = WriteStepRecord(record, step.aiResultBlockIDs);
    }
    // The header follows the steps, with iDataSize passed by address for the call to fill in. The
    // end mark is written only if that succeeded.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
