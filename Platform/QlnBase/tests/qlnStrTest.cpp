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
