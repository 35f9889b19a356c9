// Unrolling of the generic groups of an HTML template: each "tvxrepgroup"
// element becomes one copy of its content per admitted generic snapshot,
// with every tag name of the group numbered for that snapshot (SIT_TITLE
// becomes SIT3_TITLE for the third snapshot). The new text is built once, by
// appending the text between groups and the copies, so a thousand copies
// cost one pass over the output instead of a splice of the whole text per
// group. The copies themselves are not scanned again.

#include "impl/XBHtmlDocument.h"

#include "impl/KROReportLog.h"
#include "impl/XBTextPieces.h"

#include "qlnRepSnapshot.h"

#include "Foundation/KROIntArray.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <string>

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

} // namespace

bool XBHtmlDocument::unrollGroups(const XBSnapshotCollection& snapshots, const KRIntArray& genericIndices,
                                  int iUse3dPlugin)
{
    if (m_bGroupsUnrolled) return true;
    const KRString sGroup(HTML_GROUP_TAG_NAME);
    const int iLength = m_sText.Length();
    XBTextPieces pieces;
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
        std::wstring sUnrolled;
        if (!unrollGroupContent(sContent, snapshots, genericIndices, iUse3dPlugin, sUnrolled))
        {
            KRReportLog::Error(zvl::String("Error unrolling generic tags"), ZVL_CODE_LOCATION);
            bOk = false;
            break;
        }
        pieces.AddRange(m_sText, p, s);
        pieces.AddOwned(std::move(sUnrolled));
        bReplaced = true;
        p = e;
    }
    if (bReplaced)
    {
        pieces.AddRange(m_sText, p, iLength);
        pieces.Build(m_sText);
    }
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
    sResult.clear();
    for (int k = 0; k < genericIndices.GetNumItems(); ++k)
    {
        const int idx = genericIndices.Get(k);
        if (idx < 0 || static_cast<size_t>(idx) >= snapshots.size()) continue;
        const qln::rep::Snapshot* pSnapshot = snapshots.at(static_cast<size_t>(idx));
        if (!pSnapshot || !XBGroupAdmits(kinds, pSnapshot->type(), iUse3dPlugin)) continue;
        const KRString sNumbered = sWord + KRString::Make(idx + 1);
        KRString sCopy = sContent;
        for (int t = 0; t < tags.GetSize(); ++t)
        {
            const KRString sTag = tags.GetTagText(t);
            if (sTag.IsEmpty()) return false;
            KRString sNumberedTag = sTag;
            sNumberedTag.Replace(sWord, sNumbered);
            sCopy.Replace(sTag, sNumberedTag);
        }
        // Copies differ only in their numbers: the first one's length
        // sizes the rest.
        if (sResult.empty()) sResult.reserve(static_cast<size_t>(sCopy.Length() + 16) * static_cast<size_t>(genericIndices.GetNumItems() - k));
        sResult.append(~sCopy, static_cast<size_t>(sCopy.Length()));
    }
    return true;
}
