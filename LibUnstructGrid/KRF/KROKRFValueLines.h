#pragma once

// The common value line of an ASCII block (an optional id and a fixed
// number of values: "%g" floats or "%d" integers, blanks or tabs between
// them, blanks, tabs and a '\r' allowed before the line end) scanned in one
// pass where it lies in the parser's input buffer, many lines per call
// (KRFParser::BufferedLines). Such a line reads the same by every rule of
// the block readers (the formatted scan of narrow items, the word rules of
// wide ones), so the fast scan gives their values exactly: integers of at
// most nine digits, and floats of at most 19 digits that round exactly by
// float or double operations, as the engine's number reader rounds them
// (zvlExactDecimal.h). Any other line (another form of number, a missing or
// extra value, a comment, an option line, a line the buffer cuts) stops the
// scan, and the reader takes it by its general rules before scanning on.

#include "KRF/KROKRFParser.h"

#include "zvlExactDecimal.h"

#include <cstdint>

namespace krfvalues {

inline bool IsDigit(char c)
{
    return static_cast<unsigned>(c - '0') <= 9u;
}

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// An integer of at most nine digits after an optional sign: the position
// after it, or null. The digits are taken one by one: the numbers of value
// lines are short, and their lengths repeat from line to line, so the
// processor runs ahead over them (taking eight at a time in one step is
// half as fast on such lines, and no faster on numbers of random lengths).
inline const char* ScanInt(const char* p, int* piValue)
{
    const bool bNegative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;
    const char* const pDigits = p;
    int iValue = 0;
    while (IsDigit(*p) && p - pDigits < 9)
        iValue = iValue * 10 + static_cast<int>(*p++ - '0');
    if (p == pDigits || IsDigit(*p))
        return nullptr;
    *piValue = bNegative ? -iValue : iValue;
    return p;
}

// A decimal of at most 19 digits, an optional point and an optional
// exponent with digits, whose value rounds exactly without the C library:
// the position after it, or null. Digits one by one, as ScanInt takes them.
inline const char* ScanFloat(const char* p, float* pfValue)
{
    const bool bNegative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;
    uint64_t uiMantissa = 0;
    int iDigits = 0;
    int iPower = 0;
    for (; IsDigit(*p); ++p, ++iDigits)
        uiMantissa = uiMantissa * 10 + static_cast<uint64_t>(*p - '0');
    // "0x" starts a hexadecimal number, which the number reader takes whole.
    if ((*p | 0x20) == 'x')
        return nullptr;
    if (*p == '.')
    {
        for (++p; IsDigit(*p); ++p, ++iDigits, --iPower)
            uiMantissa = uiMantissa * 10 + static_cast<uint64_t>(*p - '0');
    }
    // More digits could have overflowed the mantissa.
    if (iDigits == 0 || iDigits > 19)
        return nullptr;
    if ((*p | 0x20) == 'e')
    {
        const char* q = p + 1;
        const bool bNegativeExponent = *q == '-';
        q += (*q == '-' || *q == '+') ? 1 : 0;
        if (!IsDigit(*q))
            return nullptr;
        int iExponent = 0;
        for (; IsDigit(*q); ++q)
        {
            if (iExponent < 10000)
                iExponent = iExponent * 10 + (*q - '0');
        }
        iPower += bNegativeExponent ? -iExponent : iExponent;
        p = q;
    }
    float fValue = 0.0f;
    if (!zvl::exactDecimalFloat(uiMantissa, iPower, &fValue))
        return nullptr;
    *pfValue = bNegative ? -fValue : fValue;
    return p;
}

inline const char* ScanValue(const char* p, int* piValue)
{
    return ScanInt(p, piValue);
}

inline const char* ScanValue(const char* p, float* pfValue)
{
    return ScanFloat(p, pfValue);
}

// An optional id and iCount values, each after blanks or tabs and followed
// by one: the position after the blanks and tabs behind the last, or null.
template <class T>
const char* ScanValues(const char* p, int* piID, T* pValues, int iCount)
{
    while (IsBlank(*p))
        ++p;
    if (piID)
    {
        p = ScanInt(p, piID);
        if (!p || !IsBlank(*p))
            return nullptr;
        while (IsBlank(*p))
            ++p;
    }
    for (int i = 0; i < iCount; ++i)
    {
        if (i > 0)
        {
            if (!IsBlank(*p))
                return nullptr;
            while (IsBlank(*p))
                ++p;
        }
        p = ScanValue(p, pValues + i);
        if (!p)
            return nullptr;
    }
    while (IsBlank(*p))
        ++p;
    return p;
}

// The position after the line end ("\n" or "\r\n") at p, or null.
inline const char* AfterLineEnd(const char* p)
{
    if (*p == '\n')
        return p + 1;
    return p[0] == '\r' && p[1] == '\n' ? p + 2 : nullptr;
}

// A whole value line at p: the position after its line end, or null.
template <class T>
const char* ScanValueLine(const char* p, int* piID, T* pValues, int iCount)
{
    const char* q = ScanValues(p, piID, pValues, iCount);
    return q ? AfterLineEnd(q) : nullptr;
}

// Lines from the parser's buffer, scanned by scan(pcLine, k) for the k-th
// line (its end, or null where the line is none of these): how many were
// taken, at most iMaxLines. The parser stands behind the last of them.
template <class Scan>
int ScanBufferedLines(KRFParser& parser, int iMaxLines, Scan scan)
{
    const char* pcLine = nullptr;
    if (iMaxLines <= 0 || !parser.BufferedLines(&pcLine))
        return 0;
    const char* pcLast = nullptr;
    int k = 0;
    for (; k < iMaxLines; ++k)
    {
        const char* pcNext = scan(pcLine, k);
        if (!pcNext || pcNext - pcLine > KRFParser::MAX_LINE_PIECE)
            break;
        pcLast = pcLine;
        pcLine = pcNext;
    }
    parser.TakeBufferedLines(pcLine, k, pcLast);
    return k;
}

} // namespace krfvalues
