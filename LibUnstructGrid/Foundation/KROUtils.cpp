// Text conversion and parsing helpers of the engine.
//
// Floating-point numbers are taken as the C library's wide scanner takes them
// ("%f", "%lf" in the C locale) and converted by the framework's C-locale
// number parser, so files written with '.' read the same whatever decimal
// point the host's locale uses, without switching the thread's locale.
// UTF-8 is encoded and decoded explicitly, never
// through the process locale. Many ids are turned into indices by one index
// sort and a binary search per value.

#include "Foundation/KROUtils.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROSort.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCharArray.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlNumberParser.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

zvl::Logger* UnstructLogger()
{
    return zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
}

bool IsPrintableAscii(wchar_t c)
{
    return c >= 32 && c <= 126;
}

bool IsPlainAsciiByte(unsigned char c)
{
    return c >= 32 && c <= 126;
}

// Drops repeated values, keeping each value's first occurrence in place. Lists
// of ascending ranges are already unique; others are deduplicated through
// one sort of (value, position) pairs rather than a search per value.
void KeepFirstOccurrences(std::vector<int>& aiValues)
{
    if (std::adjacent_find(aiValues.begin(), aiValues.end(), std::greater_equal<int>()) == aiValues.end())
        return;
    std::vector<std::pair<int, size_t>> aSorted(aiValues.size());
    for (size_t i = 0; i < aiValues.size(); ++i)
        aSorted[i] = std::make_pair(aiValues[i], i);
    std::sort(aSorted.begin(), aSorted.end());
    std::vector<char> abKeep(aiValues.size(), 0);
    for (size_t i = 0; i < aSorted.size(); ++i)
    {
        if (i == 0 || aSorted[i].first != aSorted[i - 1].first)
            abKeep[aSorted[i].second] = 1;
    }
    size_t iKept = 0;
    for (size_t i = 0; i < aiValues.size(); ++i)
    {
        if (abKeep[i])
            aiValues[iKept++] = aiValues[i];
    }
    aiValues.resize(iKept);
}

} // namespace

// ---------------------------------------------------------------------------
// Number and value parsing

bool KRStrToInt(KRString const& sText, int* pInt)
{
    ZVL_ASSERT_RETURN(pInt, false);
    if (sText.IsBlank())
        return false;
    // Read as a long long so values beyond the int range fail instead of
    // wrapping, as "%d" leaves them undefined.
    long long iValue = 0;
    if (std::swscanf(~sText, L"%lld", &iValue) != 1 || iValue < INT_MIN || iValue > INT_MAX)
        return false;
    *pInt = static_cast<int>(iValue);
    return true;
}

namespace {

// Character classes of the C locale.
bool IsCSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

bool IsCDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsCHexDigit(wchar_t c)
{
    return IsCDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

wchar_t CLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whether the text starts with the (lower-case) word in any case.
bool StartsWithWord(const wchar_t* psz, const char* pszWord)
{
    for (; *pszWord; ++psz, ++pszWord)
    {
        if (CLower(*psz) != static_cast<wchar_t>(*pszWord))
            return false;
    }
    return true;
}

// The end of what the wide scanner takes for one floating-point conversion
// from p: a sign, then "nan", "inf" or "infinity", or digits (hexadecimal
// after "0x") with one point and an exponent ("e", "p" after "0x") with its
// sign. Null where the scanner fails: nothing but a sign, "0x" without
// digits, an incomplete "nan", "inf" or "infinity".
const wchar_t* ScannedRealEnd(const wchar_t* p)
{
    const wchar_t* const pStart = p;
    if (*p == L'+' || *p == L'-')
        ++p;
    const std::ptrdiff_t iSign = p - pStart;
    if (CLower(*p) == L'n')
        return StartsWithWord(p, "nan") ? p + 3 : nullptr;
    if (CLower(*p) == L'i')
    {
        if (!StartsWithWord(p, "inf"))
            return nullptr;
        if (CLower(p[3]) != L'i')
            return p + 3;
        return StartsWithWord(p, "infinity") ? p + 8 : nullptr;
    }
    bool bHex = false;
    bool bDigit = false;
    bool bPoint = false;
    bool bExponent = false;
    wchar_t cExponent = L'e';
    if (*p == L'0')
    {
        ++p;
        bHex = CLower(*p) == L'x';
        if (bHex)
        {
            cExponent = L'p';
            ++p;
        }
        bDigit = !bHex;
    }
    for (;; ++p)
    {
        const wchar_t c = *p;
        if (IsCDigit(c) || (bHex && !bExponent && IsCHexDigit(c)))
            bDigit = true;
        else if (bExponent && CLower(p[-1]) == cExponent && (c == L'+' || c == L'-'))
            continue;
        else if (bDigit && !bExponent && CLower(c) == cExponent)
            bExponent = bPoint = true;
        else if (!bPoint && c == L'.')
            bPoint = true;
        else
            break;
    }
    const std::ptrdiff_t iTaken = p - pStart;
    if (iTaken == iSign || (bHex && iTaken == iSign + 2))
        return nullptr;
    return p;
}

void ParseCReal(const wchar_t* psz, const wchar_t** ppEnd, double& dValue)
{
    dValue = zvl::NumberParser::parseDouble(psz, ppEnd);
}

void ParseCReal(const wchar_t* psz, const wchar_t** ppEnd, float& fValue)
{
    fValue = zvl::NumberParser::parseFloat(psz, ppEnd);
}

// One floating-point value as the wide scanner reads "%f" (float) or "%lf"
// (double) in the C locale: white space skipped, the characters it takes
// (ScannedRealEnd) consumed, and the number they start converted. Returns
// the end of the consumed characters; null, with the output left alone, when
// there is no number.
template <class T>
const wchar_t* ScanReal(const wchar_t* psz, T* pValue)
{
    while (IsCSpace(*psz))
        ++psz;
    const wchar_t* const pTaken = ScannedRealEnd(psz);
    if (!pTaken)
        return nullptr;
    const wchar_t* pEnd = psz;
    T value;
    ParseCReal(psz, &pEnd, value);
    if (pEnd == psz)
        return nullptr;
    // A NaN payload "(...)" lies beyond what the scanner takes: convert only
    // the taken characters.
    if (pEnd > pTaken)
        ParseCReal(std::wstring(psz, pTaken).c_str(), nullptr, value);
    *pValue = value;
    return pTaken;
}

} // namespace

bool KRStrToFloat(KRString const& sText, float* pFloat)
{
    ZVL_ASSERT_RETURN(pFloat, false);
    return !sText.IsBlank() && ScanReal(~sText, pFloat);
}

bool KRStrToDouble(KRString const& sText, double* pDouble)
{
    ZVL_ASSERT_RETURN(pDouble, false);
    return !sText.IsBlank() && ScanReal(~sText, pDouble);
}

bool KRStrToVector(KRString const& sText, KRVector* pVec, bool bCommaSeparated)
{
    ZVL_ASSERT_RETURN(pVec, false);
    if (sText.IsBlank())
        return false;
    // As the scanner formats " %lf , %lf , %lf " and " %lf %lf %lf ": each
    // component is written as soon as it converts.
    double* const apComponents[3] = {&pVec->x, &pVec->y, &pVec->z};
    const wchar_t* p = ~sText;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0 && bCommaSeparated)
        {
            while (IsCSpace(*p))
                ++p;
            if (*p != L',')
                return false;
            ++p;
        }
        p = ScanReal(p, apComponents[i]);
        if (!p)
            return false;
    }
    return true;
}

bool KRStrToColor(KRString const& sText, KRByteColor* pColor, bool bCommaSeparated, bool bAcceptOutOfRange)
{
    ZVL_ASSERT_RETURN(pColor, false);
    if (sText.IsBlank())
        return false;
    // Read wide so that huge components clamp instead of wrapping.
    long long aiValues[3] = {0, 0, 0};
    const wchar_t* pszFormat = bCommaSeparated ? L" %lld , %lld , %lld " : L" %lld %lld %lld ";
    if (std::swscanf(~sText, pszFormat, &aiValues[0], &aiValues[1], &aiValues[2]) != 3)
        return false;

    bool bClamped = false;
    unsigned char auBytes[3];
    for (int i = 0; i < 3; ++i)
    {
        if (aiValues[i] < 0 || aiValues[i] > 255)
            bClamped = true;
        auBytes[i] = static_cast<unsigned char>(aiValues[i] < 0 ? 0 : (aiValues[i] > 255 ? 255 : aiValues[i]));
    }
    if (bClamped && !bAcceptOutOfRange)
        return false;
    pColor->Set(auBytes[0], auBytes[1], auBytes[2]);
    return true;
}

bool KRStrToIntArray(KRString sText, KRIntArray* paiValues)
{
    ZVL_ASSERT_RETURN(paiValues, false);
    if (sText.IsBlank())
        return false;

    KRString sToken = sText.GetFirstToken(L',');
    if (sToken.IsBlank())
        return false;

    std::vector<int> aiCollected;
    while (!sToken.IsBlank())
    {
        bool bRange = false;
        int iFirst = 0;
        if (!KRStrToInt(sToken.GetFirstToken(L'-', &bRange), &iFirst))
            return false;
        if (bRange)
        {
            int iLast = 0;
            if (!KRStrToInt(sToken.GetRest(), &iLast))
                return false;
            // The engine array counts in int; a range that cannot be held
            // is bad text, not a reason to exhaust memory.
            const long long iCount = static_cast<long long>(iLast) - iFirst + 1;
            if (iCount > 0)
            {
                if (iCount > static_cast<long long>(INT_MAX) - static_cast<long long>(aiCollected.size()))
                    return false;
                aiCollected.reserve(aiCollected.size() + static_cast<size_t>(iCount));
                for (long long i = iFirst; i <= iLast; ++i)
                    aiCollected.push_back(static_cast<int>(i));
            }
        }
        else
        {
            aiCollected.push_back(iFirst);
        }
        sToken = sText.GetNextToken(L',');
    }

    // Text such as "5-3" names no value: that is bad text, not success.
    if (aiCollected.empty())
        return false;
    KeepFirstOccurrences(aiCollected);
    paiValues->Free();
    paiValues->CopyData(aiCollected.data(), static_cast<int>(aiCollected.size()), 0);
    return true;
}

// ---------------------------------------------------------------------------
// Character buffers

wchar_t* KRStrnCat(wchar_t* pszDst, wchar_t const* pszSrc1, wchar_t const* pszSrc2, unsigned long iSize, bool bReplace)
{
    if (!pszDst || iSize == 0)
        return pszDst;

    size_t iLength = wcsnlen(pszDst, iSize);
    ZVL_ASSERT_MSG(iLength < iSize, "destination text not shorter than its size");
    if (iLength >= iSize)
    {
        pszDst[iSize - 1] = L'\0';
        iLength = iSize - 1;
    }

    if (pszSrc1)
    {
        if (bReplace)
        {
            const size_t iCopy = wcsnlen(pszSrc1, iSize - 1);
            std::wmemmove(pszDst, pszSrc1, iCopy);
            pszDst[iCopy] = L'\0';
        }
        else
        {
            std::wcsncat(pszDst, pszSrc1, iSize - 1 - iLength);
        }
        iLength = std::wcslen(pszDst);
    }
    if (pszSrc2)
        std::wcsncat(pszDst, pszSrc2, iSize - 1 - iLength);
    pszDst[iSize - 1] = L'\0';
    return pszDst;
}

int KRConvertNewlineToNull(wchar_t* pszText)
{
    if (!pszText)
        return 0;
    const size_t iLength = std::wcslen(pszText);
    for (size_t i = 0; i < iLength; ++i)
    {
        if (pszText[i] == L'\n')
            pszText[i] = L'\0';
    }
    return static_cast<int>(iLength);
}

// ---------------------------------------------------------------------------
// Numbers

float KRNiceNumber(float x)
{
    if (!(x > 0.0f) || KRFeqZero(x))
        return 0.0f;
    if (std::isinf(x))
        return x;
    const int iExponent = static_cast<int>(std::floor(std::log10(x)));
    const double dPower = std::pow(10.0, iExponent);
    const double dFraction = x / dPower;
    double dNice = 10.0;
    if (dFraction <= 1.0)
        dNice = 1.0;
    else if (dFraction <= 2.0)
        dNice = 2.0;
    else if (dFraction <= 5.0)
        dNice = 5.0;
    return static_cast<float>(dNice * dPower);
}

int KRGetNumDigits(unsigned int iValue)
{
    int iDigits = 0;
    for (; iValue > 0; iValue /= 10)
        ++iDigits;
    return iDigits;
}

// ---------------------------------------------------------------------------
// Calendar time

KRSystemTime* KRGetSystemTime(KRSystemTime* pTime, bool bLocalTime)
{
    ZVL_ASSERT_RETURN(pTime, pTime);
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    const bool bOk = bLocalTime ? localtime_r(&now, &parts) != nullptr : gmtime_r(&now, &parts) != nullptr;
    ZVL_ASSERT(bOk);
    pTime->iYear = parts.tm_year + 1900;
    pTime->iMonth = parts.tm_mon + 1;
    pTime->iDay = parts.tm_mday;
    pTime->iHour = parts.tm_hour;
    pTime->iMinute = parts.tm_min;
    pTime->iSecond = parts.tm_sec;
    pTime->iMilliseconds = 0;
    return pTime;
}

int KRSystemTimeCompare(KRSystemTime const& a, KRSystemTime const& b)
{
    const int32_t aiA[] = {a.iYear, a.iMonth, a.iDay, a.iHour, a.iMinute, a.iSecond, a.iMilliseconds};
    const int32_t aiB[] = {b.iYear, b.iMonth, b.iDay, b.iHour, b.iMinute, b.iSecond, b.iMilliseconds};
    for (int i = 0; i < 7; ++i)
    {
        if (aiA[i] != aiB[i])
            return aiA[i] < aiB[i] ? -1 : 1;
    }
    return 0;
}

KRString KRSystemTimeToString(KRSystemTime const& time)
{
    return KRString::MakeForm("%04d-%02d-%02dT%02d:%02d:%02d", time.iYear, time.iMonth, time.iDay, time.iHour,
                              time.iMinute, time.iSecond);
}

// ---------------------------------------------------------------------------
// Identifiers and indices

bool KRArrayOneToZeroBased(int* piValues, int iNumValues)
{
    if (!piValues || iNumValues < 0)
        return false;
    // The common case in two passes the compiler vectorises: every value is
    // 1 or more, so all are decremented. Pieces of 256 KiB keep the second
    // pass in the cache (connectivity runs to tens of megabytes); from the
    // first piece holding a value below 1 on, values are taken one by one,
    // as a walk from the start would (the pieces before are all decremented
    // by either).
    constexpr int kValuesPerPiece = 1 << 16;
    int iFirst = 0;
    for (; iFirst < iNumValues; iFirst += kValuesPerPiece)
    {
        const int iCount = iNumValues - iFirst > kValuesPerPiece ? kValuesPerPiece : iNumValues - iFirst;
        if (!KRArrayOneToZeroBasedIfAllPositive(piValues + iFirst, iCount))
            break;
    }
    for (int i = iFirst; i < iNumValues; ++i)
    {
        // INT_MIN has no predecessor; it is already below zero and stays.
        if (piValues[i] != INT_MIN)
            --piValues[i];
        if (piValues[i] < 0)
        {
            zvl::Logger* pLogger = UnstructLogger();
            if (pLogger->isDebugEnabled())
                pLogger->debug(zvl::String("Index below zero : %1. Node : %2").arg(piValues[i]).arg(i),
                               ZVL_CODE_LOCATION);
            return false;
        }
    }
    return true;
}

bool KRArrayOneToZeroBasedIfAllPositive(int* piValues, int iNumValues)
{
    if (!piValues || iNumValues <= 0)
        return iNumValues == 0;
    int i = 0;
    bool bBelowOne = false;
#if defined(__SSE2__)
    // Four values a step: no compiler at the usual optimisation turns the
    // loops below into vector code on its own.
    const __m128i one = _mm_set1_epi32(1);
    __m128i below = _mm_setzero_si128();
    for (; i + 4 <= iNumValues; i += 4)
        below = _mm_or_si128(below, _mm_cmplt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(piValues + i)), one));
    bBelowOne = _mm_movemask_epi8(below) != 0;
#endif
    for (; i < iNumValues; ++i)
        bBelowOne |= piValues[i] < 1;
    if (bBelowOne)
        return false;
    i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= iNumValues; i += 4)
    {
        __m128i* pi = reinterpret_cast<__m128i*>(piValues + i);
        _mm_storeu_si128(pi, _mm_sub_epi32(_mm_loadu_si128(pi), one));
    }
#endif
    for (; i < iNumValues; ++i)
        --piValues[i];
    return true;
}

bool KRSortUserIDs(int const* piUserIDs, int* piIndex, int iNumIDs)
{
    if (!piUserIDs || !piIndex || iNumIDs <= 0)
        return false;
    if (KRIsSorted(piUserIDs, iNumIDs))
    {
        for (int i = 0; i < iNumIDs; ++i)
            piIndex[i] = i;
    }
    else
    {
        KRIntIndexQSort(piUserIDs, piIndex, iNumIDs);
    }
    return true;
}

bool KRAllIndicesBelow(int const* piValues, int iNumValues, int iLimit)
{
    if (iNumValues <= 0)
        return true;
    if (iLimit <= 0 || !piValues)
        return false;
    // Negative values turn into large unsigned ones. Runs of a fixed length
    // are what the optimiser turns into vector compares.
    const unsigned int uiLimit = static_cast<unsigned int>(iLimit);
    constexpr int kIndicesPerRun = 16;
    unsigned int uiOutside = 0;
    int i = 0;
    for (; i + kIndicesPerRun <= iNumValues; i += kIndicesPerRun)
    {
        unsigned int uiRun = 0;
        for (int k = 0; k < kIndicesPerRun; ++k)
            uiRun |= static_cast<unsigned int>(piValues[i + k]) >= uiLimit ? 1u : 0u;
        uiOutside |= uiRun;
    }
    for (; i < iNumValues; ++i)
        uiOutside |= static_cast<unsigned int>(piValues[i]) >= uiLimit ? 1u : 0u;
    return uiOutside == 0;
}

bool KRConvertIDsToIndices(int const* piUserIDs, int const* piIndex, int iNumIDs, int* piValues, int iNumValues)
{
    if (!piUserIDs || !piIndex || !piValues || iNumIDs <= 0 || iNumValues <= 0)
        return false;
    for (int i = 0; i < iNumValues; ++i)
    {
        const int iPos = KRBinaryIndexSearch(piUserIDs, piIndex, piValues[i], 0, iNumIDs - 1);
        if (iPos < 0)
        {
            zvl::Logger* pLogger = UnstructLogger();
            if (pLogger->isDebugEnabled())
                pLogger->debug(zvl::String("Refers to node with user defined ID = %1. No such ID exists.").arg(piValues[i]),
                               ZVL_CODE_LOCATION);
            return false;
        }
        piValues[i] = piIndex[iPos];
    }
    return true;
}

bool KRBooleanEq(unsigned int a, unsigned int b)
{
    return (a == 0) == (b == 0);
}

// ---------------------------------------------------------------------------
// Hashing

unsigned int KRCreateHashKey(wchar_t const* pszValue, int iLength)
{
    ZVL_ASSERT_RETURN(pszValue, 0);
    ZVL_ASSERT_RETURN(iLength >= 0, 0);
    uint32_t iHash = 0;
    uint32_t iMultiplier = 63689;
    for (int i = 0; i < iLength; ++i)
    {
        iHash = iHash * iMultiplier + static_cast<uint32_t>(pszValue[i]);
        iMultiplier *= 378551u;
    }
    return iHash;
}

unsigned int KRCreateHashKey(KRString const& sValue)
{
    return KRCreateHashKey(~sValue, sValue.Length());
}

// ---------------------------------------------------------------------------
// Text encodings

char* KRStringToUTF8(KRString const& sText, int& iSize)
{
    iSize = -1;
    const int iLength = sText.Length();
    wchar_t const* pszText = ~sText;

    bool bPlain = true;
    for (int i = 0; i < iLength && bPlain; ++i)
        bPlain = IsPrintableAscii(pszText[i]);

    if (bPlain)
    {
        char* pcData = new (std::nothrow) char[static_cast<size_t>(iLength) + 1];
        ZVL_ASSERT_RETURN(NULL != pcData, nullptr);
        for (int i = 0; i < iLength; ++i)
            pcData[i] = static_cast<char>(pszText[i]);
        pcData[iLength] = '\0';
        iSize = iLength + 1;
        return pcData;
    }

    // Negative character codes and lone surrogates have no UTF-8 form: report
    // the failure rather than drop them silently or write bytes that no UTF-8
    // reader accepts.
    for (int i = 0; i < iLength; ++i)
    {
        const int32_t iCode = static_cast<int32_t>(pszText[i]);
        if (iCode < 0 || (iCode >= 0xD800 && iCode <= 0xDFFF))
            return nullptr;
    }
    const zvl::CharArray utf8 = zvl::String(pszText).toUtf8();
    if (utf8.size() >= static_cast<size_t>(INT_MAX))
        return nullptr;
    char* pcData = new (std::nothrow) char[utf8.size() + 1];
    ZVL_ASSERT_RETURN(pcData != NULL, nullptr);
    if (utf8.size() > 0)
        std::memcpy(pcData, utf8.ptr(), utf8.size());
    pcData[utf8.size()] = '\0';
    iSize = static_cast<int>(utf8.size()) + 1;
    return pcData;
}

KRString KRStringFromUTF8(char const* pcText, int iNumBytes)
{
    if (!pcText)
        return KRString();
    ZVL_ASSERT_RETURN(iNumBytes >= 0, KRString());

    // The text ends at its terminator or after iNumBytes bytes, whichever
    // comes first; nothing beyond is read.
    const size_t iLength = strnlen(pcText, static_cast<size_t>(iNumBytes));
    const unsigned char* pucText = reinterpret_cast<const unsigned char*>(pcText);
    bool bPlain = true;
    for (size_t i = 0; i < iLength && bPlain; ++i)
        bPlain = IsPlainAsciiByte(pucText[i]);

    if (bPlain)
    {
        std::wstring sWide(iLength, L'\0');
        for (size_t i = 0; i < iLength; ++i)
            sWide[i] = static_cast<wchar_t>(pucText[i]);
        KRString sResult;
        sResult.Assign(sWide.c_str(), static_cast<int>(iLength));
        return sResult;
    }
    const std::string sBounded(pcText, iLength);
    return KRZvlConvertApi::toKRString(zvl::String::fromUtf8(sBounded.c_str()));
}

unsigned char* KRStringToUCS2(KRString const& sText, int& iSize)
{
    iSize = -1;
    const int iLength = sText.Length();
    if (iLength <= 0 || iLength > INT_MAX / 2)
        return nullptr;
    unsigned char* pcData = new (std::nothrow) unsigned char[2 * static_cast<size_t>(iLength)];
    ZVL_ASSERT_RETURN(pcData, nullptr);
    wchar_t const* pszText = ~sText;
    for (int i = 0; i < iLength; ++i)
    {
        // A character beyond the two-byte range becomes the replacement
        // character rather than an unrelated one.
        const int32_t iCode = static_cast<int32_t>(pszText[i]);
        const uint32_t iUnit = (iCode < 0 || iCode > 0xFFFF) ? 0xFFFDu : static_cast<uint32_t>(iCode);
        pcData[2 * i] = static_cast<unsigned char>(iUnit & 0xFFu);
        pcData[2 * i + 1] = static_cast<unsigned char>(iUnit >> 8);
    }
    iSize = 2 * iLength;
    return pcData;
}

KRString KRStringFromUCS2(unsigned char const* pcData, int iNumChars)
{
    if (!pcData || iNumChars == 0)
        return KRString(L"");
    ZVL_ASSERT_RETURN(iNumChars > 0, KRString(L""));
    std::wstring sWide(static_cast<size_t>(iNumChars), L'\0');
    std::memcpy(&sWide[0], pcData, static_cast<size_t>(iNumChars) * sizeof(wchar_t));
    // The engine string stops at an embedded 0, as the C string does.
    return KRString(sWide.c_str());
}

// ---------------------------------------------------------------------------
// Platform

bool KRIsBigEndian()
{
    const uint16_t iProbe = 1;
    unsigned char cFirst = 0;
    std::memcpy(&cFirst, &iProbe, 1);
    return cFirst == 0;
}

bool KRIs64Bit()
{
    return sizeof(void*) == 8;
}
