// The shared entry rules. Listings walk the entries once, each in order of
// the archive; names are converted in one pass without intermediate strings
// when they are ASCII, the rule, since lookups run once per entry of large
// archives.
#include "KRFx/KROZipEntries.h"

#include "KRFx/KROKRFxImageJpeg.h"

#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "ZipArchive.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"
#include "ZipPathComponent.h"

#include "zvlString.h"

#include <climits>
#include <cstdlib>

namespace {

// Most bytes one compressed byte of a deflate stream can give, and a margin
// for the stream's own framing.
const unsigned long long KRZIP_DEFLATE_MAX_EXPANSION = 1032;

} // namespace

std::string KRZipEntries::ToStoredName(const KRString& sPath)
{
    const int iLength = sPath.Length();
    const wchar_t* pszPath = ~sPath;
    std::string sStored(static_cast<size_t>(iLength), '\0');
    for (int i = 0; i < iLength; ++i)
    {
        const wchar_t c = pszPath[i];
        // The first null or non-ASCII character sends the whole path through the general UTF-8
        // conversion, and what was copied so far is dropped. The test for c <= 0 also covers
        // platforms where wchar_t is signed.
        if (c <= 0 || c >= 128)
        {
            KRString sCopy = sPath;
            sCopy.Replace(L'\\', L'/');
            return KRZvlConvertApi::toUtf8StdString(sCopy);
        }
        sStored[static_cast<size_t>(i)] = c == L'\\' ? '/' : static_cast<char>(c);
    }
    return sStored;
}

KRString KRZipEntries::FromStoredName(const std::string& sName)
{
    return KRZvlConvertApi::toKRString(zvl::String::fromUtf8(sName.c_str()));
}

// The stored name a/b/c.txt gives a\b, the form in which the listings below compare folders.
KRString KRZipEntries::FolderOfStoredName(const std::string& sName)
{
    KRString sFolder = FromStoredName(CZipPathComponent(sName).GetFilePath());
    sFolder.Replace(L'/', L'\\');
    return sFolder;
}

void KRZipEntries::ListFiles(const CZipArchive& archive, const KRString& sFolder, bool bRecursive,
                             KRStringArray* pasNames, bool bFilesOnly)
{
    const int iFolderLength = sFolder.Length();
    const int iFolderDepth = sFolder.FindAll(L'\\');
    const int iCount = archive.GetCount();
    for (int i = 0; i < iCount; ++i)
    {
        CZipFileHeader header;
        if (!archive.GetFileInfo(header, i) || (bFilesOnly && header.IsDirectory())) continue;
        // A recursive listing from the top takes every entry, so the folder path need not be built
        // and compared for each one.
        bool bTake = iFolderLength == 0 && bRecursive;
        if (!bTake)
        {
            const KRString sPath = FolderOfStoredName(header.GetFileName());
            const bool bUnder = iFolderLength == 0 || (sPath.Length() >= iFolderLength &&
                                                       sPath.Compare(sFolder, iFolderLength) == 0);
            // Depth is counted in backslashes: for the folder a\b, an entry's folder path must
            // hold one as well, so a\b\c with two is left to the recursive listing.
            bTake = bUnder && (bRecursive || sPath.FindAll(L'\\') == iFolderDepth);
        }
        if (bTake) pasNames->AddGrow(FromStoredName(header.GetFileName()));
    }
}

void KRZipEntries::ListSubFolders(const CZipArchive& archive, const KRString& sFolder, bool bRecursive,
                                  KRStringArray* pasFolders)
{
    const int iFolderLength = sFolder.Length();
    const int iFolderDepth = sFolder.FindAll(L'\\');
    const int iCount = archive.GetCount();
    for (int i = 0; i < iCount; ++i)
    {
        CZipFileHeader header;
        if (!archive.GetFileInfo(header, i)) continue;
        // Just the folder that directly holds an entry is seen: a/b/c.txt yields a\b but not a,
        // unless another entry lies in a itself.
        const KRString sPath = FolderOfStoredName(header.GetFileName());
        if (sPath.IsEmpty()) continue;
        const int iDepth = sPath.FindAll(L'\\');
        const bool bUnder = iFolderLength == 0
                                ? (bRecursive || iDepth == 0)
                                : (sPath.Length() >= iFolderLength && sPath.Compare(sFolder, iFolderLength) == 0 &&
                                   (bRecursive || iDepth == iFolderDepth + 1));
        // Many entries share a folder, so the same path is appended once for each of them and the
        // repeats go in one pass after the loop.
        if (bUnder) pasFolders->AddGrow(sPath);
    }
    pasFolders->RemoveDuplicates(false);
}

int KRZipEntries::NextFolderNumber(const KRStringArray& asFolders, const KRString& sPrefix)
{
    int iHighest = 0;
    for (int i = 0; i < asFolders.GetNumItems(); ++i)
    {
        const KRString& sPath = asFolders.Get(i);
        const int iSlash = sPath.Find(L'\\', -1, false);
        const KRString sName = iSlash >= 0 ? sPath.GetSubString(iSlash + 1) : sPath;
        const int iNumberPos = sName.FindFirstNumber();
        const int iNumber = iNumberPos >= 0 ? sName.GetSubString(iNumberPos).AsInt(0) : 0;
        // Case7 splits into the head Case and the number 7, while Cases7 has the head Cases and
        // does not count for the prefix Case. The head must equal the prefix, not merely begin
        // with it.
        const KRString sHead = iNumberPos > 0 ? sName.Left(iNumberPos) : sName;
        if (sHead == sPrefix && iNumber > iHighest) iHighest = iNumber;
    }
    // A forged folder number at the top of the range cannot wrap around.
    return iHighest < INT_MAX ? iHighest + 1 : INT_MAX;
}

const char* KRZipEntries::DeclaredSizeProblem(const CZipArchive& archive, int iIndex)
{
    CZipFileHeader header;
    // An index that names no entry is no size problem here; Extract answers false for it.
    if (!archive.GetFileInfo(header, iIndex)) return nullptr;
    if (header.m_uUncomprSize > MAX_ENTRY_BYTES)
        return "Unable to read raw data from '%1', its declared size is too large.";
    // Entries written in this session are the kit's own copies.
    if (header.m_bPending) return nullptr;
    if (header.m_uComprSize > archive.GetArchiveSize())
        return "Unable to read raw data from '%1', its compressed size exceeds the archive.";
    // Nothing is to be unpacked for an empty entry or a folder, so its method does not matter.
    if (header.m_uUncomprSize == 0 || header.IsDirectory()) return nullptr;
    if (header.m_iMethod == CZipFileHeader::methodStore)
        return header.m_uUncomprSize > header.m_uComprSize
                   ? "Unable to read raw data from '%1', its declared size exceeds its stored bytes."
                   : nullptr;
    // With 100 compressed bytes the limit is (100 + 1) * 1032 = 104,232 bytes; one more declared
    // byte is refused without inflating anything.
    if (header.m_iMethod == CZipFileHeader::methodDeflate)
        return header.m_uUncomprSize > (header.m_uComprSize + 1) * KRZIP_DEFLATE_MAX_EXPANSION
                   ? "Unable to read raw data from '%1', its declared size exceeds what its compressed bytes can hold."
                   : nullptr;
    return "Unable to read raw data from '%1', its compression method is not supported.";
}

// 200 KiB gives pieces of 64 KiB, 1 MiB a single piece of its own size, and 10 MiB pieces of 4
// MiB.
size_t KRZipEntries::ExtractionBufferSize(unsigned long long ullSize)
{
    if (ullSize < 262144) return 65536;
    return ullSize < 4194304 ? static_cast<size_t>(ullSize) : 4194304;
}

bool KRZipEntries::Extract(CZipArchive& archive, int iIndex, unsigned char** ppBytes, unsigned int* puiNumBytes)
{
    *ppBytes = nullptr;
    *puiNumBytes = 0;
    CZipFileHeader header;
    if (!archive.GetFileInfo(header, iIndex)) return false;
    CZipMemFile memFile(1024);
    if (!archive.ExtractFile(iIndex, memFile, ExtractionBufferSize(header.m_uUncomprSize))) return false;
    // The count fits an unsigned int because the caller has run DeclaredSizeProblem, which refuses
    // sizes above MAX_ENTRY_BYTES. It is taken before Detach, which gives the buffer up to this
    // method.
    const unsigned int uiNumBytes = static_cast<unsigned int>(memFile.GetLength());
    unsigned char* pBuffer = memFile.Detach();
    if (uiNumBytes == 0)
    {
        // An empty entry comes out as null with a count of 0, the pairing that
        // KRFxZipRawData::SetPayload asserts.
        std::free(pBuffer);
        pBuffer = nullptr;
    }
    *ppBytes = pBuffer;
    *puiNumBytes = uiNumBytes;
    return true;
}

namespace {

// What ExtractHead passes through the kit's untyped context pointer: the caller's vector and the
// size at which to stop.
struct KRZipHead
{
    std::vector<unsigned char>* pHead;
    size_t nMaxBytes;
};

// The kit calls this for each piece it extracts; false stops it. For a head of 4 bytes and a first
// piece of 65,536, 4 bytes are kept and the answer is false. The subtraction cannot wrap, because
// ExtractHead starts with an empty vector and no call fills it past nMaxBytes.
bool KRZipTakeHead(void* pContext, const unsigned char* pubPiece, size_t nBytes, size_t)
{
    KRZipHead* pHead = static_cast<KRZipHead*>(pContext);
    const size_t nRoom = pHead->nMaxBytes - pHead->pHead->size();
    pHead->pHead->insert(pHead->pHead->end(), pubPiece, pubPiece + (nBytes < nRoom ? nBytes : nRoom));
    return pHead->pHead->size() < pHead->nMaxBytes;
}

} // namespace

bool KRZipEntries::ExtractHead(CZipArchive& archive, int iIndex, size_t nMaxBytes, std::vector<unsigned char>* pHead)
{
    pHead->clear();
    CZipFileHeader header;
    if (!archive.GetFileInfo(header, iIndex) || header.IsDirectory()) return false;
    // Nothing has to be extracted here, and an empty head counts as success.
    if (nMaxBytes == 0 || header.m_uUncomprSize == 0) return true;
    KRZipHead head = {pHead, nMaxBytes};
    // A sink that stopped makes the kit answer false: the head is there.
    static_cast<void>(archive.ExtractFileTo(iIndex, ExtractionBufferSize(header.m_uUncomprSize), KRZipTakeHead, &head));
    // True does not promise nMaxBytes bytes: callers go by the size of the head, as
    // CheckArchiveHead does for its 4 bytes.
    return true;
}

KRZipEntries::PictureHead KRZipEntries::CheckJpegHead(CZipArchive& archive, int iIndex, long long llMaxPixels,
                                                      int* piWidth, int* piHeight)
{
    *piWidth = 0;
    *piHeight = 0;
    std::vector<unsigned char> head;
    if (!ExtractHead(archive, iIndex, KRFxImageJpeg::HEAD_BYTES, &head)) return PICTURE_NOT_JPEG;
    if (KRFxImageJpeg::ReadFrameSize(head.data(), head.size(), piWidth, piHeight) != KRFxImageJpeg::HEAD_SIZE)
        return PICTURE_NOT_JPEG;
    // Widened before multiplying: 65,500 x 65,500 is 4,290,250,000, more than a 32-bit int holds.
    const long long llPixels = static_cast<long long>(*piWidth) * *piHeight;
    CZipFileHeader header;
    if (!archive.GetFileInfo(header, iIndex)) return PICTURE_NOT_JPEG;
    // The second test catches an entry whose picture is small but whose declared size is far
    // beyond what such a picture can need. Either way the width and height stay set, so the caller
    // can name them.
    if (llPixels > llMaxPixels || header.m_uUncomprSize > KRFxImageJpeg::MaxEncodedBytes(llPixels))
        return PICTURE_TOO_LARGE;
    return PICTURE_SOUND;
}

namespace {

// The counter belongs to the caller, so its counts outlive the extraction; the allowance and
// declared size let the sink decide when to stop.
struct KRZipJpegMeasure
{
    KRFxImageJpeg::ScanDataCounter* pCounter;
    unsigned long long ullAllowance;
    unsigned long long ullDeclared;
};

// Declared minus other bytes is the most scan data the entry can still turn out to have.
// Extraction goes on while the other bytes beyond the allowance do not exceed that. With an
// allowance of 1,000 and 10,000 declared, 5,500 other bytes continue (4,500 against 4,500) and
// 5,501 stop (4,501 against 4,499). The first test keeps the left subtraction from wrapping; the
// right one relies on a counter that starts at zero and on the kit ending at the declared size.
bool KRZipMeasureJpeg(void* pContext, const unsigned char* pubPiece, size_t nBytes, size_t)
{
    KRZipJpegMeasure* pMeasure = static_cast<KRZipJpegMeasure*>(pContext);
    pMeasure->pCounter->Add(pubPiece, nBytes);
    const unsigned long long ullOther = pMeasure->pCounter->OtherBytes();
    return ullOther <= pMeasure->ullAllowance || ullOther - pMeasure->ullAllowance <= pMeasure->ullDeclared - ullOther;
}

} // namespace

bool KRZipEntries::MeasureJpegData(CZipArchive& archive, int iIndex, unsigned long long ullAllowance,
                                   KRFxImageJpeg::ScanDataCounter* pCounter, unsigned long long* pullDeclared)
{
    *pullDeclared = 0;
    CZipFileHeader header;
    if (!archive.GetFileInfo(header, iIndex) || header.IsDirectory()) return false;
    *pullDeclared = header.m_uUncomprSize;
    if (header.m_uUncomprSize == 0) return true;
    KRZipJpegMeasure measure = {pCounter, ullAllowance, header.m_uUncomprSize};
    // A sink that stopped makes the kit answer false: the counts are there.
    static_cast<void>(
        archive.ExtractFileTo(iIndex, ExtractionBufferSize(header.m_uUncomprSize), KRZipMeasureJpeg, &measure));
    // After an early stop the two counts can add up to less than *pullDeclared, so the caller must
    // not take them for the whole entry.
    return true;
}

KRZipEntries::ArchiveHead KRZipEntries::CheckArchiveHead(CZipArchive& archive, int iIndex,
                                                         unsigned long long* pullDeclared)
{
    *pullDeclared = 0;
    CZipFileHeader header;
    if (!archive.GetFileInfo(header, iIndex)) return ARCHIVE_NOT_ZIP;
    *pullDeclared = header.m_uUncomprSize;
    if (header.m_uUncomprSize == 0) return ARCHIVE_EMPTY;
    // The sizes alone decide this, before any byte is inflated. The added 1024 spares small
    // entries, whose ratio says little: 10 compressed bytes may still declare (10 + 1024) * 64 =
    // 66,176 bytes, and 1,000 may declare 129,536.
    if (header.m_iMethod == CZipFileHeader::methodDeflate &&
        header.m_uUncomprSize > (header.m_uComprSize + 1024) * static_cast<unsigned long long>(MAX_ARCHIVE_INFLATION))
        return ARCHIVE_INFLATED_BEYOND;
    std::vector<unsigned char> head;
    // Four bytes are enough for the signature of a zip record; a shorter entry cannot hold one.
    if (!ExtractHead(archive, iIndex, 4, &head) || head.size() < 4) return ARCHIVE_NOT_ZIP;
    if (head[0] != 'P' || head[1] != 'K') return ARCHIVE_NOT_ZIP;
    // A local header, or the end record of an archive without entries (22
    // bytes and a comment of at most 64 KiB).
    if (head[2] == 3 && head[3] == 4) return ARCHIVE_SOUND;
    // An archive without entries has nothing but its end record, so one that declares more than
    // 65,557 bytes is refused although its signature fits.
    if (head[2] == 5 && head[3] == 6 && header.m_uUncomprSize <= 22 + 65535) return ARCHIVE_SOUND;
    return ARCHIVE_NOT_ZIP;
}
