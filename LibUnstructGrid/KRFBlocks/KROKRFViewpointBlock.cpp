// The viewpoint block: first pass and on-demand read of both forms.
//
// The first pass checks the ASCII layout the read relies on: every step opens
// with "%STEP", its name and time stand before its three vector lines, and
// the vector lines follow one another. Binary steps are read from the loaded
// data section, which undoes compression, after their count is found within
// it.

#include "KRFBlocks/KROKRFViewpointBlock.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <cfloat>
#include <climits>

namespace {

const wchar_t* const MSG_NINE_VALUES = L"9 values (3 vectors) must be specified for each step.";
// A binary step: number, 80-byte name, time and three vectors.
const int KRF_VIEWPOINT_STEP_SIZE = 124;

} // namespace

KRFViewpointBlock::KRFViewpointBlock(KRFParser* pParser, int iBlockID) : KRFBlock(pParser, iBlockID), m_iNumSteps(0)
{
    m_blockType = KRF_VIEWPOINTS;
}

KRFViewpointBlock::~KRFViewpointBlock() = default;

int KRFViewpointBlock::GetSize()
{
    return m_iNumSteps;
}

void KRFViewpointBlock::FreeBlock()
{
    m_aViewpoints.clear();
    m_asStepNames.clear();
    m_afStepTimes.clear();
    m_aiStepNumbers.clear();
    m_bRead = false;
}

bool KRFViewpointBlock::WriteBlock()
{
    return Error(KRString(L"KRFViewpointBlock::WriteBlock, not implemented yet"), ZVL_CODE_LOCATION);
}

bool KRFViewpointBlock::IsReadStep(int iStep) const
{
    return iStep >= 0 && iStep < static_cast<int>(m_aViewpoints.size());
}

int KRFViewpointBlock::GetStepNumber(int iStep) const
{
    ZVL_ASSERT_RETURN(IsReadStep(iStep), -1);
    return m_aiStepNumbers[static_cast<size_t>(iStep)];
}

KRString KRFViewpointBlock::GetStepName(int iStep) const
{
    ZVL_ASSERT_RETURN(IsReadStep(iStep), KRString());
    return m_asStepNames[static_cast<size_t>(iStep)];
}

float KRFViewpointBlock::GetStepTime(int iStep) const
{
    ZVL_ASSERT_RETURN(IsReadStep(iStep), FLT_MAX);
    return m_afStepTimes[static_cast<size_t>(iStep)];
}

bool KRFViewpointBlock::GetViewpoint(int iStep, KRVector* pEye, KRVector* pVRP, KRVector* pVUP)
{
    ZVL_ASSERT_MSG(pEye && pVRP && pVUP, "pEye && pVRP && pVUP");
    if (!pEye || !pVRP || !pVUP || iStep < 0 || iStep >= m_iNumSteps || !ReadBlock())
        return false;
    ZVL_ASSERT_RETURN(IsReadStep(iStep), false);
    const std::array<KRVector, 3>& viewpoint = m_aViewpoints[static_cast<size_t>(iStep)];
    *pEye = viewpoint[0];
    *pVRP = viewpoint[1];
    *pVUP = viewpoint[2];
    return true;
}

// ---------------------------------------------------------------------------
// First pass

bool KRFViewpointBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    m_iNumSteps = 0;
    if (!(m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary()))
        return false;
    m_bParsed = true;
    return true;
}

bool KRFViewpointBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    int iNumValues = 0;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine < 0)
            return false;
        if (iLine == 0)
            break;
        if (sLine[0] == L'%')
        {
            const KRString sWord = KRFFirstWord(sLine);
            if (sWord == L"%STEP")
            {
                if (m_iNumSteps > 0 && iNumValues != 9)
                    return Error(KRString(MSG_NINE_VALUES), ZVL_CODE_LOCATION);
                if (m_iNumSteps == INT_MAX)
                    return Error(KRString(L"Too many steps in block"), ZVL_CODE_LOCATION);
                ++m_iNumSteps;
                iNumValues = 0;
            }
            else if (sWord == L"%STEPNAME" || sWord == L"%STEPTIME")
            {
                // Mended fault: a step's name or time between its vector
                // lines was accepted here, and the read took it for a vector.
                if (iNumValues != 0)
                    return Error(KRString(L"%STEPNAME and %STEPTIME must stand before the vectors of a step."),
                                 ZVL_CODE_LOCATION);
            }
            else
            {
                return Error(KRString(L"Illegal directive found."), ZVL_CODE_LOCATION);
            }
            continue;
        }
        if (sLine.GetNumWords() != 3)
            return Error(KRString(L"3 values must be specified on each line."), ZVL_CODE_LOCATION);
        // Mended fault: vectors without a "%STEP" line made a block of no
        // steps, whose read stored them at step 0 all the same.
        if (m_iNumSteps == 0)
            return Error(KRString(L"Each step of a viewpoint block must begin with %STEP."), ZVL_CODE_LOCATION);
        if (iNumValues == 9)
            return Error(KRString(MSG_NINE_VALUES), ZVL_CODE_LOCATION);
        iNumValues += 3;
    }
    if (m_iNumSteps > 0 && iNumValues != 9)
        return Error(KRString(MSG_NINE_VALUES), ZVL_CODE_LOCATION);
    return true;
}

bool KRFViewpointBlock::ParseBinary()
{
    KRFViewpointHeader header;
    if (!ReadRecord(&header))
        return false;
    m_sName = KRFGetRecordText(header.szName);
    m_sName.Trim();
    // Each step becomes a name, a time and three vectors of its own, read
    // whole from zeros: in a compressed file it is held to a stored byte of
    // the section, as 500 bytes of a stream of zeros stood for 4 million
    // steps (915 MB).
    if (!CompressedSectionHolds(header.iDataSize, header.iNumViewpoints, KRF_VIEWPOINT_STEP_SIZE))
        return false;
    m_iNumSteps = header.iNumViewpoints;
    return SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFViewpointBlock::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    if (iStart <= 0)
        return iStart == 0;
    if (m_iNumSteps < 0)
        return Error(KRString(L"Error allocating memory"), ZVL_CODE_LOCATION);
    return FinishRead(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary());
}

bool KRFViewpointBlock::ReadASCII()
{
    const size_t uiNumSteps = static_cast<size_t>(m_iNumSteps);
    m_aViewpoints.assign(uiNumSteps, std::array<KRVector, 3>());
    m_asStepNames.assign(uiNumSteps, KRString(L""));
    m_afStepTimes.assign(uiNumSteps, FLT_MAX);
    m_aiStepNumbers.assign(uiNumSteps, -1);
    if (uiNumSteps > 0)
    {
        m_afStepTimes[0] = 0.0f;
        m_aiStepNumbers[0] = 1;
    }
    KRFParser& parser = *m_pParser;
    const KRString& sLine = parser.GetCurrentLine();
    int iStep = 0;
    bool bFirstStep = true;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine <= 0)
            return iLine == 0;
        if (sLine[0] == L'%')
        {
            KRString sOption(sLine);
            const KRString sWord = sOption.GetFirstWord();
            if (sWord == L"%STEP")
            {
                if (!bFirstStep && ++iStep >= m_iNumSteps)
                    return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
                bFirstStep = false;
                m_aiStepNumbers[static_cast<size_t>(iStep)] = sOption.GetNextWord().AsInt(0);
                m_asStepNames[static_cast<size_t>(iStep)] = KRString(L"");
                m_afStepTimes[static_cast<size_t>(iStep)] = FLT_MAX;
            }
            else if (sWord == L"%STEPNAME" && iStep < m_iNumSteps)
            {
                m_asStepNames[static_cast<size_t>(iStep)] = GetString(sOption);
            }
            else if (sWord == L"%STEPTIME" && iStep < m_iNumSteps)
            {
                m_afStepTimes[static_cast<size_t>(iStep)] = sOption.GetNextWord().AsFloat(0.0f);
            }
            continue;
        }
        if (iStep >= m_iNumSteps)
            return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
        parser.SetPendingLine();
        if (!Read3DData(nullptr, m_aViewpoints[static_cast<size_t>(iStep)].data(), nullptr, 3))
            return false;
    }
}

bool KRFViewpointBlock::ReadBinary()
{
    if (!SkipHeader())
        return false;
    KRFParser& parser = *m_pParser;
    // Mended fault: the steps were read straight from the file, so a
    // compressed section gave compressed bytes as numbers.
    if (!StartReadDataSection())
        return false;
    bool bRead = KRFSectionHolds(parser, static_cast<long long>(KRF_VIEWPOINT_STEP_SIZE) * m_iNumSteps);
    if (!bRead)
        Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    if (bRead)
    {
        const size_t uiNumSteps = static_cast<size_t>(m_iNumSteps);
        m_aViewpoints.assign(uiNumSteps, std::array<KRVector, 3>());
        m_asStepNames.assign(uiNumSteps, KRString(L""));
        m_afStepTimes.assign(uiNumSteps, FLT_MAX);
        m_aiStepNumbers.assign(uiNumSteps, -1);
    }
    for (size_t i = 0; bRead && i < m_aViewpoints.size(); ++i)
    {
        std::array<KRVector, 3>& viewpoint = m_aViewpoints[i];
        bRead = parser.ReadOneInt(&m_aiStepNumbers[i]) && parser.ReadC80AsString(&m_asStepNames[i]) &&
                parser.ReadOneFloat(&m_afStepTimes[i]) && parser.ReadOneVector(&viewpoint[0]) &&
                parser.ReadOneVector(&viewpoint[1]) && parser.ReadOneVector(&viewpoint[2]);
    }
    parser.FinishReadDataBlock();
    return bRead;
}
