// The reading side of KRFParser: recognition of KRF files, the two file
// headers, line reading and the block scan.
//
// Lines are the hot path of ASCII files (one line per node, element or
// result value). The input is read in large pieces into one buffer and every
// line is split out of it with a search for its end (at most 8191 bytes, as
// a C library line read of 8192 bytes would deliver) and widened into the
// engine string of the current line only when a caller asks for that string:
// plain ASCII byte by byte, any other text through the C library's multibyte
// conversion. A line with bytes beyond ASCII is widened at once, because text
// that does not convert counts as a blank line. Nothing is allocated per line.
//
// The common line (plain ASCII, its end in the buffer) is found in one pass
// that looks for the line end, zero bytes and bytes beyond ASCII together,
// and is used where it lies: a zero byte written behind it terminates it, and
// the byte it covers is put back before the buffer is read on, moved or
// refilled (the line is copied out first when it must outlive that). Any
// other line is copied into the 8-bit line buffer.
//
// The value lines of node, element and result blocks (millions of them) are
// not read one by one at all: the readers scan them in bulk where they lie in
// the buffer (BufferedLines, TakeBufferedLines), and the first pass counts
// them 64 bytes at a time (PassValueLines), a block whose lines are all
// plain value lines counted at once from its mask of line ends. The line
// count and the current line come out as reading the lines one by one leaves
// them.
//
// The buffer stands between the file and every reader of the parser, so the
// position, the seeks and the end-of-file state are kept for the logical
// reader: GetCurrentFilePos is the position of the next unread byte, a seek
// inside the buffered bytes moves only the reader, and skips seek without
// reading what they pass over.

#include "KRF/KROKRFParser.h"

#include "Foundation/KROFile.h"
#include "Foundation/KROLargeBuffer.h"
#include "KRF/KROKRFBlockDB.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFile.h"
#include "zvlFileWriter.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Longest physical line taken in one piece, with its terminating zero;
// longer lines arrive in pieces.
const int KRF_LINE_BUFFER_SIZE = KRFParser::MAX_LINE_PIECE + 1;
// Bytes read from the input file at a time: at most the large size, for a
// smaller file its size, but never below the small size (which holds the
// longest line piece twice).
const int KRF_READ_BUFFER_SIZE = 1 << 20;
const int KRF_SMALL_READ_BUFFER_SIZE = 2 * KRF_LINE_BUFFER_SIZE;
// Bytes behind the buffer's end: room for the zero that terminates a line in
// place, and for the last 16-byte load of a line search.
const int KRF_READ_BUFFER_SLACK = 64;
// Reads of this many bytes or more bypass the buffer: data sections, also
// when a block reads one in cache-sized pieces.
const int KRF_DIRECT_READ_SIZE = 1 << 16;
// Direct reads go in pieces of this size, each prepared for writing just
// before the read (KRWriteAhead): the destination is often fresh memory,
// whose pages cost less populated a piece at a time than faulted in one by
// one by the kernel's copy.
const int KRF_DIRECT_READ_PIECE = 1 << 18;
// Longest first line that recognition looks at.
const int KRF_RECOGNITION_LINE_SIZE = 1023;

template <typename Char>
bool IsBlankOrComment(const Char* pszLine, int iLength)
{
    if (iLength > 0 && (pszLine[0] == Char('#') || pszLine[0] == Char('!') || pszLine[0] == Char(';')))
        return true;
    for (int i = 0; i < iLength; ++i)
    {
        const Char c = pszLine[i];
        if (c != Char(' ') && c != Char('\t') && c != Char('\n') && c != Char('\r'))
            return false;
    }
    return true;
}

// Whether the text holds a byte beyond ASCII; one pass that the compiler
// runs many bytes at a time.
bool HasNonASCII(const char* pszText, int iLength)
{
    unsigned char ubAll = 0;
    for (int i = 0; i < iLength; ++i)
        ubAll |= static_cast<unsigned char>(pszText[i]);
    return (ubAll & 0x80) != 0;
}

// The length of the line that starts at pcText when it ends with a '\n'
// among the first iLength bytes and holds neither a zero byte nor a byte
// beyond ASCII before it; -1 for any other text. The text may be read up to
// 15 bytes beyond iLength (the read buffer's slack).
int PlainLineLength(const char* pcText, int iLength)
{
#if defined(__SSE2__)
    const __m128i newLine = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < iLength; i += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pcText + i));
        const unsigned uiValid = iLength - i >= 16 ? 0xFFFFu : (1u << (iLength - i)) - 1u;
        const unsigned uiNewLines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newLine))) & uiValid;
        // The sign bit marks bytes beyond ASCII.
        const unsigned uiOthers =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)) | _mm_movemask_epi8(bytes)) &
            uiValid;
        if ((uiNewLines | uiOthers) == 0)
            continue;
        if (uiNewLines == 0)
            return -1;
        const int iFirst = __builtin_ctz(uiNewLines);
        if (uiOthers & ((1u << iFirst) - 1u))
            return -1;
        return i + iFirst + 1;
    }
    return -1;
#else
    for (int i = 0; i < iLength; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(pcText[i]);
        if (c == '\n')
            return i + 1;
        if (c == 0 || c >= 0x80)
            return -1;
    }
    return -1;
#endif
}

// The line without its terminator, for messages.
KRString WithoutLineEnd(const KRString& sLine)
{
    int iLength = sLine.Length();
    while (iLength > 0 && (sLine[iLength - 1] == L'\n' || sLine[iLength - 1] == L'\r'))
        --iLength;
    return sLine.Left(iLength);
}

zvl::String ParserToZvl(const KRString& s)
{
    return KRZvlConvertApi::toString(s);
}

} // namespace

KRFParser::KRFParser(KRString sInputFile)
    : m_pInFile(nullptr),
      m_pOutFile(nullptr),
      m_pOutWriter(new zvl::FileWriter),
      m_bOutputFailureLogged(false),
      m_bBinary(false),
      m_bSwapBytes(false),
      m_iReadCount(0),
      m_pBlockDB(new KRFBlockDB),
      m_bLineWide(false),
      m_iLineLength(0),
      m_iLineNumber(0),
      m_bPendingLine(false),
      m_bFileParsed(false),
      m_iFileVersion(0),
      m_bFastParsing(true),
      m_bInDataBlock(false),
      m_iDataBlockPos(0),
      m_bSectionInFile(false),
      m_iSectionInFileStart(0),
      m_iUncompressedSize(-1),
      m_iSectionSize(0),
      m_iUnpackLimit(0),
      m_pSectionStream(nullptr),
      m_tsReadingDataBlock(zvl::TS_UNDEFINED),
      m_bCompressed(false),
      m_iRangeIDsTaken(0),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krf"))),
      m_pszLine(nullptr),
      m_pszLineBuffer(new char[KRF_LINE_BUFFER_SIZE]),
      m_pcLineEndSlot(nullptr),
      m_cLineEndByte('\0'),
      m_pcHeldLineEndSlot(nullptr),
      m_pcReadBuffer(nullptr),
      m_iReadBufferSize(0),
      m_iBufferStart(0),
      m_iBufferPos(0),
      m_iBufferEnd(0),
      m_bInputEnd(false)
{
    m_pszLineBuffer[0] = '\0';
    m_pszLine = m_pszLineBuffer;
    Reset();
    m_sInputFile = sInputFile;
}

KRFParser::~KRFParser()
{
    Reset();
    delete m_pBlockDB;
    delete[] m_pszLineBuffer;
    delete[] m_pcReadBuffer;
}

void KRFParser::Reset()
{
    m_pBlockDB->Reset();
    CloseFile(m_pInFile);
    DropReadBuffer(0);
    DropOutputFile();
    m_sInputFile = L"";
    m_bFileParsed = false;
    m_bPendingLine = false;
    m_bFastParsing = true;
    m_iLineNumber = 0;
    m_bCompressed = false;
    m_bBinary = false;
    m_bSwapBytes = false;
    m_iReadCount = 0;
    m_bInDataBlock = false;
    m_iDataBlockPos = 0;
    m_bSectionInFile = false;
    m_iSectionInFileStart = 0;
    m_tsReadingDataBlock = zvl::TS_UNDEFINED;
    m_aubDataBlock.Free();
    m_iSectionSize = 0;
    DropSectionStream();
    m_iRangeIDsTaken = 0;
}

void KRFParser::CloseFile(FILE*& pFile)
{
    if (pFile)
        std::fclose(pFile);
    pFile = nullptr;
}

void KRFParser::SetInputFile(KRString sInputFile)
{
    m_sInputFile = sInputFile;
}

KRString KRFParser::GetInputFileName() const
{
    return m_sInputFile;
}

bool KRFParser::IsBriskFile() const
{
    return false;
}

void KRFParser::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(sMessage, location);
}

void KRFParser::LogWarning(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    if (m_logger && m_logger->isWarningEnabled())
        m_logger->warning(sMessage, location);
}

bool KRFParser::OpenInputFile()
{
    if (m_sInputFile.IsEmpty())
    {
        LogError(zvl::String("KRF Parser: No file specified."), ZVL_CODE_LOCATION);
        return false;
    }
    CloseFile(m_pInFile);
    // A fifo or a device put at the path is refused, not waited on.
    zvl::String sNotAFile;
    m_pInFile = zvl::File::openForReading(ParserToZvl(m_sInputFile), &sNotAFile);
    DropReadBuffer(0);
    m_iLineNumber = 0;
    m_bPendingLine = false;
    if (!m_pInFile)
    {
        LogError(sNotAFile.isEmpty() ? zvl::String("Error opening KRF file: '%1'").arg(ParserToZvl(m_sInputFile))
                                     : zvl::String("Error opening KRF file: ") + sNotAFile,
                 ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFParser::GetCurrentFilePos(long long* piPos) const
{
    ZVL_ASSERT_RETURN(piPos, false);
    if (!m_pInFile)
        return false;
    *piPos = GetInputPos();
    return true;
}

int KRFParser::GotoFilePos(long long iPos)
{
    if (!m_bBinary)
        m_bPendingLine = false;
    return SeekInput(iPos) ? 0 : -1;
}

bool KRFParser::IsAtEndOfFile() const
{
    return !m_pInFile || m_bInputEnd;
}

// ---------------------------------------------------------------------------
// Buffered input

void KRFParser::ReleaseLineEnd(bool bKeepLine)
{
    if (!m_pcLineEndSlot)
        return;
    if (bKeepLine)
    {
        std::memcpy(m_pszLineBuffer, m_pszLine, static_cast<size_t>(m_iLineLength) + 1);
        m_pszLine = m_pszLineBuffer;
    }
    *m_pcLineEndSlot = m_cLineEndByte;
    m_pcLineEndSlot = nullptr;
}

void KRFParser::DropReadBuffer(long long iPos)
{
    ReleaseLineEnd(true);
    // The callers rewind to the start, which the files the parser opens
    // (disk files and memory files) always allow.
    if (m_pInFile)
        static_cast<void>(KRSetFilePos(m_pInFile, iPos));
    m_iBufferStart = iPos;
    m_iBufferPos = 0;
    m_iBufferEnd = 0;
    m_bInputEnd = false;
}

bool KRFParser::SeekInput(long long iPos)
{
    if (!m_pInFile || iPos < 0)
        return false;
    ReleaseLineEnd(true);
    m_bInputEnd = false;
    if (iPos >= m_iBufferStart && iPos <= m_iBufferStart + m_iBufferEnd)
    {
        m_iBufferPos = static_cast<int>(iPos - m_iBufferStart);
        return true;
    }
    if (!KRSetFilePos(m_pInFile, iPos))
        return false;
    m_iBufferStart = iPos;
    m_iBufferPos = 0;
    m_iBufferEnd = 0;
    return true;
}

bool KRFParser::RefillReadBuffer()
{
    if (!m_pInFile)
        return false;
    ReleaseLineEnd(true);
    if (!m_pcReadBuffer)
    {
        const long long llFileSize = KRGetFileSize(m_pInFile);
        m_iReadBufferSize = static_cast<int>(
            std::max<long long>(KRF_SMALL_READ_BUFFER_SIZE, std::min<long long>(KRF_READ_BUFFER_SIZE, llFileSize)));
        m_pcReadBuffer = new char[m_iReadBufferSize + KRF_READ_BUFFER_SLACK]();
    }
    const int iKept = m_iBufferEnd - m_iBufferPos;
    if (iKept > 0 && m_iBufferPos > 0)
        std::memmove(m_pcReadBuffer, m_pcReadBuffer + m_iBufferPos, static_cast<size_t>(iKept));
    m_iBufferStart += m_iBufferPos;
    m_iBufferPos = 0;
    m_iBufferEnd = iKept;
    if (iKept >= m_iReadBufferSize)
        return false;
    const size_t uiRead =
        std::fread(m_pcReadBuffer + iKept, 1, static_cast<size_t>(m_iReadBufferSize - iKept), m_pInFile);
    m_iBufferEnd += static_cast<int>(uiRead);
    return uiRead > 0;
}

int KRFParser::ReadInput(void* pData, int iNumBytes, bool bPrepared)
{
    ReleaseLineEnd(true);
    char* pcDest = static_cast<char*>(pData);
    int iCopied = 0;
    // Large destinations are often fresh memory: prepared a piece ahead,
    // unless the caller did.
    KRWriteAhead ahead(pcDest, iNumBytes >= KRF_DIRECT_READ_SIZE && !bPrepared ? static_cast<size_t>(iNumBytes) : 0);
    while (iCopied < iNumBytes)
    {
        const int iAvailable = m_iBufferEnd - m_iBufferPos;
        const int iWanted = iNumBytes - iCopied;
        if (iAvailable > 0)
        {
            const int iTake = std::min(iAvailable, iWanted);
            ahead.Reach(static_cast<size_t>(iCopied) + static_cast<size_t>(iTake));
            std::memcpy(pcDest + iCopied, m_pcReadBuffer + m_iBufferPos, static_cast<size_t>(iTake));
            m_iBufferPos += iTake;
            iCopied += iTake;
            continue;
        }
        if (!m_pInFile)
            break;
        if (iNumBytes >= KRF_DIRECT_READ_SIZE)
        {
            // Large reads (data sections) go straight to their destination,
            // their tail after the buffered bytes too: refilling the buffer
            // for a short tail would leave the next piece of a section read
            // in pieces to be copied out of the buffer again.
            m_iBufferStart += m_iBufferEnd;
            m_iBufferPos = 0;
            m_iBufferEnd = 0;
            const int iPiece = std::min(iWanted, KRF_DIRECT_READ_PIECE);
            ahead.Reach(static_cast<size_t>(iCopied) + static_cast<size_t>(iPiece));
            const size_t uiRead = std::fread(pcDest + iCopied, 1, static_cast<size_t>(iPiece), m_pInFile);
            m_iBufferStart += static_cast<long long>(uiRead);
            iCopied += static_cast<int>(uiRead);
            if (uiRead < static_cast<size_t>(iPiece))
                break;
            continue;
        }
        if (!RefillReadBuffer())
            break;
    }
    if (iCopied < iNumBytes && m_pInFile && std::feof(m_pInFile))
        m_bInputEnd = true;
    return iCopied;
}

// ---------------------------------------------------------------------------
// Recognition and headers

bool KRFParser::IsKRFFile(KRString sFileName, bool* pbBriskFile)
{
    FILE* pFile = zvl::File::openForReading(ParserToZvl(sFileName));
    if (!pFile)
        return false;
    if (pbBriskFile)
        *pbBriskFile = false;

    bool bKRF = false;
    if (CheckBinary(pFile))
    {
        // Only the three magic words decide, so a header-only file of 16
        // bytes is recognised as well.
        int32_t aiWords[6] = {};
        const size_t uiNumWords = std::fread(aiWords, 4, 6, pFile);
        if (uiNumWords >= 3)
        {
            if (aiWords[0] != KRF_BINARY_MAGIC_1)
                KRByteSwap(reinterpret_cast<unsigned char*>(aiWords), 4, static_cast<unsigned int>(uiNumWords));
            bKRF = aiWords[0] == KRF_BINARY_MAGIC_1 && aiWords[1] == KRF_BINARY_MAGIC_2 &&
                   aiWords[2] == KRF_BINARY_MAGIC_3;
        }
    }
    else
    {
        char szLine[KRF_RECOGNITION_LINE_SIZE];
        if (std::fgets(szLine, KRF_RECOGNITION_LINE_SIZE, pFile))
            bKRF = std::strstr(szLine, "*KRF-") != nullptr;
    }
    std::fclose(pFile);
    return bKRF;
}

bool KRFParser::CheckBinary(FILE* pFile) const
{
    ZVL_ASSERT_RETURN(pFile, false);
    unsigned char aubBytes[1024];
    std::rewind(pFile);
    const size_t uiNumRead = std::fread(aubBytes, 1, sizeof aubBytes, pFile);
    std::rewind(pFile);
    // A byte-order mark of two-byte text.
    if (uiNumRead > 4 && aubBytes[0] == 0xFF && aubBytes[1] == 0xFE)
        return false;
    for (size_t i = 0; i < uiNumRead; ++i)
    {
        const unsigned char c = aubBytes[i];
        if ((c < 32 && c != 9 && c != 10 && c != 13) || c == 255)
            return true;
    }
    return false;
}

namespace {

// The version of an ASCII header: the text up to the next '-' as a number
// followed by nothing but white space, truncated toward zero; 0 when it is
// no such number.
int ASCIIHeaderVersion(const KRString& sVersionText)
{
    const double dVersion = sVersionText.AsDouble(0.0);
    if (std::isnan(dVersion))
        return 0;
    if (dVersion >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (dVersion <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(dVersion);
}

} // namespace

bool KRFParser::CheckFileHeader()
{
    ZVL_ASSERT_RETURN(m_pInFile, false);
    // Both tests read the file from its start and go back there.
    m_bBinary = CheckBinary(m_pInFile);
    DropReadBuffer(0);
    if (!m_bBinary)
    {
        if (!ReadNextLine())
        {
            LogError(zvl::String("Error reading KRF ASCII header"), ZVL_CODE_LOCATION);
            return false;
        }
        const KRString& sLine = GetCurrentLine();
        const int iDash = sLine.Find(L'-');
        if (iDash < 0 || sLine.Left(iDash) != KRString(L"*KRF"))
        {
            LogError(zvl::String("Illegal KRF ASCII header"), ZVL_CODE_LOCATION);
            return false;
        }
        const int iNextDash = sLine.Find(L'-', iDash + 1);
        const int iEnd = iNextDash < 0 ? sLine.Length() : iNextDash;
        m_iFileVersion = ASCIIHeaderVersion(sLine.Mid(iDash + 1, iEnd - iDash - 1));
    }
    else
    {
        m_bSwapBytes = KRCheckSwap(m_pInFile, KRF_BINARY_MAGIC_1, KRF_BINARY_MAGIC_1);
        DropReadBuffer(0);
        int aiMagic[3] = {};
        for (int& iWord : aiMagic)
        {
            if (!ReadOneInt(&iWord))
                return false;
        }
        if (aiMagic[0] != KRF_BINARY_MAGIC_1 || aiMagic[1] != KRF_BINARY_MAGIC_2 || aiMagic[2] != KRF_BINARY_MAGIC_3)
            return false;
        if (!ReadOneInt(&m_iFileVersion) || !ReadFileInfo())
            return false;
    }
    if (m_iFileVersion >= 3)
    {
        LogError(zvl::String("Wrong KRF file version"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFParser::ReadFileInfo()
{
    if (m_iFileVersion < 2)
        return true;
    int iInfoSize = 0;
    int iCompressed = 0;
    if (!ReadOneInt(&iInfoSize) || !ReadOneInt(&iCompressed))
        return false;
    m_bCompressed = iCompressed != 0;
    return SkipForward(static_cast<long long>(iInfoSize) - 4);
}

// Words of a file header read without a check, then, when the file has an
// info record, its size word and the record.
bool KRFParser::SkipWordsAndInfo(int iNumWords)
{
    int iWord = 0;
    for (int i = 0; i < iNumWords; ++i)
    {
        if (!ReadOneInt(&iWord))
            return false;
    }
    if (m_iFileVersion < 2)
        return true;
    int iInfoSize = 0;
    return ReadOneInt(&iInfoSize) && SkipForward(iInfoSize);
}

bool KRFParser::SkipHeader()
{
    if (GotoFilePos(0) != 0)
        return false;
    m_iLineNumber = 0;
    if (!m_bBinary)
        return ReadNextLine();
    // The three magic words and the version.
    return SkipWordsAndInfo(4);
}

bool KRFParser::SkipMidFileHeader(int iFirstWord)
{
    if (iFirstWord != KRF_BINARY_MAGIC_1)
        return false;
    // The other two magic words and the appended file's version; whether an
    // info record follows goes by the first file's version.
    return SkipWordsAndInfo(3);
}

bool KRFParser::IsEndOfBlock(int iValue) const
{
    return iValue == KRF_END_OF_BLOCK;
}

// ---------------------------------------------------------------------------
// Lines

bool KRFParser::ReadPhysicalLine(bool* pbEndOfFile)
{
    *pbEndOfFile = false;
    if (!m_pInFile)
        return false;
    ReleaseLineEnd(false);
    const int iMaxPiece = KRF_LINE_BUFFER_SIZE - 1;
    if (m_pcReadBuffer)
    {
        char* pcLine = m_pcReadBuffer + m_iBufferPos;
        const int iPlain = PlainLineLength(pcLine, std::min(m_iBufferEnd - m_iBufferPos, iMaxPiece));
        if (iPlain > 0)
        {
            if (m_iLineNumber < INT_MAX)
                ++m_iLineNumber;
            // The slot lies at most at the buffer's end, inside its slack.
            m_pcLineEndSlot = pcLine + iPlain;
            m_cLineEndByte = *m_pcLineEndSlot;
            *m_pcLineEndSlot = '\0';
            m_pszLine = pcLine;
            m_iLineLength = iPlain;
            m_iBufferPos += iPlain;
            m_bLineWide = false;
            return true;
        }
    }
    int iPiece = 0;
    for (;;)
    {
        const int iAvailable = m_iBufferEnd - m_iBufferPos;
        const char* pcStart = m_pcReadBuffer + m_iBufferPos;
        const int iSearched = std::min(iAvailable, iMaxPiece);
        const void* pNewLine = iSearched > 0 ? std::memchr(pcStart, '\n', static_cast<size_t>(iSearched)) : nullptr;
        if (pNewLine)
        {
            iPiece = static_cast<int>(static_cast<const char*>(pNewLine) - pcStart) + 1;
            break;
        }
        if (iAvailable >= iMaxPiece)
        {
            iPiece = iMaxPiece;
            break;
        }
        if (!RefillReadBuffer())
        {
            if (std::ferror(m_pInFile))
                return false;
            // The last line of a file without a line end.
            m_bInputEnd = true;
            if (iAvailable == 0)
            {
                *pbEndOfFile = true;
                return false;
            }
            iPiece = iAvailable;
            break;
        }
    }
    if (m_iLineNumber < INT_MAX)
        ++m_iLineNumber;

    // A zero byte ends the text, as it ends the C string of a line read.
    const char* pcPiece = m_pcReadBuffer + m_iBufferPos;
    const void* pZero = std::memchr(pcPiece, '\0', static_cast<size_t>(iPiece));
    const int iLength = pZero ? static_cast<int>(static_cast<const char*>(pZero) - pcPiece) : iPiece;
    std::memcpy(m_pszLineBuffer, pcPiece, static_cast<size_t>(iLength));
    m_pszLineBuffer[iLength] = '\0';
    m_pszLine = m_pszLineBuffer;
    m_iBufferPos += iPiece;
    m_iLineLength = iLength;
    m_bLineWide = false;
    if (HasNonASCII(m_pszLineBuffer, iLength))
        WidenNonASCIILine();
    return true;
}

bool KRFParser::BufferedLines(const char** ppcText)
{
    ZVL_ASSERT_RETURN(ppcText, false);
    if (m_bBinary || m_bPendingLine || !m_pInFile || !m_pcReadBuffer || m_iBufferPos >= m_iBufferEnd)
        return false;
    // The current line's end byte is the first unread byte: put back, and
    // the slot kept in case no line is taken.
    m_pcHeldLineEndSlot = m_pcLineEndSlot;
    ReleaseLineEnd(false);
    // The slack behind the buffer holds the stop byte.
    m_pcReadBuffer[m_iBufferEnd] = '\0';
    *ppcText = m_pcReadBuffer + m_iBufferPos;
    return true;
}

void KRFParser::TakeBufferedLines(const char* pcEnd, int iNumLines, const char* pcLastLine)
{
    char* const pcHeld = m_pcHeldLineEndSlot;
    m_pcHeldLineEndSlot = nullptr;
    const char* const pcText = m_pcReadBuffer + m_iBufferPos;
    if (iNumLines <= 0 || !pcLastLine || pcLastLine < pcText || pcEnd <= pcLastLine ||
        pcEnd > m_pcReadBuffer + m_iBufferEnd)
    {
        ZVL_ASSERT(iNumLines <= 0);
        if (pcHeld)
        {
            m_pcLineEndSlot = pcHeld;
            m_cLineEndByte = *pcHeld;
            *pcHeld = '\0';
        }
        return;
    }
    m_iLineNumber = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(m_iLineNumber) + iNumLines));
    m_iBufferPos = static_cast<int>(pcEnd - m_pcReadBuffer);
    // The last line taken is the current one, terminated where it lies as a
    // line read alone is.
    m_pcLineEndSlot = m_pcReadBuffer + m_iBufferPos;
    m_cLineEndByte = *m_pcLineEndSlot;
    *m_pcLineEndSlot = '\0';
    m_pszLine = pcLastLine;
    m_iLineLength = static_cast<int>(pcEnd - pcLastLine);
    m_bLineWide = false;
}

namespace {

// The set bits of a mask, without the library call that a build for
// processors without a bit-count instruction makes of the builtin.
int BitCount16(unsigned uiBits)
{
    uiBits = uiBits - ((uiBits >> 1) & 0x5555u);
    uiBits = (uiBits & 0x3333u) + ((uiBits >> 2) & 0x3333u);
    uiBits = (uiBits + (uiBits >> 4)) & 0x0F0Fu;
    return static_cast<int>((uiBits + (uiBits >> 8)) & 0x1Fu);
}

int BitCount64(uint64_t uiBits)
{
    uiBits = uiBits - ((uiBits >> 1) & 0x5555555555555555ull);
    uiBits = (uiBits & 0x3333333333333333ull) + ((uiBits >> 2) & 0x3333333333333333ull);
    uiBits = (uiBits + (uiBits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((uiBits * 0x0101010101010101ull) >> 56);
}

bool IsValueLineStart(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// The value lines from pcLine on in the text up to pcEnd (a stop byte
// there): their count, with the end of the last and its start.
int CountValueLines(const char* pcLine, const char* pcEnd, const char** ppcAfter, const char** ppcLast)
{
    const char* pcLast = nullptr;
    int iNumLines = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the line ends of a piece taken one by one
    // from its bit mask, each line checked against the zero bytes and bytes
    // beyond ASCII that the mask of the same piece shows before its end.
    const __m128i newLine = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    // The bytes that start a value line: '+' to '9' but ',' and '/'.
    const __m128i startLow = _mm_set1_epi8('+' - 1);
    const __m128i startHigh = _mm_set1_epi8('9' + 1);
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i slash = _mm_set1_epi8('/');
    bool bOthersInLine = false;
    if (IsValueLineStart(*pcLine))
    {
        const char* pcPiece = pcLine;
        // First in blocks of four pieces while they are common ones; the
        // block where that ends is taken piece by piece below.
        for (; pcEnd - pcPiece >= 64; pcPiece += 64)
        {
            uint64_t uiNewLines = 0;
            uint64_t uiOthers = 0;
            uint64_t uiStarts = 0;
            for (int q = 0; q < 4; ++q)
            {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pcPiece + 16 * q));
                const __m128i starts = _mm_andnot_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, slash)),
                    _mm_and_si128(_mm_cmpgt_epi8(bytes, startLow), _mm_cmplt_epi8(bytes, startHigh)));
                uiNewLines |= static_cast<uint64_t>(static_cast<unsigned>(
                                  _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newLine))))
                              << (16 * q);
                uiOthers |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)) |
                                                                        _mm_movemask_epi8(bytes)))
                            << (16 * q);
                uiStarts |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(starts))) << (16 * q);
            }
            if (uiOthers != 0)
                break;
            if (uiNewLines == 0)
                continue;
            if (((uiNewLines << 1) & ~uiStarts) != 0 ||
                ((uiNewLines >> 63) != 0 && !IsValueLineStart(pcPiece[64])) ||
                pcPiece + __builtin_ctzll(uiNewLines) + 1 - pcLine > KRFParser::MAX_LINE_PIECE)
                break;
            const int iLastEnd = 63 - __builtin_clzll(uiNewLines);
            const uint64_t uiBefore = uiNewLines & ~(uint64_t(1) << iLastEnd);
            pcLast = uiBefore ? pcPiece + (63 - __builtin_clzll(uiBefore)) + 1 : pcLine;
            pcLine = pcPiece + iLastEnd + 1;
            iNumLines += BitCount64(uiNewLines);
        }
        for (; pcPiece < pcEnd; pcPiece += 16)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pcPiece));
            const unsigned uiValid = pcEnd - pcPiece >= 16 ? 0xFFFFu : (1u << (pcEnd - pcPiece)) - 1u;
            unsigned uiNewLines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newLine))) & uiValid;
            const unsigned uiOthers =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)) | _mm_movemask_epi8(bytes)) &
                uiValid;
            // The common piece, whole in the buffer, plain, and every line
            // that starts in it (or right behind it) a value line: its line
            // ends counted at once.
            if (uiValid == 0xFFFFu && uiOthers == 0 && !bOthersInLine)
            {
                const __m128i starts = _mm_andnot_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, slash)),
                    _mm_and_si128(_mm_cmpgt_epi8(bytes, startLow), _mm_cmplt_epi8(bytes, startHigh)));
                const unsigned uiStarts = static_cast<unsigned>(_mm_movemask_epi8(starts));
                if (uiNewLines == 0)
                    continue;
                const bool bStartsHold = ((uiNewLines << 1) & 0xFFFFu & ~uiStarts) == 0 &&
                                         ((uiNewLines & 0x8000u) == 0 || IsValueLineStart(pcPiece[16]));
                if (bStartsHold && pcPiece + __builtin_ctz(uiNewLines) + 1 - pcLine <= KRFParser::MAX_LINE_PIECE)
                {
                    const int iLastEnd = 31 - __builtin_clz(uiNewLines);
                    const unsigned uiBefore = uiNewLines & ~(1u << iLastEnd);
                    pcLast = uiBefore ? pcPiece + (31 - __builtin_clz(uiBefore)) + 1 : pcLine;
                    pcLine = pcPiece + iLastEnd + 1;
                    iNumLines += BitCount16(uiNewLines);
                    continue;
                }
            }
            bool bStop = false;
            while (uiNewLines)
            {
                const int iEnd = __builtin_ctz(uiNewLines);
                const int iStart = static_cast<int>(std::max<long long>(0, pcLine - pcPiece));
                const unsigned uiInLine = ((1u << iEnd) - 1u) & ~((1u << iStart) - 1u);
                const char* const pcNext = pcPiece + iEnd + 1;
                if (bOthersInLine || (uiOthers & uiInLine) || pcNext - pcLine > KRFParser::MAX_LINE_PIECE)
                {
                    bStop = true;
                    break;
                }
                pcLast = pcLine;
                pcLine = pcNext;
                ++iNumLines;
                bOthersInLine = false;
                if (!IsValueLineStart(*pcLine))
                {
                    bStop = true;
                    break;
                }
                uiNewLines &= uiNewLines - 1u;
            }
            if (bStop)
                break;
            // Bytes of the open line in this piece.
            const int iStart = static_cast<int>(std::max<long long>(0, pcLine - pcPiece));
            if (iStart < 16 && (uiOthers >> iStart) != 0)
                bOthersInLine = true;
        }
    }
#else
    while (IsValueLineStart(*pcLine))
    {
        const int iLength =
            PlainLineLength(pcLine, static_cast<int>(std::min<long long>(pcEnd - pcLine, KRFParser::MAX_LINE_PIECE)));
        if (iLength <= 0)
            break;
        pcLast = pcLine;
        pcLine += iLength;
        ++iNumLines;
    }
#endif
    *ppcAfter = pcLine;
    *ppcLast = pcLast;
    return iNumLines;
}

} // namespace

int KRFParser::PassValueLines()
{
    const char* pcText = nullptr;
    if (!BufferedLines(&pcText))
        return 0;
    const char* pcAfter = pcText;
    const char* pcLast = nullptr;
    const int iNumLines = CountValueLines(pcText, m_pcReadBuffer + m_iBufferEnd, &pcAfter, &pcLast);
    TakeBufferedLines(pcAfter, iNumLines, pcLast);
    return iNumLines;
}

void KRFParser::WidenNonASCIILine()
{
    // Without room for the wide copy the line counts as blank, as text that
    // does not convert does.
    if (m_sLine.GetBufferLength() < KRF_LINE_BUFFER_SIZE && !m_sLine.SetBufferLength(KRF_LINE_BUFFER_SIZE))
    {
        m_pszLineBuffer[0] = '\0';
        m_pszLine = m_pszLineBuffer;
        m_iLineLength = 0;
        m_sLine = KRString();
        m_bLineWide = true;
        return;
    }
    wchar_t* pszWide = m_sLine.GetBuffer();
    if (std::mbstowcs(pszWide, m_pszLineBuffer, KRF_LINE_BUFFER_SIZE) == static_cast<size_t>(-1))
    {
        // Text that does not convert counts as a blank line.
        pszWide[0] = L'\0';
        m_pszLineBuffer[0] = '\0';
        m_pszLine = m_pszLineBuffer;
        m_iLineLength = 0;
    }
    pszWide[KRF_LINE_BUFFER_SIZE - 1] = L'\0';
    m_sLine.UpdateStringLength();
    m_bLineWide = true;
}

const KRString& KRFParser::GetCurrentLine() const
{
    if (m_bLineWide)
        return m_sLine;
    // Lines with bytes beyond ASCII were widened when read. Without room for
    // the wide copy the line reads as blank.
    if (m_sLine.GetBufferLength() < KRF_LINE_BUFFER_SIZE && !m_sLine.SetBufferLength(KRF_LINE_BUFFER_SIZE))
    {
        m_sLine = KRString();
        m_bLineWide = true;
        return m_sLine;
    }
    wchar_t* pszWide = m_sLine.GetBuffer();
    for (int i = 0; i < m_iLineLength; ++i)
        pszWide[i] = static_cast<wchar_t>(static_cast<unsigned char>(m_pszLine[i]));
    pszWide[m_iLineLength] = L'\0';
    m_sLine.UpdateStringLength();
    m_bLineWide = true;
    return m_sLine;
}

bool KRFParser::ReadNextLine()
{
    const bool bRead = ReadNextLineText();
    GetCurrentLine();
    return bRead;
}

bool KRFParser::ReadNextLineText()
{
    if (m_bPendingLine)
    {
        m_bPendingLine = false;
        return true;
    }
    for (;;)
    {
        bool bEndOfFile = false;
        if (!ReadPhysicalLine(&bEndOfFile))
        {
            m_pszLineBuffer[0] = '\0';
            m_pszLine = m_pszLineBuffer;
            m_iLineLength = 0;
            m_bLineWide = false;
            if (bEndOfFile)
                return true;
            GetCurrentLine();
            LogError(zvl::String("Error reading line from ASCII KRF"), ZVL_CODE_LOCATION);
            return false;
        }
        if (!IsBlankOrComment(m_pszLine, m_iLineLength))
            return true;
    }
}

bool KRFParser::ReadLine(KRString* psString)
{
    ZVL_ASSERT_RETURN(psString, false);
    const bool bRead = ReadNextLine();
    *psString = GetCurrentLine();
    return bRead;
}

// ---------------------------------------------------------------------------
// The block scan

bool KRFParser::FindNextBlock(KRFBlockType* pBlockType, int* piBlockID, bool* pbEOF)
{
    ZVL_ASSERT_RETURN(pBlockType && piBlockID && pbEOF, false);
    *pBlockType = KRF_UNKNOWN;
    *piBlockID = -1;
    return m_bBinary ? FindNextBinaryBlock(pBlockType, piBlockID, pbEOF)
                     : FindNextASCIIBlock(pBlockType, piBlockID, pbEOF);
}

bool KRFParser::FindNextBinaryBlock(KRFBlockType* pBlockType, int* piBlockID, bool* pbEOF)
{
    while (*pBlockType == KRF_UNKNOWN)
    {
        int iWord = 0;
        bool bEOF = false;
        if (!ReadOneInt(&iWord, &bEOF))
            return false;
        // The end marker of the previous block.
        if (!bEOF && IsEndOfBlock(iWord) && !ReadOneInt(&iWord, &bEOF))
            return false;
        if (bEOF)
        {
            *pbEOF = true;
            return true;
        }
        if (iWord == 0)
            return false;
        if (SkipMidFileHeader(iWord))
        {
            if (!ReadOneInt(&iWord, &bEOF))
                return false;
            if (bEOF)
            {
                *pbEOF = true;
                return true;
            }
        }

        *pBlockType = KRFBinaryBlockTypeToKRFBlockType(iWord);
        if (*pBlockType == KRF_ILLEGAL_BLOCK_TYPE)
        {
            LogError(zvl::String("Illegal block type found: %1. Legal range: %2 - %3")
                         .arg(iWord)
                         .arg(KRF_FIRST_BINARY_BLOCK_TYPE_ID)
                         .arg(KRF_LAST_BINARY_BLOCK_TYPE_ID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        if (*pBlockType != KRF_UNKNOWN)
            return ReadOneInt(piBlockID);

        // A block kind of a newer writer: skip it by its own sizes, as long
        // as its end marker stands where they say.
        int iBlockID = 0;
        int iHeaderSize = 0;
        int iDataSize = 0;
        if (!ReadOneInt(&iBlockID) || !ReadOneInt(&iHeaderSize) || !ReadOneInt(&iDataSize))
            return false;
        if (!SkipForward(static_cast<long long>(iHeaderSize) + iDataSize - 8))
            return false;
        int iMarker = 0;
        if (!ReadOneInt(&iMarker))
            return false;
        if (!IsEndOfBlock(iMarker))
        {
            LogError(zvl::String("Unknown block.\nType: %1, ID: %2. End marker found: %3. %4")
                         .arg(iWord)
                         .arg(iBlockID)
                         .arg(iMarker)
                         .arg(ParserToZvl(GetFileContext())),
                     ZVL_CODE_LOCATION);
            return false;
        }
        LogWarning(zvl::String("An unknown block was found in the file.\nBlock Type: %1, ID: %2.").arg(iWord).arg(iBlockID),
                   ZVL_CODE_LOCATION);
    }
    return true;
}

bool KRFParser::FindNextASCIIBlock(KRFBlockType* pBlockType, int* piBlockID, bool* pbEOF)
{
    while (*pBlockType == KRF_UNKNOWN)
    {
        if (!ReadNextLineText())
            return false;
        if (m_iLineLength == 0)
        {
            if (!IsAtEndOfFile())
                return false;
            *pbEOF = true;
            return true;
        }
        if (m_pszLine[0] != '*')
        {
            LogError(zvl::String("Block Not Found. '%1'").arg(ParserToZvl(GetFileContext())), ZVL_CODE_LOCATION);
            return false;
        }
        // The header line of an appended file: the next line must be a
        // keyword line.
        if (std::strncmp(m_pszLine, "*KRF-", 5) == 0 && !ReadNextLineText())
            return false;

        if (AnalyzeASCIIBlockHeader(GetCurrentLine(), *pBlockType, *piBlockID))
            continue;
        if (*pBlockType == KRF_ILLEGAL_BLOCK_TYPE)
        {
            LogError(zvl::String("Illegal block header. %1").arg(ParserToZvl(GetFileContext())), ZVL_CODE_LOCATION);
            return false;
        }

        // A keyword this reader does not know: pass over its lines up to the
        // next keyword line.
        LogWarning(zvl::String("An unknown block was found in the file.\nLine: %1: '%2'")
                       .arg(m_iLineNumber)
                       .arg(ParserToZvl(WithoutLineEnd(GetCurrentLine()))),
                   ZVL_CODE_LOCATION);
        for (;;)
        {
            if (!ReadNextLineText())
                return false;
            if (IsAtEndOfFile())
            {
                *pbEOF = true;
                return true;
            }
            if (m_pszLine[0] == '*')
            {
                SetPendingLine();
                break;
            }
        }
    }
    return true;
}

bool KRFParser::AnalyzeASCIIBlockHeader(KRString sLine, KRFBlockType& blockType, int& iBlockID)
{
    const KRString sKeyword = sLine.GetFirstWord();
    blockType = GetBlockType(sKeyword);
    const bool bKnown = blockType != KRF_UNKNOWN || sKeyword == KRString(g_Blocks[KRF_UNKNOWN].szKeyword);
    if (!bKnown)
    {
        iBlockID = -1;
        blockType = sKeyword[0] == L'*' ? KRF_UNKNOWN : KRF_ILLEGAL_BLOCK_TYPE;
        return false;
    }
    iBlockID = sLine.GetNextWord().AsInt(0);
    return true;
}

KRString KRFParser::GetFileContext() const
{
    if (m_bBinary)
    {
        long long iPos = 0;
        if (!GetCurrentFilePos(&iPos))
            iPos = -1;
        return KRString::MakeForm("Filepos: %lld", iPos);
    }
    // Appended, not formatted: a line may be longer than the formatting buffer.
    return KRString::MakeFormWide(L"\nLine: %d\nContents: ", m_iLineNumber) + GetCurrentLine();
}
