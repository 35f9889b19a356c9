#pragma once

// Free helpers of the engine: text to numbers, vectors, colours and integer
// lists; bounded wide concatenation; nice numbers; calendar time; user ids to
// indices; hashing; UTF-8 and two-byte text; the platform.

#include <cstdint>

class KRString;
class KRVector;
class KRByteColor;
class KRIntArray;

// Calendar time broken down into fields.
struct KRSystemTime
{
    int32_t iYear;          // e.g. 2024
    int32_t iMonth;         // 1 to 12
    int32_t iDay;           // 1 to 31
    int32_t iHour;          // 0 to 23
    int32_t iMinute;        // 0 to 59
    int32_t iSecond;        // 0 to 60
    int32_t iMilliseconds;  // 0 when filled by KRGetSystemTime
};

// Number and value parsing. Leading whitespace is skipped and text after the
// last value is ignored ("12abc" gives 12); numbers are read with '.' as the
// decimal point whatever the process locale. Blank text gives false and
// leaves the output alone.
[[nodiscard]] bool KRStrToInt(KRString const& sText, int* pInt);
[[nodiscard]] bool KRStrToFloat(KRString const& sText, float* pFloat);
[[nodiscard]] bool KRStrToDouble(KRString const& sText, double* pDouble);
// Three components separated by commas (bCommaSeparated) or whitespace; the
// components that convert are written, the result is true when all three do.
[[nodiscard]] bool KRStrToVector(KRString const& sText, KRVector* pVec, bool bCommaSeparated);
// Three integer components clamped to 0..255; a clamped component leaves the
// colour alone and gives false unless bAcceptOutOfRange.
[[nodiscard]] bool KRStrToColor(KRString const& sText, KRByteColor* pColor, bool bCommaSeparated,
                                bool bAcceptOutOfRange);
// A comma-separated list of integers and inclusive ranges "a-b" ("1-5,7"),
// stored without duplicates in first-seen order. The list ends at the first
// empty item; an item that does not convert, or a list that yields no value
// (such as the reversed range "5-3"), gives false and leaves the output alone.
[[nodiscard]] bool KRStrToIntArray(KRString sText, KRIntArray* paiValues);

// Replaces (bReplace) or appends to the destination's text pszSrc1, then
// appends pszSrc2, never writing beyond iSize characters; either source may
// be null. Returns the destination.
wchar_t* KRStrnCat(wchar_t* pszDst, wchar_t const* pszSrc1, wchar_t const* pszSrc2, unsigned long iSize, bool bReplace);
// Replaces every LF within the text by 0; returns the original length.
int KRConvertNewlineToNull(wchar_t* pszText);

// 1, 2 or 5 times a power of ten, the smallest at or above x; 0 for x <= 0.
float KRNiceNumber(float x);
// Number of decimal digits; 0 for 0.
int KRGetNumDigits(unsigned int iValue);

// The current time, as local time (bLocalTime) or UTC. Returns pTime.
KRSystemTime* KRGetSystemTime(KRSystemTime* pTime, bool bLocalTime);
// -1, 0 or 1 from the fields in order of significance.
int KRSystemTimeCompare(KRSystemTime const& a, KRSystemTime const& b);
// "YYYY-MM-DDThh:mm:ss"; milliseconds are not written.
KRString KRSystemTimeToString(KRSystemTime const& time);

// Decrements every value in place; stops with false at the first value that
// becomes negative (the values after it stay one-based).
[[nodiscard]] bool KRArrayOneToZeroBased(int* piValues, int iNumValues);
// Decrements every value when all are 1 or more (true), else changes none
// (false): a reader that makes references zero-based piece by piece, while
// each piece is in the cache, leaves KRArrayOneToZeroBased the rest from the
// first piece that holds a value below 1, with the same outcome as one call
// over the whole array.
[[nodiscard]] bool KRArrayOneToZeroBasedIfAllPositive(int* piValues, int iNumValues);
// Fills piIndex so that piUserIDs[piIndex[0]], piUserIDs[piIndex[1]], ...
// ascend.
[[nodiscard]] bool KRSortUserIDs(int const* piUserIDs, int* piIndex, int iNumIDs);
// Replaces each value by the position of that id in piUserIDs, searching the
// ids through their sort index (from KRSortUserIDs); stops with false at the
// first value that is not an id.
[[nodiscard]] bool KRConvertIDsToIndices(int const* piUserIDs, int const* piIndex, int iNumIDs, int* piValues,
                                         int iNumValues);
// Whether every value lies in 0 .. iLimit - 1 (true for no values): node
// indices checked against their node set. One pass without branches, which
// the compiler runs several values at a time; millions of indices are
// checked on every load.
[[nodiscard]] bool KRAllIndicesBelow(int const* piValues, int iNumValues, int iLimit);
// True when both values are 0 or both are non-zero.
[[nodiscard]] bool KRBooleanEq(unsigned int a, unsigned int b);

// RS hash of the character codes.
unsigned int KRCreateHashKey(wchar_t const* pszValue, int iLength);
unsigned int KRCreateHashKey(KRString const& sValue);

// UTF-8 text in a new[] buffer that the caller deletes; iSize receives the
// size including the terminator. Null and -1 when the text cannot be encoded.
char* KRStringToUTF8(KRString const& sText, int& iSize);
// The UTF-8 text of at most iNumBytes bytes (less when a 0 byte comes first).
KRString KRStringFromUTF8(char const* pcText, int iNumBytes);
// Two bytes per character, low byte first, in a new[] buffer; iSize receives
// its size in bytes. Null and -1 for an empty string.
unsigned char* KRStringToUCS2(KRString const& sText, int& iSize);
// iNumChars wide characters (of the platform's width) from the buffer.
KRString KRStringFromUCS2(unsigned char const* pcData, int iNumChars);

[[nodiscard]] bool KRIsBigEndian();
[[nodiscard]] bool KRIs64Bit();
