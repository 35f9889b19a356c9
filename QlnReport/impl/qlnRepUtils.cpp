// The report helpers. Placeholder expansion and the HTML-like conversion
// read text from hosts and templates, so both end on every input: the
// expansion's second step replaces each leftover key at least once per
// round (every round shortens the text) and stops at a "$(" without ")";
// the conversion stops at a "<" without ">".
#include "impl/qlnRepUtils.h"

#include "impl/KROReportLog.h"

#include "qlnRepSnapshot.h"

#include "qlnConvert.h"
#include "qlnImage.h"
#include "qlnUgConvert_p.h"
#include "qlnUgKRFxMemoryFile.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROFile.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxImageJpeg.h"
#include "KRFx/KROKRFxInfoCase.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFileSystem.h"
#include "zvlFileWriter.h"
#include "zvlString.h"

#include <climits>
#include <cstdio>
#include <vector>

namespace qln {
namespace rep {

namespace {

zvl::String UtilsZvl(const Str& text)
{
    return qln::Convert::toZvlString(text);
}

// A formatted scan of one decimal integer from the position on.
int UtilsScanIndex(const KRString& tag, int iStart)
{
    int iValue = -1;
    return KRScanInt(~tag + iStart, &iValue) ? iValue : -1;
}

} // namespace

bool Utils::copy(const Str& source, const Str& destination)
{
    // The source is looked at first: a missing template is named as such
    // whatever the destination.
    if (!exists(source))
    {
        logMissingSource(source);
        return false;
    }
    zvl::FileWriter out;
    if (out.open(destination.toStdString()))
    {
        if (!copyInto(source, out)) return false;
        if (out.commit()) return true;
    }
    logDestinationNotCreated(destination, out.errorText());
    return false;
}

bool Utils::copyInto(const Str& source, zvl::FileWriter& writer)
{
    FILE* pIn = std::fopen(source.toStdString().c_str(), "rb");
    if (!pIn)
    {
        logMissingSource(source);
        return false;
    }
    // Large enough for a template in a few reads, small enough that
    // clearing it costs nothing beside them.
    std::vector<unsigned char> buffer(1 << 16);
    bool bWritten = true;
    for (;;)
    {
        const size_t uRead = std::fread(buffer.data(), 1, buffer.size(), pIn);
        if (uRead > 0) bWritten = writer.write(buffer.data(), uRead);
        if (!bWritten || uRead < buffer.size()) break;
    }
    const bool bReadError = std::ferror(pIn) != 0;
    std::fclose(pIn);
    if (bReadError && bWritten)
    {
        KRReportLog::Error(zvl::String("Copy failed. Source file %1 could not be read").arg(UtilsZvl(source)),
                           ZVL_CODE_LOCATION);
        return false;
    }
    return bWritten;
}

void Utils::logMissingSource(const Str& source)
{
    KRReportLog::Error(zvl::String("Copy failed. Source file %1 did not exist").arg(UtilsZvl(source)),
                       ZVL_CODE_LOCATION);
}

void Utils::logDestinationNotCreated(const Str& destination, const std::string& reason)
{
    KRReportLog::Error(zvl::String("Copy failed. Could not create destination file %1: %2")
                           .arg(UtilsZvl(destination))
                           .arg(zvl::String::fromUtf8(reason.c_str())),
                       ZVL_CODE_LOCATION);
}

bool Utils::copyTemplateToOutputFile(const KRString& templatePath, const KRString& outputPath)
{
    return copy(ug::Convert::toStr(templatePath), ug::Convert::toStr(outputPath));
}

bool Utils::exists(const Str& path)
{
    FILE* pFile = std::fopen(path.toStdString().c_str(), "rb");
    if (!pFile) return false;
    std::fclose(pFile);
    return true;
}

void Utils::remove(const Str& path)
{
    std::remove(path.toStdString().c_str());
}

Str Utils::tempPath()
{
    return qln::Convert::toStr(zvl::FileSystem::tempDirectoryPath());
}

KRString Utils::pathSeparator()
{
    return KRGetDirectorySeparator();
}

void Utils::getSituationTypeIndices(const zvl::Collection<const Snapshot>& snapshots, const KRIntArray& indices,
                                    KRIntArray& imageIndices, KRIntArray& tableIndices, KRIntArray& krfxIndices,
                                    bool)
{
    for (int i = 0; i < indices.GetNumItems(); ++i)
    {
        const int iPosition = indices.Get(i);
        // Positions come from template tags: one beyond the list is refused.
        const bool bInList = iPosition >= 0 && static_cast<size_t>(iPosition) < snapshots.size() &&
                             snapshots.at(static_cast<size_t>(iPosition));
        ZVL_ASSERT_MSG(bInList, "Snapshot index out of range");
        if (!bInList) continue;
        switch (snapshots.at(static_cast<size_t>(iPosition))->type())
        {
        case Snapshot::IMAGE: imageIndices.AddGrow(iPosition); break;
        case Snapshot::TABLE: tableIndices.AddGrow(iPosition); break;
        case Snapshot::KRFX_MODEL: krfxIndices.AddGrow(iPosition); break;
        default: ZVL_FAIL_MSG("Unhandled snapshot type"); break;
        }
    }
}

KRStringArray Utils::getKeysFromFieldValues(std::map<Str, Str> fieldValues)
{
    KRStringArray asKeys;
    for (const auto& entry : fieldValues) asKeys.AddGrow(ug::Convert::toKRString(entry.first));
    return asKeys;
}

KRStringArray Utils::getValuesFromFieldValues(std::map<Str, Str> fieldValues)
{
    KRStringArray asValues;
    for (const auto& entry : fieldValues) asValues.AddGrow(ug::Convert::toKRString(entry.second));
    return asValues;
}

bool Utils::getFieldValue(std::map<Str, Str> fieldValues, const KRString& name, KRString* value)
{
    const auto found = fieldValues.find(ug::Convert::toStr(name));
    if (found == fieldValues.end()) return false;
    if (value) *value = ug::Convert::toKRString(found->second);
    return true;
}

std::string Utils::htmlText(std::string_view text)
{
    std::string sOut;
    sOut.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&': sOut.append("&amp;"); break;
        case '<': sOut.append("&lt;"); break;
        case '>': sOut.append("&gt;"); break;
        case '"': sOut.append("&quot;"); break;
        case '\n': sOut.append("<br>"); break;
        default: sOut.push_back(c); break;
        }
    }
    return sOut;
}

void Utils::expandString(std::map<Str, Str> fieldValues, KRString* text)
{
    ZVL_ASSERT_RETURN(text, );
    const KRString sOpen(L"$(");
    const KRString sClose(L")");
    for (const auto& entry : fieldValues)
    {
        KRString sValue = ug::Convert::toKRString(entry.second);
        sValue.Replace(KRString(L"&"), KRString(L"&amp;"));
        sValue.Replace(KRString(L"<"), KRString(L"&lt;"));
        sValue.Replace(KRString(L">"), KRString(L"&gt;"));
        sValue.Replace(KRString(L"\""), KRString(L"&quot;"));
        sValue.Replace(KRString(L"\n"), KRString(L"<br>"));
        text->Replace(sOpen + ug::Convert::toKRString(entry.first) + sClose, sValue);
    }
    // Leftover placeholders. Replacing never makes a new "$(" before the one
    // found, so each search goes on from there.
    int iFrom = 0;
    for (;;)
    {
        const int iOpen = text->Find(sOpen, iFrom);
        if (iOpen < 0) break;
        const int iEnd = text->Find(L')', iOpen + 2);
        const KRString sKey = iEnd < 0 ? text->Mid(iOpen + 2) : text->Mid(iOpen + 2, iEnd - iOpen - 2);
        // A blank key, and a "$(" without ")" (whose placeholder cannot be
        // replaced), end the expansion.
        if (sKey.IsBlank() || iEnd < 0) break;
        if (text->Replace(sOpen + sKey + sClose, KRString(L"N/A")) == 0) break;
        iFrom = iOpen;
    }
}

void Utils::expandStringAsText(const std::map<Str, Str>& fieldValues, KRString* text)
{
    ZVL_ASSERT_RETURN(text, );
    // The title's own ampersands are escaped as the values' are, so that
    // turning the escapes back gives the title as written: only what the
    // expansion escaped is unescaped. Keys are escaped alike, so that they
    // still match their placeholders.
    const KRString sAmp(L"&");
    const KRString sEscapedAmp(L"&amp;");
    text->Replace(sAmp, sEscapedAmp);
    std::map<Str, Str> escapedKeys;
    for (const auto& entry : fieldValues)
    {
        KRString sKey = ug::Convert::toKRString(entry.first);
        sKey.Replace(sAmp, sEscapedAmp);
        escapedKeys[ug::Convert::toStr(sKey)] = entry.second;
    }
    expandString(escapedKeys, text);
    KRFormattedTextToPlain(*text);
}

bool Utils::isTagGeneric(const KRString& tag)
{
    return tag.StartsWith(KRString(L"SIT_")) || tag.StartsWith(KRString(L"REF_SIT_"));
}

int Utils::getTagIndex(const KRString& tag)
{
    if (tag.StartsWith(KRString(L"SIT"))) return UtilsScanIndex(tag, 3);
    if (tag.StartsWith(KRString(L"REF_SIT"))) return UtilsScanIndex(tag, 7);
    return -1;
}

void Utils::convertHtmlToFormattedTextArray(const KRString& html, KRFormattedTextArray& runs, bool)
{
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    bool bLineBreak = false;
    const int iLength = html.Length();
    int iPos = 0;
    while (iPos < iLength)
    {
        const int iTagStart = html.Find(L'<', iPos);
        const KRString sText = iTagStart < 0 ? html.Mid(iPos) : html.Mid(iPos, iTagStart - iPos);
        if (bLineBreak)
        {
            KRFormattedText lineBreak;
            lineBreak.m_bLineBreak = true;
            runs.Add(lineBreak);
            bLineBreak = false;
        }
        runs.Add(KRFormattedText(sText, bBold, bItalic, bUnderline));
        if (iTagStart < 0) break;
        const int iTagEnd = html.Find(L'>', iTagStart + 1);
        if (iTagEnd < 0) break;
        KRString sTag = html.Mid(iTagStart + 1, iTagEnd - iTagStart - 1);
        sTag.Trim();
        sTag.ToLower();
        if (sTag == KRString(L"b")) bBold = true;
        else if (sTag == KRString(L"i")) bItalic = true;
        else if (sTag == KRString(L"u")) bUnderline = true;
        else if (sTag == KRString(L"/b")) bBold = false;
        else if (sTag == KRString(L"/i")) bItalic = false;
        else if (sTag == KRString(L"/u")) bUnderline = false;
        else if (sTag == KRString(L"br") || sTag == KRString(L"br/") || sTag == KRString(L"br /")) bLineBreak = true;
        iPos = iTagEnd + 1;
    }
}

Image* Utils::snapshotFromMemoryFile(const qln::ug::KRFxMemoryFile* file)
{
    if (!file) return nullptr;
    KRFxAccess access;
    if (!access.Open(file->internal_krfxZipMemFile(), KR_ZIP_OPEN_READ_ONLY)) return nullptr;
    // A file without cases has no picture (the case lookup asserts one).
    int iNumCases = 0;
    KRFxInfoCase caseInfo;
    KRRGBImage picture;
    if (!access.GetNumCases(&iNumCases) || iNumCases < 1 || !access.GetCase(0, &caseInfo) ||
        !access.GetCaseSnapshot(caseInfo.m_iID, &picture) || picture.GetNumImageBytes() <= 0)
        return nullptr;
    Image* pImage = new Image();
    ug::Convert::toImage(picture, pImage);
    return pImage;
}

bool Utils::encodeJpeg(const Image& image, zvl::Array<unsigned char>* jpeg)
{
    if (image.isEmpty())
    {
        KRReportLog::Error(zvl::String("Image object empty. No JPEG image created."), ZVL_CODE_LOCATION);
        return false;
    }
    // Encoded from the image's own rows; one too large for the engine's
    // image goes the engine's way, which refuses it.
    const bool bFits = 3ull * image.width() * image.height() <= static_cast<unsigned long long>(INT_MAX);
    KRRGBImage rgb;
    if (!bFits) ug::Convert::toKRRGBImage(image, &rgb);
    const bool bEncoded = bFits ? KRFxImageJpeg::saveRgbaToMemory(image.rawPointer(), static_cast<int>(image.width()),
                                                                  static_cast<int>(image.height()), jpeg)
                                : KRFxImageJpeg::saveImageToMemory(&rgb, jpeg);
    if (!bEncoded)
    {
        KRReportLog::Error(zvl::String("Error encoding JPEG image"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool Utils::saveImageAsJpeg(const Image& image, const Str& path, std::string* psWriteError)
{
    zvl::Array<unsigned char> jpeg;
    if (!encodeJpeg(image, &jpeg)) return false;
    zvl::FileWriter file;
    const bool bOpened = file.open(path.toStdString());
    if (bOpened && file.write(jpeg.ptr(), jpeg.size()) && file.commit()) return true;
    file.discard();
    if (psWriteError)
    {
        *psWriteError = file.errorText();
        return false;
    }
    const char* pszMessage = bOpened ? "Error writing bytes to image file (%1): %2" : "Error opening file (%1): %2";
    KRReportLog::Error(zvl::String(pszMessage).arg(UtilsZvl(path)).arg(zvl::String::fromUtf8(file.errorText().c_str())),
                       ZVL_CODE_LOCATION);
    return false;
}

} // namespace rep
} // namespace qln
