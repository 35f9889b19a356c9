// The geometry block: first pass, on-demand read, writer and the lookups of
// parts by state and step.
//
// ASCII text names a step with "%STEP n" and lists its blocks in id lines.
// The first pass creates the steps in step-number order; the second pass
// goes, at each "%STEP" line, to the step with that number, so steps written
// in any order keep their own lists. Binary files store one fixed record per
// step followed by its id lists; the step count and the list lengths come
// from the file and are checked against the data section before they size
// anything.

#include "KRF/KROKRFTovrexGeometryBlock.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROColor.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFPartBlockInfo.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

// Bytes of a binary step record before its ids: step number, name, time,
// the two counts and two reserved words, then the optional state id and
// geometry id.
const int KRF_GEOMETRY_STEP_RECORD_SIZE = 104;

} // namespace

KRFTovrexGeometryBlock::KRFTovrexGeometryBlock(KRFParser* pParser, int iBlockID)
    : KRFStepListBlock<KRFTovrexGeometryStep>(pParser, iBlockID),
      m_iDescriptionBlockID(0),
      m_bWithStateIDs(false),
      m_bWithGeometryIDs(false)
{
    m_blockType = KRF_TOVREXGEOMETRY;
}

KRFTovrexGeometryBlock::~KRFTovrexGeometryBlock() = default;

// ---------------------------------------------------------------------------
// Steps

bool KRFTovrexGeometryBlock::AddStep(KRFTovrexGeometryStep* pStep)
{
    return InsertStep(pStep, false);
}

void KRFTovrexGeometryBlock::ReportRepeatedStep(const KRFTovrexGeometryStep& step) const
{
    if (m_logger && m_logger->isErrorEnabled())
    {
        m_logger->error(
            zvl::String("Step %1 in geometry block (ID %2) already defined").arg(step.iStepNumber).arg(m_iBlockID),
            ZVL_CODE_LOCATION);
    }
}

KRString KRFTovrexGeometryBlock::GetName() const
{
    return m_sName.IsBlank() ? m_sDescription : m_sName;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFTovrexGeometryBlock::ParseBlock()
{
    m_bWithStateIDs = false;
    m_bWithGeometryIDs = false;
    if (!SetBlockStart())
        return false;
    // A block parsed again (KRFBlock::Clone) starts from no steps.
    DeleteSteps();
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (bParsed)
        m_bParsed = true;
    return bParsed;
}

bool KRFTovrexGeometryBlock::ParseASCII()
{
    return ParseTextSteps(false, true, [this](const KRString& sWord, KRString& sOption) {
        if (sWord == L"%NAME")
        {
            m_sName = GetString(sOption);
        }
        else if (sWord == L"%DESCRIPTION")
        {
            if (sOption.Find(L'#') >= 0)
                m_iDescriptionBlockID = GetID(sOption);
            else
                m_sDescription = GetString(sOption);
        }
        else
        {
            return sWord == L"%GEOMETRY_ID" || sWord == L"%INDEXEDFACESET" || sWord == L"%ELEMENTS";
        }
        return true;
    });
}

bool KRFTovrexGeometryBlock::ParseBinary()
{
    KRFGeometryHeader header;
    if (!ReadRecord(&header))
        return false;
    m_bWithStateIDs = header.iWithStateIDs != 0;
    m_bWithGeometryIDs = header.iWithGeometryIDs != 0;
    m_sName = KRFGetRecordText(header.szName);
    m_sName.Trim();

    // Mended fault: the stored step count sized the step list unchecked. Each
    // step takes a record in the data section; in a compressed file it is
    // held to a stored byte of the section, as 15 million zero records in
    // 1.3 KB made as many placeholder steps (5.7 GB), and the records are
    // checked against the unpacked bytes as they are read.
    const int iNumSteps = header.iNumSteps;
    if (iNumSteps < 0)
        return Error(KRString(L"Illegal number of steps found."), ZVL_CODE_LOCATION);
    const long long iRecordSize =
        KRF_GEOMETRY_STEP_RECORD_SIZE + (m_bWithStateIDs ? 4 : 0) + (m_bWithGeometryIDs ? 4 : 0);
    bool bHolds = false;
    if (!DataSectionHolds(header.iDataSize, iNumSteps, iRecordSize, &bHolds))
        return false;
    if (!bHolds)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);

    return AddPlaceholderSteps(iNumSteps) && SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFTovrexGeometryBlock::ReadBlock()
{
    // Mended fault: a read after a failed one appended to what the lists
    // held.
    return ReadStepLists(L"No steps in geometry block", [this]() {
        if (!(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary()))
            return false;
        CheckGeometryIDs();
        FindRepeatedParts();
        return true;
    });
}

bool KRFTovrexGeometryBlock::ReadASCII()
{
    // Mended fault: at each "%STEP" line the next step of the list was
    // taken, so steps written out of order got each other's parts.
    bool bFaceSets = true;
    return ReadTextSteps(
        L"Step of the geometry block not found.", false,
        [&bFaceSets](KRFTovrexGeometryStep& step, const KRString& sWord, KRString& sOption) {
            if (sWord == L"%GEOMETRY_ID")
                step.iGeometryID = sOption.GetNextWord().AsInt(0);
            else if (sWord == L"%INDEXEDFACESET")
                bFaceSets = true;
            else if (sWord == L"%ELEMENTS")
                bFaceSets = false;
        },
        [this, &bFaceSets](KRFTovrexGeometryStep& step) {
            // Every id becomes a part: the ranges of the file's lists stand
            // for no more ids than the file has bytes, as 20 steps of
            // "2 -1000000" in 722 bytes made a million parts each.
            return ReadBlockIDList(bFaceSets ? &step.aiFaceSetIDs : &step.aiElementBlockIDs);
        });
}

bool KRFTovrexGeometryBlock::ReadBinary()
{
    return ReadStepRecords([this](KRFTovrexGeometryStep& step, const KRFStepInfo& start) {
        KRFParser& parser = *m_pParser;
        int aiCounts[4] = {0, 0, 0, 0};
        if (!parser.ReadInts(aiCounts, 4))
            return false;
        int iStateID = start.iStepNumber;
        int iGeometryID = start.iStepNumber;
        if ((m_bWithStateIDs && !parser.ReadOneInt(&iStateID)) ||
            (m_bWithGeometryIDs && !parser.ReadOneInt(&iGeometryID)))
            return false;
        const int iNumElementBlocks = aiCounts[0];
        const int iNumFaceSets = aiCounts[1];
        // Mended fault: the stored list lengths sized the lists unchecked.
        if (!IDListFits(iNumElementBlocks, KRF_ELEMENTS) || !IDListFits(iNumFaceSets, KRF_INDEXEDFACESET) ||
            !parser.InputHolds(4LL * (static_cast<long long>(iNumElementBlocks) + iNumFaceSets)))
            return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
        step.iStepNumber = start.iStepNumber;
        step.sName = start.sName;
        step.sName.Trim();
        step.fTime = start.fTime;
        step.iStateID = iStateID < 0 ? start.iStepNumber : iStateID;
        step.iGeometryID = iGeometryID;
        return ReadIDList(&step.aiElementBlockIDs, iNumElementBlocks, KRF_ELEMENTS) &&
               ReadIDList(&step.aiFaceSetIDs, iNumFaceSets, KRF_INDEXEDFACESET);
    });
}

// Equal geometry ids cannot tell the geometries apart: every step then gets
// its position + 1. Steps without an id (-1) are renumbered so without a
// warning.
void KRFTovrexGeometryBlock::CheckGeometryIDs()
{
    const int iNumSteps = GetNumSteps();
    std::vector<int> aiIDs(static_cast<size_t>(iNumSteps));
    for (int i = 0; i < iNumSteps; ++i)
        aiIDs[static_cast<size_t>(i)] = StepAt(i)->iGeometryID;
    std::sort(aiIDs.begin(), aiIDs.end());
    bool bEqual = false;
    bool bWarn = false;
    for (size_t i = 1; i < aiIDs.size(); ++i)
    {
        if (aiIDs[i] == aiIDs[i - 1])
        {
            bEqual = true;
            bWarn = bWarn || aiIDs[i] >= 0;
        }
    }
    if (!bEqual)
        return;
    if (bWarn && m_logger && m_logger->isWarningEnabled())
        m_logger->warning(zvl::String("Non-unique Geometry IDs used. IDs are reassigned."), ZVL_CODE_LOCATION);
    for (int i = 0; i < iNumSteps; ++i)
        StepAt(i)->iGeometryID = i + 1;
}

namespace {

// The part interface of a block (face set or element block), null for none.
const KRFPartBlockInfo* PartInfo(const KRFBlock* pBlock)
{
    return dynamic_cast<const KRFPartBlockInfo*>(pBlock);
}

// The smallest id that the list names more than once and whose block (of
// the type) has a part id; -1 when none.
int RepeatedPartBlock(KRFParser& parser, KRFBlockType blockType, const KRIntArray& aiIDs)
{
    std::vector<int> aiSorted(aiIDs.GetDataPtr(), aiIDs.GetDataPtr() + aiIDs.GetNumItems());
    std::sort(aiSorted.begin(), aiSorted.end());
    for (size_t i = 1; i < aiSorted.size(); ++i)
    {
        if (aiSorted[i] != aiSorted[i - 1] || (i > 1 && aiSorted[i] == aiSorted[i - 2]))
            continue;
        const KRFPartBlockInfo* pInfo = PartInfo(parser.GetBlock(blockType, aiSorted[i]));
        if (pInfo && pInfo->GetPartID() >= 0)
            return aiSorted[i];
    }
    return -1;
}

} // namespace

KRString KRFRepeatedPartMessage(const KRFTovrexGeometryStep& step)
{
    return KRString::MakeFormWide(L"Geometry step %d lists %ls %d, which has a part id, more than once: every listing "
                                  L"would be a part of that id, so the step and its states are passed over",
                                  step.iStepNumber, step.bRepeatsFaceSet ? L"face set" : L"element block",
                                  step.iRepeatedBlockID);
}

// A block without a part id may be listed again: each listing is a part of
// its own (of the id its place gives it). One with a part id gives every
// listing that id, and a geometry's parts are told apart by their ids.
void KRFTovrexGeometryBlock::FindRepeatedParts()
{
    for (int i = 0; i < GetNumSteps(); ++i)
    {
        KRFTovrexGeometryStep& step = *StepAt(i);
        step.iRepeatedBlockID = RepeatedPartBlock(*m_pParser, KRF_INDEXEDFACESET, step.aiFaceSetIDs);
        step.bRepeatsFaceSet = step.iRepeatedBlockID >= 0;
        if (!step.bRepeatsFaceSet)
            step.iRepeatedBlockID = RepeatedPartBlock(*m_pParser, KRF_ELEMENTS, step.aiElementBlockIDs);
    }
}

void KRFTovrexGeometryBlock::FreeBlock()
{
    for (int i = 0; i < GetNumSteps(); ++i)
    {
        StepAt(i)->aiFaceSetIDs.Free();
        StepAt(i)->aiElementBlockIDs.Free();
    }
    ReleaseRangeIDs();
    m_bRead = false;
}

int KRFTovrexGeometryBlock::GetSize()
{
    if (!m_bParsed)
        return 0;
    int iSize = 0;
    for (int i = 0; i < GetNumSteps(); ++i)
        iSize += StepAt(i)->aiFaceSetIDs.GetNumItems() + StepAt(i)->aiElementBlockIDs.GetNumItems();
    return iSize;
}

// ---------------------------------------------------------------------------
// Writing

bool KRFTovrexGeometryBlock::WriteBlock()
{
    // Mended fault: a block of a file holds its lists only while read, and
    // written unread every step came out without parts.
    if (!StartWriteSteps())
        return false;
    return m_pParser->IsAsciiFile() ? WriteASCII() : WriteBinary();
}

bool KRFTovrexGeometryBlock::WriteASCII()
{
    bool bWritten = true;
    KRFParser& parser = *m_pParser;
    if (!m_sName.IsBlank())
        bWritten = bWritten && parser.WriteLineForm(L"%%NAME \"%ls\"", ~m_sName);
    bWritten = bWritten && WriteTextSteps([this, &parser](const KRFTovrexGeometryStep& step) {
        bool bStepWritten = true;
        if (step.iGeometryID >= 0)
            bStepWritten = parser.WriteLineForm(L"%%GEOMETRY_ID %d", step.iGeometryID);
        if (step.aiFaceSetIDs.GetNumItems() > 0)
        {
            bStepWritten = bStepWritten && parser.WriteLine(KRString(L"%INDEXEDFACESET"));
            bStepWritten = bStepWritten && WriteCommaSeparatedData(step.aiFaceSetIDs);
        }
        if (step.aiElementBlockIDs.GetNumItems() > 0)
        {
            bStepWritten = bStepWritten && parser.WriteLine(KRString(L"%ELEMENTS"));
            bStepWritten = bStepWritten && WriteCommaSeparatedData(step.aiElementBlockIDs);
        }
        return bStepWritten;
    });
    return bWritten && WriteEOB();
}

bool KRFTovrexGeometryBlock::WriteBinary()
{
    if (!StartStepSection(static_cast<int>(sizeof(KRFGeometryHeader)), static_cast<int>(sizeof(KRFGeometrySubHeader)),
                          [](const KRFTovrexGeometryStep& step) {
                              return step.aiElementBlockIDs.GetNumItems() + step.aiFaceSetIDs.GetNumItems();
                          }))
        return false;
    KRFGeometryHeader header;
    KRFSetRecordText(header.szName, m_sName);
    header.iNumSteps = GetNumSteps();
    header.iWithStateIDs = 1;
    header.iWithGeometryIDs = 1;
    bool bWritten = true;
    for (int i = 0; i < GetNumSteps() && bWritten; ++i)
    {
        const KRFTovrexGeometryStep& step = *StepAt(i);
        KRFGeometrySubHeader record;
        FillStepRecord(record, step);
        record.iNumElementBlocks = step.aiElementBlockIDs.GetNumItems();
        record.iNumFaceSets = step.aiFaceSetIDs.GetNumItems();
        record.iStateID = step.iStateID;
        record.iGeometryID = step.iGeometryID;
        bWritten = WriteStepRecord(record, step.aiElementBlockIDs) && WriteIDs(step.aiFaceSetIDs);
    }
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}

// ---------------------------------------------------------------------------
// Verification and information

bool KRFTovrexGeometryBlock::VerifyBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Geometry block not parsed."), ZVL_CODE_LOCATION);
    if (m_iDescriptionBlockID > 0 && !m_pParser->GetBlock(KRF_DESCRIPTION, m_iDescriptionBlockID))
    {
        return Error(KRString::MakeFormWide(L"Description block (*DESCRIPTION) with ID = %d not found in file.",
                                            m_iDescriptionBlockID),
                     ZVL_CODE_LOCATION);
    }
    if (!m_bRead)
        return true;
    for (int i = 0; i < GetNumSteps(); ++i)
    {
        const KRFTovrexGeometryStep& step = *StepAt(i);
        for (int k = 0; k < step.aiFaceSetIDs.GetNumItems(); ++k)
        {
            if (!m_pParser->GetBlock(KRF_INDEXEDFACESET, step.aiFaceSetIDs[k]))
            {
                return Error(KRString::MakeFormWide(L"Indexed face set (*INDEXEDFACESET) with ID = %d not found in "
                                                    L"file. Referenced in step %d",
                                                    step.aiFaceSetIDs[k], step.iStepNumber),
                             ZVL_CODE_LOCATION);
            }
        }
        for (int k = 0; k < step.aiElementBlockIDs.GetNumItems(); ++k)
        {
            if (!m_pParser->GetBlock(KRF_ELEMENTS, step.aiElementBlockIDs[k]))
            {
                return Error(KRString::MakeFormWide(L"Element block (*ELEMENTS) with ID = %d not found in file. "
                                                    L"Referenced in step %d",
                                                    step.aiElementBlockIDs[k], step.iStepNumber),
                             ZVL_CODE_LOCATION);
            }
        }
    }
    return true;
}

KRString KRFTovrexGeometryBlock::GetBlockInfo()
{
    KRString sInfo = KRFBlock::GetBlockInfo() +
                     KRString::MakeFormWide(L"\nName: %ls\nNum Steps: %d", ~m_sName, GetNumSteps());
    if (!m_bRead)
        return sInfo;
    for (int i = 0; i < GetNumSteps() && i < 3; ++i)
    {
        const KRFTovrexGeometryStep& step = *StepAt(i);
        sInfo += KRString::MakeFormWide(L"\nSTEP Idx:%d - Geo:%d, State:%d, StepNum:%d, Name:%ls", i + 1,
                                        step.iGeometryID, step.iStateID, step.iStepNumber, ~step.sName);
        if (step.aiFaceSetIDs.GetNumItems() > 0)
        {
            sInfo += KRString(L"\n%INDEXEDFACESET\n");
            sInfo += IDListInfo(step.aiFaceSetIDs);
        }
        if (step.aiElementBlockIDs.GetNumItems() > 0)
        {
            sInfo += KRString(L"\n%ELEMENTS\n");
            sInfo += IDListInfo(step.aiElementBlockIDs);
        }
    }
    return sInfo;
}

// ---------------------------------------------------------------------------
// Lookups

int KRFTovrexGeometryBlock::GetGeometryIndex(int iStateIndex) const
{
    const std::vector<int>& aiNumbers = GetCachedStepNumbers();
    if (aiNumbers.empty())
        return -1;
    return KRGetStepIndex(iStateIndex, aiNumbers.data(), static_cast<int>(aiNumbers.size()), CachedStepNumbersAscend());
}

int KRFTovrexGeometryBlock::GetGeometryIDs(KRIntArray* piGeometryIDs)
{
    ZVL_ASSERT_RETURN(piGeometryIDs, 0);
    for (int i = 0; i < GetNumSteps(); ++i)
        piGeometryIDs->AddGrow(StepAt(i)->GetGeometryID());
    return GetNumSteps();
}

int KRFTovrexGeometryBlock::GetElementBlockGeometryID(int iElementBlockID) const
{
    for (int i = 0; i < GetNumSteps(); ++i)
    {
        if (StepAt(i)->aiElementBlockIDs.Find(iElementBlockID) >= 0)
            return StepAt(i)->GetGeometryID();
    }
    return -1;
}

int KRFTovrexGeometryBlock::GetNumIndexedFaceSets(int iStepIndex) const
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    if (iStepIndex < 0 || iStepIndex >= GetNumSteps())
        return 0;
    return StepAt(iStepIndex)->aiFaceSetIDs.GetNumItems();
}

int KRFTovrexGeometryBlock::GetNumElmentBlocks(int iStepIndex) const
{
    ZVL_ASSERT(!m_bParsed || m_bRead);
    if (iStepIndex < 0 || iStepIndex >= GetNumSteps())
        return 0;
    return StepAt(iStepIndex)->aiElementBlockIDs.GetNumItems();
}

int KRFTovrexGeometryBlock::GetMaxNumberOfParts(int* piStepIndex) const
{
    int iMax = 0;
    for (int i = 0; i < GetNumSteps(); ++i)
    {
        const int iNumParts = StepAt(i)->aiFaceSetIDs.GetNumItems() + StepAt(i)->aiElementBlockIDs.GetNumItems();
        if (iNumParts > iMax)
        {
            iMax = iNumParts;
            if (piStepIndex)
                *piStepIndex = i;
        }
    }
    return iMax;
}

int KRFTovrexGeometryBlock::GetIndexedFaceSetID(int iStateIndex, int iPartIndex) const
{
    const int iStep = GetGeometryIndex(iStateIndex);
    if (iStep < 0)
        return -1;
    const KRIntArray& aiFaceSets = StepAt(iStep)->aiFaceSetIDs;
    if (iPartIndex < 0 || iPartIndex >= aiFaceSets.GetNumItems())
        return -1;
    return aiFaceSets[iPartIndex];
}

int KRFTovrexGeometryBlock::GetElementBlockID(int iStateIndex, int iPartIndex) const
{
    const int iStep = GetGeometryIndex(iStateIndex);
    if (iStep < 0)
        return -1;
    const KRFTovrexGeometryStep& step = *StepAt(iStep);
    const int iNumFaceSets = step.aiFaceSetIDs.GetNumItems();
    if (iPartIndex < iNumFaceSets || iPartIndex >= iNumFaceSets + step.aiElementBlockIDs.GetNumItems())
        return -1;
    return step.aiElementBlockIDs[iPartIndex - iNumFaceSets];
}

int KRFTovrexGeometryBlock::GetNodeBlockID(int iStateIndex, int iPartIndex)
{
    const int iElementBlockID = GetElementBlockID(iStateIndex, iPartIndex);
    if (iElementBlockID > 0)
    {
        if (const KRFPartBlockInfo* pInfo = PartInfo(m_pParser->GetBlock(KRF_ELEMENTS, iElementBlockID)))
            return pInfo->GetNodeBlockID();
    }
    const int iFaceSetID = GetIndexedFaceSetID(iStateIndex, iPartIndex);
    if (iFaceSetID > 0)
    {
        if (const KRFPartBlockInfo* pInfo = PartInfo(m_pParser->GetBlock(KRF_INDEXEDFACESET, iFaceSetID)))
            return pInfo->GetNodeBlockID();
    }
    return 0;
}

void KRFTovrexGeometryBlock::FreePart(int iStateIndex, int iPartIndex)
{
    const int iElementBlockID = GetElementBlockID(iStateIndex, iPartIndex);
    KRFBlock* pBlock = iElementBlockID > 0 ? m_pParser->GetBlock(KRF_ELEMENTS, iElementBlockID) : nullptr;
    if (!pBlock)
    {
        const int iFaceSetID = GetIndexedFaceSetID(iStateIndex, iPartIndex);
        pBlock = iFaceSetID > 0 ? m_pParser->GetBlock(KRF_INDEXEDFACESET, iFaceSetID) : nullptr;
    }
    if (pBlock)
        pBlock->FreeBlock();
}

KRFBlock* KRFTovrexGeometryBlock::GetPartBlock(int iPartIndex, int iStepIndex)
{
    if (iStepIndex < 0)
    {
        iStepIndex = -1;
        GetMaxNumberOfParts(&iStepIndex);
        if (iStepIndex < 0)
            return nullptr;
    }
    if (iStepIndex >= GetNumSteps() || iPartIndex < 0)
        return nullptr;
    const KRFTovrexGeometryStep& step = *StepAt(iStepIndex);
    const int iNumFaceSets = step.aiFaceSetIDs.GetNumItems();
    if (iPartIndex < iNumFaceSets)
        return m_pParser->GetBlock(KRF_INDEXEDFACESET, step.aiFaceSetIDs[iPartIndex]);
    if (iPartIndex - iNumFaceSets < step.aiElementBlockIDs.GetNumItems())
        return m_pParser->GetBlock(KRF_ELEMENTS, step.aiElementBlockIDs[iPartIndex - iNumFaceSets]);
    return nullptr;
}

KRString KRFTovrexGeometryBlock::GetPartName(int iPartIndex, int iStepIndex)
{
    const KRFPartBlockInfo* pInfo = PartInfo(GetPartBlock(iPartIndex, iStepIndex));
    return pInfo ? pInfo->GetName() : KRString();
}

int KRFTovrexGeometryBlock::GetPartID(int iPartIndex, int iStepIndex)
{
    const KRFPartBlockInfo* pInfo = PartInfo(GetPartBlock(iPartIndex, iStepIndex));
    return pInfo ? pInfo->GetPartID() : -1;
}

bool KRFTovrexGeometryBlock::GetPartColor(KRRGBColor* pColor, int iPartIndex, int iStepIndex)
{
    ZVL_ASSERT_RETURN(pColor, false);
    const KRFPartBlockInfo* pInfo = PartInfo(GetPartBlock(iPartIndex, iStepIndex));
    const KRRGBColor* pPartColor = pInfo ? pInfo->GetColor() : nullptr;
    if (!pPartColor)
        return false;
    *pColor = *pPartColor;
    return true;
}
