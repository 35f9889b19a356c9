// The transformations block: first pass, on-demand read and verification.
//
// The binary data section is plain (never in the compressed framing) and is
// read from the file; every step count and matrix count is checked against
// the bytes the section still holds before it sizes anything. Mended fault:
// an ASCII block of matrices without a "%STEP" line parsed with no step, and
// the read then appended its matrices to step 0 of empty tables; such a
// block has the one step its matrices belong to, numbered 1.

#include "KRFBlocks/KROKRFTransformationBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <cfloat>
#include <climits>

namespace {

// Bytes of a binary step record: number, name, time and the two counts.
const int KRF_TRANSFORMATION_STEP_SIZE = 96;
// Twelve floats of 4 bytes; the optional block id before them is added in ReadBinaryMatrices.
const int KRF_MATRIX_BYTES = 48;

// The twelve numbers, three rows of each of the four columns, into a matrix
// whose fourth row becomes 0, 0, 0, 1.
void FillMatrix(KRMatrix4& m, const float* pfValues)
{
    // The values come column by column: column c takes values 3c to 3c + 2, so value 10 goes to
    // m[3][1].
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
            m[c][r] = pfValues[3 * c + r];
        m[c][3] = c == 3 ? 1.0 : 0.0;
    }
}

} // namespace

KRFTransformationBlock::KRFTransformationBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_bWithID(false), m_iNumSteps(0)
{
    m_blockType = KRF_TRANSFORMATIONS;
}

KRFTransformationBlock::~KRFTransformationBlock() = default;

// Also 0 while the block is not read, since the table of numbers is filled by ReadBlock and
// emptied by FreeBlock.
int KRFTransformationBlock::GetLastStepNumber() const
{
    return m_aiStepNumbers.empty() ? 0 : m_aiStepNumbers.back();
}

// ---------------------------------------------------------------------------
// First pass

bool KRFTransformationBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    m_iNumSteps = 0;
    const bool bParsed = m_pParser->IsAsciiFile() ? ParseASCII() : ParseBinary();
    if (bParsed)
        m_bParsed = true;
    return bParsed;
}

bool KRFTransformationBlock::ParseASCII()
{
    KRFParser& parser = *m_pParser;
    if (!parser.ReadNextLine())
        return false;
    // iNumValues counts the values since the last "%STEP", iNumAllValues those of the whole block.
    // An id counts as a value, so a matrix with id has 1 + 4 * 3 = 13 and one without has 12.
    long long iNumValues = 0;
    long long iNumAllValues = 0;
    bool bFirstStep = true;
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        // Worked out anew for each line, as "%WITH_ID" or "%NO_ID" can change it.
        const int iPerMatrix = m_bWithID ? 13 : 12;
        KRString sOption(sLine);
        const KRString sWord = sOption.GetFirstWord();
        if (sWord == L"%NAME")
        {
            m_sName = GetString(sOption);
        }
        else if (sWord == L"%WITH_ID" || sWord == L"%NO_ID")
        {
            m_bWithID = sWord == L"%WITH_ID";
        }
        else if (sWord == L"%STEP")
        {
            if (m_iNumSteps == INT_MAX)
                return Error(KRString(L"Too many steps in block"), ZVL_CODE_LOCATION);
            ++m_iNumSteps;
            // Closes the step before this one, whose values must make up whole matrices: with ids,
            // 26 values are two matrices and 25 are refused.
            if (!bFirstStep && iNumValues % iPerMatrix != 0)
                return Error(KRString(L"12 or 13 values must be specified for matrix in each step."),
                             ZVL_CODE_LOCATION);
            iNumValues = 0;
            bFirstStep = false;
        }
        else if (sLine[0] == L'%')
        {
            // These directives carry data that the count does not need; ReadASCII evaluates them.
            // Other words with a percent sign fail the block here, while ReadASCII would pass over
            // them silently.
            if (sWord != L"%INDEXEDFACESET" && sWord != L"%ELEMENTS" && sWord != L"%STEPNAME" &&
                sWord != L"%STEPTIME")
                return Error(KRString(L"Illegal directive found."), ZVL_CODE_LOCATION);
        }
        else if (m_bWithID && iNumValues % 13 == 0)
        {
            // With ids, the first value of each group of 13 is the id on a line of its own. After
            // it the count is 1, and four lines of three numbers take it to 4, 7, 10 and 13, where
            // the next id is due.
            if (sLine.GetNumWords() != 1)
                return Error(KRString(L"The block ID must be specifed on a separate line."), ZVL_CODE_LOCATION);
            ++iNumValues;
            ++iNumAllValues;
        }
        else
        {
            if (sLine.GetNumWords() != 3)
                return Error(KRString(L"3 values must be specified on each line."), ZVL_CODE_LOCATION);
            iNumValues += 3;
            iNumAllValues += 3;
        }
        if (!parser.ReadNextLine())
            return false;
    }
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    if (iNumValues % (m_bWithID ? 13 : 12) != 0)
        return Error(KRString(L"12 or 13 values must be specified for each step."), ZVL_CODE_LOCATION);
    // Matrices without a step line need one table entry to go into; a block with neither keeps 0
    // steps.
    if (m_iNumSteps == 0 && iNumAllValues > 0)
        m_iNumSteps = 1;
    return true;
}

bool KRFTransformationBlock::ParseBinary()
{
    KRFTransformationsHeader header;
    if (!ReadRecord(&header))
        return false;
    m_sName = KRFGetRecordText(header.szName);
    m_sName.Trim();
    m_bWithID = header.iWithID != 0;
    if (header.iNumSteps < 0)
        return Error(KRString(L"Illegal number of steps found."), ZVL_CODE_LOCATION);
    // Each step takes at least its 96 byte record, so 10 steps need 960 bytes. This bounds the
    // tables ReadBlock makes; the matrix counts inside the steps are checked by
    // ReadBinaryMatrices. A negative data size is refused as well, even with 0 steps.
    if (static_cast<long long>(header.iNumSteps) * KRF_TRANSFORMATION_STEP_SIZE > header.iDataSize)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    m_iNumSteps = header.iNumSteps;
    return SkipDataSection(header.iDataSize);
}

// ---------------------------------------------------------------------------
// Second pass

bool KRFTransformationBlock::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    if (iStart <= 0)
        return iStart == 0;
    FreeBlock();
    const size_t uiNumSteps = static_cast<size_t>(m_iNumSteps);
    m_asStepNames.resize(uiNumSteps);
    m_afStepTimes.resize(uiNumSteps);
    m_aiStepNumbers.resize(uiNumSteps);
    m_paElementTransformations.reset(new KRFTransformationArray[uiNumSteps]);
    m_paIFSTransformations.reset(new KRFTransformationArray[uiNumSteps]);
    // Entry i is preset to time i and number i + 1. The presets remain for an ASCII block without
    // a "%STEP" line; a "%STEP" line or a binary step record overwrites them.
    for (int i = 0; i < m_iNumSteps; ++i)
    {
        m_afStepTimes[static_cast<size_t>(i)] = static_cast<float>(i);
        m_aiStepNumbers[static_cast<size_t>(i)] = i + 1;
    }
    if (!(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    m_bRead = true;
    return true;
}

bool KRFTransformationBlock::ReadASCII()
{
    KRFParser& parser = *m_pParser;
    int iStep = 0;
    bool bFaceSets = false;
    bool bFirstStep = true;
    if (!parser.ReadNextLine())
        return false;
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        const size_t uiStep = static_cast<size_t>(iStep);
        KRString sOption(sLine);
        const KRString sWord = sOption.GetFirstWord();
        // Only the steps the first pass counted are filled, nothing beyond.
        const bool bStepLine = sWord == L"%STEPNAME" || sWord == L"%STEPTIME" || sLine[0] != L'%';
        if (bStepLine && iStep >= m_iNumSteps)
            return Error(KRString(L"More steps than counted"), ZVL_CODE_LOCATION);
        if (sWord == L"%STEP")
        {
            // The first "%STEP" line keeps index 0 and each later one moves on by one: "%STEP 10"
            // and "%STEP 20" fill entries 0 and 1.
            if (!bFirstStep)
                ++iStep;
            bFirstStep = false;
            // The test above leaves out "%STEP" lines, and iStep may just have moved, so the index
            // is checked again before the tables are written.
            if (iStep >= m_iNumSteps)
                return Error(KRString(L"More steps than counted"), ZVL_CODE_LOCATION);
            m_aiStepNumbers[static_cast<size_t>(iStep)] = sOption.GetNextWord().AsInt(0);
            // Name and time are reset here, so "%STEPNAME" and "%STEPTIME" take effect only after
            // their "%STEP" line. Without a "%STEPTIME" the time stays FLT_MAX.
            m_asStepNames[static_cast<size_t>(iStep)] = KRString();
            m_afStepTimes[static_cast<size_t>(iStep)] = FLT_MAX;
        }
        else if (sWord == L"%STEPNAME")
        {
            m_asStepNames[uiStep] = GetString(sOption);
        }
        else if (sWord == L"%STEPTIME")
        {
            m_afStepTimes[uiStep] = sOption.GetNextWord().AsFloat(0.0f);
        }
        else if (sWord == L"%INDEXEDFACESET" || sWord == L"%ELEMENTS")
        {
            // The choice holds for the matrices that follow, across "%STEP" lines too, until the
            // next of these two directives. Matrices before the first one go to the elements.
            bFaceSets = sWord == L"%INDEXEDFACESET";
        }
        else if (sLine[0] != L'%')
        {
            KRFTransformationItem item;
            // With ids the current line is the id and the numbers begin on the next one. Without
            // ids the current line already holds the first three numbers, so it is handed back for
            // ReadData to read.
            if (m_bWithID)
                item.m_iBlockID = KRString(sLine).AsInt(0);
            else
                parser.SetPendingLine();
            float afValues[12];
            if (!ReadData(afValues, 3, 4, nullptr))
                return false;
            FillMatrix(item.m_matrix, afValues);
            KRFTransformationArray& aItems =
                bFaceSets ? m_paIFSTransformations[uiStep] : m_paElementTransformations[uiStep];
            aItems.Add(item);
        }
        if (!parser.ReadNextLine())
            return false;
    }
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    return true;
}

bool KRFTransformationBlock::ReadBinary()
{
    KRFParser& parser = *m_pParser;
    if (!SkipHeader())
        return false;
    // The section is read straight from the file: what it holds is counted.
    parser.ClearReadCount();
    for (int i = 0; i < m_iNumSteps; ++i)
    {
        int iStepNumber = 0;
        KRString sName;
        float fTime = 0.0f;
        int aiCounts[2] = {0, 0};
        // The remaining bytes are checked first; the reads then follow the field order of the
        // record: 4 bytes for the number, 80 for the name, 4 for the time and 8 for the two
        // counts, 96 in all.
        if (m_iDataSize - parser.GetReadCount() < KRF_TRANSFORMATION_STEP_SIZE || !parser.ReadOneInt(&iStepNumber) ||
            !parser.ReadC80AsString(&sName) || !parser.ReadOneFloat(&fTime) || !parser.ReadInts(aiCounts, 2))
            return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
        sName.Trim();
        const size_t uiStep = static_cast<size_t>(i);
        m_aiStepNumbers[uiStep] = iStepNumber;
        m_asStepNames[uiStep] = sName;
        m_afStepTimes[uiStep] = fTime;
        // The matrices follow their step record directly, those of the elements before those of
        // the face sets. Both lists must be read to their end, or the next step record would be
        // taken from the wrong place.
        if (!ReadBinaryMatrices(m_paElementTransformations[uiStep], aiCounts[0]) ||
            !ReadBinaryMatrices(m_paIFSTransformations[uiStep], aiCounts[1]))
            return false;
    }
    return true;
}

bool KRFTransformationBlock::ReadBinaryMatrices(KRFTransformationArray& aItems, int iNumItems)
{
    KRFParser& parser = *m_pParser;
    // 48 bytes a matrix, or 52 with id: 100 matrices with ids need 5200 bytes. The 64-bit type
    // keeps the product below from overflowing for any int count, and the array is sized only
    // after that check.
    const long long iItemBytes = KRF_MATRIX_BYTES + (m_bWithID ? 4 : 0);
    if (iNumItems < 0 || iNumItems * iItemBytes > m_iDataSize - static_cast<long long>(parser.GetReadCount()))
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    aItems.SetSize(iNumItems);
    for (int i = 0; i < iNumItems; ++i)
    {
        KRFTransformationItem& item = aItems[i];
        float afValues[12];
        item.m_iBlockID = -1;
        if ((m_bWithID && !parser.ReadOneInt(&item.m_iBlockID)) || !parser.ReadFloats(afValues, 12))
            return false;
        FillMatrix(item.m_matrix, afValues);
    }
    return true;
}

// Drops what ReadBlock made and keeps what the first pass found, such as m_iNumSteps and
// m_bWithID, so the block can be read again. As m_iNumSteps may be above 0 while the tables are
// gone, m_bRead has to be tested before they are indexed.
void KRFTransformationBlock::FreeBlock()
{
    m_asStepNames.clear();
    m_afStepTimes.clear();
    m_aiStepNumbers.clear();
    m_paElementTransformations.reset();
    m_paIFSTransformations.reset();
    m_bRead = false;
}

int KRFTransformationBlock::GetSize()
{
    return m_iNumSteps;
}

bool KRFTransformationBlock::WriteBlock()
{
    return Error(KRString(L"KRFTransformationBlock::WriteBlock, not implemented yet"), ZVL_CODE_LOCATION);
}

// Looks up the id stored with each matrix, those of face sets among the *INDEXEDFACESET blocks and
// those of elements among the *ELEMENTS blocks. The first id without a block ends the check with
// an error. Matrices without ids have nothing to look up.
bool KRFTransformationBlock::VerifyBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed."), ZVL_CODE_LOCATION);
    // The tables exist once read; an unread block has nothing to check.
    if (!m_bWithID || !m_bRead)
        return true;
    for (int i = 0; i < m_iNumSteps; ++i)
    {
        const KRFTransformationArray& aFaceSets = m_paIFSTransformations[static_cast<size_t>(i)];
        for (int k = 0; k < aFaceSets.GetSize(); ++k)
        {
            const int iID = aFaceSets.GetData(k)->m_iBlockID;
            if (!m_pParser->GetBlock(KRF_INDEXEDFACESET, iID))
                return Error(KRString::MakeFormWide(
                                 L"Indexed face set block (*INDEXEDFACESET) with ID = %d not found in file.", iID),
                             ZVL_CODE_LOCATION);
        }
        const KRFTransformationArray& aElements = m_paElementTransformations[static_cast<size_t>(i)];
        for (int k = 0; k < aElements.GetSize(); ++k)
        {
            const int iID = aElements.GetData(k)->m_iBlockID;
            if (!m_pParser->GetBlock(KRF_ELEMENTS, iID))
                return Error(KRString::MakeFormWide(L"Element block (*ELEMENTS) with ID = %d not found in file.", iID),
                             ZVL_CODE_LOCATION);
        }
    }
    return true;
}
