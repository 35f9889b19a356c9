// Which bytes are UTF-8 that the engine string gives back unchanged, on both
// sides of each limit of the encoding; each accepted text is held against
// the round trip through the engine string itself (refused ones may or may
// not come back: they take that trip).

#include "impl/KROReportText.h"

#include "qlnStr.h"
#include "qlnUgConvert_p.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes after a trip through the engine string, as a document that
// holds the engine string reads and writes them.
std::string ThroughEngineString(const std::string& bytes)
{
    const KRString sText = qln::ug::Convert::toKRString(qln::Str(bytes));
    bool bConverted = false;
    const std::string back = KRReportText::ToUtf8(sText, &bConverted);
    return bConverted ? back : qln::ug::Convert::toStr(sText).toStdString();
}

TEST(ReportTextTest, TellsUtf8ThatTheEngineStringKeeps)
{
    const struct Case
    {
        const char* what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"empty", "", true},
        {"ASCII past eight bytes", "<html>\r\n<body>\t~\x7F</body>", true},
        {"a zero byte in a run of eight", std::string("abcd\0fgh", 8), false},
        {"a zero byte at the end", std::string("abcdefghij\0", 11), false},
        {"two bytes: U+0080 and U+07FF", "\xC2\x80 \xDF\xBF", true},
        {"overlong two bytes", "\xC1\xBF", false},
        {"three bytes: U+0800 and U+D7FF", "\xE0\xA0\x80\xED\x9F\xBF", true},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"a surrogate, first", "\xED\xA0\x80", false},
        {"a surrogate, last", "\xED\xBF\xBF", false},
        {"U+E000, U+FEFF and U+FFFF", "\xEE\x80\x80\xEF\xBB\xBF\xEF\xBF\xBF", true},
        {"four bytes: U+10000 and U+10FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a lead byte beyond four bytes", "\xF5\x80\x80\x80", false},
        {"a stray continuation byte", "ab\x80", false},
        {"a lead byte without its continuation", "abcdefgh\xC3", false},
        {"a continuation that is ASCII", "\xE2\x82x", false},
        {"a byte of no form", "\xFF", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRReportText::IsUtf8(c.bytes.data(), c.bytes.size()), c.utf8) << c.what;
        if (c.utf8)
        {
            EXPECT_EQ(ThroughEngineString(c.bytes), c.bytes) << c.what;
        }
    }
}

} // namespace
