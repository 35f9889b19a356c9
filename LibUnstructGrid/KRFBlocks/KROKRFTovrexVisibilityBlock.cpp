// The visibility block: first pass, on-demand read, step lookups and
// verification.
//
// An ASCII first pass counts the ids of every step, and the second pass reads
// exactly that many per step; a binary step count and every id count are
// checked against the data section before they size anything.

#include "KROKRFTovrexVisibilityBlock.h"

#include "KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <cfloat>

namespace {

const int KRF_MAX_VISIBILITY_STEPS = 10000;
// Bytes of a binary step record before its ids.
const int KRF_VISIBILITY_STEP_SIZE = 92;

} // namespace

KRFTovrexVisibilityBlock::KRFTovrexVisibilityBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID),
      m_iDescriptionID(0),
      m_iNumSteps(0),
      m_bDefaultVisible(true),
      m_bStepNumbersAscend(true)
{
    m_blockType = KRF_TOVREXVISIBILITY;
}

KRFTovrexVisibilityBlock::~KRFTovrexVisibilityBlock() = default;

KRString KRFTovrexVisibilityBlock::GetName() const
{
    return m_sName.IsEmpty() ? m_sDescription : m_sName;
}

int KRFTovrexVisibilityBlock::GetLastStepNumber() const
{
    return m_aiStepNumbers.empty() ? 0 : m_aiStepNumbers.back();
}

bool KRFTovrexVisibilityBlock::GetGlobalElementVisibility(KRFElementBlock*, int*, unsigned char**)
{
    return false;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFTovrexVisibilityBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    FreeBlock();
    m_iNumSteps = 0;
    m_aiNumResultBlocks.clear();
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (bParsed)
        m_bParsed = true;
    return bParsed;
}

bool KRFTovrexVisibilityBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    if (!parser.ReadNextLine())
        return false;
    std::vector<int> aiCounts(1, 0);
    bool bFirstStep = true;
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        KRString sOption(sLine);
        const KRString sWord = sOption.GetFirstWord();
        if (sWord == L"%NAME")
        {
            m_sName = GetString(sOption);
        }
        else if (sWord == L"%DESCRIPTION")
        {
            if (sOption.Find(L'#') >= 0)
                m_iDescriptionID = GetID(sOption);
            else
                m_sDescription = GetString(sOption);
        }
        else if (sWord == L"%STEP")
        {
            if (!bFirstStep)
                aiCounts.push_back(0);
            if (aiCounts.size() > static_cast<size_t>(KRF_MAX_VISIBILITY_STEPS))
                return Error(KRString(L"Too many steps in Geometry block"), ZVL_CODE_LOCATION);
        }
        else if (sWord == L"%DEFAULTVISIBLE" || sWord == L"%DEFAULTINVISIBLE")
        {
            m_bDefaultVisible = sWord == L"%DEFAULTVISIBLE";
        }
        else if (sLine[0] == L'%')
        {
            if (sWord != L"%STEPNAME" && sWord != L"%STEPTIME")
                return Error(KRString(L"Illegal directive found."), ZVL_CODE_LOCATION);
        }
        else
        {
            bFirstStep = false;
            KRString sIDs(sLine);
            const long long iCount = static_cast<long long>(aiCounts.back()) + GetNumCommaSeparatedValues(sIDs);
            // A range expands a few characters into many ids; the second
            // pass allocates them, so they are bounded like a list of ints.
            if (iCount > 0x7fffffff / 4)
                return Error(KRString(L"Too many ids in step"), ZVL_CODE_LOCATION);
            aiCounts.back() = static_cast<int>(iCount);
        }
        if (!parser.ReadNextLine())
            return false;
    }
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    m_iNumSteps = static_cast<int>(aiCounts.size());
    m_aiNumResultBlocks = aiCounts;
    return true;
}

bool KRFTovrexVisibilityBlock::ParseBinary()
{
    KRFVisibilityHeader header;
    if (!ReadRecord(&header))
        return false;
    m_sName = KRFGetRecordText(header.szName);
    m_sName.Trim();
    m_bDefaultVisible = header.iDefaultVisible != 0;
    if (header.iNumSteps < 0)
        return Error(KRString(L"Illegal number of steps found."), ZVL_CODE_LOCATION);
    long long iPayloadSize = 0;
    if (!GetDataSectionPayloadSize(header.iDataSize, &iPayloadSize))
        return false;
    if (static_cast<long long>(header.iNumSteps) * KRF_VISIBILITY_STEP_SIZE > iPayloadSize)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    m_iNumSteps = header.iNumSteps;
    return SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFTovrexVisibilityBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    if (!GotoBlockStart())
        return false;
    FreeBlock();
    const size_t uiNumSteps = static_cast<size_t>(m_iNumSteps);
    m_aaiResultBlockIDs.resize(uiNumSteps);
    m_asStepNames.resize(uiNumSteps);
    m_afStepTimes.assign(uiNumSteps, 0.0f);
    m_aiStepNumbers.assign(uiNumSteps, 0);
    if (uiNumSteps > 0)
        m_aiStepNumbers[0] = 1;
    if (!(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    m_bStepNumbersAscend = KRStepNumbersAscending(m_aiStepNumbers.data(), m_iNumSteps);
    m_bRead = true;
    return true;
}

bool KRFTovrexVisibilityBlock::ReadASCII()
{
    KRFParser& parser = *m_pParser;
    if (m_aiNumResultBlocks.size() != static_cast<size_t>(m_iNumSteps))
        return false;
    size_t uiStep = 0;
    bool bFirstStep = true;
    if (!parser.ReadNextLine())
        return false;
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        KRString sOption(sLine);
        const KRString sWord = sOption.GetFirstWord();
        if (sWord == L"%STEP")
        {
            if (!bFirstStep)
                ++uiStep;
            // Never past the steps the first pass counted.
            if (uiStep >= m_aiStepNumbers.size())
                return Error(KRString(L"More steps than counted"), ZVL_CODE_LOCATION);
            m_aiStepNumbers[uiStep] = sOption.GetNextWord().AsInt(0);
            m_asStepNames[uiStep] = KRString();
            m_afStepTimes[uiStep] = FLT_MAX;
        }
        else if (sWord == L"%STEPNAME")
        {
            m_asStepNames[uiStep] = GetString(sOption);
        }
        else if (sWord == L"%STEPTIME")
        {
            m_afStepTimes[uiStep] = sOption.GetNextWord().AsFloat(0.0f);
        }
        else if (sLine[0] != L'%')
        {
            bFirstStep = false;
            const int iCount = m_aiNumResultBlocks[uiStep];
            KRIntArray& aiIDs = m_aaiResultBlockIDs[uiStep];
            if (iCount > 0)
                aiIDs.Alloc(iCount, -1, true);
            parser.SetPendingLine();
            if (aiIDs.GetNumItems() != (iCount > 0 ? iCount : 0) ||
                !ReadCommaSeparatedData(aiIDs.GetDataPtr(), aiIDs.GetNumItems()))
                return false;
        }
        if (!parser.ReadNextLine())
            return false;
    }
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    return true;
}

bool KRFTovrexVisibilityBlock::ReadBinary()
{
    KRFParser& parser = *m_pParser;
    if (!SkipHeader() || !StartReadDataSection())
        return false;
    m_aiNumResultBlocks.assign(static_cast<size_t>(m_iNumSteps), 0);
    bool bRead = m_iNumSteps == 0 || parser.InDataBlock();
    for (int i = 0; i < m_iNumSteps && bRead; ++i)
    {
        const size_t uiStep = static_cast<size_t>(i);
        KRString sName;
        int iNumIDs = 0;
        bRead = parser.ReadOneInt(&m_aiStepNumbers[uiStep]) && parser.ReadC80AsString(&sName) &&
                parser.ReadOneFloat(&m_afStepTimes[uiStep]) && parser.ReadOneInt(&iNumIDs);
        if (!bRead)
            break;
        if (iNumIDs < 0 || 4LL * iNumIDs > parser.GetRemainingInputSize())
        {
            bRead = Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
            break;
        }
        sName.Trim();
        m_asStepNames[uiStep] = sName;
        m_aiNumResultBlocks[uiStep] = iNumIDs;
        if (iNumIDs > 0)
        {
            KRIntArray& aiIDs = m_aaiResultBlockIDs[uiStep];
            aiIDs.Alloc(iNumIDs, -1, true);
            bRead = aiIDs.GetNumItems() == iNumIDs && parser.ReadInts(aiIDs.GetDataPtr(), iNumIDs);
        }
    }
    parser.FinishReadDataBlock();
    return bRead;
}

void KRFTovrexVisibilityBlock::FreeBlock()
{
    m_aaiResultBlockIDs.clear();
    m_asStepNames.clear();
    m_afStepTimes.clear();
    m_aiStepNumbers.clear();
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

// ---------------------------------------------------------------------------
// Lookups and verification

int KRFTovrexVisibilityBlock::GetStepPosition(int iStepIndex) const
{
    if (m_aiStepNumbers.empty())
        return -1;
    return KRGetStepIndex(iStepIndex, m_aiStepNumbers.data(), static_cast<int>(m_aiStepNumbers.size()),
                          m_bStepNumbersAscend);
}

int KRFTovrexVisibilityBlock::GetNumResultBlocks(int iStepIndex) const
{
    const int iPosition = GetStepPosition(iStepIndex);
    return iPosition < 0 ? -1 : m_aaiResultBlockIDs[static_cast<size_t>(iPosition)].GetNumItems();
}

int KRFTovrexVisibilityBlock::GetResultBlockID(int iStepIndex, int i) const
{
    const int iPosition = GetStepPosition(iStepIndex);
    if (iPosition < 0 || i < 0)
        return -1;
    const KRIntArray& aiIDs = m_aaiResultBlockIDs[static_cast<size_t>(iPosition)];
    return i < aiIDs.GetNumItems() ? aiIDs[i] : -1;
}

bool KRFTovrexVisibilityBlock::VerifyBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed."), ZVL_CODE_LOCATION);
    if (!m_bRead)
        return true;
    for (size_t s = 0; s < m_aaiResultBlockIDs.size(); ++s)
    {
        const KRIntArray& aiIDs = m_aaiResultBlockIDs[s];
        for (int k = 0; k < aiIDs.GetNumItems(); ++k)
        {
            if (!m_pParser->GetBlock(KRF_RESULTS, aiIDs[k]))
            {
                return Error(KRString::MakeFormWide(
                                 L"Results block (*RESULTS) with ID = %d not found in file. Referenced in step %d",
                                 aiIDs[k], m_aiStepNumbers[s]),
                             ZVL_CODE_LOCATION);
            }
        }
    }
    return true;
}
