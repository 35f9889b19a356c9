// The part document base: element searches that know content controls, and
// a VML shape's position and size read from its style.
//
// Sizes come from templates: a product such as 1e30pt in EMU, or a fit with
// an aspect ratio of 0, gives a float that no int holds, and converting it
// would be undefined. Such a value counts as one without a number, so the
// shape's size is not read rather than read as garbage.

#include "impl/KROOpenXMLArchive.h"

#include "impl/KROReportText.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROCoord2D.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The float truncated toward zero when an int holds the result.
bool OxmlDocFloatToInt(float fValue, int& iValue)
{
    const double dTruncated = std::trunc(static_cast<double>(fValue));
    if (!(dTruncated >= static_cast<double>(INT_MIN) && dTruncated <= static_cast<double>(INT_MAX))) return false;
    iValue = static_cast<int>(dTruncated);
    return true;
}

bool OxmlDocIsSdt(const KRXmlElement* pElement)
{
    return pElement && std::strcmp(pElement->Value(), "w:sdt") == 0;
}

// The search below the start with the name as stored bytes: it runs over
// every element of a part, so no engine string is made per element.
void OxmlDocFindAll(KRXmlElement* pStart, const char* pszName, KROArray<KRXmlElement*, KRXmlElement*>* pList,
                    bool bIntoGroups, bool bIntoOtherSdt)
{
    for (KRXmlElement* pChild = pStart->GetFirstChildElement(); pChild; pChild = pChild->GetNextSiblingElement())
    {
        if (std::strcmp(pChild->Value(), pszName) == 0) pList->Add(pChild);
        if (OxmlDocIsSdt(pChild))
        {
            const bool bGroup = KROpenXMLDocument::IsSdtGroup(pChild);
            if ((bGroup && !bIntoGroups) || (!bGroup && !bIntoOtherSdt)) continue;
        }
        OxmlDocFindAll(pChild, pszName, pList, bIntoGroups, bIntoOtherSdt);
    }
}

} // namespace

KROpenXMLDocument::KROpenXMLDocument(bool bDeclaration) : KRXmlDocument(bDeclaration) {}

KROpenXMLDocument::~KROpenXMLDocument() = default;

KRXmlElement* KROpenXMLDocument::GetAncestor(KRXmlElement* pElement, const KRString& sName)
{
    for (TiXmlNode* pNode = pElement; pNode; pNode = pNode->Parent())
    {
        KRXmlElement* p = KRXmlElement::FromNode(pNode);
        if (p && KRString(p->Value()) == sName) return p;
    }
    return nullptr;
}

void KROpenXMLDocument::FindAllElements(KRXmlElement* pStart, const KRString& sName,
                                        KROArray<KRXmlElement*, KRXmlElement*>* pList, bool bIntoGroups,
                                        bool bIntoOtherSdt)
{
    if (!pStart || !pList) return;
    const std::string sBytes = KRReportText::ToUtf8(sName);
    OxmlDocFindAll(pStart, sBytes.c_str(), pList, bIntoGroups, bIntoOtherSdt);
}

KRXmlElement* KROpenXMLDocument::FindFirstElement(KRXmlElement* pStart, const KRString& sName)
{
    KROArray<KRXmlElement*, KRXmlElement*> aFound;
    FindAllElements(pStart, sName, &aFound, true, false);
    return aFound.GetSize() > 0 ? aFound.GetAt(0) : nullptr;
}

bool KROpenXMLDocument::IsSdtGroup(const KRXmlElement* pElement)
{
    if (!pElement) return false;
    const KRXmlElement* pProps = pElement->GetFirstChildElement(KRString(L"w:sdtPr"));
    return pProps && pProps->GetFirstChildElement(KRString(L"w:group"));
}

bool KROpenXMLDocument::IsStdAroundContent(KRXmlElement* pElement, const KRString& sTagName)
{
    if (!pElement) return false;
    if (sTagName == L"SIT_CHART") return pElement->GetSubChildElement(pElement, KRString(L"c:chart")) != nullptr;
    if (sTagName == L"SIT_TABLE") return pElement->GetSubChildElement(pElement, KRString(L"w:tbl")) != nullptr;
    return false;
}

bool KROpenXMLDocument::GetShapePosAndSize(const KRXmlElement* pShape, int& x, int& y, int& cx, int& cy,
                                           int iSizeOnly)
{
    if (!pShape || KRString(pShape->Value()) != L"v:shape") return false;
    const KRString sStyle = pShape->GetAttributeString(KRString(L"style"), KRString());
    int* const apiOut[4] = {&x, &y, &cx, &cy};
    static const wchar_t* const s_apszKeys[4] = {L"left", L"top", L"width", L"height"};
    const int iWanted = iSizeOnly != 0 ? 2 : 4;
    int iRead = 0;
    for (int iBegin = 0; iBegin <= sStyle.Length();)
    {
        int iEnd = sStyle.Find(L';', iBegin);
        if (iEnd < 0) iEnd = sStyle.Length();
        const KRString sItem = sStyle.Mid(iBegin, iEnd - iBegin);
        iBegin = iEnd + 1;
        if (sItem.IsBlank()) continue;
        const int iColon = sItem.Find(L':');
        KRString sKey = iColon >= 0 ? sItem.Left(iColon) : sItem;
        sKey.Nicify();
        int iKey = 0;
        while (iKey < 4 && sKey != s_apszKeys[iKey]) ++iKey;
        if (iKey == 4) continue;
        const float fValue = sItem.GetFirstFloat(0);
        if (KRIsUndefined(fValue)) return false;
        float fScale = 0.0f;
        if (sItem.Contains(KRString(L"pt")))
            fScale = 12700.0f;
        else if (sItem.Contains(KRString(L"in")))
            fScale = 914400.0f;
        if (fScale != 0.0f && !OxmlDocFloatToInt(fScale * fValue, *apiOut[iKey])) return false;
        if (++iRead >= iWanted) return true;
    }
    return false;
}

KRIntSize2D KROpenXMLDocument::GetNewSizeFromAspectRatio(const KRIntSize2D& size, float fAspectRatio) const
{
    if (!(fAspectRatio > 0.0f) || std::isinf(fAspectRatio)) return size;
    const float fWidth = static_cast<float>(size.width);
    const float fHeight = static_cast<float>(size.height);
    KRIntSize2D result = size;
    bool bFits = false;
    if (fAspectRatio < fWidth / fHeight)
        bFits = OxmlDocFloatToInt(fHeight * fAspectRatio, result.width);
    else
        bFits = OxmlDocFloatToInt(fWidth / fAspectRatio, result.height);
    return bFits ? result : size;
}
