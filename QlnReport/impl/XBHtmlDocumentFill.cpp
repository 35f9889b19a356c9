// Filling an HTML template: after the groups are unrolled, every
// "tvxrepsit" element whose name numbers a snapshot is filled by its kind
// (title, text, picture, KRFx model, table, field value) and the document is
// saved. The filled text is built once by appending the text between
// elements and each element's new text; an element that cannot be filled is
// copied as it stands, and the scan goes on after it, so nothing inserted is
// scanned again. Pictures are written as JPEG files beside the report, once
// per document however many elements show them; their names come from the
// report's own name and the snapshot number, never from template text.

#include "impl/XBHtmlDocument.h"

#include "impl/KROReportLog.h"
#include "impl/XBTextPieces.h"
#include "impl/qlnRepUtils.h"

#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnUgConvert_p.h"

#include "Foundation/KROIntArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <climits>
#include <string>

namespace {

int XBFillClamp(unsigned int uValue)
{
    return uValue > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(uValue);
}

// A field value as HTML text; "&" first, so it is escaped once.
KRString XBFillEscaped(KRString sValue)
{
    sValue.Replace(KRString(L"&"), KRString(L"&amp;"));
    sValue.Replace(KRString(L"<"), KRString(L"&lt;"));
    sValue.Replace(KRString(L">"), KRString(L"&gt;"));
    sValue.Replace(KRString(L"\""), KRString(L"&quot;"));
    sValue.Replace(KRString(L"\n"), KRString(L"<br>"));
    return sValue;
}

KRString XBFillPlaceholder(int iWidth, int iHeight)
{
    return KRString(L"<img src=\"dummysnapshot.jpg\" width=\"") + KRString::Make(iWidth) + KRString(L"\" height=\"") +
           KRString::Make(iHeight) + KRString(L"\" />");
}

// The model's stored picture when the snapshot has a KRFx model, else its
// image; null when it has neither.
qln::PtrRef<qln::Image> XBFillPicture(const qln::rep::Snapshot& snapshot)
{
    if (snapshot.modelKRFx()) return qln::PtrRef<qln::Image>(qln::rep::Utils::snapshotFromMemoryFile(snapshot.modelKRFx()));
    return qln::PtrRef<qln::Image>(snapshot.image());
}

void XBFillAppend(std::wstring& sOut, const KRString& sText, int iFrom, int iTo)
{
    if (iTo > iFrom) sOut.append(~sText + iFrom, static_cast<size_t>(iTo - iFrom));
}

void XBFillAppend(std::wstring& sOut, const KRString& sText)
{
    XBFillAppend(sOut, sText, 0, sText.Length());
}

} // namespace

bool XBHtmlDocument::updateDocumentContent(const XBSnapshotCollection& snapshots,
                                           const XBSnapshotCollection& refSnapshots, const KRIntArray& genericIndices,
                                           bool bUse3dPlugin)
{
    if (!unrollGroups(snapshots, genericIndices, bUse3dPlugin ? 1 : 0)) return false;
    const KRString sSit(HTML_SIT_TAG_NAME);
    const int iLength = m_sText.Length();
    XBTextPieces pieces;
    int p = 0;
    while (p < iLength)
    {
        int s = -1;
        int e = -1;
        const KRString sElement = getEntireElement(m_sText, sSit, p, &s, &e);
        if (s < 0)
        {
            if (m_sText.Find(KRString(L"<") + sSit, p) >= 0)
                KRReportLog::Warning(zvl::String("Report tag element without closing tag: the text from it on is not filled"),
                                     ZVL_CODE_LOCATION);
            break;
        }
        pieces.AddRange(m_sText, p, s);
        std::wstring sFilled;
        if (fillElement(sElement, snapshots, refSnapshots, bUse3dPlugin, sFilled)) pieces.AddOwned(std::move(sFilled));
        else pieces.AddRange(m_sText, s, e);
        p = e;
    }
    pieces.AddRange(m_sText, p, iLength);
    pieces.Build(m_sText);
    return save();
}

bool XBHtmlDocument::fillElement(const KRString& sElement, const XBSnapshotCollection& snapshots,
                                 const XBSnapshotCollection& refSnapshots, bool bUse3dPlugin, std::wstring& sOut)
{
    const KRString sName = findSitName(sElement);
    const int i = findSituationIndexFromName(sName) - 1;
    if (i < 0) return false;
    // A reference tag begins with the prefix, as the validation reads it:
    // a field key may hold "REF_" (FRAME_TIMESTEP_REF_VALUE).
    const bool bReference = sName.StartsWith(KRString(L"REF_"));
    const XBSnapshotCollection& collection = bReference ? refSnapshots : snapshots;
    if (static_cast<size_t>(i) >= collection.size() || !collection.at(static_cast<size_t>(i))) return false;
    const qln::rep::Snapshot& snapshot = *collection.at(static_cast<size_t>(i));

    const XBHtmlTagType iKind = findSitTypeFromName(sName);
    // The kinds that fill the content replace [cs, ce] of the element.
    KRString sContent;
    switch (iKind)
    {
    case XB_HTML_TAG_TITLE:
    case XB_HTML_TAG_TEXT:
    {
        sContent = qln::ug::Convert::toKRString(iKind == XB_HTML_TAG_TITLE ? snapshot.title() : snapshot.description());
        qln::rep::Utils::expandString(snapshot.fieldValues(), &sContent);
        break;
    }
    case XB_HTML_TAG_PICTURE:
    {
        if (snapshot.type() == qln::rep::Snapshot::TABLE) return false;
        const qln::PtrRef<qln::Image> picture = XBFillPicture(snapshot);
        if (picture.isNull()) return false;
        KRString sEdited = sElement;
        if (!setImage(sEdited, i, picture.p(), bReference)) return false;
        XBFillAppend(sOut, sEdited);
        return true;
    }
    case XB_HTML_TAG_KRFX:
    {
        KRString sEdited = sElement;
        const int r = bUse3dPlugin ? setKRFx(sEdited, i, &snapshot, bReference) : replaceKRFx(sEdited, i, &snapshot, bReference);
        if (r == XB_HTML_TAG_PICTURE)
        {
            const KRString sPrefix = KRString(bReference ? L"REF_SIT" : L"SIT") + KRString::Make(i + 1);
            sEdited.Replace(sPrefix + KRString(L"_KRFX"), sPrefix + KRString(L"_PICTURE"));
        }
        XBFillAppend(sOut, sEdited);
        return true;
    }
    case XB_HTML_TAG_TABLE:
    {
        sContent = sElement;
        if (!setTable(sContent, &snapshot)) return false;
        break;
    }
    case XB_HTML_TAG_FIELD:
    {
        const std::map<qln::Str, qln::Str> fieldValues = snapshot.fieldValues();
        if (fieldValues.empty()) return false;
        const int iDollar = sName.Find(L'$');
        KRString sValue;
        if (!qln::rep::Utils::getFieldValue(fieldValues, sName.Mid(iDollar + 1), &sValue)) return false;
        sContent = XBFillEscaped(sValue);
        break;
    }
    default:
        return false;
    }
    int cs = -1;
    int ce = -1;
    (void)getElementContent(sElement, KRString(HTML_SIT_TAG_NAME), 0, &cs, &ce);
    if (cs < 0) return false;
    XBFillAppend(sOut, sElement, 0, cs);
    XBFillAppend(sOut, sContent);
    XBFillAppend(sOut, sElement, ce + 1, sElement.Length());
    return true;
}

bool XBHtmlDocument::setImage(KRString& sElement, int iIndex, const qln::Image* pImage, bool bReference)
{
    const KRString sName = m_sBaseName + KRString(bReference ? L"_REF_SIT" : L"_SIT") + KRString::Make(iIndex + 1) +
                           KRString(L"-1.jpg");
    const KRString sDocumentPath = qln::ug::Convert::toKRString(m_path);
    const int iSlash = sDocumentPath.Find(L'/', -1, false);
    const KRString sPath = (iSlash >= 0 ? sDocumentPath.Left(iSlash + 1) : KRString(L"")) + sName;

    const int p = sElement.Find(KRString(L"src"));
    if (p < 0)
    {
        KRReportLog::Error(zvl::String("image element src not found in html"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!replaceAttribute(sElement, p, KRString(L"src"), sName))
        KRReportLog::Warning(zvl::String("Not able to set image src in string: %1").arg(zvl::String(sElement)),
                             ZVL_CODE_LOCATION);
    if (!pImage) return true;
    if (!updateSizeAttributesOfTag(sElement, XBFillClamp(pImage->height()), XBFillClamp(pImage->width())))
        KRReportLog::Warning(zvl::String("Not able to set image width/height in string: %1").arg(zvl::String(sElement)),
                             ZVL_CODE_LOCATION);
    if (m_aWrittenPictures.Find(sPath) >= 0) return true;
    if (!qln::rep::Utils::saveImageAsJpeg(*pImage, qln::ug::Convert::toStr(sPath)))
    {
        KRReportLog::Warning(zvl::String("Error saving image for HTML report"), ZVL_CODE_LOCATION);
        return false;
    }
    m_aWrittenPictures.AddGrow(sPath);
    return true;
}

XBHtmlTagType XBHtmlDocument::setKRFx(KRString& sElement, int iIndex, const qln::rep::Snapshot* pSnapshot,
                                      bool bReference)
{
    ZVL_ASSERT_RETURN(pSnapshot, XB_HTML_TAG_NONE);
    if (!sElement.ContainsNoCase(KRString(L"iframe")))
    {
        KRReportLog::Error(zvl::String("iframe element not found in html."), ZVL_CODE_LOCATION);
        return XB_HTML_TAG_NONE;
    }
    if (pSnapshot->type() == qln::rep::Snapshot::KRFX_MODEL)
    {
        const int p = sElement.Find(KRString(L"src"));
        if (p < 0) return XB_HTML_TAG_NONE;
        const KRString sUrl = qln::ug::Convert::toKRString(pSnapshot->cloudViewerUrl()) + KRString(L"?embed=1");
        if (!replaceAttribute(sElement, p, KRString(L"src"), sUrl))
            KRReportLog::Warning(zvl::String("iframe element src not found in html."), ZVL_CODE_LOCATION);
        return XB_HTML_TAG_KRFX;
    }
    if (pSnapshot->type() != qln::rep::Snapshot::IMAGE) return XB_HTML_TAG_NONE;
    int h = -1;
    int w = -1;
    if (!getSizeFromTag(sElement, h, w))
    {
        KRReportLog::Error(zvl::String("iframe element size not found in html."), ZVL_CODE_LOCATION);
        return XB_HTML_TAG_NONE;
    }
    int cs = -1;
    int ce = -1;
    (void)getElementContent(sElement, KRString(HTML_SIT_TAG_NAME), 0, &cs, &ce);
    if (cs < 0) return XB_HTML_TAG_NONE;
    KRString sPlaceholder = XBFillPlaceholder(w, h);
    if (!setImage(sPlaceholder, iIndex, pSnapshot->image(), bReference)) return XB_HTML_TAG_NONE;
    (void)replaceSubString(sElement, cs, ce + 1, sPlaceholder);
    return XB_HTML_TAG_PICTURE;
}

int XBHtmlDocument::replaceKRFx(KRString& sElement, int iIndex, const qln::rep::Snapshot* pSnapshot, bool bReference)
{
    ZVL_ASSERT_RETURN(pSnapshot, XB_HTML_TAG_NONE);
    if (pSnapshot->type() != qln::rep::Snapshot::IMAGE && pSnapshot->type() != qln::rep::Snapshot::KRFX_MODEL)
        return XB_HTML_TAG_NONE;
    int h = -1;
    int w = -1;
    if (!getSizeFromTag(sElement, h, w)) return XB_HTML_TAG_NONE;
    const qln::PtrRef<qln::Image> picture = XBFillPicture(*pSnapshot);
    // A picture without height or width keeps the element's size.
    if (picture.notNull() && picture->width() > 0 && picture->height() > 0)
    {
        const float a = static_cast<float>(picture->width()) / static_cast<float>(picture->height());
        const float t = static_cast<float>(w) / static_cast<float>(h);
        if (a > t) h = truncToInt(static_cast<float>(w) / a, h);
        else w = truncToInt(static_cast<float>(h) * a, w);
    }
    KRString sPlaceholder = XBFillPlaceholder(w, h);
    if (!setImage(sPlaceholder, iIndex, picture.p(), bReference)) return XB_HTML_TAG_NONE;
    sElement = sPlaceholder;
    return XB_HTML_TAG_PICTURE;
}

bool XBHtmlDocument::setTable(KRString& sElement, const qln::rep::Snapshot* pSnapshot)
{
    ZVL_ASSERT_RETURN(pSnapshot, false);
    const qln::rep::Table* pTable = pSnapshot->table();
    if (pSnapshot->type() != qln::rep::Snapshot::TABLE || !pTable || pTable->rowCount() < 1 ||
        pTable->columnCount() < 1)
        return false;
    const int iRow = sElement.Find(KRString(L"<tr"));
    const int iRowEnd = iRow < 0 ? -1 : sElement.Find(KRString(L"</tr>"), iRow);
    if (iRowEnd < 0) return false;
    const KRString sRow = sElement.Mid(iRow, iRowEnd + 5 - iRow);
    if (!sRow.Contains(KRString(L"<td")) && !sRow.Contains(KRString(L"<th"))) return false;

    const int iTableWord = sElement.Find(KRString(L"table"));
    const int iOpenEnd = findEndBracket(sElement, KRString(L"table"), 0);
    KRString sOpen;
    if (iTableWord >= 1 && iOpenEnd >= iTableWord - 1) sOpen = sElement.Mid(iTableWord - 1, iOpenEnd - iTableWord + 2);
    if (sOpen.IsEmpty()) sOpen = KRString(L"\n<table border=\"1\"\n>");

    std::wstring sOut(~sOpen, static_cast<size_t>(sOpen.Length()));
    for (size_t r = 0; r < pTable->rowCount(); ++r)
    {
        sOut += L"  <tr>\n    ";
        const wchar_t* pszOpen = r == 0 ? L"<th>" : L"<td>";
        const wchar_t* pszClose = r == 0 ? L"</th>" : L"</td>";
        for (size_t c = 0; c < pTable->columnCount(); ++c)
        {
            sOut += pszOpen;
            sOut += ~qln::ug::Convert::toKRString(pTable->value(r, c));
            sOut += pszClose;
        }
        sOut += L"\n  </tr>\n";
    }
    sOut += L"</table>\n";
    sElement.Assign(sOut.c_str(), static_cast<int>(sOut.size()));
    return true;
}
