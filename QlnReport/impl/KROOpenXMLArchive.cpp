// The package base: content types, relationships, part naming, media and
// obsolete parts. Each operation reads its part into a fresh document, walks
// the root's children and writes the part back at once, so no state but the
// copied media, the obsolete parts and the Office version outlives a call.
//
// Numbers that name new ids and parts come from the template; a largest
// number of INT_MAX has no successor, so such an operation fails instead of
// wrapping around. The next free media number is found in one pass over the
// folder's names (every number that follows the base name in some entry is
// marked), not by testing every entry again for each candidate.

#include "impl/KROOpenXMLArchive.h"

#include "impl/KROOpenXMLArchive_p.h"
#include "impl/KROReportLog.h"
#include "impl/KROReportText.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <climits>
#include <cstdio>
#include <vector>

// Edits the bookkeeping of an Office package so that its parts, their content types and the
// relationships between them agree. Adding a part takes separate steps that callers combine: a
// free name, an entry in the content type list, and a relationship whose id is handed back.
// Removal runs the other way: obsolete parts are deleted first, then the type entries that no
// longer match a part are dropped. Part paths use backslashes towards the archive and slashes
// inside the XML, so methods convert between the two. The application folder, main relationship
// path, media folder and some content types are members that are only read here and must be set
// beforehand.
const wchar_t* const KROpenXMLArchive::sm_szPathSeparator = L"\\";
const wchar_t* const KROpenXMLArchive::sm_szContentTypesFile = L"[Content_Types].xml";
const wchar_t* const KROpenXMLArchive::sm_szRelsPath = L"_rels\\.rels";
const wchar_t* const KROpenXMLArchive::sm_szPowerPoint = L"ppt";
const wchar_t* const KROpenXMLArchive::sm_szWord = L"word";
const wchar_t* const KROpenXMLArchive::sm_szContentTypeActiveX = L"application/vnd.ms-office.activeX+xml";
const wchar_t* const KROpenXMLArchive::sm_szContentTypeChart =
    L"application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
const wchar_t* const KROpenXMLArchive::sm_szContentTypeNotesSlide =
    L"application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml";
const wchar_t* const KROpenXMLArchive::sm_szRelationTypeSlide =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
const wchar_t* const KROpenXMLArchive::sm_szRelationTypeControl =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/control";
const wchar_t* const KROpenXMLArchive::sm_szRelationTypeImage =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const wchar_t* const KROpenXMLArchive::sm_szRelationTypeHyperLink =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
const wchar_t* const KROpenXMLArchive::sm_szRelationTypeChart =
    L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
// Ids of KRFx relationships are this prefix and a number, such as krfx1, counted apart from the
// rId series.
const wchar_t* const KROpenXMLArchive::sm_szKrfxRelationId = L"krfx";
const wchar_t* const KROpenXMLArchive::sm_szEmbeddedKeyWord = L"Embedded[";
const wchar_t* const KROpenXMLArchive::sm_szEmbeddedTemplate = L"Embedded[%embedded%]";
const wchar_t* const KROpenXMLArchive::sm_szEmbeddedTemplateFileName = L"%embedded%";

namespace {

const wchar_t* const s_szOxmlRelationship = L"Relationship";

// Content type of a Default entry by its extension, as given.
KRString OxmlDefaultContentType(const KRString& sExtension)
{
    const KRString sLower = sExtension.AsLower();
    if (sLower == L"krfx") return KRString(L"application/octet-stream");
    // Pictures added by AddMediaFileToArchive arrive here as jpeg or png in lower case, since that
    // method settles the spelling first.
    if (sLower == L"jpg" || sLower == L"jpeg" || sLower == L"png") return KRString(L"image/") + sExtension;
    if (sLower == L"avi") return KRString(L"video/avi");
    // Every part of a package needs a type; one that says nothing more.
    return KRString(L"application/octet-stream");
}

// The prefixed number of an id ("rId12" gives 12); 0 when none.
int OxmlIdNumber(const KRString& sId, int iPrefixLength)
{
    return sId.Mid(iPrefixLength).AsInt(0);
}

} // namespace

namespace oxml {

// The element returned is part of doc, so the caller must keep doc alive as long as it uses the
// element. Null stands both for a part that cannot be read and for one without a root.
KRXmlElement* ReadPart(XBZipArchive& archive, const KRString& sPath, KRXmlDocument& doc)
{
    if (!archive.ReadXmlFile(sPath, &doc)) return nullptr;
    return doc.GetRootElement();
}

// Accepts a null parent, so a loop can start straight from the result of ReadPart: an unreadable
// part simply gives no rounds.
KRXmlElement* FirstChild(KRXmlElement* pParent, const wchar_t* pszName)
{
    return pParent ? pParent->GetFirstChildElement(KRString(pszName)) : nullptr;
}

// Returns false in every case, so a caller can log the gap and fail in a single return statement.
bool Lacks(const KRString& sWhere, const char* pszWhat)
{
    KRReportLog::Error(zvl::String("%1 has no %2").arg(zvl::String(sWhere)).arg(zvl::String(pszWhat)),
                       ZVL_CODE_LOCATION);
    return false;
}

// A null element, a missing attribute and an empty one all give the empty string; callers cannot
// tell them apart.
KRString Attribute(const KRXmlElement* pElement, const wchar_t* pszName)
{
    return pElement ? pElement->GetAttributeString(KRString(pszName), KRString()) : KRString();
}

bool NextNumber(int iLargest, int& iNext)
{
    // Tested before adding, because signed overflow is undefined in C++. On failure iNext keeps
    // its value. A largest number of 0, meaning that nothing is numbered yet, gives 1.
    if (iLargest >= INT_MAX) return false;
    iNext = iLargest + 1;
    return true;
}

void ToSeparator(KRString& sPath)
{
    sPath.Replace(L'/', L'\\');
}

// The caller owns the open file and must close it. Null means that the path converted to nothing
// or that the file could not be opened.
std::FILE* OpenSourceFile(const KRString& sPath)
{
    const std::string sUtf8 = KRReportText::ToUtf8(sPath);
    return sUtf8.empty() ? nullptr : std::fopen(sUtf8.c_str(), "rb");
}

} // namespace oxml

// --- KROpenXMLEmbeddedFiles -------------------------------------------------

void KROpenXMLEmbeddedFiles::AddPath(const KRString& sSourcePath, const KRString& sInternalPath)
{
    // The arrays run in parallel: the source at index i belongs to the internal path at index i,
    // so both must grow together.
    m_aSourcePaths.AddGrow(sSourcePath);
    m_aInternalPaths.AddGrow(sInternalPath);
}

KRString KROpenXMLEmbeddedFiles::GetInternalPath(const KRString& sSourcePath) const
{
    // With unequal lengths an index found in one array says nothing about the other, so the answer
    // is the same as for an unknown source: empty.
    if (m_aSourcePaths.GetNumItems() != m_aInternalPaths.GetNumItems()) return KRString();
    const int i = m_aSourcePaths.Find(sSourcePath, 0, false);
    return i >= 0 ? m_aInternalPaths.Get(i) : KRString();
}

// --- KROpenXMLArchive ------------------------------------------------------

KROpenXMLArchive::KROpenXMLArchive() = default;

KROpenXMLArchive::~KROpenXMLArchive() = default;

bool KROpenXMLArchive::Open(const KRString& sFilename, XBZipAccessMode eMode)
{
    if (!XBZipArchive::Open(sFilename, eMode)) return false;
    // A package without a readable version part still opens; its version is then 0.
    m_iOfficeVersion = GetOfficeVersion();
    return true;
}

int KROpenXMLArchive::GetOfficeVersion()
{
    // 0 means unknown. While the member is 0, each call reads the part again, because the value is
    // stored by Open and not here.
    if (m_iOfficeVersion != 0) return m_iOfficeVersion;
    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(*this, KRString(L"docProps\\app.xml"), doc);
    if (!pRoot) return 0;
    const KRXmlElement* pVersion = KRXmlElement::FromNode(pRoot->FirstChild("AppVersion"));
    return pVersion ? pVersion->GetValue().AsInt(0) : 0;
}

bool KROpenXMLArchive::AddContentToContentTypesXml(const KRString& sValue, OXMLContentTypeTag eTag)
{
    // Overrides are keyed by part name, which suits all tags but one; the default tag switches to
    // an entry keyed by file extension.
    KRString sElement(L"Override");
    KRString sKey(L"PartName");
    KRString sType;
    switch (eTag)
    {
    case OXML_CONTENT_SLIDE: sType = m_sSlideContentType; break;
    case OXML_CONTENT_ACTIVEX: sType = sm_szContentTypeActiveX; break;
    case OXML_CONTENT_TAGS: sType = m_sTagsContentType; break;
    case OXML_CONTENT_DEFAULT:
        sElement = L"Default";
        sKey = L"Extension";
        sType = OxmlDefaultContentType(sValue);
        break;
    case OXML_CONTENT_CHART: sType = sm_szContentTypeChart; break;
    // Every tag not named above is registered as a notes slide.
    default: sType = sm_szContentTypeNotesSlide; break;
    }
    KRXmlDocument doc;
    if (!ReadXmlFile(KRString(sm_szContentTypesFile), &doc)) return false;
    KRString sKeyValue = sValue;
    // Part names are kept with slashes, so \ppt\slides\slide2.xml is looked up and stored as
    // /ppt/slides/slide2.xml. Converting after the lookup would miss the existing entry and add a
    // second one.
    sKeyValue.Replace(L'\\', L'/');
    KRXmlElement* pRoot = doc.GetRootElement();
    if (!pRoot) return false;
    // An entry already there counts as success and nothing is written, so callers may register the
    // same part or extension repeatedly. The lookup reads the list into a document of its own and
    // leaves doc untouched.
    if (DoValueOfTagExistInContentTypes(sKey, sKeyValue)) return true;
    KRXmlElement* pEntry = pRoot->AddChildElement(sElement);
    pEntry->AddAttributeString(sKey, sKeyValue);
    pEntry->AddAttributeString(KRString(L"ContentType"), sType);
    return WriteXmlFile(KRString(sm_szContentTypesFile), doc, true);
}

bool KROpenXMLArchive::DoValueOfTagExistInContentTypes(const KRString& sAttribute, const KRString& sValue)
{
    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(*this, KRString(sm_szContentTypesFile), doc);
    if (!pRoot) return false;
    // Goes through Default and Override entries alike. An element without the attribute compares
    // as empty, so it can only match an empty value.
    for (const KRXmlElement* p = pRoot->GetFirstChildElement(); p; p = p->GetNextSiblingElement())
        if (p->GetAttributeString(sAttribute, KRString()) == sValue) return true;
    return false;
}

void KROpenXMLArchive::ResetContentDoc()
{
    // Closing and opening again comes first, so that FindFile below answers for the package as it
    // stands after the deletions.
    Close();
    if (!ReOpenFile()) return;
    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(*this, KRString(sm_szContentTypesFile), doc);
    if (!pRoot) return;
    KRXmlElement* p = oxml::FirstChild(pRoot, L"Override");
    while (p)
    {
        // Taken before p may be removed, since a removed element can no longer lead to its
        // sibling.
        KRXmlElement* pNext = p->GetNextSiblingElement();
        KRString sPart = oxml::Attribute(p, L"PartName");
        oxml::ToSeparator(sPart);
        sPart = sPart.Mid(1);
        // The walk also meets elements other than Override. Those without a part name give an
        // empty path and are kept.
        if (!sPart.IsEmpty() && FindFile(sPart) < 0) pRoot->RemoveChild(p);
        p = pNext;
    }
    // A failure here leaves entries of missing parts, which readers ignore.
    (void)WriteXmlFile(KRString(sm_szContentTypesFile), doc, true);
}

// Collects the relationships whose target contains the pattern of the type. False means an unknown
// type, an unreadable part or simply no match.
bool KROpenXMLArchive::GetRelsRelationFiles(const KRString& sRelsPath, TargetType eType, KRStringArray* pTargets,
                                            KRStringArray* pIds)
{
    if (!pTargets) return false;
    // Only the targets are emptied here. Ids are appended to whatever pIds holds, so the two
    // arrays line up only if the caller passes an empty one.
    pTargets->Free();
    KRString sPattern;
    switch (eType)
    {
    // Targets are relative to the part that owns the relationships, so the Word form has no step
    // up to the parent folder.
    case TARGET_ACTIVEX: sPattern = m_sAppFolder == sm_szWord ? L"activeX" : L"../activeX"; break;
    case TARGET_IMAGE: sPattern = L"../media/image"; break;
    case TARGET_TAGS: sPattern = L"tags/tag"; break;
    case TARGET_VML_DRAWING: sPattern = L"drawings/vmlDrawing"; break;
    case TARGET_CHART: sPattern = L"charts/chart"; break;
    case TARGET_NOTES_SLIDE: sPattern = L"../notesSlides"; break;
    default: return false;
    }
    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(*this, sRelsPath, doc);
    for (KRXmlElement* p = oxml::FirstChild(pRoot, s_szOxmlRelationship); p; p = p->GetNextSiblingElement())
    {
        const KRString sTarget = oxml::Attribute(p, L"Target");
        if (!sTarget.Contains(sPattern)) continue;
        pTargets->AddGrow(sTarget);
        if (pIds) pIds->AddGrow(oxml::Attribute(p, L"Id"));
    }
    return pTargets->GetNumItems() > 0;
}

namespace {

// The other attribute of the first relationship whose attribute equals the
// value.
KRString OxmlRelationLookup(XBZipArchive& archive, const KRString& sRelsPath, const wchar_t* pszKey,
                            const KRString& sValue, const wchar_t* pszWanted)
{
    // An empty result covers an unreadable part, no match and a match that lacks the wanted
    // attribute.
    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(archive, sRelsPath, doc);
    for (KRXmlElement* p = oxml::FirstChild(pRoot, s_szOxmlRelationship); p; p = p->GetNextSiblingElement())
        if (oxml::Attribute(p, pszKey) == sValue) return oxml::Attribute(p, pszWanted);
    return KRString();
}

} // namespace

// The target is compared as it stands in the part, so it has to be passed with slashes and with
// %20 for spaces, as AddTargetInRelsFile stores it.
KRString KROpenXMLArchive::GetIdOfTarget(const KRString& sRelsPath, const KRString& sTarget)
{
    return OxmlRelationLookup(*this, sRelsPath, L"Target", sTarget, L"Id");
}

KRString KROpenXMLArchive::GetTargetOfId(const KRString& sRelsPath, const KRString& sId)
{
    return OxmlRelationLookup(*this, sRelsPath, L"Id", sId, L"Target");
}

// An empty sId asks for the next free rId number; a given one is used as it is, without a search
// for duplicates. The id comes back only once the part is written, so an empty result means that
// no relationship was stored.
KRString KROpenXMLArchive::AddTargetInRelsFile(const KRString& sRelsPath, const KRString& sType,
                                               const KRString& sTarget, const KRString& sTargetMode,
                                               const KRString& sId)
{
    KRXmlDocument doc;
    if (!ReadXmlFile(sRelsPath, &doc)) return KRString();
    KRString sNormalised = sTarget;
    sNormalised.Replace(L'\\', L'/');
    // Done before the search below, so that my file.png finds an earlier my%20file.png.
    sNormalised.Replace(KRString(L" "), KRString(L"%20"));
    KRXmlElement* pRoot = doc.GetRootElement();
    if (!pRoot) return KRString();
    KRString sNewId = sId;
    if (sNewId.IsEmpty())
    {
        int iLargest = 0;
        for (KRXmlElement* p = oxml::FirstChild(pRoot, s_szOxmlRelationship); p; p = p->GetNextSiblingElement())
        {
            const KRString sExisting = oxml::Attribute(p, L"Id");
            // Same target and same type: the existing id is reused and the part stays unwritten.
            if (oxml::Attribute(p, L"Target") == sNormalised && oxml::Attribute(p, L"Type") == sType)
                return sExisting;
            // Other ids do not take part in the count: with rId1, rId7 and krfx9 the new id is
            // rId8.
            if (sExisting.Contains(KRString(L"rId")))
            {
                const int iNumber = OxmlIdNumber(sExisting, 3);
                if (iNumber > iLargest) iLargest = iNumber;
            }
        }
        int iNext = 0;
        if (!oxml::NextNumber(iLargest, iNext)) return KRString();
        sNewId = KRString(L"rId") + KRString::Make(iNext);
    }
    KRXmlElement* pRel = pRoot->AddChildElement(KRString(s_szOxmlRelationship));
    pRel->AddAttributeString(KRString(L"Id"), sNewId);
    pRel->AddAttributeString(KRString(L"Type"), sType);
    pRel->AddAttributeString(KRString(L"Target"), sNormalised);
    // Left out when empty; the package format then takes the target as internal.
    if (!sTargetMode.IsEmpty()) pRel->AddAttributeString(KRString(L"TargetMode"), sTargetMode);
    return WriteXmlFile(sRelsPath, doc, true) ? sNewId : KRString();
}

bool KROpenXMLArchive::ReplaceTargetInRelsFile(const KRString& sRelsPath, const KRString& sOldTarget,
                                               const KRString& sNewTarget)
{
    KRXmlDocument doc;
    if (!ReadXmlFile(sRelsPath, &doc)) return false;
    for (KRXmlElement* p = oxml::FirstChild(doc.GetRootElement(), s_szOxmlRelationship); p;
         p = p->GetNextSiblingElement())
    {
        // Only the first match is changed. When nothing matches, the part is still written back
        // and the result is true, so success does not prove a replacement.
        if (oxml::Attribute(p, L"Target") != sOldTarget) continue;
        p->AddAttributeString(KRString(L"Target"), sNewTarget);
        break;
    }
    return WriteXmlFile(sRelsPath, doc, true);
}

bool KROpenXMLArchive::RemoveRelationFromRelsFile(const KRString& sRelsPath, const KRString& sId)
{
    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(*this, sRelsPath, doc);
    if (!pRoot) return false;
    for (KRXmlElement* p = oxml::FirstChild(pRoot, s_szOxmlRelationship); p; p = p->GetNextSiblingElement())
    {
        if (oxml::Attribute(p, L"Id") != sId) continue;
        // The loop has to end here, because its step would read the sibling of an element just
        // removed. As above, an id that is not found is no failure.
        pRoot->RemoveChild(p);
        break;
    }
    return WriteXmlFile(sRelsPath, doc, true);
}

// Links a KRFx file or a slide and returns its id, chosen by the extension in any case; other
// extensions give an empty id.
KRString KROpenXMLArchive::AddFileToPresentationRels(const KRString& sFileName)
{
    const int iDot = sFileName.Find(L'.', -1, false);
    KRString sExtension = iDot >= 0 ? sFileName.Mid(iDot + 1) : KRString();
    sExtension.ToUpper();
    const bool bKrfx = sExtension == L"KRFX" || sExtension == L"KRF";
    if (!bKrfx && sExtension != L"XML") return KRString();
    const KRString sType = bKrfx ? KRString(sm_szRelationTypeKrfx) : KRString(sm_szRelationTypeSlide);
    const KRString sPrefix = bKrfx ? KRString(sm_szKrfxRelationId) : KRString(L"rId");
    // KRFx files are stored under the application folder, and the package
    // relationships name them there, so that every target resolves.
    const KRString sKrfxTargets = m_sAppFolder + L"/krfxFiles/";
    const KRString sTarget = (bKrfx ? sKrfxTargets : KRString(L"slides/")) + sFileName;
    // KRFx files hang on the relationships of the whole package, slides on those of the main part,
    // so the two number series live in different parts.
    const KRString sRelsPath = bKrfx ? KRString(sm_szRelsPath) : m_sMainRelsPath;

    KRXmlDocument doc;
    KRXmlElement* pRoot = oxml::ReadPart(*this, sRelsPath, doc);
    if (!pRoot) return KRString();
    int iLargest = 0;
    bool bHasKrfx = false;
    for (KRXmlElement* p = oxml::FirstChild(pRoot, s_szOxmlRelationship); p; p = p->GetNextSiblingElement())
    {
        const KRString sId = oxml::Attribute(p, L"Id");
        // A file already linked keeps its id, and no number is used up.
        if (oxml::Attribute(p, L"Target") == sTarget) return sId;
        if (!sId.Contains(sPrefix)) continue;
        // The list entry krfxReference contains the prefix too. It sets the flag but counts as
        // number 0, so it does not shift the numbering.
        bHasKrfx = true;
        const int iNumber = OxmlIdNumber(sId, sPrefix.Length());
        if (iNumber > iLargest) iLargest = iNumber;
    }
    int iNext = 0;
    if (!oxml::NextNumber(iLargest, iNext)) return KRString();
    // The first KRFx file also brings in the relationship of the reference list. On a package
    // without any, this adds krfxReference and then krfx1; the next file adds only krfx2.
    if (bKrfx && !bHasKrfx)
    {
        KRXmlElement* pList = pRoot->AddChildElement(KRString(s_szOxmlRelationship));
        pList->AddAttributeString(KRString(L"Id"), KRString(L"krfxReference"));
        pList->AddAttributeString(KRString(L"Type"), sType);
        pList->AddAttributeString(KRString(L"Target"), sKrfxTargets + L"krfxReferenceIds.xml");
    }
    const KRString sNewId = sPrefix + KRString::Make(iNext);
    KRXmlElement* pRel = pRoot->AddChildElement(KRString(s_szOxmlRelationship));
    pRel->AddAttributeString(KRString(L"Id"), sNewId);
    pRel->AddAttributeString(KRString(L"Type"), sType);
    pRel->AddAttributeString(KRString(L"Target"), sTarget);
    return WriteXmlFile(sRelsPath, doc, true) ? sNewId : KRString();
}

// Turns a sample path into the next free one in its folder. With the application folder ppt,
// ../media/image1.png becomes ppt\media\image1.png; if that folder holds image1.png and
// image3.jpeg, the result is ppt\media\image4.png. Gaps such as image2 are not filled.
KRString KROpenXMLArchive::GetNextFileName(const KRString& sPath)
{
    KRString sWork = sPath;
    oxml::ToSeparator(sWork);
    sWork.Replace(KRString(L".."), m_sAppFolder);
    const int iLastSep = sWork.Find(L'\\', -1, false);
    if (iLastSep < 0) return KRString();
    const int k = iLastSep + 1;
    const KRString sFolder = sWork.Left(iLastSep);
    // The first dot after the folder, so dots in folder names do not count and chart1.xml.rels
    // keeps the whole extension xml.rels.
    const int iDot = sWork.Find(L'.', k);
    // The stem runs to the number of the file name (a sign before it
    // belongs to the number), or to its extension when it has none.
    int iStemEnd = iDot >= 0 ? iDot : sWork.Length();
    for (int i = k; i < sWork.Length(); ++i)
    {
        const wchar_t c = sWork[i];
        if (c < L'0' || c > L'9') continue;
        iStemEnd = i;
        if (i > k && (sWork[i - 1] == L'+' || sWork[i - 1] == L'-')) --iStemEnd;
        break;
    }
    const KRString sStem = sWork.Mid(k, iStemEnd - k);
    const KRString sExtension = iDot >= 0 ? sWork.Mid(iDot + 1) : KRString();

    KRStringArray asEntries;
    if (!FindFiles(sFolder, true, &asEntries)) return KRString();
    int iLargest = 0;
    for (int i = 0; i < asEntries.GetNumItems(); ++i)
    {
        KRString sEntry = asEntries.Get(i);
        oxml::ToSeparator(sEntry);
        KRString sName = sEntry.Mid(sEntry.Find(L'\\', -1, false) + 1);
        const int iNameDot = sName.Find(L'.');
        // The extension plays no part in the count: image3.jpeg takes number 3 for png files as
        // well.
        if (iNameDot >= 0) sName = sName.Left(iNameDot);
        const int iNumber = sName.Mid(sStem.Length()).AsInt(0);
        if (iNumber > iLargest) iLargest = iNumber;
    }
    int iNext = 0;
    if (!oxml::NextNumber(iLargest, iNext)) return KRString();
    return sFolder + sm_szPathSeparator + sStem + KRString::Make(iNext) + L"." + sExtension;
}

// Stores a document under a new numbered name in the folder of its type and returns the path, or
// an empty string for a type without a folder, a name that cannot be formed or a failed write.
KRString KROpenXMLArchive::RenameAndSaveDocument(KRXmlDocument& doc, TargetType& eType, bool bRelative)
{
    const wchar_t* pszName = nullptr;
    const wchar_t* pszFolder = nullptr;
    const wchar_t* pszExtension = L"xml";
    bool bRelsFolder = false;
    switch (eType)
    {
    case TARGET_ACTIVEX: pszName = L"activeX1"; pszFolder = L"activeX"; break;
    case TARGET_TAGS: pszName = L"tag1"; pszFolder = L"tags"; break;
    case TARGET_CHART: pszName = L"chart1"; pszFolder = L"charts"; break;
    case TARGET_CHART_RELS:
        pszName = L"chart1";
        pszFolder = L"charts";
        pszExtension = L"xml.rels";
        bRelsFolder = true;
        break;
    case TARGET_EMBEDDED_WORKBOOK:
        pszName = L"Microsoft_Office_Excel_Worksheet1";
        pszFolder = L"embeddings";
        pszExtension = L"xlsx";
        break;
    case TARGET_NOTES_SLIDE: pszName = L"notesSlide1"; pszFolder = L"notesSlides"; break;
    case TARGET_NOTES_SLIDE_RELS:
        pszName = L"notesSlide1";
        pszFolder = L"notesSlides";
        pszExtension = L"xml.rels";
        bRelsFolder = true;
        break;
    default: return KRString();
    }
    // The 1 in each name is only a sample. GetNextFileName cuts it off and puts the next number
    // there, so chart1 may be stored as chart5.
    KRString sTemplate = m_sAppFolder + sm_szPathSeparator + pszFolder + sm_szPathSeparator;
    // Relationship parts live one level deeper, as in ppt\charts\_rels\chart1.xml.rels.
    if (bRelsFolder) sTemplate += KRString(L"_rels") + sm_szPathSeparator;
    sTemplate += KRString(pszName) + L"." + pszExtension;
    KRString sPath = GetNextFileName(sTemplate);
    if (sPath.IsEmpty() || !WriteXmlFile(sPath, doc, false)) return KRString();
    if (bRelative)
    {
        // Makes the path fit for use as a target: ppt\charts\chart2.xml becomes
        // ../charts/chart2.xml. Without bRelative the caller gets the archive form with
        // backslashes.
        sPath.Replace(m_sAppFolder, KRString(L".."), 1);
        sPath.Replace(L'\\', L'/');
    }
    // No commit: the zip kit serves an entry added since opening when it is
    // read back, and a commit rewrites the whole package.
    return sPath;
}

bool KROpenXMLArchive::AddMediaFileToArchive(const KRString& sSourcePath, KRString& sTarget)
{
    // Opened only to learn whether it can be read. This comes before the lookup of known files, so
    // a source that has vanished fails even if it was copied earlier.
    std::FILE* pFile = oxml::OpenSourceFile(sSourcePath);
    if (!pFile) return false;
    std::fclose(pFile);
    // A source used several times is stored once; later calls get the target of the first copy.
    const KRString sKnown = m_embeddedFiles.GetInternalPath(sSourcePath);
    if (!sKnown.IsEmpty())
    {
        sTarget = sKnown;
        return true;
    }
    KRString sSource = sSourcePath;
    oxml::ToSeparator(sSource);
    const int iDot = sSource.Find(L'.', -1, false);
    const KRString sExtension = iDot >= 0 ? sSource.Mid(iDot + 1).AsLower() : KRString();
    const KRString sBase = sExtension == L"avi" ? KRString(L"video") : KRString(L"image");

    KRStringArray asEntries;
    if (!FindFiles(m_sAppFolder + sm_szPathSeparator + L"media", true, &asEntries)) return false;
    // Numbers n for which some entry contains the base name followed by n:
    // the decimal prefixes of each digit run after the base name. Only
    // numbers up to the entry count can decide the smallest free one.
    const int iCount = asEntries.GetNumItems();
    std::vector<bool> abUsed(static_cast<size_t>(iCount) + 2, false);
    for (int i = 0; i < iCount; ++i)
    {
        const KRString& sEntry = asEntries.Get(i);
        for (int iAt = sEntry.Find(sBase); iAt >= 0; iAt = sEntry.Find(sBase, iAt + 1))
        {
            int iPos = iAt + sBase.Length();
            // Candidate numbers have no leading zero, so image01 blocks none of them.
            if (iPos >= sEntry.Length() || sEntry[iPos] == L'0') continue;
            long long iValue = 0;
            for (; iPos < sEntry.Length() && sEntry[iPos] >= L'0' && sEntry[iPos] <= L'9'; ++iPos)
            {
                iValue = iValue * 10 + (sEntry[iPos] - L'0');
                // Leaves before the value could index past the end of abUsed, and long before a
                // long run of digits could overflow it.
                if (iValue > iCount + 1) break;
                abUsed[static_cast<size_t>(iValue)] = true;
            }
        }
    }
    int n = 1;
    while (abUsed[static_cast<size_t>(n)]) ++n;

    // Both JPEG spellings are stored as jpeg, so one Default entry serves them. Any other
    // extension fails here, before something is written and with sTarget unchanged.
    KRString sStoredExtension;
    if (sExtension == L"jpg" || sExtension == L"jpeg")
        sStoredExtension = L"jpeg";
    else if (sExtension == L"png" || sExtension == L"avi")
        sStoredExtension = sExtension;
    else
        return false;
    const KRString sName = sBase + KRString::Make(n) + L"." + sStoredExtension;
    const bool bWritten = WriteFile(m_sMediaFolder + sName, sSourcePath);
    // Called for every new file; from the second of an extension on, it finds the entry and adds
    // nothing.
    if (bWritten) (void)AddContentToContentTypesXml(sStoredExtension, OXML_CONTENT_DEFAULT);
    // The target is relative to the part that shows the picture: a slide lies one folder below ppt
    // and must step up, while the Word document lies beside its media folder.
    if (m_sAppFolder == sm_szPowerPoint)
        sTarget = KRString(L"../media/") + sName;
    else if (m_sAppFolder == sm_szWord)
        sTarget = KRString(L"media/") + sName;
    else
        sTarget = sName;
    // Remembered only after a successful write; otherwise a later call would return the target of
    // an entry that does not exist. sTarget is set even when writing failed, so callers must go by
    // the result.
    if (bWritten) m_embeddedFiles.AddPath(sSourcePath, sTarget);
    return bWritten;
}

bool KROpenXMLArchive::DeleteObsoleteFiles()
{
    // A path may be noted as obsolete more than once.
    m_aObsoleteFiles.RemoveDuplicates(false);
    for (int i = 0; i < m_aObsoleteFiles.GetNumItems(); ++i)
    {
        const KRString sPath = m_aObsoleteFiles.Get(i);
        // A part that is already gone is no error.
        if (FindFile(sPath) < 0) continue;
        if (!Delete(sPath))
        {
            // The list is emptied on failure as on success, so a later call does not try these
            // paths again.
            m_aObsoleteFiles.Free();
            return false;
        }
    }
    m_aObsoleteFiles.Free();
    // Must follow the deletions, because it drops the type entries of parts it can no longer find.
    // It closes and reopens the archive, even when the list was empty.
    ResetContentDoc();
    return true;
}
