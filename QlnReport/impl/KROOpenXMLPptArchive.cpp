// Slide contents, slide documents and the presentation editor's fields.
//
// The slide readers share one walk: take the shape elements a reader
// visits, read each name, and sort it by the head and tail of the name into
// tags, reference tags or unknown names. The slide content keeps its
// fourteen tag lists by kind; every question it answers (generic, static,
// mixed) goes over those lists with the first-number rule.

#include "impl/KROOpenXMLPptArchive.h"

#include "impl/KROFormattedText.h"
#include "impl/KROOpenXMLArchive_p.h"

#include "zvlAssert.h"

#include <memory>

// --- KRSlideContent ------------------------------------------------------------

KRSlideContent::KRSlideContent() = default;

KRSlideContent::KRSlideContent(const KRSlideContent& other) = default;

KRSlideContent::~KRSlideContent() = default;

// Maps a kind to the member that holds its tags. The pointer stays valid only as long as this
// slide content lives. Unknown names have no case here, so code that wants them has to go to
// GetUnknownTags, as KRSlideContentPtrArray::GetTags does.
const KRStringArray* KRSlideContent::ListOfKind(SitTypeTag eKind) const
{
    switch (eKind)
    {
    case SIT_TAG_PICTURE: return &m_aPictureTags;
    case SIT_TAG_PICTURE_REF: return &m_aPictureRefTags;
    case SIT_TAG_TITLE: return &m_aTitleTags;
    case SIT_TAG_TITLE_REF: return &m_aTitleRefTags;
    case SIT_TAG_TEXT: return &m_aTextTags;
    case SIT_TAG_TEXT_REF: return &m_aTextRefTags;
    case SIT_TAG_KRFX: return &m_aKRFxTags;
    case SIT_TAG_KRFX_REF: return &m_aKRFxRefTags;
    case SIT_TAG_MACRO: return &m_aMacroTags;
    case SIT_TAG_MACRO_REF: return &m_aMacroRefTags;
    case SIT_TAG_TABLE: return &m_aTableTags;
    case SIT_TAG_TABLE_REF: return &m_aTableRefTags;
    case SIT_TAG_CHART: return &m_aChartTags;
    case SIT_TAG_CHART_REF: return &m_aChartRefTags;
    default: return nullptr;
    }
}

KRStringArray KRSlideContent::GetSitTags(SitTypeTag eKind) const
{
    const KRStringArray* pList = ListOfKind(eKind);
    return pList ? *pList : KRStringArray();
}

namespace {

// The plain kinds in the order the combined lists use.
const SitTypeTag s_aeSlideCombinedKinds[7] = {SIT_TAG_TITLE, SIT_TAG_TEXT,  SIT_TAG_PICTURE, SIT_TAG_KRFX,
                                              SIT_TAG_MACRO, SIT_TAG_TABLE, SIT_TAG_CHART};
// The kinds whose tags are generic when they have no number.
const SitTypeTag s_aeSlideNumberedKinds[6] = {SIT_TAG_TITLE, SIT_TAG_TEXT,  SIT_TAG_PICTURE,
                                              SIT_TAG_KRFX,  SIT_TAG_TABLE, SIT_TAG_CHART};

// Gets the reference kind by adding one to the plain kind, so in the enumeration each reference
// value must directly follow its plain value. A value put between such a pair would make
// ListOfKind answer another list or null, and the callers in this class dereference the result
// unchecked.
SitTypeTag SlideKind(SitTypeTag ePlain, bool bReference)
{
    return static_cast<SitTypeTag>(ePlain + (bReference ? 1 : 0));
}

bool SlideHasNumber(const KRString& sTag)
{
    return KRReportTag::FirstNumber(sTag, nullptr);
}

} // namespace

KRStringArray KRSlideContent::GetSitTags() const
{
    KRStringArray asAll;
    // The dereference needs no null test because each of the seven combined kinds has a case in
    // ListOfKind. A kind added to the array needs a case there first.
    for (SitTypeTag eKind : s_aeSlideCombinedKinds) asAll.AddGrow(*ListOfKind(eKind));
    return asAll;
}

KRStringArray KRSlideContent::GetRefTags() const
{
    KRStringArray asAll;
    for (SitTypeTag eKind : s_aeSlideCombinedKinds) asAll.AddGrow(*ListOfKind(SlideKind(eKind, true)));
    return asAll;
}

// Titles, texts, pictures, KRFx, tables and charts count as generic when the name has no number.
// Fields are judged by their text instead, since a number may also come from the part behind the
// dollar sign: a name with "SIT_$" is generic, while "SIT2_$" does not match because the digit
// stands between "SIT" and "_$".
bool KRSlideContent::IsGeneric(bool bReference) const
{
    for (SitTypeTag eKind : s_aeSlideNumberedKinds)
    {
        const KRStringArray& asTags = *ListOfKind(SlideKind(eKind, bReference));
        for (int i = 0; i < asTags.GetNumItems(); ++i)
            if (!SlideHasNumber(asTags.Get(i))) return true;
    }
    const KRStringArray& asFields = *ListOfKind(SlideKind(SIT_TAG_MACRO, bReference));
    for (int i = 0; i < asFields.GetNumItems(); ++i)
        if (asFields.Get(i).Contains(KRString(L"SIT_$"))) return true;
    return false;
}

// The result is emptied first, so after false it holds nothing from an earlier call. Tags with a
// negative index add nothing, and repeated ones count once: indexes 4, 1, 4 give 1, 4.
bool KRSlideContent::GetStaticSituationIndexes(SitTypeTag eKind, KRIntArray& aiIndexes) const
{
    aiIndexes.Free();
    const KRStringArray* pList = ListOfKind(eKind);
    if (!pList) return false;
    for (int i = 0; i < pList->GetNumItems(); ++i)
    {
        const int iIndex = KRReportTag::FirstNumberIndex(pList->Get(i));
        if (iIndex >= 0) aiIndexes.AddSortedUniqueGrow(iIndex);
    }
    return aiIndexes.GetNumItems() > 0;
}

// Goes over the plain and reference lists of all seven kinds, fields included, and stops at the
// first tag with an index. Unknown names are not looked at, so a number in one of them does not
// make the slide static.
bool KRSlideContent::ContainsStaticTags() const
{
    for (SitTypeTag eKind : s_aeSlideCombinedKinds)
        for (bool bReference : {false, true})
        {
            const KRStringArray& asTags = *ListOfKind(SlideKind(eKind, bReference));
            for (int i = 0; i < asTags.GetNumItems(); ++i)
                if (KRReportTag::FirstNumberIndex(asTags.Get(i)) >= 0) return true;
        }
    return false;
}

// Works for any kind that has a list, not just KRFx. It notes which sort each tag belongs to and
// stops once both have been seen; a list with fewer than two tags can therefore never be mixed.
bool KRSlideContent::HasMixedKRFxTags(SitTypeTag eKind) const
{
    const KRStringArray* pList = ListOfKind(eKind);
    if (!pList) return false;
    bool bNumbered = false;
    bool bGeneric = false;
    for (int i = 0; i < pList->GetNumItems(); ++i)
    {
        (SlideHasNumber(pList->Get(i)) ? bNumbered : bGeneric) = true;
        if (bNumbered && bGeneric) return true;
    }
    return false;
}

// The two lists are judged apart: a numbered plain tag beside an unnumbered reference tag is not a
// mixture.
bool KRSlideContent::HasMixedKRFxTags() const
{
    return HasMixedKRFxTags(SIT_TAG_KRFX) || HasMixedKRFxTags(SIT_TAG_KRFX_REF);
}

// Looks only at whether the lists have entries, not at numbers, so a numbered title, text or field
// tag also gives true.
bool KRSlideContent::HasGenericTextualTags() const
{
    for (SitTypeTag eKind : {SIT_TAG_TITLE, SIT_TAG_TEXT, SIT_TAG_MACRO})
        for (bool bReference : {false, true})
            if (ListOfKind(SlideKind(eKind, bReference))->GetNumItems() > 0) return true;
    return false;
}

// --- KRSlideContentPtrArray ---------------------------------------------------

KRSlideContentPtrArray::KRSlideContentPtrArray() = default;

KRSlideContentPtrArray::~KRSlideContentPtrArray() = default;

// Slides are tried in list order, and all lists of one slide come before the next slide, so with a
// name on two slides the earlier slide wins whatever the kind. The slide returned stays owned by
// this array.
KRSlideContent* KRSlideContentPtrArray::GetSlideByTag(const KRString& sTag) const
{
    // Field and table tags are not among the searched kinds; a name held only in those lists does
    // not lead to its slide.
    static const SitTypeTag s_aeSearched[5] = {SIT_TAG_TITLE, SIT_TAG_PICTURE, SIT_TAG_KRFX, SIT_TAG_TEXT,
                                               SIT_TAG_CHART};
    for (int i = 0; i < GetSize(); ++i)
    {
        KRSlideContent* pSlide = GetAt(i);
        ZVL_ASSERT(pSlide);
        if (!pSlide) continue;
        for (SitTypeTag eKind : s_aeSearched)
            for (bool bReference : {false, true})
                if (pSlide->GetSitTags(SlideKind(eKind, bReference)).Find(sTag) >= 0) return pSlide;
        if (pSlide->GetUnknownTags()->Find(sTag) >= 0) return pSlide;
    }
    return nullptr;
}

KRSlideContent* KRSlideContentPtrArray::GetSlideByName(const KRString& sFileName) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        KRSlideContent* pSlide = GetAt(i);
        ZVL_ASSERT(pSlide);
        if (pSlide && pSlide->GetSlideFilename() == sFileName) return pSlide;
    }
    return nullptr;
}

// Whatever asTags held before is dropped, so the number answered covers this call alone. A kind
// that has no list gives 0.
int KRSlideContentPtrArray::GetTags(SitTypeTag eKind, KRStringArray& asTags) const
{
    asTags.Free();
    for (int i = 0; i < GetSize(); ++i)
    {
        const KRSlideContent* pSlide = GetAt(i);
        ZVL_ASSERT(pSlide);
        if (!pSlide) continue;
        // Unknown names need their own branch because GetSitTags answers an empty list for that
        // kind.
        if (eKind == SIT_TAG_UNKNOWN)
            asTags.AddGrow(*pSlide->GetUnknownTags());
        else
            asTags.AddGrow(pSlide->GetSitTags(eKind));
    }
    return asTags.GetNumItems();
}

// The result is never null; without static slides it is an empty list, which the caller must
// delete as well. Its entries must not be used once this array has dropped the slides.
KRSlideContentRefArray* KRSlideContentPtrArray::GetStaticSlides() const
{
    auto* pStatic = new KRSlideContentRefArray;
    for (int i = 0; i < GetSize(); ++i)
    {
        KRSlideContent* pSlide = GetAt(i);
        ZVL_ASSERT(pSlide);
        if (pSlide && pSlide->ContainsStaticTags()) pStatic->Add(pSlide);
    }
    return pStatic;
}

KRIntArray KRSlideContentPtrArray::HasMixedKRFxTags() const
{
    KRIntArray aiPositions;
    for (int i = 0; i < GetSize(); ++i)
    {
        const KRSlideContent* pSlide = GetAt(i);
        ZVL_ASSERT(pSlide);
        // Counts positions in the array, not hits: mixed slides at indexes 0 and 2 give 1 and 3.
        if (pSlide && pSlide->HasMixedKRFxTags()) aiPositions.AddGrow(i + 1);
    }
    return aiPositions;
}

// --- KROpenXMLSlideDocument ---------------------------------------------------

namespace {

using SlideElementList = KROArray<KRXmlElement*, KRXmlElement*>;

// A missing element or a path that leads nowhere gives a null element to read from; callers treat
// an empty name as a shape to pass over.
KRString SlideName(KRXmlElement* pElement, const wchar_t* pszPath)
{
    return oxml::Attribute(pElement ? pElement->GetFirstChildFromPath(KRString(pszPath)) : nullptr, L"name");
}

bool SlideIsTitlePlaceholder(KRXmlElement* pShape)
{
    const KRXmlElement* pPh = pShape->GetFirstChildFromPath(KRString(L"p:nvSpPr/p:nvPr/p:ph"));
    bool bFound = false;
    KRString sType = pPh ? pPh->GetAttributeString(KRString(L"type"), KRString(), &bFound) : KRString();
    // PresentationML spells these types with inner capitals, as in ctrTitle and subTitle, so the
    // comparison below needs the lower-case form. A shape without p:ph leaves the type empty and
    // is no title.
    sType.ToLower();
    return sType == L"title" || sType == L"ctrtitle" || sType == L"subtitle";
}

// Sorts each non-empty name into tags, reference tags or (when given)
// unknown names.
void SlideSortNames(const SlideElementList& aElements, const wchar_t* pszNamePath, const wchar_t* pszKind,
                    KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown)
{
    // Only appends, so emptying the lists is up to the reader. The reference test comes first and
    // decides for a name that would pass both tests. Without pUnknown, names that are no tag are
    // dropped.
    for (int i = 0; i < aElements.GetSize(); ++i)
    {
        const KRString sName = SlideName(aElements.GetAt(i), pszNamePath);
        if (sName.IsEmpty()) continue;
        if (KRReportTag::IsRefTagOfKind(sName, pszKind))
            pRefTags->AddGrow(sName);
        else if (KRReportTag::IsPlainTagOfKind(sName, pszKind))
            pTags->AddGrow(sName);
        else if (pUnknown)
            pUnknown->AddGrow(sName);
    }
}

// The direct children of that name (all of them, or the title placeholders).
void SlideChildren(KRXmlElement* pTree, const wchar_t* pszName, bool bTitlesOnly, SlideElementList& aOut)
{
    // Walks siblings only, so a shape nested in a p:grpSp group is not visited.
    for (KRXmlElement* p = oxml::FirstChild(pTree, pszName); p; p = p->GetNextSiblingElement(KRString(pszName)))
        if (!bTitlesOnly || SlideIsTitlePlaceholder(p)) aOut.Add(p);
}

// The graphic frames below the tree that hold a:graphic/a:graphicData/<what>.
void SlideFrames(KRXmlElement* pTree, const wchar_t* pszContent, SlideElementList& aOut)
{
    // Unlike SlideChildren this searches below the tree at any depth, so frames inside groups are
    // found too. The content test then keeps tables and charts apart, for both sit in a
    // p:graphicFrame.
    SlideElementList aFrames;
    KROpenXMLDocument::FindAllElements(pTree, KRString(L"p:graphicFrame"), &aFrames, true, true);
    const KRString sPath = KRString(L"a:graphic/a:graphicData/") + pszContent;
    for (int i = 0; i < aFrames.GetSize(); ++i)
    {
        KRXmlElement* pFrame = aFrames.GetAt(i);
        ZVL_ASSERT(pFrame);
        if (pFrame && pFrame->GetFirstChildFromPath(sPath)) aOut.Add(pFrame);
    }
}

// The fallback picture name of a 3D viewer control's alternate content.
KRString SlideControlName(KRXmlElement* pAlternate)
{
    return SlideName(pAlternate, L"mc:Fallback/p:control/p:pic/p:nvPicPr/p:cNvPr");
}

// The first mc:AlternateContent of the controls, found as the KRFx readers
// find it.
KRXmlElement* SlideFirstAlternate(KRXmlElement* pControls)
{
    return pControls ? pControls->GetSubChildElement(pControls, KRString(L"mc:AlternateContent")) : nullptr;
}

} // namespace

KROpenXMLSlideDocument::KROpenXMLSlideDocument(bool bDeclaration, KROpenXMLPresentation* pPresentation)
    : KROpenXMLDocument(bDeclaration), m_pPresentation(pPresentation)
{
}

KROpenXMLSlideDocument::~KROpenXMLSlideDocument() = default;

// Gives null for a document whose root is not p:sld and for a slide without a shape tree; the
// readers then answer false. The element belongs to this document.
KRXmlElement* KROpenXMLSlideDocument::ShapeTree()
{
    KRXmlElement* pRoot = GetRootElement(KRString(L"p:sld"));
    return pRoot ? pRoot->GetFirstChildFromPath(KRString(L"p:cSld/p:spTree")) : nullptr;
}

// Shared opening of the tag readers. It relies on their parameter names and leaves pTree and
// aElements declared in the reader, so it must stand once at the top. The tag lists are emptied
// before the tree is looked up, so a missing tree gives false with empty lists. pUnknown is not
// emptied, which lets GetSlideTags collect names over several readers.
#define KR_SLIDE_READER_START()                           \
    if (!pTags || !pRefTags || !pUnknown) return false;   \
    pTags->Free();                                   \
    pRefTags->Free();                                \
    KRXmlElement* pTree = ShapeTree();                    \
    if (!pTree) return false;                             \
    SlideElementList aElements

// Visits every direct shape, title placeholders included, so pUnknown also receives title and
// field names. GetSlideTags depends on this to find those tags in shapes that are no placeholder.
bool KROpenXMLSlideDocument::GetTextTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown)
{
    KR_SLIDE_READER_START();
    SlideChildren(pTree, L"p:sp", false, aElements);
    SlideSortNames(aElements, L"p:nvSpPr/p:cNvPr", L"TEXT", pTags, pRefTags, pUnknown);
    return true;
}

// Sees title placeholders only; title tags on other shapes reach the slide content through the
// extra lists of GetSlideTags.
bool KROpenXMLSlideDocument::GetTitleTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown)
{
    KR_SLIDE_READER_START();
    SlideChildren(pTree, L"p:sp", true, aElements);
    SlideSortNames(aElements, L"p:nvSpPr/p:cNvPr", L"TITLE", pTags, pRefTags, pUnknown);
    return true;
}

bool KROpenXMLSlideDocument::GetPictureTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown)
{
    KR_SLIDE_READER_START();
    SlideChildren(pTree, L"p:pic", false, aElements);
    // Pictures with other names are dropped instead of reported as unknown, yet pUnknown must
    // still not be null, as the shared opening checks it.
    SlideSortNames(aElements, L"p:nvPicPr/p:cNvPr", L"PICTURE", pTags, pRefTags, nullptr);
    return true;
}

bool KROpenXMLSlideDocument::GetTableTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown)
{
    KR_SLIDE_READER_START();
    SlideFrames(pTree, L"a:tbl", aElements);
    // Only frames holding a table get here, so a chart frame's name is never reported as unknown
    // by this reader; a table frame without a TABLE tag is.
    SlideSortNames(aElements, L"p:nvGraphicFramePr/p:cNvPr", L"TABLE", pTags, pRefTags, pUnknown);
    return true;
}

bool KROpenXMLSlideDocument::GetChartTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown)
{
    KR_SLIDE_READER_START();
    SlideFrames(pTree, L"c:chart", aElements);
    SlideSortNames(aElements, L"p:nvGraphicFramePr/p:cNvPr", L"CHART", pTags, pRefTags, pUnknown);
    return true;
}

// Sorts the names of title placeholders by their head when they contain "_$": "REF_$Date" is a
// reference, "SIT2_$Name" a plain field tag and "My_$Name" unknown.
bool KROpenXMLSlideDocument::GetMacroTags(KRStringArray* pTags, KRStringArray* pRefTags, KRStringArray* pUnknown)
{
    KR_SLIDE_READER_START();
    SlideChildren(pTree, L"p:sp", true, aElements);
    for (int i = 0; i < aElements.GetSize(); ++i)
    {
        const KRString sName = SlideName(aElements.GetAt(i), L"p:nvSpPr/p:cNvPr");
        if (sName.IsEmpty()) continue;
        const KRString sHead = KRReportTag::Head(sName);
        if (sName.Contains(KRString(L"_$")))
        {
            if (sHead == L"REF")
                pRefTags->AddGrow(sName);
            else if (sHead.StartsWith(KRString(L"SIT")))
                pTags->AddGrow(sName);
            else
                pUnknown->AddGrow(sName);
            continue;
        }
        // Names ending in TITLE or TEXT are left out here because the title and text readers deal
        // with them; any other tail makes the name unknown.
        const KRString sTail = KRReportTag::Tail(sName);
        if (sTail.CompareNoCase(KRString(L"TITLE")) != 0 && sTail.CompareNoCase(KRString(L"TEXT")) != 0)
            pUnknown->AddGrow(sName);
    }
    return true;
}

#undef KR_SLIDE_READER_START

// The presentation parses the part into a document of its own, so changes made only in this
// document's tree do not show in the result.
bool KROpenXMLSlideDocument::GetKRFXTags(const KRString& sSlideFile, KRStringArray* pTags, KRStringArray* pRefTags,
                                         KRStringArray* pUnknown)
{
    return m_pPresentation && m_pPresentation->GetKRFxTagsFromSlide(sSlideFile, pTags, pRefTags, pUnknown);
}

// The text reader goes first because it sees all direct shapes; what it cannot place is sorted
// again here into field tags, title tags and unknown names. The later readers add their own kind.
// When a reader answers false its setters are skipped, so the content keeps the lists it came
// with.
bool KROpenXMLSlideDocument::GetSlideTags(KRSlideContent* pContent)
{
    if (!pContent) return false;
    KRStringArray asTags;
    KRStringArray asRefTags;
    // Kept apart from asUnknown, since title and field names land here too and must not end up as
    // unknown before they are sorted.
    KRStringArray asOthers;
    // The extra lists need their own storage because each reader empties asTags and asRefTags;
    // they are merged once the title and field readers have run.
    KRStringArray asExtraTitles;
    KRStringArray asExtraTitleRefs;
    KRStringArray asExtraFields;
    KRStringArray asExtraFieldRefs;
    KRStringArray asUnknown;
    bool bTitleFound = false;
    bool bFieldFound = false;
    if (GetTextTags(&asTags, &asRefTags, &asOthers))
    {
        pContent->SetTextTags(asTags);
        pContent->SetTextRefTags(asRefTags);
        for (int i = 0; i < asOthers.GetNumItems(); ++i)
        {
            const KRString& sName = asOthers.Get(i);
            const KRString sHead = KRReportTag::Head(sName);
            if (sName.Contains(KRString(L"$")))
            {
                if (sHead == L"REF")
                    asExtraFieldRefs.AddGrow(sName);
                else if (sHead.StartsWith(KRString(L"SIT")))
                    asExtraFields.AddGrow(sName);
                else
                {
                    asUnknown.AddGrow(sName);
                    // Skips the flag below, so a name with a dollar sign but a foreign head does
                    // not count as a field.
                    continue;
                }
                bFieldFound = true;
            }
            else if (KRReportTag::IsRefTagOfKind(sName, L"TITLE"))
            {
                asExtraTitleRefs.AddGrow(sName);
                bTitleFound = true;
            }
            else if (KRReportTag::IsPlainTagOfKind(sName, L"TITLE"))
            {
                asExtraTitles.AddGrow(sName);
                bTitleFound = true;
            }
            else
            {
                asUnknown.AddGrow(sName);
            }
        }
    }
    if (GetTitleTags(&asTags, &asRefTags, &asUnknown) || bTitleFound)
    {
        asTags.AddGrow(asExtraTitles);
        asRefTags.AddGrow(asExtraTitleRefs);
        pContent->SetTitleTags(asTags);
        pContent->SetTitleRefTags(asRefTags);
    }
    if (GetPictureTags(&asTags, &asRefTags, &asUnknown))
    {
        pContent->SetPictureTags(asTags);
        pContent->SetPictureRefTags(asRefTags);
    }
    if (GetKRFXTags(pContent->GetSlideFilename(), &asTags, &asRefTags, &asUnknown))
    {
        pContent->SetKRFxTags(asTags);
        pContent->SetKRFxRefTags(asRefTags);
    }
    if (GetTableTags(&asTags, &asRefTags, &asUnknown))
    {
        pContent->SetTableTags(asTags);
        pContent->SetTableRefTags(asRefTags);
    }
    if (GetChartTags(&asTags, &asRefTags, &asUnknown))
    {
        pContent->SetChartTags(asTags);
        pContent->SetChartRefTags(asRefTags);
    }
    // The readers that fail leave the lists as they were: fresh ones here.
    asTags.Free();
    asRefTags.Free();
    if (GetMacroTags(&asTags, &asRefTags, &asUnknown) || bFieldFound)
    {
        asTags.AddGrow(asExtraFields);
        asRefTags.AddGrow(asExtraFieldRefs);
        pContent->SetMacroTags(asTags);
        pContent->SetMacroRefTags(asRefTags);
    }
    // One title placeholder can be reported by the text, title and field readers: "My_Logo"
    // arrives three times and must be listed once.
    asUnknown.RemoveDuplicates(false);
    pContent->SetUnknownTags(asUnknown);
    return true;
}

void KROpenXMLSlideDocument::FindAllElements(KRXmlElement* pRoot, const KRString& sName,
                                             KROArray<KRXmlElement*, KRXmlElement*>* pList)
{
    KROpenXMLDocument::FindAllElements(pRoot, sName, pList, true, true);
}

KRXmlElement* KROpenXMLSlideDocument::GetKRFxElementByName(const KRString& sName)
{
    KRXmlElement* pRoot = GetRootElement(KRString(L"p:sld"));
    KRXmlElement* pControls = oxml::FirstChild(oxml::FirstChild(pRoot, L"p:cSld"), L"p:controls");
    // Walks the controls exactly as GetKRFxTagsFromSlide does, so a name listed there is found
    // here. With equal names the first control wins. The element comes from mc:Fallback, not from
    // the mc:Choice branch.
    for (KRXmlElement* p = SlideFirstAlternate(pControls); p;
         p = p->GetNextSiblingElement(KRString(L"mc:AlternateContent")))
        if (SlideControlName(p) == sName) return p->GetFirstChildFromPath(KRString(L"mc:Fallback/p:control"));
    return nullptr;
}

// The look of the first paragraph and its first run is carried over to all new text; formatting of
// later paragraphs and runs is lost. Entries A, line break, B give two paragraphs, and an empty
// array still leaves one empty paragraph, which a DrawingML text body requires.
bool KROpenXMLSlideDocument::EditTextElement(KRXmlElement* pTextBody, const KRFormattedTextArray& runs)
{
    ZVL_ASSERT(pTextBody);
    if (!pTextBody) return false;
    KRXmlElement* pFirstPara = oxml::FirstChild(pTextBody, L"a:p");
    KRXmlElement* pFirstRun = oxml::FirstChild(pFirstPara, L"a:r");
    const KRXmlElement* pParaProps = oxml::FirstChild(pFirstPara, L"a:pPr");
    const KRXmlElement* pRunProps = oxml::FirstChild(pFirstRun, L"a:rPr");
    // Copies, since the paragraphs that hold them are removed.
    const std::unique_ptr<TiXmlNode> paraProps(pParaProps ? pParaProps->Clone() : nullptr);
    // Without run properties an empty a:rPr serves as the template, so there is always an element
    // to carry bold, italic and underline.
    const std::unique_ptr<TiXmlNode> runProps(pRunProps ? pRunProps->Clone() : new KRXmlElement("a:rPr"));
    for (KRXmlElement* p = pFirstPara; p;)
    {
        // The next paragraph is fetched first because RemoveChild deletes the node. Only a:p
        // elements go, so a:bodyPr and a:lstStyle stay in front of the paragraphs added later, as
        // the schema orders them.
        KRXmlElement* pNext = p->GetNextSiblingElement(KRString(L"a:p"));
        pTextBody->RemoveChild(p);
        p = pNext;
    }
    const auto newParagraph = [&]() {
        KRXmlElement* pPara = pTextBody->AddChildElement(KRString(L"a:p"));
        // InsertEndChild adds a copy, so the same template serves each paragraph. It goes in
        // before any run because a:pPr must be the first child.
        if (paraProps) pPara->InsertEndChild(*paraProps);
        return pPara;
    };
    KRXmlElement* pCurrent = newParagraph();
    for (int i = 0; i < runs.GetSize(); ++i)
    {
        const KRFormattedText& run = runs.GetAt(i);
        // A line break opens a new a:p rather than an a:br, and text in the break entry itself is
        // not written.
        if (run.m_bLineBreak)
        {
            pCurrent = newParagraph();
            continue;
        }
        KRXmlElement* pRun = pCurrent->AddChildElement(KRString(L"a:r"));
        // The properties go in before a:t, as the schema demands. The attributes below are set on
        // the inserted copy, so one run's settings do not leak into the template used for the
        // next.
        KRXmlElement* pProps = KRXmlElement::FromNode(pRun->InsertEndChild(*runProps));
        if (pProps)
        {
            // Written for off as well as on, since the copied properties come from the old first
            // run and may say otherwise.
            pProps->AddAttributeString(KRString(L"b"), KRString(run.m_bBold ? L"1" : L"0"));
            pProps->AddAttributeString(KRString(L"i"), KRString(run.m_bItalic ? L"1" : L"0"));
            pProps->AddAttributeString(KRString(L"u"), KRString(run.m_bUnderline ? L"sng" : L"none"));
            pProps->AddAttributeString(KRString(L"dirty"), KRString(L"0"));
            pProps->AddAttributeString(KRString(L"smtClean"), KRString(L"0"));
        }
        pRun->AddChildElement(KRString(L"a:t"), run.m_sText);
    }
    return true;
}

// --- KROpenXMLPresentation ----------------------------------------------------

KROpenXMLPresentation::KROpenXMLPresentation() : m_pSlideContentArray(new KRSlideContentPtrArray)
{
    // The slides, media and krfx folders end with a separator, so a file name can be appended
    // directly, as GetKRFxTagsFromSlide does; m_sAppFolder has none.
    const KRString sSep(sm_szPathSeparator);
    const KRString sPpt(sm_szPowerPoint);
    m_sAppFolder = sPpt;
    m_sKrfxFolder = sPpt + sSep + L"krfxFiles" + sSep;
    m_sMainRelsPath = sPpt + sSep + L"_rels" + sSep + L"presentation.xml.rels";
    m_sSlideContentType = L"application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
    m_sTagsContentType = L"application/vnd.openxmlformats-officedocument.presentationml.tags+xml";
    m_sMediaFolder = sPpt + sSep + L"media" + sSep;
    m_sSlidesFolder = sPpt + sSep + L"slides" + sSep;
    m_sPresentationXmlPath = sPpt + sSep + L"presentation.xml";
}

KROpenXMLPresentation::~KROpenXMLPresentation()
{
    // The presentation owns the array given out by GetSlideContentArray, and the array owns its
    // slides, so pointers to either end here.
    delete m_pSlideContentArray;
}

// Both tag lists are emptied before the part is read. pUnknown is only checked for null: control
// names that are no KRFx tag are dropped, not reported.
bool KROpenXMLPresentation::GetKRFxTagsFromSlide(const KRString& sSlideFile, KRStringArray* pTags,
                                                 KRStringArray* pRefTags, KRStringArray* pUnknown)
{
    if (!pTags || !pRefTags || !pUnknown) return false;
    pTags->Free();
    pRefTags->Free();
    KRXmlDocument doc;
    if (!ReadXmlFile(m_sSlidesFolder + sSlideFile, &doc)) return true;
    KRXmlElement* pSlide = oxml::FirstChild(doc.GetRootElement(KRString(L"p:sld")), L"p:cSld");
    KRXmlElement* pControls = oxml::FirstChild(pSlide, L"p:controls");
    // A readable slide without controls gives false, while an unreadable part gives true.
    // GetSlideTags therefore leaves the content's KRFx lists alone in the first case and sets them
    // empty in the second.
    if (!pControls) return false;
    for (KRXmlElement* p = SlideFirstAlternate(pControls); p;
         p = p->GetNextSiblingElement(KRString(L"mc:AlternateContent")))
    {
        const KRString sName = SlideControlName(p);
        if (sName.IsEmpty()) continue;
        // Only head and tail decide, so the middle is free: "SIT3_Model_KRFX" has the head SIT3
        // and the tail KRFX and is a plain tag.
        if (KRReportTag::Head(sName).StartsWith(KRString(L"SIT")) && KRReportTag::Tail(sName) == L"KRFX")
            pTags->AddGrow(sName);
        else if (KRReportTag::IsRefTagOfKind(sName, L"KRFX"))
            pRefTags->AddGrow(sName);
    }
    return true;
}
