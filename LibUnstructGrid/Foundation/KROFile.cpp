// Engine files. Streams are C standard-I/O streams opened through the
// framework's UTF-8 fopen. Positions go through fseeko/ftello, so result files
// beyond 2 GiB seek like small ones. Opening "for update, create if missing"
// never truncates a file that exists: the creating retry only runs when the
// first open found no file, and it creates without truncating.

#include "Foundation/KROFile.h"

#include "zvlAssert.h"
#include "zvlFile.h"
#include "zvlString.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Opens, reads, writes and positions C streams, and takes path strings apart by their separators.
// An access-bit set becomes a C mode string, DoOpenFile opens the stream with it, and KRFile holds
// that stream until Close; the read, write and seek methods need a successful Open first.
// KRBinaryFile reverses bytes after reading and, for single values, before writing. The path
// helpers work on text alone, except for the access and directory checks, which ask the system.
// The assertion here keeps the casts between long long and off_t lossless.
static_assert(sizeof(off_t) >= 8, "file positions must be 64-bit");

namespace {

// The seven access bits of KRFile, 0x01 to 0x40, combined; a new bit must be added here too, or
// IsValidAccessMode rejects it.
const unsigned int KR_ALL_ACCESS_BITS = 0x7F;

bool IsSeparatorChar(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Position of the last '/' or backslash, -1 when there is none.
int LastSeparator(KRString const& s)
{
    // A missing separator gives -1, so the larger result is right when a path holds both kinds,
    // one kind or none.
    return std::max(s.Find(L'/', -1, false), s.Find(L'\\', -1, false));
}

bool Seek(FILE* pFile, long long iOffset, int iWhence)
{
    if (!pFile) return false;
    return ::fseeko(pFile, static_cast<off_t>(iOffset), iWhence) == 0;
}

// The C mode string of an access-bit set, and whether a missing file is to
// be created by a second attempt.
KRString BuildOpenMode(unsigned int uiMode, bool* pbRetry)
{
    // APPEND is tested first and so wins over the other access bits. As an example, READ, WRITE,
    // CREATE and NO_TRUNCATE (0x33) give "r+" with the retry flag set, while the same set without
    // NO_TRUNCATE (0x13) gives "w+", which empties an existing file.
    const bool bRead = (uiMode & KRFile::READ) != 0;
    const bool bWrite = (uiMode & KRFile::WRITE) != 0;
    const bool bCreate = (uiMode & KRFile::CREATE) != 0;
    const bool bNoTruncate = (uiMode & KRFile::NO_TRUNCATE) != 0;
    *pbRetry = false;

    KRString sMode(L"");
    if (uiMode & KRFile::APPEND)
    {
        // Both append modes create a missing file themselves, so no retry is needed, and C puts
        // each write at the end of the file whatever the position was.
        sMode = bRead ? L"a+" : L"a";
    }
    else if (bRead && bWrite)
    {
        // Without CREATE a missing file stays an error, even when NO_TRUNCATE is set, because the
        // retry flag stays false.
        if (!bCreate) sMode = L"r+";
        else if (bNoTruncate) { sMode = L"r+"; *pbRetry = true; }
        else sMode = L"w+";
    }
    else if (bWrite)
    {
        // C has no write-only mode that keeps the contents and still writes at any position, so
        // "r+" is used. Here NO_TRUNCATE alone asks for the retry; CREATE is not consulted.
        if (bNoTruncate) { sMode = L"r+"; *pbRetry = true; }
        else sMode = L"w";
    }
    else if (bRead)
    {
        sMode = L"r";
    }
    // A set that passes IsValidAccessMode holds READ, WRITE or APPEND, so one of the branches
    // above has filled the mode.
    ZVL_ASSERT(!sMode.IsBlank());
    return sMode;
}

// The letter goes behind any '+', as in "r+b". OpenStream compares whole mode strings, so a change
// here must be matched there.
KRString ModeSuffix(unsigned int uiMode)
{
    return KRString((uiMode & KRFile::ASCII) ? L"t" : L"b");
}

FILE* OpenStream(KRString const& sFileName, KRString const& sMode)
{
    // A file only read is taken as a regular file: a fifo put at the path
    // is refused rather than waited on.
    if (sMode == KRString(L"rb") || sMode == KRString(L"rt"))
        return zvl::File::openForReading(zvl::String(sFileName));
    return zvl::File::fopen(zvl::String(sFileName), zvl::String(sMode));
}

} // namespace

// ---------------------------------------------------------------------------
// KRFile

KRFile::KRFile(KRString const& sFileName, unsigned int uiMode)
    : m_pFile(nullptr)
    , m_sFileName(sFileName)
    , m_uiMode(uiMode)
{
    ZVL_ASSERT(IsValidAccessMode(uiMode));
}

KRFile::~KRFile()
{
    KRFile::Close();
}

bool KRFile::IsValidAccessMode(unsigned int uiMode)
{
    // At least one of READ, WRITE and APPEND must be present, and no unknown bit: ASCII alone
    // (0x08) fails, and so does READ with 0x80 added.
    return (uiMode & (READ | WRITE | APPEND)) != 0 && (uiMode & ~KR_ALL_ACCESS_BITS) == 0;
}

bool KRFile::Open()
{
    // Closing first lets an object be opened again without leaking its stream. Each Open applies
    // the mode afresh, so a truncating mode empties the file again.
    Close();
    ZVL_ASSERT(m_pFile == NULL);
    ZVL_ASSERT_RETURN(IsValidAccessMode(m_uiMode), false);
    // An empty name is an ordinary failure here; it must be caught before DoOpenFile, which
    // asserts on a blank one.
    if (m_sFileName.IsEmpty()) return false;
    m_pFile = DoOpenFile(m_sFileName, m_uiMode);
    return m_pFile != nullptr;
}

// Returns a stream that the caller must close, or null. The mode is built from three parts:
// access, then 't' or 'b', then the encoding.
FILE* KRFile::DoOpenFile(KRString const& sFileName, unsigned int uiMode)
{
    ZVL_ASSERT_RETURN(!sFileName.IsBlank(), nullptr);
    ZVL_ASSERT_RETURN(IsValidAccessMode(uiMode), nullptr);

    bool bRetry = false;
    const KRString sAccess = BuildOpenMode(uiMode, &bRetry);
    if (sAccess.IsBlank()) return nullptr;
    const KRString sEncoding((uiMode & UNICODE_ENC) ? L",ccs=UNICODE" : L"");
    const KRString sMode = sAccess + ModeSuffix(uiMode) + sEncoding;

    FILE* pFile = OpenStream(sFileName, sMode);
    // Only "no such file" leads to the creating attempt; a refused permission, for example, is
    // returned as null. The test reads errno as the failed open left it, so no other call may come
    // between.
    if (pFile || !bRetry || errno != ENOENT) return pFile;

    // No file yet: create it empty, then open it for update as asked. The
    // creation never truncates, so a file that appeared meanwhile keeps its
    // contents.
    const int iDescriptor = ::open(zvl::String(sFileName).toUtf8().ptr(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (iDescriptor < 0) return nullptr;
    ::close(iDescriptor);
    // The mode is still an "r+" one, so this open does not truncate either.
    return OpenStream(sFileName, sMode);
}

void KRFile::Close()
{
    // The result of fclose is dropped, so a caller that must know whether buffered data reached
    // the system calls Flush before closing.
    if (m_pFile) ::fclose(m_pFile);
    m_pFile = nullptr;
}

bool KRFile::IsOpen() const
{
    return m_pFile != nullptr;
}

// Returns whole items, fewer than iNum at the end of the file or on an error, and 0 for rejected
// arguments. On a stream open for update, C requires a seek or flush between a write and a
// following read, and a seek between a read and a following write.
int KRFile::Read(void* pBuf, int iSize, int iNum)
{
    ZVL_ASSERT_RETURN(pBuf, 0);
    ZVL_ASSERT_RETURN(iNum > 0, 0);
    ZVL_ASSERT_RETURN(iSize > 0, 0);
    ZVL_ASSERT_RETURN(m_pFile, 0);
    return static_cast<int>(::fread(pBuf, static_cast<size_t>(iSize), static_cast<size_t>(iNum), m_pFile));
}

int KRFile::Write(void const* pBuf, int iSize, int iNum)
{
    ZVL_ASSERT_RETURN(pBuf, 0);
    ZVL_ASSERT_RETURN(iNum > 0, 0);
    ZVL_ASSERT_RETURN(iSize > 0, 0);
    ZVL_ASSERT_RETURN(m_pFile, 0);
    // Counts items accepted into the stream's buffer; a full disk may show only when Flush returns
    // false.
    return static_cast<int>(::fwrite(pBuf, static_cast<size_t>(iSize), static_cast<size_t>(iNum), m_pFile));
}

bool KRFile::Flush()
{
    ZVL_ASSERT_RETURN(m_pFile, false);
    return ::fflush(m_pFile) == 0;
}

bool KRFile::SeekToBegin()
{
    ZVL_ASSERT_RETURN(m_pFile, false);
    return KRSetFilePosStart(m_pFile);
}

bool KRFile::SeekToEnd()
{
    ZVL_ASSERT_RETURN(m_pFile, false);
    return KRSetFilePosEnd(m_pFile);
}

bool KRFile::SeekFromCurrent(long long iOffset)
{
    ZVL_ASSERT_RETURN(m_pFile, false);
    return KRSetFilePosFromCurrent(m_pFile, iOffset);
}

bool KRFile::GetEof()
{
    ZVL_ASSERT_RETURN(m_pFile, false);
    // The end flag is set by a read that ran into the end, not by reaching the last byte, and a
    // successful seek clears it.
    return ::feof(m_pFile) != 0;
}

// ---------------------------------------------------------------------------
// KRBinaryFile

KRBinaryFile::KRBinaryFile(KRString const& sFileName, unsigned int uiMode, bool bSwap)
    : KRFile(sFileName, uiMode)
    , m_bSwap(bSwap)
{
}

int KRBinaryFile::Read(void* pBuf, int iSize, int iNum)
{
    const int iRead = KRFile::Read(pBuf, iSize, iNum);
    // A short read at the end of the file still has its complete items swapped. A full read is
    // swapped without asking ferror, since that flag may remain from an earlier call.
    if (m_bSwap && iRead > 0 && (iRead == iNum || !::ferror(m_pFile)))
        KRByteSwap(static_cast<unsigned char*>(pBuf), static_cast<unsigned int>(iSize), static_cast<unsigned int>(iRead));
    return iRead;
}

// Goes straight to fread and m_bSwap, so a derived class that overrides Read or GetSwap does not
// change how ReadVal works.
bool KRBinaryFile::ReadValue4(void* pVal)
{
    ZVL_ASSERT_RETURN(m_pFile, false);
    if (::fread(pVal, 4, 1, m_pFile) != 1) return false;
    if (m_bSwap) KRByteSwap(static_cast<unsigned char*>(pVal), 4, 1);
    return true;
}

bool KRBinaryFile::WriteValue4(const void* pVal)
{
    ZVL_ASSERT_RETURN(m_pFile, false);
    // The swap is done on a copy, because the caller's value is const and must keep its byte
    // order.
    unsigned char aBytes[4];
    std::memcpy(aBytes, pVal, 4);
    if (m_bSwap) KRByteSwap(aBytes, 4, 1);
    return ::fwrite(aBytes, 4, 1, m_pFile) == 1;
}

bool KRBinaryFile::ReadVal(int* piVal)
{
    static_assert(sizeof(int) == 4, "4-byte values");
    ZVL_ASSERT_RETURN(piVal, false);
    return ReadValue4(piVal);
}

bool KRBinaryFile::ReadVal(float* pfVal)
{
    static_assert(sizeof(float) == 4, "4-byte values");
    ZVL_ASSERT_RETURN(pfVal, false);
    return ReadValue4(pfVal);
}

bool KRBinaryFile::WriteVal(int iVal)
{
    return WriteValue4(&iVal);
}

bool KRBinaryFile::WriteVal(float fVal)
{
    return WriteValue4(&fVal);
}

void KRBinaryFile::SetSwap(bool bSwap)
{
    // Takes effect from the next transfer; values already read keep the order they have.
    m_bSwap = bSwap;
}

bool KRBinaryFile::GetSwap() const
{
    return m_bSwap;
}

// ---------------------------------------------------------------------------
// Stream helpers

long long KRGetFileSize(FILE* pFile)
{
    if (!pFile) return 0;
    const int iDescriptor = ::fileno(pFile);
    if (iDescriptor < 0) return 0;
    struct stat st;
    // fstat sees only what has reached the file, so data still in the stream's write buffer is not
    // counted. A size of 0 can mean an empty file or a failed query.
    if (::fstat(iDescriptor, &st) != 0) return 0;
    return static_cast<long long>(st.st_size);
}

bool KRGetFilePos(FILE* pFile, long long* pPosition)
{
    ZVL_ASSERT_RETURN(pPosition, false);
    if (!pFile) return false;
    const off_t iPos = ::ftello(pFile);
    // On failure the caller's position variable is left untouched.
    if (iPos < 0) return false;
    *pPosition = static_cast<long long>(iPos);
    return true;
}

bool KRSetFilePos(FILE* pFile, long long iPosition)
{
    return Seek(pFile, iPosition, SEEK_SET);
}

bool KRSetFilePosStart(FILE* pFile)
{
    return Seek(pFile, 0, SEEK_SET);
}

bool KRSetFilePosEnd(FILE* pFile)
{
    return Seek(pFile, 0, SEEK_END);
}

bool KRSetFilePosFromCurrent(FILE* pFile, long long iOffset)
{
    return Seek(pFile, iOffset, SEEK_CUR);
}

bool KRCheckBinary(FILE* pFile)
{
    ZVL_ASSERT_RETURN(pFile, false);
    unsigned char aBuffer[1024];
    ::rewind(pFile);
    const size_t uiRead = ::fread(aBuffer, 1, sizeof aBuffer, pFile);
    ::rewind(pFile);
    for (size_t i = 0; i < uiRead; ++i)
    {
        const unsigned char c = aBuffer[i];
        // Bytes from 128 to 254 count as text, so accented letters in UTF-8 or a Latin code page
        // do not make a file binary. An empty file counts as text too.
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 255) return true;
    }
    return false;
}

bool KRCheckSwap(FILE* pFile, int iMin, int iMax)
{
    ZVL_ASSERT_RETURN(pFile, false);
    ::rewind(pFile);
    int iValue = 0;
    if (::fread(&iValue, 4, 1, pFile) != 1) return false;
    ::rewind(pFile);
    // The value is judged after reversal only. With a range of 1 to 100, a 7 stored in the other
    // byte order is read as 117440512 and reversed to 7, so the answer is true.
    KRByteSwap(reinterpret_cast<unsigned char*>(&iValue), 4, 1);
    return iValue >= iMin && iValue <= iMax;
}

namespace {

// Reverses fixed-size values with the processor's byte-swap instruction;
// binary result arrays run to millions of values.
template <typename T, T (*Swap)(T)>
void SwapValues(unsigned char* pData, unsigned int uiNumValues)
{
    for (unsigned int i = 0; i < uiNumValues; ++i)
    {
        unsigned char* pValue = pData + static_cast<size_t>(i) * sizeof(T);
        T value;
        // Copying through a local value allows pData to have any alignment, which a cast to T*
        // would not.
        std::memcpy(&value, pValue, sizeof(T));
        value = Swap(value);
        std::memcpy(pValue, &value, sizeof(T));
    }
}

// The three wrappers exist because a compiler builtin has no address and cannot be a template
// argument itself.
uint16_t Swap16(uint16_t v) { return __builtin_bswap16(v); }
uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
uint64_t Swap64(uint64_t v) { return __builtin_bswap64(v); }

} // namespace

void KRByteSwap(unsigned char* pData, unsigned int uiValueSize, unsigned int uiNumValues)
{
    // Single bytes have no order, and sizes above 32 are left unswapped. This comes before the
    // pointer check, so a null pointer with no values passes quietly.
    if (uiValueSize <= 1 || uiValueSize > 32 || uiNumValues == 0) return;
    ZVL_ASSERT_RETURN(pData, );
    switch (uiValueSize)
    {
        case 2: SwapValues<uint16_t, Swap16>(pData, uiNumValues); return;
        case 4: SwapValues<uint32_t, Swap32>(pData, uiNumValues); return;
        case 8: SwapValues<uint64_t, Swap64>(pData, uiNumValues); return;
        default: break;
    }
    for (unsigned int i = 0; i < uiNumValues; ++i)
    {
        // Without the cast the product would be taken in 32 bits and wrap: 200 million values of
        // 24 bytes reach 4.8 billion.
        unsigned char* pValue = pData + static_cast<size_t>(i) * uiValueSize;
        std::reverse(pValue, pValue + uiValueSize);
    }
}

// ---------------------------------------------------------------------------
// Path helpers

KRString KRGetDirectorySeparator()
{
    return KRString(L"/");
}

KRString KRGetAsNativePath(KRString const& sPath)
{
    KRString sResult(sPath);
    sResult.Replace(L'\\', L'/');
    return sResult;
}

bool KRIsRelativePath(KRString const& sPath)
{
    // An empty path counts as relative, which also keeps the index from being read on an empty
    // string. Only a leading '/' makes a path absolute.
    return sPath.IsEmpty() || sPath[0] != L'/';
}

KRString KRGetFilePath(KRString const& sFileName, bool bIncludeSeparator)
{
    // Only '/' separates here. "/p/q/a.inp" gives "/p/q/" with the flag and "/p/q" without it;
    // "a.inp" gives an empty folder.
    const int iSep = sFileName.Find(L'/', -1, false);
    if (iSep < 0) return KRString(L"");
    // The root keeps its separator even without the flag.
    KRString sPath = sFileName.Left((bIncludeSeparator || iSep == 0) ? iSep + 1 : iSep);
    sPath.StripCharacter(L'"');
    return sPath;
}

KRString KRGetFileName(KRString const& sFileName, bool bIncludeExtension)
{
    KRString sName(sFileName);
    const int iSep = sFileName.Find(L'/', -1, false);
    if (iSep >= 0)
    {
        sName = sFileName.Mid(iSep + 1);
        sName.StripCharacter(L'"');
    }
    if (!bIncludeExtension)
    {
        const int iDot = sName.Find(L'.', -1, false);
        // A dot at the very start is part of the name, so ".profile" stays whole, while "a.tar.gz"
        // loses only ".gz".
        if (iDot > 0) sName.Trunc(iDot);
    }
    return sName;
}

KRString KRCombinePathAndFileName(KRString const& sPath, KRString const& sFileName)
{
    KRString sResult(sPath);
    // An empty folder adds no separator; otherwise a relative name would turn into one at the
    // root.
    if (!sPath.IsEmpty() && sPath[sPath.Length() - 1] != L'/') sResult += L"/";
    return sResult + sFileName;
}

KRString KRGetFileExtension(KRString const& sFileName)
{
    if (sFileName.IsEmpty()) return KRString(L"");
    const KRString sName = KRGetFileName(sFileName, true);
    // The folder has been cut off before this search, so a dot in a folder name is not taken for
    // an extension. The result includes the dot.
    const int iDot = sName.Find(L'.', -1, false);
    if (iDot < 0) return KRString(L"");
    return sName.Mid(iDot);
}

bool KRRemoveFileExtension(KRString* psFileName)
{
    ZVL_ASSERT_RETURN(psFileName, false);
    const int iDot = psFileName->Find(L'.', -1, false);
    int iSep = psFileName->Find(L'\\', -1, false);
    if (iSep < 0) iSep = psFileName->Find(L'/', -1, false);
    if (iDot <= 0 || iDot < iSep) return false;
    psFileName->Trunc(iDot);
    return true;
}

namespace {

KRString DottedExtension(KRString const& sExtension)
{
    if (!sExtension.IsEmpty() && sExtension[0] == L'.') return sExtension;
    return KRString(L".") + sExtension;
}

} // namespace

void KRReplaceFileExtension(KRString* psFileName, KRString sExtension)
{
    ZVL_ASSERT_RETURN(psFileName, );
    if (sExtension.IsBlank()) return;
    // A name without an extension stays as it is; KRSetFileExtension is the one that adds an
    // extension there.
    if (KRRemoveFileExtension(psFileName)) *psFileName += DottedExtension(sExtension);
}

void KRSetFileExtension(KRString* psFileName, KRString sExtension, bool bReplace)
{
    ZVL_ASSERT_RETURN(psFileName, );
    if (sExtension.IsBlank()) return;
    const KRString sNew = DottedExtension(sExtension);
    const KRString sPresent = KRGetFileExtension(*psFileName);
    // Without bReplace, a different extension is kept and the new one put behind it: "run.inp"
    // with "odb" becomes "run.inp.odb", while "run.odb" stays the same.
    if (sPresent.IsBlank() || !(bReplace || sPresent == sNew)) *psFileName += sNew;
    else KRReplaceFileExtension(psFileName, sNew);
}

bool KRCompareFileNames(KRString sFileName1, KRString sFileName2)
{
    sFileName1.Trim();
    sFileName2.Trim();
    sFileName1.Replace(L'\\', L'/');
    sFileName2.Replace(L'\\', L'/');
    // A null and an empty name are the same (no) file.
    return std::wcscmp(~sFileName1, ~sFileName2) == 0;
}

KRString KRQuoteFileName(KRString sFileName)
{
    // Quotes already present go first, so quoting a name twice does not double them.
    sFileName.StripCharacter(L'"');
    sFileName.Trim();
    return KRString(L"\"") + sFileName + KRString(L"\"");
}

KRString KRGetRelativeFilename(KRString const& sFileName, KRString const& sBase)
{
    if (KRIsRelativePath(sFileName) || KRIsRelativePath(sBase)) return sFileName;

    // The shared part ends at the last separator that both paths hold at the
    // same place behind an identical prefix: whole components, so '/p/qr'
    // does not share 'q' with '/p/q/'. The base's last component is a file
    // name unless the base ends in a separator.
    const int iLimit = std::min(LastSeparator(sFileName), LastSeparator(sBase));
    // Example: for "/p/q/r/a.dat" and base "/p/q/s/t/b.inp" the last shared separator is at 4. The
    // base holds two more behind it, which gives "../../", and the result is "../../r/a.dat".
    const wchar_t* pszFile = ~sFileName;
    const wchar_t* pszBase = ~sBase;
    int iCommonSep = -1;
    for (int i = 0; i <= iLimit && pszFile[i] == pszBase[i]; ++i)
        if (IsSeparatorChar(pszFile[i])) iCommonSep = i;

    // Only the root in common: the absolute path says more than a climb to it.
    const int iStart = iCommonSep + 1;
    if (iStart <= 1 || iStart >= sFileName.Length()) return sFileName;

    KRString sResult(L"");
    const int iBaseLength = sBase.Length();
    for (int i = iStart; i < iBaseLength; ++i)
        if (IsSeparatorChar(pszBase[i])) sResult += L"../";
    return sResult + sFileName.Mid(iStart);
}

KRString KRGetAbsoluteFilename(KRString const& sRelativeFileName, KRString const& sBaseFileName)
{
    if (!KRIsRelativePath(sRelativeFileName) || KRIsRelativePath(sBaseFileName)) return sRelativeFileName;

    // Leading parent steps climb from the base's folder; a '..' further in is
    // left for the system to resolve.
    const wchar_t* pszRel = ~sRelativeFileName;
    int iSteps = 0;
    // The tests run from left to right, so the string's terminator ends the loop before anything
    // behind it is read.
    while (pszRel[3 * iSteps] == L'.' && pszRel[3 * iSteps + 1] == L'.' && IsSeparatorChar(pszRel[3 * iSteps + 2]))
        ++iSteps;
    const KRString sRest = sRelativeFileName.Mid(3 * iSteps);

    KRString sDir = KRGetFilePath(sBaseFileName, false);
    for (int i = 0; i < iSteps; ++i)
    {
        const int iSep = LastSeparator(sDir);
        // A climb past the root stops there: the folder is then empty, further steps find no
        // separator, and the join below puts the '/' back.
        if (iSep >= 0) sDir = sDir.Left(iSep);
    }
    return sDir + KRString(L"/") + sRest;
}

bool KRFileAccess(wchar_t const* szFileName, KRFileAccessType eType)
{
    ZVL_ASSERT_RETURN(szFileName, false);
    int iMode;
    switch (eType)
    {
        case KR_ACCESS_READ: iMode = R_OK; break;
        case KR_ACCESS_WRITE: iMode = W_OK; break;
        case KR_ACCESS_READ_WRITE: iMode = R_OK | W_OK; break;
        case KR_ACCESS_EXIST: iMode = F_OK; break;
        default: return false;
    }
    // access judges by the real user ID, and the answer holds only for this moment, so a later
    // open can still fail.
    return ::access(zvl::String(szFileName).toUtf8().ptr(), iMode) == 0;
}

bool KRIsDirectory(wchar_t const* szPath)
{
    ZVL_ASSERT_RETURN(szPath, false);
    struct stat info;
    return ::stat(zvl::String(szPath).toUtf8().ptr(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool KRCheckFileAccess(wchar_t const* szFileName, KRFileAccessType eType)
{
    ZVL_ASSERT_RETURN(szFileName, false);
    if (KRFileAccess(szFileName, KR_ACCESS_EXIST))
        return eType == KR_ACCESS_EXIST || KRFileAccess(szFileName, eType);
    if (eType != KR_ACCESS_WRITE) return false;

    // A file still to be written: its folder must take it.
    KRString sDir = KRGetFilePath(KRString(szFileName), true);
    // A bare file name has an empty folder part, which access would reject, so the current folder
    // is asked instead.
    if (sDir.IsBlank()) sDir = L".";
    if (sDir.StartsWith(KRString(L"\\\\"))) return KRFileAccess(~sDir, KR_ACCESS_EXIST);
    return KRFileAccess(~sDir, KR_ACCESS_WRITE);
}

namespace {

// Splits the last backslash-separated component off a path.
KRString TakeLastComponent(KRString* psPath)
{
    // Without a backslash the whole path is the last component and the path becomes empty, so the
    // next call returns an empty string; that ends the loop in KRGetFileDisplayName.
    const int iSep = psPath->Find(L'\\', -1, false);
    KRString sLast = iSep < 0 ? *psPath : psPath->Mid(iSep + 1);
    *psPath = iSep < 0 ? KRString(L"") : psPath->Left(iSep);
    return sLast;
}

} // namespace

KRString KRGetFileDisplayName(KRString const& sFullPath, KRString const& sBaseDir, int iMaxLength)
{
    if (sFullPath.IsBlank()) return KRString(L"");

    KRString sDir = KRGetFilePath(sFullPath, true);
    const KRString sName = KRGetFileName(sFullPath, true);
    if (!sBaseDir.IsEmpty() && !sDir.IsEmpty() && sBaseDir[sBaseDir.Length() - 1] != L'\\')
        sDir.Trunc(sDir.Length() - 1);
    if (sDir == sBaseDir) return sName;
    if (sFullPath.Length() < iMaxLength) return sFullPath;
    if (sName.Length() >= iMaxLength) return sName;

    // Keep the first two folders (after a network share's leading pair of
    // backslashes), then as many trailing folders as fit before the name.
    const KRString sShare(L"\\\\");
    const bool bShare = sDir.StartsWith(sShare);
    KRString sPath = bShare ? sDir.Mid(2) : sDir;
    KRString sHead = sPath.GetFirstToken(L'\\');
    sHead += L"\\";
    sHead += sPath.GetNextToken(L'\\');
    if (bShare) sHead = sShare + sHead;
    const KRString sThird = sPath.GetNextToken(L'\\');
    if (sThird.IsEmpty()) return sName;

    const KRString sPrefix = sHead + KRString(L"\\...\\");
    // The shortened prefix and the name are returned even when they exceed iMaxLength, so the
    // limit is a goal and not a guarantee.
    if ((sPrefix + sName).Length() >= iMaxLength) return sPrefix + sName;

    KRString sRemaining = sThird + KRString(L"\\") + sPath.GetRest();
    KRString sCurrent = TakeLastComponent(&sRemaining);
    KRString sTail(L"");
    // The test leaves out the backslash that is added with the folder, so the result can be
    // exactly iMaxLength long. Folders are taken from the end, nearest to the name first.
    while ((sPrefix + sTail + sName + sCurrent).Length() < iMaxLength && !sCurrent.IsEmpty())
    {
        sTail = sCurrent + KRString(L"\\") + sTail;
        sCurrent = TakeLastComponent(&sRemaining);
    }
    return sPrefix + sTail + sName;
}
