#include "qlnConvert.h"
#include "qlnStr.h"

#include <gtest/gtest.h>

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

TEST(QlnStr, SplitsAtRunsOfDelimiters)
{
    const std::vector<qln::Str> pieces = qln::Str("  1 2.5   x ").split(" ");
    EXPECT_EQ((std::vector<qln::Str>{"1", "2.5", "x"}), pieces);
    EXPECT_TRUE(qln::Str("").split(" ").empty());
}

TEST(QlnStr, NumberConversionsGiveZeroForWhatIsNoNumber)
{
    const struct
    {
        const char* text;
        int i;
        unsigned int u;
        double d;
        float f;
    } cases[] = {
        {"42", 42, 42u, 42.0, 42.0f},
        {"-7", -7, 0u, -7.0, -7.0f},
        {"2.5e3", 2, 2u, 2500.0, 2500.0f},
        {"4294967295", 0, 4294967295u, 4294967295.0, 4294967295.0f},
        {"2147483647", 2147483647, 2147483647u, 2147483647.0, 2147483647.0f},
        {"2147483648", 0, 2147483648u, 2147483648.0, 2147483648.0f},
        {"1e400", 1, 1u, 0.0, 0.0f},
        {"x", 0, 0u, 0.0, 0.0f},
        {"", 0, 0u, 0.0, 0.0f},
    };
    for (const auto& c : cases)
    {
        const qln::Str text(c.text);
        EXPECT_EQ(c.i, text.toInt()) << c.text;
        EXPECT_EQ(c.u, text.toUInt()) << c.text;
        EXPECT_EQ(c.d, text.toDouble()) << c.text;
        EXPECT_EQ(c.f, text.toFloat()) << c.text;
    }
}
