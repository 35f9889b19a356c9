#include "impl/KROReportText.h"

#include "Foundation/KROUtils.h"

#include <climits>
#include <cstring>

std::string KRReportText::ToUtf8(const KRString& sText, bool* pbConverted)
{
    if (pbConverted) *pbConverted = true;
    const int iLength = sText.Length();
    const wchar_t* pszText = ~sText;
    std::string sBytes(static_cast<size_t>(iLength), '\0');
    for (int i = 0; i < iLength; ++i)
    {
        const wchar_t c = pszText[i];
        if (c < 32 || c > 126)
        {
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
        sBytes[static_cast<size_t>(i)] = static_cast<char>(c);
    }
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
