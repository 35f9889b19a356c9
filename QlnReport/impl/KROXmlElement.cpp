// The element operations. Numbers go through the framework's C-locale
// formatter and reader (zvl::String::number, zvl::NumberParser), never
// through printf or wcstod under the process locale, so "0.500000" means one
// half on a machine whose decimal point is a comma too.
//
// The depth-first search walks the tree by its parent and sibling links
// instead of recursing, so neither a deep nor a wide tree can exhaust the
// stack, and every element is visited once.
#include "impl/KROXmlElement.h"

#include "impl/KROReportText.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"
#include "zvlNumberParser.h"
#include "zvlString.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Names are ASCII in every document the library writes; others go as UTF-8.
std::string KRXmlName(const KRString& sName)
{
    return KRReportText::ToUtf8(sName);
}

// Six is the precision given to the formatter; with 'f' one half is written "0.500000".
std::string KRXmlNumberText(double dValue, char cFormat)
{
    const zvl::CharArray text = zvl::String::number(dValue, cFormat, 6).toAscii();
    return std::string(text.ptr());
}

bool KRXmlIsBlankByte(char c)
{
    // Narrower than the white space test used for numbers below: vertical tab and form feed do not
    // make an attribute blank.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool KRXmlIsBlankText(const char* pszText)
{
    // An empty text has no byte to fail the test and counts as blank.
    for (; *pszText; ++pszText)
        if (!KRXmlIsBlankByte(*pszText)) return false;
    return true;
}

// White space as the wide-string conversion skips it.
bool KRXmlIsSpaceByte(char c)
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The whole text as one number with nothing but white space after it.
bool KRXmlReadNumber(const char* pszText, double* pdValue)
{
    if (!*pszText) return false;
    const char* pszEnd = nullptr;
    const double dValue = zvl::NumberParser::parseDouble(pszText, &pszEnd);
    // The end pointer has not moved when no number was found. "1.5 " is accepted and "1.5x" is
    // not; on failure the caller's variable keeps its value.
    if (pszEnd == pszText) return false;
    while (KRXmlIsSpaceByte(*pszEnd)) ++pszEnd;
    if (*pszEnd) return false;
    *pdValue = dValue;
    return true;
}

// A formatted scan of one decimal integer: white space, a sign, digits;
// the rest is ignored. Values beyond int are held at its ends.
bool KRXmlScanInt(const char* pszText, int* piValue)
{
    const char* p = pszText;
    while (KRXmlIsSpaceByte(*p)) ++p;
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // At least one digit must follow the sign directly, so "-" and "- 5" are no integers.
    if (*p < '0' || *p > '9') return false;
    long long llValue = 0;
    // Once the value passes INT_MAX further digits are read but not added, so it stays below about
    // ten times INT_MAX and cannot overflow long long. "-3000000000" builds up 3000000000, is
    // negated and then held at INT_MIN.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (llValue <= INT_MAX) llValue = llValue * 10 + (*p - '0');
    llValue = bNegative ? -llValue : llValue;
    *piValue = llValue > INT_MAX ? INT_MAX : llValue < INT_MIN ? INT_MIN : static_cast<int>(llValue);
    return true;
}

// atoi's reading: no integer gives 0.
int KRXmlAtoi(const char* pszText)
{
    int iValue = 0;
    // A null text, as an element without leading text gives, reads 0 as well.
    return pszText && KRXmlScanInt(pszText, &iValue) ? iValue : 0;
}

// The text of an element's first child when that child is a text node.
const char* KRXmlFirstChildText(const TiXmlNode* pNode)
{
    // Stricter than FirstText: a comment or an element before the text makes this null.
    const TiXmlNode* pFirst = pNode->FirstChild();
    const TiXmlText* pText = pFirst ? pFirst->ToText() : nullptr;
    return pText ? pText->Value() : nullptr;
}

std::string KRXmlValueName(int iIndex)
{
    // Indices start at 0, so the first array item is "Value0". The array readers go by position
    // and do not check these names.
    return "Value" + std::to_string(iIndex);
}

} // namespace

KRXmlElement::KRXmlElement(const char* pszName) : TiXmlElement(pszName ? pszName : "") {}

KRXmlElement::KRXmlElement(const KRString& sName) : TiXmlElement(KRXmlName(sName)) {}

KRXmlElement::~KRXmlElement() {}

TiXmlElement* KRXmlElement::Create(const char* pszName)
{
    // The factory ParseBytes hands to the parser, which is how parsed elements come to be of this
    // class.
    return new KRXmlElement(pszName);
}

KRXmlElement* KRXmlElement::FromNode(TiXmlNode* pNode)
{
    // Null for a null node, for a node that is no element, and for a plain TiXmlElement, which can
    // occur when one was linked in by hand.
    return pNode && pNode->ToElement() ? dynamic_cast<KRXmlElement*>(pNode) : nullptr;
}

const KRXmlElement* KRXmlElement::FromNode(const TiXmlNode* pNode)
{
    return pNode && pNode->ToElement() ? dynamic_cast<const KRXmlElement*>(pNode) : nullptr;
}

TiXmlNode* KRXmlElement::Clone() const
{
    // TinyXML copies nodes through this virtual call, for example when a document is copied;
    // without it the copies would be plain elements and FromNode would answer null for them.
    KRXmlElement* pClone = new KRXmlElement(Value());
    // Copies the attributes and clones the children, whose Clone makes our
    // elements again.
    CopyTo(pClone);
    return pClone;
}

const char* KRXmlElement::RawAttribute(const KRString& sName) const
{
    // The pointer leads into the attribute's own storage, so it holds only until that attribute is
    // changed or removed.
    return Attribute(KRXmlName(sName).c_str());
}

const char* KRXmlElement::FilledAttribute(const KRString& sName) const
{
    const char* pszText = RawAttribute(sName);
    // An attribute of nothing but blanks counts as missing. The typed getters read through here,
    // so they answer their default for it and report it as not found.
    return pszText && !KRXmlIsBlankText(pszText) ? pszText : nullptr;
}

void KRXmlElement::AddAttributeString(const KRString& sName, const KRString& sValue)
{
    // TinyXML keeps one attribute per name: adding a name that is present replaces its value.
    SetAttribute(KRXmlName(sName).c_str(), KRReportText::ToUtf8(sValue).c_str());
}

void KRXmlElement::AddAttributeInt(const KRString& sName, int iValue)
{
    SetAttribute(KRXmlName(sName).c_str(), std::to_string(iValue).c_str());
}

void KRXmlElement::AddAttributeFloat(const KRString& sName, float fValue)
{
    // NaN and everything from 2.99e38 up, FLT_MAX and infinity included, is written as the word
    // that GetAttributeFloat reads back as FLT_MAX. Large negative values are written as numbers.
    const bool bUndefined = std::isnan(fValue) || fValue >= 2.99e38f;
    SetAttribute(KRXmlName(sName).c_str(), bUndefined ? "Undefined" : KRXmlNumberText(fValue, 'f').c_str());
}

void KRXmlElement::AddAttributeDouble(const KRString& sName, double dValue)
{
    // For doubles only DBL_MAX itself stands for undefined, and GetAttributeDouble turns the word
    // back into exactly that value.
    SetAttribute(KRXmlName(sName).c_str(), dValue == DBL_MAX ? "Undefined" : KRXmlNumberText(dValue, 'f').c_str());
}

void KRXmlElement::AddAttributeBool(const KRString& sName, bool bValue)
{
    SetAttribute(KRXmlName(sName).c_str(), bValue ? "true" : "false");
}

void KRXmlElement::AddAttributeColor(const KRString& sName, const KRByteColor& color)
{
    // Red, green and blue in decimal with single blanks between, such as "255 128 0";
    // GetAttributeColor cuts at these blanks.
    const std::string sText =
        std::to_string(color.r) + " " + std::to_string(color.g) + " " + std::to_string(color.b);
    SetAttribute(KRXmlName(sName).c_str(), sText.c_str());
}

void KRXmlElement::AddIDAttribute(int iID)
{
    AddAttributeInt(KRString(L"ID"), iID);
}

KRString KRXmlElement::GetAttributeString(const KRString& sName, const KRString& sDefault, bool* pbFound) const
{
    // Set to false first, so that the early return needs no further step and a caller's old value
    // does not survive.
    if (pbFound) *pbFound = false;
    const char* pszText = FilledAttribute(sName);
    if (!pszText) return sDefault;
    if (pbFound) *pbFound = true;
    return KRReportText::FromUtf8(pszText);
}

int KRXmlElement::GetAttributeInt(const KRString& sName, int iDefault, bool* pbFound) const
{
    if (pbFound) *pbFound = false;
    const char* pszText = FilledAttribute(sName);
    int iValue = 0;
    // Text after the digits is ignored, so "12abc" gives 12. Text without a leading integer gives
    // the default and, unlike in the float and double getters, counts as not found.
    if (!pszText || !KRXmlScanInt(pszText, &iValue)) return iDefault;
    if (pbFound) *pbFound = true;
    return iValue;
}

float KRXmlElement::GetAttributeFloat(const KRString& sName, float fDefault, bool* pbFound) const
{
    if (pbFound) *pbFound = false;
    const char* pszText = FilledAttribute(sName);
    if (!pszText) return fDefault;
    // Found means here that the attribute has a text: "abc" reports true and still gives the
    // default.
    if (pbFound) *pbFound = true;
    // The word must match exactly; with other case or a blank around it, it is read as a number,
    // fails and gives the default.
    if (std::strcmp(pszText, "Undefined") == 0) return FLT_MAX;
    double dValue = 0.0;
    return KRXmlReadNumber(pszText, &dValue) ? static_cast<float>(dValue) : fDefault;
}

double KRXmlElement::GetAttributeDouble(const KRString& sName, double dDefault, bool* pbFound) const
{
    if (pbFound) *pbFound = false;
    const char* pszText = FilledAttribute(sName);
    if (!pszText) return dDefault;
    if (pbFound) *pbFound = true;
    if (std::strcmp(pszText, "Undefined") == 0) return DBL_MAX;
    double dValue = 0.0;
    // The whole text must be a number, so "2.5 mm" gives the default and not 2.5.
    return KRXmlReadNumber(pszText, &dValue) ? dValue : dDefault;
}

bool KRXmlElement::GetAttributeBool(const KRString& sName, bool bDefault, bool* pbFound) const
{
    if (pbFound) *pbFound = false;
    const char* pszText = FilledAttribute(sName);
    if (!pszText) return bDefault;
    if (pbFound) *pbFound = true;
    // Only the first character as stored counts for the digits.
    if (pszText[0] == '1') return true;
    // "0.5" and "0x1" are false by this rule, as "10" is true above. A digit after a blank does
    // not count: " 1" reaches the words below, matches none and gives the default.
    if (pszText[0] == '0') return false;
    KRString sWord = KRReportText::FromUtf8(pszText);
    // Lower case and trimming let " Yes " match; the digits were judged before this, on the stored
    // text.
    sWord.ToLower();
    sWord.Trim();
    if (sWord == KRString(L"yes") || sWord == KRString(L"on") || sWord == KRString(L"true")) return true;
    if (sWord == KRString(L"no") || sWord == KRString(L"off") || sWord == KRString(L"false")) return false;
    // An unknown word gives the default although the attribute was reported as found.
    return bDefault;
}

KRByteColor KRXmlElement::GetAttributeColor(const KRString& sName, const KRByteColor& defaultColor,
                                            bool* pbFound) const
{
    if (pbFound) *pbFound = false;
    const char* pszText = FilledAttribute(sName);
    if (!pszText) return defaultColor;
    if (pbFound) *pbFound = true;
    // Cut at every single blank: two blanks in a row make an empty piece,
    // which reads 0; each value keeps its low 8 bits.
    unsigned char aubRGB[3] = {0, 0, 0};
    // "255 300 -1" gives 255, 44 (300 & 0xFF) and 255. "10 20" ends after two pieces and leaves
    // blue at 0, and "7", two blanks and "9" give 7, 0, 9. The default color is used only when the
    // attribute is missing or blank.
    const char* p = pszText;
    for (int i = 0; i < 3; ++i)
    {
        const char* pBlank = std::strchr(p, ' ');
        const std::string sPiece = pBlank ? std::string(p, pBlank) : std::string(p);
        int iValue = 0;
        if (!KRXmlScanInt(sPiece.c_str(), &iValue)) iValue = 0;
        aubRGB[i] = static_cast<unsigned char>(static_cast<unsigned int>(iValue) & 0xFFu);
        if (!pBlank) break;
        p = pBlank + 1;
    }
    return KRByteColor(aubRGB[0], aubRGB[1], aubRGB[2]);
}

int KRXmlElement::GetIDAttribute() const
{
    // A missing, blank or non-numeric ID gives -1, the value for which CreateRootElement writes no
    // ID.
    return GetAttributeInt(KRString(L"ID"), -1);
}

KRXmlElement* KRXmlElement::AddChildElement(const KRString& sName, const KRString& sText)
{
    KRXmlElement* pChild = new KRXmlElement(sName);
    // An empty text adds no node, so the element prints without content. The parent owns the child
    // once it is linked; the returned pointer is for filling it.
    if (!sText.IsEmpty()) pChild->LinkEndChild(new TiXmlText(KRReportText::ToUtf8(sText).c_str()));
    LinkEndChild(pChild);
    return pChild;
}

KRXmlElement* KRXmlElement::AddChildElementCompleteTag(const KRString& sTag, const KRString& sText)
{
    KRString sClean = sTag;
    sClean.Nicify();
    // Both brackets must occur somewhere; the next step then simply drops the first and the last
    // character, taking them for the brackets.
    if (sClean.Find(L'<') < 0 || sClean.Find(L'>') < 0 || sClean.Length() < 2) return nullptr;
    KRString sInner = sClean.Mid(1, sClean.Length() - 2);
    sInner.StripCharacter(L'/');
    // The pieces between blanks, trimmed, blank ones dropped.
    KRStringArray asPieces;
    asPieces.SetFromString(sInner, KRString(L" "), true, false);
    if (asPieces.GetNumItems() == 0) return nullptr;
    // Held by a smart pointer until every attribute has been accepted: a malformed tag returns
    // null, frees the half-built element and leaves this element without a new child.
    std::unique_ptr<KRXmlElement> pElement(new KRXmlElement(asPieces.Get(0)));
    for (int i = 1; i < asPieces.GetNumItems(); ++i)
    {
        KRStringArray asParts;
        asParts.SetFromString(asPieces.Get(i), KRString(L"="), true, false);
        const int iNumParts = asParts.GetNumItems();
        // Names and values must pair up, so a lone word or a name with an empty value refuses the
        // whole tag. A value containing a blank fails too: it was already cut at the blank, and
        // the second half has no "=".
        if (iNumParts == 0 || iNumParts % 2 != 0) return nullptr;
        for (int k = 0; k + 1 < iNumParts; k += 2)
        {
            KRString sValue = asParts.Get(k + 1);
            sValue.StripCharacter(L'"');
            pElement->AddAttributeString(asParts.Get(k), sValue);
        }
    }
    if (!sText.IsEmpty()) pElement->LinkEndChild(new TiXmlText(KRReportText::ToUtf8(sText).c_str()));
    KRXmlElement* pChild = pElement.release();
    LinkEndChild(pChild);
    return pChild;
}

KRXmlElement* KRXmlElement::AddChildElementBefore(KRXmlElement* pBefore, const KRString& sName, const KRString& sText)
{
    // Only a direct child can mark the place; for anything else nothing is added.
    if (!pBefore || pBefore->Parent() != this) return nullptr;
    KRXmlElement temporary(sName);
    if (!sText.IsEmpty()) temporary.LinkEndChild(new TiXmlText(KRReportText::ToUtf8(sText).c_str()));
    // InsertBeforeChild links a clone of its argument, so the stack element may die here. The
    // clone is made by our Clone, which is why FromNode finds an element of this class.
    return FromNode(InsertBeforeChild(pBefore, temporary));
}

TiXmlText* KRXmlElement::FirstText()
{
    // Looks at direct children only and passes over elements and comments that stand before the
    // text.
    for (TiXmlNode* pNode = FirstChild(); pNode; pNode = pNode->NextSibling())
        if (TiXmlText* pText = pNode->ToText()) return pText;
    return nullptr;
}

const TiXmlText* KRXmlElement::FirstText() const
{
    for (const TiXmlNode* pNode = FirstChild(); pNode; pNode = pNode->NextSibling())
        if (const TiXmlText* pText = pNode->ToText()) return pText;
    return nullptr;
}

bool KRXmlElement::SetValue(const KRString& sValue)
{
    const std::string sBytes = KRReportText::ToUtf8(sValue);
    // Replaces the first text node and leaves any later ones alone. GetValue reads that same node,
    // so a value set here is the one it gives back.
    if (TiXmlText* pText = FirstText())
        pText->SetValue(sBytes.c_str());
    else
        LinkEndChild(new TiXmlText(sBytes.c_str()));
    return true;
}

KRString KRXmlElement::GetValue() const
{
    const TiXmlText* pText = FirstText();
    // An element without text and one with an empty text both give the empty string, not the null
    // one.
    return pText ? KRReportText::FromUtf8(pText->Value(), pText->ValueStr().size()) : KRString(L"");
}

template <class TArray, class FWrite>
bool KRXmlElement::AddArrayChildren(const TArray& values, FWrite fnWrite)
{
    // Shared by the three array writers, which differ only in how fnWrite turns item i into UTF-8
    // text. New elements go after existing children, and the numbering starts at 0 on each call.
    const int iNumItems = values.GetNumItems();
    for (int i = 0; i < iNumItems; ++i)
    {
        KRXmlElement* pChild = new KRXmlElement(KRXmlValueName(i).c_str());
        // An empty item is an element without text.
        const std::string sText = fnWrite(values, i);
        // The element itself is still linked without text, so later items keep their positions for
        // the readers.
        if (!sText.empty()) pChild->LinkEndChild(new TiXmlText(sText.c_str()));
        LinkEndChild(pChild);
    }
    return true;
}

bool KRXmlElement::AddIntArray(const KRIntArray& aiValues)
{
    return AddArrayChildren(aiValues, [](const KRIntArray& a, int i) { return std::to_string(a.Get(i)); });
}

bool KRXmlElement::AddFloatArray(const KRFloatArray& afValues)
{
    // The short 'g' form is used here, while float attributes and matrices use 'f'.
    return AddArrayChildren(afValues, [](const KRFloatArray& a, int i) { return KRXmlNumberText(a.Get(i), 'g'); });
}

bool KRXmlElement::AddStringArray(const KRStringArray& asValues)
{
    return AddArrayChildren(asValues, [](const KRStringArray& a, int i) { return KRReportText::ToUtf8(a.Get(i)); });
}

bool KRXmlElement::AddChildIntArray(const KRString& sName, const KRIntArray& aiValues)
{
    // The named child is created for an empty array too, so reading it back succeeds with no
    // items, which differs from the failure for a missing child.
    return AddChildElement(sName)->AddIntArray(aiValues);
}

bool KRXmlElement::AddChildFloatArray(const KRString& sName, const KRFloatArray& afValues)
{
    return AddChildElement(sName)->AddFloatArray(afValues);
}

bool KRXmlElement::AddChildStringArray(const KRString& sName, const KRStringArray& asValues)
{
    return AddChildElement(sName)->AddStringArray(asValues);
}

bool KRXmlElement::GetIntArray(KRIntArray* paiValues) const
{
    ZVL_ASSERT_AS(paiValues, "paiValues");
    if (!paiValues) return false;
    // Appends to what the array holds; GetChildIntArray is the one that empties it first. Each
    // child element gives one item, whatever its name, and one without a readable integer gives 0.
    for (const TiXmlElement* pChild = FirstChildElement(); pChild; pChild = pChild->NextSiblingElement())
        paiValues->AddGrow(KRXmlAtoi(KRXmlFirstChildText(pChild)));
    return true;
}

bool KRXmlElement::GetFloatArray(KRFloatArray* pafValues) const
{
    ZVL_ASSERT_AS(pafValues, "pafValues");
    if (!pafValues) return false;
    for (const TiXmlElement* pChild = FirstChildElement(); pChild; pChild = pChild->NextSiblingElement())
    {
        const char* pszText = KRXmlFirstChildText(pChild);
        double dValue = 0.0;
        // A text that is not wholly a number counts as 0, so "12x" is 0 here but 12 in an integer
        // array.
        if (!pszText || !KRXmlReadNumber(pszText, &dValue)) dValue = 0.0;
        pafValues->AddGrow(static_cast<float>(dValue));
    }
    return true;
}

bool KRXmlElement::GetStringArray(KRStringArray* pasStrings) const
{
    ZVL_ASSERT_AS(pasStrings, "pasStrings");
    if (!pasStrings) return false;
    for (const TiXmlNode* pChild = FirstChildElement(); pChild; pChild = pChild->NextSiblingElement())
    {
        // Every child element counts, ours or not.
        const TiXmlText* pText = nullptr;
        // Takes the first text among the child's nodes, even after a comment, where the number
        // readers look at the first node only.
        for (const TiXmlNode* pNode = pChild->FirstChild(); pNode && !pText; pNode = pNode->NextSibling())
            pText = pNode->ToText();
        pasStrings->AddGrow(pText ? KRReportText::FromUtf8(pText->Value(), pText->ValueStr().size()) : KRString(L""));
    }
    return true;
}

bool KRXmlElement::GetChildIntArray(const KRString& sName, KRIntArray* paiValues) const
{
    ZVL_ASSERT_AS(paiValues, "paiValues");
    if (!paiValues) return false;
    // Emptied before the child is looked up, so a missing child answers false with an empty array
    // and no stale items.
    paiValues->Free();
    const KRXmlElement* pChild = GetFirstChildElement(sName);
    return pChild && pChild->GetIntArray(paiValues);
}

bool KRXmlElement::GetChildFloatArray(const KRString& sName, KRFloatArray* pafValues) const
{
    ZVL_ASSERT_AS(pafValues, "pafValues");
    if (!pafValues) return false;
    pafValues->Free();
    const KRXmlElement* pChild = GetFirstChildElement(sName);
    return pChild && pChild->GetFloatArray(pafValues);
}

bool KRXmlElement::GetChildStringArray(const KRString& sName, KRStringArray* pasStrings) const
{
    ZVL_ASSERT_AS(pasStrings, "pasStrings");
    if (!pasStrings) return false;
    // As with the numeric arrays, old strings go even when the child turns out to be missing.
    pasStrings->Free();
    const KRXmlElement* pChild = GetFirstChildElement(sName);
    return pChild && pChild->GetStringArray(pasStrings);
}

bool KRXmlElement::AddMatrix(const KRMatrix4& matrix)
{
    for (int iRow = 0; iRow < 4; ++iRow)
    {
        std::string sText;
        for (int iGroup = 0; iGroup < 4; ++iGroup)
        {
            if (iGroup > 0) sText += ' ';
            // The first index runs along the line and the second is the row: "Row1" holds [0][0],
            // [1][0], [2][0] and [3][0]. GetMatrix uses the same order, and changing only one of
            // the two would transpose matrices on reading.
            sText += KRXmlNumberText(matrix[iGroup][iRow], 'f');
        }
        // Row names count from 1, unlike the array items.
        KRXmlElement* pRow = AddChildElement(KRString(("Row" + std::to_string(iRow + 1)).c_str()));
        pRow->LinkEndChild(new TiXmlText(sText.c_str()));
    }
    return true;
}

bool KRXmlElement::GetMatrix(KRMatrix4* pMatrix) const
{
    ZVL_ASSERT_RETURN(pMatrix, false);
    for (int iRow = 0; iRow < 4; ++iRow)
    {
        const KRXmlElement* pRow = GetFirstChildElement(KRString(("Row" + std::to_string(iRow + 1)).c_str()));
        // A missing row keeps the values the caller's matrix had, and the result is still true; a
        // caller that needs defaults sets them beforehand.
        if (!pRow) continue;
        // A local copy, since the first-word and next-word calls work through this one string in
        // turn.
        KRString sText = pRow->GetValue();
        KRString sWord = sText.GetFirstWord();
        for (int iGroup = 0; iGroup < 4; ++iGroup)
        {
            (*pMatrix)[iGroup][iRow] = static_cast<double>(sWord.AsFloat(FLT_MAX));
            sWord = sText.GetNextWord();
        }
    }
    return true;
}

KRXmlElement* KRXmlElement::GetFirstChildElement()
{
    // Only the first child element is considered: when it is not of this class the answer is null,
    // and no later sibling is tried.
    return FromNode(FirstChildElement());
}

const KRXmlElement* KRXmlElement::GetFirstChildElement() const
{
    return FromNode(FirstChildElement());
}

KRXmlElement* KRXmlElement::GetFirstChildElement(const KRString& sName)
{
    // Names are compared exactly, as UTF-8 bytes, and children of other names are skipped.
    return FromNode(FirstChildElement(KRXmlName(sName).c_str()));
}

const KRXmlElement* KRXmlElement::GetFirstChildElement(const KRString& sName) const
{
    return FromNode(FirstChildElement(KRXmlName(sName).c_str()));
}

KRXmlElement* KRXmlElement::GetNextSiblingElement()
{
    return FromNode(NextSiblingElement());
}

const KRXmlElement* KRXmlElement::GetNextSiblingElement() const
{
    return FromNode(NextSiblingElement());
}

KRXmlElement* KRXmlElement::GetNextSiblingElement(const KRString& sName)
{
    // Starts after this element, so repeating the call on each result visits the siblings of one
    // name in document order.
    return FromNode(NextSiblingElement(KRXmlName(sName).c_str()));
}

const KRXmlElement* KRXmlElement::GetNextSiblingElement(const KRString& sName) const
{
    return FromNode(NextSiblingElement(KRXmlName(sName).c_str()));
}

KRXmlElement* KRXmlElement::GetChildElement(int iIndex)
{
    // The search itself is in the const version; casting the result back is sound because this
    // object is not const here. The path and depth-first searches do the same.
    return const_cast<KRXmlElement*>(static_cast<const KRXmlElement*>(this)->GetChildElement(iIndex));
}

const KRXmlElement* KRXmlElement::GetChildElement(int iIndex) const
{
    if (iIndex < 0) return nullptr;
    const TiXmlElement* pChild = FirstChildElement();
    // Counts child elements from 0, skipping texts and comments, and ends with null when the index
    // is too large. Each call walks from the first child, so a loop over many children is cheaper
    // with GetNextSiblingElement.
    for (int i = 0; pChild && i < iIndex; ++i) pChild = pChild->NextSiblingElement();
    return FromNode(pChild);
}

KRXmlElement* KRXmlElement::GetFirstChildFromPath(KRString sPath)
{
    return const_cast<KRXmlElement*>(static_cast<const KRXmlElement*>(this)->GetFirstChildFromPath(sPath));
}

const KRXmlElement* KRXmlElement::GetFirstChildFromPath(KRString sPath) const
{
    // The path is relative to this element, whose own name is not part of it. An empty path gives
    // this element itself.
    const KRXmlElement* pCurrent = this;
    bool bFound = false;
    KRString sPiece = sPath.GetFirstToken(L'/', &bFound);
    // A null piece is the end of the path; a blank one ends the walk.
    while (pCurrent && !sPiece.IsNull() && !sPiece.IsBlank())
    {
        // Takes the first child of the name and never goes back: for "a/b" the result is null when
        // the first "a" has no "b", even if a second "a" has one.
        pCurrent = pCurrent->GetFirstChildElement(sPiece);
        // No separator followed the piece just used, so it was the last.
        if (!bFound) break;
        sPiece = sPath.GetNextToken(L'/', &bFound);
    }
    return pCurrent;
}

KRXmlElement* KRXmlElement::GetSubChildElement(const KRXmlElement* pStart, const KRString& sName)
{
    return const_cast<KRXmlElement*>(static_cast<const KRXmlElement*>(this)->GetSubChildElement(pStart, sName));
}

const KRXmlElement* KRXmlElement::GetSubChildElement(const KRXmlElement* pStart, const KRString& sName) const
{
    const std::string sBytes = KRXmlName(sName);
    const char* pszName = sBytes.c_str();
    // The walk covers this element, its following siblings and everything
    // below them: it never climbs to their parent.
    const TiXmlNode* pTopParent = Parent();
    // This element is where the walk begins, but its own name is not compared; matches are found
    // as children of the elements visited.
    const TiXmlElement* pCurrent = this;
    while (pCurrent)
    {
        // Children are asked before the walk goes deeper, so a direct child is found ahead of a
        // deeper element that comes earlier in the document. pStart is only a match to pass over,
        // not a place to start from; null passes over none.
        const TiXmlElement* pMatch = pCurrent->FirstChildElement(pszName);
        if (pMatch && pMatch != pStart) return FromNode(pMatch);
        // Down first, then sideways: if A holds B and C, and B holds D, the order of visits is A,
        // B, D, C.
        if (const TiXmlElement* pFirst = pCurrent->FirstChildElement())
        {
            pCurrent = pFirst;
            continue;
        }
        // Done with this subtree: on to the next sibling, climbing out of
        // finished subtrees.
        while (pCurrent)
        {
            // An element reached by climbing was visited on the way down, so only its next sibling
            // is new; going to its children again would loop forever.
            if (const TiXmlElement* pNext = pCurrent->NextSiblingElement())
            {
                pCurrent = pNext;
                break;
            }
            const TiXmlNode* pParent = pCurrent->Parent();
            // Reaching the parent of the starting element means the last sibling is done, and null
            // ends both loops. This also works for an element without a parent, where both
            // pointers are null. Below that level a parent is an element the walk came through, so
            // it is not null.
            pCurrent = pParent == pTopParent ? nullptr : pParent->ToElement();
        }
    }
    return nullptr;
}
