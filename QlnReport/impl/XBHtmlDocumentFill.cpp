// Filling an HTML template: after the groups are unrolled, every
// "tvxrepsit" element whose name numbers a snapshot is filled by its kind
// (title, text, picture, KRFx model, table, field value) and the document is
// saved. The filled text is built once by appending the text between
// elements and each element's new text; an element that cannot be filled is
// copied as it stands, and the scan goes on after it, so nothing inserted is
// scanned again. Pictures are written as JPEG files beside the report, once
// per document however many elements show them; their names come from the
// report's own name and the snapshot number, never from template text.
// They take their places with the page, when it is saved (XBHtmlDocument.h).
//
// A page may hold ten thousand elements, so the walk makes no string per
// element: elements, names and contents are read in place in the UTF-8
// text, and what a title, text or field value element receives is made once
// per snapshot (its text as it is written, field references expanded,
// field values escaped) and appended from there. Pictures, KRFx models and
// tables are filled on a copy of their element as the engine string.

#include "impl/XBHtmlDocument.h"

#include "impl/KROReportLog.h"
#include "impl/XBHtmlText.h"
#include "impl/qlnRepUtils.h"

#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnUgConvert_p.h"

#include "Foundation/KROIntArray.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFileWriteGroup.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

constexpr std::string_view XB_FILL_SIT_OPEN("<tvxrepsit");
constexpr std::string_view XB_FILL_SIT_CLOSE("</tvxrepsit>");

// What the title, text and field elements of one snapshot receive, as
// they are written.
struct XBFillTexts
{
    bool bTitle = false;
    bool bDescription = false;
    bool bFields = false;
    std::string sTitle;
    std::string sDescription;
    // Keys and escaped values, in key order (that of the snapshot's map:
    // byte order).
    std::vector<std::pair<std::string, std::string>> aFields;
};

} // namespace

class XBHtmlDocument::FillCache
{
public:
    FillCache(const XBSnapshotCollection& snapshots, const XBSnapshotCollection& refSnapshots)
        : m_snapshots(snapshots), m_refSnapshots(refSnapshots), m_texts(snapshots.size()),
          m_refTexts(refSnapshots.size())
    {
    }

    const XBSnapshotCollection& collection(bool bReference) const { return bReference ? m_refSnapshots : m_snapshots; }

    // What a title (or text) element of the snapshot receives: its title
    // (or description) with the field references expanded; null after the
    // expansion's message when they cannot be, which fails the report.
    const std::string* text(bool bReference, size_t i, bool bTitle)
    {
        XBFillTexts& texts = entry(bReference, i);
        bool& bMade = bTitle ? texts.bTitle : texts.bDescription;
        std::string& sText = bTitle ? texts.sTitle : texts.sDescription;
        if (!bMade)
        {
            const qln::rep::Snapshot& snapshot = *collection(bReference).at(i);
            const qln::Str text = bTitle ? snapshot.title() : snapshot.description();
            sText = utf8Of(text);
            if (sText.find("$(") != std::string::npos)
            {
                KRString sExpanded = qln::ug::Convert::toKRString(text);
                if (!qln::rep::Utils::expandSnapshotText(snapshot.name(), snapshot.fieldValues(), bTitle, &sExpanded))
                {
                    m_bFailed = true;
                    return nullptr;
                }
                sText = utf8Of(sExpanded);
            }
            bMade = true;
        }
        return &sText;
    }

    // A text could not be expanded: the report fails.
    bool failed() const { return m_bFailed; }

    // What a field element of the snapshot receives for the key: the
    // value escaped; null when the snapshot has no such field.
    const std::string* field(bool bReference, size_t i, std::string_view key)
    {
        XBFillTexts& texts = entry(bReference, i);
        if (!texts.bFields)
        {
            for (const auto& field : collection(bReference).at(i)->fieldValues())
                texts.aFields.emplace_back(field.first.toStdString(), qln::rep::Utils::htmlText(utf8Of(field.second)));
            texts.bFields = true;
        }
        const auto found = std::lower_bound(
            texts.aFields.begin(), texts.aFields.end(), key,
            [](const std::pair<std::string, std::string>& field, std::string_view k) { return std::string_view(field.first) < k; });
        if (found == texts.aFields.end() || std::string_view(found->first) != key) return nullptr;
        return &found->second;
    }

    // Room for an element filled whole (a picture, a KRFx model, a table).
    std::string& element() { return m_sElement; }

private:
    XBFillTexts& entry(bool bReference, size_t i) { return bReference ? m_refTexts[i] : m_texts[i]; }

    const XBSnapshotCollection& m_snapshots;
    const XBSnapshotCollection& m_refSnapshots;
    std::vector<XBFillTexts> m_texts;
    std::vector<XBFillTexts> m_refTexts;
    std::string m_sElement;
    bool m_bFailed = false;
};

bool XBHtmlDocument::updateDocumentContent(const XBSnapshotCollection& snapshots,
                                           const XBSnapshotCollection& refSnapshots, const KRIntArray& genericIndices,
                                           bool bUse3dPlugin)
{
    // Filled from the unrolled text as it comes: the page is not copied
    // into the document in between.
    std::string sUnrolled;
    bool bReplaced = false;
    if (!unrollGroupsInto(snapshots, genericIndices, bUse3dPlugin ? 1 : 0, &sUnrolled, &bReplaced))
    {
        if (bReplaced) m_sText.swap(sUnrolled);
        return false;
    }
    const std::string_view text = bReplaced ? std::string_view(sUnrolled) : std::string_view(m_sText);
    FillCache cache(snapshots, refSnapshots);
    std::string sOut;
    // Room for the contents growing: memory taken and not written costs
    // nothing, a page copied as it grows costs its size.
    sOut.reserve(2 * text.size());
    // The text from uCopied on is still to be copied: an element left as it
    // stands, and the tags around a new content, go with the text between
    // elements in one piece.
    size_t uCopied = 0;
    size_t p = 0;
    while (p < text.size())
    {
        const size_t s = text.find(XB_FILL_SIT_OPEN, p);
        // No closing tag starts inside the opening tag's name (it holds no
        // '<'): the search goes on after it.
        const size_t c =
            s == std::string_view::npos ? s : text.find(XB_FILL_SIT_CLOSE, s + XB_FILL_SIT_OPEN.size());
        if (c == std::string_view::npos)
        {
            if (s != std::string_view::npos)
                KRReportLog::Warning(zvl::String("Report tag element without closing tag: the text from it on is not filled"),
                                     ZVL_CODE_LOCATION);
            break;
        }
        const size_t e = c + XB_FILL_SIT_CLOSE.size();
        FillPiece piece{0, 0, nullptr};
        if (fillElement(text.substr(s, e - s), cache, bUse3dPlugin, piece))
        {
            sOut.append(text, uCopied, s + piece.uBegin - uCopied);
            sOut.append(*piece.pText);
            uCopied = s + piece.uEnd;
        }
        if (cache.failed()) return false;
        p = e;
    }
    sOut.append(text, uCopied, std::string_view::npos);
    m_sText.swap(sOut);
    return save();
}

bool XBHtmlDocument::fillElement(std::string_view element, FillCache& cache, bool bUse3dPlugin, FillPiece& piece)
{
    const std::string_view name = XBHtmlSitName(element);
    const int iNumber = XBHtmlSitNumber(name);
    if (iNumber < 1) return false;
    const int i = iNumber - 1;
    // A reference tag begins with the prefix, as the validation reads it:
    // a field key may hold "REF_" (FRAME_TIMESTEP_REF_VALUE).
    const bool bReference = name.compare(0, 4, "REF_") == 0;
    const XBSnapshotCollection& collection = cache.collection(bReference);
    const size_t uIndex = static_cast<size_t>(i);
    if (uIndex >= collection.size() || !collection.at(uIndex)) return false;

    const XBHtmlTagType iKind = XBHtmlSitType(name);
    const std::string* pContent = nullptr;
    switch (iKind)
    {
    case XB_HTML_TAG_TITLE:
    case XB_HTML_TAG_TEXT:
        pContent = cache.text(bReference, uIndex, iKind == XB_HTML_TAG_TITLE);
        if (!pContent) return false;
        break;
    case XB_HTML_TAG_FIELD:
        pContent = cache.field(bReference, uIndex, name.substr(name.find('$') + 1));
        if (!pContent) return false;
        break;
    case XB_HTML_TAG_PICTURE:
    case XB_HTML_TAG_KRFX:
    case XB_HTML_TAG_TABLE:
    {
        KRString sElement = XBHtmlEngineText(element);
        if (!fillElementCopy(sElement, iKind, i, bReference, *collection.at(uIndex), bUse3dPlugin)) return false;
        std::string& sFilled = cache.element();
        sFilled = utf8Of(sElement);
        piece = {0, element.size(), &sFilled};
        return true;
    }
    default:
        return false;
    }
    // The content lies between the opening tag's first '>' and the element's
    // closing tag: its first one, with which the element ends.
    const size_t c = element.size() - XB_FILL_SIT_CLOSE.size();
    // (The element begins with its opening tag's name, which holds none.)
    const size_t b = element.find('>', XB_FILL_SIT_OPEN.size());
    if (b >= c)
    {
        // Not found: logged by the reader of element contents.
        (void)getElementContent(XBHtmlEngineText(element), KRString(HTML_SIT_TAG_NAME), 0, nullptr, nullptr);
        return false;
    }
    piece = {b + 1, c, pContent};
    return true;
}

bool XBHtmlDocument::fillElementCopy(KRString& sElement, XBHtmlTagType iKind, int i, bool bReference,
                                     const qln::rep::Snapshot& snapshot, bool bUse3dPlugin)
{
    switch (iKind)
    {
    case XB_HTML_TAG_PICTURE:
    {
        if (snapshot.type() == qln::rep::Snapshot::TABLE) return false;
        const qln::PtrRef<qln::Image> picture = XBFillPicture(snapshot);
        if (picture.isNull()) return false;
        return setImage(sElement, i, picture.p(), bReference);
    }
    case XB_HTML_TAG_KRFX:
    {
        const int r = bUse3dPlugin ? setKRFx(sElement, i, &snapshot, bReference) : replaceKRFx(sElement, i, &snapshot, bReference);
        if (r == XB_HTML_TAG_PICTURE)
        {
            const KRString sPrefix = KRString(bReference ? L"REF_SIT" : L"SIT") + KRString::Make(i + 1);
            sElement.Replace(sPrefix + KRString(L"_KRFX"), sPrefix + KRString(L"_PICTURE"));
        }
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
        sElement = sElement.Left(cs) + sContent + sElement.Mid(ce + 1);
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
    const std::string sPathBytes = utf8Of(sPath);
    if (m_writtenPictures.count(sPathBytes) > 0) return true;
    // Once a picture could not be written the report fails as a whole
    // (said once, by its save): the rest is not written in vain.
    if (m_pFiles && m_pFiles->failed()) return false;
    if (!writePicture(*pImage, sPathBytes))
    {
        if (!m_pFiles || !m_pFiles->failed())
            KRReportLog::Warning(zvl::String("Error saving image for HTML report"), ZVL_CODE_LOCATION);
        return false;
    }
    m_writtenPictures.insert(sPathBytes);
    return true;
}

bool XBHtmlDocument::writePicture(const qln::Image& image, const std::string& path)
{
    zvl::Array<unsigned char> jpeg;
    if (!qln::rep::Utils::encodeJpeg(image, &jpeg)) return false;
    zvl::FileWriter writer;
    if (writer.open(path)) static_cast<void>(writer.write(jpeg.ptr(), jpeg.size()));
    return files().addClosedFile(writer);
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
