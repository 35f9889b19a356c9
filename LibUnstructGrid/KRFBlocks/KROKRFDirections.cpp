// The direction block: first pass, on-demand read and writer. Direction lines
// are scanned in place, binary directions copied from the loaded section.

#include "KRFBlocks/KROKRFDirections.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>
#include <vector>

KRFDirections::KRFDirections(KRFParser* pParser, int iBlockID) : KRFBlock(pParser, iBlockID), m_iNumDirections(0)
{
    m_blockType = KRF_DIRECTIONS;
}

KRFDirections::~KRFDirections() = default;

// Known after the first pass, while the vectors themselves come only with ReadBlock or
// SetNumDirections.
int KRFDirections::GetSize()
{
    return m_iNumDirections;
}

void KRFDirections::FreeBlock()
{
    m_bRead = false;
}

// The index is held to the array and not to m_iNumDirections, because a block that is parsed but
// not yet read has a count and no vectors.
KRVector KRFDirections::GetDirection(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_aDirections.GetNumItems(), KRVector(0.0, 0.0, 0.0));
    return m_aDirections.Get(iIndex);
}

// Drops all earlier directions, even when the count stays the same, and sets the new ones to zero.
// A negative count is taken as zero and leaves the array empty.
void KRFDirections::SetNumDirections(int iNumDirections)
{
    m_iNumDirections = iNumDirections > 0 ? iNumDirections : 0;
    m_aDirections.Free();
    if (m_iNumDirections > 0)
        m_aDirections.Alloc(m_iNumDirections, -1, true);
    for (int i = 0; i < m_iNumDirections; ++i)
        m_aDirections.GetDataPtr()[i] = KRVector(0.0, 0.0, 0.0);
}

void KRFDirections::SetDirection(const KRVector& vDirection, int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_aDirections.GetNumItems(), );
    m_aDirections.GetDataPtr()[iIndex] = vDirection;
}

// Only counts the directions: from the header in a binary file, line by line in a text file. The
// vectors are left to ReadBlock, which holds the data to this count.
bool KRFDirections::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    m_iNumDirections = 0;
    KRFParser& parser = *m_pParser;
    if (!parser.IsAsciiFile())
    {
        KRFDirectionsHeader header;
        if (!ReadRecord(&header))
            return false;
        if (header.iNumDirections < 0)
            return Error(KRString(L"Illegal number of directions found."), ZVL_CODE_LOCATION);
        m_iNumDirections = header.iNumDirections;
        if (!SkipDataSection(header.iDataSize))
            return false;
        m_bParsed = true;
        return true;
    }
    const bool bCheckLines = !parser.FastParsing();
    const KRString& sLine = parser.GetCurrentLine();
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine < 0)
            return false;
        if (iLine == 0)
            break;
        if (sLine[0] == L'%')
        {
            KRFLogWarning(m_logger, "Unknown Identifier found in directions block.");
            continue;
        }
        // Fast parsing skips this test, so the read must cope with lines of another length.
        if (bCheckLines && sLine.GetNumWords() != 3)
            return Error(KRString(L"3 values must be specified for each direction."), ZVL_CODE_LOCATION);
        // Stops before the increment, as going past INT_MAX would overflow a signed int.
        if (m_iNumDirections == INT_MAX)
            return Error(KRString(L"Too many directions in block"), ZVL_CODE_LOCATION);
        ++m_iNumDirections;
    }
    m_bParsed = true;
    return true;
}

bool KRFDirections::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    if (iStart <= 0)
        return iStart == 0;
    if (!(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary()))
    {
        // A read that fails midway would leave some vectors filled and the rest zero. Freeing the
        // array keeps GetDirection from handing these out; the count from the first pass stays.
        m_aDirections.Free();
        return false;
    }
    m_bRead = true;
    return true;
}

bool KRFDirections::ReadASCII()
{
    KRFParser& parser = *m_pParser;
    // One line per direction, so the count cannot exceed the bytes left.
    if (!CheckItemCount(m_iNumDirections, 1, 0))
        return false;
    SetNumDirections(m_iNumDirections);
    // Fetched after SetNumDirections, which frees and allocates the array; a pointer taken earlier
    // would no longer hold.
    KRVector* pDirections = m_aDirections.GetDataPtr();
    const KRString& sLine = parser.GetCurrentLine();
    int iNumRead = 0;
    for (;;)
    {
        const int iLine = KRFNextBlockLine(parser);
        if (iLine < 0)
            return false;
        if (iLine == 0)
            break;
        // Skips the same lines as the first pass, or the two counts would differ for an unchanged
        // file.
        if (sLine[0] == L'%')
            continue;
        if (iNumRead >= m_iNumDirections)
            return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
        // Cleared for each line, so missing values become zero: under fast parsing the line "1 0"
        // gives (1, 0, 0).
        float afValues[3] = {0.0f, 0.0f, 0.0f};
        KRFScanWordFloats(sLine, afValues, 3);
        pDirections[iNumRead++].Set(afValues[0], afValues[1], afValues[2]);
    }
    // Fewer lines than counted is a failure too, since the remaining directions would be left as
    // zero vectors.
    if (iNumRead != m_iNumDirections)
        return Error(KRString(L"The block changed since it was parsed"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFDirections::ReadBinary()
{
    if (!SkipHeader() || !StartReadDataSection())
        return false;
    KRFParser& parser = *m_pParser;
    // A direction is stored as three floats, 12 bytes. The 12LL keeps the product in 64 bits: 200
    // million directions need 2.4 billion bytes, more than an int holds.
    bool bRead = KRFSectionHolds(parser, 12LL * m_iNumDirections);
    if (!bRead)
        Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    if (bRead)
    {
        SetNumDirections(m_iNumDirections);
        // The floats are read in one go and then set one vector at a time, so nothing depends on
        // how KRVector lays out its components.
        std::vector<float> afValues(3 * static_cast<size_t>(m_iNumDirections));
        bRead = m_iNumDirections == 0 || parser.ReadFloats(afValues.data(), 3 * m_iNumDirections);
        KRVector* pDirections = m_aDirections.GetDataPtr();
        for (int i = 0; bRead && i < m_iNumDirections; ++i)
            pDirections[i].Set(afValues[3 * i], afValues[3 * i + 1], afValues[3 * i + 2]);
    }
    // Reached on failure as well as success, which is why the steps above clear bRead instead of
    // returning.
    parser.FinishReadDataBlock();
    return bRead;
}

bool KRFDirections::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (!StartWriteBlock())
        return false;
    KRFParser& parser = *m_pParser;
    // The writer goes by the vectors really held, so the count in the header always fits the data
    // that follows.
    const int iNumDirections = m_aDirections.GetNumItems();
    const KRVector* pDirections = m_aDirections.GetDataPtr();
    if (parser.IsAsciiFile())
    {
        KRFTextWriter text(parser);
        for (int i = 0; i < iNumDirections; ++i)
        {
            text.Fixed(pDirections[i].x);
            text.Char(' ');
            text.Fixed(pDirections[i].y);
            text.Char(' ');
            text.Fixed(pDirections[i].z);
            text.EndLine();
        }
        text.EndLine();
        if (!text.Flush())
            return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
        return true;
    }
    // Tested by division because the product below is an int: 178956970 directions make 2147483640
    // bytes and still fit, one more would overflow.
    if (iNumDirections > INT_MAX / 12)
        return Error(KRString(L"Too many directions for one block"), ZVL_CODE_LOCATION);
    parser.StartWriteDataBlock(12 * iNumDirections, static_cast<int>(sizeof(KRFDirectionsHeader)));
    bool bWritten = true;
    for (int i = 0; bWritten && i < iNumDirections; ++i)
        bWritten = parser.Write(pDirections[i]);
    KRFDirectionsHeader header;
    header.iNumDirections = iNumDirections;
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
