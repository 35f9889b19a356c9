// Filling an HTML template: after the groups are unrolled, every
// "tvxrepsit" element whose name numbers a snapshot is filled by its kind
// (title, text, picture, KRFx model, table, field value) and the document is
// saved. The filled text is built once by appending the text between
// elements and each element's new text; an element that cannot be filled is
// copied as it stands, and the scan goes on after it, so nothing inserted is
// scanned again. Pictures are written as JPEG files beside the report, once
// per document however many elements show them; their names come from the
// report's own name and the snapshot number, never from template text.
//
// A page may hold ten thousand elements, so the walk makes no string per
// element: elements, names and contents are read in place in the text, and
// titles, texts and field values of plain ASCII (no field reference in
// them) are widened and escaped straight into the output; other text takes
// the string conversions and the field expansion as before. Pictures, KRFx
// models and tables are filled on a copy of their element.

#include "impl/XBHtmlDocument.h"

#include "impl/KROReportLog.h"
#include "impl/XBTextSearch.h"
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

#include <cwchar>
#include <climits>
#include <map>
#include <string>

namespace {

int XBFillClamp(unsigned int uValue)
{
    return uValue > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(uValue);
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

const wchar_t XB_FILL_SIT_OPEN[] = L"<tvxrepsit";
const wchar_t XB_FILL_SIT_CLOSE[] = L"</tvxrepsit>";
const int XB_FILL_SIT_OPEN_LENGTH = static_cast<int>(sizeof(XB_FILL_SIT_OPEN) / sizeof(wchar_t)) - 1;
const int XB_FILL_SIT_CLOSE_LENGTH = static_cast<int>(sizeof(XB_FILL_SIT_CLOSE) / sizeof(wchar_t)) - 1;

// Characters of a text, in place.
struct XBFillSpan
{
    const wchar_t* p;
    int n;
};

// Mid(iStart) of a span: the characters from iStart, none from outside.
XBFillSpan XBFillRest(XBFillSpan span, int iStart)
{
    if (iStart < 0 || iStart >= span.n) return {span.p, 0};
    return {span.p + iStart, span.n - iStart};
}

// The name as findSitName reads it.
XBFillSpan XBFillName(const wchar_t* pszElement, int iLength)
{
    const XBFillSpan none{pszElement, 0};
    const int p = XBTextFind(pszElement, iLength, L"name", 0);
    if (p < 0) return none;
    const int q1 = XBTextFindChar(pszElement, iLength, L'"', p);
    if (q1 < 0) return none;
    const int q2 = XBTextFindChar(pszElement, iLength, L'"', q1 + 1);
    if (q2 < 0) return XBFillRest({pszElement, iLength}, q1 + 1);
    return {pszElement + q1 + 1, q2 - q1 - 1};
}

// The kind as findSitTypeFromName reads it.
XBHtmlTagType XBFillKind(XBFillSpan name)
{
    XBFillSpan rest{name.p, 0};
    if (XBTextStartsWith(name.p, name.n, L"SIT"))
        rest = XBFillRest(name, 3);
    else if (XBTextStartsWith(name.p, name.n, L"REF_SIT"))
        rest = XBFillRest(name, 7);
    const int u = XBTextFindChar(rest.p, rest.n, L'_', 0);
    const XBFillSpan kind = u >= 0 ? XBFillRest(rest, u + 1) : rest;
    if (XBTextEquals(kind.p, kind.n, L"TITLE")) return XB_HTML_TAG_TITLE;
    if (XBTextEquals(kind.p, kind.n, L"TEXT")) return XB_HTML_TAG_TEXT;
    if (XBTextEquals(kind.p, kind.n, L"PICTURE")) return XB_HTML_TAG_PICTURE;
    if (XBTextEquals(kind.p, kind.n, L"KRFX")) return XB_HTML_TAG_KRFX;
    if (XBTextEquals(kind.p, kind.n, L"TABLE")) return XB_HTML_TAG_TABLE;
    if (kind.n > 0 && kind.p[0] == L'$') return XB_HTML_TAG_FIELD;
    return XB_HTML_TAG_NONE;
}

// The snapshot number as findSituationIndexFromName reads it. Its usual
// form, a few plain digits, is read here; any other goes to the reader of
// numbers (signs, points, exponents, numbers a float does not hold).
int XBFillNumber(XBFillSpan name)
{
    int iPrefix = 0;
    if (XBTextStartsWith(name.p, name.n, L"REF_SIT"))
        iPrefix = 7;
    else if (XBTextStartsWith(name.p, name.n, L"SIT"))
        iPrefix = 3;
    else
        return -1;
    const int u = XBTextFindChar(name.p, name.n, L'_', iPrefix - 1);
    if (u < 0) return -1;
    // The digits first met in [iPrefix, u + 1), read as firstIntIn does.
    int iBegin = iPrefix;
    while (iBegin <= u && !(name.p[iBegin] >= L'0' && name.p[iBegin] <= L'9')) ++iBegin;
    if (iBegin > u) return -1;
    int iEnd = iBegin;
    while (iEnd <= u && name.p[iEnd] >= L'0' && name.p[iEnd] <= L'9') ++iEnd;
    const wchar_t cAfter = iEnd <= u ? name.p[iEnd] : L'\0';
    // Seven digits: every such number is a float as it stands.
    const bool bPlain = iEnd - iBegin <= 7 && cAfter != L'.' && cAfter != L'e' && cAfter != L'E' &&
                        !(iBegin > iPrefix && (name.p[iBegin - 1] == L'+' || name.p[iBegin - 1] == L'-'));
    if (bPlain)
    {
        int iValue = 0;
        for (int k = iBegin; k < iEnd; ++k) iValue = iValue * 10 + (name.p[k] - L'0');
        return iValue;
    }
    KRString sName;
    sName.Assign(name.p, name.n);
    return XBHtmlDocument::findSituationIndexFromName(sName);
}

// The text widened when it is plain ASCII (no zero byte), as the string
// conversion widens it; false for any other text.
bool XBFillWidenPlain(const qln::Str& text, std::wstring* pOut)
{
    const std::string& bytes = text.toStdString();
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) - 1u >= 0x7Fu) return false;
    pOut->resize(bytes.size());
    wchar_t* pszOut = &(*pOut)[0];
    for (size_t i = 0; i < bytes.size(); ++i) pszOut[i] = static_cast<wchar_t>(bytes[i]);
    return true;
}

// The text of a key of plain ASCII as a string, as the conversion of the
// engine string gives it; any other through that conversion.
qln::Str XBFillKey(const wchar_t* pszKey, int iLength)
{
    std::string bytes(static_cast<size_t>(iLength), '\0');
    for (int i = 0; i < iLength; ++i)
    {
        if (pszKey[i] < 1 || pszKey[i] > 127)
        {
            KRString sKey;
            sKey.Assign(pszKey, iLength);
            return qln::ug::Convert::toStr(sKey);
        }
        bytes[static_cast<size_t>(i)] = static_cast<char>(pszKey[i]);
    }
    return qln::Str(bytes);
}

// A field value as HTML text: markup characters escaped, each once, and
// line breaks as "<br>" (which stay markup).
void XBFillEscape(const wchar_t* pszValue, int iLength, std::wstring* pOut)
{
    pOut->clear();
    for (int i = 0; i < iLength; ++i)
    {
        switch (pszValue[i])
        {
        case L'&': pOut->append(L"&amp;"); break;
        case L'<': pOut->append(L"&lt;"); break;
        case L'>': pOut->append(L"&gt;"); break;
        case L'"': pOut->append(L"&quot;"); break;
        case L'\n': pOut->append(L"<br>"); break;
        default: pOut->push_back(pszValue[i]); break;
        }
    }
}

} // namespace

bool XBHtmlDocument::updateDocumentContent(const XBSnapshotCollection& snapshots,
                                           const XBSnapshotCollection& refSnapshots, const KRIntArray& genericIndices,
                                           bool bUse3dPlugin)
{
    // Filled from the unrolled text as it comes: the page is not copied
    // into the document in between.
    std::wstring sUnrolled;
    bool bReplaced = false;
    if (!unrollGroupsInto(snapshots, genericIndices, bUse3dPlugin ? 1 : 0, &sUnrolled, &bReplaced))
    {
        if (bReplaced) m_sText.Assign(sUnrolled.c_str(), static_cast<int>(sUnrolled.size()));
        return false;
    }
    const wchar_t* const pszText = bReplaced ? sUnrolled.c_str() : ~m_sText;
    const int iLength = bReplaced ? static_cast<int>(sUnrolled.size()) : m_sText.Length();
    std::wstring sOut;
    sOut.reserve(static_cast<size_t>(iLength) + static_cast<size_t>(iLength) / 4);
    int p = 0;
    while (p < iLength)
    {
        const int s = XBTextFind(pszText, iLength, XB_FILL_SIT_OPEN, p);
        // No closing tag starts inside the opening tag's name (it holds no
        // '<'): the search goes on after it.
        const int c = s < 0 ? -1 : XBTextFind(pszText, iLength, XB_FILL_SIT_CLOSE, s + XB_FILL_SIT_OPEN_LENGTH);
        if (s < 0 || c < 0)
        {
            if (s >= 0)
                KRReportLog::Warning(zvl::String("Report tag element without closing tag: the text from it on is not filled"),
                                     ZVL_CODE_LOCATION);
            break;
        }
        const int e = c + XB_FILL_SIT_CLOSE_LENGTH;
        sOut.append(pszText + p, static_cast<size_t>(s - p));
        // An element that is not filled is copied as it stands.
        const size_t uMark = sOut.size();
        if (!fillElement(pszText + s, e - s, snapshots, refSnapshots, bUse3dPlugin, sOut))
        {
            sOut.resize(uMark);
            sOut.append(pszText + s, static_cast<size_t>(e - s));
        }
        p = e;
    }
    if (p < iLength) sOut.append(pszText + p, static_cast<size_t>(iLength - p));
    m_sText.Assign(sOut.c_str(), static_cast<int>(sOut.size()));
    return save();
}

bool XBHtmlDocument::fillElement(const wchar_t* pszElement, int iLength, const XBSnapshotCollection& snapshots,
                                 const XBSnapshotCollection& refSnapshots, bool bUse3dPlugin, std::wstring& sOut)
{
    const XBFillSpan name = XBFillName(pszElement, iLength);
    const int i = XBFillNumber(name) - 1;
    if (i < 0) return false;
    // A reference tag begins with the prefix, as the validation reads it:
    // a field key may hold "REF_" (FRAME_TIMESTEP_REF_VALUE).
    const bool bReference = name.n >= 4 && std::wcsncmp(name.p, L"REF_", 4) == 0;
    const XBSnapshotCollection& collection = bReference ? refSnapshots : snapshots;
    if (static_cast<size_t>(i) >= collection.size() || !collection.at(static_cast<size_t>(i))) return false;
    const qln::rep::Snapshot& snapshot = *collection.at(static_cast<size_t>(i));

    const XBHtmlTagType iKind = XBFillKind(name);
    std::wstring& sContent = m_sFillContent;
    switch (iKind)
    {
    case XB_HTML_TAG_TITLE:
    case XB_HTML_TAG_TEXT:
    {
        const qln::Str text = iKind == XB_HTML_TAG_TITLE ? snapshot.title() : snapshot.description();
        // Field references are expanded by the strings' way.
        if (!XBFillWidenPlain(text, &sContent) ||
            XBTextFind(sContent.data(), static_cast<int>(sContent.size()), L"$(", 0) >= 0)
        {
            KRString sText = qln::ug::Convert::toKRString(text);
            if (XBTextFind(~sText, sText.Length(), L"$(", 0) >= 0)
                qln::rep::Utils::expandString(snapshot.fieldValues(), &sText);
            sContent.assign(~sText, static_cast<size_t>(sText.Length()));
        }
        break;
    }
    case XB_HTML_TAG_FIELD:
    {
        const std::map<qln::Str, qln::Str> fieldValues = snapshot.fieldValues();
        if (fieldValues.empty()) return false;
        const XBFillSpan key = XBFillRest(name, XBTextFindChar(name.p, name.n, L'$', 0) + 1);
        const auto found = fieldValues.find(XBFillKey(key.p, key.n));
        if (found == fieldValues.end()) return false;
        if (XBFillWidenPlain(found->second, &m_sFillValue))
        {
            XBFillEscape(m_sFillValue.data(), static_cast<int>(m_sFillValue.size()), &sContent);
        }
        else
        {
            const KRString sValue = qln::ug::Convert::toKRString(found->second);
            XBFillEscape(~sValue, sValue.Length(), &sContent);
        }
        break;
    }
    case XB_HTML_TAG_PICTURE:
    case XB_HTML_TAG_KRFX:
    case XB_HTML_TAG_TABLE:
    {
        KRString sElement;
        sElement.Assign(pszElement, iLength);
        return fillElementCopy(sElement, iKind, i, bReference, snapshot, bUse3dPlugin, sOut);
    }
    default:
        return false;
    }
    // The content lies between the opening tag's first '>' and the element's
    // closing tag: its first one, with which the element ends.
    const int c = iLength - XB_FILL_SIT_CLOSE_LENGTH;
    const int b = XBTextFindChar(pszElement, iLength, L'>', 0);
    if (c < 0 || b < 0 || b >= c)
    {
        KRString sElement;
        sElement.Assign(pszElement, iLength);
        // Not found: logged by the reader of element contents.
        (void)getElementContent(sElement, KRString(HTML_SIT_TAG_NAME), 0, nullptr, nullptr);
        return false;
    }
    sOut.append(pszElement, static_cast<size_t>(b + 1));
    sOut.append(sContent);
    sOut.append(pszElement + c, static_cast<size_t>(iLength - c));
    return true;
}

bool XBHtmlDocument::fillElementCopy(KRString& sElement, XBHtmlTagType iKind, int i, bool bReference,
                                     const qln::rep::Snapshot& snapshot, bool bUse3dPlugin, std::wstring& sOut)
{
    switch (iKind)
    {
    case XB_HTML_TAG_PICTURE:
    {
        if (snapshot.type() == qln::rep::Snapshot::TABLE) return false;
        const qln::PtrRef<qln::Image> picture = XBFillPicture(snapshot);
        if (picture.isNull()) return false;
        if (!setImage(sElement, i, picture.p(), bReference)) return false;
        XBFillAppend(sOut, sElement);
        return true;
    }
    case XB_HTML_TAG_KRFX:
    {
        const int r = bUse3dPlugin ? setKRFx(sElement, i, &snapshot, bReference) : replaceKRFx(sElement, i, &snapshot, bReference);
        if (r == XB_HTML_TAG_PICTURE)
        {
            const KRString sPrefix = KRString(bReference ? L"REF_SIT" : L"SIT") + KRString::Make(i + 1);
            sElement.Replace(sPrefix + KRString(L"_KRFX"), sPrefix + KRString(L"_PICTURE"));
        }
        XBFillAppend(sOut, sElement);
        return true;
    }
    default:
    {
        KRString sContent = sElement;
        if (!setTable(sContent, &snapshot)) return false;
        int cs = -1;
        int ce = -1;
        (void)getElementContent(sElement, KRString(HTML_SIT_TAG_NAME), 0, &cs, &ce);
        if (cs < 0) return false;
        XBFillAppend(sOut, sElement, 0, cs);
        XBFillAppend(sOut, sContent);
        XBFillAppend(sOut, sElement, ce + 1, sElement.Length());
        return true;
    }
    }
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
