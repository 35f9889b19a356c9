// The HTML template document: reading and writing its file, and the text
// primitives the unrolling, filling and validation share. Every search is a
// plain forward, case-sensitive substring search; positions are 0-based
// character indices, -1 for nothing found. Numbers read from the template
// go through firstIntIn, which refuses a value no int holds (1e30, 1e40)
// instead of converting it, and sizes derived from a picture keep the
// element's value when the picture has no height or width.

#include "impl/XBHtmlDocument.h"

#include "impl/KROReportLog.h"
#include "impl/KROReportText.h"
#include "impl/XBHtmlText.h"

#include "qlnUgConvert_p.h"

#include "Foundation/KROFile.h"

#include "zvlCodeLocation.h"
#include "zvlFileWriteGroup.h"
#include "zvlFileWriter.h"
#include "zvlString.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace {

zvl::String XBDocZvl(const KRString& sText)
{
    return zvl::String(sText);
}

// The text of the file, or false when it cannot be opened or read.
bool XBDocReadFile(const std::string& path, std::string& bytes)
{
    // Binary mode hands over the bytes as stored, with no line end conversion on Windows, so the
    // UTF-8 check in open sees the real content of the file.
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (!pFile) return false;
    char buffer[1 << 16];
    bool bOk = true;
    for (;;)
    {
        const size_t uRead = std::fread(buffer, 1, sizeof(buffer), pFile);
        // The data is appended and bytes is never cleared here, so the caller passes an empty
        // string. On failure it may already hold part of the file.
        bytes.append(buffer, uRead);
        if (uRead < sizeof(buffer))
        {
            // A short read means either the end of the file or an error, and only ferror tells
            // them apart. A file of exactly 65536 bytes takes a second read, which returns 0 and
            // ends the loop here.
            bOk = std::ferror(pFile) == 0;
            break;
        }
    }
    std::fclose(pFile);
    return bOk;
}

} // namespace

// An index outside the array answers with an empty text, so callers can ask for a tag without
// checking the count first.
KRString XBGenericTagIndexes::GetTagText(int i) const
{
    if (i < 0 || i >= m_aTags.GetNumItems()) return KRString(L"");
    return m_aTags.Get(i);
}

// Only the path and the name derived from it are kept here; the file itself is not touched until
// open or createFile runs.
XBHtmlDocument::XBHtmlDocument(const qln::Str& path)
    : m_path(path), m_sBaseName(KRGetFileName(qln::ug::Convert::toKRString(path), false))
{
}

// Reads into a local string first, so a failed read leaves the text held so far unchanged. The
// bytes are brought to valid UTF-8 before they are stored, because the byte searches and save work
// directly on them.
bool XBHtmlDocument::open()
{
    std::string bytes;
    if (!XBDocReadFile(m_path.toStdString(), bytes)) return false;
    makeWritten(bytes);
    m_sText = std::move(bytes);
    return true;
}

// Defined here, where the headers of the file writer and the write group are included, since
// deleting an object through std::unique_ptr needs its complete type.
XBHtmlDocument::~XBHtmlDocument() = default;

// The group is made on first use and destroyed at the end of save. A reference obtained here must
// not be kept beyond that call; the next call after a save starts a new, empty group.
zvl::FileWriteGroup& XBHtmlDocument::files()
{
    if (!m_pFiles) m_pFiles.reset(new zvl::FileWriteGroup);
    return *m_pFiles;
}

// Replaces any page writer from an earlier call. On failure the unopened writer stays in m_pPage
// along with the recorded error, so save can still pass it to the group and let the group report
// the failure.
bool XBHtmlDocument::createFile()
{
    m_pPage.reset(new zvl::FileWriter);
    if (m_pPage->open(m_path.toStdString())) return true;
    m_sWriteError = m_pPage->errorText();
    m_sWriteErrorTarget = m_pPage->targetPath();
    return false;
}

bool XBHtmlDocument::save()
{
    zvl::FileWriteGroup& group = files();
    if (!m_pPage) static_cast<void>(createFile()); // a page not made fails the group below
    // createFile sets m_pPage even when opening fails, so page is not null here. Moving it out
    // ends its use with this save; a later save makes a new writer.
    const std::unique_ptr<zvl::FileWriter> page = std::move(m_pPage);
    if (page->isOpen() && !m_sText.empty()) static_cast<void>(page->write(m_sText.data(), m_sText.size()));
    // The commit runs only when the group has accepted the page; a refused page makes the whole
    // save fail.
    const bool bSaved = group.addClosedFile(*page) && group.commit();
    // The error texts are copied while the group still exists, because group refers to the object
    // that m_pFiles destroys below. Success clears an error left by an earlier createFile or save.
    m_sWriteError = bSaved ? std::string() : group.errorText();
    m_sWriteErrorTarget = bSaved ? std::string() : group.errorTarget();
    // Pictures that did not take their places are written again.
    if (!bSaved) m_writtenPictures.clear();
    m_pFiles.reset();
    return bSaved;
}

KRString XBHtmlDocument::getDocumentContent() const
{
    return XBHtmlEngineText(m_sText);
}

void XBHtmlDocument::setDocumentContent(const KRString& sText)
{
    m_sText = utf8Of(sText);
}

std::string XBHtmlDocument::utf8Of(const KRString& sText)
{
    // The engine's conversion writes a large text in one pass; text it
    // cannot convert goes the core string's way.
    bool bConverted = false;
    std::string bytes = KRReportText::ToUtf8(sText, &bConverted);
    if (!bConverted) bytes = qln::ug::Convert::toStr(sText).toStdString();
    return bytes;
}

// Valid UTF-8 is returned byte for byte, which spares a large text the round trip through the
// engine string; anything else is converted by the overload above.
std::string XBHtmlDocument::utf8Of(const qln::Str& text)
{
    const std::string& bytes = text.toStdString();
    if (KRReportText::IsUtf8(bytes.data(), bytes.size())) return bytes;
    return utf8Of(qln::ug::Convert::toKRString(text));
}

// Works in place and leaves valid UTF-8 without a zero byte as it is, so an ordinary template
// keeps its exact bytes from open to save.
void XBHtmlDocument::makeWritten(std::string& bytes)
{
    // Bytes the engine string would change (a zero byte ends the text,
    // malformed sequences are read leniently) take its way.
    if (!KRReportText::IsUtf8(bytes.data(), bytes.size())) bytes = utf8Of(qln::ug::Convert::toKRString(qln::Str(bytes)));
}

// Answers true even when the scan ends at an opening tag without a closing one; names then holds
// what was found before it. scanSitTagNames tells the two cases apart.
bool XBHtmlDocument::getSitTagNames(KRStringArray& names) const
{
    (void)scanSitTagNames(names);
    return true;
}

// Walks the UTF-8 bytes directly, so offsets here are byte positions, not the character indices of
// the other searches. The result is true when no further opening tag is left, and false when one
// has no closing tag after it.
bool XBHtmlDocument::scanSitTagNames(KRStringArray& names) const
{
    names.SetNumItems(0);
    const std::string_view text(m_sText);
    const std::string_view open("<tvxrepsit");
    const std::string_view close("</tvxrepsit>");
    size_t uFrom = 0;
    for (;;)
    {
        const size_t s = text.find(open, uFrom);
        // With no opening tag left, c takes npos from s, so the single test below covers both ways
        // of ending.
        const size_t c = s == std::string_view::npos ? s : text.find(close, s);
        if (c == std::string_view::npos)
        {
            names.RemoveDuplicates(false);
            return s == std::string_view::npos;
        }
        // The next search begins behind the closing tag, so each round moves forward and the loop
        // ends.
        uFrom = c + close.size();
        names.AddGrow(XBHtmlEngineText(XBHtmlSitName(text.substr(s, uFrom - s))));
    }
}

// The end position is one past the last character. In "x<b>y</b>z" with the name "b" the start is
// 1, the closing tag is at 5 and the end is 9, giving "<b>y</b>". A missing element gives an empty
// text and -1 for both positions, with no log entry.
KRString XBHtmlDocument::getEntireElement(const KRString& sText, const KRString& sName, int iStart,
                                          int* piElementStart, int* piElementEnd)
{
    const KRString sClose = KRString(L"</") + sName + KRString(L">");
    const int s = iStart < 0 ? -1 : sText.Find(KRString(L"<") + sName, iStart);
    const int c = s < 0 ? -1 : sText.Find(sClose, s);
    if (s < 0 || c < 0)
    {
        if (piElementStart) *piElementStart = -1;
        if (piElementEnd) *piElementEnd = -1;
        return KRString(L"");
    }
    const int e = c + sClose.Length();
    if (piElementStart) *piElementStart = s;
    if (piElementEnd) *piElementEnd = e;
    return sText.Mid(s, e - s);
}

// Unlike getEntireElement, the end position is that of the last content character, and a missing
// element is logged. In "x<b>y</b>z" both start and end are 4. An empty element such as "<b></b>"
// gives start 3 and end 2, so an end one below the start means found but empty.
KRString XBHtmlDocument::getElementContent(const KRString& sText, const KRString& sName, int iStart,
                                           int* piContentStart, int* piContentEnd)
{
    const int s = iStart < 0 ? -1 : sText.Find(KRString(L"<") + sName, iStart);
    const int c = s < 0 ? -1 : sText.Find(KRString(L"</") + sName + KRString(L">"), s);
    // The search starts at s itself, so findEndBracket meets the same opening tag again and its
    // bracket belongs to the element found above.
    const int b = s < 0 ? -1 : findEndBracket(sText, sName, s);
    // An opening tag whose first ">" is that of the closing tag has no
    // content range; it is treated as not found.
    if (s < 0 || c < 0 || b < 0 || b >= c)
    {
        KRReportLog::Error(zvl::String("Element not found when trying to read '%1' in string: %2")
                               .arg(XBDocZvl(sName))
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        if (piContentStart) *piContentStart = -1;
        if (piContentEnd) *piContentEnd = -1;
        return KRString(L"");
    }
    if (piContentStart) *piContentStart = b + 1;
    if (piContentEnd) *piContentEnd = c - 1;
    return sText.Mid(b + 1, c - b - 1);
}

int XBHtmlDocument::findEndBracket(const KRString& sText, const KRString& sName, int iStart)
{
    const int s = iStart < 0 ? -1 : sText.Find(KRString(L"<") + sName, iStart);
    if (s < 0)
    {
        KRReportLog::Error(zvl::String("Start bracket of '%1' not found in string: %2")
                               .arg(XBDocZvl(sName))
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        return -1;
    }
    const int b = sText.Find(L'>', s);
    if (b < 0)
    {
        KRReportLog::Error(zvl::String("End bracket of '%1' not found in string: %2")
                               .arg(XBDocZvl(sName))
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        return -1;
    }
    return b;
}

// Replaces the characters from iFrom up to but not including iTo: "abcdef" with 2, 4 and "X"
// becomes "abXef". Equal positions insert without removing anything. The result is always true.
bool XBHtmlDocument::replaceSubString(KRString& sText, int iFrom, int iTo, const KRString& sReplacement)
{
    const int iLength = sText.Length();
    // Callers keep 0 <= from <= to <= length; a range outside it is clamped
    // so that no character outside the text is read.
    if (iFrom < 0) iFrom = 0;
    // iFrom is clamped before iTo, since the lower limit of iTo is the corrected iFrom; the
    // lengths computed below can then not become negative.
    if (iFrom > iLength) iFrom = iLength;
    if (iTo < iFrom) iTo = iFrom;
    if (iTo > iLength) iTo = iLength;
    // The result is assembled completely before sText is assigned, so sReplacement may even be the
    // same string as sText.
    std::wstring sOut;
    sOut.reserve(static_cast<size_t>(iLength - (iTo - iFrom) + sReplacement.Length()));
    sOut.append(~sText, static_cast<size_t>(iFrom));
    sOut.append(~sReplacement, static_cast<size_t>(sReplacement.Length()));
    sOut.append(~sText + iTo, static_cast<size_t>(iLength - iTo));
    sText.Assign(sOut.c_str(), static_cast<int>(sOut.size()));
    return true;
}

// Takes what stands between the first two double quotes after the first "name". With no closing
// quote the rest of the text is the name; with no "name" or no opening quote the result is empty.
KRString XBHtmlDocument::findSitName(const KRString& sElement)
{
    const int p = sElement.Find(KRString(L"name"));
    if (p < 0) return KRString(L"");
    const int q1 = sElement.Find(L'"', p);
    if (q1 < 0) return KRString(L"");
    const int q2 = sElement.Find(L'"', q1 + 1);
    if (q2 < 0) return sElement.Mid(q1 + 1);
    return sElement.Mid(q1 + 1, q2 - q1 - 1);
}

// The kind is what follows the first underscore behind the prefix, compared exactly: "SIT12_TITLE"
// leaves "12_TITLE" and then "TITLE". The longer prefix has to be cut off whole because it
// contains an underscore itself. A name with neither prefix leaves an empty kind and so gives
// XB_HTML_TAG_NONE.
XBHtmlTagType XBHtmlDocument::findSitTypeFromName(const KRString& sName)
{
    KRString sRest;
    if (sName.StartsWith(KRString(L"SIT"))) sRest = sName.Mid(3);
    else if (sName.StartsWith(KRString(L"REF_SIT"))) sRest = sName.Mid(7);
    const int u = sRest.Find(L'_');
    const KRString sKind = u >= 0 ? sRest.Mid(u + 1) : sRest;
    if (sKind == L"TITLE") return XB_HTML_TAG_TITLE;
    if (sKind == L"TEXT") return XB_HTML_TAG_TEXT;
    if (sKind == L"PICTURE") return XB_HTML_TAG_PICTURE;
    if (sKind == L"KRFX") return XB_HTML_TAG_KRFX;
    if (sKind == L"TABLE") return XB_HTML_TAG_TABLE;
    if (sKind.Length() > 0 && sKind[0] == L'$') return XB_HTML_TAG_FIELD;
    return XB_HTML_TAG_NONE;
}

// Reads the range from iFrom up to but not including iTo and cuts off decimals, so "12.7" gives
// 12. Callers take -1 as no number, so a written -1 cannot be told from a missing one. The value
// passes through a float, which holds whole numbers exactly only up to 16777216.
int XBHtmlDocument::firstIntIn(const KRString& sText, int iFrom, int iTo)
{
    if (iFrom < 0) iFrom = 0;
    if (iTo > sText.Length()) iTo = sText.Length();
    if (iTo <= iFrom) return -1;
    const float fValue = sText.Mid(iFrom, iTo - iFrom).GetFirstFloat(0);
    // No number reads as FLT_MAX; one beyond the int range is no number
    // either (converting it would be undefined).
    if (fValue == FLT_MAX) return -1;
    return truncToInt(fValue, -1);
}

// "SIT12_TITLE" has L = 3 and its underscore at 5, so the range "12_" gives 12; "REF_SIT3_TEXT"
// has L = 7 and gives 3. Ending the range at the underscore keeps digits in the kind out of the
// index: "SIT_TEXT" gives -1.
int XBHtmlDocument::findSituationIndexFromName(const KRString& sName)
{
    int L = 0;
    if (sName.StartsWith(KRString(L"REF_SIT"))) L = 7;
    else if (sName.StartsWith(KRString(L"SIT"))) L = 3;
    else return -1;
    const int u = sName.Find(L'_', L - 1);
    if (u < 0) return -1;
    return firstIntIn(sName, L, u + 1);
}

int XBHtmlDocument::findIntAttribute(const KRString& sText, const KRString& sAttribute)
{
    const int p = sText.Find(sAttribute);
    if (p < 0) return -1;
    return firstIntIn(sText, p, sText.Length());
}

// Reads the style form, such as "height:30px;". The range stops at the next semicolon, so an entry
// without one counts as missing.
int XBHtmlDocument::findIntAttributeStyle(const KRString& sText, const KRString& sAttribute)
{
    const int p = sText.Find(sAttribute);
    const int q = p < 0 ? -1 : sText.Find(L';', p);
    if (q < 0) return -1;
    return firstIntIn(sText, p, q + 1);
}

// The height alone decides which form is read. If the style gives none, both values are read again
// as attributes, so that a style width is not paired with an attribute height. After a false
// result one of the two may still hold a number.
bool XBHtmlDocument::getSizeFromTag(const KRString& sText, int& iHeight, int& iWidth)
{
    iHeight = findIntAttributeStyle(sText, KRString(L"height"));
    iWidth = findIntAttributeStyle(sText, KRString(L"width"));
    if (iHeight == -1)
    {
        iHeight = findIntAttribute(sText, KRString(L"height"));
        iWidth = findIntAttribute(sText, KRString(L"width"));
    }
    return iHeight != -1 && iWidth != -1;
}

bool XBHtmlDocument::replaceAttribute(KRString& sText, int iStart, const KRString& sAttribute, const KRString& sValue)
{
    const int p = iStart < 0 ? -1 : sText.Find(sAttribute, iStart);
    if (p < 0)
    {
        KRReportLog::Error(zvl::String("Attribute not found when trying to read '%1' in string: %2")
                               .arg(XBDocZvl(sAttribute))
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    const int q1 = sText.Find(L'"', p);
    const int q2 = q1 < 0 ? -1 : sText.Find(L'"', q1 + 1);
    if (q2 < 0)
    {
        KRReportLog::Error(zvl::String("Attribute value not found when trying to replace '%1' in string: %2")
                               .arg(XBDocZvl(sAttribute))
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    // q2 is the closing quote and is excluded from the range, so both quotes stay: width="40" with
    // the value 25 becomes width="25".
    return replaceSubString(sText, q1 + 1, q2, sValue);
}

bool XBHtmlDocument::replaceAttributeStyleInt(KRString& sText, int iStart, const KRString& sAttribute, int iValue)
{
    const int s = iStart < 0 ? -1 : sText.Find(KRString(L"style"), iStart);
    if (s < 0)
    {
        KRReportLog::Error(zvl::String("'style' not found when trying to set width and height in text: %1")
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    const int p = sText.Find(sAttribute, s);
    if (p < 0)
    {
        KRReportLog::Error(zvl::String("%1 not found when trying to set width and height in text: %2")
                               .arg(XBDocZvl(sAttribute))
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    const int q = sText.Find(L';', p);
    if (q < 0)
    {
        KRReportLog::Error(zvl::String("Ending ; not found for attribute %1 when trying to set width and height in text: %2")
                               .arg(XBDocZvl(sAttribute))
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    // The entry runs from the attribute to its semicolon, and the number is exchanged inside this
    // piece so that the unit survives: "width:40px;" with 25 becomes "width:25px;".
    const KRString sEntry = sText.Mid(p, q - p + 1);
    const int n = firstIntIn(sEntry, 0, sEntry.Length());
    if (n == -1)
    {
        KRReportLog::Error(zvl::String("Number not found for attribute %1 when trying to set width and height in text: %2")
                               .arg(XBDocZvl(sAttribute))
                               .arg(XBDocZvl(sText)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    KRString sNewEntry = sEntry;
    sNewEntry.Replace(KRString::Make(n), KRString::Make(iValue));
    sText.Replace(sEntry, sNewEntry);
    return true;
}

// Cuts toward zero, so -3.7 gives -3, and returns iFallback for infinity, not-a-number and values
// outside the int range.
int XBHtmlDocument::truncToInt(float fValue, int iFallback)
{
    if (!std::isfinite(fValue)) return iFallback;
    const double dValue = std::trunc(static_cast<double>(fValue));
    // The limits are compared as double because a float cannot hold INT_MAX: it would round up to
    // 2147483648, and that value would pass the test and overflow the conversion.
    if (dValue < static_cast<double>(INT_MIN) || dValue > static_cast<double>(INT_MAX)) return iFallback;
    return static_cast<int>(dValue);
}

// Fits the picture into the element's size while keeping the picture's ratio; false means the tag
// gives no complete size, and the text is then unchanged.
bool XBHtmlDocument::updateSizeAttributesOfTag(KRString& sText, int iHeight, int iWidth)
{
    int h = -1;
    int w = -1;
    if (!getSizeFromTag(sText, h, w)) return false;
    // A picture without height or width has no ratio to fit: the element
    // keeps its size (the ratios would be infinite or no number).
    if (iHeight > 0 && iWidth > 0)
    {
        const float rH = static_cast<float>(h) / static_cast<float>(iHeight);
        const float rW = static_cast<float>(w) / static_cast<float>(iWidth);
        // The smaller ratio limits the size. An element 100 high and 200 wide with a picture of 50
        // by 50 has rH = 2 and rW = 4, so the width becomes 100. A picture 100 high and 400 wide
        // has rH = 1 and rW = 0.5, so the height becomes 50.
        if (rW > rH) w = truncToInt(static_cast<float>(iWidth) * rH, w);
        else h = truncToInt(static_cast<float>(iHeight) * rW, h);
    }
    // The attributes are tried first, and if either is missing, both style entries are written.
    // The outcome of the style writes does not change the result.
    if (!replaceAttribute(sText, 0, KRString(L"height"), KRString::Make(h)) ||
        !replaceAttribute(sText, 0, KRString(L"width"), KRString::Make(w)))
    {
        (void)replaceAttributeStyleInt(sText, 0, KRString(L"height"), h);
        (void)replaceAttributeStyleInt(sText, 0, KRString(L"width"), w);
    }
    return true;
}

int XBHtmlDocument::findOccurencesInString(const KRString& sText, const KRString& sSub)
{
    // An empty search text would advance the loop below by zero characters, so it is answered
    // before the loop.
    if (sSub.Length() == 0) return 0;
    int iCount = 0;
    // Each search resumes behind the previous match, so overlapping matches count once: "aa"
    // occurs once in "aaa".
    for (int p = sText.Find(sSub, 0); p >= 0; p = sText.Find(sSub, p + sSub.Length())) ++iCount;
    return iCount;
}
