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
// (zvlExactDecimal.h). Digits are taken eight at a time, so the scanners
// read up to eight bytes beyond the end of a number: the texts given to
// them (the parser's buffered text and its lines) have room behind their
// end. Any other line (another form of number, a missing or
// extra value, a comment, an option line, a line the buffer cuts) stops the
// scan, and the reader takes it by its general rules before scanning on.

#include "KRF/KROKRFParser.h"

#include "zvlExactDecimal.h"

#include <cstdint>
#include <cstring>

namespace krfvalues {

inline bool IsDigit(char c)
{
    return static_cast<unsigned>(c - '0') <= 9u;
}

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The run of decimal digits at p, at most eight, taken in one step: their
// count, and their value through *puiValue. Reads the eight bytes at p
// whatever they hold (the texts scanned here have room behind their end).
__attribute__((always_inline)) inline int ScanDigits8(const char* p, uint64_t* puiValue)
{
    uint64_t uiBytes = 0;
    std::memcpy(&uiBytes, p, sizeof uiBytes);
    // Digit bytes become their values; any other byte gets a bit in its
    // high half here, or in the sum (a carry out of a byte beyond ASCII
    // lands behind the first non-digit, which alone counts).
    const uint64_t uiValues = uiBytes ^ 0x3030303030303030ull;
    const uint64_t uiOthers = (uiValues | (uiValues + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull;
    const int iCount = uiOthers ? __builtin_ctzll(uiOthers) >> 3 : 8;
    if (iCount == 0)
    {
        *puiValue = 0;
        return 0;
    }
    // The first byte (the leading digit) is the lowest: the digits moved to
    // the top with zeros before them, then pairs, fours and eights joined.
    uint64_t v = uiValues << (8 * (8 - iCount));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
    v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
    *puiValue = v;
    return iCount;
}

// Of internal linkage, so that the scanners of a shared library reach it
// directly rather than through its symbol table.
static constexpr uint64_t KRF_POWERS_OF_TEN_8[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

inline uint64_t PowerOfTen8(int iPower)
{
    return KRF_POWERS_OF_TEN_8[iPower];
}

// The digits at p appended to *puiMantissa, eight at a time: their count.
__attribute__((always_inline)) inline int AppendDigits(const char*& p, uint64_t* puiMantissa)
{
    int iCount = 0;
    for (;;)
    {
        uint64_t uiDigits = 0;
        const int iRun = ScanDigits8(p, &uiDigits);
        *puiMantissa = *puiMantissa * PowerOfTen8(iRun) + uiDigits;
        p += iRun;
        iCount += iRun;
        // Past 19 digits the mantissa no longer counts.
        if (iRun < 8 || iCount > 19)
            return iCount;
    }
}

// An integer of at most nine digits after an optional sign: the position
// after it, or null.
__attribute__((always_inline)) inline const char* ScanInt(const char* p, int* piValue)
{
    const bool bNegative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;
    uint64_t uiValue = 0;
    const int iDigits = AppendDigits(p, &uiValue);
    if (iDigits == 0 || iDigits > 9)
        return nullptr;
    const int iValue = static_cast<int>(uiValue);
    *piValue = bNegative ? -iValue : iValue;
    return p;
}

// A decimal of at most 19 digits, an optional point and an optional
// exponent with digits, whose value rounds exactly without the C library:
// the position after it, or null.
__attribute__((always_inline)) inline const char* ScanFloat(const char* p, float* pfValue)
{
    const uint32_t uiNegative = *p == '-' ? 1u : 0u;
    p += (*p == '-' || *p == '+') ? 1 : 0;
    uint64_t uiMantissa = 0;
    int iDigits = AppendDigits(p, &uiMantissa);
    // "0x" starts a hexadecimal number, which the number reader takes whole.
    if ((*p | 0x20) == 'x')
        return nullptr;
    int iPower = 0;
    if (*p == '.')
    {
        ++p;
        const int iFraction = AppendDigits(p, &uiMantissa);
        iDigits += iFraction;
        iPower = -iFraction;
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
    // The sign without a branch: a vector's components change it at random.
    uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof uiBits);
    uiBits ^= uiNegative << 31;
    std::memcpy(pfValue, &uiBits, sizeof uiBits);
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
