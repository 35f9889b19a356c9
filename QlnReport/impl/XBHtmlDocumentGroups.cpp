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
#include "impl/XBHtmlText.h"

#include "qlnRepSnapshot.h"

#include "Foundation/KROIntArray.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <string>
#include <string_view>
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

// Stands for the number in a copy made once (U+E000, a private-use
// character, in UTF-8); no template holds it (checked before it is used).
constexpr std::string_view XB_GROUP_MARK("\xEE\x80\x80");

// Every place of the pattern in the text replaced, left to right, without
// overlaps, as the engine string replaces.
void XBGroupReplace(std::string& sText, std::string_view find, std::string_view replacement, std::string& sScratch)
{
    if (find.empty()) return;
    size_t u = sText.find(find.data(), 0, find.size());
    if (u == std::string::npos) return;
    sScratch.clear();
    size_t uFrom = 0;
    for (; u != std::string::npos; u = sText.find(find.data(), uFrom, find.size()))
    {
        sScratch.append(sText, uFrom, u - uFrom);
        sScratch.append(replacement);
        uFrom = u + find.size();
    }
    sScratch.append(sText, uFrom, std::string::npos);
    sText.swap(sScratch);
}

// The content with each tag name, in tag order, replaced by its numbered
// form (every "SIT" in the name followed by the number).
void XBGroupNumbered(std::string_view content, const std::vector<std::string_view>& tags, std::string_view number,
                     std::string& sCopy)
{
    const std::string sNumbered = std::string("SIT").append(number);
    std::string sScratch;
    std::string sNumberedTag;
    sCopy.assign(content);
    for (std::string_view tag : tags)
    {
        sNumberedTag.assign(tag);
        XBGroupReplace(sNumberedTag, "SIT", sNumbered, sScratch);
        XBGroupReplace(sCopy, tag, sNumberedTag, sScratch);
    }
}

// Whether the copies can be made from one marked copy: no tag name holds a
// digit, and neither the content nor a name holds the mark.
bool XBGroupMarkable(std::string_view content, const std::vector<std::string_view>& tags)
{
    if (content.find(XB_GROUP_MARK) != std::string_view::npos) return false;
    for (std::string_view tag : tags)
    {
        if (tag.find(XB_GROUP_MARK) != std::string_view::npos) return false;
        for (const char c : tag)
            if (c >= '0' && c <= '9') return false;
    }
    return true;
}

// The decimal digits of a positive number, as KRString::Make spells it.
std::string_view XBGroupDigits(int iNumber, char (&szBuffer)[16])
{
    int iDigits = 0;
    char* const pEnd = szBuffer + sizeof(szBuffer);
    for (unsigned int u = static_cast<unsigned int>(iNumber); u > 0 || iDigits == 0; u /= 10)
        *(pEnd - ++iDigits) = static_cast<char>('0' + u % 10);
    return std::string_view(pEnd - iDigits, static_cast<size_t>(iDigits));
}

// A copy made once with marks for its numbers: the text and where the
// marks lie.
struct XBGroupMarked
{
    std::string sText;
    std::vector<size_t> aMarks;

    void Find()
    {
        aMarks.clear();
        for (size_t u = sText.find(XB_GROUP_MARK); u != std::string::npos; u = sText.find(XB_GROUP_MARK, u + 1))
            aMarks.push_back(u);
    }

    // The copy with every mark spelled as the number.
    void AppendNumbered(std::string_view number, std::string& sOut) const
    {
        size_t uFrom = 0;
        for (size_t uMark : aMarks)
        {
            sOut.append(sText, uFrom, uMark - uFrom);
            sOut.append(number);
            uFrom = uMark + XB_GROUP_MARK.size();
        }
        sOut.append(sText, uFrom, std::string::npos);
    }
};

} // namespace

bool XBHtmlDocument::unrollGroups(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices,
                                  int iUse3dPlugin)
{
    std::string sOut;
    bool bReplaced = false;
    const bool bOk = unrollGroupsInto(snapshots, genericIndices, iUse3dPlugin, &sOut, &bReplaced);
    if (bReplaced) m_sText.swap(sOut);
    return bOk;
}

bool XBHtmlDocument::unrollGroupsInto(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices,
                                      int iUse3dPlugin, std::string* psOut, bool* pbReplaced)
{
    *pbReplaced = false;
    if (m_bGroupsUnrolled) return true;
    const std::string_view text(m_sText);
    const std::string_view open("<tvxrepgroup");
    const std::string_view close("</tvxrepgroup>");
    std::string& sOut = *psOut;
    sOut.clear();
    // Room for every group copied for every index, numbers included (a
    // copy's numbers take far less than the margin): at most that much is
    // written, and the page is not copied as it grows.
    size_t uRoom = text.size();
    const size_t uCopies = static_cast<size_t>(std::max(genericIndices.GetNumItems(), 1));
    for (size_t g = text.find(open); g != std::string_view::npos;)
    {
        const size_t c = text.find(close, g);
        if (c == std::string_view::npos) break;
        uRoom += (c - g + 64) * uCopies;
        g = text.find(open, c);
    }
    sOut.reserve(uRoom);
    size_t p = 0;
    bool bOk = true;
    bool bReplaced = false;
    while (p < text.size())
    {
        const size_t s = text.find(open, p);
        const size_t c = s == std::string_view::npos ? s : text.find(close, s);
        if (c == std::string_view::npos)
        {
            if (s != std::string_view::npos)
                KRReportLog::Warning(zvl::String("Generic group element without closing tag: it is left as it is"),
                                     ZVL_CODE_LOCATION);
            break;
        }
        const size_t e = c + close.size();
        // The content lies between the opening tag's first '>' and the
        // closing tag; a group whose first '>' is its closing tag's has none
        // (the reader of element contents says so).
        const size_t b = text.find('>', s);
        std::string_view content;
        if (b < c)
            content = text.substr(b + 1, c - b - 1);
        else
            (void)getElementContent(XBHtmlEngineText(text.substr(s, e - s)), KRString(HTML_GROUP_TAG_NAME), 0, nullptr,
                                    nullptr);
        const size_t uMark = sOut.size();
        sOut.append(text, p, s - p);
        if (!unrollGroupContent(content, snapshots, genericIndices, iUse3dPlugin, sOut))
        {
            sOut.resize(uMark);
            KRReportLog::Error(zvl::String("Error unrolling generic tags"), ZVL_CODE_LOCATION);
            bOk = false;
            break;
        }
        bReplaced = true;
        p = e;
    }
    if (bReplaced && p < text.size()) sOut.append(text, p, std::string_view::npos);
    *pbReplaced = bReplaced;
    if (bOk) m_bGroupsUnrolled = true;
    return bOk;
}

bool XBHtmlDocument::unrollGenericTagsInGroup(KRString& sContent, const XBSnapshotCollection& snapshots,
                                              const KRIntArray& genericIndices, int iUse3dPlugin)
{
    const std::string content = utf8Of(sContent);
    std::string sResult;
    if (!unrollGroupContent(content, snapshots, genericIndices, iUse3dPlugin, sResult)) return false;
    sContent = XBHtmlEngineText(sResult);
    return true;
}

bool XBHtmlDocument::unrollGroupContent(std::string_view content, const XBSnapshotCollection& snapshots,
                                        const KRIntArray& genericIndices, int iUse3dPlugin, std::string& sResult)
{
    const std::string_view open("<tvxrepsit");
    const std::string_view close("</tvxrepsit>");
    std::vector<std::string_view> tags;
    XBGroupKinds kinds;
    for (size_t uFrom = 0;;)
    {
        const size_t s = content.find(open, uFrom);
        const size_t c = s == std::string_view::npos ? s : content.find(close, s);
        if (c == std::string_view::npos) break;
        uFrom = c + close.size();
        const std::string_view name = XBHtmlSitName(content.substr(s, uFrom - s));
        tags.push_back(name);
        const XBHtmlTagType iKind = XBHtmlSitType(name);
        kinds.bPicture = kinds.bPicture || iKind == XB_HTML_TAG_PICTURE;
        kinds.bKRFx = kinds.bKRFx || iKind == XB_HTML_TAG_KRFX;
        kinds.bTable = kinds.bTable || iKind == XB_HTML_TAG_TABLE;
    }

    const size_t uStartOfAll = sResult.size();
    bool bChecked = false;
    bool bMarked = false;
    XBGroupMarked marked;
    std::string sCopy;
    for (int k = 0; k < genericIndices.GetNumItems(); ++k)
    {
        const int idx = genericIndices.Get(k);
        if (idx < 0 || static_cast<size_t>(idx) >= snapshots.size()) continue;
        const qln::rep::Snapshot* pSnapshot = snapshots.at(static_cast<size_t>(idx));
        if (!pSnapshot || !XBGroupAdmits(kinds, pSnapshot->type(), iUse3dPlugin)) continue;
        if (!bChecked)
        {
            // A nameless tag fails the first copy.
            for (std::string_view tag : tags)
            {
                if (!tag.empty()) continue;
                sResult.resize(uStartOfAll);
                return false;
            }
            bMarked = XBGroupMarkable(content, tags);
            if (bMarked)
            {
                XBGroupNumbered(content, tags, XB_GROUP_MARK, marked.sText);
                marked.Find();
            }
            bChecked = true;
        }
        // Copies differ only in their numbers: the first one's length
        // sizes the rest (the room grows at least twofold, so the groups of
        // a page are not copied group by group).
        const size_t uStart = sResult.size();
        char szDigits[16];
        const std::string_view number = XBGroupDigits(idx + 1, szDigits);
        if (bMarked)
        {
            marked.AppendNumbered(number, sResult);
        }
        else
        {
            XBGroupNumbered(content, tags, number, sCopy);
            sResult.append(sCopy);
        }
        const size_t uNeeded =
            uStart + (sResult.size() - uStart + 16) * static_cast<size_t>(genericIndices.GetNumItems() - k);
        if (uStart == uStartOfAll && uNeeded > sResult.capacity())
            sResult.reserve(std::max(uNeeded, 2 * sResult.capacity()));
    }
    return true;
}
