#include "qlnConvert.h"
#include "qlnStr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(QlnStr, KeepsUtf8AndWideFormsEqual)
{
    const qln::Str s(u8"Spannung \u00e4\u20ac");
    EXPECT_EQ(std::wstring(L"Spannung \u00e4\u20ac"), s.toStdWString());
    EXPECT_EQ(s, qln::Str(L"Spannung \u00e4\u20ac"));
    EXPECT_EQ(std::string(u8"Spannung \u00e4\u20ac"), s.toStdString());
}

TEST(QlnStr, ArgReplacesNumberedPlaceholdersInOrder)
{
    EXPECT_EQ(qln::Str("Part 7 of geometry 2"), qln::Str("Part %1 of geometry %2").arg(7).arg(2));
    EXPECT_EQ(qln::Str("b a"), qln::Str("%2 %1").arg(qln::Str("a")).arg(qln::Str("b")));
    EXPECT_EQ(qln::Str("x=0.5"), qln::Str("x=%1").arg(0.5));
    EXPECT_EQ(qln::Str("none"), qln::Str("none").arg(3));
}

TEST(QlnStr, ConvertsToFrameworkStringAndBack)
{
    const qln::Str s(u8"\u00d8 result");
    const zvl::String z = qln::Convert::toZvlString(s);
    EXPECT_TRUE(z == zvl::String(L"\u00d8 result"));
    EXPECT_EQ(s, qln::Convert::toStr(z));
    EXPECT_TRUE(qln::Str().isEmpty());
    EXPECT_TRUE(qln::Str(static_cast<const char*>(nullptr)).isEmpty());
}

TEST(QlnStr, SplitKeepsEmptyPiecesBetweenSeparators)
{
    struct Case
    {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {{"0,12,3", ",", {"0", "12", "3"}},
                                     {"0,,3", ",", {"0", "", "3"}},
                                     {",", ",", {"", ""}},
                                     {"", ",", {""}},
                                     {"a::b", "::", {"a", "b"}},
                                     {"abc", "", {"abc"}}};
    for (const Case& c : cases)
    {
        std::vector<std::string> pieces;
        for (const qln::Str& piece : qln::Str(c.text).split(c.separator)) pieces.push_back(piece.toStdString());
        EXPECT_EQ(c.pieces, pieces) << c.text;
    }
}

TEST(QlnStr, ToIntReadsTheWholeTextWithinIntRange)
{
    struct Case
    {
        const char* text;
        int value;
        bool ok;
    };
    const std::vector<Case> cases = {{"12", 12, true},       {" -7 ", -7, true},       {"2147483647", 2147483647, true},
                                     {"-2147483648", -2147483647 - 1, true},         {"2147483648", 0, false},
                                     {"12x", 0, false},      {"", 0, false},          {"1.5", 0, false}};
    for (const Case& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_EQ(c.value, qln::Str(c.text).toInt(&ok)) << c.text;
        EXPECT_EQ(c.ok, ok) << c.text;
    }
    EXPECT_EQ("thermal_2", qln::Str("Thermal_2").toLower().toStdString());
    EXPECT_EQ("custom", qln::Str("CUSTOM").toLower().toStdString());
}

TEST(QlnStr, NumberFromAddressNamesEachLiveObjectApart)
{
    const int objects[2] = {0, 0};
    const qln::Str first = qln::Str::numberFromAddress(&objects[0]);
    EXPECT_EQ(first, qln::Str::numberFromAddress(&objects[0]));
    EXPECT_NE(first, qln::Str::numberFromAddress(&objects[1]));
    EXPECT_EQ("0x0", qln::Str::numberFromAddress(nullptr).toStdString());
    EXPECT_EQ("0x1f", qln::Str::numberFromAddress(reinterpret_cast<const void*>(std::uintptr_t(0x1f))).toStdString());
}

TEST(QlnStr, UnsignedNumbersKeepEveryDigitUpToTheLargest)
{
    EXPECT_EQ("0", qln::Str::number(0u).toStdString());
    EXPECT_EQ("2147483648", qln::Str::number(2147483648u).toStdString());
    EXPECT_EQ("4294967295", qln::Str::number(4294967295u).toStdString());
    EXPECT_EQ("-2147483648", qln::Str::number(static_cast<int>(-2147483647 - 1)).toStdString());
}

TEST(QlnStr, UnsignedAndFloatingConversionsGiveZeroForWhatIsNoNumber)
{
    const struct
    {
        const char* text;
        unsigned int u;
        double d;
        float f;
    } cases[] = {
        {"42", 42u, 42.0, 42.0f},
        {"-7", 0u, -7.0, -7.0f},
        {"2.5e3", 2u, 2500.0, 2500.0f},
        {"4294967295", 4294967295u, 4294967295.0, 4294967295.0f},
        {"2147483647", 2147483647u, 2147483647.0, 2147483647.0f},
        {"2147483648", 2147483648u, 2147483648.0, 2147483648.0f},
        {"1e400", 1u, 0.0, 0.0f},
        {"x", 0u, 0.0, 0.0f},
        {"", 0u, 0.0, 0.0f},
    };
    for (const auto& c : cases)
    {
        const qln::Str text(c.text);
        EXPECT_EQ(c.u, text.toUInt()) << c.text;
        EXPECT_EQ(c.d, text.toDouble()) << c.text;
        EXPECT_EQ(c.f, text.toFloat()) << c.text;
    }
}

TEST(QlnStr, MatchesWildcardPatternsOverTheWholeText)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"Stress", "Stress", true},
        {"Stress", "stress", false},      // case counts
        {"Stress", "Stres", false},       // the whole text, not a prefix
        {"Stress", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"", "?", false},
        {"Stress XX", "Stress*", true},
        {"Stress", "Stress*", true},      // "*" takes nothing
        {"Von Mises Stress", "*Stress", true},
        {"Stress XX", "*ss?XX", true},
        {"Stress XX", "S?ress ??", true},
        {"Stress XX", "S?ress ???", false},
        {"abcabcabd", "*abd", true},      // backtracks past a false start
        {"abcabcabd", "a*c*d", true},
        {"abcabcabe", "a*c*d", false},
        {"aaaa", "**a**a", true},
        {u8"Spannung \u00e4", u8"Spannung ?", true}, // "?" is one character, not one byte
        {u8"\u20ac1", "??", true},
        {u8"\u20ac1", "???", false},
        {u8"Temp \u00e4\u00f6", u8"*\u00f6", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, qln::Str(c.text).matches(c.pattern)) << c.text << " / " << c.pattern;
}
