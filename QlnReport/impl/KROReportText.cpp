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
        if (((aChars[0] | aChars[1] | aChars[2] | aChars[3]) & ~0x7Fu) != 0) break;
        pszOut[i] = static_cast<char>(aChars[0]);
        pszOut[i + 1] = static_cast<char>(aChars[1]);
        pszOut[i + 2] = static_cast<char>(aChars[2]);
        pszOut[i + 3] = static_cast<char>(aChars[3]);
    }
    for (; i < iLength && static_cast<unsigned int>(pszText[i]) < 0x80u; ++i) pszOut[i] = static_cast<char>(pszText[i]);
    if (i == iLength) return sBytes;

    int iSize = 0;
    char* pszUtf8 = KRStringToUTF8(sText, iSize);
    if (!pszUtf8)
    {
        if (pbConverted) *pbConverted = false;
        return std::string();
    }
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
