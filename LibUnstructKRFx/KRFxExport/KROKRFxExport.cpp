// The case writer's life cycle: the archive (created, opened, closed), the
// main document, and one case after the other. A case first finds a
// database of the archive it may share (same source file, and, when the
// case writes only what is displayed or only the visible parts, state
// records written under the same export flags and part visibility), then
// writes or extends that database step by step and finally its own folder.
// Every write that the case depends on is checked: a case that the main
// document does not list is never reported as written.

#include "KRFxExport/KROKRFxExport.h"

#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROImageCollection.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFx/KROKRFxTextureEntry.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlPropertySetCollection.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <memory>

namespace {

// Writes display cases and the databases they draw on into one archive. Create or Open leaves an
// open archive in m_pAccess, AddCase then adds a case per call, and Close or Discard ends the
// session. Within AddCase, WriteDatabase fills or extends the database held in m_pDatabase, and
// WriteCase stores a case folder that refers to it by ID. The block counters, m_partBlockIDs and
// m_plotData are shared by the export steps. With m_bForceIdenticalDatabase the database and its
// geometry block live on from case to case; otherwise the database is dropped after each case.
// Settings are read when the archive is opened and again for each case, so they must be set before
// those calls.
const char* const kKRFxCaseWriterLogger = "qln.zvl.unstruct.krfx";

// "Case%.3d" and "Database%.3d".
KRString KRFxExportFolderName(const char* pszPrefix, int iID)
{
    // The precision pads the number with zeros to at least three digits: "Case" with 7 gives
    // "Case007", while 1234 gives "Case1234" uncut.
    return KRString::MakeForm("%s%.3d", pszPrefix, iID);
}

// Releases a kept block, asserting that nothing else holds it any more.
template <class TBlock>
void KRFxExportReleaseKept(TBlock*& pBlock, const char* pszLastReference)
{
    // Null is accepted, since a block is kept only once some case has got that far. The count is
    // checked before the release, so that this release is the one that frees the block. The
    // pointer is taken by reference and cleared, which makes a second call do nothing.
    if (!pBlock) return;
    ZVL_ASSERT_AS(KRRefCountClass::SafeGetRefCount(pBlock) == 1, pszLastReference);
    pBlock->release();
    pBlock = nullptr;
}

} // namespace

// The default is a writer that looks for a shareable database anew for each case.
KRFxExport::KRFxExport() : KRFxExport(false) {}

// Nothing is opened here: m_pAccess stays null until Create or Open, and AddCase returns -1 while
// it is null. Block IDs count from 1, and WriteDatabase sets the counters again whenever it starts
// a new database.
KRFxExport::KRFxExport(bool bForceIdenticalDatabase)
    : m_pAccess(nullptr),
      m_pDatabase(nullptr),
      m_pGeometryBlock(nullptr),
      m_pGeometryInfoBlock(nullptr),
      m_pStateInfoBlock(nullptr),
      m_pDisplacementResultBlock(nullptr),
      m_iNextBlockID(1),
      m_iNextResultBlockID(1),
      m_iNextResultValuesBlockID(1),
      m_iNextPrecomputedItemBlockID(1),
      m_iNextPlot2DBlockID(1),
      m_bForceIdenticalDatabase(bForceIdenticalDatabase),
      m_logger(zvl::LogManager::instance()->logger(zvl::String(kKRFxCaseWriterLogger)))
{
}

KRFxExport::~KRFxExport()
{
    // A destructor has no one to tell; the owner who cares closes first.
    (void)Close();
    // Close deletes and clears the archive object even when closing fails, so this holds whatever
    // result was ignored above.
    ZVL_ASSERT_NOTHROW(m_pAccess == NULL);
}

void KRFxExport::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    // Without a logger, or with its error level off, the message is dropped; callers therefore
    // signal failure through their return value and not through the log.
    if (m_logger && m_logger->isErrorEnabled()) m_logger->error(sMessage, location);
}

bool KRFxExport::WriteBlockOrLog(KRFxBlock* pBlock, const zvl::CodeLocation& location) const
{
    // A null block counts as a failed write and is logged with the same message, so callers can
    // pass the result of a lookup or a creation straight in.
    if (pBlock && pBlock->WriteBlock()) return true;
    LogError(zvl::String("File write error"), location);
    return false;
}

KRString KRFxExport::GetTextureFileName(const KRString& sImageName, const KRString& sCaseFolder, bool bRaw)
{
    return KRFxTextureEntryName(sImageName, sCaseFolder, bRaw);
}

// ---- Archive ---------------------------------------------------------------

void KRFxExport::DropDatabase()
{
    // The kept blocks exist only alongside a database, so without one there is nothing to release.
    if (!m_pDatabase) return;
    // The database goes first: references it holds to the kept blocks must be gone before the
    // releases below assert that only this object's own reference is left.
    delete m_pDatabase;
    m_pDatabase = nullptr;
    KRFxExportReleaseKept(m_pGeometryBlock, "KRRefCountClass::SafeGetRefCount(m_pGeometryBlock) == 1");
    KRFxExportReleaseKept(m_pGeometryInfoBlock, "KRRefCountClass::SafeGetRefCount(m_pGeometryInfoBlock) == 1");
    KRFxExportReleaseKept(m_pStateInfoBlock, "KRRefCountClass::SafeGetRefCount(m_pStateInfoBlock) == 1");
    KRFxExportReleaseKept(m_pDisplacementResultBlock,
                          "KRRefCountClass::SafeGetRefCount(m_pDisplacementResultBlock) == 1");
}

bool KRFxExport::Close()
{
    // With no archive open, closing succeeds. When the archive fails to close, the result is
    // remembered and the cleanup still runs to its end, so the object can be used for another
    // Create or Open.
    bool bClosed = true;
    if (m_pAccess)
    {
        bClosed = m_pAccess->Close();
        delete m_pAccess;
        m_pAccess = nullptr;
    }
    DropDatabase();
    return bClosed;
}

void KRFxExport::Discard()
{
    // The same teardown as Close, except that the archive is told to discard instead of close;
    // there is no result to check.
    if (m_pAccess)
    {
        m_pAccess->Discard();
        delete m_pAccess;
        m_pAccess = nullptr;
    }
    DropDatabase();
}

bool KRFxExport::ConfigureArchive(const char* pszPasswordMessage)
{
    // Runs after the archive has been opened, because it needs m_pAccess, and before anything is
    // written or read through it, so that the password and compression apply from the first entry
    // on. If the password is refused, the archive parameters stay unset and the caller must treat
    // the archive as unusable.
    m_pAccess->SetCreateSignatureOnClose(m_settings.m_bCreateSignature);
    if (m_settings.m_bUsePassword && !m_pAccess->SetPassword(m_settings.m_sPassword))
    {
        LogError(zvl::String(pszPasswordMessage), ZVL_CODE_LOCATION);
        return false;
    }
    m_pAccess->SetArchiveParameters(m_settings.m_iCompressionLevel, 7, 65536, 65536);
    return true;
}

// The unopened archive object of a failure stays in m_pAccess until the next
// Close, Create or Open, so that a caller can still ask it why.
bool KRFxExport::OpenAccess(const KRString* psFileName, KRFxZipMemFile* pMemFile, int eMode, const char* pszMessage)
{
    // An archive still open is closed first, which also drops the database tied to it. Its close
    // result is ignored here; a caller who needs it calls Close before opening another.
    if (m_pAccess) (void)Close();
    ZVL_ASSERT(m_pAccess == NULL);
    m_pAccess = new KRFxAccess;
    const KRZipAccessMode mode = static_cast<KRZipAccessMode>(eMode);
    // The file name decides: when it is given the memory file is not looked at, so callers pass
    // one of the two and null for the other.
    const bool bOpened = psFileName ? m_pAccess->Open(*psFileName, mode) : m_pAccess->Open(pMemFile, mode);
    if (!bOpened)
    {
        LogError(zvl::String(pszMessage), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxExport::CreateMainDocument(zvl::XmlDocument* pDoc, const KRString& sApplication,
                                    const KRSystemTime* pExportTime, bool bDisplayModelOnly)
{
    // The last argument records which kind of model the archive holds. FinishCreate passes
    // m_bPolygonModel for it, and a null export time is handed on as it is.
    return KRFxAccess::FillMainDocument(pDoc, sApplication, pExportTime,
                                        bDisplayModelOnly ? "DisplayModelOnly" : "FullElementModel");
}

// Create's steps after opening: the archive's settings, then the main
// document, whose write is checked (an archive without it is no KRFx file).
bool KRFxExport::FinishCreate()
{
    // The archive settings come before the main document, since that document is itself an entry
    // written under them.
    if (!ConfigureArchive("Error setting password.")) return false;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    if (doc.isNull() || !CreateMainDocument(doc.p(), m_settings.m_sExportApplication, nullptr,
                                            m_settings.m_bPolygonModel))
    {
        LogError(zvl::String("Error creating the main document."), ZVL_CODE_LOCATION);
        return false;
    }
    if (!m_pAccess->WriteXmlFile(KRString(L"KRF.xml"), *doc, false))
    {
        LogError(zvl::String("Error writing the main document."), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxExport::Create(const KRString& sFileName)
{
    // The second step runs only if the first succeeded. If FinishCreate fails, the archive object
    // stays in m_pAccess; Close or Discard removes it.
    return OpenAccess(&sFileName, nullptr, KR_ZIP_CREATE, "Error creating file.") && FinishCreate();
}

bool KRFxExport::Create(KRFxZipMemFile* pMemFile)
{
    return OpenAccess(nullptr, pMemFile, KR_ZIP_CREATE, "Error creating file.") && FinishCreate();
}

bool KRFxExport::Open(const KRString& sFileName)
{
    // In the forced mode, Open is called again before each further case. The archive stays open
    // and so does the kept database; only the name is compared, and a different name is refused
    // without disturbing the current archive.
    if (m_pAccess && m_bForceIdenticalDatabase)
    {
        if (m_pAccess->GetFilename() != sFileName)
        {
            LogError(zvl::String("Given KRFx file is different from the current one. Cannot save identical database."),
                     ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    // The first case of one shared database always starts a new file.
    if (!m_pAccess && m_bForceIdenticalDatabase) return Create(sFileName);
    // The ordinary path: an archive that was open is closed, and the named file is opened for
    // appending cases.
    if (!OpenAccess(&sFileName, nullptr, KR_ZIP_OPEN, "Cannot open KRFx file")) return false;
    return ConfigureArchive("Could not set ZIP archive password");
}

bool KRFxExport::Open(KRFxZipMemFile* pMemFile)
{
    // Unlike the overload for file names, this one does not consult m_bForceIdenticalDatabase: it
    // closes an archive that is open, kept database included, and opens the memory file.
    if (!OpenAccess(nullptr, pMemFile, KR_ZIP_OPEN, "Cannot open KRFx file")) return false;
    return ConfigureArchive("Could not set ZIP archive password");
}

bool KRFxExport::WriteTextFile(const KRString& sName, const KRString& sText)
{
    // A blank name is refused, as it would give an entry consisting of the extension alone.
    if (!m_pAccess || sName.IsBlank()) return false;
    const KRString sEntry = KRString(L"UserData") + KRFxAccess::GetPathSeparator() + sName + KRString(L".txt");
    // The archive has one user text entry per name, whatever its number of
    // cases: a case appended to it writes the text again over the entry
    // (its latest text), where adding a second entry would be refused.
    return m_pAccess->WriteDataString(sEntry, sText, true);
}

int KRFxExport::GetCaseCount()
{
    // Zero stands both for an archive without cases and for a count that could not be read, or no
    // archive at all; callers cannot tell these apart from the result.
    int iNumCases = 0;
    if (!m_pAccess || !m_pAccess->GetNumCases(&iNumCases)) return 0;
    return iNumCases;
}

bool KRFxExport::IsPasswordValid()
{
    return m_pAccess && m_pAccess->IsPasswordValid();
}

// ---- Frames and parts ------------------------------------------------------

int KRFxExport::GetNumFrames(const KRFrameSet* pFrameSet) const
{
    ZVL_ASSERT_RETURN(pFrameSet, 0);
    // Mode shape frames are animation steps of one state, so they count as a single frame: a set
    // with 20 of them gives 1, and the export loops then visit index 0 alone.
    if (pFrameSet->GetGenerator()->GetNumModeShapeFrames() > 0) return 1;
    return pFrameSet->GetNumFrames();
}

const KRFrame* KRFxExport::GetFrame(const KRFrameSet* pFrameSet, int iIndex) const
{
    ZVL_ASSERT_RETURN(pFrameSet, nullptr);
    // This mirrors GetNumFrames: with mode shapes, only the first frame may be asked for. The
    // range check below still uses the frame set's own count, and an index outside it gives null,
    // so callers must check the result.
    ZVL_ASSERT_AS(pFrameSet->GetGenerator()->GetNumModeShapeFrames() <= 0 || iIndex == 0, "iIndex == 0");
    if (iIndex < 0 || iIndex >= pFrameSet->GetNumFrames()) return nullptr;
    return pFrameSet->GetFrame(iIndex);
}

KRFrame* KRFxExport::GetFrame(KRFrameSet* pFrameSet, int iIndex) const
{
    // The cast only takes back the const added for the call; the caller passed a frame set it may
    // change.
    return const_cast<KRFrame*>(GetFrame(static_cast<const KRFrameSet*>(pFrameSet), iIndex));
}

int KRFxExport::FindAlreadyExportedPartBlockID(const KRPart* pPart) const
{
    ZVL_ASSERT_RETURN(pPart, -1);
    const KRPartInstanceID id = pPart->GetID();
    // The key is made of geometry ID and part ID alone, so part instances that agree in both find
    // the same block and the geometry is written once for them. A result of -1 means that no block
    // has been recorded yet.
    const auto it = m_partBlockIDs.find(KRPartID(id.iGeometryID, id.iID));
    return it == m_partBlockIDs.end() ? -1 : it->second.iBlockID;
}

bool KRFxExport::PolygonModeExportPossibleForPart(const KRFrameSet* pFrameSet, const KRPart* pPart) const
{
    ZVL_ASSERT_RETURN(pFrameSet && pPart, false);
    // Asks whether this part can be reduced to its displayed polygons. That needs the setting, a
    // data part and its elements; a part without display attributes has nothing that speaks
    // against it.
    if (!m_settings.m_bPolygonModel) return false;
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    if (!pDataPart || !pDataPart->GetElements()) return false;
    const KRFrameSetPartAttributes* pAttributes = pPart->GetPartAttributes();
    if (!pAttributes) return true;
    const KRPartAttributes& attributes = pAttributes->GetPartAttributes();
    // Vectors of an outline-drawn part sit on nodes its outline does not keep.
    return !(attributes.GetDrawStyle() == KR_DRAWSTYLE_OUTLINE &&
             pFrameSet->GetGenerator()->GetVectorResultIDs().GetNumItems() > 0 && attributes.GetVectors());
}

KRFEMElementType KRFxExport::GetElementType(int iNumNodes) const
{
    // Maps the node count of a displayed polygon to an element type, so 4 means a quad and not a
    // tetrahedron. Counts without a type of their own, such as 5 or 7, give the unknown type,
    // which callers have to handle.
    switch (iNumNodes)
    {
    case 1: return KRFEM_POINTS;
    case 2: return KRFEM_BEAMS;
    case 3: return KRFEM_TRIANGLES;
    case 4: return KRFEM_QUADS;
    case 6: return KRFEM_TRIANGLES_6;
    case 8: return KRFEM_QUADS_8;
    default: return KRFEM_UNKNOWN_ELEMENT;
    }
}

bool KRFxExport::AnyPartsWithScalarFiltering(const KRFrameSet* pFrameSet) const
{
    ZVL_ASSERT_RETURN(pFrameSet, false);
    // The generator hands over a new array, which the smart pointer deletes on every return path.
    // A null array ends the loop at once and counts as no filtering.
    std::unique_ptr<KRResultIDArray> fringes(pFrameSet->GetGenerator()->GetAllFringesResultIDs());
    for (int i = 0; fringes && i < fringes->GetNumItems(); ++i)
    {
        // Settings are looked up by the result's ID alone, with -1 in the second place. One fringe
        // result with filtering switched on is enough for a yes.
        const KRScalarSettings* pSettings = pFrameSet->GetScalarSettings(KRResultID(fringes->Get(i).iID, -1));
        if (pSettings && pSettings->IsFilteringEnabled()) return true;
    }
    return false;
}

// ---- Database reuse --------------------------------------------------------

namespace {

// The export flags of one part as the state records keep them: bit 0
// visible, bit 1 drawn as outline.
int KRFxExportPartFlags(const KRFrameSetPartAttributes& attributes)
{
    const KRPartAttributes& part = attributes.GetPartAttributes();
    // Examples: a visible part drawn as outline gives 1 | 2 = 3, a hidden outline part 2, a
    // visible part in another style 1. IsDatabaseCompatible tests the two bits separately, so
    // their positions must stay as they are in stored files.
    return (part.GetVisible() ? 1 : 0) | (part.GetDrawStyle() == KR_DRAWSTYLE_OUTLINE ? 2 : 0);
}

} // namespace

bool KRFxExport::IsDatabaseCompatible(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet)
{
    ZVL_ASSERT_RETURN(pDatabase && pFrameSet, false);
    // Compares the case with what the database's state records say about the states they have in
    // common. A database whose state records are absent or unreadable cannot be judged and is
    // refused.
    auto* pStateInfoBlock = static_cast<KRFxStateInfoBlock*>(pDatabase->GetStateInfoBlock());
    if (!pStateInfoBlock || !pStateInfoBlock->ReadBlock()) return false;
    const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    // Filtered elements differ from state to state: such a case writes
    // geometry of its own.
    if (m_settings.m_bPolygonModel &&
        (AnyPartsWithScalarFiltering(pFrameSet) || pGenerator->GetVisibilityResultID() >= 0))
        return false;
    const KRIntArray& aiVisibleSets = pGenerator->GetVisibleSetIDs();
    // This walks the frame set's own frames and not GetNumFrames of this class, so mode shape
    // frames are each checked too.
    for (int f = 0; f < pFrameSet->GetNumFrames(); ++f)
    {
        const KRFrame* pFrame = pFrameSet->GetFrame(f);
        if (!pFrame) continue;
        const int iStateID = pFrame->GetDataStateID();
        // A frame without a data state has no record to compare with, so the database cannot be
        // shared.
        if (iStateID < 0) return false;
        const KRFxStateInfo* pInfo = pStateInfoBlock->GetStateInfoByID(iStateID);
        // The database does not have this state yet, so there is nothing to conflict with.
        if (!pInfo) continue;
        // The set IDs are compared position by position after the count: stored 3, 5 against
        // current 5, 3 counts as different, and the case then gets another database.
        if (pInfo->polygonModel != m_settings.m_bPolygonModel ||
            pInfo->visiblePartsOnly != m_settings.m_bVisiblePartsOnly ||
            pInfo->visibleSetIDs.GetNumItems() != aiVisibleSets.GetNumItems())
            return false;
        for (int s = 0; s < aiVisibleSets.GetNumItems(); ++s)
        {
            if (pInfo->visibleSetIDs.Get(s) != aiVisibleSets.Get(s)) return false;
        }
        // The flags are stored by part index within the frame set, so they can be compared only
        // when the number of parts is the same.
        if (pInfo->partFlags.GetNumItems() != pFrameSet->GetNumParts()) return false;
        for (int j = 0; j < pFrameSet->GetNumParts(); ++j)
        {
            const KRFrameSetPartAttributes* pPartAttr = pFrameSet->GetPartAttributes(j);
            ZVL_ASSERT_RETURN(pPartAttr, false);
            const int iFlags = KRFxExportPartFlags(*pPartAttr);
            const int iStored = pInfo->partFlags.Get(j);
            // Visibility matters only when hidden parts are left out of the file. With stored
            // flags 3 and current flags 2, the part was visible and is now hidden: that is a
            // mismatch under m_bVisiblePartsOnly and otherwise passes, because the outline bit
            // agrees.
            if (m_settings.m_bVisiblePartsOnly && (iStored & 1) != (iFlags & 1)) return false;
            if ((iStored & 2) != (iFlags & 2)) return false;
        }
    }
    return true;
}

int KRFxExport::FindCompatibleDatabase(KRFrameSet* pFrameSet)
{
    // Returns the ID of the first match in archive order. A result of -1 means no match or an
    // archive that could not be read; AddCase then starts a new database, so a failed search costs
    // file size and not the case.
    ZVL_ASSERT_RETURN(pFrameSet && m_pAccess, -1);
    const KRDatabase* pSource = pFrameSet->GetDatabase();
    if (!pSource) return -1;
    const KRString sSourceName =
        pSource->GetFilenames().GetNumItems() > 0 ? pSource->GetFilenames().Get(0) : KRString();
    int iNumDatabases = 0;
    if (!m_pAccess->GetNumDatabases(&iNumDatabases)) return -1;
    const bool bAnySettingCompares = m_settings.m_bPolygonModel || m_settings.m_bVisiblePartsOnly;
    for (int i = 0; i < iNumDatabases; ++i)
    {
        KRFxInfoDatabase info;
        if (!m_pAccess->GetDatabase(i, &info)) return -1;
        // Each candidate is parsed into a temporary object, which leaves m_pDatabase untouched;
        // WriteDatabase parses the chosen one again for writing.
        KRFxDatabase database(m_pAccess);
        if (!database.Parse(info.m_sPath, nullptr)) return -1;
        if (database.GetSourceName() == sSourceName &&
            (!bAnySettingCompares || IsDatabaseCompatible(&database, pFrameSet)))
            return info.m_iID;
    }
    return -1;
}

// ---- Cases -----------------------------------------------------------------

int KRFxExport::AddCase(KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties,
                        const KRImageCollection* pImages, const KRRGBImage* pSnapshot,
                        const std::vector<KRPlotData>& plotData, KRProgress* pProgress)
{
    // The plots have to be in the member before the call, since the database step exports them
    // from there and the property shift relies on their number.
    m_plotData = plotData;
    return AddCase(pFrameSet, pProperties, pImages, pSnapshot, pProgress);
}

int KRFxExport::AddCase(KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties,
                        const KRImageCollection* pImages, const KRRGBImage* pSnapshot, KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pFrameSet, -1);
    if (!m_pAccess) return -1;
    // A case is written from the frames the model shows: a frame set whose
    // frames were dropped (its rendering set up anew) gives a case that
    // reads back as a damaged file, so it is refused before anything is
    // written. (One without a database is refused for that, below.)
    if (pFrameSet->GetDatabase() && pFrameSet->GetNumFrames() <= 0)
    {
        LogError(zvl::String("The model shows no frame: update its visualization before exporting it"),
                 ZVL_CODE_LOCATION);
        return -1;
    }
    // The number is fixed before anything is written because the precomputed items of the database
    // step need it as well as the case folder.
    const int iCaseID = m_pAccess->GetNextFolderIdx(KRString(), KRString(L"Case"));
    int iDatabaseID = -1;
    // The ID stays at -1 when a new database is to be made. In the forced mode no search takes
    // place: the kept database is used, or a new one is made for the first case.
    if (!m_bForceIdenticalDatabase)
    {
        const int iFound = FindCompatibleDatabase(pFrameSet);
        if (iFound >= 0) iDatabaseID = iFound;
    }
    else if (m_pDatabase)
    {
        iDatabaseID = m_pDatabase->GetID();
    }
    KRProgress::SafeUpdate(pProgress, 0);
    int iNumPlots = 0;
    if (!WriteDatabase(pFrameSet, pProperties, &iDatabaseID, &iNumPlots, iCaseID, pProgress)) return -1;
    KRProgress::SafeUpdate(pProgress, 50);

    // The case's plot curves count from the plots the database held before.
    zvl::ref<zvl::PropertySetCollection> shifted;
    const int iNumOwnPlots = static_cast<int>(m_plotData.size());
    // Example: the database held 3 plots and this case adds 2, so iNumPlots is 5 and the curve
    // references move up by 5 - 2 = 3. Equal counts mean that no earlier plots exist and the
    // properties fit as they are. The shift is made on a copy, which leaves the caller's
    // collection unchanged.
    if (iNumPlots != iNumOwnPlots && pProperties)
    {
        shifted = new zvl::PropertySetCollection(*pProperties);
        Convert2DPlotProperties(shifted.p(), iNumPlots - iNumOwnPlots);
        pProperties = shifted.p();
    }
    // The database must be complete by now, since the case document refers to it by ID.
    if (!WriteCase(pFrameSet, pProperties, pImages, pSnapshot, iCaseID, iDatabaseID)) return -1;
    KRProgress::SafeUpdate(pProgress, 100);
    return iCaseID;
}

bool KRFxExport::PrepareExistingDatabase(int iDatabaseID, KRProgress* pProgress, KRFxGeometryBlock** ppGeometryBlock)
{
    KRFxInfoDatabase info;
    // Makes m_pDatabase ready for appending and hands back its geometry block. In the forced mode
    // the database is already in memory with its counters running; otherwise it is parsed from the
    // archive and the counters are set behind its stored blocks.
    if (!m_pAccess->GetDatabaseByID(iDatabaseID, &info))
    {
        LogError(zvl::String("Cannot read database info"), ZVL_CODE_LOCATION);
        return false;
    }
    // The lookup can succeed without finding the database; an ID of -1 in the info is how that
    // shows.
    if (info.m_iID == -1)
    {
        LogError(zvl::String("Could not append to the specified database, database with ID=%1 was not found.")
                         .arg(iDatabaseID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (m_bForceIdenticalDatabase)
    {
        if (m_pDatabase->GetID() != info.m_iID)
        {
            LogError(zvl::String("Cannot write database, it is not identical to the current one"), ZVL_CODE_LOCATION);
            return false;
        }
        *ppGeometryBlock = m_pGeometryBlock;
        return true;
    }
    if (!m_pDatabase->Parse(info.m_sPath, pProgress))
    {
        LogError(zvl::String("Error parsing the database"), ZVL_CODE_LOCATION);
        return false;
    }
    // The geometry block has ID 1 in each database, the number WriteDatabase gives it when it
    // creates one.
    auto* pGeometryBlock = static_cast<KRFxGeometryBlock*>(m_pDatabase->GetBlockByID(KRFX_BLOCK_GEOMETRY, 1));
    if (!pGeometryBlock)
    {
        LogError(zvl::String("Did not find Geometry block in current database"), ZVL_CODE_LOCATION);
        return false;
    }
    // The stored content must be read before the export steps extend the block, because
    // WriteDatabase later writes the block as a whole; unread, the geometry of earlier cases would
    // be missing from it.
    if (!pGeometryBlock->ReadBlock())
    {
        LogError(zvl::String("Cannot read geometry block"), ZVL_CODE_LOCATION);
        return false;
    }
    // New blocks must be numbered after those already stored, or they would take the ID of a block
    // that earlier cases use.
    m_iNextBlockID = m_pDatabase->GetNextUnusedBlockID(KRFX_BLOCK_NODES);
    m_iNextPrecomputedItemBlockID = m_pDatabase->GetNextUnusedBlockID(KRFX_BLOCK_PRECOMPUTED_ITEM);
    m_iNextResultBlockID = m_pDatabase->GetNextUnusedBlockID(KRFX_BLOCK_RESULTS);
    m_iNextResultValuesBlockID = m_pDatabase->GetNextUnusedBlockID(KRFX_BLOCK_RESULT_VALUES);
    m_iNextPlot2DBlockID = 1;
    *ppGeometryBlock = pGeometryBlock;
    return true;
}

bool KRFxExport::WriteDatabase(KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties,
                               int* piDatabaseID, int* piNumPlots, int iCaseID, KRProgress* pProgress)
{
    // The ID goes both ways: a negative value asks for a new database and is replaced by its
    // number, any other value names the database to extend. piNumPlots is written without a check
    // and must not be null.
    ZVL_ASSERT_RETURN(pFrameSet && piDatabaseID, false);
    ZVL_ASSERT_RETURN(m_pAccess, false);
    const KRDatabase* pSource = pFrameSet->GetDatabase();
    if (!pSource)
    {
        LogError(zvl::String("No database associated with the frameset"), ZVL_CODE_LOCATION);
        return false;
    }
    KRProgress::SafeUpdate(pProgress, 0);
    // A database left over by a case that failed earlier is not trusted.
    if (!m_bForceIdenticalDatabase) DropDatabase();
    bool bNew = false;
    // In the forced mode the database of the previous case is still here and is used again; the
    // first case, and each case in the ordinary mode, makes a new object.
    if (!m_pDatabase)
    {
        m_pDatabase = new KRFxDatabase(m_pAccess);
        m_pDatabase->SetWriteASCIIDataFiles(m_settings.m_bWriteAsciiDataFiles);
        bNew = true;
    }
    // With a kept database, a negative ID would ask for a second one, which the forced mode rules
    // out.
    if (!bNew && m_bForceIdenticalDatabase && *piDatabaseID < 0)
    {
        LogError(zvl::String("Cannot write database, it is not identical to the current one."), ZVL_CODE_LOCATION);
        return false;
    }

    KRFxGeometryBlock* pGeometryBlock = nullptr;
    if (*piDatabaseID < 0)
    {
        *piDatabaseID = m_pAccess->GetNextFolderIdx(KRString(), KRString(L"Database"));
        const KRDataFEMSimulationInfo& simulation = pSource->GetMetaData()->GetSimulationInfo();
        const KRString sSourceName =
            pSource->GetFilenames().GetNumItems() > 0 ? pSource->GetFilenames().Get(0) : KRString();
        if (!m_pDatabase->Create(pSource->GetName(), *piDatabaseID, sSourceName, simulation.GetType(),
                                 simulation.GetSolutionType(), simulation.GetDescription()))
            return false;
        // A new database has no blocks, so numbering begins again. The part map is cleared with
        // it, because its block IDs belong to the database written before.
        m_iNextBlockID = 1;
        m_iNextResultBlockID = 1;
        m_iNextResultValuesBlockID = 1;
        m_iNextPrecomputedItemBlockID = 1;
        m_iNextPlot2DBlockID = 1;
        m_partBlockIDs.clear();
    }
    else if (!PrepareExistingDatabase(*piDatabaseID, pProgress, &pGeometryBlock))
    {
        return false;
    }
    KRProgress::SafeUpdate(pProgress, 20);

    // No stored block was handed back, so one is made, under the ID by which a later case will
    // look it up.
    if (!pGeometryBlock)
    {
        pGeometryBlock = new KRFxGeometryBlock(m_pDatabase, 1);
        pGeometryBlock->SetGeometryCountPerState(pSource->GetMetaData()->GetModels().GetSize());
    }
    // This reference holds the block through the export steps and lets go of it on each early
    // return below.
    zvl::ref<KRFxGeometryBlock> geometryBlock(pGeometryBlock);
    // Geometry comes before results and sets, which receive the same geometry block and build on
    // what this step put there.
    if (!ExportGeometry(m_pDatabase, pGeometryBlock, pFrameSet, pProgress)) return false;
    KRProgress::SafeUpdate(pProgress, 50);
    if (!ExportResults(m_pDatabase, pGeometryBlock, pFrameSet, pProgress)) return false;
    KRProgress::SafeUpdate(pProgress, 65);
    if (!Export2DPlotData(m_pDatabase, pProgress)) return false;
    // The plot blocks are numbered from 1 without gaps, those of earlier
    // cases first: this case's plots end the count.
    *piNumPlots = m_iNextPlot2DBlockID - 1;
    // Sets are written only with the full element model; a polygon model or a restriction to
    // visible elements leaves them out.
    if (!m_settings.m_bPolygonModel && !m_settings.m_bOnlyVisibleElements &&
        !ExportSets(m_pDatabase, pGeometryBlock, pFrameSet, pProgress))
        return false;
    KRProgress::SafeUpdate(pProgress, 80);
    // The block is written only now because the steps above were given it and may still have added
    // to it.
    if (!pGeometryBlock->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    KRProgress::SafeUpdate(pProgress, 90);
    // The first case of the forced mode takes a reference of its own before the local one is let
    // go. PrepareExistingDatabase gives this block to later cases, and DropDatabase releases it.
    if (m_bForceIdenticalDatabase && !m_pGeometryBlock)
    {
        m_pGeometryBlock = pGeometryBlock;
        m_pGeometryBlock->addRef();
    }
    geometryBlock = nullptr;

    // Display items are stored for the polygon model alone, under the case number, since several
    // cases may share this database.
    if (m_settings.m_bPolygonModel &&
        !ExportPrecomputedItems(m_pDatabase, pFrameSet, pProperties, iCaseID, pProgress))
        return false;
    // Later cases depend on the state records: IsDatabaseCompatible reads them to decide whether
    // this database can be shared.
    if (!ExportStateInfo(m_pDatabase, pFrameSet, pProgress) || !ExportGeometryInfo(m_pDatabase, pFrameSet, pProgress))
        return false;
    // Without its table of contents the database's blocks cannot be found.
    if (!m_pDatabase->WriteTOC())
    {
        LogError(zvl::String("Error writing the database table of contents"), ZVL_CODE_LOCATION);
        return false;
    }
    // In the ordinary mode the database is finished with here and the next case parses it afresh;
    // in the forced mode it stays until Close or Discard.
    if (!m_bForceIdenticalDatabase) DropDatabase();
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

bool KRFxExport::WriteCase(KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties,
                           const KRImageCollection* pImages, const KRRGBImage* pSnapshot, int iCaseID,
                           int iDatabaseID)
{
    ZVL_ASSERT_RETURN(pFrameSet && m_pAccess, false);
    // Builds the case document in memory while the files of the case folder are written, and
    // registers it only after they have succeeded. A failure on the way returns before the archive
    // lists the case.
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc.notNull() ? doc->createRootElement(zvl::String("Case"), iCaseID,
                                               zvl::String(zvl::XmlDocument::formatNamespaceUri()))
                      : nullptr;
    if (!pRoot)
    {
        LogError(zvl::String("Error creating the case document"), ZVL_CODE_LOCATION);
        return false;
    }
    const KRString sFolder = KRFxExportFolderName("Case", iCaseID);
    const KRString sSeparator = KRFxAccess::GetPathSeparator();
    // An empty case name is replaced by one made from the number, such as "Case 7"; this is the
    // displayed name, while the folder is "Case007".
    const KRString sName =
        m_settings.m_sCaseName.IsEmpty() ? KRString::MakeForm("Case %d", iCaseID) : m_settings.m_sCaseName;
    pRoot->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(sName));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), iDatabaseID);
    pRoot->setAttributeString(zvl::String("Folder"), KRZvlConvertApi::toString(sFolder));

    if (pProperties)
    {
        // The properties pass through up to two conversions, each of which may return null to
        // leave them as they are. The raw pointer names the current version and the reference owns
        // it when it is a converted one; the caller's collection is not written to.
        zvl::ref<zvl::PropertySetCollection> stored;
        const zvl::PropertySetCollection* pStored = pProperties;
        if (m_settings.m_bPolygonModel)
        {
            stored = CreatePolygonModelProperties(pFrameSet, pStored);
            if (stored.notNull()) pStored = stored.p();
        }
        if (m_settings.m_bExportRelativeValues)
        {
            // This conversion starts from the result of the previous one, so both settings
            // together combine. The earlier version is let go only after the new one has been made
            // from it.
            zvl::ref<zvl::PropertySetCollection> relative = CreateRelativeValueProperties(pStored);
            if (relative.notNull())
            {
                stored = relative;
                pStored = stored.p();
            }
        }
        // The document gets the attribute naming this file only after the write has succeeded.
        if (!m_pAccess->WriteProperties(sFolder + sSeparator + KRString(L"KRFxProperties.xml"), *pStored))
        {
            LogError(zvl::String("Error writing the case properties to the KRFx file."), ZVL_CODE_LOCATION);
            return false;
        }
        pRoot->setAttributeString(zvl::String("KRFxProperties"), zvl::String("KRFxProperties.xml"));
    }
    if (pSnapshot)
    {
        if (!m_pAccess->WriteImage(sFolder + sSeparator + KRString(L"Snapshot.jpeg"), *pSnapshot))
        {
            LogError(zvl::String("Error writing the snapshot image to the KRFx file."), ZVL_CODE_LOCATION);
            return false;
        }
        pRoot->addChildElement(zvl::String("Snapshot"), zvl::String("Snapshot.jpeg"));
    }
    // An empty description leaves out both the file and the element that names it. The element is
    // added before the write, but a failed write returns before the document is registered.
    if (m_settings.m_sCaseDescription.Length() > 0)
    {
        pRoot->addChildElement(zvl::String("Description"), zvl::String("Description.html"));
        if (!m_pAccess->WriteDataString(sFolder + sSeparator + KRString(L"Description.html"),
                                        m_settings.m_sCaseDescription))
        {
            LogError(zvl::String("Error writing the case description to the KRFx file."), ZVL_CODE_LOCATION);
            return false;
        }
    }
    // From here on the archive lists the case, which is why its properties, snapshot and
    // description had to be written first.
    if (!m_pAccess->AddCase(doc.p(), false))
    {
        LogError(zvl::String("Error registering the case in the KRFx file."), ZVL_CODE_LOCATION);
        return false;
    }
    // Textures need the folder name for their entries. Without an image collection the case is
    // complete once it is registered.
    return pImages ? ExportPartTextures(pImages, sFolder) : true;
}
