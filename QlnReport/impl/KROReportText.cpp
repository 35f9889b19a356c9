/*
 * Converts report text between the engine's wide string and UTF-8 bytes, and tests whether bytes
 * are UTF-8. On the way out, copy loops take the leading ASCII and the engine's converter takes
 * over when anything else turns up; on the way in, the engine decodes and a null result becomes an
 * empty text. The test decodes the bytes by itself and converts nothing.
 */
#include "impl/KROReportText.h"

#include "Foundation/KROUtils.h"

#include <climits>
#include <cstdint>
#include <cstring>

std::string KRReportText::ToUtf8(const KRString& sText, bool* pbConverted)
{
    if (pbConverted) *pbConverted = true;
    const int iLength = sText.Length();
    const wchar_t* pszText = ~sText;
    // ASCII, line ends and tabs of a report included, is its own UTF-8 (the
    // text holds no zero: it ends at the first), copied four characters at
    // a time while they are.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "the engine string holds 32-bit characters");
    std::string sBytes(static_cast<size_t>(iLength), '\0');
    char* pszOut = iLength > 0 ? &sBytes[0] : nullptr;
    int i = 0;
    for (; i + 4 <= iLength; i += 4)
    {
        uint32_t aChars[4];
        std::memcpy(aChars, pszText + i, sizeof(aChars));
        // One OR tests the four characters together: a bit above the low seven in any of them ends
        // this loop. The break leaves i at the start of the group, so the next loop still copies
        // the ASCII characters before the odd one.
        if (((aChars[0] | aChars[1] | aChars[2] | aChars[3]) & ~0x7Fu) != 0) break;
        pszOut[i] = static_cast<char>(aChars[0]);
        pszOut[i + 1] = static_cast<char>(aChars[1]);
        pszOut[i + 2] = static_cast<char>(aChars[2]);
        pszOut[i + 3] = static_cast<char>(aChars[3]);
    }
    for (; i < iLength && static_cast<unsigned int>(pszText[i]) < 0x80u; ++i) pszOut[i] = static_cast<char>(pszText[i]);
    if (i == iLength) return sBytes;

    // The whole text is converted again from its start; the ASCII copied so far is replaced, not
    // extended.
    int iSize = 0;
    char* pszUtf8 = KRStringToUTF8(sText, iSize);
    if (!pszUtf8)
    {
        if (pbConverted) *pbConverted = false;
        return std::string();
    }
    // The size counts the closing zero byte, which the result leaves out.
    sBytes.assign(pszUtf8, iSize > 0 ? static_cast<size_t>(iSize - 1) : 0);
    delete[] pszUtf8;
    return sBytes;
}

KRString KRReportText::FromUtf8(const char* pszText, size_t uSize)
{
    if (!pszText) return KRString(L"");
    const KRString sText = KRStringFromUTF8(pszText, uSize > static_cast<size_t>(INT_MAX) ? INT_MAX
                                                                                       : static_cast<int>(uSize));
    // Decoded text is never the null string: an empty text is an empty one.
    return sText.IsNull() ? KRString(L"") : sText;
}

KRString KRReportText::FromUtf8(const char* pszText)
{
    return FromUtf8(pszText, pszText ? std::strlen(pszText) : 0);
}

bool KRReportText::IsUtf8(const char* pszText, size_t uSize)
{
    const unsigned char* pucText = reinterpret_cast<const unsigned char*>(pszText);
    size_t i = 0;
    while (i < uSize)
    {
        // ASCII without a zero byte, eight bytes at a time while it lasts.
        if (uSize - i >= 8)
        {
            uint64_t uWord = 0;
            std::memcpy(&uWord, pucText + i, sizeof(uWord));
            const uint64_t uHigh = 0x8080808080808080ull;
            // Marks the top bit of a byte that is 0: 0x00 - 0x01 gives 0xFF, and ~0x00 keeps that
            // bit. A marked word is not refused here; it falls through to the single-byte steps,
            // which meet the zero itself.
            const uint64_t uZero = (uWord - 0x0101010101010101ull) & ~uWord & uHigh;
            if ((uWord & uHigh) == 0 && uZero == 0)
            {
                i += 8;
                continue;
            }
        }
        const unsigned int uLead = pucText[i];
        if (uLead == 0) return false;
        if (uLead < 0x80)
        {
            ++i;
            continue;
        }
        size_t uLength = 0;
        uint32_t uCode = 0;
        uint32_t uLeast = 0;
        if (uLead >= 0xC2 && uLead <= 0xDF)
        {
            uLength = 2;
            uCode = uLead & 0x1Fu;
            uLeast = 0x80;
        }
        else if (uLead >= 0xE0 && uLead <= 0xEF)
        {
            uLength = 3;
            uCode = uLead & 0x0Fu;
            uLeast = 0x800;
        }
        else if (uLead >= 0xF0 && uLead <= 0xF4)
        {
            uLength = 4;
            uCode = uLead & 0x07u;
            uLeast = 0x10000;
        }
        else
        {
            return false;
        }
        // Checked before the next bytes are read, so a sequence cut off at the end is refused
        // without reading past it.
        if (uSize - i < uLength) return false;
        for (size_t k = 1; k < uLength; ++k)
        {
            const unsigned int uNext = pucText[i + k];
            if ((uNext & 0xC0u) != 0x80u) return false;
            uCode = (uCode << 6) | (uNext & 0x3Fu);
        }
        // E0 80 AF decodes to 0x2F, below the 0x800 that three bytes must reach, and is refused;
        // ED A0 80 gives 0xD800, a surrogate.
        if (uCode < uLeast || uCode > 0x10FFFF || (uCode >= 0xD800 && uCode <= 0xDFFF)) return false;
        i += uLength;
    }
    return true;
}
