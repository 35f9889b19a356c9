// KRFxAccess: the main document "KRF.xml" and the index of databases and
// cases it holds. Queries read the document once per open and keep it with
// its two indexes (the case and database entries in order), so asking for
// each of n cases costs n lookups, not n parses; writing the document (or
// any entry of its name) drops what was kept. Every change reads the entry
// afresh and rewrites it (which moves it to the end of the archive).
// Lookups by index past the entries, or in a document without the index
// element, return false: they come from damaged files as well as from
// callers.
#include "KRFx/KROKRFxAccess.h"

#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstdio>
#include <vector>

namespace {

// The read and the write below both take the entry name from here, so they cannot drift apart.
const wchar_t* const KRFX_MAIN_DOCUMENT = L"KRF.xml";

// A missing attribute yields pszDefault, so callers cannot tell an absent attribute from one that
// holds the default text.
zvl::String KRFxAttributeText(const zvl::XmlElement* pElement, const char* pszName, const char* pszDefault = "")
{
    return pElement->getAttributeString(zvl::String(pszName), zvl::String(pszDefault));
}

// A null parent and a missing child both give an empty string, which lets GetExportDate pass on a
// FileInfo lookup without checking it first.
KRString KRFxChildText(const zvl::XmlElement* pParent, const char* pszName)
{
    const zvl::XmlElement* pChild = pParent ? pParent->firstChildElement(zvl::String(pszName)) : nullptr;
    return pChild ? KRZvlConvertApi::toKRString(pChild->valueText()) : KRString();
}

// Builds the description from the index entry alone; Database.xml itself is not opened. A missing
// ID becomes -1, the same value GetDatabaseByID uses for "not found".
void KRFxFillDatabase(const zvl::XmlElement* pEntry, KRFxInfoDatabase* pDBInfo)
{
    const KRString sFolder = KRZvlConvertApi::toKRString(KRFxAttributeText(pEntry, "Folder"));
    pDBInfo->m_iID = pEntry->getAttributeInt(zvl::String("ID"), -1);
    // The path is put together the same way as in RegisterEntry, so the two must change together.
    // A Folder of "DB1" gives "DB1", the separator, then "Database.xml".
    pDBInfo->m_sPath = sFolder + KRFxAccess::GetPathSeparator() + KRString(L"Database.xml");
    pDBInfo->m_sName = KRZvlConvertApi::toKRString(KRFxAttributeText(pEntry, "Name"));
    pDBInfo->m_sFolder = sFolder;
}

// With bWithFullDatabase false, m_bFullDatabase is not touched and keeps whatever the caller's
// object held. GetCase passes true, GetCaseByID passes false.
void KRFxFillCase(const zvl::XmlElement* pEntry, KRFxInfoCase* pCaseInfo, bool bWithFullDatabase)
{
    const KRString sFolder = KRZvlConvertApi::toKRString(KRFxAttributeText(pEntry, "Folder"));
    pCaseInfo->m_iID = pEntry->getAttributeInt(zvl::String("ID"), -1);
    pCaseInfo->m_sPath = sFolder + KRFxAccess::GetPathSeparator() + KRString(L"Case.xml");
    pCaseInfo->m_sName = KRZvlConvertApi::toKRString(KRFxAttributeText(pEntry, "Name"));
    pCaseInfo->m_sFolder = sFolder;
    pCaseInfo->m_iDatabaseID = pEntry->getAttributeInt(zvl::String("DatabaseID"), -1);
    // The comparison ignores letter case, so "True" and "true" both count. An entry without the
    // attribute falls back to "False".
    if (bWithFullDatabase)
        pCaseInfo->m_bFullDatabase = KRFxAttributeText(pEntry, "FullDatabase", "False").toLower() == L"true";
}

} // namespace

// Passes no export type, so the document has no ExportType element and IsDisplayModelOnly returns
// false for it. If filling fails, the half-built document is dropped and null is returned.
zvl::ref<zvl::XmlDocument> KRFxAccess::CreateMainDocument(const KRString& sExportingApplication,
                                                          const KRSystemTime* pExportTime)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    ZVL_ASSERT_RETURN(doc.notNull(), nullptr);
    if (!FillMainDocument(doc.p(), sExportingApplication, pExportTime, nullptr)) return nullptr;
    return doc;
}

// Builds the skeleton that the other methods rely on: a KRF root with FileInfo, Cases and
// Databases. A null pExportTime means the current time, a null pszExportType means no ExportType
// element. On failure pDoc may already hold part of the tree.
bool KRFxAccess::FillMainDocument(zvl::XmlDocument* pDoc, const KRString& sExportingApplication,
                                  const KRSystemTime* pExportTime, const char* pszExportType)
{
    ZVL_ASSERT_RETURN(pDoc, false);
    // Declared outside the conditional expression because the reference below may refer to it
    // until both strings are formatted.
    KRSystemTime now;
    const KRSystemTime& time = pExportTime ? *pExportTime : *KRGetSystemTime(&now, true);
    char szDate[64];
    char szTime[64];
    // Zero padding gives fixed-width text: 7 March 2024 at 9:05:03 becomes "2024-03-07" and
    // "09:05:03". GetExportDate parses these same layouts, so a change here needs one there.
    std::snprintf(szDate, sizeof(szDate), "%.4d-%.2d-%.2d", time.iYear, time.iMonth, time.iDay);
    std::snprintf(szTime, sizeof(szTime), "%.2d:%.2d:%.2d", time.iHour, time.iMinute, time.iSecond);

    zvl::XmlElement* pRoot =
        pDoc->createRootElement(zvl::String("KRF"), -1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    zvl::XmlElement* pFileInfo = pRoot ? pRoot->addChildElement(zvl::String("FileInfo"), zvl::String()) : nullptr;
    // The && chain adds the children in the order written and stops at the first that fails. Cases
    // and Databases are created empty on purpose: RegisterEntry does not create a missing index
    // element, it fails.
    return pFileInfo && pFileInfo->addChildElement(zvl::String("ExportDate"), zvl::String(szDate)) &&
           pFileInfo->addChildElement(zvl::String("ExportTime"), zvl::String(szTime)) &&
           pFileInfo->addChildElement(zvl::String("ExportApplication"),
                                      KRZvlConvertApi::toString(sExportingApplication)) &&
           pFileInfo->addChildElement(zvl::String("DigitalSignature"), zvl::String()) &&
           (!pszExportType || pFileInfo->addChildElement(zvl::String("ExportType"), zvl::String(pszExportType))) &&
           pRoot->addChildElement(zvl::String("Cases"), zvl::String()) &&
           pRoot->addChildElement(zvl::String("Databases"), zvl::String());
}

// Checks only that the root is KRF. Missing FileInfo, Cases or Databases elements pass here and
// are dealt with by whoever looks them up.
bool KRFxAccess::ReadAndValidateMainDocumentFile(zvl::XmlDocument* pDoc)
{
    ZVL_ASSERT_RETURN(pDoc, false);
    if (!ReadXmlFile(KRString(KRFX_MAIN_DOCUMENT), pDoc))
    {
        LogError(zvl::String("Error reading main document (KRF.xml) file."), ZVL_CODE_LOCATION);
        return false;
    }
    if (!pDoc->getRootElement(zvl::String("KRF")))
    {
        LogError(zvl::String("Error validating main document file, <KRF> missing"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Overwriting is always allowed here, unlike for the case and database files, because registering
// an entry replaces a main document that already exists.
bool KRFxAccess::WriteMainDocumentFile(const zvl::XmlDocument& doc)
{
    return WriteXmlFile(KRString(KRFX_MAIN_DOCUMENT), doc, true);
}

// A null document, a missing KRF root and a missing child all come back as null, so callers need a
// single check. This overload serves documents about to be changed; the const one below serves the
// kept document, which queries must not alter.
zvl::XmlElement* KRFxAccess::GetMainChild(zvl::XmlDocument* pMainDoc, const char* pszName)
{
    zvl::XmlElement* pRoot = pMainDoc ? pMainDoc->getRootElement(zvl::String("KRF")) : nullptr;
    return pRoot ? pRoot->firstChildElement(zvl::String(pszName)) : nullptr;
}

const zvl::XmlElement* KRFxAccess::GetMainChild(const zvl::XmlDocument* pMainDoc, const char* pszName)
{
    const zvl::XmlElement* pRoot = pMainDoc ? pMainDoc->getRootElement(zvl::String("KRF")) : nullptr;
    return pRoot ? pRoot->firstChildElement(zvl::String(pszName)) : nullptr;
}

zvl::XmlElement* KRFxAccess::GetDatabaseRoot(zvl::XmlDocument* pMainDoc)
{
    return GetMainChild(pMainDoc, "Databases");
}

zvl::XmlElement* KRFxAccess::GetCaseRoot(zvl::XmlDocument* pMainDoc)
{
    return GetMainChild(pMainDoc, "Cases");
}

// The return value says only whether the main document could be read; *pbValid says whether the
// date and time were usable. A document with no ExportDate returns true with a zeroed time and
// *pbValid false. Without pTime nothing is parsed, so *pbValid stays false.
bool KRFxAccess::GetExportDate(KRSystemTime* pTime, bool* pbValid)
{
    // Outputs are reset before the document is read, so each early return leaves defined values
    // behind.
    if (pTime) *pTime = KRSystemTime{0, 0, 0, 0, 0, 0, 0};
    if (pbValid) *pbValid = false;
    const zvl::XmlDocument* pDoc = MainDocument();
    if (!pDoc) return false;
    const zvl::XmlElement* pFileInfo = GetMainChild(pDoc, "FileInfo");
    const KRString sDate = KRFxChildText(pFileInfo, "ExportDate");
    const KRString sTime = KRFxChildText(pFileInfo, "ExportTime");
    if (!sDate.IsBlank() && !sTime.IsBlank() && pTime)
    {
        // sscanf stores fields as it goes: "2024-03" sets year and month, returns 2 and so leaves
        // *pbValid false with a partly filled time. Callers should go by the flag, not by non-zero
        // fields. %d reads decimal, so "08" is 8 despite the leading zero.
        const int iDateFields =
            std::sscanf(KRZvlConvertApi::toUtf8StdString(sDate).c_str(), "%d-%d-%d", &pTime->iYear, &pTime->iMonth, &pTime->iDay);
        const int iTimeFields =
            std::sscanf(KRZvlConvertApi::toUtf8StdString(sTime).c_str(), "%d:%d:%d", &pTime->iHour, &pTime->iMinute, &pTime->iSecond);
        // Only the number of fields is checked, not their ranges, so a month of 13 still counts as
        // valid.
        if (pbValid) *pbValid = iDateFields == 3 && iTimeFields == 3;
    }
    return true;
}

// False means the answer is unknown, because the document could not be read or has no ExportType;
// *pbDisplayModelOnly is then left unwritten. The text must match exactly, including letter case.
bool KRFxAccess::IsDisplayModelOnly(bool* pbDisplayModelOnly)
{
    ZVL_ASSERT_RETURN(pbDisplayModelOnly, false);
    const zvl::XmlDocument* pDoc = MainDocument();
    if (!pDoc) return false;
    const zvl::XmlElement* pFileInfo = GetMainChild(pDoc, "FileInfo");
    const zvl::XmlElement* pType = pFileInfo ? pFileInfo->firstChildElement(zvl::String("ExportType")) : nullptr;
    if (!pType) return false;
    *pbDisplayModelOnly = pType->valueText() == L"DisplayModelOnly";
    return true;
}

// Writes the case or database file first and then appends a matching entry to the index in the
// main document. Works on its own copy of the main document, not the one kept for queries, so a
// failure part-way leaves the kept indexes unaffected by the edit.
bool KRFxAccess::RegisterEntry(zvl::XmlDocument* pDoc, bool bOverwrite, bool bCase)
{
    ZVL_ASSERT_RETURN(pDoc, false);
    zvl::ref<zvl::XmlDocument> mainDoc = zvl::XmlDocument::create();
    // Read before anything is written, so an unreadable main document stops the call with the
    // archive unchanged.
    if (!ReadAndValidateMainDocumentFile(mainDoc.p())) return false;
    const zvl::XmlElement* pRoot = pDoc->getRootElement(zvl::String(bCase ? "Case" : "Database"));
    if (!pRoot)
    {
        LogError(zvl::String(bCase ? "<Case> not found in case Xml document." :
                                     "<Database> not found in database Xml document."),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // The target path comes from the document's own Folder attribute, so the caller must have set
    // it before registering.
    const KRString sPath = KRZvlConvertApi::toKRString(KRFxAttributeText(pRoot, "Folder")) + GetPathSeparator() +
                           KRString(bCase ? L"Case.xml" : L"Database.xml");
    // With bOverwrite false this is the step that can refuse an existing file, and the index then
    // stays as it was.
    if (!WriteXmlFile(sPath, *pDoc, bOverwrite))
    {
        LogError(zvl::String("Error writing Xml file."), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::XmlElement* pIndex = bCase ? GetCaseRoot(mainDoc.p()) : GetDatabaseRoot(mainDoc.p());
    if (!pIndex)
    {
        LogError(zvl::String(bCase ? "Could not find case root element in main document" :
                                     "Database root not found in main document"),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // The entry takes the root's name, "Case" or "Database", and below gets copies of selected
    // root attributes, so listing entries does not require opening each file.
    zvl::XmlElement* pEntry = pIndex->addChildElement(pRoot->name(), zvl::String());
    static const char* const s_aDatabaseAttributes[] = {"ID", "Name", "Folder"};
    static const char* const s_aCaseAttributes[] = {"ID", "Name", "DatabaseID", "Folder", "FullDatabase"};
    if (bCase)
    {
        for (const char* pszName : s_aCaseAttributes)
        {
            // Compares pointers, not text, which works because pszName is taken from this same
            // array. Index 4 must stay the position of "FullDatabase" if the list is reordered or
            // extended.
            const bool bFull = pszName == s_aCaseAttributes[4];
            pEntry->setAttributeString(zvl::String(pszName), KRFxAttributeText(pRoot, pszName, bFull ? "False" : ""));
        }
    }
    else
    {
        for (const char* pszName : s_aDatabaseAttributes)
            pEntry->setAttributeString(zvl::String(pszName), KRFxAttributeText(pRoot, pszName));
    }
    if (!WriteMainDocumentFile(*mainDoc))
    {
        LogError(zvl::String(bCase ? "Could not overwrite main document with new case info" :
                                     "Could not overwrite main document with new database info"),
                 ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxAccess::AddDatabase(zvl::XmlDocument* pDoc, bool bOverwrite)
{
    return RegisterEntry(pDoc, bOverwrite, false);
}

bool KRFxAccess::AddCase(zvl::XmlDocument* pDoc, bool bOverwrite)
{
    return RegisterEntry(pDoc, bOverwrite, true);
}

// Entry pointers lead into the kept document, so they are cleared along with it. Emptying the
// lists also matters for the next read, since MainDocument appends to them without clearing.
void KRFxAccess::ForgetMainDocument()
{
    m_mainDoc = nullptr;
    m_aMainEntries[0].clear();
    m_aMainEntries[1].clear();
    m_abMainIndex[0] = m_abMainIndex[1] = false;
}

// Returns the kept document, or reads it and builds both indexes. Slot 0 is databases and slot 1
// is cases, here and in the lookups below. A failed read keeps nothing, so the next query tries
// again.
const zvl::XmlDocument* KRFxAccess::MainDocument()
{
    if (m_mainDoc.notNull()) return m_mainDoc.p();
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    if (!ReadAndValidateMainDocumentFile(doc.p())) return nullptr;
    // Index elements are looked for once; their entries listed in order.
    for (int iKind = 0; iKind < 2; ++iKind)
    {
        const zvl::XmlElement* pIndex = iKind == 1 ? GetCaseRoot(doc.p()) : GetDatabaseRoot(doc.p());
        // Remembered separately from the list, because an empty list alone could mean either no
        // entries or no index element, and only the latter is an error.
        m_abMainIndex[iKind] = pIndex != nullptr;
        // Child elements are listed whatever their name, so an index passed to GetCase or
        // GetDatabase is a position among all children of the index element.
        for (const zvl::XmlElement* p = pIndex ? pIndex->firstChildElement() : nullptr; p; p = p->nextSiblingElement())
            m_aMainEntries[iKind].push_back(p);
    }
    // Keeping the reference is what keeps the listed element pointers usable after doc goes out of
    // scope.
    m_mainDoc = doc;
    return m_mainDoc.p();
}

// Null means the document is unreadable or lacks the index element; an index with no entries gives
// an empty list. The list belongs to this object and is emptied by ForgetMainDocument, so don't
// hold on to it across a write.
const std::vector<const zvl::XmlElement*>* KRFxAccess::MainDocumentEntries(bool bCases)
{
    if (!MainDocument()) return nullptr;
    if (!m_abMainIndex[bCases ? 1 : 0])
    {
        LogError(zvl::String(bCases ? "Cases root not found in main document"
                                    : "Databases root not found in main document"),
                 ZVL_CODE_LOCATION);
        return nullptr;
    }
    return &m_aMainEntries[bCases ? 1 : 0];
}

const zvl::XmlElement* KRFxAccess::MainDocumentEntryAt(bool bCases, int iIdx)
{
    const std::vector<const zvl::XmlElement*>* pEntries = MainDocumentEntries(bCases);
    if (!pEntries) return nullptr;
    // With three entries, indexes 0 to 2 are accepted and 3 is logged and refused.
    if (iIdx < 0 || static_cast<size_t>(iIdx) >= pEntries->size())
    {
        LogError(zvl::String(bCases ? "No case at index %1 in main document"
                                    : "No database at index %1 in main document")
                     .arg(iIdx),
                 ZVL_CODE_LOCATION);
        return nullptr;
    }
    return (*pEntries)[static_cast<size_t>(iIdx)];
}

// Separates "could not look" from "not there": *pbRead is false in the first case and true in the
// second, while both return null. The search is linear in document order, so with duplicate IDs
// the first entry wins. An entry without an ID reads as -1.
const zvl::XmlElement* KRFxAccess::MainDocumentEntryWithID(bool bCases, int iID, bool* pbRead)
{
    const std::vector<const zvl::XmlElement*>* pEntries = MainDocumentEntries(bCases);
    *pbRead = pEntries != nullptr;
    if (!pEntries) return nullptr;
    for (const zvl::XmlElement* p : *pEntries)
        if (p->getAttributeInt(zvl::String("ID"), -1) == iID) return p;
    return nullptr;
}

// The count is set to 0 before the lookup, so it is defined even when false is returned.
bool KRFxAccess::CountMainDocumentEntries(bool bCases, int* piNumEntries)
{
    ZVL_ASSERT_RETURN(piNumEntries, false);
    *piNumEntries = 0;
    const std::vector<const zvl::XmlElement*>* pEntries = MainDocumentEntries(bCases);
    if (!pEntries) return false;
    *piNumEntries = static_cast<int>(pEntries->size());
    return true;
}

bool KRFxAccess::GetNumDatabases(int* piNumDatabases)
{
    return CountMainDocumentEntries(false, piNumDatabases);
}

bool KRFxAccess::GetNumCases(int* piNumCases)
{
    return CountMainDocumentEntries(true, piNumCases);
}

// The index is a position, not the database's ID. On failure pDBInfo is left as the caller passed
// it, unlike in GetDatabaseByID.
bool KRFxAccess::GetDatabase(int iIdx, KRFxInfoDatabase* pDBInfo)
{
    ZVL_ASSERT_RETURN(iIdx >= 0, false);
    ZVL_ASSERT_RETURN(pDBInfo, false);
    const zvl::XmlElement* pEntry = MainDocumentEntryAt(false, iIdx);
    if (!pEntry) return false;
    KRFxFillDatabase(pEntry, pDBInfo);
    return true;
}

bool KRFxAccess::GetCase(int iIdx, KRFxInfoCase* pCaseInfo)
{
    ZVL_ASSERT_RETURN(iIdx >= 0, false);
    ZVL_ASSERT_RETURN(pCaseInfo, false);
    const zvl::XmlElement* pEntry = MainDocumentEntryAt(true, iIdx);
    if (!pEntry) return false;
    KRFxFillCase(pEntry, pCaseInfo, true);
    return true;
}

// An unknown ID is not a failure: the call returns true and leaves m_iID at -1, so callers must
// check m_iID as well as the result. The other fields are then unchanged.
bool KRFxAccess::GetDatabaseByID(int iID, KRFxInfoDatabase* pDBInfo)
{
    ZVL_ASSERT_RETURN(pDBInfo, false);
    pDBInfo->m_iID = -1;
    bool bRead = false;
    if (const zvl::XmlElement* pEntry = MainDocumentEntryWithID(false, iID, &bRead)) KRFxFillDatabase(pEntry, pDBInfo);
    return bRead;
}

// Reports an unknown ID the same way as GetDatabaseByID, through m_iID being -1 while the result
// is true.
bool KRFxAccess::GetCaseByID(int iID, KRFxInfoCase* pCaseInfo)
{
    ZVL_ASSERT_RETURN(pCaseInfo, false);
    pCaseInfo->m_iID = -1;
    bool bRead = false;
    if (const zvl::XmlElement* pEntry = MainDocumentEntryWithID(true, iID, &bRead)) KRFxFillCase(pEntry, pCaseInfo, false);
    return bRead;
}

// Works from the subfolders found under sParentFolder, not from the main document, so a folder
// that was never registered there still counts.
int KRFxAccess::GetNextFolderIdx(const KRString& sParentFolder, const KRString& sPrefix)
{
    KRStringArray asFolders;
    FindSubFolders(sParentFolder, false, &asFolders);
    return KRZipEntries::NextFolderNumber(asFolders, sPrefix);
}
