#include "zvlNumberParser.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <stdlib.h>
#include <string>

using zvl::NumberParser;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

std::wstring Widen(const char* psz)
{
    return std::wstring(psz, psz + std::char_traits<char>::length(psz));
}

// Same value, NaN matching NaN of the same sign.
bool SameValue(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

TEST(NumberParser, ReadsThePointUnderADecimalCommaLocale)
{
    qlntest::DecimalCommaLocale commaLocale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(commaLocale);
    const char* pszText = "1.5";
    const char* pszEnd = nullptr;
    EXPECT_EQ(1.5, NumberParser::parseDouble(pszText, &pszEnd));
    EXPECT_EQ(pszText + 3, pszEnd);
    EXPECT_EQ(1.5f, NumberParser::parseFloat(pszText));
    const wchar_t* pwszText = L"1.5";
    const wchar_t* pwszEnd = nullptr;
    EXPECT_EQ(1.5, NumberParser::parseDouble(pwszText, &pwszEnd));
    EXPECT_EQ(pwszText + 3, pwszEnd);
    EXPECT_EQ(1.5f, NumberParser::parseFloat(pwszText));
    // The comma is not a decimal point here.
    EXPECT_EQ(1.0, NumberParser::parseDouble("1,5", &pszEnd));
    EXPECT_EQ(',', *pszEnd);
}

TEST(NumberParser, ReadsTheFormsOfTheCLibrary)
{
    struct Case
    {
        const char* pszText;
        double dValue;
        int iUsed;   // characters read
    };
    const Case cases[] = {
        {"  \t\n-2.5e3xyz", -2500.0, 10},
        {".25", 0.25, 3},
        {"+7.", 7.0, 3},
        {"1e", 1.0, 1},
        {"1e+", 1.0, 1},
        {"0x1p3", 8.0, 5},
        {"0x", 0.0, 1},
        {"-0", -0.0, 2},
        {"inf", kInf, 3},
        {"-Infinity", -kInf, 9},
        {"infinite", kInf, 3},
        {"NaN", std::nan(""), 3},
        {"1e999", kInf, 5},
        {"-1e999", -kInf, 6},
        {"4e-320", 4e-320, 6},
        {"1e-999", 0.0, 6},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"- 1", 0.0, 0},
    };
    for (const Case& c : cases)
    {
        const char* pszEnd = nullptr;
        const double dNarrow = NumberParser::parseDouble(c.pszText, &pszEnd);
        EXPECT_TRUE(SameValue(c.dValue, dNarrow)) << c.pszText << ": " << dNarrow;
        EXPECT_EQ(c.iUsed, pszEnd - c.pszText) << c.pszText;

        const std::wstring sWide = Widen(c.pszText);
        const wchar_t* pwszEnd = nullptr;
        const double dWide = NumberParser::parseDouble(sWide.c_str(), &pwszEnd);
        EXPECT_TRUE(SameValue(c.dValue, dWide)) << c.pszText << ": " << dWide;
        EXPECT_EQ(c.iUsed, pwszEnd - sWide.c_str()) << c.pszText;
    }
}

TEST(NumberParser, FloatsRoundTheTextOnce)
{
    struct Case
    {
        const char* pszText;
        float fValue;
    };
    // 1.00000005960464477550 lies just above the midpoint between 1 and the
    // next float: read as a double first it would round to the midpoint and
    // then, ties to even, down to 1.
    const Case cases[] = {
        {"0.1", 0.1f},
        {"1.00000005960464477550", 1.00000012f},
        {"3.4028235e38", FLT_MAX},
        {"1e39", std::numeric_limits<float>::infinity()},
        {"1e-50", 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.fValue, NumberParser::parseFloat(c.pszText)) << c.pszText;
        EXPECT_EQ(c.fValue, NumberParser::parseFloat(Widen(c.pszText).c_str())) << c.pszText;
    }
}

namespace {

// The C library's reading of a text in the C locale, and the reader's, for
// each type.
float CLibraryValue(const char* pszText, char** ppszEnd, locale_t c, float)
{
    return strtof_l(pszText, ppszEnd, c);
}

double CLibraryValue(const char* pszText, char** ppszEnd, locale_t c, double)
{
    return strtod_l(pszText, ppszEnd, c);
}

template <typename Char>
float ReaderValue(const Char* pszText, const Char** ppszEnd, float)
{
    return NumberParser::parseFloat(pszText, ppszEnd);
}

template <typename Char>
double ReaderValue(const Char* pszText, const Char** ppszEnd, double)
{
    return NumberParser::parseDouble(pszText, ppszEnd);
}

// Whether the reader gives the C library's value (to the bit) and end for a
// text, in both character widths.
template <typename T>
void ExpectAsCLibrary(const std::string& text)
{
    static const locale_t s_c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* pszLibraryEnd = nullptr;
    const T library = CLibraryValue(text.c_str(), &pszLibraryEnd, s_c, T());
    const char* pszEnd = nullptr;
    const T narrow = ReaderValue(text.c_str(), &pszEnd, T());
    EXPECT_EQ(0, std::memcmp(&library, &narrow, sizeof narrow)) << text << ": " << narrow << " " << library;
    EXPECT_EQ(pszLibraryEnd - text.c_str(), pszEnd - text.c_str()) << text;
    const std::wstring wide = Widen(text.c_str());
    const wchar_t* pwszEnd = nullptr;
    const T wideValue = ReaderValue(wide.c_str(), &pwszEnd, T());
    EXPECT_EQ(0, std::memcmp(&library, &wideValue, sizeof wideValue)) << text;
    EXPECT_EQ(pszLibraryEnd - text.c_str(), pwszEnd - wide.c_str()) << text;
}

void ExpectFloatAsCLibrary(const std::string& text)
{
    ExpectAsCLibrary<float>(text);
}

// A random decimal: a sign, up to iDigits digits before and after the point
// and an exponent below iExponents, each part there or not.
std::string RandomDecimal(std::mt19937& rng, int iDigits, unsigned int uiExponents)
{
    auto digits = [&rng, iDigits] {
        std::string s;
        const int iCount = static_cast<int>(rng() % static_cast<unsigned>(iDigits + 1));
        for (int i = 0; i < iCount; ++i)
            s += static_cast<char>('0' + rng() % 10);
        return s;
    };
    std::string text = (rng() % 3 == 0) ? "-" : "";
    text += digits();
    if (rng() % 2)
        text += "." + digits();
    if (rng() % 3 == 0)
        text += (rng() % 2 ? "e-" : "e+") + std::to_string(rng() % uiExponents);
    return text;
}

} // namespace

// Short decimals take a fast path; it must agree with the C library on every
// text, at the edges of the path as well as far beyond them.
TEST(NumberParser, FloatsReadAsTheCLibraryReadsThem)
{
    const char* const apszTexts[] = {
        "0", "-0", "+0.0", "0e999", "-0.000e-999", "00x1", "0x1p3", "0x", ".", "-.", "+", "e5", ".e5", "1e", "1e+",
        "1.5e-", "1.e3", ".5", "5.", " \t\n\v\f\r-2.5", "16777216", "16777217", "16777218", "167772161",
        "1e10", "1e11", "1e-10", "1e-11", "3.4028235e38", "3.4028236e38", "1e-45", "1.17549435e-38",
        "0.1", "0.2", "0.3", "123456.7", "1.23457e+08", "9.99999e-05", "-44.1644", "1234567890123456789",
        "12345678901234567890", "0.00000000000000000001234", "1.0000000000000000000", "7,5", "2.5x", "1e5e5",
        "inf", "-nan", "Infinity", "4e-320", "1.00000005960464477550",
        // Beyond the float limits, within the double ones: halfway between
        // two floats, and next to halfway.
        "33554433", "33554435", "3.3554433e7", "0.33554433e8", "33554433.5", "33554432.9999999",
        "0.30000001", "1.17549435e-38", "123456789.123456789",
    };
    for (const char* pszText : apszTexts)
        ExpectFloatAsCLibrary(pszText);

    // Random decimals around the path's limits, and floats as "%g" and
    // "%.9g" write them.
    std::mt19937 rng(20261217);
    for (int i = 0; i < 20000; ++i)
    {
        ExpectFloatAsCLibrary(RandomDecimal(rng, 9, 14));

        float fValue = 0.0f;
        const uint32_t uiBits = static_cast<uint32_t>(rng());
        std::memcpy(&fValue, &uiBits, sizeof fValue);
        char szPrinted[64];
        std::snprintf(szPrinted, sizeof szPrinted, (i % 2) ? "%g" : "%.9g", static_cast<double>(fValue));
        ExpectFloatAsCLibrary(szPrinted);
    }
}

namespace {

void ExpectDoubleAsCLibrary(const std::string& text)
{
    ExpectAsCLibrary<double>(text);
}

} // namespace

// Doubles take the same fast path with the limits of doubles (2^53, 1e22).
TEST(NumberParser, DoublesReadAsTheCLibraryReadsThem)
{
    const char* const apszTexts[] = {
        "0", "-0", "-0.000e-999", "0x1p3", ".", "1e", "1e+", "5.", " \t-2.5", "9007199254740992",
        "9007199254740993", "9007199254740994", "90071992547409921", "1e22", "1e23", "1e-22", "1e-23",
        "1.7976931348623157e308", "4.9e-324", "0.1", "0.333333333333333", "0.30000001", "123456789012345678",
        "1234567890123456789", "12345678901234567890", "2.5x", "1e5e5", "inf", "-nan", "4e-320",
    };
    for (const char* pszText : apszTexts)
        ExpectDoubleAsCLibrary(pszText);

    std::mt19937 rng(20261219);
    for (int i = 0; i < 20000; ++i)
    {
        ExpectDoubleAsCLibrary(RandomDecimal(rng, 17, 26));

        double dValue = 0.0;
        const uint64_t uiBits = (static_cast<uint64_t>(rng()) << 32) | rng();
        std::memcpy(&dValue, &uiBits, sizeof dValue);
        char szPrinted[64];
        std::snprintf(szPrinted, sizeof szPrinted, (i % 2) ? "%.15g" : "%.17g", dValue);
        ExpectDoubleAsCLibrary(szPrinted);
    }
}

TEST(NumberParser, NullTextIsMisuse)
{
    const char* pszEnd = "x";
    EXPECT_THROW(NumberParser::parseDouble(static_cast<const char*>(nullptr), &pszEnd), std::logic_error);
    EXPECT_EQ(nullptr, pszEnd);
}
