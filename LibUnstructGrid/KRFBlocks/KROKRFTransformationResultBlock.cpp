// The transformation result block: first pass, on-demand read and writer.
//
// The binary data section is twelve floats written and read straight, never
// through the compressed section framing. Mended fault: the binary read took
// twelve floats whatever the stored data size, so a block with a smaller
// size read its end marker and the next block as numbers; the first pass
// now requires a data size of at least 48.

#include "KRFBlocks/KROKRFTransformationResultBlock.h"

#include "KRF/KROKRFNumberLines.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROMatrix4.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

namespace {

// Twelve float32: the first three rows of the four columns.
const int KRF_MATRIX_DATA_SIZE = 48;

} // namespace

// Both ids start at -1, which WriteBlock takes as not set, since ids from 0 up count as set. No
// matrix exists until ReadBlock or SetMatrix makes one.
KRFTransformationResultBlock::KRFTransformationResultBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_iIFSBlockID(-1), m_iElementBlockID(-1)
{
    m_blockType = KRF_TRANSFORMATIONRESULT;
}

KRFTransformationResultBlock::~KRFTransformationResultBlock() = default;

KRString KRFTransformationResultBlock::GetBlockInfo()
{
    KRString sInfo = KRFBlock::GetBlockInfo() + KRString::MakeFormWide(L"\nIFS block ID: %d\nElement block ID: %d",
                                                                       m_iIFSBlockID, m_iElementBlockID);
    if (!m_pMatrix)
        return sInfo;
    const KRMatrix4& m = *m_pMatrix;
    for (int r = 0; r < 4; ++r)
    {
        // The first index of the matrix is the column, so a text row gathers the same second index
        // from all four columns. Row 3 of a block that was read prints 0, 0, 0, 1.
        sInfo += KRString::MakeFormWide(r == 0 ? L"\n %8.6f  %8.6f  %8.6f  %8.6f" : L" %8.6f  %8.6f  %8.6f  %8.6f",
                                        m[0][r], m[1][r], m[2][r], m[3][r]);
        if (r < 3)
            sInfo += KRString(L"\n");
    }
    return sInfo;
}

// Takes only the ids and the block's extent; the matrix values stay in the file until ReadBlock.
bool KRFTransformationResultBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    KRFParser& parser = *m_pParser;
    if (!parser.IsAsciiFile())
    {
        KRFTransformationResultsHeader header;
        if (!ReadRecord(&header))
            return false;
        // A larger size passes: the skip below goes by the stored size, while ReadBlock takes only
        // the first 48 bytes.
        if (header.iDataSize < KRF_MATRIX_DATA_SIZE)
            return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
        m_iIFSBlockID = header.iFaceSetID;
        m_iElementBlockID = header.iElementBlockID;
        if (!SkipDataSection(header.iDataSize))
            return false;
        m_bParsed = true;
        return true;
    }
    // Fast parsing drops only the word count of the matrix lines; the option lines are still
    // evaluated, as the ids come from them.
    const bool bCheckLines = !parser.FastParsing();
    if (!parser.ReadNextLine())
        return false;
    // A reference to the parser's own line, so each ReadNextLine below changes what the loop
    // tests.
    const KRString& sLine = parser.GetCurrentLine();
    while (!sLine.IsEmpty() && sLine[0] != L'*')
    {
        if (sLine[0] == L'%')
        {
            KRString sOption(sLine);
            const KRString sWord = sOption.GetFirstWord();
            if (sWord == L"%IFS_BLOCK_ID")
                m_iIFSBlockID = GetID(sOption);
            else if (sWord == L"%ELEMENT_BLOCK_ID")
                m_iElementBlockID = GetID(sOption);
            else if (m_logger && m_logger->isWarningEnabled())
                m_logger->warning(zvl::String("Unknown Identifier found in transformation result block."),
                                  ZVL_CODE_LOCATION);
        }
        else if (bCheckLines && sLine.GetNumWords() != 3)
        {
            return Error(KRString(L"Error in matrix. \nEach line must contain 3 values."), ZVL_CODE_LOCATION);
        }
        if (!parser.ReadNextLine())
            return false;
    }
    // The line that ended the loop starts with '*' and is not matrix data, so it is handed back
    // for whoever reads next. An empty line is not handed back.
    if (!sLine.IsEmpty())
        parser.SetPendingLine();
    m_bParsed = true;
    return true;
}

bool KRFTransformationResultBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    if (!GotoBlockStart() || !SkipHeader())
        return false;
    // A matrix already held, for example from SetMatrix, is filled in place, so pointers from
    // GetMatrix stay valid. If reading then fails, m_bRead stays false although the matrix exists.
    if (!m_pMatrix)
        m_pMatrix.reset(new KRMatrix4(0.0));
    KRMatrix4& m = *m_pMatrix;
    KRFParser& parser = *m_pParser;
    if (parser.IsAsciiFile())
    {
        // Each text line is one column: line k fills m[k][0] to m[k][2].
        for (int k = 0; k < 4; ++k)
        {
            if (!parser.ReadNextLine())
                return false;
            float afValues[3] = {0.0f, 0.0f, 0.0f};
            ScanLineFloats(parser.GetCurrentLine(), afValues, 3);
            for (int j = 0; j < 3; ++j)
                m[k][j] = afValues[j];
        }
    }
    else
    {
        float afValues[12];
        if (!parser.ReadFloats(afValues, 12))
            return false;
        // Columns follow one another, three floats each: afValues[7] goes to m[2][1], as 3 * 2 + 1
        // = 7. WriteBlock packs in the same order, so both loops must change together.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = afValues[3 * i + j];
    }
    // The file does not hold the fourth row, so it is set here for both forms.
    m[0][3] = 0.0;
    m[1][3] = 0.0;
    m[2][3] = 0.0;
    m[3][3] = 1.0;
    m_bRead = true;
    return true;
}

void KRFTransformationResultBlock::FreeBlock()
{
    // Pointers obtained from GetMatrix dangle after this. Clearing m_bRead lets the next ReadBlock
    // load the matrix again; m_bParsed is left alone, so no new first pass is needed.
    m_pMatrix.reset();
    m_bRead = false;
}

int KRFTransformationResultBlock::GetSize()
{
    return 1;
}

// Stores a copy and leaves m_bRead as it is: on a block not yet read, a later ReadBlock replaces
// these values with the file's, while on a read block they stay.
void KRFTransformationResultBlock::SetMatrix(const KRMatrix4& matrix)
{
    if (!m_pMatrix)
        m_pMatrix.reset(new KRMatrix4(matrix));
    else
        *m_pMatrix = matrix;
}

bool KRFTransformationResultBlock::WriteBlock()
{
    bool bWritten = true;
    ZVL_ASSERT_RETURN(m_pParser, false);
    // Refused before anything is written: a part is named by one id at most, and there must be a
    // matrix. With neither id set the block is still written, without an id line in ASCII and with
    // both ids as they stand in the binary header.
    if ((m_iIFSBlockID >= 0 && m_iElementBlockID >= 0) || !m_pMatrix)
        return false;
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    KRFParser& parser = *m_pParser;
    const KRMatrix4& m = *m_pMatrix;
    if (parser.IsAsciiFile())
    {
        // The doubled percent sign yields one, so id 7 gives "%IFS_BLOCK_ID #7", the word
        // ParseBlock looks for.
        if (m_iIFSBlockID >= 0)
            bWritten = bWritten && parser.WriteLineForm(L"%%IFS_BLOCK_ID #%d", m_iIFSBlockID);
        else if (m_iElementBlockID >= 0)
            bWritten = bWritten && parser.WriteLineForm(L"%%ELEMENT_BLOCK_ID #%d", m_iElementBlockID);
        KRFNumberLines lines(parser);
        for (int k = 0; k < 4; ++k)
            bWritten = bWritten && lines.Float(m[k][0]).Float(m[k][1]).Float(m[k][2]).EndLine();
        // Flush runs even when an earlier line failed; that failure is kept in bWritten and
        // decides the result at the end.
        if (!lines.Flush())
            return false;
    }
    else
    {
        KRFTransformationResultsHeader header;
        header.iDataSize = KRF_MATRIX_DATA_SIZE;
        header.iFaceSetID = m_iIFSBlockID;
        header.iElementBlockID = m_iElementBlockID;
        float afValues[12];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                afValues[3 * i + j] = static_cast<float>(m[i][j]);
        if (!parser.Write(reinterpret_cast<const unsigned char*>(&header), static_cast<int>(sizeof header)) ||
            !parser.Write(reinterpret_cast<const unsigned char*>(afValues), static_cast<int>(sizeof afValues)))
            return false;
    }
    // After a failed line the end marker is not written.
    return bWritten && WriteEOB();
}
