// The step result blocks' common first pass, on-demand read, writer and step
// lookups; see the header for the pairing of ASCII step sections.

#include "KRFBlocks/KROKRFResultStepBlock.h"

#include "Foundation/KROBaseTypes.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <cfloat>

namespace {

// Bytes of a binary step record before its ids: step number, name, time and
// id count, then the optional state id.
const int KRF_STEP_RECORD_SIZE = 92;

} // namespace

KRFResultStepBlock::KRFResultStepBlock(KRFParser* pParser, int iBlockID, KRFBlockType blockType,
                                       KRFBlockType listedType)
    : KRFStepListBlock<KRFResultStepInfo>(pParser, iBlockID),
      m_iDescriptionID(0),
      m_iResultID(-1),
      m_iSectionID(-1),
      m_bStepStateIDs(false),
      m_bKeepRepeatedSteps(false),
      m_listedType(listedType)
{
    m_blockType = blockType;
}

KRFResultStepBlock::~KRFResultStepBlock() = default;

// ---------------------------------------------------------------------------
// Steps

bool KRFResultStepBlock::AddStep(KRFResultStepInfo* pStep)
{
    return InsertStep(pStep, m_bKeepRepeatedSteps);
}

KRString KRFResultStepBlock::GetName() const
{
    return m_sName.IsEmpty() ? m_sDescription : m_sName;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFResultStepBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    // A block parsed again (KRFBlock::Clone) starts from no steps.
    DeleteSteps();
    m_bRead = false;
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (bParsed)
        m_bParsed = true;
    return bParsed;
}

bool KRFResultStepBlock::ParseASCII()
{
    m_bStepStateIDs = false;
    // Mended fault: a refused step record was neither kept nor deleted; it
    // is deleted and passed over.
    return ParseTextSteps(m_bKeepRepeatedSteps, false, [this](const KRString& sWord, KRString& sOption) {
        if (sWord == L"%NAME")
            m_sName = GetString(sOption);
        else if (sWord == L"%RESULT_ID")
            m_iResultID = GetID(sOption);
        else if (ParseKindOption(sWord, sOption))
            return true;
        else if (sWord == L"%DESCRIPTION")
            m_sDescription = GetString(sOption);
        else
            return false;
        return true;
    });
}

bool KRFResultStepBlock::ParseBinary()
{
    int iNumSteps = 0;
    int iDataSize = 0;
    if (!ReadHeaderRecord(&iNumSteps, &iDataSize))
        return false;
    m_sName.Trim();
    // Each step takes a record in the data section: the stored count sizes
    // the list only when the section holds that many.
    if (iNumSteps < 0)
        return Error(KRString(L"Illegal number of steps found."), ZVL_CODE_LOCATION);
    const long long iRecordSize = KRF_STEP_RECORD_SIZE + (m_bStepStateIDs ? 4 : 0);
    bool bHolds = false;
    if (!DataSectionHolds(iDataSize, iNumSteps, iRecordSize, &bHolds))
        return false;
    if (!bHolds)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    return AddPlaceholderSteps(iNumSteps) && SkipDataSection(iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFResultStepBlock::ReadBlock()
{
    return ReadStepLists(L"No steps in scalar result block",
                         [this]() { return m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary(); });
}

bool KRFResultStepBlock::ReadASCII()
{
    // Mended fault: the k-th "%STEP" section was paired with list position
    // k, so steps out of order, refused steps or more sections than records
    // put ids under the wrong step or outside the list.
    // Mended fault: a section of a step number repeated after the first
    // pass refused it ("Step already defined") failed the read, and with it
    // the metadata: every result of the file was lost. The section is passed
    // over; the first one of that number stands.
    return ReadTextSteps(
        L"Step of the result block not found.", !m_bKeepRepeatedSteps,
        [](KRFResultStepInfo& /*step*/, const KRString& /*sWord*/, KRString& /*sOption*/) {},
        [this](KRFResultStepInfo& step) { return ReadBlockIDList(&step.aiResultBlockIDs); });
}

bool KRFResultStepBlock::ReadBinary()
{
    return ReadStepRecords([this](KRFResultStepInfo& step, const KRFStepInfo& start) {
        KRFParser& parser = *m_pParser;
        int iNumIDs = 0;
        int iStateID = start.iStepNumber;
        if (!parser.ReadOneInt(&iNumIDs) || (m_bStepStateIDs && !parser.ReadOneInt(&iStateID)))
            return false;
        step.iStepNumber = start.iStepNumber;
        step.sName = start.sName;
        step.fTime = start.fTime;
        step.iStateID = iStateID < 0 ? start.iStepNumber : iStateID;
        return ReadIDList(&step.aiResultBlockIDs, iNumIDs, m_listedType);
    });
}

void KRFResultStepBlock::FreeBlock()
{
    for (int i = 0; i < GetNumSteps(); ++i)
        StepAt(i)->aiResultBlockIDs.Free();
    ReleaseRangeIDs();
    m_bRead = false;
}

int KRFResultStepBlock::GetSize()
{
    return GetNumSteps();
}

// ---------------------------------------------------------------------------
// Step lookups

int KRFResultStepBlock::GetResultIndex(int iStepIndex) const
{
    const std::vector<int>& aiNumbers = GetCachedStepNumbers();
    if (aiNumbers.empty())
        return -1;
    return KRGetStepIndex(iStepIndex, aiNumbers.data(), static_cast<int>(aiNumbers.size()), CachedStepNumbersAscend());
}

int KRFResultStepBlock::GetNumResultBlocks(int iStepIndex) const
{
    const int iIndex = GetResultIndex(iStepIndex);
    return iIndex < 0 ? -1 : StepAt(iIndex)->aiResultBlockIDs.GetNumItems();
}

int KRFResultStepBlock::GetResultBlockID(int iStepIndex, int i) const
{
    ZVL_ASSERT_RETURN(i >= 0, -1);
    const int iIndex = GetResultIndex(iStepIndex);
    if (iIndex < 0)
        return -1;
    const KRIntArray& aiIDs = StepAt(iIndex)->aiResultBlockIDs;
    return i < aiIDs.GetNumItems() ? aiIDs[i] : -1;
}

bool KRFResultStepBlock::IsMappingInSteps(int iMapping, int iStepIndex) const
{
    const int iFirst = iStepIndex < 0 ? 0 : iStepIndex;
    const int iEnd = iStepIndex < 0 ? GetNumSteps() : iStepIndex + 1;
    for (int iStep = iFirst; iStep < iEnd; ++iStep)
    {
        const int iNumIDs = GetNumResultBlocks(iStep);
        for (int i = 0; i < iNumIDs; ++i)
        {
            const KRFResultBlock* pBlock =
                dynamic_cast<const KRFResultBlock*>(m_pParser->GetBlock(KRF_RESULTS, GetResultBlockID(iStep, i)));
            if (pBlock && pBlock->GetMappingType() == iMapping)
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFResultStepBlock::WriteBlock()
{
    // A block of a file holds its lists only while read; written unread
    // every step would come out without ids.
    if (!StartWriteSteps())
        return false;
    return m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
}

bool KRFResultStepBlock::WriteASCII()
{
    return WriteASCIIOptions() && WriteTextSteps([this](const KRFResultStepInfo& step) {
        return step.aiResultBlockIDs.GetNumItems() == 0 || WriteCommaSeparatedData(step.aiResultBlockIDs);
    }) && WriteEOB();
}

bool KRFResultStepBlock::WriteBinary()
{
    if (!StartStepSection(HeaderRecordSize(), static_cast<int>(sizeof(KRFScalarSubHeader)),
                          [](const KRFResultStepInfo& step) { return step.aiResultBlockIDs.GetNumItems(); }))
        return false;
    bool bWritten = true;
    for (int i = 0; i < GetNumSteps() && bWritten; ++i)
    {
        const KRFResultStepInfo& step = *StepAt(i);
        KRFScalarSubHeader record;
        FillStepRecord(record, step);
        record.iNumResultBlocks = step.aiResultBlockIDs.GetNumItems();
        record.iStateID = step.iStateID;
        bWritten = WriteStepRecord(record, step.aiResultBlockIDs);
    }
    return WriteHeaderRecordAndSection(GetNumSteps(), bWritten) && WriteEOB();
}

// ---------------------------------------------------------------------------
// Verification and information

bool KRFResultStepBlock::VerifyBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed."), ZVL_CODE_LOCATION);
    if (!m_bRead)
        return true;
    const wchar_t* pszListed = m_listedType == KRF_RESULTS ? L"Results block (*RESULTS)"
                                                           : L"Transformation results block (*TRANSFORMATIONRESULT)";
    for (int i = 0; i < GetNumSteps(); ++i)
    {
        const KRFResultStepInfo& step = *StepAt(i);
        for (int k = 0; k < step.aiResultBlockIDs.GetNumItems(); ++k)
        {
            if (!m_pParser->GetBlock(m_listedType, step.aiResultBlockIDs[k]))
            {
                return Error(KRString::MakeFormWide(L"%ls with ID = %d not found in file. Referenced in step %d",
                                                    pszListed, step.aiResultBlockIDs[k], step.iStepNumber),
                             ZVL_CODE_LOCATION);
            }
        }
    }
    return true;
}

KRString KRFResultStepBlock::GetBlockInfo()
{
    return KRFBlock::GetBlockInfo() + KRString::MakeFormWide(L"\nName: %ls", ~m_sName);
}

KRString KRFResultStepBlock::StepsInfo(const wchar_t* pszStepFormat) const
{
    KRString sInfo;
    if (!m_bRead)
        return sInfo;
    for (int i = 0; i < GetNumSteps() && i < 3; ++i)
    {
        const KRFResultStepInfo& step = *StepAt(i);
        sInfo += KRString::MakeFormWide(pszStepFormat, i + 1, step.iStateID, step.iStepNumber, ~step.sName);
        sInfo += IDListInfo(step.aiResultBlockIDs);
    }
    return sInfo;
}

// ---------------------------------------------------------------------------
// The scalar and vector kinds' common parts

bool KRFResultStepBlock::ParseDescriptionOrSection(const KRString& sWord, KRString& sOption)
{
    if (sWord == L"%DESCRIPTION")
    {
        if (sOption.Find(L'#') >= 0)
            m_iDescriptionID = GetID(sOption);
        else
            m_sDescription = GetString(sOption);
        return true;
    }
    if (sWord == L"%SECTION_ID")
    {
        m_iSectionID = GetID(sOption);
        return true;
    }
    return false;
}

bool KRFResultStepBlock::ReadScalarHeader(int* piNumSteps, int* piDataSize, bool bAnyStateIDsFlag)
{
    KRFScalarHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iResultID = header.iResultID;
    m_iSectionID = header.iSectionID;
    m_sName = KRFGetRecordText(header.szName);
    // The scalar block takes only 1 for state ids; the vector block any
    // value but 0.
    m_bStepStateIDs = bAnyStateIDsFlag ? header.iWithStateIDs != 0 : header.iWithStateIDs == 1;
    *piNumSteps = header.iNumSteps;
    *piDataSize = header.iDataSize;
    return true;
}

bool KRFResultStepBlock::WriteNameWithSection()
{
    if (m_sName.IsBlank())
        return true;
    KRString sName = m_sName;
    if (m_iSectionID >= 0)
        sName += KRString::MakeFormWide(L" (Section %d)", m_iSectionID);
    return m_pParser->WriteLine(KRString(L"%NAME \"") + sName + KRString(L"\""));
}

bool KRFResultStepBlock::WriteScalarHeader(int iNumSteps, bool bSectionWritten)
{
    KRFScalarHeader header;
    KRFSetRecordText(header.szName, m_sName);
    header.iNumSteps = iNumSteps;
    header.iResultID = m_iResultID;
    header.iSectionID = m_iSectionID;
    header.iWithStateIDs = 1;
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bSectionWritten);
}

KRString KRFResultStepBlock::ScalarInfo()
{
    return KRFResultStepBlock::GetBlockInfo() +
           KRString::MakeFormWide(L"\nResultID: %d, SectionID: %d\nNum Steps: %d", m_iResultID, m_iSectionID,
                                  GetNumSteps()) +
           StepsInfo(L"\n%%STEP Idx:%d - State:%d, StepNum:%d, Name:%ls\n");
}

