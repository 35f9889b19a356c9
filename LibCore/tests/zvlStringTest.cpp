/*
 * Checks String against tables of expected values, and for formatting and parsing of reals also
 * against what the C formatter and the standard wide stream give for the same input. The helpers
 * codes and fromCodes move text in and out as plain integers, so that negative, zero and very
 * large character codes can be compared exactly; bytes does the same for encoded output. The tests
 * share no text, but they do share the process-wide assertion action: the misuse test needs THROW
 * in force when it starts, switches to CONTINUE and hands THROW back through StringActionGuard.
 */
#include "zvlAssert.h"
#include "zvlString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <locale>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using zvl::String;

namespace zvl {
// Readable failure messages.
void PrintTo(const String& s, std::ostream* os)
{
    *os << '"' << s.toUtf8().ptr() << '"';
}
} // namespace zvl

namespace {

// Takes the length from size(), not from a terminating zero, so zero bytes inside the array reach
// the comparison.
std::string bytes(const zvl::CharArray& a)
{
    return std::string(a.ptr(), a.size());
}

// The cast to int keeps the sign of the character. The expected values here rely on a signed
// wchar_t of 32 bits: -23 and 0x7FFFFFFF both have to come back unchanged.
std::vector<int> codes(const String& s)
{
    std::vector<int> result;
    for (size_t i = 0; i < s.size(); ++i) result.push_back(static_cast<int>(s[i]));
    return result;
}

// Sizes the string first and then writes place by place, which lets a test put in a zero or a
// negative code that a zero-terminated literal cannot carry.
String fromCodes(const std::vector<int>& c)
{
    String s;
    s.resize(c.size());
    for (size_t i = 0; i < c.size(); ++i) s[i] = static_cast<wchar_t>(c[i]);
    return s;
}

// Sets THROW when the scope ends, also when a test leaves early, and does not look at what was set
// before. The action starts as CONSOLE, which aborts, so the tests expecting std::logic_error need
// THROW chosen before they run.
struct StringActionGuard
{
    ~StringActionGuard() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

} // namespace

TEST(String, EightBitTextKeepsSignedBytes)
{
    const String s("caf\xE9");
    // Byte 0xE9 is 233, which as a signed 8-bit value is 233 - 256 = -23. Being negative, it
    // becomes '?' in toAscii and vanishes in toUtf8, as the next two checks show.
    EXPECT_EQ((std::vector<int>{'c', 'a', 'f', -23}), codes(s));
    EXPECT_EQ("caf?", bytes(s.toAscii()));
    EXPECT_EQ("caf", bytes(s.toUtf8()));
    EXPECT_EQ(s, String(std::string("caf\xE9")));
    // The std::string carries its own length, so the zero at index 1 does not end the text: four
    // characters arrive, the last being 0xFF read as -1.
    EXPECT_EQ(4u, String(std::string("a\0b\xFF", 4)).size());
    EXPECT_EQ(-1, static_cast<int>(String(std::string("a\0b\xFF", 4))[3]));
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).isEmpty());
    EXPECT_TRUE(String(static_cast<const wchar_t*>(nullptr)).isEmpty());
    EXPECT_EQ(String("ab"), String::fromAscii("abc", 2));
    EXPECT_EQ(String("abc"), String::fromAscii("abc"));
    // A null pointer gives an empty string even when a count of 3 comes with it.
    EXPECT_TRUE(String::fromAscii(nullptr, 3).isEmpty());
    EXPECT_EQ(String("x") + String("y"), "x" + String("y"));
}

// Codes up to 254 pass through as one byte; 255, larger codes and negative ones turn into '?'.
TEST(String, ToAsciiLimitsAt254)
{
    struct Case { int code; char expected; };
    const Case cases[] = {{'A', 'A'}, {0x80, '\x80'}, {254, '\xFE'}, {255, '?'}, {0x20AC, '?'}, {-1, '?'}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::string(1, c.expected), bytes(fromCodes({c.code}).toAscii())) << c.code;
    }
    const String withNul = fromCodes({'a', 0, 'b'});
    EXPECT_EQ(std::string("a\0b", 3), bytes(withNul.toAscii()));
    // toAscii keeps all three characters, while toStdString stops at the first zero and yields
    // "a".
    EXPECT_EQ("a", withNul.toStdString());
}

// The entries sit on both sides of the points where the encoding grows by a byte: 0x7F/0x80,
// 0x7FF/0x800, 0xFFFF/0x10000 and so on up to six bytes for 0x7FFFFFFF. For example 0xE9 is 11
// 101001 in binary, giving 0xC0 + 3 = 0xC3 and 0x80 + 0x29 = 0xA9.
TEST(String, Utf8EncodingTable)
{
    struct Case { int code; std::string utf8; };
    const Case cases[] = {
        {0x41, "\x41"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},          // surrogates take the 3-byte form
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x3FFFFFF, "\xFB\xBF\xBF\xBF\xBF"},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
    };
    for (const Case& c : cases)
    {
        const String s = fromCodes({c.code});
        EXPECT_EQ(c.utf8, bytes(s.toUtf8())) << std::hex << c.code;
        // Decoding must lead back to the very same single code, so a change to one direction has
        // to be matched in the other.
        EXPECT_EQ((std::vector<int>{c.code}), codes(String::fromUtf8(c.utf8.c_str()))) << std::hex << c.code;
    }
    // Negative codes have no encoding and are dropped.
    EXPECT_EQ("ab", bytes(fromCodes({'a', -5, 'b'}).toUtf8()));
}

// The decoder trusts the lead byte for the length and masks the rest. In 0xC3 0x41 the lead gives
// 3 and the next byte 0x41 & 0x3F = 1, so the code is 3 * 64 + 1 = 0xC1. Lead 0xFF counts as a
// six-byte form with one payload bit, and that bit lands at position 30: 0x40000000.
TEST(String, Utf8DecodingOfMalformedInput)
{
    struct Case { std::string utf8; std::vector<int> expected; };
    const Case cases[] = {
        {"ab\xE2\x82", {'a', 'b', 0}},              // cut-off sequence gives one code 0
        {"\xC0\x80x", {0, 'x'}},                     // overlong form accepted
        {"\xC3\x41", {0xC1}},                        // continuation form not checked
        {"\xFF\x80\x80\x80\x80\x80", {0x40000000}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, codes(String::fromUtf8(c.utf8.c_str()))) << c.utf8;
    }
    EXPECT_TRUE(String::fromUtf8(nullptr).isEmpty());
}

// Pins a mended fault: a byte 0x80-0xBF in lead position asserted; it decodes to its signed 8-bit value.
TEST(String, Utf8StrayContinuationByteDecodesWithoutAssert)
{
    // A file name with a stray byte must not stop the host, whatever the
    // assertion action: the byte keeps its signed 8-bit value.
    EXPECT_NO_THROW(String::fromUtf8("a\x80z"));
    EXPECT_EQ((std::vector<int>{'a', -128, 'z'}), codes(String::fromUtf8("a\x80z")));
    // 0xBF in lead position gives 191 - 256 = -65 and uses up one byte, so the valid pair after it
    // still decodes to 0xE9.
    EXPECT_EQ((std::vector<int>{-65, 0xE9}), codes(String::fromUtf8("\xBF\xC3\xA9")));
}

// A negative precision means the default of six, so 2.0 with 'f' and -1 gives 2.000000. Precision
// 0 with 'g' counts as one significant digit, which turns 123.456 into 1e+02. A format letter that
// is not known gives an empty string.
TEST(String, NumberFormatting)
{
    struct Case { double value; char format; int precision; const wchar_t* expected; };
    const Case cases[] = {
        {3.14159, 'f', 2, L"3.14"},
        {0.000123, 'e', 2, L"1.23e-04"},
        {1234567.0, 'g', -1, L"1.23457e+06"},
        {2.5, 'E', 1, L"2.5E+00"},
        {0.1, 'g', -1, L"0.1"},
        {3.14159265, 'g', -1, L"3.14159"},
        {1e10, 'g', -1, L"1e+10"},
        {1e-5, 'G', -1, L"1E-05"},
        {123.456, 'g', 0, L"1e+02"},
        {2.0, 'f', -1, L"2.000000"},
        {-1.5, 'e', -3, L"-1.500000e+00"},
        {1.0, 'x', 3, L""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(String(c.expected), String::number(c.value, c.format, c.precision)) << c.value << c.format;
    }
    EXPECT_EQ(String(L"2"), String::number(2.0f));
    EXPECT_EQ(String(L"0.1"), String(0.1));
    // As a double, 0.1f is about 0.10000000149; six significant digits hide the difference.
    EXPECT_EQ(String(L"0.1"), String(0.1f));
    EXPECT_EQ(String(L"INF"), String::number(1.0 / 0.0, 'F', 2));

    // Long fixed-notation text and wide precisions match the C formatter.
    for (double v : {1e300, -1.7976931348623157e308, 5e-324})
    {
        for (char f : {'e', 'f', 'g', 'G'})
        {
            // Builds "%.*e" and its siblings; the star takes the 40 passed to snprintf as the
            // precision.
            const char conv[] = {'%', '.', '*', f, '\0'};
            char expected[1024];
            std::snprintf(expected, sizeof(expected), conv, 40, v);
            EXPECT_EQ(String(expected), String::number(v, f, 40)) << expected;
        }
    }
}

TEST(String, IntegerConstructorsWriteDecimal)
{
    // Written as a subtraction because 2147483648 does not fit an int: the plain literal would
    // have a wider type and pick another constructor.
    EXPECT_EQ(String(L"-2147483648"), String(-2147483647 - 1));
    EXPECT_EQ(String(L"0"), String(0));
    EXPECT_EQ(String(L"-9223372036854775808"), String(-9223372036854775807LL - 1));
    EXPECT_EQ(String(L"4294967295"), String(4294967295u));
    EXPECT_EQ(String(L"18446744073709551615"), String(18446744073709551615ULL));
    EXPECT_EQ(String(L"12"), String(12UL));
    EXPECT_EQ(String(L"A"), String('A'));
}

// Reading skips leading white space, takes an optional sign and then digits, and ignores what
// follows: "0x10" is the 0 before the x, with ok true. The sign must touch the first digit, so "-
// 5" fails. A value out of range gives 0 and false, not the nearest limit.
TEST(String, IntegerParsing)
{
    struct Case { const wchar_t* text; long long value; bool ok; };
    const Case cases[] = {
        {L" 42 ", 42, true},
        {L"12abc", 12, true},
        {L"0x10", 0, true},
        {L"+7", 7, true},
        {L"\t-13", -13, true},
        {L"", 0, false},
        {L"abc", 0, false},
        {L"-", 0, false},
        {L"- 5", 0, false},
        {L"9223372036854775807", 9223372036854775807LL, true},
        {L"-9223372036854775808", -9223372036854775807LL - 1, true},
        {L"9223372036854775808", 0, false},
        {L"99999999999999999999", 0, false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected answer, so a call that leaves ok untouched fails
        // the check.
        bool ok = !c.ok;
        EXPECT_EQ(c.value, String(c.text).toInt64(&ok)) << String(c.text).toStdString();
        EXPECT_EQ(c.ok, ok) << String(c.text).toStdString();
    }
}

// The same texts go through three target types, which differ in range. A minus sign is refused by
// the unsigned readers instead of wrapping around, and toUInt64 accepts values up to the signed
// 64-bit maximum: 9223372036854775808, one above it, gives false.
TEST(String, IntegerParsingRangesPerType)
{
    struct Case { const wchar_t* text; bool intOk; bool uintOk; bool uint64Ok; };
    const Case cases[] = {
        {L"2147483647", true, true, true},
        {L"2147483648", false, true, true},
        {L"-2147483648", true, false, false},
        {L"4294967295", false, true, true},
        {L"4294967296", false, false, true},
        {L"-1", true, false, false},
        {L"9223372036854775808", false, false, false},
    };
    for (const Case& c : cases)
    {
        const String s(c.text);
        bool ok = false;
        s.toInt(&ok);
        EXPECT_EQ(c.intOk, ok) << s.toStdString();
        s.toUInt(&ok);
        EXPECT_EQ(c.uintOk, ok) << s.toStdString();
        s.toUInt64(&ok);
        EXPECT_EQ(c.uint64Ok, ok) << s.toStdString();
    }
    EXPECT_EQ(4294967295u, String(L"4294967295").toUInt());
    EXPECT_EQ(0u, String(L"4294967296").toUInt());
    // With a number as argument in place of the flag, the call returns that number when parsing
    // fails, whether through bad text, empty text or range; a text that parses ignores it, as "5"
    // does.
    EXPECT_EQ(7u, String(L"x").toUInt(7u));
    EXPECT_EQ(-3, String(L"x").toInt(-3));
    EXPECT_EQ(5, String(L"5").toInt(-3));
    EXPECT_EQ(9LL, String(L"").toInt64(9LL));
    EXPECT_EQ(11ULL, String(L"-1").toUInt64(11ULL));
}

TEST(String, FloatingPointParsing)
{
    struct Case { const wchar_t* text; double value; bool ok; };
    const Case cases[] = {
        {L"1.5", 1.5, true},
        {L"  -2.5e3xyz", -2500.0, true},
        {L".25", 0.25, true},
        {L"7", 7.0, true},
        {L"", 0.0, false},
        {L"x1", 0.0, false},
        {L"1e999", 0.0, false},
    };
    for (const Case& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(c.value, String(c.text).toDouble(&ok)) << String(c.text).toStdString();
        EXPECT_EQ(c.ok, ok) << String(c.text).toStdString();
    }
    bool ok = false;
    EXPECT_FLOAT_EQ(0.5f, String(L"0.5").toFloat(&ok));
    EXPECT_TRUE(ok);
    // 1e50 fits a double but exceeds the float maximum of about 3.4e38, so toFloat has to test the
    // range of its own type.
    EXPECT_FLOAT_EQ(0.0f, String(L"1e50").toFloat(&ok));
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(4.0, String(L"nope").toDouble(4.0));
    EXPECT_FLOAT_EQ(4.0f, String(L"nope").toFloat(4.0f));
}

TEST(String, ReadsRealsAsTheClassicStreamDoes)
{
    // The reader takes what the standard wide stream takes in the classic
    // locale without building a stream; the stream itself is the reference.
    const wchar_t* const texts[] = {
        L"0.1", L"1e", L"1e+", L"1e+5x", L".", L"-", L"+.5", L"-.e1", L".e5", L"0x1p3", L"-0x1p3", L"0x", L"00x1",
        L"inf", L"nan", L"1e999", L"-1e999", L"1e-400", L"4e-320", L"3.5e38", L"1e-50", L"1.2.3", L"1e5e3", L"5.e",
        L"1,5", L"\u00a07", L"+-1", L"\v\f7", L"0007.50", L"1E+05", L"1.00000005960464477550"};
    for (const wchar_t* text : texts)
    {
        std::wistringstream doubleStream(text);
        // Fixes the decimal point and grouping whatever the global locale is.
        doubleStream.imbue(std::locale::classic());
        double expected = 0;
        doubleStream >> expected;
        // After an overflow the stream may store the largest value of the type, while String
        // reports 0 for a failure; the reference is brought to the same form.
        if (doubleStream.fail()) expected = 0;
        bool ok = doubleStream.fail();
        const double value = String(text).toDouble(&ok);
        EXPECT_EQ(!doubleStream.fail(), ok) << String(text).toStdString();
        // Compares the bits, since == would take -0.0 and 0.0 for equal.
        EXPECT_EQ(0, std::memcmp(&expected, &value, sizeof(double))) << String(text).toStdString() << ": " << value;

        // Float needs its own reference because rounding twice can differ from rounding once.
        // 1.00000005960464477550 lies just above the midpoint between 1 and the next float, so it
        // rounds up; going through double first lands exactly on the midpoint and then falls to 1.
        std::wistringstream floatStream(text);
        floatStream.imbue(std::locale::classic());
        float expectedFloat = 0;
        floatStream >> expectedFloat;
        if (floatStream.fail()) expectedFloat = 0;
        ok = floatStream.fail();
        const float valueFloat = String(text).toFloat(&ok);
        EXPECT_EQ(!floatStream.fail(), ok) << String(text).toStdString();
        EXPECT_EQ(0, std::memcmp(&expectedFloat, &valueFloat, sizeof(float)))
            << String(text).toStdString() << ": " << valueFloat;
    }
}

// A UTF-8 text's number reads as the string made of it reads it: plain
// ASCII from the bytes, anything else (an overlong digit, a no-break space)
// through the string.
TEST(String, ReadsUtf8NumbersAsTheStringMadeOfThem)
{
    const char* const texts[] = {"0.1", "  -2.5e3xyz", "1e", "1e+5x", ".", "-", "0x1p3", "00x1", "inf", "1e999",
                                 "4e-320", "3.5e38", "1,5", "\v\f7", "", "x1", "1.00000005960464477550",
                                 "\xC0\xB1", "\xC2\xA0" "7", "1\xC3\xA9", "2\x80", "\xE2\x80\x83" "2"};
    for (const char* text : texts)
    {
        // The two flags start out different, so the comparison also fails if neither call writes
        // its flag.
        bool ok = false;
        bool okString = true;
        const double value = String::utf8ToDouble(text, &ok);
        const double expected = String::fromUtf8(text).toDouble(&okString);
        EXPECT_EQ(okString, ok) << text;
        EXPECT_EQ(0, std::memcmp(&expected, &value, sizeof(double))) << text << ": " << value;
        const float valueFloat = String::utf8ToFloat(text, &ok);
        const float expectedFloat = String::fromUtf8(text).toFloat(&okString);
        EXPECT_EQ(okString, ok) << text;
        EXPECT_EQ(0, std::memcmp(&expectedFloat, &valueFloat, sizeof(float))) << text << ": " << valueFloat;
    }
    // The overlong form of '1' is a digit once decoded.
    EXPECT_EQ(1.0, String::utf8ToDouble("\xC0\xB1"));
    EXPECT_EQ(0.0, String::utf8ToDouble(nullptr));
}

// Reports the smallest placeholder number, how often it occurs and the characters its occurrences
// take together. At most two digits belong to a number, so "%123" is %12 followed by a 3. In "%0
// %00" both forms mean 0, giving 2 occurrences and length 2 + 3 = 5. Without a placeholder the
// number stays at 2147483647.
TEST(String, PlaceholderScan)
{
    struct Case { const wchar_t* text; int number; int count; int length; };
    const Case cases[] = {
        {L"no placeholder", 2147483647, 0, 0},
        {L"%1 and %1", 1, 2, 4},
        {L"%2 %1 %12", 1, 1, 2},
        {L"%12 %12 %13", 12, 2, 6},
        {L"%%1", 1, 1, 2},
        {L"%123", 12, 1, 3},
        {L"%0 %00", 0, 2, 5},
        {L"100%", 2147483647, 0, 0},
        {L"%", 2147483647, 0, 0},
        {L"%a%9", 9, 1, 2},
    };
    for (const Case& c : cases)
    {
        const zvl::ArgInfo info = zvl::findSmallestArgs(String(c.text));
        EXPECT_EQ(c.number, info.minArgNumber) << String(c.text).toStdString();
        EXPECT_EQ(c.count, info.occurrences) << String(c.text).toStdString();
        EXPECT_EQ(c.length, info.totalLength) << String(c.text).toStdString();
    }
    EXPECT_EQ(0, zvl::digitValue(L'0'));
    EXPECT_EQ(9, zvl::digitValue(L'9'));
    EXPECT_EQ(-1, zvl::digitValue(L'a'));
}

// One arg call fills all occurrences of the lowest number, so chained calls work upwards. The
// result is scanned afresh by the next call, hence inserted text holding "%1" is itself replaced.
// A positive width pads on the left, a negative one on the right, and longer text is not cut:
// 2.5e+00 has 7 characters and ignores width 6.
TEST(String, PlaceholderSubstitution)
{
    struct Case { String result; const wchar_t* expected; };
    const Case cases[] = {
        {String(L"%1 and %1").arg(String(L"x")), L"x and x"},
        {String(L"%1%2").arg(5, 3, L'0'), L"005%2"},
        {String(L"%1").arg(String(L"ab"), -4, '.'), L"ab.."},
        {String(L"%1").arg(String(L"abcdef"), 3, '.'), L"abcdef"},
        {String(L"plain").arg(1), L"plain"},
        {String(L"100%").arg(1), L"100%"},
        {String(L"%0 %1").arg(String(L"a")), L"a %1"},
        {String(L"%2 is %1").arg(String(L"x")).arg(String(L"y")), L"y is x"},
        {String(L"%1").arg(String(L"%1")).arg(String(L"z")), L"z"},
        {String(L"%%1%").arg('c'), L"%c%"},
        {String(L"%123").arg(7), L"73"},
        {String(L"%1").arg(-5LL), L"-5"},
        {String(L"%1").arg(5u), L"5"},
        {String(L"%1").arg(5UL, 2), L" 5"},
        {String(L"%1").arg(5ULL, -2, L'_'), L"5_"},
        {String(L"%1").arg(3.14159, 0, 'f', 2), L"3.14"},
        {String(L"%1").arg(0.5f), L"0.5"},
        {String(L"[%1]").arg(2.5, 6, 'e', 1, L'*'), L"[2.5e+00]"},
        {String(L"[%1]").arg(2.5, 6, 'f', 1, L'*'), L"[***2.5]"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(String(c.expected), c.result) << c.result.toStdString();
    }
}

TEST(String, SearchAndEdit)
{
    const String s(L"abcabc");
    EXPECT_EQ(0u, s.find(String(L"abc")));
    EXPECT_EQ(3u, s.find(String(L"abc"), 1));
    EXPECT_EQ(String::npos, s.find(String(L"x")));
    // An empty pattern is found at any start up to and including the length, here 6; beyond that
    // the answer is npos.
    EXPECT_EQ(6u, s.find(String(), 6));
    EXPECT_EQ(String::npos, s.find(String(), 7));
    EXPECT_EQ(3u, s.findLast(String(L"abc")));
    // The second argument is the highest start allowed, so the match at 3 is passed over.
    EXPECT_EQ(0u, s.findLast(String(L"abc"), 2));
    EXPECT_TRUE(s.startsWith(String(L"ab")));
    EXPECT_TRUE(s.startsWith(String()));
    EXPECT_FALSE(s.startsWith(String(L"b")));
    EXPECT_TRUE(s.endsWith(String(L"bc")));
    EXPECT_TRUE(s.endsWith(String()));
    EXPECT_FALSE(String(L"c").endsWith(String(L"bc")));
    EXPECT_EQ(String(L"bca"), s.subString(1, 3));
    EXPECT_EQ(String(L"bc"), s.subString(4));

    String r(L"aaa");
    // The search goes on behind the inserted text; looking at it again would keep finding "a"
    // without end.
    r.replace(String(L"a"), String(L"aa"));
    EXPECT_EQ(String(L"aaaaaa"), r);
    r = String(L"one two one");
    r.replace(String(L"one"), String(L"1"));
    EXPECT_EQ(String(L"1 two 1"), r);
    r.replace(String(), String(L"x"));
    EXPECT_EQ(String(L"1 two 1"), r);
}

// The second string is a set of single delimiter characters. Runs of them and those at the ends
// produce no empty pieces, and an empty set leaves the text whole.
TEST(String, Split)
{
    struct Case { const wchar_t* text; const wchar_t* delimiters; std::vector<String> expected; };
    const Case cases[] = {
        {L"a,b;;c", L",;", {String(L"a"), String(L"b"), String(L"c")}},
        {L"   ", L" ", {}},
        {L"", L" ", {}},
        {L" x  y ", L" ", {String(L"x"), String(L"y")}},
        {L"a b", L"", {String(L"a b")}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, String(c.text).split(String(c.delimiters))) << String(c.text).toStdString();
    }
    EXPECT_EQ((std::vector<String>{String(L"p"), String(L"q")}), String(L"p q").split());
}

TEST(String, TrimAndSimplify)
{
    const String s(L" \t\n\v\f\rab c \r\n");
    EXPECT_EQ(String(L"ab c \r\n"), s.trimmedLeft());
    EXPECT_EQ(String(L" \t\n\v\f\rab c"), s.trimmedRight());
    EXPECT_EQ(String(L"ab c"), s.trimmed());
    EXPECT_TRUE(String(L" \t ").trimmed().isEmpty());
    EXPECT_EQ(String(L"a b"), String(L"  a\t\n b  ").simplified());
    EXPECT_EQ(String(L"abc"), String(L"AbC").toLower());
    EXPECT_EQ(String(L"ABC"), String(L"AbC").toUpper());
}

// Codes compare as signed numbers, so -1 sorts before 0 and before 0x7F; an unsigned comparison
// would turn these around. A string that is the beginning of another sorts first.
TEST(String, OrderIsBySignedCode)
{
    EXPECT_TRUE(String(L"ab") < String(L"abc"));
    EXPECT_FALSE(String(L"abc") < String(L"ab"));
    EXPECT_TRUE(fromCodes({-1}) < fromCodes({0}));
    EXPECT_TRUE(fromCodes({'a', -1}) < String(L"a\x7f"));
    EXPECT_FALSE(String(L"a") < String(L"a"));
    EXPECT_TRUE(String(L"x") == L"x");
    EXPECT_TRUE(String(L"x") != String(L"y"));
}

TEST(String, ValueSemantics)
{
    String a(L"one");
    String b(a);
    b[0] = L'O';
    EXPECT_EQ(String(L"one"), a);
    EXPECT_EQ(String(L"One"), b);
    a.swap(b);
    EXPECT_EQ(String(L"One"), a);
    a = b;
    EXPECT_EQ(String(L"one"), a);
    a += String(L"!");
    EXPECT_EQ(std::wstring(L"one!"), a.toStdWString());
    a.resize(2);
    EXPECT_EQ(String(L"on"), a);
    a.resize(3);
    // Growing fills with zero: the 'e' that stood at index 2 before the shrink must not come back.
    EXPECT_EQ(0, a[2]);
}

TEST(String, PositionMisuseAsserts)
{
    const String s(L"ab");
    String m(L"ab");
    // The length is 2, so index 2 is already out of range, for reading and as a start for
    // subString.
    EXPECT_THROW(s[2], std::logic_error);
    EXPECT_THROW(m[5], std::logic_error);
    EXPECT_THROW(s.subString(2), std::logic_error);

    // Pins a mended fault: under the continue action an index past the end reads a dummy character.
    StringActionGuard guard;
    // From here a failed check returns to its caller, so the calls below show what String yields
    // after it: empty text or a zero character.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    EXPECT_TRUE(s.subString(2).isEmpty());
    EXPECT_TRUE(s.subString(10).isEmpty());
    EXPECT_EQ(0, s[7]);
}

namespace {

// Reserving never changes the text, below its length or above it.
TEST(String, ReserveKeepsTheTextWhateverTheRoomAsked)
{
    // The rooms lie below, at and above the length of 3. The append then needs 5 places, so it has
    // to grow past the smaller rooms and fits within 1000.
    for (size_t room : {size_t(0), size_t(2), size_t(3), size_t(1000)})
    {
        String text("abc");
        text.reserve(room);
        EXPECT_EQ(String("abc"), text) << room;
        text += String("de");
        EXPECT_EQ(String("abcde"), text) << room;
        EXPECT_EQ(5u, text.size()) << room;
    }
}

} // namespace
