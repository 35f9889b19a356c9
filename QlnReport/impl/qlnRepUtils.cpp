// The report helpers. Placeholder expansion and the HTML-like conversion
// read text from hosts and templates, so both end on every input: the
// expansion's second step replaces each leftover key at least once per
// round (every round shortens the text) and stops at a "$(" without ")";
// the conversion stops at a "<" without ">". The expansion grows the text
// in standard strings, whose failed allocations it catches, and never past
// MAX_EXPANDED_LENGTH: values inserted for one key are searched by later
// keys, so a few chained values multiply each other's length. Each key is a
// search of the whole text, and each leftover key one more: its searches
// read at most MAX_EXPANSION_READS characters, so a text of many thousand
// keys cannot take minutes.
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
#include <cwchar>
#include <new>
#include <vector>

namespace qln {
namespace rep {

namespace {

zvl::String UtilsZvl(const Str& text)
{
    return qln::Convert::toZvlString(text);
}

// Why an expansion fails.
enum UtilsExpansionFailure
{
    UTILS_EXPANSION_TOO_LONG = 1,
    UTILS_EXPANSION_TOO_MANY_READS,
    UTILS_EXPANSION_NO_MEMORY
};

// The characters an expansion's passes over its text have read so far:
// each search of the whole text counts its length. Throws
// UTILS_EXPANSION_TOO_MANY_READS past Utils::MAX_EXPANSION_READS.
struct UtilsReads
{
    unsigned long long ullRead = 0;

    void pass(const std::wstring& sText)
    {
        ullRead += sText.size();
        if (ullRead > Utils::MAX_EXPANSION_READS) throw UTILS_EXPANSION_TOO_MANY_READS;
    }
};

// The first occurrence of sFind (not empty) in sText at or after nFrom, or
// npos: the C library's character search for its first character, which
// every placeholder search spends its time in.
size_t UtilsFind(const std::wstring& sText, const std::wstring& sFind, size_t nFrom)
{
    const size_t nFind = sFind.size();
    const wchar_t* pText = sText.data();
    const size_t nText = sText.size();
    while (nFrom + nFind <= nText)
    {
        const wchar_t* pHit = std::wmemchr(pText + nFrom, sFind[0], nText - nFind + 1 - nFrom);
        if (!pHit) return std::wstring::npos;
        const size_t nAt = static_cast<size_t>(pHit - pText);
        if (std::wmemcmp(pHit, sFind.data(), nFind) == 0) return nAt;
        nFrom = nAt + 1;
    }
    return std::wstring::npos;
}

// Every occurrence of sFind in sText replaced by sWith, left to right and
// without overlap (two passes read); the count to *pnCount. Throws
// UTILS_EXPANSION_TOO_LONG rather than make the text longer than
// Utils::MAX_EXPANDED_LENGTH, as the reads throw, and std::bad_alloc.
void UtilsReplaceAll(std::wstring& sText, const std::wstring& sFind, const std::wstring& sWith, UtilsReads& reads,
                     size_t* pnCount)
{
    *pnCount = 0;
    reads.pass(sText);
    reads.pass(sText);
    size_t nFound = 0;
    for (size_t p = UtilsFind(sText, sFind, 0); p != std::wstring::npos; p = UtilsFind(sText, sFind, p + sFind.size()))
        ++nFound;
    if (nFound == 0) return;
    const size_t nMax = static_cast<size_t>(Utils::MAX_EXPANDED_LENGTH);
    // The new length, held in bounds before it is computed: the text and
    // each piece are within the limit, so only the inserted copies can
    // pass it.
    if (sWith.size() > sFind.size() && (sWith.size() - sFind.size()) > (nMax - sText.size()) / nFound)
        throw UTILS_EXPANSION_TOO_LONG;
    if (sWith.size() <= sFind.size())
    {
        // No longer: in place, each piece moved down to where it goes.
        size_t nTo = 0;
        size_t nFrom = 0;
        for (size_t p = UtilsFind(sText, sFind, 0); p != std::wstring::npos; p = UtilsFind(sText, sFind, nFrom))
        {
            std::wmemmove(&sText[nTo], sText.data() + nFrom, p - nFrom);
            nTo += p - nFrom;
            std::wmemcpy(&sText[nTo], sWith.data(), sWith.size());
            nTo += sWith.size();
            nFrom = p + sFind.size();
        }
        std::wmemmove(&sText[nTo], sText.data() + nFrom, sText.size() - nFrom);
        sText.resize(nTo + sText.size() - nFrom);
        *pnCount = nFound;
        return;
    }
    std::wstring sOut;
    sOut.reserve(sText.size() - nFound * sFind.size() + nFound * sWith.size());
    size_t nFrom = 0;
    for (size_t p = UtilsFind(sText, sFind, 0); p != std::wstring::npos; p = UtilsFind(sText, sFind, nFrom))
    {
        sOut.append(sText, nFrom, p - nFrom);
        sOut.append(sWith);
        nFrom = p + sFind.size();
    }
    sOut.append(sText, nFrom, std::wstring::npos);
    sText.swap(sOut);
    *pnCount = nFound;
}

// The value as it is inserted: "&", "<", ">" and the double quote as
// entities, line feeds as "<br>" (each character once, so an entity's "&"
// is never escaped again).
std::wstring UtilsEscapedValue(const std::wstring& sValue)
{
    std::wstring sOut;
    sOut.reserve(sValue.size());
    for (const wchar_t c : sValue)
    {
        switch (c)
        {
        case L'&': sOut.append(L"&amp;"); break;
        case L'<': sOut.append(L"&lt;"); break;
        case L'>': sOut.append(L"&gt;"); break;
        case L'"': sOut.append(L"&quot;"); break;
        case L'\n': sOut.append(L"<br>"); break;
        default: sOut.push_back(c); break;
        }
    }
    if (sOut.size() > static_cast<size_t>(Utils::MAX_EXPANDED_LENGTH)) throw UTILS_EXPANSION_TOO_LONG;
    return sOut;
}

bool UtilsBlank(const std::wstring& sText, size_t nFrom, size_t nTo)
{
    for (size_t i = nFrom; i < nTo; ++i)
        if (sText[i] != L' ' && sText[i] != L'\t' && sText[i] != L'\n' && sText[i] != L'\r') return false;
    return true;
}

// The expansion of sText (Utils::expandString); throws as UtilsReplaceAll.
void UtilsExpand(const std::map<Str, Str>& fieldValues, std::wstring& sText)
{
    if (sText.size() > static_cast<size_t>(Utils::MAX_EXPANDED_LENGTH)) throw UTILS_EXPANSION_TOO_LONG;
    UtilsReads reads;
    size_t nCount = 0;
    for (const auto& entry : fieldValues)
    {
        const std::wstring sPlaceholder = L"$(" + entry.first.toStdWString() + L")";
        reads.pass(sText);
        if (UtilsFind(sText, sPlaceholder, 0) == std::wstring::npos) continue;
        UtilsReplaceAll(sText, sPlaceholder, UtilsEscapedValue(entry.second.toStdWString()), reads, &nCount);
    }
    // Leftover placeholders. Replacing never makes a new "$(" before the one
    // found, so each search goes on from there.
    size_t nFrom = 0;
    for (;;)
    {
        const size_t nOpen = UtilsFind(sText, L"$(", nFrom);
        if (nOpen == std::wstring::npos) break;
        const size_t nEnd = sText.find(L')', nOpen + 2);
        // A "$(" without ")" (whose placeholder cannot be replaced), and a
        // blank key, end the expansion.
        if (nEnd == std::wstring::npos || UtilsBlank(sText, nOpen + 2, nEnd)) break;
        UtilsReplaceAll(sText, sText.substr(nOpen, nEnd + 1 - nOpen), L"N/A", reads, &nCount);
        if (nCount == 0) break;
        nFrom = nOpen;
    }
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

bool Utils::expandString(const std::map<Str, Str>& fieldValues, KRString* text, std::string* psWhy)
{
    ZVL_ASSERT_RETURN(text, false);
    if (psWhy) psWhy->clear();
    const wchar_t* pText = ~*text;
    if (!std::wcsstr(pText, L"$(")) return true;
    UtilsExpansionFailure eFailure = UTILS_EXPANSION_NO_MEMORY;
    try
    {
        std::wstring sText(pText, static_cast<size_t>(text->Length()));
        UtilsExpand(fieldValues, sText);
        // Written into the text's own buffer, which says when there is no
        // room for it.
        if (text->SetBufferLength(static_cast<int>(sText.size()) + 1))
        {
            wchar_t* pBuffer = text->GetBuffer();
            std::wmemcpy(pBuffer, sText.data(), sText.size());
            pBuffer[sText.size()] = L'\0';
            text->UpdateStringLength();
            return true;
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (UtilsExpansionFailure eThrown)
    {
        eFailure = eThrown;
    }
    if (psWhy)
    {
        try
        {
            switch (eFailure)
            {
            case UTILS_EXPANSION_TOO_LONG:
                *psWhy = "it would be longer than " + std::to_string(MAX_EXPANDED_LENGTH) + " characters";
                break;
            case UTILS_EXPANSION_TOO_MANY_READS:
                *psWhy = "its field references would take more than " + std::to_string(MAX_EXPANSION_READS) +
                         " characters of searching";
                break;
            case UTILS_EXPANSION_NO_MEMORY: *psWhy = "there is no memory for it"; break;
            }
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    return false;
}

bool Utils::expandSnapshotText(const Str& snapshotName, const std::map<Str, Str>& fieldValues, bool bTitle,
                               KRString* text, bool bAsText)
{
    std::string sWhy;
    if (bAsText ? expandStringAsText(fieldValues, text, &sWhy) : expandString(fieldValues, text, &sWhy)) return true;
    KRReportLog::Error(zvl::String(bTitle ? "The title of snapshot '%1' cannot be expanded: %2"
                                          : "The description of snapshot '%1' cannot be expanded: %2")
                           .arg(UtilsZvl(snapshotName))
                           .arg(zvl::String(sWhy.c_str())),
                       ZVL_CODE_LOCATION);
    return false;
}

Str Utils::literalText(const Str& text)
{
    const std::string sText = text.toStdString();
    if (sText.find('$') == std::string::npos) return text;
    std::string sOut;
    sOut.reserve(sText.size() + 8);
    for (size_t i = 0; i < sText.size(); ++i)
    {
        sOut.push_back(sText[i]);
        // The word joiner, U+2060, in UTF-8.
        if (sText[i] == '$' && (i + 1 == sText.size() || sText[i + 1] == '(')) sOut.append("\xE2\x81\xA0");
    }
    return Str(sOut);
}

bool Utils::expandStringAsText(const std::map<Str, Str>& fieldValues, KRString* text, std::string* psWhy)
{
    ZVL_ASSERT_RETURN(text, false);
    // The title's own ampersands are escaped as the values' are, so that
    // turning the escapes back gives the title as written: only what the
    // expansion escaped is unescaped. Keys are escaped alike, so that they
    // still match their placeholders.
    const KRString sOriginal(*text);
    try
    {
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
        if (expandString(escapedKeys, text, psWhy))
        {
            KRFormattedTextToPlain(*text);
            return true;
        }
    }
    catch (const std::bad_alloc&)
    {
        if (psWhy) *psWhy = "there is no memory for it";
    }
    *text = sOriginal;
    return false;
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
