/*
 * Serves one case of a KRFx archive by keeping three things in step: the open archive, the parsed
 * database folder and the record of the current case. Both Open methods open the archive read only
 * and hand over to OpenSelectedCase, which applies the password, finds the case and its database
 * and has ParseDatabase load it. SetActiveDatabase and SetCurrentCaseID use ParseDatabase too, to
 * switch while the archive is open. The database is swapped only after a full parse, and the case
 * record is written after that. A password must be set before the open that needs it.
 */
#include "KRFxInterface/KRODataKRFxInterface.h"

#include "Foundation/KROError.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <climits>
#include <memory>

// The one access object is reused by each open. ParseDatabase gives its pointer to every
// KRFxDatabase it makes, so it must not be exchanged while a database is in use.
KRDataKRFxInterface::KRDataKRFxInterface()
    : KRDataInterface(TYPE_ZIPPED),
      m_pAccess(new KRFxAccess),
      m_pMemFile(nullptr),
      m_pDatabase(nullptr),
      m_bReadShellsOnly(false),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krfx")))
{
    ZVL_ASSERT(m_pAccess);
}

KRDataKRFxInterface::~KRDataKRFxInterface()
{
    // The archive is read only: closing it writes nothing that could fail.
    if (m_pAccess) static_cast<void>(m_pAccess->Close());
    delete m_pAccess;
    m_pAccess = nullptr;
    delete m_pDatabase;
    m_pDatabase = nullptr;
    // Released after the access is gone, because an archive opened from memory is read from this
    // object.
    KRRefCountClass::SafeRelease(m_pMemFile);
    m_pMemFile = nullptr;
    m_password = KRString();
}

void KRDataKRFxInterface::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(sMessage, location);
}

void KRDataKRFxInterface::SetPassword(const KRString& sPassword)
{
    // Stored only; OpenSelectedCase hands it to the archive, so a change has no effect on an
    // archive that is already open.
    m_password = sPassword;
}

void KRDataKRFxInterface::SetReadShellsOnlyFlag(const bool& bReadShellsOnly)
{
    m_bReadShellsOnly = bReadShellsOnly;
}

KRDataInterfaceInfo KRDataKRFxInterface::GetInfo() const
{
    KRDataInterfaceInfo info;
    info.SetInterfaceName(KRString(L"KRFx"));
    info.SetFileDescription(KRString(L"KRFx (KRF 2.x) File"));
    info.SetFileMasks(KRString(L"*.krfx"));
    return info;
}

bool KRDataKRFxInterface::IsDatabase(const KRStringArray& asFiles) const
{
    ZVL_ASSERT(asFiles.GetNumItems() == 1);
    // Past the assertion, an empty list answers false and a longer one is judged by its first
    // name.
    if (asFiles.GetNumItems() < 1) return false;
    return KRFxAccess::IsKRFxFile(asFiles[0]);
}

KRDataInterface* KRDataKRFxInterface::CreateInterface() const
{
    KRDataKRFxInterface* pInterface = new KRDataKRFxInterface;
    pInterface->CopySettings(this);
    return pInterface;
}

bool KRDataKRFxInterface::Open(const KRStringArray& asFiles, KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    if (asFiles.GetNumItems() != 1)
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_INVALID_REQUEST);
        LogError(zvl::String("Only one file supported, %1 supplied").arg(asFiles.GetNumItems()), ZVL_CODE_LOCATION);
        return false;
    }

    // "path | case ID": the path before the first bar, trimmed; the case ID
    // read as one decimal integer (the largest int marks an unread one).
    KRString sPath = asFiles[0];
    // A negative ID makes OpenSelectedCase take the first case, so a name without a bar and one
    // with a negative number behind it select the same case.
    int iCaseID = -1;
    const int iBar = sPath.Find(L'|');
    if (iBar >= 0)
    {
        // Taken before sPath is cut. In "model.krfx | 3" the bar is at index 11, so the ID text is
        // " 3" and the path is "model.krfx " until it is trimmed.
        const KRString sCaseID = sPath.Mid(iBar + 1);
        sPath = sPath.Left(iBar);
        sPath.Trim(true);
        iCaseID = sCaseID.AsInt(INT_MAX);
        if (iCaseID == INT_MAX)
        {
            KRError::SafeSetError(pError, KRError::KR_ERR_INVALID_REQUEST);
            LogError(zvl::String("Could not parse case ID"), ZVL_CODE_LOCATION);
            return false;
        }
    }

    // The check needs the bare path: with the case ID still attached, the name would not be that
    // of the file.
    KRStringArray asPath;
    asPath.AddGrow(sPath);
    if (!IsDatabase(asPath))
    {
        // Say what is wrong: a missing file is no format error.
        const zvl::String sPathText = KRZvlConvertApi::toString(sPath);
        zvl::String sReason;
        // A blank path skips the file check and counts as a wrong format, not as a missing file;
        // sReason then stays empty and the shorter message is logged.
        const KRFxAccess::FileCheck eCheck =
            sPath.IsBlank() ? KRFxAccess::KRFX_FILE_NOT_KRFX : KRFxAccess::CheckKRFxFile(sPath, &sReason);
        if (eCheck == KRFxAccess::KRFX_FILE_MISSING)
        {
            KRError::SafeSetError(pError, KRError::KR_ERR_FILE_NOT_FOUND);
            LogError(zvl::String("File not found. '%1'").arg(sPathText), ZVL_CODE_LOCATION);
            return false;
        }
        KRError::SafeSetError(pError, KRError::KR_ERR_WRONG_FORMAT);
        LogError(sReason.isEmpty() ? zvl::String("'%1' is not a .krfx file").arg(sPathText)
                                   : zvl::String("'%1' is not a .krfx file: %2").arg(sPathText).arg(sReason),
                 ZVL_CODE_LOCATION);
        return false;
    }

    KRProgress::SafeSetMessage(pProgress, KRString(L"Opening KRFx file..."));
    // The checks above leave an archive that is already open untouched. From here on it is closed,
    // and a later failure does not bring it back.
    static_cast<void>(m_pAccess->Close()); // read only: nothing to write
    if (!m_pAccess->Open(sPath, KR_ZIP_OPEN_READ_ONLY))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_OPEN_FAILED);
        LogError(zvl::String("Error opening KRFx file"), ZVL_CODE_LOCATION);
        return false;
    }
    // The access now reads from disk, so a memory file held since an earlier open is no longer
    // needed.
    KRRefCountClass::SafeRelease(m_pMemFile);
    m_pMemFile = nullptr;

    KRFxInfoCase caseInfo;
    if (!OpenSelectedCase(iCaseID, true, pProgress, pError, &caseInfo)) return false;
    KRProgress::SafeSetMessage(pProgress, KRString(L"KRFx file opened"));
    // Filled through a local record, so a failed open leaves the previous case record as it was.
    m_currentCase = caseInfo;
    return KRDataInterface::Open();
}

bool KRDataKRFxInterface::Open(const KRFxZipMemFile* pKRFxMemFile, int iCaseID, KRProgress* pProgress,
                               KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pAccess && pKRFxMemFile, false);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Opening KRFx file..."));
    static_cast<void>(m_pAccess->Close()); // read only: nothing to write
    if (!m_pAccess->Open(pKRFxMemFile, KR_ZIP_OPEN_READ_ONLY))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_OPEN_FAILED);
        LogError(zvl::String("Error opening KRFx file"), ZVL_CODE_LOCATION);
        return false;
    }

    KRFxInfoCase caseInfo;
    if (!OpenSelectedCase(iCaseID, false, pProgress, pError, &caseInfo)) return false;
    KRProgress::SafeSetMessage(pProgress, KRString(L"KRFx file opened"));
    m_currentCase = caseInfo;
    // Reopening the same memory file keeps the reference already held. Without this test the
    // release could drop the last reference and free the object before it is taken again.
    if (m_pMemFile != pKRFxMemFile)
    {
        KRRefCountClass::SafeRelease(m_pMemFile);
        m_pMemFile = const_cast<KRFxZipMemFile*>(pKRFxMemFile);
        KRRefCountClass::SafeAddRef(m_pMemFile);
    }
    return KRDataInterface::Open();
}

bool KRDataKRFxInterface::OpenSelectedCase(int iCaseID, bool bFromDisk, KRProgress* pProgress, KRError* pError,
                                           KRFxInfoCase* pCase)
{
    // The location is a parameter so that the log names the step that failed and not this lambda.
    const auto fail = [&](KRError::ErrorCode eCode, const zvl::String& sMessage, const zvl::CodeLocation& location) {
        KRError::SafeSetError(pError, eCode);
        LogError(sMessage, location);
        return false;
    };

    // A refused password hand-over is logged by the archive access. Only an
    // encrypted main document can refuse the password; any other fault of
    // it (a wrong CRC, an unknown method, broken XML) is reported as what it
    // is when the counts below read it.
    if (!m_password.IsBlank() && !m_pAccess->SetPassword(m_password)) return false;
    if (m_pAccess->IsPasswordRefused())
    {
        return fail(KRError::KR_ERR_WRONG_PASSWORD,
                    zvl::String("The password set for the password-protected KRFx file is incorrect"),
                    ZVL_CODE_LOCATION);
    }

    int iNumDatabases = 0;
    if (bFromDisk)
    {
        int iNumCases = 0;
        const bool bDatabases = m_pAccess->GetNumDatabases(&iNumDatabases);
        const bool bCases = m_pAccess->GetNumCases(&iNumCases);
        if (!bDatabases || !bCases)
            return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Error accessing file."), ZVL_CODE_LOCATION);
        if (iNumDatabases == 0)
            return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("No databases found in file."), ZVL_CODE_LOCATION);
        if (iNumCases == 0)
            return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("No cases found in file."), ZVL_CODE_LOCATION);
    }
    else
    {
        // Cases are not counted for an archive in memory; one without any is left to the case
        // lookup below.
        if (!m_pAccess->GetNumDatabases(&iNumDatabases))
            return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Invalid file structure"), ZVL_CODE_LOCATION);
        if (iNumDatabases == 0)
            return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("No databases found in file"), ZVL_CODE_LOCATION);
    }

    KRFxInfoCase caseInfo;
    if (iCaseID < 0)
    {
        // This 0 is a position in the case list, not an ID, so the first case may carry any ID.
        if (!m_pAccess->GetCase(0, &caseInfo))
            return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Error getting first case."), ZVL_CODE_LOCATION);
    }
    else
    {
        if (!m_pAccess->GetCaseByID(iCaseID, &caseInfo))
            return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Error accessing file."), ZVL_CODE_LOCATION);
        // The lookup also succeeds for an ID the file does not hold and then reports ID -1; a
        // false result means that the file could not be read. GetDatabaseByID below follows the
        // same rule.
        if (caseInfo.m_iID == -1)
        {
            return fail(KRError::KR_ERR_MISSING_DATA,
                        zvl::String("The specified case does not exist (case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        }
    }
    if (caseInfo.m_iDatabaseID < 0)
        return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Invalid database ID in case"), ZVL_CODE_LOCATION);

    KRFxInfoDatabase dbInfo;
    if (!m_pAccess->GetDatabaseByID(caseInfo.m_iDatabaseID, &dbInfo))
        return fail(KRError::KR_ERR_MISSING_DATA, zvl::String("Invalid file structure"), ZVL_CODE_LOCATION);
    if (dbInfo.m_iID == -1)
    {
        return fail(KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Did not find database with ID=%1").arg(caseInfo.m_iDatabaseID), ZVL_CODE_LOCATION);
    }

    // A failed parse keeps the previous database object: a half-filled one
    // would serve another folder's blocks.
    if (!ParseDatabase(dbInfo.m_sPath, pProgress))
    {
        // The error code depends on the source: a read failure for a disk archive, missing data
        // for one in memory.
        return fail(bFromDisk ? KRError::KR_ERR_READ_FAILED : KRError::KR_ERR_MISSING_DATA,
                    zvl::String("Error parsing database"), ZVL_CODE_LOCATION);
    }
    *pCase = caseInfo;
    return true;
}

bool KRDataKRFxInterface::ParseDatabase(const KRString& sDatabasePath, KRProgress* pProgress)
{
    // The unique pointer frees the new object when the parse fails; ownership moves to m_pDatabase
    // only at the end.
    std::unique_ptr<KRFxDatabase> pParsed(new KRFxDatabase(m_pAccess));
    if (!pParsed->Parse(sDatabasePath, pProgress)) return false;
    // The lookups hold plain pointers to blocks of the database deleted next. If they were kept, a
    // later search by ID would return freed memory.
    ForgetResultBlockLookups();
    delete m_pDatabase;
    m_pDatabase = pParsed.release();
    return true;
}

bool KRDataKRFxInterface::Close()
{
    // The archive is read only: closing it writes nothing that could fail.
    if (m_pAccess) static_cast<void>(m_pAccess->Close());
    // The part ID lists go, but m_currentCase stays: after closing, GetCurrentCaseID and
    // GetCurrentCaseName still answer while GetCurrentCaseDescription is empty.
    m_geometryArrPartIdArr.clear();
    return KRDataInterface::Close();
}

bool KRDataKRFxInterface::Reload()
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    // Read while the archive is still open, since the name is needed after Close.
    const KRString sFileName = m_pAccess->GetFilename();
    // Closing only releases the archive; the reopening reports.
    static_cast<void>(Close());
    KRStringArray asFiles;
    asFiles.AddGrow(sFileName);
    // The name carries no case ID, so a reload while case 3 is current ends on the first case;
    // SetCurrentCaseID leads back. The stored password is applied again. No error object is
    // passed, so the cause of a failure is found in the log alone.
    return Open(asFiles, nullptr, nullptr);
}

int KRDataKRFxInterface::GetNumCases()
{
    ZVL_ASSERT_RETURN(m_pAccess, 0);
    int iNumCases = 0;
    if (!m_pAccess->GetNumCases(&iNumCases))
    {
        LogError(zvl::String("Error accessing file."), ZVL_CODE_LOCATION);
        // The caller cannot tell this 0 from an archive without cases; the log line makes the
        // difference.
        return 0;
    }
    return iNumCases;
}

// Takes a position in the case list, starting at 0, and not a case ID. The current case and the
// active database stay as they are.
bool KRDataKRFxInterface::GetCase(int iIndex, KRFxInfoCase* pCaseInfo)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    ZVL_ASSERT_RETURN(pCaseInfo, false);
    if (!m_pAccess->GetCase(iIndex, pCaseInfo))
    {
        LogError(zvl::String("Error getting case."), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Does not touch m_currentCase, so after a direct call the case and the database may differ;
// SetCurrentCaseID moves both. When the flag comes back true, any earlier database object has been
// deleted, and pointers to its blocks must be dropped.
bool KRDataKRFxInterface::SetActiveDatabase(int iDatabaseID, bool* pbDatabaseChanged)
{
    ZVL_ASSERT_RETURN(pbDatabaseChanged, false);
    ZVL_ASSERT_RETURN(m_pAccess, false);
    *pbDatabaseChanged = false;
    // The active database is not parsed again. The flag stays false, and blocks already taken from
    // it remain valid.
    if (m_pDatabase && m_pDatabase->GetID() == iDatabaseID) return true;

    KRFxInfoDatabase dbInfo;
    if (!m_pAccess->GetDatabaseByID(iDatabaseID, &dbInfo))
    {
        LogError(zvl::String("Invalid file structure"), ZVL_CODE_LOCATION);
        return false;
    }
    if (dbInfo.m_iID == -1)
    {
        LogError(zvl::String("Did not find database with ID=%1").arg(iDatabaseID), ZVL_CODE_LOCATION);
        return false;
    }
    // The active database stays unless the new one parses.
    if (!ParseDatabase(dbInfo.m_sPath, nullptr))
    {
        LogError(zvl::String("Error parsing database (DB ID %1)").arg(iDatabaseID), ZVL_CODE_LOCATION);
        return false;
    }
    *pbDatabaseChanged = true;
    return true;
}

// Switching between two cases of one database parses nothing and sets the flag to false. The flag
// is written by SetActiveDatabase, so when the case lookup fails it keeps the caller's value; read
// it only after a true result.
bool KRDataKRFxInterface::SetCurrentCaseID(int iCaseID, bool* pbDatabaseChanged)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    KRFxInfoCase caseInfo;
    if (!m_pAccess->GetCaseByID(iCaseID, &caseInfo))
    {
        LogError(zvl::String("Error accessing file."), ZVL_CODE_LOCATION);
        return false;
    }
    if (caseInfo.m_iID == -1)
    {
        LogError(zvl::String("The specified case does not exist (case ID %1)").arg(iCaseID), ZVL_CODE_LOCATION);
        return false;
    }
    // The case changes only together with its database.
    if (!SetActiveDatabase(caseInfo.m_iDatabaseID, pbDatabaseChanged)) return false;
    m_currentCase = caseInfo;
    return true;
}

int KRDataKRFxInterface::GetCurrentCaseID() const
{
    return m_currentCase.m_iID;
}

KRString KRDataKRFxInterface::GetCurrentCaseName() const
{
    return m_currentCase.m_sName;
}

KRString KRDataKRFxInterface::GetCurrentCaseDescription() const
{
    KRString sDescription;
    // Unlike the name, the description is fetched from the archive on each call, so it needs an
    // open archive and a selected case. An empty answer can also mean that the reading failed,
    // which is not logged here.
    if (!m_pAccess || m_pAccess->IsClosed() || m_currentCase.m_iID == -1) return KRString();
    if (!m_pAccess->GetCaseDescription(m_currentCase.m_iID, &sDescription)) return KRString();
    return sDescription;
}

KRString KRDataKRFxInterface::GetKRFxInfo()
{
    ZVL_ASSERT_RETURN(m_pAccess, KRString());
    // The flags start as false, so one that GetFileDetails leaves alone is shown as "No".
    bool bCompressed = false;
    bool bSigned = false;
    bool bEncrypted = false;
    bool bBinary = false;
    m_pAccess->GetFileDetails(&bCompressed, &bSigned, &bEncrypted, &bBinary);
    const auto yesNo = [](bool bFlag) { return KRString(bFlag ? L"Yes" : L"No"); };
    return KRString(L"Filename : ") + m_pAccess->GetFilename() + KRString(L" Compressed : ") + yesNo(bCompressed) +
           KRString(L" Signed : ") + yesNo(bSigned) + KRString(L" Encrypted : ") + yesNo(bEncrypted) +
           KRString(L" Binary : ") + yesNo(bBinary);
}

bool KRDataKRFxInterface::HasPreComputedFeatures() const
{
    if (!m_pDatabase) return false;
    // The counts take no case, so a block of any case in the active database is enough for true. A
    // further kind of feature block has to be added to this table to be noticed.
    static const KRFxBlockType s_aeFeatureBlockTypes[] = {
        KRFX_BLOCK_PRECOMPUTED_ITEM, KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, KRFX_BLOCK_PRECOMPUTED_ISOSURFACE,
        KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, KRFX_BLOCK_PRECOMPUTED_ISOVOLUME};
    for (KRFxBlockType eType : s_aeFeatureBlockTypes)
        if (m_pDatabase->GetNumBlocks(eType) > 0) return true;
    return false;
}
