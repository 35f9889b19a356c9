// The block base: reference count, positions, header and end handling,
// header records, and the item readers that every block loads its numbers
// with.
//
// Item readers run over millions of lines or values, so they allocate nothing
// per item. Binary items are copied out of the parser's in-memory data section
// a whole run at a time (one bounds check, words swapped on the way). ASCII
// items are scanned in bulk where their lines lie in the parser's input buffer
// as long as the lines are the common value lines (KROKRFValueLines.h): no
// call and no copy per line, the arrays prepared for writing a piece ahead.
// Any other line stops the bulk scan and is scanned from the 8-bit text of the
// parser's current line, which is never widened for them, with the engine's
// scanners that give a formatted scan's results. Narrow items (up to eight integers or three
// floats) follow a formatted scan of blank-separated numbers, which stops at
// the first text that is no number; wider items are split into words by the
// engine string's word rules (blanks, tabs and commas separate, a comma after
// a separator is a word of its own), each word converted on its own with a
// default when it is missing or no number. A number that a line does not
// supply reads as 0 (0.0), or as the reader's stated default.

#include "KRF/KROKRFBlock.h"

#include "Foundation/KROCompress.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROLargeBuffer.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRF/KROKRFValueLines.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlNumberParser.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// Formatted scans take up to this many values per item; wider items are
// split into words.
const int KRF_MAX_SCANNED_INTS = 8;
const int KRF_MAX_SCANNED_FLOATS = 3;
// Items of ASCII lines scanned into their arrays per step, whose memory is
// prepared for writing just before (a few hundred kilobytes at most).
const int KRF_ITEMS_PER_PIECE = 16384;

// What a compressed section of a model's arrays may unpack to
// (CompressedArraysHold): an allowance for small blocks of any contents,
// and beyond it so many times its stored bytes (real coordinates and
// connectivity compress five to sixteen times, a stream of zeros a million
// times).
const long long KRF_MODEL_ARRAY_ALLOWANCE = 2LL << 20;
const long long KRF_MAX_MODEL_ARRAY_RATIO = 256;
// How many listed block ids a stored byte of a compressed section stands
// for at most, beyond the blocks of the listed kind the file holds
// (ReadIDList).
const long long KRF_IDS_PER_STORED_BYTE = 16;

const char* const MSG_NOT_PARSED = "Block not parsed";
const char* const MSG_NO_VALUES = "No values in block. Cannot read block";
const char* const MSG_NO_NODES = "No nodes in block. Cannot read block";

template <typename Char>
bool IsLineEnd(Char c)
{
    return c == Char('\n') || c == Char('\r');
}

template <typename Char>
bool IsWordSeparator(Char c)
{
    return c == Char(' ') || c == Char('\t') || c == Char(',');
}

// The C locale's white space; the lines scanned here are 8-bit text.
template <typename Char>
bool IsSpaceChar(Char c)
{
    return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

// A formatted scan of one zero-terminated 8-bit line: each conversion skips
// white space and reads one number as "%d" and "%f" do; after the first
// conversion that fails nothing more is read.
class LineScan
{
public:
    explicit LineScan(const char* pszLine) : m_psz(pszLine) {}

    bool Int(int* piValue)
    {
        if (!m_psz)
            return false;
        m_psz = KRScanInt(m_psz, piValue);
        return m_psz != nullptr;
    }
    bool Float(float* pfValue)
    {
        if (!m_psz)
            return false;
        m_psz = KRScanFloat(m_psz, pfValue);
        return m_psz != nullptr;
    }

private:
    const char* m_psz;
};

// The words of one line by the engine string's word rules, as text ranges;
// past the last word every word is empty. Wide text and the 8-bit text of
// the parser's lines split alike.
template <typename Char>
class WordScan
{
public:
    WordScan(const Char* pszLine, int iLength) : m_p(pszLine), m_pEnd(pszLine + iLength) {}

    void Next(const Char*& pBegin, const Char*& pEnd)
    {
        while (m_p < m_pEnd && (*m_p == Char(' ') || *m_p == Char('\t')))
            ++m_p;
        if (m_p >= m_pEnd)
        {
            pBegin = pEnd = m_pEnd;
            return;
        }
        // The first character belongs to the word whatever it is.
        pBegin = m_p;
        const Char* q = m_p + 1;
        while (q < m_pEnd && !IsWordSeparator(*q))
            ++q;
        m_p = q < m_pEnd ? q + 1 : m_pEnd;
        pEnd = q;
        if (IsLineEnd(pEnd[-1]))
        {
            --pEnd;
            if (pEnd - pBegin >= 2 && IsLineEnd(pEnd[-1]))
                --pEnd;
        }
    }

    int NextInt(int iDefault)
    {
        const Char* pBegin = nullptr;
        const Char* pEnd = nullptr;
        Next(pBegin, pEnd);
        return WordAsInt(pBegin, pEnd, iDefault);
    }

    float NextFloat(float fDefault)
    {
        const Char* pBegin = nullptr;
        const Char* pEnd = nullptr;
        Next(pBegin, pEnd);
        return WordAsFloat(pBegin, pEnd, fDefault);
    }

    // KRString::AsInt of the word: its leading integer, trailing text ignored.
    static int WordAsInt(const Char* pBegin, const Char* pEnd, int iDefault)
    {
        int iValue = iDefault;
        if (pBegin >= pEnd || !KRScanInt(pBegin, &iValue, pEnd))
            return iDefault;
        return iValue;
    }

    // KRString::AsFloat of the word: a number with nothing but white space
    // around it.
    static float WordAsFloat(const Char* pBegin, const Char* pEnd, float fDefault)
    {
        if (pBegin >= pEnd)
            return fDefault;
        const Char* p = pBegin;
        while (p < pEnd && IsSpaceChar(*p))
            ++p;
        if (p == pEnd)
            return 0.0f;
        const Char* pNumberEnd = nullptr;
        const double dValue = zvl::NumberParser::parseDouble(p, &pNumberEnd);
        if (pNumberEnd == p || pNumberEnd > pEnd)
            return fDefault;
        for (; pNumberEnd < pEnd; ++pNumberEnd)
        {
            if (!IsSpaceChar(*pNumberEnd))
                return fDefault;
        }
        return static_cast<float>(dValue);
    }

private:
    const Char* m_p;
    const Char* m_pEnd;
};

using WideWordScan = WordScan<wchar_t>;
using LineWordScan = WordScan<char>;

zvl::String BlockToZvl(const KRString& s)
{
    return KRZvlConvertApi::toString(s);
}

} // namespace

KRFBlock::KRFBlock(KRFParser* pParser, int iBlockID)
    : m_iBlockID(iBlockID),
      m_bParsed(false),
      m_bRead(false),
      m_blockType(KRF_UNKNOWN),
      m_pParser(pParser),
      m_blockStartPos(-1),
      m_iKeywordLine(0),
      m_iDataSize(-1),
      m_iRefCount(0),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krf"))),
      m_iRangeIDs(0)
{
}

KRFBlock::~KRFBlock() = default;

KRString KRFBlock::GetBlockInfo()
{
    return KRString::MakeFormWide(L"%ls - ID: %d", GetBlockTokenText(m_blockType), m_iBlockID);
}

bool KRFBlock::VerifyBlock()
{
    return true;
}

KRString KRFBlock::GetToken() const
{
    return GetBlockToken(m_blockType);
}

int KRFBlock::AddRef()
{
    return ++m_iRefCount;
}

int KRFBlock::Release()
{
    if (--m_iRefCount < 1)
    {
        delete this;
        return 0;
    }
    return m_iRefCount;
}

bool KRFBlock::SetBlockStart()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    // The first pass starts right after the keyword line; a block parsed
    // again from its start (Clone) keeps the line it was found at.
    if (m_iKeywordLine == 0 && m_pParser->IsAsciiFile())
        m_iKeywordLine = m_pParser->GetLineNumber();
    return m_pParser->GetCurrentFilePos(&m_blockStartPos);
}

bool KRFBlock::GotoBlockStart()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    return m_blockStartPos >= 0 && m_pParser->GotoFilePos(m_blockStartPos) == 0;
}

bool KRFBlock::Clone(const KRFBlock* pSource)
{
    ZVL_ASSERT_RETURN(pSource, false);
    ZVL_ASSERT_RETURN(pSource->m_pParser == m_pParser, false);
    m_blockStartPos = pSource->m_blockStartPos;
    m_iKeywordLine = pSource->m_iKeywordLine;
    m_bParsed = false;
    m_bRead = false;
    if (!GotoBlockStart())
        return false;
    return ParseBlock();
}

bool KRFBlock::Error(KRString sMessage, const zvl::CodeLocation& location)
{
    if (m_logger && m_logger->isErrorEnabled())
    {
        m_logger->error(zvl::String("%1\nBlock Type: %2. ID: %3")
                            .arg(BlockToZvl(sMessage))
                            .arg(zvl::String(GetBlockTokenText(m_blockType)))
                            .arg(m_iBlockID),
                        location);
    }
    return false;
}

void KRFBlock::PassedOver(int iLine, const KRString& sWhat) const
{
    if (!m_logger || !m_logger->isWarningEnabled())
        return;
    const zvl::String sText = zvl::String("%1 is passed over").arg(BlockToZvl(sWhat));
    m_logger->warning(iLine > 0 ? zvl::String("line %1: %2").arg(iLine).arg(sText) : sText, ZVL_CODE_LOCATION);
}

KRString KRFBlock::KeywordLineName() const
{
    return KRString::MakeFormWide(L"%ls %d", GetBlockTokenText(m_blockType), m_iBlockID);
}

// ---------------------------------------------------------------------------
// Headers and ends

bool KRFBlock::SkipHeader()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_pParser->IsAsciiFile())
    {
        for (;;)
        {
            if (!m_pParser->ReadNextLineText())
                return false;
            const char* pszLine = m_pParser->GetCurrentLineText();
            if (pszLine[0] == '\0')
                return false;
            if (pszLine[0] != '%')
            {
                m_pParser->SetPendingLine();
                return true;
            }
        }
    }
    int iHeaderSize = 0;
    int iDataSize = 0;
    return m_pParser->ReadOneInt(&iHeaderSize) && m_pParser->ReadOneInt(&iDataSize) &&
           m_pParser->SkipForward(static_cast<long long>(iHeaderSize) - 8);
}

int KRFStartRead(KRFBlock& block)
{
    if (block.IsRead())
        return 0;
    if (!block.IsParsed())
        return block.Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION) ? 1 : -1;
    return block.GotoBlockStart() ? 1 : -1;
}

bool KRFBlock::FinishRead(bool bRead)
{
    if (!bRead)
    {
        FreeBlock();
        return false;
    }
    m_bRead = true;
    return true;
}

bool KRFBlock::StartReadBlock()
{
    if (!m_bParsed)
        return Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
    if (!GotoBlockStart())
        return false;
    if (!SkipHeader())
        return Error(KRString(L"Error skipping header"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFBlock::SkipDataSection(int iDataSize)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_pParser->IsAsciiFile())
        return false;
    // Writers store sizes of 0 and more; a negative one would later be taken
    // for "no section" and the block read from the wrong place.
    if (iDataSize < 0)
        return Error(KRString(L"Illegal data size found."), ZVL_CODE_LOCATION);
    int iMarker = 0;
    if (!m_pParser->SeekForward(iDataSize) || !m_pParser->ReadOneInt(&iMarker))
        return false;
    if (!m_pParser->IsEndOfBlock(iMarker))
        return Error(KRString(L"End of block marker not found at expected position."), ZVL_CODE_LOCATION);
    m_iDataSize = iDataSize;
    return true;
}

bool KRFBlock::SkipBlockContents(int iMinHeaderSize, int* piNumDataLines, int* piHeaderSize)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_pParser->IsAsciiFile())
    {
        int iNumDataLines = 0;
        for (;;)
        {
            if (!m_pParser->ReadNextLineText())
                return false;
            const char cFirst = m_pParser->GetCurrentLineText()[0];
            if (cFirst == '\0')
                break;
            if (cFirst == '*')
            {
                m_pParser->SetPendingLine();
                break;
            }
            if (cFirst != '%')
                ++iNumDataLines;
        }
        if (piNumDataLines)
            *piNumDataLines = iNumDataLines;
        m_pParser->GetCurrentLine();
        return true;
    }
    int iHeaderSize = 0;
    int iDataSize = 0;
    if (!m_pParser->ReadOneInt(&iHeaderSize) || !m_pParser->ReadOneInt(&iDataSize))
        return false;
    if (piHeaderSize)
        *piHeaderSize = iHeaderSize;
    if (iMinHeaderSize > 0 && !ValidateHeaderSize(iHeaderSize, iMinHeaderSize))
        return false;
    return m_pParser->SkipForward(static_cast<long long>(iHeaderSize) - 8) && SkipDataSection(iDataSize);
}

bool KRFBlock::ValidateHeaderSize(int iHeaderSize, int iMinSize)
{
    if (iHeaderSize >= iMinSize && iHeaderSize <= KRF_MAX_HEADER_SIZE)
        return true;
    return Error(KRString(L"Illegal header size found."), ZVL_CODE_LOCATION);
}

bool KRFBlock::WriteHeader()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_pParser->IsAsciiFile())
        return m_pParser->WriteLine(KRString::MakeFormWide(L"%ls %d", GetBlockTokenText(m_blockType), m_iBlockID));
    return m_pParser->Write(KRFBlockTypeToBinaryBlockTypeID(m_blockType)) && m_pParser->Write(m_iBlockID);
}

bool KRFBlock::WriteEOB()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_pParser->IsAsciiFile())
        return m_pParser->WriteLine(KRString(L""));
    return m_pParser->WriteEOB();
}

bool KRFBlock::StartWriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_bParsed && !m_bRead)
        return Error(KRString(L"Block not read"), ZVL_CODE_LOCATION);
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFBlock::DataSectionHolds(int iDataSize, long long iNumRecords, long long iRecordSize, bool* pbHolds)
{
    ZVL_ASSERT_RETURN(m_pParser && pbHolds, false);
    KRFParser& parser = *m_pParser;
    // A negative size holds nothing; the section skip refuses it too, but a
    // first pass that took it for "unknown" would size its lists by a count
    // no section checks (a geometry block of 100 million steps from a few
    // bytes).
    if (iDataSize < 0)
        return Error(KRString(L"Illegal data size found."), ZVL_CODE_LOCATION);
    // The stored size alone proves nothing: a 3 KB file that states a 2 GB
    // section and as many steps as fit into it made 20 million placeholder
    // steps before the section was found missing. The bytes the file holds
    // behind the header bound a section, so a count they hold costs no more
    // than the file's size.
    const long long iRemaining = parser.GetRemainingInputSize();
    const long long iNumBytes = iNumRecords * iRecordSize;
    if (!parser.IsCompressedFile())
    {
        *pbHolds = iNumRecords <= 0 || (iNumBytes <= iDataSize && iNumBytes <= iRemaining);
        return true;
    }
    // A compressed section can unpack to a thousand times and more what it
    // stores: 1.3 KB of a stream of zeros held 200 million element groups
    // (23 GB of group objects) or 15 million steps. Records that become
    // objects of their own are held to one per stored byte (its size word
    // aside), which bounds their objects by the file whatever the stream
    // holds; whether it unpacks to the records is checked as the second pass
    // reads them, so the section is unpacked once.
    const long long iStored = std::min<long long>(iDataSize - 4LL, iRemaining);
    *pbHolds = iNumRecords <= 0 ||
               (iNumRecords <= iStored && (iNumBytes <= iStored || iNumBytes <= KRMaxDecompressedSize(iStored)));
    return true;
}

bool KRFBlock::CompressedSectionHolds(int iDataSize, long long iNumRecords, long long iRecordSize)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (!m_pParser->IsCompressedFile())
        return true;
    bool bHolds = false;
    if (!DataSectionHolds(iDataSize, iNumRecords, iRecordSize, &bHolds))
        return false;
    return bHolds || Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
}

bool KRFBlock::CompressedArraysHold(long long iNumBytes)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    // A compressed file stores a section of coordinates or connectivity in
    // a fifth to a sixteenth of its bytes (a regular grid's coordinates, a
    // plate's, a regular grid's hexahedra); a stream of zeros in a millionth.
    // The arrays of every block of a geometry are held together, so each is
    // held to its own stored bytes (its size word aside): 1.9 KB stood for
    // 170 million nodes (2 GB unpacked, 4 GB of vectors), and fifty such
    // blocks in a few kilobytes would pass any limit per section. A count
    // beyond the payload is left to the reads, which find the section too
    // short for it.
    KRFParser& parser = *m_pParser;
    const long long iStored = std::max(0LL, static_cast<long long>(m_iDataSize) - 4);
    if (!parser.IsCompressedFile() || !parser.InDataBlock() || iNumBytes > parser.GetDataBlockSize() ||
        iNumBytes <= std::max(KRF_MODEL_ARRAY_ALLOWANCE, KRF_MAX_MODEL_ARRAY_RATIO * iStored))
        return true;
    return Error(KRString(L"Error reading data section of a block into memory"), ZVL_CODE_LOCATION);
}

bool KRFBlock::StartReadDataSection(int* piPayloadSize)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    if (m_pParser->StartReadDataBlock(m_iDataSize, piPayloadSize))
        return true;
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(zvl::String("Error reading start of data block"), ZVL_CODE_LOCATION);
    return false;
}

bool KRFBlock::WriteRecordAndDataSection(const void* pRecord, int iRecordSize, int32_t* piRecordDataSize,
                                         bool bSectionWritten)
{
    ZVL_ASSERT_RETURN(m_pParser && pRecord && piRecordDataSize, false);
    int iDataSize = 0;
    if (!m_pParser->FinishWriteDataBlock(&iDataSize) || !bSectionWritten)
        return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
    *piRecordDataSize = iDataSize;
    if (!m_pParser->Write(static_cast<const unsigned char*>(pRecord), iRecordSize) || !m_pParser->WriteDataBlock())
        return Error(KRString(L"Error writing data block to file"), ZVL_CODE_LOCATION);
    return true;
}

bool KRFBlock::ReadRecord(void* pRecord, const KRFRecordLayout& layout)
{
    ZVL_ASSERT_RETURN(pRecord && m_pParser && layout.iNumFields > 0, false);
    m_pParser->ClearReadCount();

    int iOwnSize = 0;
    if (!m_pParser->ReadOneInt(&iOwnSize))
        return false;
    if (layout.iMinSize > 0 && !ValidateHeaderSize(iOwnSize, layout.iMinSize))
        return false;
    return ReadRecordFields(pRecord, layout, iOwnSize);
}

bool KRFBlock::ReadRecordFields(void* pRecord, const KRFRecordLayout& layout, int iOwnSize)
{
    ZVL_ASSERT_RETURN(pRecord && m_pParser && layout.iNumFields > 0, false);
    unsigned char* pubRecord = static_cast<unsigned char*>(pRecord);
    std::memcpy(pubRecord + layout.pFields[0].iOffset, &iOwnSize, 4);

    // Optional fields are taken only when they lie wholly inside the own
    // size, and the rest of the record is skipped from where reading stopped,
    // so an own size that is no multiple of four leaves the file at the
    // record's end rather than in the middle of the next value.
    int iConsumed = 4;
    for (int i = 1; i < layout.iNumFields; ++i)
    {
        const KRFRecordField& field = layout.pFields[i];
        unsigned char* pubField = pubRecord + field.iOffset;
        const int iFieldSize = field.kind == KRF_FIELD_TEXT ? KRF_TEXT_FIELD_SIZE : 4;
        if (field.iOffset >= layout.iRequiredSize && field.iOffset + iFieldSize > iOwnSize)
        {
            if (field.kind == KRF_FIELD_TEXT)
                std::memset(pubField, 0, KRF_TEXT_FIELD_SIZE);
            else if (field.kind == KRF_FIELD_FLOAT)
                std::memcpy(pubField, &field.fAbsent, 4);
            else
                std::memcpy(pubField, &field.iAbsent, 4);
            continue;
        }
        bool bRead = false;
        if (field.kind == KRF_FIELD_TEXT)
        {
            char szText[KRF_TEXT_FIELD_SIZE];
            bRead = m_pParser->ReadC80(szText);
            if (bRead)
                std::memcpy(pubField, szText, KRF_TEXT_FIELD_SIZE);
        }
        else if (field.kind == KRF_FIELD_FLOAT)
        {
            float fValue = 0.0f;
            bRead = m_pParser->ReadOneFloat(&fValue);
            if (bRead)
                std::memcpy(pubField, &fValue, 4);
        }
        else
        {
            int iValue = 0;
            bRead = m_pParser->ReadOneInt(&iValue);
            if (bRead)
                std::memcpy(pubField, &iValue, 4);
        }
        if (!bRead)
            return false;
        iConsumed = field.iOffset + iFieldSize;
    }
    return m_pParser->SkipForward(static_cast<long long>(iOwnSize) - iConsumed);
}

bool KRFBlock::CheckItemCount(long long iNumItems, long long iValuesPerItem, long long iBytesPerItem)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    bool bFits = iNumItems >= 0;
    if (bFits && m_pParser->IsAsciiFile())
    {
        const long long iRemaining = m_pParser->GetRemainingInputSize();
        // One line per item, at least one character per value; the last line
        // may lack its line end.
        const long long iValues = iValuesPerItem > 1 ? iValuesPerItem : 1;
        bFits = iNumItems <= (iRemaining + 1) / iValues;
    }
    else if (bFits && iBytesPerItem > 0)
    {
        // The promised bytes first (no product can overflow then), then what
        // a compressed section really unpacks to.
        bFits = iNumItems <= m_pParser->GetRemainingInputSize() / iBytesPerItem &&
                m_pParser->InputHolds(iNumItems * iBytesPerItem);
    }
    if (bFits)
        return true;
    return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
}

// ---------------------------------------------------------------------------
// Option line helpers

KRString KRFBlock::GetString(KRString& sLine)
{
    const int iFirst = sLine.Find(L'"');
    if (iFirst < 0)
        return KRString();
    int iEnd = sLine.Find(L'"', iFirst + 1);
    if (iEnd < 0)
    {
        iEnd = sLine.Length();
        while (iEnd > iFirst + 1 && IsLineEnd(sLine[iEnd - 1]))
            --iEnd;
    }
    return sLine.Mid(iFirst + 1, iEnd - iFirst - 1);
}

int KRFBlock::GetID(KRString& sLine)
{
    const int iHash = sLine.Find(L'#');
    if (iHash < 0)
        return 0;
    const wchar_t* pszLine = ~sLine;
    const int iNext = sLine.Find(L'#', iHash + 1);
    const wchar_t* pEnd = pszLine + (iNext < 0 ? sLine.Length() : iNext);
    return WideWordScan::WordAsInt(pszLine + iHash + 1, pEnd, 0);
}

// ---------------------------------------------------------------------------
// Item readers

bool KRFBlock::CheckParsedAndCount(int iNumItems, const char* pszCountMessage)
{
    if (!m_bParsed)
        return Error(KRString(MSG_NOT_PARSED), ZVL_CODE_LOCATION);
    if (iNumItems <= 0)
        return Error(KRString(pszCountMessage), ZVL_CODE_LOCATION);
    ZVL_ASSERT_RETURN(m_pParser, false);
    return true;
}

namespace {

// How the item readers take numbers of each kind: the widest item read by one
// formatted scan, one number of a formatted scan, and one word.
template <class T>
struct ItemNumbers;

template <>
struct ItemNumbers<int>
{
    static const int MAX_SCANNED = KRF_MAX_SCANNED_INTS;
    static bool Scan(LineScan& scan, int* piValue) { return scan.Int(piValue); }
    static int Word(LineWordScan& words, int iDefault) { return words.NextInt(iDefault); }
};

template <>
struct ItemNumbers<float>
{
    static const int MAX_SCANNED = KRF_MAX_SCANNED_FLOATS;
    static bool Scan(LineScan& scan, float* pfValue) { return scan.Float(pfValue); }
    static float Word(LineWordScan& words, float fDefault) { return words.NextFloat(fDefault); }
};

// Items of [id] and iValuesPerItem numbers each; ids and numbers that a line
// does not supply take the given defaults.
template <class T>
bool ReadNumberItems(KRFParser& parser, T* pValues, int iValuesPerItem, int iNumItems, int* piIDs, int iDefaultID,
                     T defaultValue)
{
    using Numbers = ItemNumbers<T>;
    const size_t uiStride = static_cast<size_t>(iValuesPerItem);
    if (!parser.IsAsciiFile())
        return parser.ReadWordItems(piIDs, pValues, iValuesPerItem, iNumItems);
    const bool bScanBuffered = iValuesPerItem <= Numbers::MAX_SCANNED && (iValuesPerItem > 0 || piIDs);
    // The arrays are often fresh memory: prepared a piece ahead.
    KRWriteAhead valuesAhead(pValues, pValues ? sizeof(T) * uiStride * static_cast<size_t>(iNumItems) : 0);
    KRWriteAhead idsAhead(piIDs, piIDs ? sizeof(int) * static_cast<size_t>(iNumItems) : 0);
    for (int i = 0; i < iNumItems; ++i)
    {
        if (bScanBuffered)
        {
            // The common lines in bulk, a piece of the arrays at a time; the
            // line that stops them below.
            const int iPiece = std::min(iNumItems - i, KRF_ITEMS_PER_PIECE);
            valuesAhead.Reach(sizeof(T) * uiStride * static_cast<size_t>(i + iPiece));
            idsAhead.Reach(sizeof(int) * static_cast<size_t>(i + iPiece));
            i += krfvalues::ScanBufferedLines(parser, iPiece, [&](const char* pcLine, int k) {
                const size_t uiItem = static_cast<size_t>(i) + static_cast<size_t>(k);
                return krfvalues::ScanValueLine(pcLine, piIDs ? piIDs + uiItem : nullptr,
                                                pValues ? pValues + uiItem * uiStride : nullptr, iValuesPerItem);
            });
            if (i == iNumItems)
                break;
        }
        if (!parser.ReadNextLineText())
            return false;
        T* pItem = pValues ? pValues + i * uiStride : nullptr;
        if (iValuesPerItem <= Numbers::MAX_SCANNED)
        {
            LineScan scan(parser.GetCurrentLineText());
            if (piIDs && !scan.Int(piIDs + i))
                piIDs[i] = iDefaultID;
            for (int j = 0; j < iValuesPerItem; ++j)
            {
                if (!Numbers::Scan(scan, pItem + j))
                    pItem[j] = defaultValue;
            }
        }
        else
        {
            LineWordScan words(parser.GetCurrentLineText(), parser.GetCurrentLineLength());
            if (piIDs)
                piIDs[i] = words.NextInt(iDefaultID);
            for (int j = 0; j < iValuesPerItem; ++j)
                pItem[j] = Numbers::Word(words, defaultValue);
        }
    }
    // The caller may hold the current line's string.
    parser.GetCurrentLine();
    return true;
}

// A vector scanned as three floats; missing components read as 0.
void ScanVector(LineScan& scan, KRVector* pVec)
{
    float afValues[3] = {0.0f, 0.0f, 0.0f};
    for (float& fValue : afValues)
    {
        if (!scan.Float(&fValue))
            fValue = 0.0f;
    }
    pVec->Set(afValues[0], afValues[1], afValues[2]);
}

void ScanID(LineScan& scan, int* piIDs, int i)
{
    if (piIDs && !scan.Int(piIDs + i))
        piIDs[i] = 0;
}

} // namespace

bool KRFBlock::ReadData(KRIntArray* paiValues, int iValuesPerItem, int iNumItems, KRIntArray* paiIDs)
{
    ZVL_ASSERT_RETURN(paiValues, false);
    if (!m_bParsed)
        return Error(KRString(MSG_NOT_PARSED), ZVL_CODE_LOCATION);
    if (iNumItems <= 0 || iValuesPerItem <= 0)
        return Error(KRString(MSG_NO_VALUES), ZVL_CODE_LOCATION);
    ZVL_ASSERT_RETURN(m_pParser, false);
    ZVL_ASSERT_RETURN(!paiIDs || paiIDs->GetNumItems() >= iNumItems, false);

    // The array is sized from the counts, so the counts must fit the data.
    const long long iTotal = static_cast<long long>(iValuesPerItem) * iNumItems;
    const long long iBytesPerItem = 4LL * (iValuesPerItem + (paiIDs ? 1 : 0));
    if (iTotal > INT_MAX)
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    if (!CheckItemCount(iNumItems, iValuesPerItem, iBytesPerItem))
        return false;
    if (paiValues->GetNumAllocated() < iTotal)
        paiValues->Alloc(static_cast<int>(iTotal), -1, true);
    else if (paiValues->GetNumItems() < iTotal)
        paiValues->SetNumItems(static_cast<int>(iTotal));
    if (paiValues->GetNumItems() < iTotal)
        return false;
    return ReadNumberItems(*m_pParser, paiValues->GetDataPtr(), iValuesPerItem, iNumItems,
                           paiIDs ? paiIDs->GetDataPtr() : nullptr, 0, 0);
}

bool KRFBlock::ReadData(int* piValues, int iValuesPerItem, int iNumItems, int* piIDs)
{
    if (!CheckParsedAndCount(iNumItems, MSG_NO_NODES))
        return false;
    if (iValuesPerItem < 0)
        return Error(KRString(MSG_NO_NODES), ZVL_CODE_LOCATION);
    ZVL_ASSERT_RETURN(piValues || iValuesPerItem == 0, false);
    return ReadNumberItems(*m_pParser, piValues, iValuesPerItem, iNumItems, piIDs, 0, 0);
}

bool KRFBlock::ReadData(KRFloatArray* pafValues, int iValuesPerItem, int iNumItems, KRIntArray* paiIDs)
{
    ZVL_ASSERT_RETURN(pafValues, false);
    if (!CheckParsedAndCount(iNumItems, MSG_NO_NODES))
        return false;
    if (iValuesPerItem <= 0)
        return Error(KRString(MSG_NO_NODES), ZVL_CODE_LOCATION);
    ZVL_ASSERT_RETURN(static_cast<long long>(iValuesPerItem) * iNumItems <= pafValues->GetNumItems(), false);
    ZVL_ASSERT_RETURN(!paiIDs || paiIDs->GetNumItems() >= iNumItems, false);
    // An item whose line supplies no number is undefined, id -1.
    return ReadNumberItems(*m_pParser, pafValues->GetDataPtr(), iValuesPerItem, iNumItems,
                           paiIDs ? paiIDs->GetDataPtr() : nullptr, -1, FLT_MAX);
}

bool KRFBlock::ReadData(float* pfValues, int iValuesPerItem, int iNumItems, int* piIDs)
{
    ZVL_ASSERT_RETURN(pfValues, false);
    if (!CheckParsedAndCount(iNumItems, MSG_NO_NODES))
        return false;
    if (iValuesPerItem <= 0)
        return Error(KRString(MSG_NO_NODES), ZVL_CODE_LOCATION);
    return ReadNumberItems(*m_pParser, pfValues, iValuesPerItem, iNumItems, piIDs, 0, 0.0f);
}

bool KRFBlock::ReadData(KRVectorArray* paVectors, int iNumItems, KRIntArray* paiIDs)
{
    ZVL_ASSERT_RETURN(paVectors, false);
    if (!CheckParsedAndCount(iNumItems, MSG_NO_NODES))
        return false;
    ZVL_ASSERT_RETURN(paVectors->GetNumItems() >= iNumItems, false);
    ZVL_ASSERT_RETURN(!paiIDs || paiIDs->GetNumItems() >= iNumItems, false);
    return Read3DData(paiIDs ? paiIDs->GetDataPtr() : nullptr, paVectors->GetDataPtr(), nullptr, iNumItems);
}

bool KRFBlock::Read3DData(int* piMap, KRVector* pData, KRVector* pData2, int iNumItems)
{
    ZVL_ASSERT_RETURN(pData, false);
    if (!CheckParsedAndCount(iNumItems, MSG_NO_NODES))
        return false;
    return ReadVectorItems(piMap, pData, pData2, nullptr, iNumItems);
}

bool KRFBlock::Read1DData(int* piMap, KRVector* pVec, float* pfData, int iNumItems)
{
    ZVL_ASSERT_RETURN(pVec, false);
    ZVL_ASSERT_RETURN(pfData, false);
    if (!CheckParsedAndCount(iNumItems, MSG_NO_NODES))
        return false;
    return ReadVectorItems(piMap, pVec, nullptr, pfData, iNumItems);
}

bool KRFBlock::ReadVectorItems(int* piMap, KRVector* pVec, KRVector* pVec2, float* pfData, int iNumItems)
{
    KRFParser& parser = *m_pParser;
    if (!parser.IsAsciiFile())
        return parser.ReadVectorItems(piMap, pVec, pVec2, pfData, iNumItems);
    const int iNumValues = 3 + (pVec2 ? 3 : 0) + (pfData ? 1 : 0);
    // The arrays are often fresh memory: prepared a piece ahead.
    const size_t uiNumItems = static_cast<size_t>(iNumItems);
    KRWriteAhead vecAhead(pVec, sizeof(KRVector) * uiNumItems);
    KRWriteAhead vec2Ahead(pVec2, pVec2 ? sizeof(KRVector) * uiNumItems : 0);
    KRWriteAhead dataAhead(pfData, pfData ? sizeof(float) * uiNumItems : 0);
    KRWriteAhead idsAhead(piMap, piMap ? sizeof(int) * uiNumItems : 0);
    for (int i = 0; i < iNumItems; ++i)
    {
        // The common lines in bulk, a piece of the arrays at a time; the line
        // that stops them below.
        const int iPiece = std::min(iNumItems - i, KRF_ITEMS_PER_PIECE);
        const size_t uiReach = static_cast<size_t>(i + iPiece);
        vecAhead.Reach(sizeof(KRVector) * uiReach);
        vec2Ahead.Reach(sizeof(KRVector) * uiReach);
        dataAhead.Reach(sizeof(float) * uiReach);
        idsAhead.Reach(sizeof(int) * uiReach);
        i += krfvalues::ScanBufferedLines(parser, iPiece, [&](const char* pcLine, int k) {
            const int iItem = i + k;
            float afValues[7];
            const char* pcNext =
                krfvalues::ScanValueLine(pcLine, piMap ? piMap + iItem : nullptr, afValues, iNumValues);
            if (pcNext)
            {
                pVec[iItem].Set(afValues[0], afValues[1], afValues[2]);
                if (pVec2)
                    pVec2[iItem].Set(afValues[3], afValues[4], afValues[5]);
                if (pfData)
                    pfData[iItem] = afValues[iNumValues - 1];
            }
            return pcNext;
        });
        if (i == iNumItems)
            break;
        if (!parser.ReadNextLineText())
            return false;
        LineScan scan(parser.GetCurrentLineText());
        ScanID(scan, piMap, i);
        ScanVector(scan, pVec + i);
        if (pVec2)
            ScanVector(scan, pVec2 + i);
        if (pfData && !scan.Float(pfData + i))
            pfData[i] = 0.0f;
    }
    parser.GetCurrentLine();
    return true;
}

// ---------------------------------------------------------------------------
// Binary items in bulk

namespace {

// Items converted per step: small enough to stay in the cache, large enough
// to copy in long runs.
const int KRF_ITEMS_PER_CHUNK = 4096;

uint32_t Word(uint32_t uiWord, std::true_type /*swap*/)
{
    return __builtin_bswap32(uiWord);
}

uint32_t Word(uint32_t uiWord, std::false_type /*swap*/)
{
    return uiWord;
}

float FloatOfWord(uint32_t uiWord)
{
    float fValue;
    std::memcpy(&fValue, &uiWord, sizeof fValue);
    return fValue;
}

// Spreads the words of a chunk of items ([id] and 1 or 3 values each) into
// values or vectors and ids, swapping each word on the way when the file's
// byte order is the other one.
template <class Swap>
void SpreadItemWords(const uint32_t* puiWords, int iNumItems, bool bWithID, float* pfValues, KRVector* pVectors,
                     int* piIDs)
{
    const size_t uiStride = (pVectors ? 3 : 1) + (bWithID ? 1 : 0);
    const uint32_t* puiValue = puiWords + (bWithID ? 1 : 0);
    if (pVectors)
    {
        for (int i = 0; i < iNumItems; ++i, puiValue += uiStride)
        {
            pVectors[i].Set(FloatOfWord(Word(puiValue[0], Swap())), FloatOfWord(Word(puiValue[1], Swap())),
                            FloatOfWord(Word(puiValue[2], Swap())));
        }
    }
    else
    {
        for (int i = 0; i < iNumItems; ++i, puiValue += uiStride)
            pfValues[i] = FloatOfWord(Word(*puiValue, Swap()));
    }
    if (!bWithID)
        return;
    for (int i = 0; i < iNumItems; ++i)
        piIDs[i] = static_cast<int>(Word(puiWords[static_cast<size_t>(i) * uiStride], Swap()));
}

} // namespace

bool KRFBlock::ReadStepRecordStart(int* piStepNumber, KRString* psName, float* pfTime)
{
    return m_pParser->ReadOneInt(piStepNumber) && m_pParser->ReadC80AsString(psName) &&
           m_pParser->ReadOneFloat(pfTime);
}

bool KRFBlock::IDListFits(long long iNumIDs, KRFBlockType listedType)
{
    // Each id of a list makes a part or names a block to read: in a
    // compressed file a list may name as many ids as the file holds blocks
    // of the listed kind, and beyond them (ids that must repeat some or name
    // some it lacks) KRF_IDS_PER_STORED_BYTE for each stored byte of the
    // section, as 1.9 KB of one id repeated stood for 10 million parts. A
    // list of ascending ids compresses to some 0.4 bytes an id. Checked
    // before the section is unpacked for the list.
    const long long iListable =
        std::max(static_cast<long long>(m_pParser->GetNumBlocks(listedType)),
                 KRF_IDS_PER_STORED_BYTE * std::max(0LL, static_cast<long long>(m_iDataSize) - 4));
    return iNumIDs >= 0 && (!m_pParser->IsCompressedFile() || iNumIDs <= iListable) &&
           m_pParser->InputHolds(4LL * iNumIDs);
}

bool KRFBlock::ReadIDList(KRIntArray* paiIDs, int iNumIDs, KRFBlockType listedType)
{
    ZVL_ASSERT_RETURN(paiIDs, false);
    if (!IDListFits(iNumIDs, listedType))
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
    paiIDs->Free();
    if (iNumIDs == 0)
        return true;
    paiIDs->Alloc(iNumIDs, -1, true);
    return paiIDs->GetNumItems() == iNumIDs && m_pParser->ReadInts(paiIDs->GetDataPtr(), iNumIDs);
}

bool KRFBlock::ReadBinaryItems(KRFloatArray* pafValues, KRVectorArray* paVectors, KRIntArray* paiIDs, int iNumItems)
{
    ZVL_ASSERT_RETURN(m_pParser && ((pafValues != nullptr) != (paVectors != nullptr)), false);
    KRFParser& parser = *m_pParser;
    const bool bWithID = paiIDs != nullptr;
    const int iWordsPerItem = (paVectors ? 3 : 1) + (bWithID ? 1 : 0);
    if (pafValues)
        pafValues->Free();
    else
        paVectors->Free();
    if (paiIDs)
        paiIDs->Free();
    if (iNumItems == 0)
        return true;
    // The count sizes the arrays only once the section is known to hold it.
    if (iNumItems < 0 || !parser.InputHolds(static_cast<long long>(iNumItems) * iWordsPerItem * 4))
        return Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);

    // The arrays are written in full below; a failed read frees them.
    const auto fFail = [&] {
        if (pafValues)
            pafValues->Free();
        if (paiIDs)
            paiIDs->Free();
        return false;
    };
    if (pafValues && !bWithID)
    {
        // Plain floats go from the section (or straight from the file) into
        // their array in one copy.
        if (!pafValues->SizeUnfilled(iNumItems) || !parser.ReadFloats(pafValues->GetDataPtr(), iNumItems))
            return fFail();
        return true;
    }

    // Floats, vectors and ids are spread straight into their arrays from a
    // chunk of the file's words that stays in the cache: a staging copy of
    // the vectors would write every vector twice.
    if ((pafValues && !pafValues->SizeUnfilled(iNumItems)) || (paiIDs && !paiIDs->SizeUnfilled(iNumItems)) ||
        (paVectors && !paVectors->SizeUnfilled(iNumItems)))
    {
        if (paVectors)
            paVectors->Free();
        return fFail();
    }
    float* pfValues = pafValues ? pafValues->GetDataPtr() : nullptr;
    int* piIDs = paiIDs ? paiIDs->GetDataPtr() : nullptr;
    KRVector* pVectors = paVectors ? paVectors->GetDataPtr() : nullptr;
    const int iChunkSize = std::min(iNumItems, KRF_ITEMS_PER_CHUNK);
    const bool bSwap = parser.SwapsBytes();
    std::vector<uint32_t> auiWords(static_cast<size_t>(iChunkSize) * static_cast<size_t>(iWordsPerItem));
    // The arrays are fresh memory: its pages prepared a piece ahead.
    const size_t uiNumItems = static_cast<size_t>(iNumItems);
    KRWriteAhead valuesAhead(pfValues, pfValues ? uiNumItems * sizeof(float) : 0);
    KRWriteAhead idsAhead(piIDs, piIDs ? uiNumItems * sizeof(int) : 0);
    KRWriteAhead vectorsAhead(pVectors, pVectors ? uiNumItems * sizeof(KRVector) : 0);
    for (int iFirst = 0; iFirst < iNumItems; iFirst += iChunkSize)
    {
        const int iCount = std::min(iChunkSize, iNumItems - iFirst);
        if (!parser.ReadBytes(reinterpret_cast<unsigned char*>(auiWords.data()), iCount * iWordsPerItem * 4))
        {
            if (paVectors)
                paVectors->Free();
            return fFail();
        }
        float* pfChunkValues = pfValues ? pfValues + iFirst : nullptr;
        int* piChunkIDs = piIDs ? piIDs + iFirst : nullptr;
        KRVector* pChunkVectors = pVectors ? pVectors + iFirst : nullptr;
        const size_t uiDone = static_cast<size_t>(iFirst) + static_cast<size_t>(iCount);
        valuesAhead.Reach(uiDone * sizeof(float));
        idsAhead.Reach(uiDone * sizeof(int));
        vectorsAhead.Reach(uiDone * sizeof(KRVector));
        if (bSwap)
            SpreadItemWords<std::true_type>(auiWords.data(), iCount, bWithID, pfChunkValues, pChunkVectors,
                                            piChunkIDs);
        else
            SpreadItemWords<std::false_type>(auiWords.data(), iCount, bWithID, pfChunkValues, pChunkVectors,
                                             piChunkIDs);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Comma-separated lists

namespace {

// One word of a list: a single value, or the range first-last when it holds
// a '-' (the text before the first '-' and the text after it up to a further
// '-'); each part reads as KRString::AsInt with default 0.
struct ListWord
{
    int iFirst;
    int iLast;
    bool bRange;
};

ListWord ParseListWord(const wchar_t* pBegin, const wchar_t* pEnd)
{
    const wchar_t* pDash = pBegin;
    while (pDash < pEnd && *pDash != L'-')
        ++pDash;
    if (pDash == pEnd)
    {
        const int iValue = WideWordScan::WordAsInt(pBegin, pEnd, 0);
        return {iValue, iValue, false};
    }
    const wchar_t* pLastEnd = pDash + 1;
    while (pLastEnd < pEnd && *pLastEnd != L'-')
        ++pLastEnd;
    return {WideWordScan::WordAsInt(pBegin, pDash, 0), WideWordScan::WordAsInt(pDash + 1, pLastEnd, 0), true};
}

long long ListWordCount(const ListWord& word)
{
    return word.iLast < word.iFirst ? 0 : static_cast<long long>(word.iLast) - word.iFirst + 1;
}

} // namespace

bool KRFBlock::ReadCommaList(KRIntArray* paiValues, long long iMaxValues, bool* pbTooMany, bool bBlockIDs)
{
    *pbTooMany = false;
    KRFParser& parser = *m_pParser;
    if (!parser.ReadNextLine())
        return false;
    const KRString& sLine = parser.GetCurrentLine();
    for (;;)
    {
        if (sLine.IsEmpty() || sLine[0] == L'*' || sLine[0] == L'%')
        {
            parser.SetPendingLine();
            return true;
        }
        WideWordScan words(~sLine, sLine.Length());
        const int iNumWords = sLine.GetNumWords();
        for (int w = 0; w < iNumWords; ++w)
        {
            const wchar_t* pBegin = nullptr;
            const wchar_t* pEnd = nullptr;
            words.Next(pBegin, pEnd);
            const ListWord word = ParseListWord(pBegin, pEnd);
            if (word.bRange && bBlockIDs)
            {
                if (!AppendRangeBlockIDs(paiValues, word.iFirst, word.iLast, iMaxValues, pbTooMany))
                    return false;
                continue;
            }
            // A range expands a few characters into many values; it may not
            // take the list beyond what the caller can hold.
            if (paiValues->GetNumItems() + ListWordCount(word) > iMaxValues)
            {
                *pbTooMany = true;
                return false;
            }
            for (long long v = word.iFirst; v <= word.iLast; ++v)
                paiValues->AddGrow(static_cast<int>(v));
        }
        if (!parser.ReadNextLine())
            return false;
    }
}

bool KRFBlock::AppendRangeBlockIDs(KRIntArray* paiValues, int iFirst, int iLast, long long iMaxValues,
                                   bool* pbTooMany)
{
    // A range stands for every id in it, whether the file holds a block of
    // it or not: a listed block the file lacks is refused where the list is
    // used, as a single id is, and a list written again keeps it. What the
    // ranges of the file's lists stand for together is held to the file's
    // bytes before any id of them is made.
    const long long iCount = iLast < iFirst ? 0 : static_cast<long long>(iLast) - iFirst + 1;
    if (!m_pParser->TakeRangeIDs(iCount))
        return Error(KRString(L"The block's id ranges name more blocks than the file could list"), ZVL_CODE_LOCATION);
    m_iRangeIDs += iCount;
    if (paiValues->GetNumItems() + iCount > iMaxValues)
    {
        *pbTooMany = true;
        return false;
    }
    for (long long v = iFirst; v <= iLast; ++v)
        paiValues->AddGrow(static_cast<int>(v));
    return true;
}

bool KRFBlock::ReadLongCommaList(KRIntArray* paiValues, bool bBlockIDs)
{
    ZVL_ASSERT_RETURN(paiValues, false);
    ZVL_ASSERT_RETURN(m_pParser && m_pParser->IsAsciiFile(), false);
    // The lists that take any length name blocks; a range of a few
    // characters must not make a file ask for gigabytes.
    constexpr long long kMaxListValues = 1LL << 20;
    bool bTooMany = false;
    if (ReadCommaList(paiValues, kMaxListValues, &bTooMany, bBlockIDs))
        return true;
    if (bTooMany)
        Error(KRString(L"ReadCommaSeparatedData: Internal error. To many values found."), ZVL_CODE_LOCATION);
    return false;
}

bool KRFBlock::ReadCommaSeparatedData(KRIntArray* paiValues)
{
    return ReadLongCommaList(paiValues, false);
}

bool KRFBlock::ReadBlockIDList(KRIntArray* paiIDs)
{
    return ReadLongCommaList(paiIDs, true);
}

void KRFBlock::ReleaseRangeIDs()
{
    if (m_pParser)
        m_pParser->ReturnRangeIDs(m_iRangeIDs);
    m_iRangeIDs = 0;
}

bool KRFBlock::ReadCommaSeparatedData(int* piValues, int iNumValues)
{
    ZVL_ASSERT_RETURN(piValues || iNumValues <= 0, false);
    ZVL_ASSERT_RETURN(m_pParser && m_pParser->IsAsciiFile(), false);
    KRIntArray aiValues;
    bool bTooMany = false;
    // One value more than wanted is enough to know that the list is wrong.
    const bool bRead = ReadCommaList(&aiValues, static_cast<long long>(iNumValues) + 1, &bTooMany);
    if (!bRead && !bTooMany)
        return false;
    if (bTooMany || aiValues.GetNumItems() != iNumValues)
        return Error(KRString(L"ReadCommaSeparatedData: Internal error. To many values found."), ZVL_CODE_LOCATION);
    if (iNumValues > 0)
        std::memcpy(piValues, aiValues.GetDataPtr(), sizeof(int) * static_cast<size_t>(iNumValues));
    return true;
}

int KRFBlock::GetNumCommaSeparatedValues(KRString& sLine)
{
    WideWordScan words(~sLine, sLine.Length());
    const int iNumWords = sLine.GetNumWords();
    long long iCount = 0;
    for (int w = 0; w < iNumWords && iCount < INT_MAX; ++w)
    {
        const wchar_t* pBegin = nullptr;
        const wchar_t* pEnd = nullptr;
        words.Next(pBegin, pEnd);
        iCount += ListWordCount(ParseListWord(pBegin, pEnd));
    }
    return iCount < INT_MAX ? static_cast<int>(iCount) : INT_MAX;
}

namespace {

// KRString::AsInt of a word that is no blank, tab or line end: its leading
// integer, 0 when it has none or it lies outside the int range. Short
// decimal words are read here; anything else goes to the engine's scanner.
template <typename Char>
int WordLeadingInt(const Char* pBegin, const Char* pEnd)
{
    const Char* p = pBegin + (*pBegin == Char('-') || *pBegin == Char('+') ? 1 : 0);
    const Char* pDigitsEnd = p;
    long long iMagnitude = 0;
    while (pDigitsEnd < pEnd && pDigitsEnd - p < 10 && *pDigitsEnd >= Char('0') && *pDigitsEnd <= Char('9'))
        iMagnitude = iMagnitude * 10 + (*pDigitsEnd++ - Char('0'));
    const bool bMoreDigits = pDigitsEnd < pEnd && *pDigitsEnd >= Char('0') && *pDigitsEnd <= Char('9');
    if (pDigitsEnd == p || bMoreDigits)
        return WordScan<Char>::WordAsInt(pBegin, pEnd, 0);
    const long long iValue = *pBegin == Char('-') ? -iMagnitude : iMagnitude;
    return iValue < INT_MIN || iValue > INT_MAX ? 0 : static_cast<int>(iValue);
}

// One pass over a zero-terminated line. A word starts where
// KRString::GetNumWords counts one: after a blank, tab or comma, at a
// character that is no blank, tab or line end. It runs to the next separator
// or line end; a comma that starts a word is a word of its own.
template <typename Char>
int ScanWordInts(const Char* p, int* piValues, int iMaxValues)
{
    int iNumWords = 0;
    Char cPrevious = Char(' ');
    while (*p)
    {
        const Char c = *p;
        if (!IsWordSeparator(cPrevious) || c == Char(' ') || c == Char('\t') || IsLineEnd(c))
        {
            cPrevious = c;
            ++p;
            continue;
        }
        const Char* pEnd = p + 1;
        if (c != Char(','))
        {
            while (*pEnd && !IsWordSeparator(*pEnd) && !IsLineEnd(*pEnd))
                ++pEnd;
        }
        if (iNumWords < iMaxValues)
            piValues[iNumWords] = c == Char(',') ? 0 : WordLeadingInt(p, pEnd);
        ++iNumWords;
        cPrevious = pEnd[-1];
        p = pEnd;
    }
    return iNumWords;
}

} // namespace

bool KRFBlock::FirstWordIs(const KRString& sLine, const wchar_t* pszKeyword)
{
    WideWordScan words(~sLine, sLine.Length());
    const wchar_t* pBegin = nullptr;
    const wchar_t* pEnd = nullptr;
    words.Next(pBegin, pEnd);
    const size_t uiLength = std::wcslen(pszKeyword);
    return static_cast<size_t>(pEnd - pBegin) == uiLength && std::wmemcmp(pBegin, pszKeyword, uiLength) == 0;
}

int KRFBlock::SecondWordAsInt(const KRString& sLine, int iDefault)
{
    WideWordScan words(~sLine, sLine.Length());
    const wchar_t* pBegin = nullptr;
    const wchar_t* pEnd = nullptr;
    words.Next(pBegin, pEnd);
    return words.NextInt(iDefault);
}

int KRFBlock::ScanLineInts(const KRString& sLine, int* piValues, int iMaxValues)
{
    return ScanWordInts(~sLine, piValues, iMaxValues);
}

int KRFBlock::ScanLineInts(const char* pszLine, int* piValues, int iMaxValues)
{
    ZVL_ASSERT_RETURN(pszLine, 0);
    return ScanWordInts(pszLine, piValues, iMaxValues);
}

int KRFBlock::CountLineWords(const char* pszLine)
{
    ZVL_ASSERT_RETURN(pszLine, 0);
    return ScanWordInts(pszLine, static_cast<int*>(nullptr), 0);
}

void KRFBlock::ScanLineFloats(const KRString& sLine, float* pfValues, int iNumValues)
{
    WordScan words(~sLine, sLine.Length());
    for (int i = 0; i < iNumValues; ++i)
        pfValues[i] = words.NextFloat(0.0f);
}

int KRFBlock::ScanLineNumbers(const KRString& sLine, const char* pszKinds, int* piInts, float* pfFloats)
{
    // The 8-bit scanners take the line: numbers are ASCII, and any other
    // character ends a number as any non-number character does. The buffer
    // is kept, so no line allocates.
    thread_local std::string narrow;
    const wchar_t* pszWide = ~sLine;
    const int iLength = pszWide ? sLine.Length() : 0;
    narrow.assign(static_cast<size_t>(iLength), ' ');
    for (int i = 0; i < iLength; ++i)
        narrow[static_cast<size_t>(i)] = pszWide[i] > 0 && pszWide[i] < 128 ? static_cast<char>(pszWide[i]) : '\x7f';
    LineScan scan(narrow.c_str());
    int iNumScanned = 0;
    for (const char* p = pszKinds; *p; ++p, ++iNumScanned)
    {
        const bool bScanned = *p == 'i' ? scan.Int(piInts++) : scan.Float(pfFloats++);
        if (!bScanned)
            break;
    }
    return iNumScanned;
}

bool KRFBlock::WriteCommaSeparatedData(const KRIntArray& aiValues)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    const int iNumValues = aiValues.GetNumItems();
    std::wstring sPending;
    wchar_t szValue[16];
    for (int i = 0; i < iNumValues; ++i)
    {
        // Nine values on the first line, ten on every further one.
        if (i % 10 == 9)
        {
            if (!m_pParser->WriteLine(KRString(sPending.c_str())))
                return false;
            sPending.clear();
        }
        std::swprintf(szValue, sizeof szValue / sizeof szValue[0], L"%d", aiValues.Get(i));
        sPending += szValue;
        if (i + 1 < iNumValues)
            sPending += L", ";
    }
    if (!KRString(sPending.c_str()).IsBlank())
        return m_pParser->WriteLine(KRString(sPending.c_str()));
    return true;
}

KRString KRFBlock::IDListInfo(const KRIntArray& aiIDs)
{
    std::wstring sList;
    for (int k = 0; k < aiIDs.GetNumItems(); ++k)
    {
        sList += std::to_wstring(aiIDs[k]);
        sList += L", ";
    }
    return KRString(sList.c_str());
}
