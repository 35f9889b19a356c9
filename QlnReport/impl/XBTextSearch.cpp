/*
 * Scans wide-character buffers by explicit length, so no terminator is needed and a zero character
 * compares like any other.
 */
#include "impl/XBTextSearch.h"

#include <cwchar>

int XBTextFind(const wchar_t* pszText, int iLength, const wchar_t* pszPattern, int iPatternLength, int iFrom)
{
    if (iFrom < 0 || iFrom >= iLength || iPatternLength <= 0 || iFrom + iPatternLength > iLength) return -1;
    const wchar_t* p = pszText + iFrom;
    // The last start where the whole pattern still fits, so p[k] stays inside the text: length 10
    // and pattern length 3 give offset 7.
    const wchar_t* const pLast = pszText + (iLength - iPatternLength);
    while (p <= pLast)
    {
        // The + 1 keeps pLast itself among the candidates.
        p = std::wmemchr(p, pszPattern[0], static_cast<size_t>(pLast - p) + 1);
        if (!p) return -1;
        int k = 1;
        while (k < iPatternLength && p[k] == pszPattern[k]) ++k;
        if (k == iPatternLength) return static_cast<int>(p - pszText);
        ++p;
    }
    return -1;
}

int XBTextFindChar(const wchar_t* pszText, int iLength, wchar_t cChr, int iFrom)
{
    if (iFrom < 0 || iFrom >= iLength) return -1;
    for (int i = iFrom; i < iLength; ++i)
        if (pszText[i] == cChr) return i;
    return -1;
}

// An empty pattern matches any text.
bool XBTextStartsWith(const wchar_t* pszText, int iLength, const wchar_t* pszPattern, int iPatternLength)
{
    if (iLength < iPatternLength) return false;
    for (int k = 0; k < iPatternLength; ++k)
        if (pszText[k] != pszPattern[k]) return false;
    return true;
}
