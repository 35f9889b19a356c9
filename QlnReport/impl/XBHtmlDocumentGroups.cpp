// Unrolling of the generic groups of an HTML template: each "tvxrepgroup"
// element becomes one copy of its content per admitted generic snapshot,
// with every tag name of the group numbered for that snapshot (SIT_TITLE
// becomes SIT3_TITLE for the third snapshot). The new text is built once, by
// appending the text between groups and the copies, so a thousand copies
// cost one pass over the output instead of a splice of the whole text per
// group. The copies themselves are not scanned again.
//
// A copy is the group's content with each tag name replaced, in tag order,
// by its numbered form. When no tag name holds a digit, no replacement can
// match across a number put in before (a match holds no digit), so the
// copies differ only in the numbers, each put where "SIT" was numbered: the
// replacements run once, with a mark in place of the number, and each copy
// is that text with the mark spelled as its number. Names with digits take
// the replacements copy by copy.

#include "impl/XBHtmlDocument.h"

#include "impl/KROReportLog.h"
#include "impl/XBTextSearch.h"

#include "qlnRepSnapshot.h"

#include "Foundation/KROIntArray.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a group's tags restrict it to.
struct XBGroupKinds
{
    bool bPicture = false;
    bool bKRFx = false;
    bool bTable = false;
};

bool XBGroupAdmits(const XBGroupKinds& kinds, int iType, int iUse3dPlugin)
{
    if (!kinds.bPicture && !kinds.bKRFx && !kinds.bTable) return true;
    if (kinds.bPicture && iType == qln::rep::Snapshot::IMAGE) return true;
    if (kinds.bKRFx && (iType == qln::rep::Snapshot::KRFX_MODEL || (iUse3dPlugin == 0 && iType == qln::rep::Snapshot::IMAGE)))
        return true;
    return kinds.bTable && iType == qln::rep::Snapshot::TABLE;
}

// Stands for the number in a copy made once; no template holds it (checked
// before it is used).
const wchar_t XB_GROUP_MARK = L'\uE000';

// The content with each tag name, in tag order, replaced by its numbered
// form (every "SIT" in the name followed by the number).
std::wstring XBGroupNumbered(const KRString& sContent, const XBGenericTagIndexes& tags, const KRString& sNumbered)
{
    const KRString sWord(L"SIT");
    KRString sCopy = sContent;
    for (int t = 0; t < tags.GetSize(); ++t)
    {
        const KRString sTag = tags.GetTagText(t);
        KRString sNumberedTag = sTag;
        sNumberedTag.Replace(sWord, sNumbered);
        sCopy.Replace(sTag, sNumberedTag);
    }
    return std::wstring(~sCopy, static_cast<size_t>(sCopy.Length()));
}

// Whether the copies can be made from one marked copy: no tag name holds a
// digit, and neither the content nor a name holds the mark.
bool XBGroupMarkable(const KRString& sContent, const XBGenericTagIndexes& tags)
{
    if (sContent.Find(XB_GROUP_MARK) >= 0) return false;
    for (int t = 0; t < tags.GetSize(); ++t)
    {
        const KRString sTag = tags.GetTagText(t);
        const wchar_t* pszTag = ~sTag;
        for (int i = 0; i < sTag.Length(); ++i)
            if ((pszTag[i] >= L'0' && pszTag[i] <= L'9') || pszTag[i] == XB_GROUP_MARK) return false;
    }
    return true;
}

// A copy made once with marks for its numbers: the text and where the
// marks lie.
struct XBGroupMarked
{
    std::wstring sText;
    std::vector<size_t> aMarks;

    explicit XBGroupMarked(std::wstring sMarked) : sText(std::move(sMarked))
    {
        for (size_t u = sText.find(XB_GROUP_MARK); u != std::wstring::npos; u = sText.find(XB_GROUP_MARK, u + 1))
            aMarks.push_back(u);
    }

    // The copy with every mark spelled as the number (its decimal digits,
    // as KRString::Make spells a positive int).
    void AppendNumbered(int iNumber, std::wstring& sOut) const
    {
        wchar_t szDigits[16];
        int iDigits = 0;
        for (unsigned int u = static_cast<unsigned int>(iNumber); u > 0 || iDigits == 0; u /= 10)
            szDigits[iDigits++] = static_cast<wchar_t>(L'0' + u % 10);
        wchar_t szNumber[16];
        for (int k = 0; k < iDigits; ++k) szNumber[k] = szDigits[iDigits - 1 - k];
        size_t uFrom = 0;
        for (size_t uMark : aMarks)
        {
            sOut.append(sText, uFrom, uMark - uFrom);
            sOut.append(szNumber, static_cast<size_t>(iDigits));
            uFrom = uMark + 1;
        }
        sOut.append(sText, uFrom, std::wstring::npos);
    }
};

} // namespace

bool XBHtmlDocument::unrollGroups(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices,
                                  int iUse3dPlugin)
{
    std::wstring sOut;
    bool bReplaced = false;
    const bool bOk = unrollGroupsInto(snapshots, genericIndices, iUse3dPlugin, &sOut, &bReplaced);
    if (bReplaced) m_sText.Assign(sOut.c_str(), static_cast<int>(sOut.size()));
    return bOk;
}

bool XBHtmlDocument::unrollGroupsInto(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices,
                                      int iUse3dPlugin, std::wstring* psOut, bool* pbReplaced)
{
    *pbReplaced = false;
    if (m_bGroupsUnrolled) return true;
    const KRString sGroup(HTML_GROUP_TAG_NAME);
    const int iLength = m_sText.Length();
    std::wstring& sOut = *psOut;
    sOut.clear();
    // Room for every group copied for every index, numbers included (a
    // copy's numbers take far less than the margin): at most that much is
    // written, and the page is not copied as it grows.
    size_t uRoom = static_cast<size_t>(iLength);
    const size_t uCopies = static_cast<size_t>(std::max(genericIndices.GetNumItems(), 1));
    for (int g = XBTextFind(~m_sText, iLength, L"<tvxrepgroup", 0); g >= 0;)
    {
        const int c = XBTextFind(~m_sText, iLength, L"</tvxrepgroup>", g);
        if (c < 0) break;
        uRoom += static_cast<size_t>(c - g + 64) * uCopies;
        g = XBTextFind(~m_sText, iLength, L"<tvxrepgroup", c);
    }
    sOut.reserve(uRoom);
    int p = 0;
    bool bOk = true;
    bool bReplaced = false;
    while (p >= 0 && p < iLength)
    {
        int s = -1;
        int e = -1;
        const KRString sElement = getEntireElement(m_sText, sGroup, p, &s, &e);
        if (s < 0)
        {
            if (m_sText.Find(KRString(L"<") + sGroup, p) >= 0)
                KRReportLog::Warning(zvl::String("Generic group element without closing tag: it is left as it is"),
                                     ZVL_CODE_LOCATION);
            break;
        }
        const KRString sContent = getElementContent(sElement, sGroup, 0, nullptr, nullptr);
        const size_t uMark = sOut.size();
        sOut.append(~m_sText + p, static_cast<size_t>(s - p));
        if (!unrollGroupContent(sContent, snapshots, genericIndices, iUse3dPlugin, sOut))
        {
            sOut.resize(uMark);
            KRReportLog::Error(zvl::String("Error unrolling generic tags"), ZVL_CODE_LOCATION);
            bOk = false;
            break;
        }
        bReplaced = true;
        p = e;
    }
    if (bReplaced && p < iLength) sOut.append(~m_sText + p, static_cast<size_t>(iLength - p));
    *pbReplaced = bReplaced;
    if (bOk) m_bGroupsUnrolled = true;
    return bOk;
}

bool XBHtmlDocument::unrollGenericTagsInGroup(KRString& sContent, const XBSnapshotCollection& snapshots,
                                              const KRIntArray& genericIndices, int iUse3dPlugin)
{
    std::wstring sResult;
    if (!unrollGroupContent(sContent, snapshots, genericIndices, iUse3dPlugin, sResult)) return false;
    sContent.Assign(sResult.c_str(), static_cast<int>(sResult.size()));
    return true;
}

bool XBHtmlDocument::unrollGroupContent(const KRString& sContent, const XBSnapshotCollection& snapshots,
                                        const KRIntArray& genericIndices, int iUse3dPlugin, std::wstring& sResult)
{
    const KRString sSit(HTML_SIT_TAG_NAME);
    XBGenericTagIndexes tags;
    XBGroupKinds kinds;
    int iEnd = 0;
    for (;;)
    {
        int iStart = -1;
        const KRString sElement = getEntireElement(sContent, sSit, iEnd, &iStart, &iEnd);
        if (iStart < 0) break;
        const KRString sName = findSitName(sElement);
        tags.AddTag(sName);
        const XBHtmlTagType iKind = findSitTypeFromName(sName);
        kinds.bPicture = kinds.bPicture || iKind == XB_HTML_TAG_PICTURE;
        kinds.bKRFx = kinds.bKRFx || iKind == XB_HTML_TAG_KRFX;
        kinds.bTable = kinds.bTable || iKind == XB_HTML_TAG_TABLE;
    }

    const KRString sWord(L"SIT");
    const size_t uStartOfAll = sResult.size();
    bool bChecked = false;
    std::unique_ptr<XBGroupMarked> pMarked;
    for (int k = 0; k < genericIndices.GetNumItems(); ++k)
    {
        const int idx = genericIndices.Get(k);
        if (idx < 0 || static_cast<size_t>(idx) >= snapshots.size()) continue;
        const qln::rep::Snapshot* pSnapshot = snapshots.at(static_cast<size_t>(idx));
        if (!pSnapshot || !XBGroupAdmits(kinds, pSnapshot->type(), iUse3dPlugin)) continue;
        if (!bChecked)
        {
            // A nameless tag fails the first copy.
            for (int t = 0; t < tags.GetSize(); ++t)
            {
                if (!tags.GetTagText(t).IsEmpty()) continue;
                sResult.resize(uStartOfAll);
                return false;
            }
            if (XBGroupMarkable(sContent, tags))
                pMarked.reset(new XBGroupMarked(XBGroupNumbered(sContent, tags, sWord + KRString(XB_GROUP_MARK))));
            bChecked = true;
        }
        // Copies differ only in their numbers: the first one's length
        // sizes the rest (the room grows at least twofold, so the groups of
        // a page are not copied group by group).
        const size_t uStart = sResult.size();
        if (pMarked)
            pMarked->AppendNumbered(idx + 1, sResult);
        else
            sResult.append(XBGroupNumbered(sContent, tags, sWord + KRString::Make(idx + 1)));
        const size_t uNeeded =
            uStart + (sResult.size() - uStart + 16) * static_cast<size_t>(genericIndices.GetNumItems() - k);
        if (uStart == uStartOfAll && uNeeded > sResult.capacity())
            sResult.reserve(std::max(uNeeded, 2 * sResult.capacity()));
    }
    return true;
}
