/*
 * Loads one text from a block of the parser's file, and writes it back in ASCII or binary form.
 * ParseBlock only notes where the block starts and skips its contents; ReadBlock later fetches the
 * text into m_sText, which the writing methods also take as their source. Once m_bRead is set,
 * further reads return at once.
 */
#include "KRF/KROKRFInternalStringBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// The two words of the header record.
const int KRF_INTERNAL_STRING_HEADER_SIZE = 8;

} // namespace

KRFInternalStringBlock::KRFInternalStringBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_sText(L"")
{
    m_blockType = KRF_INTERNALSTRING;
}

KRFInternalStringBlock::~KRFInternalStringBlock() = default;

KRString KRFInternalStringBlock::GetBlockInfo()
{
    return KRFBlock::GetBlockInfo() + KRString(L"\n") + m_sText;
}

bool KRFInternalStringBlock::ParseBlock()
{
    if (!SetBlockStart() || !SkipBlockContents(KRF_INTERNAL_STRING_HEADER_SIZE, nullptr, nullptr))
        return false;
    m_bParsed = true;
    return true;
}

bool KRFInternalStringBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!StartReadBlock())
        return false;
    // Both readers build on an empty text. ReadASCII appends, so leftovers of an earlier failed
    // read would otherwise be doubled.
    m_sText = L"";
    if (!(m_pParser->IsAsciiFile() ? ReadASCII() : ReadBinary()))
        return false;
    m_bRead = true;
    return true;
}

bool KRFInternalStringBlock::ReadASCII()
{
    KRFParser& parser = *m_pParser;
    for (;;)
    {
        if (!parser.ReadNextLine())
            return false;
        const KRString& sLine = parser.GetCurrentLine();
        // A line of length zero ends the text successfully, and must be caught before the first
        // character is looked at. A failed ReadNextLine fails the block instead.
        if (sLine.IsEmpty())
            return true;
        if (sLine[0] == L'*')
        {
            // The keyword line belongs to the next block, so it is handed back to the parser.
            parser.SetPendingLine();
            return true;
        }
        m_sText += sLine;
    }
}

bool KRFInternalStringBlock::ReadBinary()
{
    int iLength = 0;
    if (!StartReadDataSection(&iLength))
        return false;
    // The text is the whole section: unpacked in full (when compressed)
    // before it is sized by the length the section declares.
    if (!m_pParser->InDataBlock())
        iLength = 0;
    else if (!m_pParser->InputHolds(iLength))
    {
        m_pParser->FinishReadDataBlock();
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    }
    // The extra zero byte ends the string for the conversion below, which takes no length. A
    // section of 5 bytes gets a buffer of 6; an empty one gives an empty text.
    std::vector<unsigned char> aubText(static_cast<size_t>(iLength) + 1, 0);
    const bool bRead = iLength == 0 || m_pParser->ReadBytes(aubText.data(), iLength);
    m_pParser->FinishReadDataBlock();
    if (!bRead)
        return false;
    m_sText = KRString(reinterpret_cast<const char*>(aubText.data()));
    return true;
}

bool KRFInternalStringBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    if (m_pParser->IsAsciiFile())
        return m_pParser->WriteLine(m_sText) && WriteEOB();
    return WriteBinary() && WriteEOB();
}

bool KRFInternalStringBlock::WriteBinary()
{
    const std::string sNarrow = KRFToNarrowText(m_sText);
    if (sNarrow.size() > static_cast<size_t>(INT_MAX - KRF_INTERNAL_STRING_HEADER_SIZE))
        return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
    // The length counts the converted bytes, not the characters of m_sText, because those bytes
    // are what the section holds.
    const int iLength = static_cast<int>(sNarrow.size());
    KRFBlockHeader header;
    m_pParser->StartWriteDataBlock(iLength, static_cast<int>(sizeof(KRFBlockHeader)));
    const bool bWritten =
        iLength == 0 || m_pParser->Write(reinterpret_cast<const unsigned char*>(sNarrow.data()), iLength);
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten);
}

int KRFInternalStringBlock::GetSize()
{
    return m_sText.Length();
}

void KRFInternalStringBlock::FreeBlock()
{
}
