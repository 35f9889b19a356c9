// Reading a word-processor template's markers: content controls tagged
// with report tags, group content controls and 3D viewer controls, into a
// content of typed tag lists. The walk follows the searches of the part
// document base: an outer search finds the top-level controls, a group
// search the members of a group, a full search every control inside a
// non-group control. Kinds are read from the tag's text after its first
// "_" (with every "REF_" removed), snapshot numbers from the two characters
// after "SIT".
//
// A part whose root is no w:document, or that has no w:body, holds no
// markers: the content stays as it was.

#include "impl/KROOpenXMLWordArchive.h"

#include "impl/KROOpenXMLArchive_p.h"

#include "zvlAssert.h"

#include <cmath>
#include <climits>

namespace {

using WordElementList = KROArray<KRXmlElement*, KRXmlElement*>;

bool WordReadIsNamed(const KRXmlElement* pElement, const wchar_t* pszName)
{
    return pElement && KRString(pElement->Value()) == pszName;
}

// The kind of a content control's tag; TABLE before the caller has looked
// for the table.
SitTypeTag WordReadSdtKind(const KRString& sTag)
{
    if (!sTag.Contains(KRString(L"SIT")) || !sTag.Contains(KRString(L"_"))) return SIT_TAG_UNKNOWN;
    KRString sPlain = sTag;
    sPlain.Replace(KRString(L"REF_"), KRString());
    const int iSep = sPlain.Find(L'_');
    const KRString sSuffix = iSep >= 0 ? sPlain.Mid(iSep + 1) : KRString();
    if (sSuffix == L"PICTURE") return SIT_TAG_PICTURE;
    if (sSuffix == L"TEXT") return SIT_TAG_TEXT;
    if (sSuffix == L"TITLE") return SIT_TAG_TITLE;
    if (sSuffix == L"TABLE") return SIT_TAG_TABLE;
    if (sSuffix == L"CHART") return SIT_TAG_CHART;
    if (sSuffix.StartsWith(KRString(L"$"))) return SIT_TAG_MACRO;
    return SIT_TAG_UNKNOWN;
}

} // namespace

// --- tag lists ----------------------------------------------------------------

bool KRWordDocumentTagArray::Exists(const KRString& sTag) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const KRWordDocumentTag* p = GetData(i);
        if (p->m_sTag == sTag && p->m_sParentTag.IsEmpty()) return true;
    }
    return false;
}

bool KRWordDocumentTagArray::HasGenericTag() const
{
    for (int i = 0; i < GetSize(); ++i)
        if (KRReportTag::IsGenericByPrefix(GetData(i)->m_sTag)) return true;
    return false;
}

KRIntArray KRWordDocumentTagArray::GetSitIndexes() const
{
    KRIntArray aiIndexes;
    for (int i = 0; i < GetSize(); ++i)
    {
        float fNumber = 0.0f;
        if (!KRReportTag::FirstNumber(GetData(i)->m_sTag, &fNumber)) continue;
        // A number that no int holds after the subtraction names no snapshot.
        const double dIndex = std::trunc(static_cast<double>(fNumber)) - 1.0;
        if (!(dIndex >= static_cast<double>(INT_MIN) && dIndex <= static_cast<double>(INT_MAX))) continue;
        aiIndexes.AddGrow(static_cast<int>(dIndex));
    }
    return aiIndexes;
}

// --- content -------------------------------------------------------------------

KRWordDocumentTagArray* KRWordDocumentContent::ArrayOfKind(SitTypeTag eType)
{
    switch (eType)
    {
    case SIT_TAG_PICTURE:
    case SIT_TAG_PICTURE_REF: return &m_aPictureTags;
    case SIT_TAG_TITLE:
    case SIT_TAG_TITLE_REF: return &m_aTitleTags;
    case SIT_TAG_TEXT:
    case SIT_TAG_TEXT_REF: return &m_aTextTags;
    case SIT_TAG_KRFX:
    case SIT_TAG_KRFX_REF: return &m_aKRFxTags;
    case SIT_TAG_MACRO:
    case SIT_TAG_MACRO_REF: return &m_aMacroTags;
    case SIT_TAG_TABLE:
    case SIT_TAG_TABLE_REF: return &m_aTableTags;
    case SIT_TAG_CHART:
    case SIT_TAG_CHART_REF: return &m_aChartTags;
    case SIT_TAG_UNKNOWN: return &m_aUnknownTags;
    default: return nullptr;
    }
}

void KRWordDocumentContent::AddTag(SitTypeTag eType, const KRString& sTag, const KRString& sParentTag,
                                   int iGroupIndex, bool bIsGroup)
{
    const KRWordDocumentTag tag(sTag, KRReportTag::RecordNumber(sTag), sParentTag, iGroupIndex, eType, bIsGroup);
    m_aAllTags.Add(tag);
    KRWordDocumentTagArray* pArray = ArrayOfKind(eType);
    ZVL_ASSERT_MSG(pArray, "Unhandled situation type tag");
    if (pArray) pArray->Add(tag);
}

const KRWordDocumentTagArray* KRWordDocumentContent::GetTags(SitTypeTag eType) const
{
    const KRWordDocumentTagArray* pArray = const_cast<KRWordDocumentContent*>(this)->ArrayOfKind(eType);
    ZVL_ASSERT_MSG(pArray, "Unhandled situation type tag");
    return pArray;
}

// --- document: reading ------------------------------------------------------------

KROpenXMLWordDocument::KROpenXMLWordDocument() : KROpenXMLDocument(false) {}

KROpenXMLWordDocument::~KROpenXMLWordDocument() = default;

KRXmlElement* KROpenXMLWordDocument::Body()
{
    KRXmlElement* pRoot = GetRootElement(KRString(L"w:document"));
    KRXmlElement* pBody = pRoot ? pRoot->GetFirstChildElement() : nullptr;
    return WordReadIsNamed(pBody, L"w:body") ? pBody : nullptr;
}

void KROpenXMLWordDocument::FindTaggedSdts(const KRString& sTag, WordElementList& aFound)
{
    WordElementList aAll;
    FindAllElements(Body(), KRString(L"w:sdt"), &aAll, true, false);
    for (int i = 0; i < aAll.GetSize(); ++i)
    {
        KRXmlElement* pSdt = aAll.GetAt(i);
        if (oxml::FirstChild(pSdt, L"w:sdtPr") && GetSdtName(pSdt) == sTag) aFound.Add(pSdt);
    }
}

KRString KROpenXMLWordDocument::GetSdtName(const KRXmlElement* pSdt) const
{
    const KRXmlElement* pProps = pSdt ? pSdt->GetFirstChildElement(KRString(L"w:sdtPr")) : nullptr;
    const KRXmlElement* pTag = pProps ? pProps->GetFirstChildElement(KRString(L"w:tag")) : nullptr;
    return oxml::Attribute(pTag, L"w:val");
}

void KROpenXMLWordDocument::GetDocumentContent(KRWordDocumentContent& content)
{
    KRXmlElement* pBody = Body();
    if (!pBody) return;
    WordElementList aTop;
    FindAllElements(pBody, KRString(L"w:sdt"), &aTop, false, false);
    int iGroup = 0;
    for (int i = 0; i < aTop.GetSize(); ++i)
    {
        KRXmlElement* pSdt = aTop.GetAt(i);
        ZVL_ASSERT_AS(pSdt, "pSdt");
        if (!pSdt) continue;
        const KRString sTag = GetSdtName(pSdt);
        if (IsSdtGroup(pSdt))
        {
            WordElementList aMembers;
            FindAllElements(pSdt, KRString(L"w:sdt"), &aMembers, true, false);
            for (int k = 0; k < aMembers.GetSize(); ++k)
                GetElementSdtContent(aMembers.GetAt(k), sTag, iGroup, content);
            GetElementControlsContent(pSdt, sTag, iGroup, content);
            ++iGroup;
        }
        GetElementSdtContent(pSdt, KRString(), -1, content);
    }
    GetElementControlsContent(pBody, KRString(), -1, content);
}

bool KROpenXMLWordDocument::AddSdtEntry(KRXmlElement* pSdt, const KRString& sParentTag, int iGroupIndex,
                                        KRWordDocumentContent& content)
{
    if (IsSdtGroup(pSdt))
    {
        content.AddTag(SIT_TAG_UNKNOWN, KRString(L"<group>"), sParentTag, iGroupIndex, true);
        return false;
    }
    const KRString sTag = GetSdtName(pSdt);
    SitTypeTag eKind = WordReadSdtKind(sTag);
    if (eKind == SIT_TAG_TABLE && !HasTable(pSdt)) eKind = SIT_TAG_UNKNOWN;
    content.AddTag(eKind, sTag, sParentTag, iGroupIndex, false);
    return true;
}

void KROpenXMLWordDocument::GetElementSdtContent(KRXmlElement* pSdt, const KRString& sParentTag, int iGroupIndex,
                                                 KRWordDocumentContent& content)
{
    if (!pSdt || !AddSdtEntry(pSdt, sParentTag, iGroupIndex, content)) return;
    const KRString sTag = GetSdtName(pSdt);
    // Every control below S is collected once under S and once under each
    // non-group control between S and it (a control nested k levels deep:
    // k entries). Visiting each one's own subtree again from every
    // ancestor would collect it once per path, 2^(k-1) times, which a
    // deeply nested template turns into an endless walk.
    WordElementList aInner;
    FindAllElements(pSdt, KRString(L"w:sdt"), &aInner, true, true);
    for (int i = 0; i < aInner.GetSize(); ++i)
    {
        KRXmlElement* pInner = aInner.GetAt(i);
        if (!AddSdtEntry(pInner, sTag, -1, content)) continue;
        const KRString sInnerTag = GetSdtName(pInner);
        WordElementList aBelow;
        FindAllElements(pInner, KRString(L"w:sdt"), &aBelow, true, true);
        for (int k = 0; k < aBelow.GetSize(); ++k) (void)AddSdtEntry(aBelow.GetAt(k), sInnerTag, -1, content);
    }
}

void KROpenXMLWordDocument::GetElementControlsContent(KRXmlElement* pElement, const KRString& sParentTag,
                                                      int iGroupIndex, KRWordDocumentContent& content)
{
    WordElementList aControls;
    FindAllElements(pElement, KRString(L"w:control"), &aControls, false, false);
    for (int i = 0; i < aControls.GetSize(); ++i)
    {
        const KRString sName = oxml::Attribute(aControls.GetAt(i), L"w:name");
        const bool bKrfx = sName.Contains(KRString(L"SIT")) && sName.Contains(KRString(L"_")) &&
                           sName.Contains(KRString(L"KRFX"));
        content.AddTag(bKrfx ? SIT_TAG_KRFX : SIT_TAG_UNKNOWN, sName, sParentTag, iGroupIndex, false);
    }
}

bool KROpenXMLWordDocument::HasTable(KRXmlElement* pSdt)
{
    if (!pSdt) return false;
    WordElementList aTables;
    FindAllElements(pSdt, KRString(L"w:tbl"), &aTables, true, false);
    return aTables.GetSize() > 0 || GetAncestor(pSdt, KRString(L"w:tbl")) != nullptr;
}

bool KROpenXMLWordDocument::IsInSdtGroup(KRXmlElement* pElement)
{
    for (TiXmlNode* pNode = pElement; pNode; pNode = pNode->Parent())
        if (IsSdtGroup(KRXmlElement::FromNode(pNode))) return true;
    return false;
}
