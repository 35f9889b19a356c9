#include "zvlNumberParser.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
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

TEST(NumberParser, NullTextIsMisuse)
{
    const char* pszEnd = "x";
    EXPECT_THROW(NumberParser::parseDouble(static_cast<const char*>(nullptr), &pszEnd), std::logic_error);
    EXPECT_EQ(nullptr, pszEnd);
}
