#pragma once

// Searches over the characters of a text, as KRString's forward,
// case-sensitive Find searches (the same -1 for a start outside the text or
// a pattern that cannot fit from it), for the loops that walk a whole report
// and must not make a string per step.

#include <cstddef>

// The first position from iFrom of the pattern's iPatternLength
// characters, or -1.
int XBTextFind(const wchar_t* pszText, int iLength, const wchar_t* pszPattern, int iPatternLength, int iFrom);

// The first position from iFrom of the character, or -1.
int XBTextFindChar(const wchar_t* pszText, int iLength, wchar_t cChr, int iFrom);

// Whether the text begins with the pattern.
bool XBTextStartsWith(const wchar_t* pszText, int iLength, const wchar_t* pszPattern, int iPatternLength);

// A pattern given as a literal.
template <size_t N>
int XBTextFind(const wchar_t* pszText, int iLength, const wchar_t (&szPattern)[N], int iFrom)
{
    return XBTextFind(pszText, iLength, szPattern, static_cast<int>(N - 1), iFrom);
}

template <size_t N>
bool XBTextStartsWith(const wchar_t* pszText, int iLength, const wchar_t (&szPattern)[N])
{
    return XBTextStartsWith(pszText, iLength, szPattern, static_cast<int>(N - 1));
}

template <size_t N>
bool XBTextEquals(const wchar_t* pszText, int iLength, const wchar_t (&szPattern)[N])
{
    return iLength == static_cast<int>(N - 1) && XBTextStartsWith(pszText, iLength, szPattern);
}
