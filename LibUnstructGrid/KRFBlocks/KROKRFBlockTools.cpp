/*
 * Helps blocks read and write their contents through the parser. On the reading side it checks
 * byte counts against the loaded section, steps through the ASCII lines of a block and splits a
 * line into numbers. On the writing side a text writer collects characters in a buffer, which
 * EndLine passes to the parser once it is large enough. The owner must call Flush at the end, both
 * for the remaining text and to learn whether an earlier piece failed.
 */
#include "KRFBlocks/KROKRFBlockTools.h"

#include "KRF/KROKRFCommon.h"

#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlNumberParser.h"
#include "zvlString.h"

#include <charconv>
#include <string>

namespace {

// Buffered text is handed to the parser in pieces of about this size.
const size_t KRF_TEXT_PIECE = 64 * 1024;

} // namespace

bool KRFSectionHolds(KRFParser& parser, long long iNumBytes)
{
    if (iNumBytes < 0)
        return false;
    if (!parser.InDataBlock())
        return iNumBytes == 0;
    return parser.InputHolds(iNumBytes);
}

bool KRFReadEndOfBlock(KRFBlock& block)
{
    KRFParser* pParser = block.GetParser();
    int iMarker = 0;
    if (!pParser || !pParser->ReadOneInt(&iMarker))
        return false;
    if (!pParser->IsEndOfBlock(iMarker))
        return block.Error(KRString(L"End of block marker not found at expected position."), ZVL_CODE_LOCATION);
    return true;
}

int KRFNextBlockLine(KRFParser& parser)
{
    if (!parser.ReadNextLine())
        return -1;
    const KRString& sLine = parser.GetCurrentLine();
    // Tested before the first character is looked at, so that an empty line is not indexed.
    if (sLine.IsEmpty())
        return 0;
    if (sLine[0] == L'*')
    {
        parser.SetPendingLine();
        return 0;
    }
    return 1;
}

KRString KRFFirstWord(const KRString& sLine)
{
    KRString sCopy(sLine);
    return sCopy.GetFirstWord();
}

int KRFScanWordFloats(const KRString& sLine, float* pfValues, int iMaxValues)
{
    // A word starts after a separator (or at the line start) at a character
    // that is no blank, tab or line end, and runs to the next blank, tab,
    // comma or line end; a comma that starts a word is a word of its own.
    const wchar_t* p = ~sLine;
    int iNumWords = 0;
    bool bAfterSeparator = true;
    while (p && *p)
    {
        const wchar_t c = *p;
        const bool bSpace = c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
        // Inside a finished word, or on white space, the scan only moves on and notes whether a
        // separator was passed. "1.5,,abc 2" gives four words, 1.5, 0, 0 and 2: the second comma
        // starts a word and is one itself.
        if (!bAfterSeparator || bSpace)
        {
            bAfterSeparator = bSpace || c == L',';
            ++p;
            continue;
        }
        const wchar_t* pEnd = p + 1;
        if (c != L',')
        {
            while (*pEnd && *pEnd != L' ' && *pEnd != L'\t' && *pEnd != L',' && *pEnd != L'\n' && *pEnd != L'\r')
                ++pEnd;
        }
        // Further words are counted but not stored, so a result above iMaxValues tells the caller
        // that the line was too long.
        if (iNumWords < iMaxValues)
        {
            const wchar_t* pNumberEnd = nullptr;
            const double dValue = zvl::NumberParser::parseDouble(p, &pNumberEnd);
            // The number must fill the whole word: "3x" gives 0, not 3.
            pfValues[iNumWords] = pNumberEnd == pEnd ? static_cast<float>(dValue) : 0.0f;
        }
        ++iNumWords;
        bAfterSeparator = pEnd[-1] == L',';
        p = pEnd;
    }
    return iNumWords;
}

bool KRFLogError(const zvl::ref<zvl::Logger>& logger, const char* pszMessage)
{
    if (logger && logger->isErrorEnabled())
        logger->error(zvl::String(pszMessage), ZVL_CODE_LOCATION);
    return false;
}

void KRFLogWarning(const zvl::ref<zvl::Logger>& logger, const char* pszMessage)
{
    if (logger && logger->isWarningEnabled())
        logger->warning(zvl::String(pszMessage), ZVL_CODE_LOCATION);
}

KRFTextWriter::KRFTextWriter(KRFParser& parser) : m_parser(parser), m_uiLineStart(0), m_bWritten(true)
{
    m_buffer.reserve(KRF_TEXT_PIECE + 1024);
}

KRFTextWriter::~KRFTextWriter() = default;

void KRFTextWriter::MakeRoom()
{
    // Doubling the capacity keeps the number of reallocations low while a long line grows.
    if (m_buffer.capacity() - m_buffer.size() < 64)
        m_buffer.reserve(m_buffer.capacity() * 2);
}

void KRFTextWriter::Int(int iValue)
{
    MakeRoom();
    char szDigits[16];
    const std::to_chars_result result = std::to_chars(szDigits, szDigits + sizeof szDigits, iValue);
    m_buffer.insert(m_buffer.end(), szDigits, result.ptr);
}

void KRFTextWriter::Fixed(double dValue)
{
    // "%f" of the largest floats and doubles needs up to 317 characters.
    char szDigits[352];
    const std::to_chars_result result =
        std::to_chars(szDigits, szDigits + sizeof szDigits, dValue, std::chars_format::fixed, 6);
    // If formatting fails the range is empty and nothing is added.
    m_buffer.insert(m_buffer.end(), szDigits, result.ec == std::errc() ? result.ptr : szDigits);
}

void KRFTextWriter::General(double dValue)
{
    char szDigits[64];
    const std::to_chars_result result =
        std::to_chars(szDigits, szDigits + sizeof szDigits, dValue, std::chars_format::general, 6);
    m_buffer.insert(m_buffer.end(), szDigits, result.ec == std::errc() ? result.ptr : szDigits);
}

void KRFTextWriter::Char(char c)
{
    m_buffer.push_back(c);
}

void KRFTextWriter::Text(const KRString& sText)
{
    const std::string narrow = KRFToNarrowText(sText);
    m_buffer.insert(m_buffer.end(), narrow.begin(), narrow.end());
}

void KRFTextWriter::Text(const char* pszText)
{
    for (; pszText && *pszText; ++pszText)
        m_buffer.push_back(*pszText);
}

void KRFTextWriter::EndLine()
{
    m_buffer.push_back('\n');
    // LineLength counts from here, so it is 0 right after a line end.
    m_uiLineStart = m_buffer.size();
    // A failed write stays in m_bWritten, which the last Flush answers.
    if (m_buffer.size() >= KRF_TEXT_PIECE)
        static_cast<void>(Flush());
}

void KRFTextWriter::Discard()
{
    // Pieces that EndLine has already flushed are with the parser and cannot be taken back.
    m_buffer.clear();
    m_uiLineStart = 0;
}

bool KRFTextWriter::Flush()
{
    if (!m_buffer.empty())
    {
        // Write stands before the old flag, so it is called even after a failure, while
        // m_bWritten, once false, stays false.
        m_bWritten = m_parser.Write(reinterpret_cast<const unsigned char*>(m_buffer.data()),
                                    static_cast<int>(m_buffer.size())) &&
                     m_bWritten;
        m_buffer.clear();
        m_uiLineStart = 0;
    }
    return m_bWritten;
}
