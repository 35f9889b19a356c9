// KRFxAccess: life cycle, recognition, entry lookup, listing, XML and
// streamed entries. Every zip kit call that can throw is wrapped here: a kit
// exception closes the archive without writing anything more, logs the kit's
// text and fails the operation.
//
// Closing a writable archive commits it once: libzip writes every change at
// zip_close, and the kit serves entries added in this session from its own
// copies, so the digest is computed and stored into the main document before
// that single commit. The result is the archive a close, reopen, digest and
// second close would write (same entries, order and digest) for about half
// the writing.
#include "KRFx/KROKRFxAccess.h"

#include "Foundation/KROFile.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFile.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlParser.h"

#include <cstdio>
#include <cstring>

namespace {

// Opens, checks, reads, changes and commits a zip archive whose main document is the entry
// KRF.xml. Both Open methods end in OpenKit, entry methods then work on the one m_pZipArchive, and
// Close commits the changes while Discard drops them. m_bReadOnly, set by a successful opening,
// decides whether Close has anything to commit, and the name or memory file kept by Open lets
// ReOpenFile repeat it. A streamed entry needs OpenNewFile, WriteNewFile and CloseNewFile in that
// order. Many kit exceptions meet in CloseAfterKitError, after which the archive has to be opened
// again before more work.
const char* const KRFX_KIT_ERROR = "Error returned from file access library : ";

} // namespace

KRFxAccess::KRFxAccess()
    : m_pZipArchive(new CZipArchive()),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krfx")))
{
    ZVL_ASSERT(m_pZipArchive);
}

// Close commits the pending changes of a writable archive that is still open, so changes that must
// not be kept need Discard before the object goes.
KRFxAccess::~KRFxAccess()
{
    // A destructor cannot report; writers close the archive first.
    static_cast<void>(Close());
    delete m_pZipArchive;
}

void KRFxAccess::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    if (m_logger && m_logger->isErrorEnabled()) m_logger->error(sMessage, location);
}

void KRFxAccess::CloseAfterKitError(const std::string& sKitText, const char* pszPrefix, bool bLog, bool bClose)
{
    // The kit's text is kept even when the caller asks for no logging, so it can still be asked
    // for afterwards.
    m_sLastKitError = sKitText;
    if (bClose)
    {
        // The true argument closes without committing, which matters after an exception, when the
        // pending changes may be incomplete. ForgetMainDocument follows so that nothing kept from
        // the closed archive is used later.
        m_pZipArchive->Close(true);
        ForgetMainDocument();
    }
    if (bLog)
        LogError(zvl::String(pszPrefix) + zvl::String(KRFX_KIT_ERROR) + zvl::String::fromUtf8(sKitText.c_str()),
                 ZVL_CODE_LOCATION);
}

void KRFxAccess::SetArchiveParameters(int iCompressionLevel, int iSmartness, int iBufferSize, int iBufferSize2)
{
    // The values are only stored and count for entries written afterwards. WriteXmlText uses the
    // level, smartness and first buffer size, while OpenNewFile takes the level alone.
    m_iCompressionLevel = iCompressionLevel;
    m_iSmartness = iSmartness;
    m_iBufferSize = iBufferSize;
    m_iBufferSize2 = iBufferSize2;
}

bool KRFxAccess::IsKRFxFile(const KRString& sFileName)
{
    // This is the full check, which opens the archive and searches its entries, so it costs far
    // more than a look at the name.
    return CheckKRFxFile(sFileName, nullptr) == KRFX_FILE_OK;
}

zvl::String KRFxAccess::CheckKRFxName(const KRString& sFileName)
{
    // An empty result means the name is acceptable; otherwise the text is a reason fit to follow a
    // file's name. Case does not matter, so MODEL.KRFX passes.
    if (KRGetFileExtension(sFileName).CompareNoCase(KRString(L".krfx")) == 0) return zvl::String();
    return zvl::String("its name does not end in .krfx");
}

KRFxAccess::FileCheck KRFxAccess::CheckKRFxFile(const KRString& sFileName, zvl::String* psReason)
{
    // Sets the reason, if wanted, and hands back the code, so each refusal is one return. On
    // KRFX_FILE_OK the reason is left as the caller had it.
    const auto refuse = [psReason](FileCheck eCheck, const zvl::String& sReason) {
        if (psReason) *psReason = sReason;
        return eCheck;
    };
    // The tests run from cheap to costly, and each relies on those before it: the archive is
    // opened only once the path is known to be a regular file with the right ending.
    if (!KRFileAccess(~sFileName, KR_ACCESS_EXIST)) return refuse(KRFX_FILE_MISSING, zvl::String("it does not exist"));
    if (KRIsDirectory(~sFileName)) return refuse(KRFX_FILE_FOLDER, zvl::String("it is a folder"));
    const zvl::String sNameProblem = CheckKRFxName(sFileName);
    if (!sNameProblem.isEmpty()) return refuse(KRFX_FILE_NOT_KRFX, sNameProblem);
    const std::string sPath = KRZvlConvertApi::toUtf8StdString(sFileName);
    // A fifo would block the archive's opening, a device feed it without end.
    const std::string sKind = zvl::File::nonRegularKind(sPath);
    if (!sKind.empty())
        return refuse(KRFX_FILE_NOT_REGULAR, zvl::String::fromUtf8(("it is " + sKind + ", not a regular file").c_str()));
    try
    {
        // A local archive is used, so the check neither needs nor disturbs the one this object may
        // have open.
        CZipArchive archive;
        archive.Open(sPath, CZipArchive::zipOpenReadOnly);
        bool bFound = false;
        for (int i = archive.GetCount() - 1; i >= 0 && !bFound; --i)
        {
            CZipFileHeader header;
            // The stored name must match exactly, including case and without a folder: neither
            // krf.xml nor sub/KRF.xml counts as the main document.
            bFound = archive.GetFileInfo(header, i) && header.GetFileName() == "KRF.xml";
        }
        archive.Close(true);
        return bFound ? KRFX_FILE_OK : refuse(KRFX_FILE_NOT_KRFX, zvl::String("it holds no main document KRF.xml"));
    }
    catch (const CZipException& e)
    {
        // A file that starts as a zip archive but does not open as one was
        // cut short or damaged; anything else is no zip archive at all.
        unsigned char aubHead[4] = {0, 0, 0, 0};
        if (FILE* pFile = zvl::File::openForReading(sPath))
        {
            const size_t nRead = std::fread(aubHead, 1, sizeof(aubHead), pFile);
            std::fclose(pFile);
            // A file shorter than four bytes cannot carry the signature, so the first byte is
            // cleared and the comparison below fails.
            if (nRead < sizeof(aubHead)) aubHead[0] = 0;
        }
        // These four bytes, PK 3 4, begin a zip entry's local header and so stand at the front of
        // an ordinary archive.
        const bool bZipStart = aubHead[0] == 'P' && aubHead[1] == 'K' && aubHead[2] == 3 && aubHead[3] == 4;
        const zvl::String sKitText = zvl::String::fromUtf8(e.GetErrorDescription().c_str());
        // An archive with a repeated name is neither cut short nor foreign, so the kit's own text
        // is given instead of the two wordings below.
        if (e.IsDuplicateName()) return refuse(KRFX_FILE_NOT_KRFX, sKitText);
        return refuse(KRFX_FILE_NOT_KRFX, zvl::String(bZipStart ? "it is a damaged or truncated zip archive (%1)"
                                                                : "it is not a zip archive (%1)")
                                              .arg(sKitText));
    }
}

bool KRFxAccess::Open(const KRString& sFileName, KRZipAccessMode eMode)
{
    ZVL_ASSERT_RETURN(m_pZipArchive, false);
    // An open archive is never replaced silently, as its pending changes would be at stake; the
    // caller must choose Close or Discard first.
    if (!IsClosed())
    {
        LogError(zvl::String("The archive is open, close it before opening."), ZVL_CODE_LOCATION);
        return false;
    }
    if (sFileName.IsBlank())
    {
        LogError(zvl::String("No filename specified."), ZVL_CODE_LOCATION);
        return false;
    }
    // Creating is exempt because the file need not exist yet. The other modes stop here with a
    // message that names the file.
    if (eMode != KR_ZIP_CREATE && !KRFileAccess(~sFileName, KR_ACCESS_EXIST))
    {
        LogError(zvl::String("File not found. '%1'").arg(KRZvlConvertApi::toString(sFileName)), ZVL_CODE_LOCATION);
        return false;
    }
    // The source is recorded only after the checks, so a refused call keeps the former one. Name
    // and memory file exclude each other: each Open clears the other's member, and ReOpenFile
    // tells them apart by that.
    m_sFileName = sFileName;
    m_pMemFile = nullptr;
    return OpenKit(eMode, nullptr);
}

bool KRFxAccess::Open(const KRFxZipMemFile* pMemFile, KRZipAccessMode eMode)
{
    ZVL_ASSERT_RETURN(m_pZipArchive && pMemFile, false);
    if (!IsClosed())
    {
        LogError(zvl::String("The archive is open, close it before opening."), ZVL_CODE_LOCATION);
        return false;
    }
    // The blank name marks an archive in memory, which GetFilename then reports as blank too.
    m_sFileName = KRString();
    m_pMemFile = pMemFile;
    return OpenKit(eMode, pMemFile->GetMemFile());
}

bool KRFxAccess::OpenKit(KRZipAccessMode eMode, CZipMemFile* pMemFile)
{
    // Whatever is remembered of the main document belongs to the archive opened before, so it goes
    // before the new one is tried.
    ForgetMainDocument();
    if (eMode == KR_ZIP_OPEN || eMode == KR_ZIP_OPEN_READ_ONLY || eMode == KR_ZIP_CREATE)
    {
        const int iKitMode = eMode == KR_ZIP_OPEN ? CZipArchive::zipOpen
                             : eMode == KR_ZIP_OPEN_READ_ONLY ? CZipArchive::zipOpenReadOnly
                                                              : CZipArchive::zipCreate;
        try
        {
            // A null memory file means the archive is on disk under m_sFileName, which Open has
            // set by now.
            if (pMemFile)
                m_pZipArchive->Open(*pMemFile, iKitMode);
            else
                m_pZipArchive->Open(KRZvlConvertApi::toUtf8StdString(m_sFileName), iKitMode);
            // Set only once the kit has opened the archive, so a failed opening does not change
            // the mode ReOpenFile would use.
            m_bReadOnly = eMode == KR_ZIP_OPEN_READ_ONLY;
        }
        catch (const CZipException& e)
        {
            CloseAfterKitError(e.GetErrorDescription(),
                               eMode == KR_ZIP_CREATE ? "File creation error. " : "Error opening file. ", true);
        }
    }
    // Reached with a closed archive after a kit exception or for a mode outside the three above.
    // After an exception the log therefore holds two messages, the kit's and this one.
    if (IsClosed())
    {
        LogError(zvl::String("File still closed after opening it."), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxAccess::ReOpenFile()
{
    // Works only on a closed archive, since Open refuses an open one. An archive first opened with
    // KR_ZIP_CREATE comes back with KR_ZIP_OPEN, so what was written to it is kept and not created
    // afresh.
    const KRZipAccessMode eMode = m_bReadOnly ? KR_ZIP_OPEN_READ_ONLY : KR_ZIP_OPEN;
    if (m_pMemFile) return Open(m_pMemFile.p(), eMode);
    return Open(m_sFileName, eMode);
}

bool KRFxAccess::Close()
{
    ForgetMainDocument();
    // Closing twice is a success, which lets the destructor call this after an explicit close.
    if (IsClosed()) return true;
    // A read-only archive has no changes to commit, and storing a digest would be one, so the
    // digest step is passed over.
    if (m_bReadOnly)
    {
        m_pZipArchive->Close();
        return true;
    }
    // The password survives the commit: it lives in the kit's archive object.
    bool bDigestStored = true;
    if (m_bCreateSignatureOnClose)
    {
        KRString sSignature;
        // The digest is stored only if it could be computed. Both steps must come before the kit's
        // Close, as they need the open archive and its entries.
        bDigestStored = ComputeDigest(&sSignature, false) && StoreDigitalSignature(sSignature);
    }
    // The digest work can itself meet a kit exception that closes the archive. There is then
    // nothing left to commit, and the close counts as failed.
    if (IsClosed()) return false;
    try
    {
        m_pZipArchive->Close();
    }
    catch (const CZipException& e)
    {
        // Everything is written here: a failed commit (a full disk) fails the
        // close.
        CloseAfterKitError(e.GetErrorDescription(), "", true);
        return false;
    }
    // A failed digest does not hold back the commit: the entries are written all the same and only
    // the result is false. False therefore does not mean that the file is unchanged.
    return bDigestStored;
}

void KRFxAccess::Discard()
{
    ForgetMainDocument();
    // No digest is computed and nothing is committed. An archive already closed is left alone, so
    // this may follow a failed step.
    if (!IsClosed()) m_pZipArchive->Close(true);
}

bool KRFxAccess::IsClosed() const
{
    // A missing archive object counts as closed, so callers need no null test of their own.
    return !m_pZipArchive || m_pZipArchive->IsClosed();
}

KRString KRFxAccess::GetFilename() const
{
    return m_sFileName;
}

void KRFxAccess::SetForceCheckForExistingFileAndDelete()
{
    m_bReplaceExisting = true;
}

// Any of the four pointers may be null. Compression and .dat entries are found in one pass that
// stops as soon as both are seen, while the signature is read only if asked for.
bool KRFxAccess::GetFileDetails(bool* pbCompressed, bool* pbSigned, bool* pbEncrypted, bool* pbBinary)
{
    bool bCompressed = false;
    bool bBinary = false;
    const int iCount = m_pZipArchive->GetCount();
    for (int i = 0; i < iCount && !(bCompressed && bBinary); ++i)
    {
        CZipFileHeader header;
        if (!m_pZipArchive->GetFileInfo(header, i)) continue;
        // One entry stored in less than its full size is enough to call the whole archive
        // compressed.
        if (header.GetCompressionRatio() < 100) bCompressed = true;
        const std::string& sName = header.GetFileName();
        const size_t uDot = sName.rfind('.');
        // The dot and exactly three characters must end the name: for "a.dat" 5 - 1 is 4, while
        // "a.data" gives 5 and is passed over.
        if (uDot != std::string::npos && sName.size() - uDot == 4)
        {
            const char* psz = sName.c_str() + uDot;
            bBinary = bBinary || ((psz[1] == 'd' || psz[1] == 'D') && (psz[2] == 'a' || psz[2] == 'A') &&
                                  (psz[3] == 't' || psz[3] == 'T'));
        }
    }
    if (pbCompressed) *pbCompressed = bCompressed;
    if (pbBinary) *pbBinary = bBinary;
    if (pbSigned)
    {
        KRString sSignature;
        *pbSigned = GetDigitalSignature(&sSignature) && !sSignature.IsBlank();
    }
    // The answer comes from the password held by the archive object, not from the entries'
    // headers.
    if (pbEncrypted) *pbEncrypted = !m_pZipArchive->GetPassword().empty();
    return true;
}

// Gives the entry's index, or a negative value if there is none. Only a closed archive or a blank
// name is logged; an entry that is just absent is not, whatever the log mode, so the caller
// reports that if it matters.
int KRFxAccess::InternalFindFile(const KRString& sFileName, LogMode eLogMode)
{
    if (IsClosed())
    {
        if (eLogMode == LOG_ERRORS) LogError(zvl::String("Archive is not open."), ZVL_CODE_LOCATION);
        return -1;
    }
    if (sFileName.IsBlank())
    {
        if (eLogMode == LOG_ERRORS) LogError(zvl::String("No filename specified."), ZVL_CODE_LOCATION);
        return -1;
    }
    if (m_pZipArchive->GetCount() == 0) return -1;
    return m_pZipArchive->FindFile(ToStoredName(sFileName));
}

bool KRFxAccess::IsFileInArchive(const KRString& sFileName)
{
    // A closed archive and a blank name also give false, without a message.
    return InternalFindFile(sFileName, SILENT) >= 0;
}

bool KRFxAccess::GetInternalFilePath(int iIndex, KRString& sFolderPath)
{
    CZipFileHeader header;
    // If the index has no header, the caller's folder string stays as it was.
    if (!m_pZipArchive->GetFileInfo(header, iIndex)) return false;
    sFolderPath = KRZipEntries::FolderOfStoredName(header.GetFileName());
    return true;
}

bool KRFxAccess::FindSubFolders(const KRString& sFolder, bool bRecursive, KRStringArray* pasSubFolders)
{
    ZVL_ASSERT_RETURN(pasSubFolders, false);
    // An archive without matching folders is still a success. False comes only from a null list,
    // and the same holds for FindFiles.
    KRZipEntries::ListSubFolders(*m_pZipArchive, sFolder, bRecursive, pasSubFolders);
    return true;
}

bool KRFxAccess::FindFiles(const KRString& sFolder, bool bRecursive, KRStringArray* pasFilenames)
{
    ZVL_ASSERT_RETURN(pasFilenames, false);
    KRZipEntries::ListFiles(*m_pZipArchive, sFolder, bRecursive, pasFilenames);
    return true;
}

KRString KRFxAccess::GetPathSeparator()
{
    return KRString(L"\\");
}

bool KRFxAccess::ReadXmlFile(const KRString& sFileName, zvl::XmlDocument* pDoc)
{
    return InternalReadXmlFile(sFileName, LOG_ERRORS, pDoc);
}

bool KRFxAccess::InternalReadXmlFile(const KRString& sFileName, LogMode eLogMode, zvl::XmlDocument* pDoc)
{
    ZVL_ASSERT_RETURN(pDoc, false);
    // Cleared before reading, so a failed read leaves an empty document and not the former
    // contents.
    pDoc->clear();
    KRFxZipRawData data;
    return ReadXmlFileData(sFileName, eLogMode, &data) && ParseXmlFileData(sFileName, eLogMode, data, pDoc);
}

bool KRFxAccess::ReadXmlFileData(const KRString& sFileName, LogMode eLogMode, KRFxZipRawData* pData)
{
    // The size limit goes along with the read, so an oversized entry is refused before any
    // parsing. The placeholders stand for the name, the declared size and the limit.
    return ReadDataRawAtMost(sFileName, eLogMode, static_cast<unsigned long long>(zvl::XmlDocument::MAX_DOCUMENT_BYTES),
                             "Xml file '%1' declares %2 bytes, more than the %3 an Xml document may hold", pData);
}

bool KRFxAccess::ParseXmlFileData(const KRString& sFileName, LogMode eLogMode, const KRFxZipRawData& data,
                                  zvl::XmlDocument* pDoc)
{
    ZVL_ASSERT_RETURN(pDoc, false);
    pDoc->clear();
    // An entry of no bytes is accepted and gives an empty document, though a parser would find no
    // root element in it.
    if (data.NumBytes() == 0) return true;
    // Parsed where the extraction left the bytes; they go when the tree is
    // built.
    zvl::Array<unsigned char> bytes;
    // The array refers to the extracted bytes without copying them, so data must outlive the
    // parse. The cast is needed only because the array takes a pointer to non-const bytes.
    bytes.setSharedPtr(static_cast<unsigned char*>(const_cast<void*>(data.DataPtr())), data.NumBytes());
    if (!pDoc->setFromRawData(bytes))
    {
        // A null text means the contents are malformed; otherwise it names the limit that was
        // passed. It is read before the document is cleared below.
        const char* pszLimit = pDoc->exceededLimit();
        if (eLogMode == LOG_ERRORS)
            LogError(pszLimit ? zvl::String("Xml file '%1' refused: it %2")
                                    .arg(KRZvlConvertApi::toString(sFileName))
                                    .arg(zvl::String(pszLimit))
                              : zvl::String("Error parsing Xml contents"),
                     ZVL_CODE_LOCATION);
        pDoc->clear();
        return false;
    }
    return true;
}

// Hands the contents to the visitor as they are parsed, without building a tree. There are three
// outcomes: true when all was parsed, false with *pbStopped set when the visitor ended it, and
// false with it clear after an error. pbStopped must not be null.
bool KRFxAccess::ReadXmlFileVisiting(const KRString& sFileName, zvl::XmlVisitor& visitor, bool* pbStopped)
{
    *pbStopped = false;
    KRFxZipRawData data;
    if (!ReadDataRawAtMost(sFileName, LOG_ERRORS, static_cast<unsigned long long>(zvl::XmlDocument::MAX_DOCUMENT_BYTES),
                           "Xml file '%1' declares %2 bytes, more than the %3 an Xml document may hold", &data))
        return false;
    // An empty entry succeeds without the visitor being called at all.
    if (data.NumBytes() == 0) return true;
    const zvl::XmlParser::Result result =
        zvl::XmlParser::visit(static_cast<const char*>(data.DataPtr()), data.NumBytes(), false, visitor);
    if (result == zvl::XmlParser::PARSED) return true;
    *pbStopped = result == zvl::XmlParser::STOPPED;
    // Stopping is the visitor's own decision and not a fault of the file, so nothing is logged.
    if (*pbStopped) return false;
    const std::string sLimit = zvl::XmlParser::limitText(result);
    LogError(!sLimit.empty() ? zvl::String("Xml file '%1' refused: it %2")
                                   .arg(KRZvlConvertApi::toString(sFileName))
                                   .arg(zvl::String(sLimit.c_str()))
                             : zvl::String("Error parsing Xml contents"),
             ZVL_CODE_LOCATION);
    return false;
}

bool KRFxAccess::WriteXmlFile(const KRString& sFileName, const zvl::XmlDocument& doc, bool bOverwrite)
{
    zvl::Array<unsigned char> bytes;
    doc.getAsRawData(bytes);
    // The serialised bytes live in the local array, which lasts until the write has returned.
    return WriteXmlText(sFileName, bytes.ptr(), bytes.size(), bOverwrite);
}

bool KRFxAccess::WriteXmlText(const KRString& sFileName, const void* pText, size_t uBytes, bool bOverwrite)
{
    const zvl::String sName = KRZvlConvertApi::toString(sFileName);
    if (!CanWriteEntry(sFileName, zvl::String("Cannot write Xml file '%1', archive is not open.").arg(sName)))
        return false;
    try
    {
        // The lookup is silent because a missing entry is the normal case for a first write.
        const int iExisting = InternalFindFile(sFileName, SILENT);
        if (iExisting >= 0)
        {
            if (!bOverwrite)
            {
                LogError(zvl::String("Xml file '%1' exists in archive, and overwrite flag is not set").arg(sName),
                         ZVL_CODE_LOCATION);
                return false;
            }
            // The old entry goes before the new one is added, so the archive never holds two of
            // the same name.
            m_pZipArchive->RemoveFile(iExisting);
        }
        // The kit only reads the caller's bytes.
        CZipMemFile memFile;
        memFile.Attach(static_cast<unsigned char*>(const_cast<void*>(pText)), uBytes, 0);
        // Writing KRF.xml makes any remembered main document out of date. This runs before the
        // add, so it holds even if the add fails.
        ForgetIfMainDocument(sFileName);
        // A buffer size of zero or less falls back to 65536, which also avoids turning a negative
        // number into a huge size_t.
        if (!m_pZipArchive->AddNewFile(memFile, ToStoredName(sFileName), m_iCompressionLevel, m_iSmartness,
                                       static_cast<size_t>(m_iBufferSize > 0 ? m_iBufferSize : 65536)))
        {
            LogError(zvl::String("Could not write Xml file '%1' to archive").arg(sName), ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "", true);
        return false;
    }
}

// Runs one step on the entry being written: a false result logs the step's
// failure text, a kit exception closes the archive with the kit's text.
template <class TStep>
bool KRFxAccess::RunNewFileStep(const char* pszFailure, TStep fnStep)
{
    try
    {
        // A false result leaves the archive open, so the caller can still decide between Discard
        // and Close. After an exception it is closed already.
        if (!fnStep())
        {
            LogError(zvl::String(pszFailure), ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "", true);
        return false;
    }
}

void KRFxAccess::ForgetIfMainDocument(const KRString& sFileName)
{
    // Compares the stored form of the name, the same one the entry is written under, so every
    // spelling that maps to KRF.xml is caught.
    if (ToStoredName(sFileName) == "KRF.xml") ForgetMainDocument();
}

bool KRFxAccess::OpenNewFile(const KRString& sFileName)
{
    // The main document is forgotten when the entry is opened, not when it is finished, so the old
    // one is not used while the new one is being written.
    ForgetIfMainDocument(sFileName);
    return RunNewFileStep("Error opening new file",
                          [&] { return m_pZipArchive->OpenNewFile(ToStoredName(sFileName), m_iCompressionLevel); });
}

bool KRFxAccess::WriteNewFile(const KRString& sText)
{
    return RunNewFileStep("Error writing new file", [&] {
        // The texts written this way are ASCII: one byte per character.
        const char* pszText = sText.ShortChar();
        const size_t uLength = pszText ? std::strlen(pszText) : 0;
        // Takes the smaller of character count and narrow length, so no byte beyond the terminator
        // is written. A null narrow text becomes a write of zero bytes.
        const size_t uCount = static_cast<size_t>(sText.Length()) < uLength ? static_cast<size_t>(sText.Length())
                                                                            : uLength;
        return m_pZipArchive->WriteNewFile(pszText ? pszText : "", uCount);
    });
}

bool KRFxAccess::CloseNewFile()
{
    // Ends the entry begun by OpenNewFile; until then its text is not complete.
    return RunNewFileStep("Error closing new file.", [&] { return m_pZipArchive->CloseNewFile(); });
}

bool KRFxAccess::AddNewFile(KRFxZipMemFile& memFile, const KRString& sFileName)
{
    // Fixed parameters whatever the archive's, and the kit's exceptions pass
    // on to the caller.
    ForgetIfMainDocument(sFileName);
    // With no try block here, an exception does not pass through CloseAfterKitError: the archive
    // is not closed by this method and nothing is logged. A false result is not logged either, so
    // the caller has to handle both.
    return m_pZipArchive->AddNewFile(*memFile.GetMemFile(), ToStoredName(sFileName), -1, 7, 65536);
}
