// XBZipArchive: life cycle, password, lookup and whole entries. Every call
// into the zip kit that can throw is wrapped here or in the entry data
// source: a kit exception closes the archive in the kit's abort mode and
// fails the operation with the kit's text.
#include "impl/XBZipArchive.h"

#include "impl/KROReportLog.h"
#include "impl/KROReportText.h"
#include "impl/XBZipMemFile.h"

#include "Foundation/KROFile.h"
#include "Foundation/KROStringArray.h"
#include "KRFx/KROZipEntries.h"

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

namespace {

const char* const XBZIP_KIT_ERROR = "Error returned from file access library : ";

// Any mode but create and read-only becomes zipOpen; OpenKit filters the modes first, so only
// XB_ZIP_OPEN gets there.
int XBZipKitMode(XBZipAccessMode eMode)
{
    return eMode == XB_ZIP_CREATE ? CZipArchive::zipCreate
           : eMode == XB_ZIP_OPEN_READ_ONLY ? CZipArchive::zipOpenReadOnly
                                            : CZipArchive::zipOpen;
}

} // namespace

XBZipArchive::XBZipArchive() : m_pZipArchive(new CZipArchive())
{
    SetArchiveParameters(-1, 7, 65536, 65536);
}

XBZipArchive::~XBZipArchive()
{
    // Closing comes before the delete because the kit writes its pending data there. The result is
    // dropped: a failure at this point shows only in the log, so a caller who needs to know calls
    // Close first.
    Close();
    delete m_pZipArchive;
}

void XBZipArchive::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    KRReportLog::Error(sMessage, location);
}

// Shared end of the catch blocks. The archive is closed afterwards, so the caller has to open it
// again before any further work. The prefix goes in front of the fixed kit text: an open logs
// "ZipArchive: Error returned from file access library : " and then the kit's description.
void XBZipArchive::CloseAfterKitError(const std::string& sKitText, const char* pszPrefix)
{
    m_pZipArchive->Close(true, false);
    LogError(zvl::String(pszPrefix) + zvl::String(XBZIP_KIT_ERROR) + zvl::String::fromUtf8(sKitText.c_str()),
             ZVL_CODE_LOCATION);
}

void XBZipArchive::SetArchiveParameters(int iCompressionLevel, int iSmartness, int iBufferSize, int iBufferSize2)
{
    // The level is the kit's business; the other values as given.
    m_iCompressionLevel = iCompressionLevel;
    m_iSmartness = iSmartness;
    m_iBufferSize = iBufferSize;
    m_iBufferSize2 = iBufferSize2;
}

// Common tail of both Open overloads, which have already refused an open archive and stored the
// source. A memory file takes precedence; without one, m_sFilename is opened.
bool XBZipArchive::OpenKit(XBZipAccessMode eMode, XBZipMemFile* pMemFile)
{
    // Any other mode skips the kit, leaves the archive closed and so ends in the error below.
    if (eMode == XB_ZIP_OPEN || eMode == XB_ZIP_OPEN_READ_ONLY || eMode == XB_ZIP_CREATE)
    {
        try
        {
            if (pMemFile)
                m_pZipArchive->Open(*pMemFile->GetMemFile(), XBZipKitMode(eMode), false);
            else
                m_pZipArchive->Open(KRReportText::ToUtf8(m_sFilename), XBZipKitMode(eMode));
            // Reached only when the kit did not throw; ReOpenFile derives its mode from this flag.
            m_bReadOnly = eMode == XB_ZIP_OPEN_READ_ONLY;
        }
        catch (const CZipException& e)
        {
            CloseAfterKitError(e.GetErrorDescription(), "ZipArchive: ");
            return false;
        }
    }
    // The kit calls above are judged by the state they leave, not by a return value.
    if (IsClosed())
    {
        LogError(zvl::String("File still closed after opening it."), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XBZipArchive::Open(const KRString& sFilename, XBZipAccessMode eMode)
{
    if (!IsClosed())
    {
        LogError(zvl::String("The archive is open, close it before opening."), ZVL_CODE_LOCATION);
        return false;
    }
    if (sFilename.IsBlank())
    {
        LogError(zvl::String("No file name."), ZVL_CODE_LOCATION);
        return false;
    }
    // Name and memory file exclude each other: each overload sets its own and clears the other, so
    // ReOpenFile can tell the source by m_pMemFile alone. The name is replaced even if the open
    // then fails.
    m_sFilename = sFilename;
    m_pMemFile = nullptr;
    // Create is exempt, since its file need not exist yet.
    if ((eMode == XB_ZIP_OPEN || eMode == XB_ZIP_OPEN_READ_ONLY) && !KRFileAccess(~sFilename, KR_ACCESS_EXIST))
    {
        LogError(zvl::String("File name '%1' not found").arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return false;
    }
    return OpenKit(eMode, nullptr);
}

// The memory file is not owned: only its pointer is kept, and it must stay alive until the archive
// is closed and for any later ReOpenFile.
bool XBZipArchive::Open(XBZipMemFile* pMemFile, XBZipAccessMode eMode)
{
    ZVL_ASSERT_RETURN(pMemFile, false);
    if (!IsClosed())
    {
        LogError(zvl::String("The archive is open, close it before opening."), ZVL_CODE_LOCATION);
        return false;
    }
    m_sFilename = KRString(L"");
    m_pMemFile = pMemFile;
    return OpenKit(eMode, pMemFile);
}

// Closing a closed archive succeeds. After a false the archive is closed all the same, but its
// contents may not have been written.
bool XBZipArchive::Close()
{
    if (IsClosed()) return true;
    try
    {
        m_pZipArchive->Close(false, false);
        return true;
    }
    catch (const CZipException& e)
    {
        // The kit writes everything now: a failed write fails the close.
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}

// Opens the last source again; the archive must be closed first, or Open refuses. An archive made
// with XB_ZIP_CREATE comes back as XB_ZIP_OPEN, because creating again would start it empty.
bool XBZipArchive::ReOpenFile()
{
    const XBZipAccessMode eMode = m_bReadOnly ? XB_ZIP_OPEN_READ_ONLY : XB_ZIP_OPEN;
    if (m_pMemFile) return Open(m_pMemFile, eMode);
    return Open(m_sFilename, eMode);
}

bool XBZipArchive::IsClosed() const
{
    return m_pZipArchive->IsClosed();
}

// Needs an open archive. When the kit merely refuses the method or the password, the archive stays
// open; when it throws, the archive is closed.
bool XBZipArchive::SetPassword(const KRString& sPassword)
{
    if (IsClosed())
    {
        LogError(zvl::String("File is closed."), ZVL_CODE_LOCATION);
        return false;
    }
    try
    {
        if (!m_pZipArchive->SetEncryptionMethod(CZipArchive::encWinZipAes256))
        {
            LogError(zvl::String("Failed to set archive encryption method."), ZVL_CODE_LOCATION);
            return false;
        }
        if (!m_pZipArchive->SetPassword(KRReportText::ToUtf8(sPassword)))
        {
            LogError(zvl::String("Failed to set password on file."), ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}

// One encrypted entry is enough. An entry whose header cannot be read is passed over, and an
// archive without entries counts as not encrypted.
bool XBZipArchive::IsEncrypted() const
{
    const int iCount = m_pZipArchive->GetCount();
    for (int i = 0; i < iCount; ++i)
    {
        CZipFileHeader header;
        if (m_pZipArchive->GetFileInfo(header, i) && header.IsEncrypted()) return true;
    }
    return false;
}

// Gives -1 for a closed archive, a blank name and an absent entry alike, but only the first two
// are logged. The name is converted as AddNewFile does it, so both agree on the stored form.
int XBZipArchive::FindFile(const KRString& sFilename)
{
    if (IsClosed())
    {
        LogError(zvl::String("Archive is not open."), ZVL_CODE_LOCATION);
        return -1;
    }
    if (sFilename.IsBlank())
    {
        LogError(zvl::String("No such file name: '%1'").arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return -1;
    }
    if (m_pZipArchive->GetCount() == 0) return -1;
    return m_pZipArchive->FindFile(KRZipEntries::ToStoredName(sFilename));
}

// On false sFolderPath keeps its old value.
bool XBZipArchive::GetInternalFilePath(int iIndex, KRString& sFolderPath)
{
    CZipFileHeader header;
    if (!m_pZipArchive->GetFileInfo(header, iIndex)) return false;
    sFolderPath = KRZipEntries::FolderOfStoredName(header.GetFileName());
    return true;
}

bool XBZipArchive::FindFiles(const KRString& sFolder, bool bRecursive, KRStringArray* pNames)
{
    if (!pNames)
    {
        LogError(zvl::String("Array with filenames is NULL"), ZVL_CODE_LOCATION);
        return false;
    }
    // Templates zipped by users hold folder entries: a package lists its
    // files only, or its readers would take a folder for a part.
    KRZipEntries::ListFiles(*m_pZipArchive, sFolder, bRecursive, pNames, true);
    return true;
}

bool XBZipArchive::FindSubFolders(const KRString& sFolder, bool bRecursive, KRStringArray* pFolders)
{
    if (!pFolders)
    {
        LogError(zvl::String("Array of sub folder names is NULL."), ZVL_CODE_LOCATION);
        return false;
    }
    KRZipEntries::ListSubFolders(*m_pZipArchive, sFolder, bRecursive, pFolders);
    return true;
}

// Looks at the direct subfolders of sFolder only. Nothing is reserved: until an entry is added
// under the new folder, the archive lists the same folders as before.
int XBZipArchive::GetNextFolderIdx(const KRString& sFolder, const KRString& sPrefix)
{
    KRStringArray asFolders;
    if (!FindSubFolders(sFolder, false, &asFolders)) return 1;
    return KRZipEntries::NextFolderNumber(asFolders, sPrefix);
}

// Extracts at the memory file's current position, not at its beginning.
bool XBZipArchive::ExtractFile(int iIndex, XBZipMemFile* pMemFile)
{
    if (!pMemFile)
    {
        LogError(zvl::String("XBZipMemFile pointer is NULL."), ZVL_CODE_LOCATION);
        return false;
    }
    CZipFileHeader header;
    if (!m_pZipArchive->GetFileInfo(header, iIndex)) return false;
    // The declared size is checked before a byte is unpacked; the text returned has a place for
    // the entry's name.
    if (const char* pszWhy = KRZipEntries::DeclaredSizeProblem(*m_pZipArchive, iIndex))
    {
        LogError(zvl::String(pszWhy).arg(zvl::String::fromUtf8(header.GetFileName().c_str())), ZVL_CODE_LOCATION);
        return false;
    }
    try
    {
        CZipMemFile& kitFile = *pMemFile->GetMemFile();
        const size_t uStart = kitFile.GetPosition();
        if (!m_pZipArchive->ExtractFile(iIndex, kitFile, 65536)) return false;
        // Back to where the entry begins, so the caller can read it at once: started at position
        // 100, the file stands at 100 again. After a failure the position is not restored.
        kitFile.Seek(uStart);
        return true;
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}

bool XBZipArchive::AddNewFile(XBZipMemFile& memFile, const KRString& sFilename)
{
    try
    {
        return m_pZipArchive->AddNewFile(*memFile.GetMemFile(), KRZipEntries::ToStoredName(sFilename), -1, 7, 65536);
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}

bool XBZipArchive::Delete(const KRString& sFilename)
{
    // The index is looked up anew for each call, since removing an entry moves those behind it.
    // FindFile also covers the closed archive and the blank name.
    const int iIndex = FindFile(sFilename);
    if (iIndex < 0) return false;
    try
    {
        return m_pZipArchive->RemoveFile(iIndex);
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}

bool XBZipArchive::Rename(const KRString& sOldName, const KRString& sNewName)
{
    const int iIndex = FindFile(sOldName);
    if (iIndex < 0) return false;
    try
    {
        // The new name gets the same conversion, so FindFile finds the entry under the name given
        // here.
        return m_pZipArchive->SetFileName(iIndex, KRZipEntries::ToStoredName(sNewName));
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}
