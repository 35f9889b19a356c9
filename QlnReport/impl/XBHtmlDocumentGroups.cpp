// Unrolling of the generic groups of an HTML template: each "tvxrepgroup"
// element becomes one copy of its content per admitted generic snapshot,
// with every tag name of the group numbered for that snapshot (SIT_TITLE
// becomes SIT3_TITLE for the third snapshot). The new text is built once, by
// appending the text between groups and the copies, so a thousand copies
// cost one pass over the output instead of a splice of the whole text per
// group. The copies themselves are not scanned again, and a group's
// numbering (XBHtmlGroupNumbering.h) is worked out once, not by a pass over
// the content per tag.

#include "impl/XBHtmlDocument.h"

#include "impl/KROReportLog.h"
#include "impl/XBHtmlGroupNumbering.h"
#include "impl/XBHtmlText.h"

#include "qlnRepSnapshot.h"

#include "Foundation/KROIntArray.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <optional>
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

// The decimal digits of a positive number, as KRString::Make spells it.
std::string_view XBGroupDigits(int iNumber, char (&szBuffer)[16])
{
    int iDigits = 0;
    char* const pEnd = szBuffer + sizeof(szBuffer);
    for (unsigned int u = static_cast<unsigned int>(iNumber); u > 0 || iDigits == 0; u /= 10)
        *(pEnd - ++iDigits) = static_cast<char>('0' + u % 10);
    return std::string_view(pEnd - iDigits, static_cast<size_t>(iDigits));
}

// Why the numbering refused its group.
zvl::String XBGroupRefusal(const XBHtmlGroupNumbering& numbering)
{
    switch (numbering.refusal())
    {
    case XBHtmlGroupNumbering::Refusal::Matches:
        return zvl::String("Generic group refused: its tag names occur at more than %1 places")
            .arg(static_cast<unsigned long long>(numbering.MaxMatches()));
    case XBHtmlGroupNumbering::Refusal::Steps:
        return zvl::String("Generic group refused: numbering its tags would take more than %1 steps")
            .arg(static_cast<unsigned long long>(numbering.MaxSteps()));
    case XBHtmlGroupNumbering::Refusal::None:
    case XBHtmlGroupNumbering::Refusal::Growth: break;
    }
    return zvl::String("Generic group refused: numbering its tags would make a copy more than %1 times as large as "
                       "the group")
        .arg(static_cast<unsigned long long>(XBHtmlGroupNumbering::kMaxGrowthFactor));
}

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
    std::optional<XBHtmlGroupNumbering> numbering;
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
            numbering.emplace(content, tags);
            bChecked = true;
        }
        // Copies differ only in their numbers: the first one's length
        // sizes the rest (the room grows at least twofold, so the groups of
        // a page are not copied group by group).
        const size_t uStart = sResult.size();
        char szDigits[16];
        const std::string_view number = XBGroupDigits(idx + 1, szDigits);
        if (!numbering->AppendCopy(number, sResult))
        {
            KRReportLog::Error(XBGroupRefusal(*numbering), ZVL_CODE_LOCATION);
            sResult.resize(uStartOfAll);
            return false;
        }
        const size_t uNeeded =
            uStart + (sResult.size() - uStart + 16) * static_cast<size_t>(genericIndices.GetNumItems() - k);
        if (uStart == uStartOfAll && uNeeded > sResult.capacity())
            sResult.reserve(std::max(uNeeded, 2 * sResult.capacity()));
    }
    return true;
}
