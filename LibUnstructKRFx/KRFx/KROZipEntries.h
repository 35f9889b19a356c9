#pragma once

// KRZipEntries: the rules for the entries of a zip kit archive that every
// archive wrapper of the kit follows alike (the KRFx access here, the report
// library's archive above it): stored names, folder listings, numbered
// folders, and the bounded extraction of one entry.
//
// Stored names use "/" between folders; callers may write either separator,
// and folder paths are handed out with a backslash between folders (the
// wrappers' path separator), without a leading or trailing one.
//
// Extraction allocates once, for the declared size, and never more: the
// declared size is first held against what a byte count of unsigned int can
// hold and against what the entry's compressed bytes can produce (deflate
// expands at most 1032 to 1), and the kit stops at the declared size, so no
// archive can make a reader allocate more than its content can need.

#include "Foundation/KROString.h"
#include "KRFx/KROKRFxImageJpeg.h"

#include <cstddef>
#include <string>
#include <vector>

class CZipArchive;
class KRStringArray;

class KRZipEntries
{
public:
    // Entries that declare more bytes than this cannot be read (their count
    // is an unsigned 32-bit number, and 4 GiB or more is refused).
    static const unsigned int MAX_ENTRY_BYTES = 4294967294u;

    // The stored name of a path: UTF-8, backslashes turned into "/".
    static std::string ToStoredName(const KRString& sPath);
    static KRString FromStoredName(const std::string& sName);
    // The folder part of a stored name with backslashes between its
    // folders; empty for a top-level entry.
    static KRString FolderOfStoredName(const std::string& sName);

    // Appends the stored names of the entries in the folder: with
    // bRecursive also those of every folder below it; an empty folder is the
    // top level. The folder test compares the first characters of an
    // entry's folder path, so a folder a\b also takes the entries of a\bc.
    // With bFilesOnly the folder entries (a name ending in "/", as zip -r
    // stores every folder) are left out: they name no file to read.
    static void ListFiles(const CZipArchive& archive, const KRString& sFolder, bool bRecursive,
                          KRStringArray* pasNames, bool bFilesOnly = false);
    // Appends the folder paths one level below the folder (every level with
    // bRecursive) that hold entries, then sorts the whole array and drops
    // repeats.
    static void ListSubFolders(const CZipArchive& archive, const KRString& sFolder, bool bRecursive,
                               KRStringArray* pasFolders);
    // One more than the largest number that follows the prefix in the last
    // component of the folder paths (Case7 with the prefix Case gives 7;
    // a component equal to the prefix counts 0); 1 when none matches.
    static int NextFolderNumber(const KRStringArray& asFolders, const KRString& sPrefix);

    // Why an entry cannot be read, as a message whose %1 is the entry's
    // name, or null when its declared size is sound: more than
    // MAX_ENTRY_BYTES, compressed bytes beyond the archive, a size its
    // stored or deflated bytes cannot hold, or an unknown method.
    static const char* DeclaredSizeProblem(const CZipArchive& archive, int iIndex);
    // The extraction piece size for an entry of that declared size: 64 KiB
    // below 256 KiB, else the size itself up to 4 MiB.
    static size_t ExtractionBufferSize(unsigned long long ullSize);
    // Extracts the entry at iIndex (checked with DeclaredSizeProblem first)
    // into one buffer of the C allocator, which *ppBytes receives (null for
    // an empty entry; the caller frees it). False for a folder entry or an
    // index that names none; kit failures throw CZipException.
    [[nodiscard]] static bool Extract(CZipArchive& archive, int iIndex, unsigned char** ppBytes,
                                      unsigned int* puiNumBytes);
    // The first bytes of the entry at iIndex, at most nMaxBytes (fewer for
    // a shorter entry), into *pHead: the extraction stops once they are
    // there, so nothing past them is inflated. False for a folder entry or
    // an index that names none; kit failures throw CZipException (the CRC
    // is taken only when a whole entry came out).
    [[nodiscard]] static bool ExtractHead(CZipArchive& archive, int iIndex, size_t nMaxBytes,
                                          std::vector<unsigned char>* pHead);

    // What the first bytes of a picture entry tell before it is inflated
    // whole.
    enum PictureHead
    {
        PICTURE_SOUND = 0,
        // No JPEG, or one whose frame header is not among its first
        // KRFxImageJpeg::HEAD_BYTES bytes.
        PICTURE_NOT_JPEG,
        // More than the caller's pixels, or a declared size beyond what a
        // JPEG of its pixels can take (KRFxImageJpeg::MaxEncodedBytes).
        PICTURE_TOO_LARGE
    };
    // The JPEG entry at iIndex checked from its head (ExtractHead) against
    // a cap of llMaxPixels; the frame header's size goes to *piWidth and
    // *piHeight when it was read. Throws as ExtractHead.
    static PictureHead CheckJpegHead(CZipArchive& archive, int iIndex, long long llMaxPixels, int* piWidth,
                                     int* piHeight);
    // The JPEG entry at iIndex inflated piece by piece through *pCounter,
    // keeping nothing, until its end, or until its bytes besides scan data
    // outnumber ullAllowance and every byte not counted as such (the
    // rest's bytes can no longer stay within the allowance and the scan
    // data); the entry's declared size to *pullDeclared. False for a folder
    // entry or an index that names none; throws as ExtractHead.
    [[nodiscard]] static bool MeasureJpegData(CZipArchive& archive, int iIndex, unsigned long long ullAllowance,
                                              KRFxImageJpeg::ScanDataCounter* pCounter,
                                              unsigned long long* pullDeclared);

    // What the first bytes and the sizes of an entry that holds a zip
    // archive (a KRFx model kept inside another archive) tell before it is
    // inflated whole.
    enum ArchiveHead
    {
        ARCHIVE_SOUND = 0,
        // No bytes at all.
        ARCHIVE_EMPTY,
        // The bytes begin with no local header of a zip archive (nor, for
        // a short entry, with the end record of an empty one).
        ARCHIVE_NOT_ZIP,
        // Deflated to less than 1 / MAX_ARCHIVE_INFLATION of its size: a
        // zip archive's bytes are its entries compressed already, which
        // deflate hardly shrinks (an archive of stored simulation arrays by
        // a few times); so much more is padding.
        ARCHIVE_INFLATED_BEYOND
    };
    static const unsigned int MAX_ARCHIVE_INFLATION = 64;
    // The entry at iIndex checked as above; its declared size to
    // *pullDeclared. Throws as ExtractHead.
    static ArchiveHead CheckArchiveHead(CZipArchive& archive, int iIndex, unsigned long long* pullDeclared);
};
