// KRFxDatabase: creating and parsing a database folder, its table of
// contents, the block lookups and the file references of block documents.
//
// Parsing adds the listed blocks to the store with AddBlockDeferred, so a
// table of contents in any ID order parses in n log n (see KROKRFxBlockDB.h).

#include "KRFx/KROKRFxDatabase.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxBlock.h"
#include "KRFx/KROKRFxBlockDB.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "zvlXmlParser.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Relative to the database folder: WriteTOC hands it to WriteXmlFile, which puts the folder in
// front, while Parse builds the full path itself. ParseArchive compares leaf names with a
// lower-case copy of this name, so the two must change together.
const wchar_t* const KRFX_TOC_FILENAME = L"Database-TOC.xml";

// The interface and the members hold KRString, while the XML and log calls take zvl::String; this
// helper and the next one are the crossing points between the two.
zvl::String KRFxDbText(const KRString& s)
{
    return KRZvlConvertApi::toString(s);
}

KRString KRFxDbKRText(const zvl::String& s)
{
    return KRZvlConvertApi::toKRString(s);
}

} // namespace

// A new object has ID -1, no folder, no block store and no table of contents. Create or Parse must
// succeed before the other methods have a folder to work in.
KRFxDatabase::KRFxDatabase(KRFxAccess* pAccess)
    : m_iID(-1),
      m_simulationType(KRFEM_SIMULATION_OTHER),
      m_solutionType(KRFEM_SOLUTION_OTHER),
      m_pAccess(pAccess),
      m_pBlockDB(nullptr),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krfx"))),
      m_bWriteASCIIDataFiles(false)
{
    // This only reports a null archive. The member stays null, and Create, Parse and the XML read
    // and write methods test it again and return false.
    ZVL_ASSERT_MSG(pAccess, "pAccess");
}

// The block store belongs to this object, so it goes here; the archive behind m_pAccess is left
// alone. After a Create without a Parse the pointer is null, which delete accepts.
KRFxDatabase::~KRFxDatabase()
{
    delete m_pBlockDB;
}

// The location comes from the caller, so the log names the place that failed and not this helper.
// Without a logger, or with the error level off, the message is dropped and the caller's false
// return is the only sign.
void KRFxDatabase::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    if (m_logger && m_logger->isErrorEnabled()) m_logger->error(sMessage, location);
}

// ---- Creating --------------------------------------------------------------

bool KRFxDatabase::Create(const KRString& sName, int iID, const KRString& sSourceName,
                          KRFEMSimulationType eSimulationType, KRFEMSolutionType eSolutionType,
                          const KRString& sDescription)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    KRFxInfoDatabase info;
    // Two different answers come back: false means the archive's structure could not be read,
    // while true with an ID still at -1 means that the number is free.
    if (!m_pAccess->GetDatabaseByID(iID, &info))
    {
        LogError(zvl::String("File structure error."), ZVL_CODE_LOCATION);
        return false;
    }
    if (info.m_iID != -1)
    {
        LogError(zvl::String("Database with ID=%1 already exists").arg(iID), ZVL_CODE_LOCATION);
        return false;
    }
    // The members are filled before the document is built because the attributes below are written
    // from them. They keep the new values even when AddDatabase then fails, so the return value
    // has to be checked before the object is used.
    m_sName = sName;
    m_sSourceName = sSourceName;
    m_iID = iID;
    // The ID is padded with zeros to at least three digits: 7 gives "Database007" and 1234 gives
    // "Database1234". Parse does not rebuild this name but takes the folder from the "Folder"
    // attribute.
    m_sFolder = KRString::MakeForm("Database%.3d", iID);
    m_simulationType = eSimulationType;
    m_solutionType = eSolutionType;
    m_sDescription = sDescription;

    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String("Database"), m_iID, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    pRoot->setAttributeString(zvl::String("Name"), KRFxDbText(m_sName));
    pRoot->setAttributeString(zvl::String("Folder"), KRFxDbText(m_sFolder));
    pRoot->setAttributeString(zvl::String("SourceName"), KRFxDbText(m_sSourceName));
    pRoot->setAttributeString(zvl::String("SimulationType"),
                              KRFxDbText(KRDataFEMSimulationInfo::GetSimulationTypeAsString(m_simulationType)));
    pRoot->setAttributeString(zvl::String("SolutionType"),
                              KRFxDbText(KRDataFEMSimulationInfo::GetSolutionTypeAsString(m_solutionType)));
    pRoot->addChildElement(zvl::String("Description"), KRFxDbText(m_sDescription));
    // The archive must know the database before any block is written to it. Only the database
    // document is passed on here; the table of contents stays in memory until WriteTOC.
    if (!m_pAccess->AddDatabase(doc.p(), false))
    {
        LogError(zvl::String("Error adding database."), ZVL_CODE_LOCATION);
        return false;
    }
    return CreateTOC();
}

// Starts an empty table in memory and writes nothing to the archive. The entries and the name
// string are cleared together, since the entries hold offsets into that string. No block store is
// made here, so after Create alone the lookups by ID return null and GetNumBlocks returns 0.
bool KRFxDatabase::CreateTOC()
{
    m_bHasTOC = true;
    m_aTOC.clear();
    m_sTOCFiles.clear();
    return true;
}

// Prints the entries in the order they were registered. A writer calls it after its last
// WriteBlock, as blocks listed later are missing from the stored document until it is called
// again. After a Parse it works too, because parsed blocks are listed as well, even those found by
// scanning the folder.
bool KRFxDatabase::WriteTOC()
{
    if (!m_bHasTOC) return false;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String("DatabaseTOC"), -1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    // ParseTOC compares this attribute with the ID from the database document and refuses the
    // table when they differ.
    pRoot->setAttributeInt(zvl::String("DatabaseID"), m_iID);
    for (const TOCEntry& entry : m_aTOC)
    {
        zvl::XmlElement* pEntry = pRoot->addChildElement(zvl::String(GetBlockElementName(entry.eType)), zvl::String());
        pEntry->setAttributeInt(zvl::String("ID"), entry.iID);
        // The name is cut out of the shared string by byte offset and length, so it must be cut
        // before it is decoded from UTF-8: offsets counted in characters would be off after the
        // first non-ASCII name.
        pEntry->setAttributeString(zvl::String("File"),
                                   zvl::String::fromUtf8(m_sTOCFiles.substr(entry.uFileStart, entry.uFileLength).c_str()));
    }
    // Overwriting is allowed, so the table can be stored again after more blocks have been added.
    if (!WriteXmlFile(KRString(KRFX_TOC_FILENAME), *doc, true))
    {
        LogError(zvl::String("Cannot write Database TOC to archive."), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// ---- Parsing ---------------------------------------------------------------

bool KRFxDatabase::Parse(const KRString& sFilename, KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Parsing KRFx file..."));
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    // The path is used as given, from the root of the archive and not from the database folder,
    // because the folder is only known once this document has been read.
    if (!m_pAccess->ReadXmlFile(sFilename, doc.p()))
    {
        LogError(zvl::String("Database Xml file not found."), ZVL_CODE_LOCATION);
        return false;
    }
    const zvl::XmlElement* pRoot = doc->getRootElement(zvl::String("Database"));
    if (!pRoot)
    {
        LogError(zvl::String("Illegal root element in database.xml file."), ZVL_CODE_LOCATION);
        return false;
    }
    m_iID = pRoot->getAttributeInt(zvl::String("ID"), -1);
    m_sName = KRFxDbKRText(pRoot->getAttributeString(zvl::String("Name"), zvl::String()));
    m_sFolder = KRFxDbKRText(pRoot->getAttributeString(zvl::String("Folder"), zvl::String()));
    m_sSourceName = KRFxDbKRText(pRoot->getAttributeString(zvl::String("SourceName"), zvl::String()));
    m_simulationType = KRDataFEMSimulationInfo::GetSimulationTypeFromString(
        KRFxDbKRText(pRoot->getAttributeString(zvl::String("SimulationType"), zvl::String())));
    m_solutionType = KRDataFEMSimulationInfo::GetSolutionTypeFromString(
        KRFxDbKRText(pRoot->getAttributeString(zvl::String("SolutionType"), zvl::String())));
    const zvl::XmlElement* pDescription = pRoot->firstChildElement(zvl::String("Description"));
    if (pDescription) m_sDescription = KRFxDbKRText(pDescription->valueText());
    // A missing "ID" attribute was read as -1 and is refused here too; 0 is a valid ID.
    if (m_iID < 0)
    {
        LogError(zvl::String("Invalid Database ID %1 specified").arg(m_iID), ZVL_CODE_LOCATION);
        return false;
    }
    // Every later path starts with the folder, and ParseArchive would have no folder to search, so
    // a blank name ends the parse before any block is touched.
    if (m_sFolder.IsBlank())
    {
        LogError(zvl::String("Invalid Database Folder, is blank."), ZVL_CODE_LOCATION);
        return false;
    }
    // Each Parse starts with an empty store, so blocks of an earlier call cannot mix with the new
    // ones. The store must exist before ParseTOC or ParseArchive runs, since AddParsedBlock uses
    // it without a null test.
    delete m_pBlockDB;
    m_pBlockDB = new KRFxBlockDB();
    // Needed before the blocks are added: AddTOCEntry ignores entries while there is no table, and
    // WriteTOC would then fail after a Parse.
    CreateTOC();
    const KRString sTOCPath = m_sFolder + KRFxAccess::GetPathSeparator() + KRString(KRFX_TOC_FILENAME);
    // A table that is present decides alone. If it is damaged or names a bad block, Parse fails
    // and does not fall back to scanning the folder.
    if (m_pAccess->IsFileInArchive(sTOCPath)) return ParseTOC(sTOCPath);
    return ParseArchive();
}

// Appends the name to the shared string and keeps its place in bytes. With an empty string,
// "a.xml" is stored as start 0, length 5, and a following "bc.xml" as start 5, length 6. The start
// must be taken before the append. No check for an entry already listed is made here.
void KRFxDatabase::AddTOCEntry(KRFxBlockType eType, int iID, const KRString& sFile)
{
    if (!m_bHasTOC) return;
    const size_t uStart = m_sTOCFiles.size();
    m_sTOCFiles += KRZvlConvertApi::toUtf8StdString(sFile);
    m_aTOC.push_back(TOCEntry{eType, iID, uStart, m_sTOCFiles.size() - uStart});
}

// The common path of ParseTOC and ParseArchive for one block. The steps build on each other, and
// the entry in the table comes last, so a block that could not be made, read or stored is not
// listed. A false return ends the whole parse; blocks added before it stay in the store.
bool KRFxDatabase::AddParsedBlock(KRFxBlockType eType, const zvl::String& sElementName, int iID,
                                  const KRString& sFile, bool bFromTOC)
{
    // A kind can be in the table of element names and still have no class that makes its blocks.
    // That case ends in the same error as a failed creation.
    zvl::ref<KRFxBlock> block = KRFxBlock::HasBlockClass(eType) ? KRFxBlock::CreateBlock(eType, this, iID) : nullptr;
    if (block.isNull())
    {
        LogError(zvl::String("Error create block (type '%1', ID %2)").arg(sElementName).arg(iID), ZVL_CODE_LOCATION);
        return false;
    }
    // ReadMetaData is given no path, so the block must know its file name before the call.
    block->SetFilename(sFile);
    if (!block->ReadMetaData())
    {
        if (bFromTOC)
            LogError(zvl::String("Error reading block meta data."), ZVL_CODE_LOCATION);
        else
            LogError(zvl::String("Error reading block meta data (type '%1', ID %2)").arg(sElementName).arg(iID),
                     ZVL_CODE_LOCATION);
        return false;
    }
    // The local reference ends with this function, so a block lives on only through the store.
    if (!m_pBlockDB->AddBlockDeferred(block.p()))
    {
        LogError(zvl::String("Error adding block (type '%1', ID %2)").arg(sElementName).arg(iID), ZVL_CODE_LOCATION);
        return false;
    }
    AddTOCEntry(eType, iID, sFile);
    return true;
}

namespace {

// The table of contents as it is read, without a tree: the root's name and
// database ID and one small record per listed block, file names in one
// string, up to the first listing that is at fault (whose name the message
// needs). Blocks are made from the records once the whole document has
// parsed, in the order listed, so the messages come as they always did.
class KRFxTOCReader : public zvl::XmlVisitor
{
public:
    enum Fault
    {
        KRFX_TOC_FINE,
        KRFX_TOC_NO_FILE,
        KRFX_TOC_BAD_ID,
        KRFX_TOC_BAD_TYPE
    };
    // The name is kept as an offset and length and not as a pointer, because sFiles may move in
    // memory as it grows.
    struct Listing
    {
        KRFxBlockType eType;
        int iID;
        size_t uFileStart;
        size_t uFileLength;
        Fault eFault;
    };

    // Called once per element. Depth 1 is the root and depth 2 a listed block; anything deeper is
    // passed over. It returns true in every case, so a fault in the content does not stop the
    // reading and is left for ParseTOC to report.
    bool element(const zvl::XmlVisitedElement& element) override
    {
        if (element.depth() == 1)
        {
            bRootNamed = element.name() == "DatabaseTOC";
            iDatabaseID = element.getAttributeInt("DatabaseID", -1);
            return true;
        }
        // After the first fault nothing more is recorded, so a faulty listing is always the last
        // one in aListings and one sFaultName is enough.
        if (element.depth() != 2 || bFaultListed) return true;
        Listing listing{KRFxDatabase::GetBlockType(element.name().c_str(), element.name().size()),
                        element.getAttributeInt("ID", -1), sFiles.size(), 0, KRFX_TOC_FINE};
        const char* pszFile = element.rawAttribute("File");
        if (pszFile) sFiles += pszFile;
        listing.uFileLength = sFiles.size() - listing.uFileStart;
        // The order of these tests decides which message appears: an entry with no file name and
        // an ID of -1 is reported for the file name only. A missing "File" attribute and a name of
        // blanks count the same. The name is converted first so that IsBlank judges the text as
        // the rest of the program sees it.
        if (KRZvlConvertApi::toKRString(zvl::String::fromUtf8(pszFile ? pszFile : "")).IsBlank())
            listing.eFault = KRFX_TOC_NO_FILE;
        else if (listing.iID < 0)
            listing.eFault = KRFX_TOC_BAD_ID;
        else if (listing.eType == KRFX_BLOCK_INVALID)
            listing.eFault = KRFX_TOC_BAD_TYPE;
        if (listing.eFault != KRFX_TOC_FINE)
        {
            bFaultListed = true;
            sFaultName = element.name();
        }
        // The faulty listing is stored as well, so that ParseTOC meets it in its place after the
        // good ones before it.
        aListings.push_back(listing);
        return true;
    }

    bool bRootNamed = false;
    int iDatabaseID = -1;
    std::vector<Listing> aListings;
    std::string sFiles;
    bool bFaultListed = false;
    std::string sFaultName;
};

} // namespace

// Reads the whole table into records first and makes blocks only afterwards, so a document that
// cannot be parsed, has another root or belongs to another database leaves the store empty.
bool KRFxDatabase::ParseTOC(const KRString& sPath)
{
    KRFxTOCReader reader;
    // The reader never stops the reading itself.
    bool bStopped = false;
    if (!m_pAccess->ReadXmlFileVisiting(sPath, reader, &bStopped))
    {
        // The entry is there (Parse looked): it cannot be read or parsed,
        // for the reason the archive has logged.
        LogError(zvl::String("Database TOC file '%1' is damaged.").arg(KRFxDbText(sPath)), ZVL_CODE_LOCATION);
        return false;
    }
    if (!reader.bRootNamed)
    {
        LogError(zvl::String("Illegal root element in database TOC file."), ZVL_CODE_LOCATION);
        return false;
    }
    // Guards against a table that belongs to another database, for instance after a folder was
    // copied. A root without "DatabaseID" gives -1 and fails as well, since Parse has already
    // refused negative IDs.
    if (reader.iDatabaseID != m_iID)
    {
        LogError(zvl::String("Illegal database ID in TOC file."), ZVL_CODE_LOCATION);
        return false;
    }
    // Listings before a faulty one are made into blocks first. If the third of five entries is at
    // fault, two blocks are already stored when its message is logged, and an error in one of
    // those two is reported instead.
    for (const KRFxTOCReader::Listing& listing : reader.aListings)
    {
        const zvl::String sFileText =
            zvl::String::fromUtf8(reader.sFiles.substr(listing.uFileStart, listing.uFileLength).c_str());
        switch (listing.eFault)
        {
        case KRFxTOCReader::KRFX_TOC_NO_FILE:
            LogError(zvl::String("No filename specified for block."), ZVL_CODE_LOCATION);
            return false;
        case KRFxTOCReader::KRFX_TOC_BAD_ID:
            LogError(zvl::String("Invalid ID %1 specified for block").arg(listing.iID), ZVL_CODE_LOCATION);
            return false;
        case KRFxTOCReader::KRFX_TOC_BAD_TYPE:
            // The type is KRFX_BLOCK_INVALID here, for which GetBlockElementName has only a
            // placeholder, so the message uses the name saved by the reader.
            LogError(zvl::String("Invalid block type '%1' specified").arg(zvl::String::fromUtf8(reader.sFaultName.c_str())),
                     ZVL_CODE_LOCATION);
            return false;
        case KRFxTOCReader::KRFX_TOC_FINE:
            break;
        }
        if (!AddParsedBlock(listing.eType, zvl::String(GetBlockElementName(listing.eType)), listing.iID,
                            KRFxDbKRText(sFileText), true))
            return false;
    }
    return true;
}

// Used when the folder has no table of contents. It opens each XML document in the folder and
// takes the kind and ID from the root element. Blocks are added in the order FindFiles gives the
// paths, and that order also becomes the order of the in-memory table.
bool KRFxDatabase::ParseArchive()
{
    KRStringArray asPaths;
    if (!m_pAccess->FindFiles(m_sFolder, true, &asPaths)) return false;
    const KRString sPrefix = m_sFolder + KRFxAccess::GetPathSeparator();
    const zvl::String sPrefixText = KRFxDbText(sPrefix);
    for (int i = 0; i < asPaths.GetNumItems(); ++i)
    {
        zvl::String sPath = KRFxDbText(asPaths[i]);
        // Separators are made uniform before the prefix test and the searches for the last
        // backslash below, which would miss a forward slash.
        sPath.replace(zvl::String("/"), zvl::String("\\"));
        // Only entries inside the folder (not in a folder whose name merely
        // starts with it).
        if (!sPath.startsWith(sPrefixText)) continue;
        const size_t nDot = sPath.findLast(zvl::String("."));
        const size_t nSlash = sPath.findLast(zvl::String("\\"));
        // A dot before the last separator belongs to a folder name. In "Database001\v1.2\nodes"
        // the last dot is at 14 and the last separator at 16, so the file has no extension and is
        // skipped.
        if (nDot == zvl::String::npos || (nSlash != zvl::String::npos && nDot < nSlash)) continue;
        // The piece starts at the dot itself, and case is ignored, so ".XML" passes while data
        // entries such as ".dat" and ".txt" are left out without being opened.
        if (sPath.subString(nDot).toLower().trimmed() != zvl::String(".xml")) continue;
        const zvl::String sLeaf = sPath.subString(nSlash == zvl::String::npos ? 0 : nSlash + 1).toLower().trimmed();
        // These two describe the database and are not blocks. Only the leaf name is compared, so
        // files with these names in subfolders are skipped too.
        if (sLeaf == zvl::String("database.xml") || sLeaf == zvl::String("database-toc.xml")) continue;

        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        // One document that cannot be read fails the whole scan, whereas one that reads well but
        // has no root or an unknown root name is merely skipped.
        if (!m_pAccess->ReadXmlFile(KRFxDbKRText(sPath), doc.p())) return false;
        const zvl::XmlElement* pRoot = doc->getRootElement(zvl::String());
        if (!pRoot) continue;
        const zvl::String sElementName = pRoot->name();
        const KRFxBlockType eType = GetBlockType(sElementName);
        const int iID = pRoot->getAttributeInt(zvl::String("ID"), -1);
        // Tested before the ID so that foreign XML documents, which may have no ID at all, are
        // passed over. A root of a known kind with a missing or negative ID is an error.
        if (eType == KRFX_BLOCK_INVALID) continue;
        if (iID < 0)
        {
            LogError(zvl::String("Invalid ID specified for block (type '%1', ID %2)").arg(sElementName).arg(iID),
                     ZVL_CODE_LOCATION);
            return false;
        }
        // The block keeps its name relative to the folder, as a table of contents lists it,
        // because ReadXmlFile adds the folder again. "Database001\nodes.xml" becomes "nodes.xml".
        const KRString sFile = KRFxDbKRText(sPath.subString(sPrefixText.size()));
        if (!AddParsedBlock(eType, sElementName, iID, sFile, false)) return false;
    }
    return true;
}

// ---- Documents -------------------------------------------------------------

KRString KRFxDatabase::GetPathInFolder(const KRString& sFilename) const
{
    if (m_sFolder.IsEmpty()) return sFilename;
    return m_sFolder + KRFxAccess::GetPathSeparator() + sFilename;
}

bool KRFxDatabase::ReadXmlFile(const KRString& sFilename, zvl::XmlDocument* pDoc)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    return m_pAccess->ReadXmlFile(GetPathInFolder(sFilename), pDoc);
}

bool KRFxDatabase::ReadXmlFileVisiting(const KRString& sFilename, zvl::XmlVisitor& visitor, bool* pbStopped)
{
    // The stop flag is required here, as it tells the caller whether the visitor ended the reading
    // early.
    ZVL_ASSERT_RETURN(m_pAccess && pbStopped, false);
    return m_pAccess->ReadXmlFileVisiting(GetPathInFolder(sFilename), visitor, pbStopped);
}

bool KRFxDatabase::WriteXmlFile(const KRString& sFilename, const zvl::XmlDocument& doc, bool bOverwrite)
{
    ZVL_ASSERT_RETURN(m_pAccess, false);
    return m_pAccess->WriteXmlFile(m_sFolder + KRFxAccess::GetPathSeparator() + sFilename, doc, bOverwrite);
}

// Stores a block's document and then lists it. Listing comes second so that a failed write leaves
// no entry for a document that is not there. The block is not put into the block store, so the
// lookups do not find it until the folder is parsed.
bool KRFxDatabase::WriteBlock(const KRString& sElementName, int iID, const KRString& sFilename,
                              const zvl::XmlDocument& doc, bool bOverwrite)
{
    if (!WriteXmlFile(sFilename, doc, bOverwrite))
    {
        LogError(zvl::String("Error writing block xml file (type '%1' ID %2)").arg(KRFxDbText(sElementName)).arg(iID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // A name outside the table of kinds cannot be listed (no block writes one).
    const KRFxBlockType eType = GetBlockType(sElementName);
    if (eType != KRFX_BLOCK_INVALID) AddTOCEntry(eType, iID, sFilename);
    return true;
}

// ---- Lookups ---------------------------------------------------------------

int KRFxDatabase::GetNumBlocks(KRFxBlockType eType) const
{
    return m_pBlockDB ? m_pBlockDB->GetNumBlocksByType(eType) : 0;
}

// Returns null quietly when there is no store, unlike the lookups by index, which also raise an
// assertion: asking for an ID is a fair question before a Parse, but an index has to come from a
// store.
KRFxBlock* KRFxDatabase::GetBlockByID(KRFxBlockType eType, int iID)
{
    return m_pBlockDB ? m_pBlockDB->GetBlockByID(eType, iID) : nullptr;
}

const KRFxBlock* KRFxDatabase::GetBlockByID(KRFxBlockType eType, int iID) const
{
    return m_pBlockDB ? m_pBlockDB->GetBlockByID(eType, iID) : nullptr;
}

KRFxBlock* KRFxDatabase::GetBlockByIndex(KRFxBlockType eType, int iIndex)
{
    ZVL_ASSERT_MSG(m_pBlockDB, "m_pBlockDB");
    return m_pBlockDB ? m_pBlockDB->GetBlock(eType, iIndex) : nullptr;
}

const KRFxBlock* KRFxDatabase::GetBlockByIndex(KRFxBlockType eType, int iIndex) const
{
    ZVL_ASSERT_MSG(m_pBlockDB, "m_pBlockDB");
    return m_pBlockDB ? m_pBlockDB->GetBlock(eType, iIndex) : nullptr;
}

// Answers -1 without a store. The index counts within one kind, as GetBlockByIndex takes it.
int KRFxDatabase::GetBlockIndex(KRFxBlockType eType, int iID) const
{
    ZVL_ASSERT_MSG(m_pBlockDB, "m_pBlockDB");
    return m_pBlockDB ? m_pBlockDB->GetBlockIndex(eType, iID) : -1;
}

// Never gives less than 1, so new blocks are numbered from 1: an answer of 0 from the store
// becomes 1, while 8 stays 8. Without a store the answer stays 1 however many blocks WriteBlock
// has written, so a writer has to count its own IDs.
int KRFxDatabase::GetNextUnusedBlockID(KRFxBlockType eType) const
{
    if (!m_pBlockDB) return 1;
    const int iUnused = m_pBlockDB->GetUnusedBlockID(eType);
    return iUnused > 1 ? iUnused : 1;
}

// This and the next two take the block at index 0 of their kind; further blocks of the kind are
// not looked at. They need a parsed database, as the index lookup asserts the store.
KRFxBlock* KRFxDatabase::GetGeometryBlock()
{
    return GetBlockByIndex(KRFX_BLOCK_GEOMETRY, 0);
}

KRFxBlock* KRFxDatabase::GetStateInfoBlock()
{
    return GetBlockByIndex(KRFX_BLOCK_STATE_INFO, 0);
}

KRFxBlock* KRFxDatabase::GetGeometryInfoBlock()
{
    return GetBlockByIndex(KRFX_BLOCK_GEOMETRY_INFO, 0);
}

// Takes a length so that the name need not end in a null character. Lengths are compared first, so
// a name that is only the beginning of another does not match, and memcmp never reads past either
// text.
KRFxBlockType KRFxDatabase::GetBlockType(const char* pszElementName, size_t nLength)
{
    for (int t = 0; t < KRFX_NUM_BLOCK_TYPES; ++t)
    {
        const char* pszName = sg_KRFxBlocks[t].szElementName;
        if (strlen(pszName) == nLength && memcmp(pszName, pszElementName, nLength) == 0) return sg_KRFxBlocks[t].eType;
    }
    return KRFX_BLOCK_INVALID;
}

// Compares character by character against the table, which spares a conversion of the name for
// every call.
KRFxBlockType KRFxDatabase::GetBlockType(const zvl::String& sElementName)
{
    for (int t = 0; t < KRFX_NUM_BLOCK_TYPES; ++t)
    {
        const char* pszName = sg_KRFxBlocks[t].szElementName;
        const size_t nLength = strlen(pszName);
        if (sElementName.size() != nLength) continue;
        size_t i = 0;
        while (i < nLength && sElementName[i] == static_cast<wchar_t>(pszName[i])) ++i;
        if (i == nLength) return sg_KRFxBlocks[t].eType;
    }
    return KRFX_BLOCK_INVALID;
}

KRFxBlockType KRFxDatabase::GetBlockType(const KRString& sElementName)
{
    return GetBlockType(KRFxDbText(sElementName));
}

// The range test comes before the indexing because KRFX_BLOCK_INVALID is 999999, far outside the
// 23 rows.
const char* KRFxDatabase::GetBlockElementName(KRFxBlockType eType)
{
    return eType >= 0 && eType < KRFX_NUM_BLOCK_TYPES ? sg_KRFxBlocks[eType].szElementName : "INVALID_BLOCK";
}

// ---- File references -------------------------------------------------------

bool KRFxDatabase::AddFile(zvl::XmlElement* pParent, const KRString& sBaseFilename, int iNumItems,
                           const KRString& sIDsBaseFilename)
{
    if (!pParent) return false;
    zvl::XmlElement* pFile = pParent->addChildElement(zvl::String("File"), zvl::String());
    if (!pFile) return false;
    pFile->setAttributeString(zvl::String("Filename"), KRFxDbText(GetFilenameWithExtension(sBaseFilename)));
    pFile->setAttributeInt(zvl::String("NumItems"), iNumItems);
    // The attribute is left out when there is no ID file; GetFile then hands back an empty name
    // for it.
    if (!sIDsBaseFilename.IsBlank())
        pFile->setAttributeString(zvl::String("IDs"), KRFxDbText(GetFilenameWithExtension(sIDsBaseFilename)));
    return true;
}

// Reads the first "File" child, so a parent should carry one such reference; AddFileInfo and
// GetFileInfo take an element name for parents with several. The outputs are written before the
// name is judged, so they may have changed even when a blank name makes the result false.
bool KRFxDatabase::GetFile(const zvl::XmlElement* pParent, KRString* psFilename, int* piNumItems,
                           KRString* psIDsFilename)
{
    ZVL_ASSERT_MSG(psFilename, "psFilename");
    ZVL_ASSERT_MSG(pParent, "pRoot");
    if (!pParent || !psFilename) return false;
    const zvl::XmlElement* pFile = pParent->firstChildElement(zvl::String("File"));
    if (!pFile) return false;
    *psFilename = KRFxDbKRText(pFile->getAttributeString(zvl::String("Filename"), zvl::String()));
    if (psIDsFilename) *psIDsFilename = KRFxDbKRText(pFile->getAttributeString(zvl::String("IDs"), zvl::String()));
    // A missing count becomes -1 and is not treated as a failure here, so the caller has to deal
    // with it.
    if (piNumItems) *piNumItems = pFile->getAttributeInt(zvl::String("NumItems"), -1);
    return !psFilename->IsBlank();
}

bool KRFxDatabase::AddFileInfo(zvl::XmlElement* pParent, const KRString& sElementName, const KRString& sBaseFilename,
                               int iNumItems)
{
    if (!pParent) return false;
    zvl::XmlElement* pFile = pParent->addChildElement(KRFxDbText(sElementName), zvl::String());
    if (!pFile) return false;
    pFile->setAttributeString(zvl::String("Filename"), KRFxDbText(GetFilenameWithExtension(sBaseFilename)));
    pFile->setAttributeInt(zvl::String("NumItems"), iNumItems);
    return true;
}

// The counterpart of AddFileInfo; the element name must be the one used for writing. As in
// GetFile, the count is optional and a blank file name gives false.
bool KRFxDatabase::GetFileInfo(const zvl::XmlElement* pParent, const KRString& sElementName, KRString* psFilename,
                               int* piNumItems)
{
    ZVL_ASSERT_MSG(psFilename, "psFilename");
    ZVL_ASSERT_MSG(pParent, "pRoot");
    if (!pParent || !psFilename) return false;
    const zvl::XmlElement* pFile = pParent->firstChildElement(KRFxDbText(sElementName));
    if (!pFile) return false;
    *psFilename = KRFxDbKRText(pFile->getAttributeString(zvl::String("Filename"), zvl::String()));
    if (piNumItems) *piNumItems = pFile->getAttributeInt(zvl::String("NumItems"), -1);
    return !psFilename->IsBlank();
}
