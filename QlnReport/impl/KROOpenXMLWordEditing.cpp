// Filling a word-processor document's markers in memory: titles, formatted
// texts and field values written as runs into tagged content controls,
// pictures pointed at by relationship ids formed from the tag ("rId" + tag,
// "rId" + tag + "_C" for the hyperlink), a picture content control put in
// place of a 3D viewer control, a 3D control pointed at another ActiveX
// part, and the renumbering of a group's copy for one snapshot. The package
// editor reads the part, calls one of these and writes the part back; the
// relationships and media are its own.
//
// Sizes: a picture is fitted into its frame with the picture's ratio; a
// ratio of no use (a height of 0, an overflow) keeps the frame's size.
// Snapshot numbers are formed in a 64-bit int, so the index INT_MAX gives
// the number 2147483648 rather than a wrapped one.

#include "impl/KROOpenXMLWordArchive.h"

#include "impl/KROOpenXMLArchive_p.h"

#include "Foundation/KROCoord2D.h"

#include "zvlAssert.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using WordEditList = KROArray<KRXmlElement*, KRXmlElement*>;

const wchar_t* const s_szWordEditDrawingMain = L"http://schemas.openxmlformats.org/drawingml/2006/main";
const wchar_t* const s_szWordEditDrawingPicture = L"http://schemas.openxmlformats.org/drawingml/2006/picture";

KRXmlElement* WordEditCopy(const KRXmlElement* pElement)
{
    return pElement ? KRXmlElement::FromNode(pElement->Clone()) : nullptr;
}

// Appends a child with one attribute.
KRXmlElement* WordEditChild(KRXmlElement* pParent, const wchar_t* pszName, const wchar_t* pszAttribute = nullptr,
                            const KRString& sValue = KRString())
{
    KRXmlElement* p = pParent->AddChildElement(KRString(pszName));
    if (pszAttribute) p->AddAttributeString(KRString(pszAttribute), sValue);
    return p;
}

// "SIT" + (i + 1) + "_" for every "SIT_" of the text.
void WordEditNumberTag(KRString& sText, int iIndex)
{
    const KRString sNumbered = KRString::MakeForm("SIT%lld_", static_cast<long long>(iIndex) + 1);
    sText.Replace(KRString(L"SIT_"), sNumbered);
}

// Whether the element's first text may hold "$(": false only when it
// certainly does not.
bool WordEditMayHoldField(const KRXmlElement* pElement)
{
    for (const TiXmlNode* p = pElement ? pElement->FirstChild() : nullptr; p; p = p->NextSibling())
        if (p->ToText()) return std::strstr(p->Value(), "$(") != nullptr;
    return false;
}

// The text of a tag that names a field: what follows its first "_" once
// every "REF_" is gone, the whole text without "_".
KRString WordEditFieldPart(const KRString& sTag)
{
    KRString sPlain = sTag;
    sPlain.Replace(KRString(L"REF_"), KRString());
    const int iSep = sPlain.Find(L'_');
    return iSep >= 0 ? sPlain.Mid(iSep + 1) : sPlain;
}

bool WordEditIsBlankRun(const KRString& sText)
{
    if (sText.IsEmpty()) return false;
    for (int i = 0; i < sText.Length(); ++i)
        if (sText[i] != L' ') return false;
    return true;
}

// The size that fits the box with the ratio; the box where none fits.
KRIntSize2D WordEditFit(const KROpenXMLDocument& doc, int iBoxWidth, int iBoxHeight, int iWidth, int iHeight)
{
    // A picture of no height has no ratio.
    if (iHeight == 0) return KRIntSize2D(iBoxWidth, iBoxHeight);
    const float fRatio = static_cast<float>(iWidth) / static_cast<float>(iHeight);
    return doc.GetNewSizeFromAspectRatio(KRIntSize2D(iBoxWidth, iBoxHeight), fRatio);
}

void WordEditSetSize(KRXmlElement* pElement, const KRIntSize2D& size)
{
    pElement->AddAttributeInt(KRString(L"cx"), size.width);
    pElement->AddAttributeInt(KRString(L"cy"), size.height);
}

} // namespace

void KROpenXMLWordDocument::RemovePlaceHolder(KRXmlElement* pSdtPr)
{
    // A content control without properties shows no place holder.
    if (!pSdtPr) return;
    if (TiXmlNode* p = pSdtPr->FirstChildElement("w:placeholder")) pSdtPr->RemoveChild(p);
    if (TiXmlNode* p = pSdtPr->FirstChildElement("w:showingPlcHdr")) pSdtPr->RemoveChild(p);
}

bool KROpenXMLWordDocument::EditTextElement(KRXmlElement* pSdt, const KRFormattedTextArray& runs)
{
    ZVL_ASSERT_AS(pSdt, "pSdt");
    KRXmlElement* pContainer = oxml::FirstChild(pSdt, L"w:sdtContent");
    if (!pContainer) return false;
    KRXmlElement* pCellProps = nullptr;
    if (KRXmlElement* pCell = oxml::FirstChild(pContainer, L"w:tc"))
    {
        pCellProps = WordEditCopy(oxml::FirstChild(pCell, L"w:tcPr"));
        pContainer = pCell;
    }
    KRXmlElement* pRunProps = WordEditCopy(oxml::FirstChild(FindFirstElement(pContainer, KRString(L"w:r")), L"w:rPr"));
    KRXmlElement* pParaProps = WordEditCopy(oxml::FirstChild(oxml::FirstChild(pContainer, L"w:p"), L"w:pPr"));
    pContainer->Clear();
    if (pCellProps) pContainer->LinkEndChild(pCellProps);
    if (!GetAncestor(pContainer, KRString(L"w:p"))) pContainer = WordEditChild(pContainer, L"w:p");
    if (pParaProps) pContainer->LinkEndChild(pParaProps);

    for (int i = 0; i < runs.GetSize(); ++i)
    {
        const KRFormattedText* pRun = runs.GetData(i);
        KRXmlElement* pWr = WordEditChild(pContainer, L"w:r");
        if (pRun->m_bLineBreak)
        {
            WordEditChild(pWr, L"w:br");
            continue;
        }
        if (pRunProps || pRun->m_bBold || pRun->m_bItalic || pRun->m_bUnderline || pRun->m_bTab)
        {
            KRXmlElement* pProps = pRunProps ? WordEditCopy(pRunProps) : new KRXmlElement("w:rPr");
            pWr->LinkEndChild(pProps);
            if (pRun->m_bBold) WordEditChild(pProps, L"w:b");
            if (pRun->m_bItalic) WordEditChild(pProps, L"w:i");
            if (pRun->m_bUnderline) WordEditChild(pProps, L"w:u", L"w:val", KRString(L"single"));
        }
        if (pRun->m_bTab) WordEditChild(pWr, L"w:tab");
        KRXmlElement* pWt = WordEditChild(pWr, L"w:t");
        KRString sText = pRun->m_sText;
        // A run of blanks alone would be dropped by the reader: it joins the
        // run before it.
        if (i + 1 < runs.GetSize() && WordEditIsBlankRun(runs.GetData(i + 1)->m_sText))
        {
            sText += runs.GetData(i + 1)->m_sText;
            ++i;
        }
        pWt->SetValue(sText);
        pWt->AddAttributeString(KRString(L"xml:space"), KRString(L"preserve"));
    }
    delete pRunProps;
    return true;
}

bool KROpenXMLWordDocument::EditTextElement(KRXmlElement* pSdt, const KRString& sText)
{
    KRFormattedTextArray runs;
    KRFormattedText run;
    run.m_sText = sText;
    runs.Add(run);
    return EditTextElement(pSdt, runs);
}

bool KROpenXMLWordDocument::SetTitle(const KRString& sTag, const KRString& sTitle)
{
    WordEditList aFound;
    FindTaggedSdts(sTag, aFound);
    for (int i = 0; i < aFound.GetSize(); ++i)
    {
        RemovePlaceHolder(oxml::FirstChild(aFound.GetAt(i), L"w:sdtPr"));
        (void)EditTextElement(aFound.GetAt(i), sTitle);
    }
    return true;
}

bool KROpenXMLWordDocument::SetText(const KRString& sTag, const KRFormattedTextArray& runs)
{
    WordEditList aFound;
    FindTaggedSdts(sTag, aFound);
    for (int i = 0; i < aFound.GetSize(); ++i)
    {
        KRXmlElement* pSdt = aFound.GetAt(i);
        KRXmlElement* pProps = oxml::FirstChild(pSdt, L"w:sdtPr");
        RemovePlaceHolder(pProps);
        if (TiXmlNode* pPicture = pProps->FirstChildElement("w:picture")) pProps->RemoveChild(pPicture);
        if (oxml::FirstChild(pSdt, L"w:sdtContent")) (void)EditTextElement(pSdt, runs);
    }
    return true;
}

bool KROpenXMLWordDocument::SetAllMacros(const KRStringArray& asTags, const KRFormattedTextArrayPtrArray& aValues)
{
    if (asTags.GetNumItems() != aValues.GetSize()) return false;
    WordEditList aAll;
    FindAllElements(Body(), KRString(L"w:sdt"), &aAll, true, false);
    for (int i = 0; i < aAll.GetSize(); ++i)
    {
        KRXmlElement* pSdt = aAll.GetAt(i);
        const KRString sTag = GetSdtName(pSdt);
        if (!WordEditFieldPart(sTag).StartsWith(KRString(L"$"))) continue;
        int k = 0;
        while (k < asTags.GetNumItems() && asTags.Get(k) != sTag) ++k;
        if (k == asTags.GetNumItems() || !aValues.GetAt(k)) continue;
        if (KRXmlElement* pProps = oxml::FirstChild(pSdt, L"w:sdtPr")) RemovePlaceHolder(pProps);
        (void)EditTextElement(pSdt, *aValues.GetAt(k));
    }
    return true;
}

bool KROpenXMLWordDocument::SetImage(const KRString& sTag, int iWidth, int iHeight, const KRString& sHyperlink)
{
    WordEditList aFound;
    FindTaggedSdts(sTag, aFound);
    const KRString sImageId = KRString(L"rId") + sTag;
    const KRString sBlipPath(L"wp:inline/a:graphic/a:graphicData/pic:pic/pic:blipFill/a:blip");
    // Every control is checked before any is changed: a control without a
    // picture fails the call and leaves the document as it was.
    for (int i = 0; i < aFound.GetSize(); ++i)
    {
        KRXmlElement* pDrawing = FindFirstElement(aFound.GetAt(i), KRString(L"w:drawing"));
        if (!pDrawing || !pDrawing->GetFirstChildFromPath(sBlipPath)) return false;
    }
    for (int i = 0; i < aFound.GetSize(); ++i)
    {
        KRXmlElement* pSdt = aFound.GetAt(i);
        RemovePlaceHolder(oxml::FirstChild(pSdt, L"w:sdtPr"));
        KRXmlElement* pDrawing = FindFirstElement(pSdt, KRString(L"w:drawing"));
        if (!pDrawing) return false;
        if (!sHyperlink.IsBlank())
        {
            if (KRXmlElement* pDocPr = pDrawing->GetFirstChildFromPath(KRString(L"wp:inline/wp:docPr")))
            {
                KRXmlElement* pLink = oxml::FirstChild(pDocPr, L"a:hlinkClick");
                if (!pLink) pLink = WordEditChild(pDocPr, L"a:hlinkClick");
                pLink->AddAttributeString(KRString(L"xmlns:a"), KRString(s_szWordEditDrawingMain));
                pLink->AddAttributeString(KRString(L"r:id"), sImageId + L"_C");
            }
        }
        KRXmlElement* pBlip =
            pDrawing->GetFirstChildFromPath(KRString(L"wp:inline/a:graphic/a:graphicData/pic:pic/pic:blipFill/a:blip"));
        if (!pBlip) return false;
        pBlip->AddAttributeString(KRString(L"r:embed"), sImageId);
        KRIntSize2D size;
        // A picture without its extents keeps its size, with a message.
        KRXmlElement* pExtent = pDrawing->GetFirstChildFromPath(KRString(L"wp:inline/wp:extent"));
        if (pExtent)
        {
            size = WordEditFit(*this, pExtent->GetAttributeInt(KRString(L"cx"), -1),
                               pExtent->GetAttributeInt(KRString(L"cy"), -1), iWidth, iHeight);
            WordEditSetSize(pExtent, size);
        }
        else
        {
            oxml::Lacks(KRString(L"Picture content control '") + sTag + L"'", "wp:inline/wp:extent");
        }
        KRXmlElement* pExt =
            pDrawing->GetFirstChildFromPath(KRString(L"wp:inline/a:graphic/a:graphicData/pic:pic/pic:spPr/a:xfrm/a:ext"));
        if (pExt)
            WordEditSetSize(pExt, size);
        else
            oxml::Lacks(KRString(L"Picture content control '") + sTag + L"'", "pic:spPr/a:xfrm/a:ext");
    }
    return true;
}

namespace {

// The picture content control that takes a 3D control's place.
KRXmlElement* WordEditPictureSdt(const KRString& sControlName, const KRString& sPictureTag, int iPosition,
                                 bool bInParagraph, const KRIntSize2D& size, const KRString& sHyperlink)
{
    auto* pSdt = new KRXmlElement("w:sdt");
    KRXmlElement* pProps = WordEditChild(pSdt, L"w:sdtPr");
    WordEditChild(pProps, L"w:tag", L"w:val", sPictureTag);
    WordEditChild(pProps, L"w:id", L"w:val", KRString::MakeForm("%lld", 421LL + iPosition));
    WordEditChild(pProps, L"w:picture");
    KRXmlElement* pContent = WordEditChild(pSdt, L"w:sdtContent");
    KRXmlElement* pRun = WordEditChild(bInParagraph ? pContent : WordEditChild(pContent, L"w:p"), L"w:r");
    KRXmlElement* pRunProps = WordEditChild(pRun, L"w:rPr");
    WordEditChild(pRunProps, L"w:noProof");
    WordEditChild(pRunProps, L"w:lang", L"w:eastAsia", KRString(L"nb-NO"));
    KRXmlElement* pInline = WordEditChild(WordEditChild(pRun, L"w:drawing"), L"wp:inline");
    for (const wchar_t* pszDist : {L"distT", L"distB", L"distL", L"distR"})
        pInline->AddAttributeString(KRString(pszDist), KRString(L"0"));
    WordEditSetSize(WordEditChild(pInline, L"wp:extent"), size);
    pInline->AddChildElementCompleteTag(KRString(L"<wp:effectExtent l=\"19050\" t=\"0\" r=\"0\" b=\"0\"/>"));
    KRXmlElement* pDocPr = WordEditChild(pInline, L"wp:docPr", L"id", KRString(L"13"));
    pDocPr->AddAttributeString(KRString(L"name"), sControlName);
    if (!sHyperlink.IsBlank())
    {
        KRXmlElement* pLink = WordEditChild(pDocPr, L"a:hlinkClick", L"xmlns:a", KRString(s_szWordEditDrawingMain));
        pLink->AddAttributeString(KRString(L"r:id"), KRString(L"rId") + sPictureTag + L"_C");
    }
    KRXmlElement* pLocks = WordEditChild(WordEditChild(pInline, L"wp:cNvGraphicFramePr"), L"a:graphicFrameLocks",
                                         L"xmlns:a", KRString(s_szWordEditDrawingMain));
    pLocks->AddAttributeString(KRString(L"noChangeAspect"), KRString(L"1"));
    KRXmlElement* pGraphic = WordEditChild(pInline, L"a:graphic", L"xmlns:a", KRString(s_szWordEditDrawingMain));
    KRXmlElement* pData = WordEditChild(pGraphic, L"a:graphicData", L"uri", KRString(s_szWordEditDrawingPicture));
    KRXmlElement* pPic = WordEditChild(pData, L"pic:pic", L"xmlns:pic", KRString(s_szWordEditDrawingPicture));
    KRXmlElement* pNv = WordEditChild(pPic, L"pic:nvPicPr");
    KRXmlElement* pCNvPr = WordEditChild(pNv, L"pic:cNvPr", L"id", KRString(L"0"));
    pCNvPr->AddAttributeString(KRString(L"name"), sControlName);
    WordEditChild(pNv, L"pic:cNvPicPr")
        ->AddChildElementCompleteTag(KRString(L"<a:picLocks noChangeAspect=\"1\" noChangeArrowheads=\"1\"/>"));
    KRXmlElement* pFill = WordEditChild(pPic, L"pic:blipFill");
    KRXmlElement* pBlip = WordEditChild(pFill, L"a:blip", L"r:embed", KRString(L"rId") + sPictureTag);
    pBlip->AddAttributeString(KRString(L"cstate"), KRString(L"print"));
    WordEditChild(WordEditChild(pFill, L"a:stretch"), L"a:fillRect");
    KRXmlElement* pSpPr = WordEditChild(pPic, L"pic:spPr", L"bwMode", KRString(L"auto"));
    KRXmlElement* pXfrm = WordEditChild(pSpPr, L"a:xfrm");
    pXfrm->AddChildElementCompleteTag(KRString(L"<a:off x=\"0\" y=\"0\"/>"));
    WordEditSetSize(WordEditChild(pXfrm, L"a:ext"), size);
    WordEditChild(WordEditChild(pSpPr, L"a:prstGeom", L"prst", KRString(L"rect")), L"a:avLst");
    WordEditChild(pSpPr, L"a:noFill");
    KRXmlElement* pLine = WordEditChild(pSpPr, L"a:ln", L"w", KRString(L"9525"));
    WordEditChild(pLine, L"a:noFill");
    WordEditChild(pLine, L"a:miter", L"lim", KRString(L"800000"));
    WordEditChild(pLine, L"a:headEnd");
    WordEditChild(pLine, L"a:tailEnd");
    return pSdt;
}

struct WordEditControlMatch
{
    KRXmlElement* pControl;
    KRXmlElement* pRun;
    int iPosition;
    bool bAlive;
};

bool WordEditIsWithin(const TiXmlNode* pNode, const TiXmlNode* pAncestor)
{
    for (; pNode; pNode = pNode->Parent())
        if (pNode == pAncestor) return true;
    return false;
}

} // namespace

bool KROpenXMLWordDocument::SetImageInKRFx(const KRString& sControlName, const KRString& sPictureTag, int iWidth,
                                           int iHeight, const KRString& sHyperlink)
{
    WordEditList aControls;
    FindAllElements(Body(), KRString(L"w:control"), &aControls, true, false);
    std::vector<WordEditControlMatch> aMatches;
    for (int i = 0; i < aControls.GetSize(); ++i)
    {
        KRXmlElement* pControl = aControls.GetAt(i);
        if (oxml::Attribute(pControl, L"w:name") != sControlName) continue;
        KRXmlElement* pRun = GetAncestor(pControl, KRString(L"w:r"));
        if (!pRun)
            oxml::Lacks(KRString(L"3D viewer control '") + sControlName + L"'", "enclosing w:r");
        else if (pRun->Parent())
            aMatches.push_back({pControl, pRun, i, true});
    }
    // Replacing a run deletes what it holds, other matching controls
    // included: those are marked before it goes and passed over.
    for (size_t m = 0; m < aMatches.size(); ++m)
    {
        WordEditControlMatch& match = aMatches[m];
        if (!match.bAlive) continue;
        match.bAlive = false;
        const KRXmlElement* pParent = KRXmlElement::FromNode(match.pControl->Parent());
        const KRXmlElement* pShape = pParent ? pParent->GetFirstChildElement(KRString(L"v:shape")) : nullptr;
        // Without its shape the picture takes the size fitting none.
        if (!pShape) oxml::Lacks(KRString(L"3D viewer control '") + sControlName + L"'", "v:shape");
        int x = 0, y = 0, cx = 0, cy = 0;
        (void)GetShapePosAndSize(pShape, x, y, cx, cy, 1);
        const KRIntSize2D size = WordEditFit(*this, cx, cy, iWidth, iHeight);
        const bool bInParagraph = GetAncestor(KRXmlElement::FromNode(match.pRun->Parent()), KRString(L"w:p"));
        KRXmlElement* pSdt =
            WordEditPictureSdt(sControlName, sPictureTag, match.iPosition, bInParagraph, size, sHyperlink);
        for (size_t k = m + 1; k < aMatches.size(); ++k)
            if (aMatches[k].bAlive && WordEditIsWithin(aMatches[k].pControl, match.pRun)) aMatches[k].bAlive = false;
        match.pRun->Parent()->ReplaceChild(match.pRun, *pSdt);
        delete pSdt;
    }
    return true;
}

bool KROpenXMLWordDocument::SetKRFX(const KRString& sControlName, KRString& sOldId, KRString& sNewId,
                                    KRString& sImageId)
{
    WordEditList aControls;
    FindAllElements(Body(), KRString(L"w:control"), &aControls, true, false);
    KRXmlElement* pControl = nullptr;
    for (int i = 0; i < aControls.GetSize() && !pControl; ++i)
        if (oxml::Attribute(aControls.GetAt(i), L"w:name") == sControlName) pControl = aControls.GetAt(i);
    if (!pControl) return false;
    sOldId = oxml::Attribute(pControl, L"r:id");
    KRXmlElement* pShape = KRXmlElement::FromNode(pControl->PreviousSibling("v:shape"));
    if (!pShape) return oxml::Lacks(KRString(L"3D viewer control '") + sControlName + L"'", "v:shape before it");
    KRXmlElement* pImage = oxml::FirstChild(pShape, L"v:imagedata");
    if (!pImage) return false;
    sImageId = oxml::Attribute(pImage, L"r:id");
    sNewId = KRString(L"rId") + sControlName;
    pControl->AddAttributeString(KRString(L"r:id"), sNewId);
    return true;
}

float KROpenXMLWordDocument::GetRatio(SitTypeTag eType, const KRString& sTag, int iOccurrence)
{
    const float fUndefined = 3.4028235e38f;
    if (eType == SIT_TAG_PICTURE)
    {
        WordEditList aFound;
        FindTaggedSdts(sTag, aFound);
        if (iOccurrence < 0 || iOccurrence >= aFound.GetSize()) return fUndefined;
        const KRXmlElement* pExtent = FindFirstElement(aFound.GetAt(iOccurrence), KRString(L"wp:extent"));
        if (!pExtent)
        {
            oxml::Lacks(KRString(L"Picture content control '") + sTag + L"'", "wp:extent");
            return fUndefined;
        }
        return pExtent->GetAttributeFloat(KRString(L"cx"), -1.0f) / pExtent->GetAttributeFloat(KRString(L"cy"), -1.0f);
    }
    WordEditList aControls;
    FindAllElements(Body(), KRString(L"w:control"), &aControls, false, false);
    int iSeen = 0;
    for (int i = 0; i < aControls.GetSize(); ++i)
    {
        KRXmlElement* pControl = aControls.GetAt(i);
        if (oxml::Attribute(pControl, L"w:name") != sTag || iSeen++ != iOccurrence) continue;
        const KRXmlElement* pParent = KRXmlElement::FromNode(pControl->Parent());
        const KRXmlElement* pShape = pParent ? pParent->GetFirstChildElement(KRString(L"v:shape")) : nullptr;
        if (!pShape) oxml::Lacks(KRString(L"3D viewer control '") + sTag + L"'", "v:shape");
        int x = 0, y = 0, cx = 0, cy = 0;
        if (!GetShapePosAndSize(pShape, x, y, cx, cy, 1)) cx = cy = 0;
        if (cx < 1 || cy < 1) return fUndefined;
        return static_cast<float>(cx) / static_cast<float>(cy);
    }
    return fUndefined;
}

// --- group renumbering ---------------------------------------------------------
//
// A group is repeated once per snapshot, so these run over every element of
// every copy: the edits work on the stored UTF-8 bytes ("SIT_" and the
// digits are ASCII, so replacing them there is replacing them in the text),
// and only a text that holds "$(" is read as an engine string.

namespace {

// Every "SIT_" of the bytes made "SIT" + (i + 1) + "_"; false when there
// was none.
bool WordEditNumberBytes(std::string& sBytes, int iIndex)
{
    static const char s_szGeneric[] = "SIT_";
    size_t uAt = sBytes.find(s_szGeneric);
    if (uAt == std::string::npos) return false;
    const std::string sNumbered = "SIT" + std::to_string(static_cast<long long>(iIndex) + 1) + "_";
    for (; uAt != std::string::npos; uAt = sBytes.find(s_szGeneric, uAt + sNumbered.size()))
        sBytes.replace(uAt, 4, sNumbered);
    return true;
}

void WordEditNumberAttribute(TiXmlElement* pElement, const char* pszName, int iIndex)
{
    const char* pszValue = pElement ? pElement->Attribute(pszName) : nullptr;
    if (!pszValue) return;
    std::string sValue(pszValue);
    if (WordEditNumberBytes(sValue, iIndex)) pElement->SetAttribute(pszName, sValue.c_str());
}

void WordEditRenumberSdts(const WordEditList& aSdts, int iIndex)
{
    for (int i = 0; i < aSdts.GetSize(); ++i)
    {
        KRXmlElement* pCurrElem = aSdts.GetAt(i);
        ZVL_ASSERT_AS(pCurrElem, "pCurrElem");
        TiXmlElement* pProps = pCurrElem ? pCurrElem->FirstChildElement("w:sdtPr") : nullptr;
        // A content control without properties has no tag to number.
        if (!pProps)
        {
            oxml::Lacks(KRString(L"Content control of a group"), "w:sdtPr");
            continue;
        }
        WordEditNumberAttribute(pProps->FirstChildElement("w:tag"), "w:val", iIndex);
        if (TiXmlElement* pId = pProps->FirstChildElement("w:id"))
        {
            const char* pszId = pId->Attribute("w:val");
            const std::string sTag = pszId ? pszId : "";
            if (sTag.find_first_not_of(" \t\r\n") == std::string::npos)
                oxml::Lacks(KRString(L"Content control of a group"), "w:id value");
            pId->SetAttribute("w:val", (sTag + std::to_string(iIndex)).c_str());
        }
    }
}

void WordEditRenumberControls(const WordEditList& aControls, int iIndex)
{
    for (int i = 0; i < aControls.GetSize(); ++i) WordEditNumberAttribute(aControls.GetAt(i), "w:name", iIndex);
}

void WordEditRenumberFields(const WordEditList& aTexts, int iIndex)
{
    for (int i = 0; i < aTexts.GetSize(); ++i)
    {
        KRXmlElement* pTextElement = aTexts.GetAt(i);
        ZVL_ASSERT_AS(pTextElement, "pTextElement");
        if (!WordEditMayHoldField(pTextElement)) continue;
        const KRString sText = pTextElement->GetValue();
        KRString sWork = sText;
        for (int iPos = 0;;)
        {
            const int iOpen = sText.Find(KRString(L"$("), iPos);
            if (iOpen < 0) break;
            const int iClose = sText.Find(L')', iOpen);
            if (iClose < 0) break;
            const KRString sReference = sText.Mid(iOpen, iClose - iOpen + 1);
            KRString sNumbered = sReference;
            WordEditNumberTag(sNumbered, iIndex);
            if (sNumbered != sReference) sWork.Replace(sReference, sNumbered);
            iPos = iClose + 1;
        }
        if (sWork != sText) pTextElement->SetValue(sWork);
    }
}

// What a group search of the group's copy finds of one of its content's
// children: the child itself when it has the name, and below it unless it
// is a content control that is no group.
void WordEditFindInContentChild(KRXmlElement* pChild, const char* pszName, WordEditList& aFound)
{
    if (std::strcmp(pChild->Value(), pszName) == 0) aFound.Add(pChild);
    if (std::strcmp(pChild->Value(), "w:sdt") == 0 && !KROpenXMLDocument::IsSdtGroup(pChild)) return;
    KROpenXMLDocument::FindAllElements(pChild, KRString(pszName), &aFound, true, false);
}

} // namespace

void KROpenXMLWordDocument::UpdateSdtsInGroup(KRXmlElement* pElement, int iIndex)
{
    WordEditList aSdts;
    aSdts.Add(pElement);
    FindAllElements(pElement, KRString(L"w:sdt"), &aSdts, true, false);
    WordEditRenumberSdts(aSdts, iIndex);
}

void KROpenXMLWordDocument::UpdateKRFxsInGroup(KRXmlElement* pElement, int iIndex)
{
    WordEditList aControls;
    FindAllElements(pElement, KRString(L"w:control"), &aControls, true, false);
    WordEditRenumberControls(aControls, iIndex);
}

void KROpenXMLWordDocument::UpdateMacrosInGroup(KRXmlElement* pElement, int iIndex)
{
    WordEditList aTexts;
    FindAllElements(pElement, KRString(L"w:t"), &aTexts, true, false);
    WordEditRenumberFields(aTexts, iIndex);
}

namespace {

// Copies of the content's child elements, in order, after the anchor; each
// renumbered where it landed when bRenumber is set. The last one inserted
// (the anchor when none was).
KRXmlElement* WordEditInsertContent(KRXmlElement* pContent, KRXmlElement* pAnchor, bool bRenumber, int iIndex)
{
    if (!pContent)
    {
        oxml::Lacks(KRString(L"Content control group"), "w:sdtContent");
        return pAnchor;
    }
    if (!pAnchor || !pAnchor->Parent()) return pAnchor;
    TiXmlNode* pParent = pAnchor->Parent();
    for (KRXmlElement* pChild = pContent->GetFirstChildElement(); pChild; pChild = pChild->GetNextSiblingElement())
    {
        KRXmlElement* pInserted = KRXmlElement::FromNode(pParent->InsertAfterChild(pAnchor, *pChild));
        if (!pInserted) break;
        pAnchor = pInserted;
        if (!bRenumber) continue;
        WordEditList aSdts, aControls, aTexts;
        WordEditFindInContentChild(pInserted, "w:sdt", aSdts);
        WordEditFindInContentChild(pInserted, "w:control", aControls);
        WordEditFindInContentChild(pInserted, "w:t", aTexts);
        WordEditRenumberSdts(aSdts, iIndex);
        WordEditRenumberControls(aControls, iIndex);
        WordEditRenumberFields(aTexts, iIndex);
    }
    return pAnchor;
}

} // namespace

KRXmlElement* KROpenXMLWordDocument::UpdateGroupedElement(KRXmlElement* pCopy, KRXmlElement* pAnchor, int iIndex)
{
    UpdateSdtsInGroup(pCopy, iIndex);
    UpdateKRFxsInGroup(pCopy, iIndex);
    UpdateMacrosInGroup(pCopy, iIndex);
    return WordEditInsertContent(oxml::FirstChild(pCopy, L"w:sdtContent"), pAnchor, false, iIndex);
}

KRXmlElement* KROpenXMLWordDocument::InsertGroupCopy(KRXmlElement* pGroup, KRXmlElement* pAnchor, int iIndex)
{
    // The same result as UpdateGroupedElement on a copy of the group, with
    // one copy instead of two: each child of the group's content is copied
    // straight after the anchor and renumbered there. The group's own
    // properties, renumbered on a copy, never reach the document.
    return WordEditInsertContent(oxml::FirstChild(pGroup, L"w:sdtContent"), pAnchor, true, iIndex);
}
