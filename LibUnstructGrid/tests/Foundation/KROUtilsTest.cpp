/*
 * Exercises the free utility functions that parse text, join buffers, handle indices and ids, hash
 * and convert encodings, mostly by running tables of inputs against expected results. Outputs are
 * usually filled with a marker such as 99 or -1 beforehand, so a test can tell a value that was
 * written from one that was left alone. Misuse is expected to surface as std::logic_error, and
 * inside a ContinueOnAssert guard as an ordinary return value. Complaints about bad data are read
 * from a captured log instead. The id functions work as a pair: KRSortUserIDs builds the index
 * that KRConvertIDsToIndices then searches with.
 */
#include "EngineTestSupport.h"
#include "LogTestSupport.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROVector.h"

#include "zvlLogEvent.h"
#include "zvlLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An empty array may have a null buffer; adding 0 to it gives an empty range and so an empty
// vector.
std::vector<int> Values(const KRIntArray& ai)
{
    return std::vector<int>(ai.GetDataPtr(), ai.GetDataPtr() + ai.GetNumItems());
}

// Switches the process to the plain "C" locale for the lifetime of the guard.
class CLocale
{
public:
    // A null locale argument only queries the current setting. The answer must be copied before
    // the second setlocale call, which may overwrite the storage it points to; the initializer
    // runs before the body, so the order holds.
    CLocale() : m_previous(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "C"); }
    // Runs also when an ASSERT leaves the test early, so later tests in the process get their
    // locale back.
    ~CLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }

private:
    std::string m_previous;
};

// ---------------------------------------------------------------------------
// Integer lists

TEST(KRUtils, ReadsIntegerListsWithRanges)
{
    struct Case
    {
        const wchar_t* pszText;
        bool bOk;
        std::vector<int> expected;  // the untouched marker { 99 } when false
    };
    // Values keep the order of their first appearance and later duplicates are dropped:
    // 9,1,9,2-3,1 gives 9, 1, 2, 3. An empty entry ends the list, so 1,,2 yields 1, but an entry
    // that is no number refuses the whole text, as in 1,x. A reversed range adds nothing, and a
    // list that ends without a value fails. The range up to 2147483647 needs a loop that does not
    // step past the largest int.
    const Case aCases[] = {
        {L"1-5,7", true, {1, 2, 3, 4, 5, 7}},
        {L"1,3-5,4", true, {1, 3, 4, 5}},
        {L"3-5,4,9", true, {3, 4, 5, 9}},
        {L"9,1,9,2-3,1", true, {9, 1, 2, 3}},
        {L" 2 - 4 , 8 ", true, {2, 3, 4, 8}},
        {L"1,,2", true, {1}},
        {L"12abc", true, {12}},
        {L"4-4", true, {4}},
        {L"5-3,7", true, {7}},
        {L"2147483646-2147483647", true, {2147483646, 2147483647}},
        // Pins a mended fault: a reversed range alone asserted; it fails and leaves the output as it was.
        {L"5-3", false, {99}},
        {L"5-3,,7", false, {99}},
        {L"-1", false, {99}},
        {L"", false, {99}},
        {L"   ", false, {99}},
        {L",1", false, {99}},
        {L"1,x", false, {99}},
        {L"3-", false, {99}},
        {L"3-x", false, {99}},
        // Pins a mended fault: values beyond int wrapped; they are refused.
        {L"99999999999", false, {99}},
        {L"-2147483648-2147483647", false, {99}},
    };
    for (const Case& c : aCases)
    {
        // The marker 99 must vanish on success, since the result replaces the old contents, and
        // must survive a failure.
        KRIntArray aiValues;
        aiValues.AddGrow(99);
        EXPECT_EQ(KRStrToIntArray(KRString(c.pszText), &aiValues), c.bOk) << std::wstring(c.pszText);
        EXPECT_EQ(Values(aiValues), c.expected) << std::wstring(c.pszText);
    }
}

TEST(KRUtils, ReadsLongIntegerListsWithoutDuplicates)
{
    KRIntArray aiValues;
    // The second range overlaps the first in 10000 to 19999 and the 5 is already present, so the
    // union is 0 to 30000, which makes 30001 values.
    ASSERT_TRUE(KRStrToIntArray(KRString(L"0-19999,10000-30000,5"), &aiValues));
    std::vector<int> expected(30001);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(Values(aiValues), expected);
}

TEST(KRUtils, IntegerListAssertsOnlyOnMissingOutput)
{
    EXPECT_THROW(static_cast<void>(KRStrToIntArray(KRString(L"1"), nullptr)), std::logic_error);
    // Has to follow the throwing check: once the guard is in place the report no longer throws and
    // the call returns false.
    krtest::ContinueOnAssert cont;
    EXPECT_FALSE(KRStrToIntArray(KRString(L"1"), nullptr));
}

// ---------------------------------------------------------------------------
// Numbers, vectors and colours from text

TEST(KRUtils, ReadsNumbers)
{
    // Integer and real results have separate flags because a text can be valid as one and not the
    // other. The value next to a false flag is not used.
    struct Case
    {
        const wchar_t* pszText;
        bool bInt;
        int iValue;
        bool bReal;
        double dValue;
    };
    // Reading stops at the first character that does not fit, so 2.5e1 is 2 as an integer and 25
    // as a real. 99999999999 exceeds int but is an ordinary real.
    const Case aCases[] = {
        {L"12abc", true, 12, true, 12.0},
        {L"  -7", true, -7, true, -7.0},
        {L"2.5e1", true, 2, true, 25.0},
        {L"+3", true, 3, true, 3.0},
        {L"abc", false, 0, false, 0.0},
        {L"", false, 0, false, 0.0},
        {L" \t ", false, 0, false, 0.0},
        // Pins a mended fault: an integer beyond int wrapped; it is refused.
        {L"99999999999", false, 0, true, 99999999999.0},
    };
    for (const Case& c : aCases)
    {
        // A failed read must leave -1 in place, which the conditional in the next comparison
        // expects.
        int iValue = -1;
        EXPECT_EQ(KRStrToInt(KRString(c.pszText), &iValue), c.bInt) << std::wstring(c.pszText);
        EXPECT_EQ(iValue, c.bInt ? c.iValue : -1) << std::wstring(c.pszText);
        double dValue = -1.0;
        EXPECT_EQ(KRStrToDouble(KRString(c.pszText), &dValue), c.bReal) << std::wstring(c.pszText);
        EXPECT_EQ(dValue, c.bReal ? c.dValue : -1.0) << std::wstring(c.pszText);
        float fValue = -1.0f;
        EXPECT_EQ(KRStrToFloat(KRString(c.pszText), &fValue), c.bReal) << std::wstring(c.pszText);
        EXPECT_EQ(fValue, c.bReal ? static_cast<float>(c.dValue) : -1.0f) << std::wstring(c.pszText);
    }
    EXPECT_THROW(static_cast<void>(KRStrToInt(KRString(L"1"), nullptr)), std::logic_error);
    EXPECT_THROW(static_cast<void>(KRStrToDouble(KRString(L"1"), nullptr)), std::logic_error);
}

TEST(KRUtils, ReadsRealsAsTheCScannerDoes)
{
    // The readers take what the wide scanner takes for "%f" and "%lf" without
    // switching the locale; the scanner itself, in the C locale, is the
    // reference, to the bit (NaN payloads too).
    const wchar_t* const apszTexts[] = {
        L"0.1", L"1e", L"1e+", L"1e+5x", L".", L"-", L"+.5", L"-.e1", L"0x", L"0x.", L"0xg", L"-0X1P3", L"0x1.8p1",
        L"0x1e3", L"0x1p", L"00x1", L"inf", L"-INF", L"infinity", L"infinit", L"infx", L"iNfInItY9", L"nan",
        L"-nan", L"nan(12)", L"na", L"1e999", L"-1e999", L"1e-400", L"4e-320", L"3.5e38", L"1e-50", L"1.2.3",
        L"1e5e3", L"5.e", L"1,5", L"\u00a07", L"+-1", L"\v\f7", L"1.00000005960464477550"};
    // These cover incomplete exponents and hexadecimal prefixes within a vector, where the failure
    // of one component decides what happens to the ones after it.
    const wchar_t* const apszVectors[] = {L"1e 2 3", L"1e,2,3", L"0x,1,2", L"nan(1) 2 3", L"inf,infinity , -nan",
                                          L"1,,2,3", L"1 ,2 ,3", L"1-2-3", L"1e+ 2 3", L"0x1p1,0x.8 , 5"};
    // The reference scanner takes its decimal point from the locale, so its answers are comparable
    // only while this guard lives.
    CLocale cLocale;
    for (const wchar_t* pszText : apszTexts)
    {
        // Both sides start from the same -1, so when neither reads a number the bytes still match,
        // and a stray write on failure would show.
        double dExpected = -1.0;
        double dValue = -1.0;
        const bool bExpected = std::swscanf(pszText, L"%lf", &dExpected) == 1;
        EXPECT_EQ(bExpected, KRStrToDouble(KRString(pszText), &dValue)) << std::wstring(pszText);
        // Compares bytes because a NaN is unequal to itself under ==, and because == would not
        // tell -0.0 from 0.0.
        EXPECT_EQ(0, std::memcmp(&dExpected, &dValue, sizeof(double))) << std::wstring(pszText) << ": " << dValue;
        float fExpected = -1.0f;
        float fValue = -1.0f;
        const bool bFloatExpected = std::swscanf(pszText, L"%f", &fExpected) == 1;
        EXPECT_EQ(bFloatExpected, KRStrToFloat(KRString(pszText), &fValue)) << std::wstring(pszText);
        EXPECT_EQ(0, std::memcmp(&fExpected, &fValue, sizeof(float))) << std::wstring(pszText) << ": " << fValue;
    }
    for (const wchar_t* pszText : apszVectors)
    {
        for (const bool bComma : {true, false})
        {
            KRVector expected(-1.0, -1.0, -1.0);
            KRVector v(-1.0, -1.0, -1.0);
            // A blank in the format matches any run of white space, also none. The scan counts as
            // a success only when it converts three components.
            const bool bExpected = std::swscanf(pszText, bComma ? L" %lf , %lf , %lf " : L" %lf %lf %lf ", &expected.x,
                                                &expected.y, &expected.z) == 3;
            EXPECT_EQ(bExpected, KRStrToVector(KRString(pszText), &v, bComma)) << std::wstring(pszText);
            // Components are compared after failures too: whatever was read before the mismatch
            // stays written, and the rest keep -1.
            EXPECT_EQ(0, std::memcmp(&expected.x, &v.x, sizeof(double))) << std::wstring(pszText);
            EXPECT_EQ(0, std::memcmp(&expected.y, &v.y, sizeof(double))) << std::wstring(pszText);
            EXPECT_EQ(0, std::memcmp(&expected.z, &v.z, sizeof(double))) << std::wstring(pszText);
        }
    }
}

// Pins a mended fault: numbers were read in the process locale, so a decimal comma broke "1.5".
TEST(KRUtils, ReadsDecimalPointWhateverTheLocale)
{
    // The results live outside the block so that they can be checked once the locale guard's scope
    // has ended.
    double dValue = 0.0;
    KRVector v(0.0, 0.0, 0.0);
    bool bDouble = false;
    bool bVector = false;
    {
        krtest::DecimalCommaLocale commaLocale;
        QLN_NEED_DECIMAL_COMMA_LOCALE(commaLocale);
        bDouble = KRStrToDouble(KRString(L"1.5"), &dValue);
        bVector = KRStrToVector(KRString(L"0.5, 1.5, 2.5"), &v, true);
    }
    EXPECT_TRUE(bDouble);
    EXPECT_EQ(dValue, 1.5);
    EXPECT_TRUE(bVector);
    EXPECT_EQ(v.z, 2.5);
}

TEST(KRUtils, ReadsVectors)
{
    struct Case
    {
        const wchar_t* pszText;
        bool bComma;
        bool bOk;
        double x, y, z;  // -1 where a component stays unwritten
    };
    // The separator must match the flag. With 1,2,3 and no comma expected, x becomes 1 and reading
    // stops at the comma, leaving y and z at -1. Text after the third number is ignored. In
    // contrast to the integer list, a failure does not undo what was already written.
    const Case aCases[] = {
        {L"1,2,3", true, true, 1, 2, 3},
        {L" 1 , 2.5 ,-3e2 rest", true, true, 1, 2.5, -300},
        {L"1 2 3", false, true, 1, 2, 3},
        {L"1,2,3", false, false, 1, -1, -1},
        {L"1 2", false, false, 1, 2, -1},
        {L"1 2 3", true, false, 1, -1, -1},
        {L"", true, false, -1, -1, -1},
        {L"x", false, false, -1, -1, -1},
    };
    for (const Case& c : aCases)
    {
        KRVector v(-1.0, -1.0, -1.0);
        EXPECT_EQ(KRStrToVector(KRString(c.pszText), &v, c.bComma), c.bOk) << std::wstring(c.pszText);
        EXPECT_EQ(v.x, c.x) << std::wstring(c.pszText);
        EXPECT_EQ(v.y, c.y) << std::wstring(c.pszText);
        EXPECT_EQ(v.z, c.z) << std::wstring(c.pszText);
    }
    EXPECT_THROW(static_cast<void>(KRStrToVector(KRString(L"1 2 3"), nullptr, false)), std::logic_error);
}

TEST(KRUtils, ReadsColours)
{
    struct Case
    {
        const wchar_t* pszText;
        bool bComma;
        bool bAccept;
        bool bOk;
        KRByteColor expected;  // (7, 7, 7) when untouched
    };
    // The accept flag clamps channels to 0 to 255, so 300 becomes 255 and -5 becomes 0; without it
    // one such channel refuses the colour. It does not excuse a missing channel or a wrong
    // separator. A refused colour is left whole, with no channel written.
    const Case aCases[] = {
        {L"10 20 30", false, false, true, {10, 20, 30}},
        {L"10, 20 ,30", true, false, true, {10, 20, 30}},
        {L"300 0 0", false, false, false, {7, 7, 7}},
        {L"300 0 0", false, true, true, {255, 0, 0}},
        // Pins a mended fault: a channel beyond int wrapped; it is clamped.
        {L"-5 10 99999999999", false, true, true, {0, 10, 255}},
        {L"-5 10 20", false, false, false, {7, 7, 7}},
        {L"0 255 0", false, false, true, {0, 255, 0}},
        {L"1 2", false, true, false, {7, 7, 7}},
        {L"1 2 3", true, true, false, {7, 7, 7}},
        {L"  ", false, true, false, {7, 7, 7}},
    };
    for (const Case& c : aCases)
    {
        KRByteColor color(7, 7, 7);
        EXPECT_EQ(KRStrToColor(KRString(c.pszText), &color, c.bComma, c.bAccept), c.bOk) << std::wstring(c.pszText);
        EXPECT_TRUE(color == c.expected) << std::wstring(c.pszText);
    }
    EXPECT_THROW(static_cast<void>(KRStrToColor(KRString(L"1 2 3"), nullptr, false, false)), std::logic_error);
}

// ---------------------------------------------------------------------------
// Character buffers

TEST(KRUtils, ConcatenatesWithinTheBuffer)
{
    struct Case
    {
        const wchar_t* pszStart;
        const wchar_t* pszSrc1;
        const wchar_t* pszSrc2;
        unsigned long iSize;
        bool bReplace;
        const wchar_t* pszExpected;
    };
    // The size counts the terminator, so size 5 holds four characters: ab plus cdefgh is cut to
    // abcd. With replace set, the first source overwrites the start text instead of following it,
    // but a null first source leaves that text standing, which gives abef.
    const Case aCases[] = {
        {L"ab", L"cd", L"ef", 16, false, L"abcdef"},
        {L"ab", L"cd", L"ef", 16, true, L"cdef"},
        {L"ab", nullptr, L"ef", 16, true, L"abef"},
        {L"ab", L"cd", nullptr, 16, true, L"cd"},
        {L"ab", L"cdefgh", L"ij", 5, false, L"abcd"},
        {L"ab", L"cdefgh", L"ij", 5, true, L"cdef"},
        {L"ab", L"c", L"defgh", 5, true, L"cdef"},
        {L"", nullptr, nullptr, 1, false, L""},
    };
    for (const Case& c : aCases)
    {
        // Four extra slots filled with # lie behind the stated size; the first of them is checked
        // after the call to catch a write one past the end.
        std::vector<wchar_t> buffer(c.iSize + 4, L'#');
        std::wcscpy(buffer.data(), c.pszStart);
        EXPECT_EQ(KRStrnCat(buffer.data(), c.pszSrc1, c.pszSrc2, c.iSize, c.bReplace), buffer.data());
        EXPECT_EQ(std::wstring(buffer.data()), std::wstring(c.pszExpected)) << std::wstring(c.pszStart);
        EXPECT_EQ(buffer[c.iSize], L'#');  // nothing written beyond the size
    }
    EXPECT_EQ(KRStrnCat(nullptr, L"a", L"b", 4, false), nullptr);
    wchar_t szUntouched[] = L"xy";
    // A size of 0 has no room even for a terminator, so the buffer must not be touched.
    KRStrnCat(szUntouched, L"a", L"b", 0, false);
    EXPECT_EQ(std::wstring(szUntouched), L"xy");
}

TEST(KRUtils, ConcatenationTerminatesAnOverlongDestination)
{
    wchar_t aBuffer[4] = {L'a', L'b', L'c', L'd'};  // no terminator within the size
    EXPECT_THROW(KRStrnCat(aBuffer, nullptr, L"x", 4, false), std::logic_error);
    krtest::ContinueOnAssert cont;
    // With the report continued, the last slot within the size is turned into the terminator. The
    // d is lost, the x finds no room and abc remains.
    KRStrnCat(aBuffer, nullptr, L"x", 4, false);
    EXPECT_EQ(std::wstring(aBuffer), L"abc");
}

TEST(KRUtils, SplitsLinesInPlace)
{
    wchar_t szText[] = L"a\nbc\n\nd";
    // The return value is the text length before the split: a, b, c, d and three newlines make 7.
    EXPECT_EQ(KRConvertNewlineToNull(szText), 7);
    // Two newlines in a row become two nulls, which leaves an empty line between bc and d. The
    // array includes the final terminator, so the comparison covers that as well.
    const wchar_t aExpected[] = {L'a', 0, L'b', L'c', 0, 0, L'd', 0};
    EXPECT_EQ(std::memcmp(szText, aExpected, sizeof(aExpected)), 0);
}

// ---------------------------------------------------------------------------
// Numbers

TEST(KRUtils, ChoosesNiceNumbers)
{
    // A number is raised to the next 1, 2 or 5 times a power of ten, and one already of that form
    // stays: 3 gives 5, 7.5 gives 10, 120 gives 200. Zero, negative and vanishingly small input
    // gives 0.
    const std::pair<float, float> aCases[] = {
        {0.0f, 0.0f}, {-3.0f, 0.0f}, {1e-31f, 0.0f}, {1.0f, 1.0f},   {0.25f, 0.5f},   {0.7f, 1.0f},
        {2.0f, 2.0f}, {3.0f, 5.0f},  {5.0f, 5.0f},   {7.5f, 10.0f},  {120.0f, 200.0f}, {1000.0f, 1000.0f},
        {0.011f, 0.02f},
    };
    // Uses the tolerant float comparison because powers of ten such as 0.01 have no exact binary
    // form.
    for (const auto& c : aCases)
        EXPECT_FLOAT_EQ(KRNiceNumber(c.first), c.second) << c.first;
}

TEST(KRUtils, CountsDecimalDigits)
{
    // Zero counts as having no digits. The step from 9 to 10 checks the boundary, and the last
    // entry is the largest 32-bit value.
    const std::pair<unsigned int, int> aCases[] = {{0u, 0}, {7u, 1}, {9u, 1}, {10u, 2}, {999u, 3}, {4294967295u, 10}};
    for (const auto& c : aCases)
        EXPECT_EQ(KRGetNumDigits(c.first), c.second) << c.first;
}

TEST(KRUtils, FormatsAndComparesCalendarTimes)
{
    const KRSystemTime t = {2024, 3, 7, 5, 6, 9, 123};
    // The text stops at whole seconds; the 123 milliseconds do not appear, although the comparison
    // below does take them into account.
    EXPECT_TRUE(KRSystemTimeToString(t) == L"2024-03-07T05:06:09");

    KRSystemTime later = t;
    EXPECT_EQ(KRSystemTimeCompare(t, later), 0);
    later.iMilliseconds = 124;
    EXPECT_EQ(KRSystemTimeCompare(t, later), -1);
    later = t;
    // A lower month outweighs a higher day, so this time sorts before t. The fields are compared
    // as they are, since 30 February is not a real date.
    later.iMonth = 2;
    later.iDay = 30;
    EXPECT_EQ(KRSystemTimeCompare(t, later), 1);
    EXPECT_EQ(KRSystemTimeCompare(later, t), -1);

    KRSystemTime now = {};
    EXPECT_EQ(KRGetSystemTime(&now, false), &now);
    EXPECT_GE(now.iYear, 2024);
    EXPECT_TRUE(now.iMonth >= 1 && now.iMonth <= 12);
    EXPECT_TRUE(now.iDay >= 1 && now.iDay <= 31);
    EXPECT_TRUE(now.iHour >= 0 && now.iHour <= 23);
    // With false as second argument the milliseconds are delivered as 0.
    EXPECT_EQ(now.iMilliseconds, 0);
}

// ---------------------------------------------------------------------------
// Identifiers and indices

TEST(KRUtils, MakesIndicesZeroBased)
{
    std::vector<int> ai = {1, 2, 3};
    EXPECT_TRUE(KRArrayOneToZeroBased(ai.data(), 3));
    EXPECT_EQ(ai, (std::vector<int>{0, 1, 2}));
    // A count of 0 is a success with nothing to do, while a null array or a negative count is
    // refused.
    EXPECT_TRUE(KRArrayOneToZeroBased(ai.data(), 0));
    EXPECT_FALSE(KRArrayOneToZeroBased(nullptr, 3));
    EXPECT_FALSE(KRArrayOneToZeroBased(ai.data(), -1));

    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    // The walk lowers 1 to 0 and 0 to -1, logs position 1 and stops there. The offending value
    // stays lowered, and the 5 and the minimum behind it are not touched.
    std::vector<int> aiBad = {1, 0, 5, INT32_MIN};
    EXPECT_FALSE(KRArrayOneToZeroBased(aiBad.data(), 4));
    EXPECT_EQ(aiBad, (std::vector<int>{0, -1, 5, INT32_MIN}));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Index below zero : -1. Node : 1"});

    // The smallest int cannot be lowered without signed overflow, so it must be refused before the
    // subtraction.
    std::vector<int> aiMin = {INT32_MIN};
    EXPECT_FALSE(KRArrayOneToZeroBased(aiMin.data(), 1));
    EXPECT_EQ(aiMin[0], INT32_MIN);

    // Long arrays go in pieces of 65,536 values: a bad value at either side
    // of a piece's end stops the walk where one walk from the start stops.
    const int iLong = 3 * 65536 + 5;
    // -1 stands for a list without a bad value. The others sit at the very start, on both sides of
    // the first piece's end, and at index 196612 in the short last piece of five values.
    for (const int iBad : {-1, 0, 65535, 65536, iLong - 1})
    {
        std::vector<int> aiLong(static_cast<size_t>(iLong));
        for (int i = 0; i < iLong; ++i)
            aiLong[static_cast<size_t>(i)] = i == iBad ? 0 : i % 7 + 1;
        // A new capture in each round keeps the messages of earlier rounds out of the comparison.
        logtest::CaptureAllLevels longLog("qln.zvl.unstruct");
        EXPECT_EQ(iBad < 0, KRArrayOneToZeroBased(aiLong.data(), iLong)) << iBad;
        for (int i = 0; i < iLong; ++i)
        {
            // Three zones are expected: lowered values before the bad one, -1 at its place, and
            // untouched values after it.
            const int iExpected = i == iBad ? -1 : (iBad >= 0 && i > iBad ? i % 7 + 1 : i % 7);
            if (aiLong[static_cast<size_t>(i)] != iExpected)
            {
                ADD_FAILURE() << "bad value at " << iBad << ", index " << i;
                // One mismatch is enough; going on could print nearly two hundred thousand
                // failures.
                break;
            }
        }
        if (iBad >= 0)
        {
            EXPECT_EQ(longLog.messages(),
                      std::vector<std::string>{"Index below zero : -1. Node : " + std::to_string(iBad)});
        }
    }
}

// The piece step of the walk above: all or nothing, a value below 1 in any
// lane or in the tail leaving every value as it was; 1 is the lowest
// value taken.
TEST(KRUtils, MakesAPieceZeroBasedOnlyWhenEveryValueIsOneOrMore)
{
    for (int iCount = 0; iCount <= 9; ++iCount)
    {
        // -1 is the round without a bad value, and the only one run for a count of 0, which has to
        // succeed.
        for (int iBad = -1; iBad < iCount; ++iBad)
        {
            for (const int iBadValue : {0, -1, INT32_MIN})
            {
                std::vector<int> ai(static_cast<size_t>(iCount));
                // Good values alternate between the lowest accepted 1 and numbers close to the
                // largest int, so a comparison that goes wrong at either end of the range would
                // show.
                for (int i = 0; i < iCount; ++i)
                    ai[static_cast<size_t>(i)] = i == iBad ? iBadValue : (i % 3 == 0 ? 1 : INT32_MAX - i);
                const std::vector<int> before = ai;
                EXPECT_EQ(iBad < 0, KRArrayOneToZeroBasedIfAllPositive(ai.data(), iCount))
                    << iCount << " values, bad at " << iBad;
                // In contrast to the full walk, a refusal here changes nothing, not even the
                // values in front of the bad one.
                for (int i = 0; i < iCount; ++i)
                    EXPECT_EQ(before[static_cast<size_t>(i)] - (iBad < 0 ? 1 : 0), ai[static_cast<size_t>(i)])
                        << iCount << " values, bad at " << iBad << ", index " << i;
            }
        }
    }
    // A null array fails whatever the count.
    EXPECT_FALSE(KRArrayOneToZeroBasedIfAllPositive(nullptr, 3));
    EXPECT_FALSE(KRArrayOneToZeroBasedIfAllPositive(nullptr, -1));
}

TEST(KRUtils, SortsUserIds)
{
    const int aiSorted[] = {1, 5, 9};
    int aiIndex[3] = {-1, -1, -1};
    // Ids that are already ascending give the identity 0, 1, 2, and the markers show that the
    // index really was filled in.
    EXPECT_TRUE(KRSortUserIDs(aiSorted, aiIndex, 3));
    EXPECT_EQ(std::vector<int>(aiIndex, aiIndex + 3), (std::vector<int>{0, 1, 2}));

    // The ids stay where they are; the index lists their positions in ascending id order. 10 is at
    // 1, 20 at 3, 30 at 2 and 50 at 0.
    const int aiIds[] = {50, 10, 30, 20};
    int aiIndex4[4];
    EXPECT_TRUE(KRSortUserIDs(aiIds, aiIndex4, 4));
    EXPECT_EQ(std::vector<int>(aiIndex4, aiIndex4 + 4), (std::vector<int>{1, 3, 2, 0}));

    EXPECT_FALSE(KRSortUserIDs(nullptr, aiIndex, 3));
    EXPECT_FALSE(KRSortUserIDs(aiIds, nullptr, 3));
    EXPECT_FALSE(KRSortUserIDs(aiIds, aiIndex, 0));
}

TEST(KRUtils, ConvertsIdsToIndices)
{
    const int aiIds[] = {50, 10, 30, 20};
    int aiIndex[4];
    // The conversion depends on this index, so a failed sort has to end the test here.
    ASSERT_TRUE(KRSortUserIDs(aiIds, aiIndex, 4));

    // Each id is replaced by its position in the unsorted id list, not by its rank: 20 becomes 3,
    // both times it occurs.
    std::vector<int> aiValues = {10, 50, 20, 20, 30};
    EXPECT_TRUE(KRConvertIDsToIndices(aiIds, aiIndex, 4, aiValues.data(), 5));
    EXPECT_EQ(aiValues, (std::vector<int>{1, 0, 3, 3, 2}));

    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    // An unknown id does not stop the work. 99 stays and is logged, the ids around it are still
    // converted to 2 and 1, and the call returns false at the end.
    std::vector<int> aiMissing = {30, 99, 10};
    EXPECT_FALSE(KRConvertIDsToIndices(aiIds, aiIndex, 4, aiMissing.data(), 3));
    EXPECT_EQ(aiMissing, (std::vector<int>{2, 99, 10}));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Refers to node with user defined ID = 99. No such ID exists."});

    EXPECT_FALSE(KRConvertIDsToIndices(nullptr, aiIndex, 4, aiValues.data(), 5));
    EXPECT_FALSE(KRConvertIDsToIndices(aiIds, nullptr, 4, aiValues.data(), 5));
    EXPECT_FALSE(KRConvertIDsToIndices(aiIds, aiIndex, 4, nullptr, 5));
    EXPECT_FALSE(KRConvertIDsToIndices(aiIds, aiIndex, 0, aiValues.data(), 5));
    EXPECT_FALSE(KRConvertIDsToIndices(aiIds, aiIndex, 4, aiValues.data(), 0));
}

TEST(KRUtils, ConvertsManyShuffledIds)
{
    const int iNum = 50000;
    std::vector<int> aiIds(iNum);
    // Distinct ids, from 7 to 150004, ensure that one id has one possible index, so the expected
    // result is unambiguous.
    for (int i = 0; i < iNum; ++i) aiIds[static_cast<size_t>(i)] = 3 * i + 7;
    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::shuffle(aiIds.begin(), aiIds.end(), rng);

    std::vector<int> aiIndex(iNum);
    ASSERT_TRUE(KRSortUserIDs(aiIds.data(), aiIndex.data(), iNum));

    std::vector<int> aiExpected(iNum);
    std::uniform_int_distribution<int> pick(0, iNum - 1);
    for (int& e : aiExpected) e = pick(rng);
    std::vector<int> aiValues(iNum);
    // Works backwards from the answer: positions are picked at random, repeats included, and
    // turned into ids, which the conversion must map back to the same positions.
    for (size_t i = 0; i < aiValues.size(); ++i) aiValues[i] = aiIds[static_cast<size_t>(aiExpected[i])];

    ASSERT_TRUE(KRConvertIDsToIndices(aiIds.data(), aiIndex.data(), iNum, aiValues.data(), iNum));
    EXPECT_EQ(aiValues, aiExpected);
}

// Every position of a list of 37 (two full runs of the vector loop and a
// tail) takes each of the values around both ends of the range in turn.
TEST(KRUtils, ChecksIndicesAgainstBothEndsOfTheRange)
{
    const int kLimit = 1000;
    std::vector<int> aiValues(37);
    // The largest value is 36 * 27 = 972, so the unchanged list lies wholly below the limit of
    // 1000.
    for (size_t i = 0; i < aiValues.size(); ++i) aiValues[i] = static_cast<int>(i * 27);
    EXPECT_TRUE(KRAllIndicesBelow(aiValues.data(), 37, kLimit));
    // Holds the first and last accepted values, their outside neighbours and both ends of int. The
    // minimum is written as a subtraction because 2147483648 does not fit an int literal.
    const struct
    {
        int iValue;
        bool bInside;
    } cases[] = {{0, true}, {kLimit - 1, true}, {-1, false}, {kLimit, false}, {-2147483647 - 1, false},
                 {2147483647, false}};
    for (const auto& c : cases)
        for (size_t at = 0; at < aiValues.size(); ++at)
        {
            std::vector<int> aiForged = aiValues;
            aiForged[at] = c.iValue;
            EXPECT_EQ(c.bInside, KRAllIndicesBelow(aiForged.data(), 37, kLimit)) << c.iValue << " at " << at;
            // A shorter list does not see the value.
            EXPECT_TRUE(KRAllIndicesBelow(aiForged.data(), static_cast<int>(at), kLimit)) << at;
        }
    // No values pass whatever the limit; no limit leaves no index inside.
    EXPECT_TRUE(KRAllIndicesBelow(nullptr, 0, 0));
    // A negative count is treated like an empty list and passes.
    EXPECT_TRUE(KRAllIndicesBelow(aiValues.data(), -1, kLimit));
    EXPECT_FALSE(KRAllIndicesBelow(aiValues.data(), 1, 0));
    EXPECT_FALSE(KRAllIndicesBelow(aiValues.data(), 1, -5));
}

TEST(KRUtils, ComparesTruthValues)
{
    EXPECT_TRUE(KRBooleanEq(0, 0));
    EXPECT_TRUE(KRBooleanEq(3, 7));
    EXPECT_FALSE(KRBooleanEq(0, 1));
    // A value with nothing but its top bit set is still true, so the comparison must not lose that
    // bit.
    EXPECT_FALSE(KRBooleanEq(0x80000000u, 0));
}

// ---------------------------------------------------------------------------
// Hashing

TEST(KRUtils, HashesCharacterCodes)
{
    EXPECT_EQ(KRCreateHashKey(L"", 0), 0u);
    // The key starts at 0, so the first multiplication has no effect and a single character's key
    // is its code.
    EXPECT_EQ(KRCreateHashKey(L"A", 1), 65u);
    EXPECT_EQ(KRCreateHashKey(L"\u4e2d", 1), 0x4e2du);

    // Recomputes the key independently. The arithmetic is unsigned on purpose: it wraps modulo 2
    // to the power 32, where signed overflow would be undefined.
    uint32_t iExpected = 0;
    uint32_t iMultiplier = 63689;
    for (wchar_t c : std::wstring(L"node_id"))
    {
        // The multiplier is used first and changed afterwards; swapping the two steps would give
        // another key from the second character on.
        iExpected = iExpected * iMultiplier + static_cast<uint32_t>(c);
        iMultiplier *= 378551u;
    }
    EXPECT_EQ(KRCreateHashKey(L"node_id", 7), iExpected);
    EXPECT_EQ(KRCreateHashKey(KRString(L"node_id")), iExpected);
    // The given length ends the hashing, so the characters behind node_id have no influence.
    EXPECT_EQ(KRCreateHashKey(L"node_idXYZ", 7), iExpected);
    EXPECT_EQ(KRCreateHashKey(KRString()), 0u);

    EXPECT_THROW(KRCreateHashKey(nullptr, 1), std::logic_error);
    EXPECT_THROW(KRCreateHashKey(L"a", -1), std::logic_error);
}

// ---------------------------------------------------------------------------
// Text encodings

// Pins a mended fault: the encoding went through the locale and failed under the "C" locale.
TEST(KRUtils, EncodesUtf8WhateverTheLocale)
{
    struct Case
    {
        const wchar_t* pszText;
        std::string utf8;
    };
    // The text "Gr\xc3\xbc\xc3\x9f" is closed before the e because a hexadecimal escape takes in
    // all hex digits that follow it, and e is one. The entries cover encodings of one to four
    // bytes.
    const Case aCases[] = {
        {L"", ""},
        {L"abc", "abc"},
        {L"a\tb", "a\tb"},
        {L"Gr\u00fc\u00dfe", "Gr\xc3\xbc\xc3\x9f" "e"},
        {L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
        {L"\u20ac 5", "\xe2\x82\xac 5"},
        {L"\U0001F600", "\xf0\x9f\x98\x80"},
    };
    CLocale cLocale;
    for (const Case& c : aCases)
    {
        int iSize = 0;
        // The function hands over an array made with new[], so the caller must release it with
        // delete[]; the array form of unique_ptr does so.
        std::unique_ptr<char[]> pcData(KRStringToUTF8(KRString(c.pszText), iSize));
        ASSERT_TRUE(pcData) << c.utf8;
        // The size includes the terminator: abc gives 4 and the empty text gives 1.
        ASSERT_EQ(iSize, static_cast<int>(c.utf8.size()) + 1) << c.utf8;
        EXPECT_EQ(std::string(pcData.get(), static_cast<size_t>(iSize)), std::string(c.utf8.c_str(), c.utf8.size() + 1));

        // Back from exactly the encoded bytes, without the terminator.
        std::unique_ptr<char[]> pcExact(new char[c.utf8.size() + 1]);
        // The terminator is deliberately not copied and the spare last byte stays unset, so the
        // byte count alone has to end the decoding.
        std::memcpy(pcExact.get(), c.utf8.data(), c.utf8.size());
        const KRString sBack = KRStringFromUTF8(pcExact.get(), static_cast<int>(c.utf8.size()));
        EXPECT_EQ(std::wstring(~sBack), std::wstring(c.pszText)) << c.utf8;
        // ... and with it.
        EXPECT_EQ(std::wstring(~KRStringFromUTF8(pcData.get(), iSize)), std::wstring(c.pszText)) << c.utf8;
    }

    int iSize = 0;
    // A default-constructed string is encoded like an empty one, as a lone terminator, rather than
    // reported as a failure.
    std::unique_ptr<char[]> pcNull(KRStringToUTF8(KRString(), iSize));
    ASSERT_TRUE(pcNull);
    EXPECT_EQ(iSize, 1);
    EXPECT_EQ(pcNull[0], '\0');
}

TEST(KRUtils, Utf8ReportsCharactersWithoutEncoding)
{
    // Tries a negative code and the first and last surrogate, none of which has a valid UTF-8
    // form.
    for (const wchar_t cBad : {static_cast<wchar_t>(-23), static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF)})
    {
        const wchar_t aText[] = {L'a', cBad, 0};
        int iSize = 0;
        char* pcData = KRStringToUTF8(KRString(aText), iSize);
        // One bad character voids the whole conversion: no buffer comes back for the valid a in
        // front of it, and the size is -1.
        EXPECT_EQ(pcData, nullptr) << static_cast<long>(cBad);
        EXPECT_EQ(iSize, -1) << static_cast<long>(cBad);
        // Does nothing for the expected null, but releases the buffer should the expectation above
        // fail.
        delete[] pcData;
    }
}

// Pins a mended fault: decoding read past the given byte count.
TEST(KRUtils, ReadsUtf8WithinTheGivenBytes)
{
    // Unterminated heap buffers: reading one byte more is caught by the
    // address sanitizer.
    const std::string text = "h\xc3\xa9llo";
    std::unique_ptr<char[]> pcText(new char[text.size()]);
    std::memcpy(pcText.get(), text.data(), text.size());
    EXPECT_EQ(std::wstring(~KRStringFromUTF8(pcText.get(), static_cast<int>(text.size()))), L"h\u00e9llo");
    EXPECT_EQ(std::wstring(~KRStringFromUTF8(pcText.get(), 3)), L"h\u00e9");
    EXPECT_EQ(std::wstring(~KRStringFromUTF8(pcText.get(), 1)), L"h");
    EXPECT_TRUE(KRStringFromUTF8(pcText.get(), 0).IsEmpty());
    // A sequence cut by the byte count is not completed from beyond it.
    const KRString sCut = KRStringFromUTF8(pcText.get(), 2);
    EXPECT_EQ(sCut.Length() >= 1 ? sCut[0] : 0, L'h');

    std::unique_ptr<char[]> pcAscii(new char[3]{'a', 'b', 'c'});
    EXPECT_EQ(std::wstring(~KRStringFromUTF8(pcAscii.get(), 3)), L"abc");
    EXPECT_EQ(std::wstring(~KRStringFromUTF8(pcAscii.get(), 2)), L"ab");

    // A terminator within the count ends the text.
    const char szEarly[] = "ab\0\xc3\xa9";
    // The count of 5 also covers the null and the two bytes behind it, yet decoding ends at the
    // null.
    EXPECT_EQ(std::wstring(~KRStringFromUTF8(szEarly, 5)), L"ab");
    EXPECT_TRUE(KRStringFromUTF8(nullptr, 4).IsEmpty());
    EXPECT_THROW(KRStringFromUTF8("abc", -1), std::logic_error);
}

// Pins a mended fault: the high byte was written as zero, corrupting every character above 255.
TEST(KRUtils, WritesTwoByteTextLowByteFirst)
{
    int iSize = 0;
    std::unique_ptr<unsigned char[]> pcData(KRStringToUCS2(KRString(L"A\u00e9\u20ac"), iSize));
    ASSERT_TRUE(pcData);
    ASSERT_EQ(iSize, 6);
    // U+20AC is stored as ac then 20. Three characters take six bytes, so no terminator is
    // counted.
    const unsigned char aExpected[] = {0x41, 0x00, 0xe9, 0x00, 0xac, 0x20};
    EXPECT_EQ(std::memcmp(pcData.get(), aExpected, 6), 0);

    // U+1F600 does not fit in two bytes. It becomes the single replacement character U+FFFD,
    // stored as fd ff, not a pair of surrogates.
    std::unique_ptr<unsigned char[]> pcWide(KRStringToUCS2(KRString(L"\U0001F600"), iSize));
    ASSERT_TRUE(pcWide);
    ASSERT_EQ(iSize, 2);
    EXPECT_EQ(pcWide[0], 0xfd);
    EXPECT_EQ(pcWide[1], 0xff);

    EXPECT_EQ(KRStringToUCS2(KRString(L""), iSize), nullptr);
    EXPECT_EQ(iSize, -1);
    // Resets the size, which still holds -1 from the call before, so the second -1 must come from
    // the second call.
    iSize = 0;
    EXPECT_EQ(KRStringToUCS2(KRString(), iSize), nullptr);
    EXPECT_EQ(iSize, -1);
}

TEST(KRUtils, ReadsWideCharacterBuffers)
{
    const wchar_t aText[] = {L'x', L'\u00e9', L'y', 0, L'z'};
    // The bytes are those of wchar_t values in memory, so the reader works with the platform's
    // wide character width, and the count means characters, not bytes.
    const auto* pcData = reinterpret_cast<const unsigned char*>(aText);
    EXPECT_EQ(std::wstring(~KRStringFromUCS2(pcData, 3)), L"x\u00e9y");
    // The count of 5 reaches past the null at index 3, which ends the text, so the z does not
    // appear.
    EXPECT_EQ(std::wstring(~KRStringFromUCS2(pcData, 5)), L"x\u00e9y");
    EXPECT_EQ(std::wstring(~KRStringFromUCS2(pcData, 2)), L"x\u00e9");
    EXPECT_TRUE(KRStringFromUCS2(pcData, 0) == L"");
    EXPECT_TRUE(KRStringFromUCS2(nullptr, 3) == L"");
}

TEST(KRUtils, DescribesThePlatform)
{
    // Pins the supported build: these two checks fail on a big-endian or a 32-bit target.
    EXPECT_FALSE(KRIsBigEndian());
    EXPECT_TRUE(KRIs64Bit());
}

} // namespace
