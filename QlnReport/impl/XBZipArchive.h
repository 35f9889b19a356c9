#pragma once

// XBZipArchive: the one zip wrapper of the report library, for repository
// files, the office packages edited in place and the workbooks embedded in
// charts. It wraps one archive of the zip kit and gives the report code a
// narrow, failure-tolerant interface in the engine's types: open an archive
// from a path or a memory file in update, read-only or create mode, close
// and reopen it, look entries up by name or folder, move whole entries
// through memory files, delete and rename entries, set a password, and read
// and write entry contents as raw bytes, typed arrays, text, files on disk
// and XML documents (XBZipArchiveEntryData.cpp).
//
// Failures answer false, -1 or null and are logged at error level on
// "qln.comp.Report". Nothing the kit throws leaves the wrapper: a kit
// failure closes the archive without writing anything more (the path, the
// memory file and the read-only flag stay, so ReOpenFile can open it again)
// and is logged with the kit's text. The kit writes everything when the
// archive closes, so Close reports a failed write (a full disk) as false.
//
// Entry names may use "/" or the backslash; lookups are exact and
// case-sensitive. Folder paths use the backslash (GetPathSeparator), with
// no leading or trailing one. Reads are bounded as the KRFx archive's are
// (KRZipEntries): an entry is extracted into one allocation of its declared
// size, after that size was held against what its compressed bytes can
// produce, and entries of 4 GiB or more are refused.

#include "Foundation/KROString.h"
#include "KRFx/KROZipEntries.h"

#include <string>
#include <vector>

class CZipArchive;
class KRFloatArray;
class KRIntArray;
class KRStringArray;
class KRUbyteArray;
class KRXmlDocument;
struct KRXmlPrintedChildren;
class XBZipMemFile;

namespace zvl {
class CodeLocation;
class String;
} // namespace zvl

enum XBZipAccessMode : int
{
    XB_ZIP_OPEN = 0,
    XB_ZIP_OPEN_READ_ONLY = 1,
    XB_ZIP_CREATE = 2
};

class XBZipArchive
{
public:
    XBZipArchive();
    // Closes an open archive (a failed write is logged).
    virtual ~XBZipArchive();
    XBZipArchive(const XBZipArchive&) = delete;
    XBZipArchive& operator=(const XBZipArchive&) = delete;

    [[nodiscard]] virtual bool Open(const KRString& sFilename, XBZipAccessMode eMode);
    // The memory file is not owned: it must outlive the archive's use and
    // every later ReOpenFile.
    [[nodiscard]] virtual bool Open(XBZipMemFile* pMemFile, XBZipAccessMode eMode);
    // Writes the changes; false when writing fails (the archive is closed
    // either way). A closed archive gives true.
    virtual bool Close();
    // Closes without writing: the path keeps what it held before the
    // archive opened (or since its last close).
    void Discard();
    // From now on a failed commit of Close is kept, not logged.
    void KeepCommitErrors() { m_bKeepCommitErrors = true; }
    // The kit's text of the first commit that failed while they are kept;
    // empty when none did.
    const std::string& CommitError() const { return m_sCommitError; }
    // Opens again what was opened last: read-only when it was, else for
    // update (a created archive too).
    [[nodiscard]] bool ReOpenFile();
    bool IsClosed() const;
    bool IsReadOnly() const { return m_bReadOnly; }
    KRString GetFilename() const { return m_sFilename; }
    // WinZip AES-256 with this password for the entries written afterwards.
    [[nodiscard]] bool SetPassword(const KRString& sPassword);
    bool IsEncrypted() const;
    // Compression level, smartness and buffer size of the typed writers; the
    // fourth value is kept and read by nothing.
    void SetArchiveParameters(int iCompressionLevel, int iSmartness, int iBufferSize, int iBufferSize2);

    // Index of the entry, -1 when there is none.
    int FindFile(const KRString& sFilename);
    // Append stored names (with "/") of the files, folder entries left
    // out, respectively folder paths (sorted, without repeats); see
    // KRZipEntries for the folder rules.
    [[nodiscard]] bool FindFiles(const KRString& sFolder, bool bRecursive, KRStringArray* pNames);
    [[nodiscard]] bool FindSubFolders(const KRString& sFolder, bool bRecursive, KRStringArray* pFolders);
    [[nodiscard]] bool GetInternalFilePath(int iIndex, KRString& sFolderPath);
    static wchar_t GetPathSeparator() { return L'\\'; }
    // One more than the largest number after the prefix among the sub
    // folders of the folder; 1 when none.
    int GetNextFolderIdx(const KRString& sFolder, const KRString& sPrefix);

    // The entry's bytes written at the memory file's position, which is
    // then set back to where writing began.
    [[nodiscard]] bool ExtractFile(int iIndex, XBZipMemFile* pMemFile);
    // The memory file's whole content as a new entry (the kit refuses a
    // name that is there already).
    [[nodiscard]] bool AddNewFile(XBZipMemFile& memFile, const KRString& sFilename);
    [[nodiscard]] bool Delete(const KRString& sFilename);
    // In place, without recompressing; refused when another entry bears the
    // new name.
    [[nodiscard]] bool Rename(const KRString& sOldName, const KRString& sNewName);

    // Entry contents (XBZipArchiveEntryData.cpp). A raw read returns a new
    // buffer of the C allocator (free it with free()), null on failure or
    // for an empty entry; *pbError is set on failure only.
    void* ReadDataRaw(const KRString& sFilename, unsigned int* pSize, bool* pbError);
    // What the first bytes of a JPEG entry tell before it is inflated whole
    // (KRZipEntries::CheckJpegHead with the cap of llMaxPixels), into
    // *peHead; false after logging, as ReadDataRaw logs, when the entry is
    // missing, its declared size unsound or the kit fails.
    [[nodiscard]] bool CheckJpegHead(const KRString& sFilename, long long llMaxPixels, KRZipEntries::PictureHead* peHead,
                                     int* piWidth, int* piHeight);
    // The bytes the archive holds for the entry (its compressed size) into
    // *pullStored; false after logging as CheckJpegHead.
    [[nodiscard]] bool GetStoredSize(const KRString& sFilename, unsigned long long* pullStored);
    // The scan data and the rest of a JPEG entry, counted as it is inflated
    // (KRZipEntries::MeasureJpegData); false after logging as CheckJpegHead.
    [[nodiscard]] bool MeasureJpegData(const KRString& sFilename, unsigned long long ullAllowance,
                                       KRFxImageJpeg::ScanDataCounter* pCounter, unsigned long long* pullDeclared);
    // What the first bytes and the sizes of an entry holding a zip archive
    // tell (KRZipEntries::CheckArchiveHead); false after logging as
    // CheckJpegHead.
    [[nodiscard]] bool CheckArchiveHead(const KRString& sFilename, KRZipEntries::ArchiveHead* peHead,
                                        unsigned long long* pullDeclared);
    [[nodiscard]] bool ReadDataInt(const KRString& sFilename, KRIntArray* pArray);
    [[nodiscard]] bool ReadDataFloat(const KRString& sFilename, KRFloatArray* pArray);
    [[nodiscard]] bool ReadData(const KRString& sFilename, KRUbyteArray* pArray);
    [[nodiscard]] bool ReadDataString(const KRString& sFilename, KRString* pString);
    // Appends the entry's nodes to the document (not cleared first).
    [[nodiscard]] bool ReadXmlFile(const KRString& sFilename, KRXmlDocument* pDoc);
    [[nodiscard]] bool WriteDataRaw(const KRString& sFilename, const void* pData, unsigned int iSize, bool bOverwrite);
    [[nodiscard]] bool WriteDataInt(const KRString& sFilename, const KRIntArray& values);
    [[nodiscard]] bool WriteDataFloat(const KRString& sFilename, const KRFloatArray& values);
    [[nodiscard]] bool WriteData(const KRString& sFilename, const KRUbyteArray& values);
    [[nodiscard]] bool WriteDataString(const KRString& sFilename, const KRString& sText);
    [[nodiscard]] bool WriteFile(const KRString& sFilename, const KRString& sInputFile);
    // Printed in stream mode; an existing entry is replaced only with
    // bOverwrite.
    [[nodiscard]] bool WriteXmlFile(const KRString& sFilename, const KRXmlDocument& doc, bool bOverwrite);
    // The same with texts printed into elements of the document
    // (KRXmlDocument::PrintCompact).
    [[nodiscard]] bool WriteXmlFile(const KRString& sFilename, const KRXmlDocument& doc,
                                    const std::vector<KRXmlPrintedChildren>& aPrinted, bool bOverwrite);

protected:
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;

private:
    // The kit-failure rule: closes without writing and logs the prefix and
    // the kit's text.
    void CloseAfterKitError(const std::string& sKitText, const char* pszPrefix);
    // Opens the kit's archive on the path member or the memory file.
    bool OpenKit(XBZipAccessMode eMode, XBZipMemFile* pMemFile);
    // Open, writable and named; otherwise logs the given texts.
    bool CanWrite(const KRString& sFilename, const zvl::String& sClosed, const char* pszReadOnly,
                  const char* pszNoName) const;
    // Adds the bytes as an entry (removing one of that name first with
    // bOverwrite); false after logging pszNotAdded; kit failures handled.
    bool AddBytes(const KRString& sFilename, const void* pData, size_t uSize, bool bOverwrite, int iLevel,
                  int iSmartness, int iBufferSize, const char* pszNotAdded);
    // 4-byte values written little-endian (a swapped copy on big-endian
    // hosts) and read back the same way.
    bool WriteWords(const KRString& sFilename, const void* pData, int iNumWords, const char* pszFailure);
    template <class TArray>
    bool ReadWords(const KRString& sFilename, TArray* pArray, const char* pszNullArray, bool bLogReadError);
    // fnCheck(archive, index) on the entry, found and of a sound declared
    // size; false after logging when it is not, or when the kit fails.
    template <class TCheck>
    bool CheckEntry(const KRString& sFilename, TCheck fnCheck);

    KRString m_sFilename;
    XBZipMemFile* m_pMemFile = nullptr;
    bool m_bReadOnly = false;
    CZipArchive* m_pZipArchive;
    int m_iCompressionLevel = -1;
    int m_iSmartness = 7;
    int m_iBufferSize = 65536;
    int m_iBufferSize2 = 65536;
    bool m_bKeepCommitErrors = false;
    std::string m_sCommitError;
};
