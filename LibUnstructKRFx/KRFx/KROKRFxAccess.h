#pragma once

// KRFxAccess: the one gateway to a KRFx archive (a zip archive whose top
// holds the main document "KRF.xml"), on a disk file or a memory archive.
// Its operations fall into topics with one source each: life cycle, lookup,
// listing, XML and streamed entries (KROKRFxAccess.cpp), raw entries
// (...Raw.cpp), the main document with its databases and cases
// (...MainDocument.cpp), and password and digest (...Digest.cpp).
//
// Paths use a backslash between folders (GetPathSeparator); the stored names
// use "/". Failures return false (or -1) and log one error line on
// "qln.zvl.unstruct.krfx". A zip kit error closes the archive without writing
// anything more; it counts as closed until opened again. Not reference
// counted: the creator owns it, and deleting it closes the archive.

#include "Foundation/KROString.h"
#include "KRFx/KROKRFxImageJpeg.h"
#include "KRFx/KROZipEntries.h"

#include "zvlRef.h"

#include <string>
#include <vector>

class CZipArchive;
class CZipMemFile;
class KRFxInfoCase;
class KRFxInfoDatabase;
class KRFxZipMemFile;
class KRFxZipRawData;
class KRFloatArray;
class KRIntArray;
class KRMatrix4;
class KRRealMinMax;
class KRRGBImage;
class KRStringArray;
class KRUbyteArray;
class KRVectorFloatArray;
struct KRSystemTime;

namespace zvl {
class CodeLocation;
class Logger;
class PropertySetCollection;
class String;
class XmlDocument;
class XmlElement;
class XmlVisitor;
} // namespace zvl

enum KRZipAccessMode : int
{
    KR_ZIP_OPEN = 0,
    KR_ZIP_OPEN_READ_ONLY = 1,
    KR_ZIP_CREATE = 2
};

class KRFxAccess
{
public:
    enum LogMode
    {
        LOG_ERRORS = 0,
        SILENT = 1
    };

    // Entries that declare more bytes than this cannot be read (their count
    // is an unsigned 32-bit number).
    static const unsigned int MAX_ENTRY_BYTES = KRZipEntries::MAX_ENTRY_BYTES;

    KRFxAccess();
    virtual ~KRFxAccess();
    KRFxAccess(const KRFxAccess&) = delete;
    KRFxAccess& operator=(const KRFxAccess&) = delete;

    // Life cycle, lookup, listing, XML and streamed entries.
    void SetArchiveParameters(int iCompressionLevel, int iSmartness, int iBufferSize, int iBufferSize2);
    [[nodiscard]] static bool IsKRFxFile(const KRString& sFileName);
    enum FileCheck
    {
        KRFX_FILE_OK = 0,
        KRFX_FILE_MISSING,
        KRFX_FILE_FOLDER,
        // A fifo, a device or a socket.
        KRFX_FILE_NOT_REGULAR,
        // Any other reason: not named .krfx, not a zip archive, a damaged or
        // truncated one, or one without the main document.
        KRFX_FILE_NOT_KRFX
    };
    // IsKRFxFile that says why not: *psReason (when given) is a short
    // clause ("it is a folder", "it is a damaged or truncated zip archive
    // (...)"). Logs nothing.
    static FileCheck CheckKRFxFile(const KRString& sFileName, zvl::String* psReason);
    // The name rule of that check alone, for a file yet to be written: ""
    // for a name that ends in .krfx (in any case of letters), else the
    // check's reason, "its name does not end in .krfx".
    static zvl::String CheckKRFxName(const KRString& sFileName);
    [[nodiscard]] bool Open(const KRString& sFileName, KRZipAccessMode eMode);
    [[nodiscard]] bool Open(const KRFxZipMemFile* pMemFile, KRZipAccessMode eMode);
    [[nodiscard]] bool ReOpenFile();
    [[nodiscard]] bool Close();
    // Closes without writing anything this open changed: a created archive
    // never reaches its file (what the name stood for stays as it was), an
    // opened one stays as it was.
    void Discard();
    // The zip kit's words for its last failure in this object ("Write
    // error: No space left on device", "Cannot create the file: '/x/full'
    // is not a regular file"), as logged; empty when it has not failed.
    const std::string& GetLastKitError() const { return m_sLastKitError; }
    [[nodiscard]] bool IsClosed() const;
    KRString GetFilename() const;
    void SetForceCheckForExistingFileAndDelete();
    bool GetFileDetails(bool* pbCompressed, bool* pbSigned, bool* pbEncrypted, bool* pbBinary);
    int InternalFindFile(const KRString& sFileName, LogMode eLogMode);
    [[nodiscard]] bool IsFileInArchive(const KRString& sFileName);
    [[nodiscard]] bool GetInternalFilePath(int iIndex, KRString& sFolderPath);
    bool FindSubFolders(const KRString& sFolder, bool bRecursive, KRStringArray* pasSubFolders);
    [[nodiscard]] bool FindFiles(const KRString& sFolder, bool bRecursive, KRStringArray* pasFilenames);
    static KRString GetPathSeparator();
    [[nodiscard]] bool ReadXmlFile(const KRString& sFileName, zvl::XmlDocument* pDoc);
    [[nodiscard]] bool InternalReadXmlFile(const KRString& sFileName, LogMode eLogMode, zvl::XmlDocument* pDoc);
    // An Xml entry read as a stream, without a tree (zvl::XmlParser::visit):
    // for the long lists of a database (tables of contents, state lists),
    // whose trees would take hundreds of bytes per row. Refused and logged
    // as ReadXmlFile refuses and logs; *pbStopped tells a refusal of the
    // visitor's own (which it logs itself). An empty entry visits nothing.
    [[nodiscard]] bool ReadXmlFileVisiting(const KRString& sFileName, zvl::XmlVisitor& visitor, bool* pbStopped);
    [[nodiscard]] bool WriteXmlFile(const KRString& sFileName, const zvl::XmlDocument& doc, bool bOverwrite);
    // The two halves of InternalReadXmlFile and the writing of WriteXmlFile
    // for a caller that reads or writes an Xml entry's text itself (a long
    // document written by zvl::XmlTextWriter, or read without its tree):
    // the entry's bytes, refused and logged as InternalReadXmlFile refuses
    // and logs an entry too large for a document; those bytes parsed into
    // the document, refused and logged as InternalReadXmlFile refuses and
    // logs them; and the text of a document stored as WriteXmlFile stores
    // the document's raw data, with its refusals and logging.
    [[nodiscard]] bool ReadXmlFileData(const KRString& sFileName, LogMode eLogMode, KRFxZipRawData* pData);
    [[nodiscard]] bool ParseXmlFileData(const KRString& sFileName, LogMode eLogMode, const KRFxZipRawData& data,
                                        zvl::XmlDocument* pDoc);
    [[nodiscard]] bool WriteXmlText(const KRString& sFileName, const void* pText, size_t uBytes, bool bOverwrite);
    [[nodiscard]] bool OpenNewFile(const KRString& sFileName);
    [[nodiscard]] bool WriteNewFile(const KRString& sText);
    [[nodiscard]] bool CloseNewFile();
    [[nodiscard]] bool AddNewFile(KRFxZipMemFile& memFile, const KRString& sFileName);

    // Raw entries.
    [[nodiscard]] bool ReadDataRaw(const KRString& sFileName, KRFxZipRawData* pData);
    [[nodiscard]] bool InternalReadDataRaw(const KRString& sFileName, LogMode eLogMode, KRFxZipRawData* pData);
    // InternalReadDataRaw of an entry that may hold at most ullMaxBytes: a
    // larger declared size is refused before extracting, and logged (mode
    // 0) with pszTooLarge, whose %1 is the entry, %2 its declared size and
    // %3 the bound.
    [[nodiscard]] bool ReadDataRawAtMost(const KRString& sFileName, LogMode eLogMode, unsigned long long ullMaxBytes,
                                         const char* pszTooLarge, KRFxZipRawData* pData);
    [[nodiscard]] bool WriteDataRaw(const KRString& sFileName, const void* pData, unsigned int uiNumBytes,
                                    bool bReplace);
    // ReadDataRaw for a caller that converts an entry's bytes as they come
    // rather than keeping them: fnSize first gets the declared size (false
    // stops), then fnPiece gets the bytes piece by piece, each still in the
    // cache (CZipArchive::PieceSink: context, bytes, count, offset; false
    // stops). Refused and logged as ReadDataRaw; false too when a callback
    // stopped, and when the bytes handed turn out not to be the entry's (the
    // CRC is known at the end only): they are then to be dropped.
    [[nodiscard]] bool ReadDataRawPieces(const KRString& sFileName, bool (*fnSize)(void*, size_t),
                                         bool (*fnPiece)(void*, const unsigned char*, size_t, size_t),
                                         void* pContext);

    // Main document, databases and cases.
    static zvl::ref<zvl::XmlDocument> CreateMainDocument(const KRString& sExportingApplication,
                                                          const KRSystemTime* pExportTime);
    // Fills an empty document as CreateMainDocument does, with the file
    // info's "ExportType" when pszExportType is given; false as soon as an
    // element cannot be added (those made so far stay).
    [[nodiscard]] static bool FillMainDocument(zvl::XmlDocument* pDoc, const KRString& sExportingApplication,
                                               const KRSystemTime* pExportTime, const char* pszExportType);
    [[nodiscard]] bool ReadAndValidateMainDocumentFile(zvl::XmlDocument* pDoc);
    [[nodiscard]] bool WriteMainDocumentFile(const zvl::XmlDocument& doc);
    [[nodiscard]] bool GetExportDate(KRSystemTime* pTime, bool* pbValid);
    [[nodiscard]] bool IsDisplayModelOnly(bool* pbDisplayModelOnly);
    [[nodiscard]] bool AddDatabase(zvl::XmlDocument* pDoc, bool bOverwrite);
    [[nodiscard]] bool AddCase(zvl::XmlDocument* pDoc, bool bOverwrite);
    static zvl::XmlElement* GetDatabaseRoot(zvl::XmlDocument* pMainDoc);
    static zvl::XmlElement* GetCaseRoot(zvl::XmlDocument* pMainDoc);
    [[nodiscard]] bool GetNumDatabases(int* piNumDatabases);
    [[nodiscard]] bool GetNumCases(int* piNumCases);
    [[nodiscard]] bool GetDatabase(int iIdx, KRFxInfoDatabase* pDBInfo);
    [[nodiscard]] bool GetDatabaseByID(int iID, KRFxInfoDatabase* pDBInfo);
    [[nodiscard]] bool GetCase(int iIdx, KRFxInfoCase* pCaseInfo);
    [[nodiscard]] bool GetCaseByID(int iID, KRFxInfoCase* pCaseInfo);
    int GetNextFolderIdx(const KRString& sParentFolder, const KRString& sPrefix);

    // Password and integrity digest.
    [[nodiscard]] bool CreateDigitalSignature(KRString* psSignature);
    [[nodiscard]] bool StoreDigitalSignature(const KRString& sSignature);
    [[nodiscard]] bool GetDigitalSignature(KRString* psSignature);
    [[nodiscard]] bool ValidateDigitalSignature();
    static zvl::XmlElement* GetSignatureElement(zvl::XmlDocument* pMainDoc, const zvl::String& sName);
    void SetCreateSignatureOnClose(bool bCreate);
    [[nodiscard]] bool SetPassword(const KRString& sPassword);
    [[nodiscard]] bool IsPasswordValid();
    // Whether the main document is encrypted and the kit refuses the
    // password set (a wrong one, or none). Unlike IsPasswordValid it reads
    // nothing: a damaged or unparsable main document is no refusal, and the
    // archive stays open.
    [[nodiscard]] bool IsPasswordRefused();
    [[nodiscard]] bool IsEncrypted() const;

    // The count a typed read expects (a block's "NumItems"), held against
    // the entry's declared size before a byte is extracted: llExpected
    // units of iItemsPerUnit items (6 floats per tensor). When the size gives
    // another count the read extracts nothing and fails with bMismatch set
    // and llDeclared the units the size gives (logging nothing: the caller
    // reports the count).
    struct ExpectedItems
    {
        long long llExpected = 0;
        int iItemsPerUnit = 1;
        bool bMismatch = false;
        long long llDeclared = 0;
    };

    // Typed, text, image and property entries; case snapshot and
    // description; integer arrays and matrices in XML (...EntryData.cpp).
    [[nodiscard]] bool ReadDataInt(const KRString& sFileName, KRIntArray* paiData, ExpectedItems* pExpected = nullptr);
    // An entry of one-based indices, made zero-based as KRArrayOneToZeroBased
    // does, piece by piece while the extraction has them in the cache;
    // *pbZeroBased is its answer (false from the first value below 1 on,
    // which is left as that walk leaves it). With piEveryIndexUsed the same
    // pass marks the indices met: *piEveryIndexUsed becomes n when they name
    // exactly 0 .. n-1 (each at least once, no other), else 0. A positive
    // iMarksExpected (the count the indices likely name, such as their node
    // block's) makes room for that many marks at once, at most one per
    // index; it changes no answer.
    [[nodiscard]] bool ReadDataIntOneToZeroBased(const KRString& sFileName, KRIntArray* paiData, bool* pbZeroBased,
                                                 ExpectedItems* pExpected = nullptr,
                                                 int* piEveryIndexUsed = nullptr, int iMarksExpected = 0);
    // With pRecord the floats are measured as they are read, each piece
    // while it is in the cache, into that record (reset first): scalars as
    // KRDataPartScalarResult::MeasureFileValues measures them, vectors as
    // the squared lengths of KRDataPartVectorResult::TrackFileSquaredLengths
    // (the record their pending values and vectors take).
    [[nodiscard]] bool ReadDataFloat(const KRString& sFileName, KRFloatArray* pafData,
                                     ExpectedItems* pExpected = nullptr, KRRealMinMax* pRecord = nullptr);
    [[nodiscard]] bool ReadDataVectorAsFloat(const KRString& sFileName, KRVectorFloatArray* pavData,
                                             ExpectedItems* pExpected = nullptr, KRRealMinMax* pSquared = nullptr);
    [[nodiscard]] bool ReadData(const KRString& sFileName, KRUbyteArray* paubData, ExpectedItems* pExpected = nullptr);
    // A float entry of pExpected->llExpected items of iComponents floats
    // read straight into doubles: each piece of the extraction, in the
    // archive's buffer with its CRC just taken, is widened into pdOut
    // (which holds that many items of iComponents doubles) while it is in
    // the cache, so the values are written once and never staged. *pbUndefined tells
    // whether a value is above the undefined limit. NOT_TAKEN (nothing
    // read, nothing logged) where only the general reading serves: a size
    // that is no whole number of items, or a big-endian host; a count
    // mismatch fails as ReadDataFloat does.
    enum DirectRead
    {
        DIRECT_READ = 0,
        DIRECT_FAILED,
        DIRECT_NOT_TAKEN
    };
    DirectRead ReadDataFloatsAsDoubles(const KRString& sFileName, ExpectedItems* pExpected, int iComponents,
                                       double* pdOut, bool* pbUndefined);
    [[nodiscard]] bool WriteDataInt(const KRString& sFileName, const KRIntArray& aiData);
    [[nodiscard]] bool WriteDataFloat(const KRString& sFileName, const KRFloatArray& afData);
    [[nodiscard]] bool WriteDataVectorAsFloat(const KRString& sFileName, const KRVectorFloatArray& avData);
    [[nodiscard]] bool WriteData(const KRString& sFileName, const KRUbyteArray& aubData);
    // The text as UTF-8 with a terminating zero; with bReplace an entry of
    // the name already in the archive is replaced, else a second one is
    // added beside it.
    [[nodiscard]] bool WriteDataString(const KRString& sFileName, const KRString& sText, bool bReplace = false);
    [[nodiscard]] bool ReadDataString(const KRString& sFileName, KRString* psText);
    [[nodiscard]] bool WriteImage(const KRString& sFileName, const KRRGBImage& image);
    // A picture of at most llMaxPixels pixels (the caller's cap by purpose:
    // KRFxImageJpeg::MAX_SNAPSHOT_PIXELS for a snapshot), told from the
    // entry's first bytes before it is inflated whole: a JPEG entry must
    // begin with a JPEG's frame header and declare no more bytes than such
    // a picture can take, a raw one must declare a size within the cap. A
    // JPEG that one of the decoder's bounds refuses (too many scans, say) is
    // logged as "JPEG image '%1' is refused: " and why.
    [[nodiscard]] bool ReadImage(const KRString& sFileName, KRRGBImage* pImage,
                                 long long llMaxPixels = KRFxImageJpeg::MAX_PIXELS);
    // ReadImage into four bytes a pixel (alpha 255), the rows in the same
    // order, written straight into the room fnPlace gives (see
    // KRFxImageJpeg::loadRgbaFromMemory): the same checks and messages.
    [[nodiscard]] bool ReadImageRgba(const KRString& sFileName, KRFxImageJpeg::RgbaPlace fnPlace, void* pContext,
                                     long long llMaxPixels = KRFxImageJpeg::MAX_PIXELS);
    [[nodiscard]] bool GetCaseSnapshot(int iCaseID, KRRGBImage* pImage);
    [[nodiscard]] bool GetCaseDescription(int iCaseID, KRString* psDescription);
    [[nodiscard]] bool WriteProperties(const KRString& sFileName, const zvl::PropertySetCollection& properties);
    [[nodiscard]] bool ReadProperties(const KRString& sFileName, zvl::PropertySetCollection* pProperties);
    [[nodiscard]] static bool SetIntArray(zvl::XmlElement* pElement, const KRIntArray& aiValues);
    static void GetIntArray(const zvl::XmlElement* pElement, KRIntArray* paiValues);
    [[nodiscard]] static bool SetMatrix(zvl::XmlElement* pElement, const KRMatrix4& matrix);
    static bool GetMatrix(const zvl::XmlElement* pElement, KRMatrix4* pMatrix);

private:
    void LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const;
    // Closes after a kit exception (nothing more is written) and logs the
    // prefix followed by the kit's text; bClose false only logs (the archive
    // keeps its pending changes).
    void CloseAfterKitError(const std::string& sKitText, const char* pszPrefix, bool bLog, bool bClose = true);
    [[nodiscard]] bool CanWriteEntry(const KRString& sFileName, const zvl::String& sNotOpenMessage);
    // The bytes of an image entry, refused (logged) when empty, when its
    // head shows no picture within the cap (CheckImageHead) or, for a raw
    // image, when its width and height do not fit its bytes; a raw image's
    // width and height, both 0 for a JPEG.
    [[nodiscard]] bool ReadImageEntry(const KRString& sFileName, long long llMaxPixels, KRFxZipRawData* pData,
                                      int* piRawWidth, int* piRawHeight);
    // The first bytes of an image entry: a raw image's declared size within
    // the cap, a JPEG's frame header within the cap and a declared entry
    // size such a picture can take (KRZipEntries::CheckJpegHead). False
    // after logging why; true, with nothing logged, where the entry is
    // missing or its declared size unsound (the whole read logs those).
    [[nodiscard]] bool CheckImageHead(const KRString& sFileName, long long llMaxPixels);
    // A JPEG entry that did not decode: "Error decoding JPEG image '%1'",
    // or why one of the decoder's bounds refused it.
    void LogJpegFailure(const KRString& sFileName, const std::string& sRefusal) const;
    template <class TStep>
    [[nodiscard]] bool RunNewFileStep(const char* pszFailure, TStep fnStep);
    // The stored name of a path: UTF-8, backslashes turned into "/".
    static std::string ToStoredName(const KRString& sPath) { return KRZipEntries::ToStoredName(sPath); }
    // Opens the kit's archive on the file name member or the memory file.
    [[nodiscard]] bool OpenKit(KRZipAccessMode eMode, CZipMemFile* pMemFile);
    // Refuses an entry whose declared size the byte count cannot hold or its
    // compressed bytes cannot produce; logs why in mode 0.
    [[nodiscard]] bool CheckDeclaredSize(int iIndex, const KRString& sFileName, LogMode eLogMode);
    // The steps of ReadDataRawAtMost around the extraction itself, which
    // fnExtract (index, declared size) makes: the entry found, its declared
    // size checked and held against the bound, a failed extraction logged
    // as a folder, a kit exception closing the archive.
    template <class TExtract>
    [[nodiscard]] bool ReadCheckedEntry(const KRString& sFileName, LogMode eLogMode, unsigned long long ullMaxBytes,
                                        const char* pszTooLarge, TExtract fnExtract);
    // The extraction piece size for an entry of that declared size.
    static size_t ExtractionBufferSize(unsigned long long uiSize)
    {
        return KRZipEntries::ExtractionBufferSize(uiSize);
    }
    // The digest walk; bCloseOnKitError false leaves a pending archive open
    // so Close can still commit it.
    [[nodiscard]] bool ComputeDigest(KRString* psSignature, bool bCloseOnKitError);
    // The main document's child of the root with that name.
    static zvl::XmlElement* GetMainChild(zvl::XmlDocument* pMainDoc, const char* pszName);
    static const zvl::XmlElement* GetMainChild(const zvl::XmlDocument* pMainDoc, const char* pszName);
    // The main document as read once in this open (validated, logged when
    // it cannot be read), or null.
    const zvl::XmlDocument* MainDocument();
    // Drops the kept main document: after an open, a close and every write
    // of an entry of its name.
    void ForgetMainDocument();
    void ForgetIfMainDocument(const KRString& sFileName);
    // Case (or database) entries of the kept main document in order; null
    // (logged) when the document cannot be read or lacks the index.
    const std::vector<const zvl::XmlElement*>* MainDocumentEntries(bool bCases);
    const zvl::XmlElement* MainDocumentEntryAt(bool bCases, int iIdx);
    // The first entry with the ID; *pbRead tells whether the index was read.
    const zvl::XmlElement* MainDocumentEntryWithID(bool bCases, int iID, bool* pbRead);
    [[nodiscard]] bool CountMainDocumentEntries(bool bCases, int* piNumEntries);
    [[nodiscard]] bool RegisterEntry(zvl::XmlDocument* pDoc, bool bOverwrite, bool bCase);
    // Writes 4-byte words little-endian (a swapped copy on big-endian hosts).
    [[nodiscard]] bool WriteWords(const KRString& sFileName, const void* pData, size_t nWords, const char* pszFailure);
    // Extracts an entry of items of that size into the buffer that fnReserve
    // makes room for (called once, with the item count the declared size
    // needs, a partial item rounded up, and whether the place is written
    // whole in one call, as a deflated entry is inflated, so that its fresh
    // pages are prepared at once rather than a piece ahead; false stops).
    // When fnReserve sets
    // its place (room for the declared bytes, where they are kept as they
    // are), the archive reads or inflates the entry straight into it and
    // fnPiece gets each piece there, its CRC just taken, to convert it in
    // place; else every piece comes in the archive's buffer, still in the
    // cache, and fnPiece copies or converts it into its own buffer
    // (CZipArchive::PieceSink; pTarget is the context of both). The bytes
    // extracted go to *puiNumBytes.
    [[nodiscard]] bool ExtractItemsInto(const KRString& sFileName, unsigned int uiItemBytes,
                                        bool (*fnReserve)(void*, size_t, bool, unsigned char**),
                                        bool (*fnPiece)(void*, const unsigned char*, size_t, size_t), void* pTarget,
                                        unsigned int* puiNumBytes, ExpectedItems* pExpected);
    // The case folder and its document's child of that name (snapshot or
    // description); false after a logged failure, true with an empty
    // entry name when the case has no such item.
    [[nodiscard]] bool GetCaseItemEntry(int iCaseID, const char* pszElement, const char* pszMissingText,
                                        KRString* psEntry);

    KRString m_sFileName;
    zvl::cref<KRFxZipMemFile> m_pMemFile;
    bool m_bReadOnly = false;
    bool m_bReplaceExisting = false;
    CZipArchive* m_pZipArchive;
    int m_iCompressionLevel = -1;
    int m_iSmartness = 7;
    int m_iBufferSize = 65536;
    int m_iBufferSize2 = 65536;
    bool m_bCreateSignatureOnClose = false;
    zvl::ref<zvl::Logger> m_logger;
    std::string m_sLastKitError;
    // The main document as read in this open, and its database (0) and case
    // (1) entries; an index flag tells whether the document has the index.
    zvl::ref<zvl::XmlDocument> m_mainDoc;
    std::vector<const zvl::XmlElement*> m_aMainEntries[2];
    bool m_abMainIndex[2] = {false, false};
};
