/*
 * Checks KRString through its public calls, mostly with tables of inputs and expected results run
 * in a loop. StringText turns a string into a std::wstring so that texts compare by value, and
 * AssertionText runs a call and hands back the message of the std::logic_error it throws. The
 * throw checks and AssertionText count on failed asserts throwing, the state ContinueOnAssert puts
 * back when its scope ends. That setting is static and so shared between tests, which is why a
 * guard is kept to the block that looks at results after a failed check. Null and empty strings
 * both read as L"", so tests that care about the difference also ask IsNull.
 */
#include "Foundation/KROString.h"

#include "zvlAssert.h"
#include "zvlString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using ::testing::HasSubstr;

// Switches the failed-assert action to continue and restores throw on leaving,
// so a test can look at what the code does after a failed check.
class ContinueOnAssert
{
public:
    ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    // Sets THROW outright and does not remember the earlier action, so with two nested guards the
    // end of the inner one would already bring throwing back.
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

// The operator ~ yields the zero-terminated wide text, and L"" for a null string, so the copy here
// needs no null check. The result therefore cannot tell null from empty.
std::wstring StringText(const KRString& s)
{
    return std::wstring(~s);
}

// Returns an empty string when fn does not throw, so a HasSubstr check on a non-empty condition
// fails if the assert did not fire. Exceptions other than std::logic_error pass through to the
// test framework. Under the continue action nothing is thrown, so call it outside a
// ContinueOnAssert scope.
std::string AssertionText(const std::function<void()>& fn)
{
    try
    {
        fn();
    }
    catch (const std::logic_error& e)
    {
        return e.what();
    }
    return "";
}

// ---------------------------------------------------------------------------
// Null versus empty

TEST(KRString, NullAndEmptyAreBothEmptyButDiffer)
{
    const KRString sNull;
    const KRString sEmptyNarrow("");
    const KRString sEmptyWide(L"");
    // The cast selects the wide or the narrow constructor, since a bare nullptr would fit both
    // pointer types.
    const KRString sFromNullPtr(static_cast<const wchar_t*>(nullptr));
    const KRString sFromNullNarrow(static_cast<const char*>(nullptr));

    struct Case { const KRString* s; bool bNull; };
    const Case cases[] = { { &sNull, true }, { &sEmptyNarrow, false }, { &sEmptyWide, false },
                           { &sFromNullPtr, true }, { &sFromNullNarrow, true } };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.bNull, c.s->IsNull());
        EXPECT_TRUE(c.s->IsEmpty());
        EXPECT_TRUE(c.s->IsBlank());
        EXPECT_EQ(0, c.s->Length());
        EXPECT_STREQ(L"", ~*c.s);
        // The buffer length counts the slot of the terminator: an empty string owns one slot, a
        // null string owns none.
        EXPECT_EQ(c.bNull ? 0 : 1, c.s->GetBufferLength());
    }

    EXPECT_TRUE(sNull == sFromNullPtr);
    EXPECT_FALSE(sNull == sEmptyWide);
    EXPECT_TRUE(sNull != sEmptyWide);
    EXPECT_TRUE(sEmptyNarrow == sEmptyWide);
    EXPECT_TRUE(sNull == static_cast<const wchar_t*>(nullptr));
    EXPECT_FALSE(sNull == L"");
    EXPECT_FALSE(sEmptyWide == static_cast<const wchar_t*>(nullptr));

    // Compare ranks null below empty, but the operators < and > treat the two as equivalent. So
    // for this pair != is true while neither < nor > is, and code that sorts with < must not take
    // "neither is less" to mean ==.
    EXPECT_LT(sNull.Compare(sEmptyWide), 0);
    EXPECT_GT(sEmptyWide.Compare(sNull), 0);
    EXPECT_EQ(0, sNull.Compare(sFromNullPtr));
    EXPECT_LT(sNull.CompareNoCase(sEmptyWide), 0);
    EXPECT_FALSE(sNull < sEmptyWide);
    EXPECT_FALSE(sEmptyWide < sNull);
    EXPECT_FALSE(sNull > sEmptyWide);
    EXPECT_TRUE(sNull < KRString(L"a"));
    EXPECT_EQ(nullptr, sNull.ShortChar());
}

TEST(KRString, NullStaysNullThroughCopiesAndEdits)
{
    KRString s;
    KRString sCopy(s);
    EXPECT_TRUE(sCopy.IsNull());
    // The copy first gets real text, so the assignment from a null string has to drop that text
    // and not merely leave a null string as it was.
    sCopy = KRString(L"x");
    sCopy = s;
    EXPECT_TRUE(sCopy.IsNull());

    s.ToLower();
    s.ToUpper();
    s.Trim(true);
    s.Nicify();
    EXPECT_TRUE(s.IsNull());
    EXPECT_EQ(0, s.StripCharacter(L'a'));
    EXPECT_EQ(0, s.Replace(L'a', L'b'));
    EXPECT_TRUE((s + KRString()).IsNull());
    // Appending an empty string with += leaves a null string null, whereas operator + on null and
    // empty, a few lines below, gives a string that is not null.
    s += KRString(L"");
    EXPECT_TRUE(s.IsNull());
    EXPECT_FALSE(s.Unquote());

    // A null operand contributes nothing; the result has text.
    KRString sSum = KRString() + KRString(L"");
    EXPECT_FALSE(sSum.IsNull());
    EXPECT_EQ(L"ab", StringText(KRString() + KRString(L"ab")));

    // Replacing everything gives an empty string, not a null one.
    KRString sAll(L"aa");
    EXPECT_EQ(1, sAll.Replace(L"aa", L""));
    EXPECT_FALSE(sAll.IsNull());
    EXPECT_TRUE(sAll.IsEmpty());
}

TEST(KRString, ConstructsFromValues)
{
    EXPECT_EQ(L"-42", StringText(KRString(-42)));
    EXPECT_EQ(L"1.5", StringText(KRString(1.5)));
    EXPECT_EQ(L"0.25", StringText(KRString(0.25f)));
    EXPECT_EQ(L"x", StringText(KRString(L'x')));
    // A zero character gives zero length but still counts as given text, so the result is empty
    // and not null.
    EXPECT_FALSE(KRString(L'\0').IsNull());
    EXPECT_TRUE(KRString(L'\0').IsEmpty());
    // This is the largest 32-bit unsigned value; if it went through a signed int it would print as
    // -1.
    EXPECT_EQ(L"4294967295", StringText(KRString::Make(4294967295u)));
    EXPECT_EQ(L"7", StringText(KRString::Make(7)));
    EXPECT_EQ(L"1e+20", StringText(KRString::Make(1e20)));
    EXPECT_EQ(L"\u00e9t\u00e9", StringText(KRString("\xc3\xa9t\xc3\xa9")));
    // Invalid UTF-8 does not convert and gives a null string.
    EXPECT_TRUE(KRString("\xff\xfe").IsNull());
}

TEST(KRString, AssignmentResetsSearchPositionAndIsSafeOnOwnText)
{
    KRString s(L"hello world");
    // The source pointer lies inside the string's own buffer: offset 6 of "hello world" is the w.
    // Assign must therefore not free or overwrite the old text before it has been read. A count of
    // -1 takes everything up to the terminator.
    s.Assign(~s + 6, -1);
    EXPECT_EQ(L"world", StringText(s));
    s.Assign(~s, 3);
    EXPECT_EQ(L"wor", StringText(s));
    EXPECT_EQ(4, s.GetBufferLength());
    const KRString& self = s;
    s = self;
    EXPECT_EQ(L"wor", StringText(s));

    // An embedded terminator ends the text.
    const wchar_t text[] = { L'a', L'\0', L'b' };
    s.Assign(text, 3);
    // The count passed in sets the buffer size and the terminator sets the length: a count of 3
    // gives 3 + 1 = 4 slots, yet the text stops after "a".
    EXPECT_EQ(1, s.Length());
    EXPECT_EQ(4, s.GetBufferLength());
}

TEST(KRString, NarrowCopies)
{
    const KRString s(L"caf\u00e9");
    const char* psz = s.ShortChar();
    ASSERT_NE(nullptr, psz);
    EXPECT_STREQ("caf\xc3\xa9", psz);
    // The string is const, and asking a second time must give the same text as the first call.
    EXPECT_STREQ("caf\xc3\xa9", s.ShortChar());

    // The copy is not carried over to copies of the string.
    KRString sCopy(s);
    EXPECT_STREQ("caf\xc3\xa9", sCopy.ShortChar());

    char buffer[4];
    // Filling the buffer with x first makes a missing terminator visible. The count 3 leaves out
    // the terminator, so 3 + 1 = 4 bytes are written, and the two bytes of the accented letter no
    // longer fit.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(s.GetShortChar(buffer, 3));
    EXPECT_STREQ("caf", buffer);
    // A null string counts as success and writes just the terminator, replacing the "caf" left
    // from the call before.
    EXPECT_TRUE(KRString().GetShortChar(buffer, 3));
    EXPECT_STREQ("", buffer);
    EXPECT_THROW(static_cast<void>(s.GetShortChar(nullptr, 3)), std::logic_error);

    // A character that the locale cannot encode gives no copy.
    const wchar_t bad[] = { static_cast<wchar_t>(0xD800), L'\0' };
    // 0xD800 is half of a surrogate pair and has no valid encoding alone. ShortChar answers with a
    // null pointer, the same result as for a null string, so callers have to check the pointer.
    EXPECT_EQ(nullptr, KRString(bad).ShortChar());
}

TEST(KRString, ConvertsToAndFromFrameworkStrings)
{
    // U+1F600 lies outside the basic plane, so where wchar_t has 16 bits it takes two units, and
    // the round trip must keep both of them.
    const zvl::String sFramework(L"na\u00efve \U0001F600");
    const KRString s(sFramework);
    EXPECT_EQ(L"na\u00efve \U0001F600", StringText(s));
    EXPECT_EQ(0, std::wcscmp(L"na\u00efve \U0001F600", static_cast<zvl::String>(s).c_str()));

    // The framework string has no null state: an empty one gives "", and a
    // null engine string gives an empty framework string.
    EXPECT_FALSE(KRString(zvl::String()).IsNull());
    EXPECT_TRUE(KRString(zvl::String()).IsEmpty());
    const KRString sNull;
    EXPECT_TRUE(static_cast<zvl::String>(sNull).isEmpty());
    KRString sMutable(L"abc");
    // Here the conversion is implicit and starts from a non-const string, while the casts above
    // ask for it explicitly on const ones.
    zvl::String sBack = sMutable;
    EXPECT_TRUE(sBack == L"abc");
}

// ---------------------------------------------------------------------------
// Formatting

TEST(KRString, FormatsNarrowAndWide)
{
    EXPECT_EQ(L"Section 3", StringText(KRString::MakeForm("Section %d", 3)));
    EXPECT_EQ(L"a-b 2.5", StringText(KRString::MakeForm("%s-%s %g", "a", "b", 2.5)));
    EXPECT_EQ(L"name=x\u00e9", StringText(KRString::MakeFormWide(L"name=%ls", L"x\u00e9")));
    EXPECT_FALSE(KRString::MakeForm("").IsNull());

    // The length prefix has to match the format's own width: a wide format takes %ls and a narrow
    // one %s. The condition text shows that the check is a plain search of the format, so it fires
    // whatever the arguments are.
    EXPECT_THAT(AssertionText([] { KRString::MakeFormWide(L"%s", "x"); }),
                HasSubstr("KRString(szFormat).Find(\"%s\") == -1"));
    EXPECT_THAT(AssertionText([] { KRString::MakeForm("%ls", L"x"); }),
                HasSubstr("KRString(szFormat).Find(\"%ls\") == -1"));
}

// Output lengths around the limits: fewer than 3990 characters pass; 3990 up to
// 3999 fail the check but keep the whole text; 4000 and more do not fit the
// buffer at all and keep a cut, terminated text.
// Pins a mended fault: an overflowing format kept garbage; it keeps a cut, terminated text.
TEST(KRString, FormattingBufferEdge)
{
    // iLength is the length of the formatted text, bFits tells whether the length check passes,
    // and the two iKept values are the lengths left in the string when the failed check is
    // continued.
    struct Case { int iLength; bool bFits; int iKeptWide; int iKeptNarrow; };
    // The condition is "written < maximum - 10" and the first failing length is 3990, which puts
    // the maximum at 4000. A buffer of 4000 holds 3999 characters and the terminator, so 3999 is
    // kept whole and 4000 loses one character.
    const Case cases[] = {
        { 0, true, 0, 0 },
        { 3989, true, 3989, 3989 },
        { 3990, false, 3990, 3990 },
        { 3999, false, 3999, 3999 },
        { 4000, false, 3999, 3999 },
        { 10000, false, 3999, 3999 },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.iLength);
        const std::wstring sWide(static_cast<size_t>(c.iLength), L'w');
        const std::string sNarrow(static_cast<size_t>(c.iLength), 'n');

        if (c.bFits)
        {
            EXPECT_EQ(c.iLength, KRString::MakeFormWide(L"%ls", sWide.c_str()).Length());
            EXPECT_EQ(c.iLength, KRString::MakeForm("%s", sNarrow.c_str()).Length());
            continue;
        }

        EXPECT_THAT(AssertionText([&] { KRString::MakeFormWide(L"%ls", sWide.c_str()); }),
                    HasSubstr("iNumWritten < (KR_MAX_FORMAT_LENGTH - 10)"));
        EXPECT_THAT(AssertionText([&] { KRString::MakeForm("%s", sNarrow.c_str()); }),
                    HasSubstr("iNumWritten < (KR_MAX_FORMAT_LENGTH - 10)"));

        // The guard has to come after the two AssertionText calls, which need the throw. It ends
        // with the loop body, so the next row starts with throwing asserts again.
        ContinueOnAssert guard;
        const KRString sW = KRString::MakeFormWide(L"%ls", sWide.c_str());
        EXPECT_EQ(c.iKeptWide, sW.Length());
        // The length must stay below the slot count, or there would be no slot left for the
        // terminator.
        EXPECT_LT(sW.Length(), sW.GetBufferLength());
        EXPECT_EQ(sWide.substr(0, static_cast<size_t>(c.iKeptWide)), StringText(sW));

        const KRString sN = KRString::MakeForm("%s", sNarrow.c_str());
        EXPECT_EQ(c.iKeptNarrow, sN.Length());
        EXPECT_EQ(std::wstring(static_cast<size_t>(c.iKeptNarrow), L'n'), StringText(sN));
    }
}

// Overflow in the middle of a format: what was written before the cut stays,
// terminated, with nothing after it.
// Pins a mended fault: a negative result of the formatter is overflow and keeps the first 3999 characters.
TEST(KRString, WideOverflowKeepsCutTextOfMixedFormat)
{
    const std::wstring sLong(5000, L'z');
    ContinueOnAssert guard;
    const KRString s = KRString::MakeFormWide(L"head %d %ls tail", 12, sLong.c_str());
    // "head 12 " takes 8 characters, so 3999 - 8 = 3991 of the 5000 z fit and " tail" is never
    // reached. The search from index 8 therefore has to find nothing but z.
    ASSERT_EQ(3999, s.Length());
    EXPECT_EQ(L"head 12 zzz", StringText(s).substr(0, 11));
    EXPECT_EQ(std::wstring::npos, StringText(s).find_first_not_of(L'z', 8));
}

// ---------------------------------------------------------------------------
// Length, buffer and character access

TEST(KRString, BufferHandling)
{
    KRString s(L"abc");
    // The argument counts slots with the terminator. "abc" uses 4 of the 10, and "abcdef" will use
    // 7, so the append below needs no new buffer.
    ASSERT_TRUE(s.SetBufferLength(10));
    EXPECT_EQ(10, s.GetBufferLength());
    EXPECT_EQ(L"abc", StringText(s));

    // Appending within the buffer keeps it.
    s += KRString(L"def");
    EXPECT_EQ(10, s.GetBufferLength());
    EXPECT_EQ(L"abcdef", StringText(s));
    s.TrimBuffer();
    EXPECT_EQ(7, s.GetBufferLength());
    // Source and target are the same object. The result needs 12 + 1 slots and only 7 exist, so
    // the buffer must grow while its old text is still to be copied twice.
    s += s;
    EXPECT_EQ(L"abcdefabcdef", StringText(s));

    // Three slots hold two characters and the terminator, so shrinking the buffer cuts the text. A
    // size of 0 is refused because not even the terminator would fit.
    ASSERT_TRUE(s.SetBufferLength(3));
    EXPECT_EQ(L"ab", StringText(s));
    EXPECT_EQ(2, s.Length());
    EXPECT_THROW(static_cast<void>(s.SetBufferLength(0)), std::logic_error);

    KRString sNull;
    ASSERT_TRUE(sNull.SetBufferLength(4));
    EXPECT_FALSE(sNull.IsNull());
    EXPECT_EQ(0, sNull.Length());
    // -1 says that there is no buffer to terminate, in contrast to 0, which would be the length of
    // an empty text.
    EXPECT_EQ(-1, KRString().ZeroTerminate());
}

// Pins a mended fault: a buffer filled without terminator was read past its end.
TEST(KRString, BufferFilledWithoutTerminatorIsCut)
{
    KRString s;
    ASSERT_TRUE(s.SetBufferLength(4));
    // GetBuffer hands out a writable pointer, after which the stored length can no longer be
    // relied on. The loop fills the four slots, the terminator's included, so the length has to be
    // found again within the bounds of the buffer.
    wchar_t* p = s.GetBuffer();
    for (int i = 0; i < 4; ++i) p[i] = L'q';
    // The cast selects the const Length, which gives the cut length without throwing although the
    // throw action is in force.
    EXPECT_EQ(3, static_cast<const KRString&>(s).Length());
    EXPECT_EQ(3, s.ZeroTerminate());
    EXPECT_EQ(L"qqq", StringText(s));

    p = s.GetBuffer();
    p[3] = L'q';
    // UpdateStringLength reports the overwritten terminator by throwing, but the object stays
    // usable: the reads that follow give the three characters that fit.
    EXPECT_THAT(AssertionText([&] { s.UpdateStringLength(); }),
                HasSubstr("m_iStringLength == 0 || m_iStringLength < m_iBufferLength"));
    EXPECT_EQ(L"qqq", StringText(s));
    EXPECT_EQ(3, s.Length());

    p = s.GetBuffer();
    p[3] = L'q';
    {
        ContinueOnAssert guard;
        EXPECT_EQ(3, s.Length());
    }
    EXPECT_EQ(L"qqq", StringText(s));
    // Appending after the cut starts at the new end: three characters stay and r becomes the
    // fourth.
    s += KRString(L"r");
    EXPECT_EQ(L"qqqr", StringText(s));

    p = s.GetBuffer();
    // A terminator written inside the text shortens it. ZeroTerminate returns the length up to the
    // first one, here 1, and leaves the characters behind it out of the text.
    p[1] = L'\0';
    EXPECT_EQ(1, s.ZeroTerminate());
    EXPECT_EQ(1, s.Length());
}

TEST(KRString, CharacterAccess)
{
    KRString s(L"abc");
    EXPECT_EQ(L'b', s.GetAt(1));
    EXPECT_EQ(L'c', s[2]);
    // The index equal to the length is valid for reading and gives the terminator. The same
    // position may be written too, but only with L'\0'; any other character there would leave the
    // text without an end.
    EXPECT_EQ(L'\0', s[3]);
    s.SetAt(1, L'X');
    EXPECT_EQ(L"aXc", StringText(s));
    s.SetAt(3, L'\0');

    EXPECT_THROW(s.GetAt(-1), std::logic_error);
    EXPECT_THROW(s.GetAt(4), std::logic_error);
    // A null string has no terminator slot, so even index 0 is out of range, while on an empty
    // string it would be the terminator.
    EXPECT_THROW(KRString().GetAt(0), std::logic_error);
    EXPECT_THROW(s.SetAt(3, L'd'), std::logic_error);
    EXPECT_THROW(s.SetAt(4, L'\0'), std::logic_error);
    {
        ContinueOnAssert guard;
        // When the assert continues, a bad read gives L'\0' and a bad write is dropped, leaving
        // text and length as they were.
        EXPECT_EQ(L'\0', s.GetAt(100));
        s.SetAt(100, L'z');
        EXPECT_EQ(L"aXc", StringText(s));
    }

    s.SetAt(1, L'\0');
    EXPECT_EQ(1, s.Length());
    KRString t(L"abcdef");
    t.Trunc(2);
    EXPECT_EQ(L"ab", StringText(t));
    // Trunc moves the end of the text and keeps the buffer: 6 + 1 slots remain although just 3 are
    // in use.
    EXPECT_EQ(7, t.GetBufferLength());
}

// ---------------------------------------------------------------------------
// Comparison

TEST(KRString, CompareTable)
{
    struct Case { const wchar_t* a; const wchar_t* b; int iCount; int iCompare; int iNoCase; };
    // An iCount of -1 compares whole strings. For "abX" and "ABy" a count of 2 gives 1 with case,
    // since a is 97 and A is 65, and 0 without. With a count of 3 the third letters decide the
    // comparison without case, x before y, hence -1.
    const Case cases[] = {
        { L"abc", L"abc", -1, 0, 0 },
        { L"abc", L"abd", -1, -1, -1 },
        { L"abd", L"abc", -1, 1, 1 },
        { L"abc", L"ABC", -1, 1, 0 },
        { L"ab", L"abc", -1, -1, -1 },
        { L"abc", L"ab", -1, 1, 1 },
        { L"abc", L"abd", 2, 0, 0 },
        { L"abX", L"ABy", 2, 1, 0 },
        { L"abX", L"ABy", 3, 1, -1 },
        { L"", L"a", -1, -1, -1 },
        { L"a", L"b", 0, 0, 0 },
        { L"\u00e9t\u00e9", L"\u00c9T\u00c9", -1, 1, 0 },
    };
    // Only the sign of Compare is checked, whereas CompareNoCase must return exactly -1, 0 or 1.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const KRString a(c.a), b(c.b);
        EXPECT_EQ(c.iCompare, sign(a.Compare(b, c.iCount)));
        EXPECT_EQ(c.iNoCase, a.CompareNoCase(b, c.iCount));
        // The operators compare whole strings, so a row with a limited count says nothing about
        // them: "abc" and "abd" are equal over two characters but not under ==.
        if (c.iCount < 0)
        {
            EXPECT_EQ(c.iCompare == 0, a == b);
            EXPECT_EQ(c.iCompare < 0, a < b);
            EXPECT_EQ(c.iCompare > 0, a > b);
        }
    }
    EXPECT_THROW(KRString(L"a").Compare(KRString(L"a"), -2), std::logic_error);
    EXPECT_THROW(KRString(L"a").CompareNoCase(KRString(L"a"), -2), std::logic_error);

    EXPECT_TRUE(KRString(L"Hello").StartsWith(L"He"));
    EXPECT_FALSE(KRString(L"Hello").StartsWith(L"he"));
    EXPECT_TRUE(KRString(L"Hello").StartsWithNoCase(L"he"));
    EXPECT_FALSE(KRString(L"He").StartsWith(L"Hello"));
    EXPECT_TRUE(KRString(L"He").StartsWith(L""));
}

// ---------------------------------------------------------------------------
// Search

TEST(KRString, FindSubstringTable)
{
    struct Case { const wchar_t* text; const wchar_t* pattern; int iStart; bool bForward; bool bCase; int iResult; };
    // A forward search takes matches at or after iStart, a backward one those at or before it, and
    // -1 starts a backward search at the end. In "abcabc" the pattern "bc" sits at 1 and 4, so
    // going back from 3 gives 1. An empty pattern, a start of -2 or a start at the length gives -1
    // without an assert.
    const Case cases[] = {
        { L"abcabc", L"bc", 0, true, true, 1 },
        { L"abcabc", L"bc", 2, true, true, 4 },
        { L"abcabc", L"bc", 5, true, true, -1 },
        { L"abc", L"bc", -1, false, true, 1 },
        { L"abcabc", L"bc", -1, false, true, 4 },
        { L"abcabc", L"bc", 3, false, true, 1 },
        { L"abcabc", L"BC", 0, true, true, -1 },
        { L"abcabc", L"BC", 0, true, false, 1 },
        { L"abc", L"", 0, true, true, -1 },
        { L"", L"a", 0, true, true, -1 },
        { L"abc", L"abcd", 0, true, true, -1 },
        { L"abc", L"abc", 0, true, true, 0 },
        { L"abc", L"a", -2, true, true, -1 },
        { L"abc", L"a", 3, true, true, -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(c.iResult, KRString(c.text).Find(KRString(c.pattern), c.iStart, c.bForward, c.bCase));
    }
    EXPECT_EQ(-1, KRString(L"abc").Find(KRString()));
    EXPECT_EQ(-1, KRString().Find(KRString(L"a")));
    EXPECT_TRUE(KRString(L"Hello").Contains(L"ell"));
    EXPECT_FALSE(KRString(L"Hello").Contains(L"ELL"));
    EXPECT_TRUE(KRString(L"Hello").ContainsNoCase(L"ELL"));
}

TEST(KRString, FindCharacterTable)
{
    struct Case { const wchar_t* text; wchar_t c; int iStart; bool bForward; bool bCase; int iFind; int iAll; };
    // FindAll counts matches from the start index in the given direction, and it takes no case
    // argument. That is why the row that finds L'B' without case at index 1 still expects a count
    // of 0.
    const Case cases[] = {
        { L"abcabc", L'b', 0, true, true, 1, 2 },
        { L"abcabc", L'b', 2, true, true, 4, 1 },
        { L"abcabc", L'b', -1, false, true, 4, 2 },
        { L"abcabc", L'b', 3, false, true, 1, 1 },
        { L"abcabc", L'B', 0, true, true, -1, 0 },
        { L"abcabc", L'B', 0, true, false, 1, 0 },
        { L"abc", L'a', 3, true, true, -1, 0 },
        { L"abc", L'a', -2, true, true, -1, 0 },
        { L"", L'a', -1, false, true, -1, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const KRString s(c.text);
        EXPECT_EQ(c.iFind, s.Find(c.c, c.iStart, c.bForward, c.bCase));
        EXPECT_EQ(c.iAll, s.FindAll(c.c, c.iStart, c.bForward));
    }

    struct NumberCase { const wchar_t* text; int iResult; };
    // A sign counts as the start of a number only if a digit follows it: "x-12" gives 1, the index
    // of the minus, but in "a -b 4" the minus stands before a letter, so the answer is the 4 at
    // index 5.
    const NumberCase numbers[] = { { L"abc", -1 }, { L"x12", 1 }, { L"x-12", 1 }, { L"+3", 0 }, { L"a -b 4", 5 }, { L"", -1 } };
    for (const NumberCase& c : numbers) EXPECT_EQ(c.iResult, KRString(c.text).FindFirstNumber()) << c.text;
}

// ---------------------------------------------------------------------------
// Substrings

TEST(KRString, SubstringTable)
{
    const KRString s(L"abcdef");
    struct Case { KRString result; const wchar_t* expected; };
    // Mid takes a start and a count and clips a count that is too large, while GetSubString takes
    // a first and a last index, both included: 1 to 3 gives "bcd". It does not clip: a last index
    // of 6, one beyond the final character, gives an empty string.
    const Case cases[] = {
        { s.Mid(2, 2), L"cd" },
        { s.Mid(2), L"cdef" },
        { s.Mid(4, 10), L"ef" },
        { s.Mid(6), L"" },
        { s.Mid(-1, 2), L"" },
        { s.Left(3), L"abc" },
        { s.Left(10), L"abcdef" },
        { s.Right(2), L"ef" },
        { s.Right(10), L"abcdef" },
        { s.Right(0), L"" },
        { s.GetSubString(1, 3), L"bcd" },
        { s.GetSubString(4), L"ef" },
        { s.GetSubString(3, 2), L"" },
        { s.GetSubString(2, 6), L"" },
        { KRString().Mid(0), L"" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_FALSE(c.result.IsNull());
        EXPECT_EQ(std::wstring(c.expected), StringText(c.result));
    }
}

// ---------------------------------------------------------------------------
// Case and trimming

TEST(KRString, CaseAndTrimTable)
{
    enum Op { LOWER, UPPER, CAPITALIZE, DECAPITALIZE, TRIM, TRIM_CONTROL, TRIM_LEFT, TRIM_RIGHT, NICIFY };
    struct Case { Op op; const wchar_t* text; const wchar_t* expected; };
    // Only a space begins a new word for Capitalize; the hyphen and the tab in "a-b\tc" do not.
    // Plain Trim leaves control characters such as \x01 alone, and Trim(true) removes them too.
    // The literals are split after \x01 because a and b are hex digits and would otherwise join
    // the escape.
    const Case cases[] = {
        { LOWER, L"AbC \u00c9", L"abc \u00e9" },
        { UPPER, L"AbC \u00e9", L"ABC \u00c9" },
        { CAPITALIZE, L"hELLO wORLD  x", L"Hello World  X" },
        { CAPITALIZE, L"a-b\tc", L"A-b\tc" },
        { DECAPITALIZE, L"hELLO wORLD", L"Hello world" },
        { TRIM, L" \t\n ab c \r\n", L"ab c" },
        { TRIM, L"\x01" L"ab\x02", L"\x01" L"ab\x02" },
        { TRIM_CONTROL, L" \x01" L"ab\x02 ", L"ab" },
        { TRIM, L"   ", L"" },
        { TRIM_LEFT, L"  ab  ", L"ab  " },
        { TRIM_RIGHT, L"  ab  ", L"  ab" },
        { NICIFY, L"  a \t\t b   c  ", L"a b c" },
        { NICIFY, L"a\tb", L"a b" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        KRString s(c.text);
        switch (c.op)
        {
        case LOWER: s.ToLower(); break;
        case UPPER: s.ToUpper(); break;
        case CAPITALIZE: s.Capitalize(); break;
        case DECAPITALIZE: s.DeCaptitalize(); break;
        case TRIM: s.Trim(); break;
        case TRIM_CONTROL: s.Trim(true); break;
        case TRIM_LEFT: s.TrimLeft(); break;
        case TRIM_RIGHT: s.TrimRight(); break;
        case NICIFY: s.Nicify(); break;
        }
        EXPECT_EQ(std::wstring(c.expected), StringText(s));
        // The edits change the text in place, so the reported length is checked apart from the
        // text to catch a stored value that was not updated.
        EXPECT_EQ(static_cast<int>(std::wcslen(c.expected)), s.Length());
    }

    const KRString s(L" Ab ");
    EXPECT_EQ(L" ab ", StringText(s.AsLower()));
    EXPECT_EQ(L" AB ", StringText(s.AsUpper()));
    EXPECT_EQ(L"Ab", StringText(s.AsTrimmed()));
    EXPECT_EQ(L" Ab ", StringText(s));
}

TEST(KRString, StripCharacter)
{
    KRString s(L"a,b,,c");
    EXPECT_EQ(3, s.StripCharacter(L','));
    EXPECT_EQ(L"abc", StringText(s));
    // Stripping shrinks the buffer to the new text, 3 + 1 slots, but only if something was
    // removed: the second call finds no comma and leaves the 10 slots.
    EXPECT_EQ(4, s.GetBufferLength());
    ASSERT_TRUE(s.SetBufferLength(10));
    EXPECT_EQ(0, s.StripCharacter(L','));
    EXPECT_EQ(10, s.GetBufferLength());
    EXPECT_THROW(s.StripCharacter(L'\0'), std::logic_error);
}

// ---------------------------------------------------------------------------
// Editing

TEST(KRString, Concatenation)
{
    KRString s(L"ab");
    EXPECT_EQ(L"abcd", StringText(s + KRString(L"cd")));
    s += L"cd";
    s += KRString(L"");
    s += static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(L"abcd", StringText(s));
    EXPECT_EQ(5, s.GetBufferLength());

    // A stale length forces a rebuild that still sees the whole text.
    s.GetBuffer();
    // The four characters and the terminator fill the 5 slots, so a new buffer is needed.
    // GetBuffer has just made the stored length unreliable, so it must be measured again before
    // the old text is copied.
    s += KRString(L"e");
    EXPECT_EQ(L"abcde", StringText(s));
    EXPECT_EQ(5, s.Length());
}

TEST(KRString, ReplaceTable)
{
    struct Case { const wchar_t* text; const wchar_t* find; const wchar_t* repl; int iMax; bool bCase; int iCount; const wchar_t* expected; };
    // An iMax of 0 means no limit. Matches do not overlap, so "aaa" holds one "aa" and gives "ba".
    // The search goes on behind the inserted text; otherwise replacing "b" by "bbb" would keep
    // finding its own output.
    const Case cases[] = {
        { L"aaaa", L"aa", L"b", 0, true, 2, L"bb" },
        { L"aaaa", L"aa", L"b", 1, true, 1, L"baa" },
        { L"aaa", L"aa", L"b", 0, true, 1, L"ba" },
        { L"abc", L"b", L"bbb", 0, true, 1, L"abbbc" },
        { L"a.b.c", L".", L"::", 0, true, 2, L"a::b::c" },
        { L"AbAb", L"ab", L"x", 0, true, 0, L"AbAb" },
        { L"AbAb", L"ab", L"x", 0, false, 2, L"xx" },
        { L"abc", L"", L"x", 0, true, 0, L"abc" },
        { L"abc", L"abc", L"", 0, true, 1, L"" },
        { L"xyz", L"q", L"r", 0, true, 0, L"xyz" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        KRString s(c.text);
        EXPECT_EQ(c.iCount, s.Replace(KRString(c.find), KRString(c.repl), c.iMax, c.bCase));
        EXPECT_EQ(std::wstring(c.expected), StringText(s));
        EXPECT_EQ(static_cast<int>(std::wcslen(c.expected)), s.Length());
    }

    struct CharCase { const wchar_t* text; wchar_t from; wchar_t to; int iMax; bool bCase; int iCount; const wchar_t* expected; };
    const CharCase charCases[] = {
        { L"a-b-c", L'-', L'_', 0, true, 2, L"a_b_c" },
        { L"a-b-c", L'-', L'_', 1, true, 1, L"a_b-c" },
        { L"AaA", L'a', L'x', 0, true, 1, L"AxA" },
        { L"AaA", L'a', L'x', 0, false, 3, L"xxx" },
        { L"", L'a', L'x', 0, true, 0, L"" },
    };
    for (const CharCase& c : charCases)
    {
        SCOPED_TRACE(testing::Message() << "char case " << (&c - charCases));
        KRString s(c.text);
        EXPECT_EQ(c.iCount, s.Replace(c.from, c.to, c.iMax, c.bCase));
        EXPECT_EQ(std::wstring(c.expected), StringText(s));
    }
}

TEST(KRString, PadTable)
{
    struct Case { const wchar_t* text; int iLength; bool bAtEnd; bool bTruncate; const wchar_t* expected; };
    // iLength is the wanted length of the whole text, not the number of characters to add. Longer
    // text is cut only with bTruncate set, so "abcd" padded to 2 stays whole without it. A null
    // string is padded like an empty one.
    const Case cases[] = {
        { L"ab", 5, true, false, L"ab***" },
        { L"ab", 5, false, false, L"***ab" },
        { L"abcd", 2, true, true, L"ab" },
        { L"abcd", 2, true, false, L"abcd" },
        { L"ab", 2, true, true, L"ab" },
        { L"", 3, true, false, L"***" },
        { nullptr, 2, false, false, L"**" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        KRString s(c.text);
        EXPECT_TRUE(s.Pad(c.iLength, L'*', c.bAtEnd, c.bTruncate));
        EXPECT_EQ(std::wstring(c.expected), StringText(s));
        EXPECT_EQ(static_cast<int>(std::wcslen(c.expected)), s.Length());
    }
    KRString s(L"a");
    EXPECT_THROW(s.Pad(-1), std::logic_error);
}

TEST(KRString, QuoteAndUnquote)
{
    struct QuoteCase { const wchar_t* text; const wchar_t* expected; };
    // Quote adds only the mark that is missing on either side, so text that is already quoted does
    // not gain a second pair. A null string becomes a pair of marks.
    const QuoteCase quotes[] = {
        { L"abc", L"\"abc\"" }, { L"\"abc", L"\"abc\"" }, { L"abc\"", L"\"abc\"" },
        { L"\"abc\"", L"\"abc\"" }, { L"", L"\"\"" }, { nullptr, L"\"\"" },
    };
    for (const QuoteCase& c : quotes)
    {
        KRString s(c.text);
        EXPECT_TRUE(s.Quote());
        EXPECT_EQ(std::wstring(c.expected), StringText(s));
    }

    struct UnquoteCase { const wchar_t* text; bool bRequired; bool bResult; const wchar_t* expected; };
    // Blanks and control characters around the text go only if a quote is found, so "  abc " keeps
    // its spaces. With one mark missing the other is still removed, and bRequired decides just the
    // return value: the text can have changed although the result is false.
    const UnquoteCase cases[] = {
        { L"  \"abc\"  ", true, true, L"abc" },
        { L"\"abc", true, false, L"abc" },
        { L"\"abc", false, true, L"abc" },
        { L"abc", true, false, L"abc" },
        { L"  abc ", true, false, L"  abc " },
        { L"   ", true, false, L"   " },
        { L" \" ", true, false, L"" },
        { L" \" ", false, true, L"" },
        { L"\"\"", true, true, L"" },
        { L"\x01\"a\"\x02", true, true, L"a" },
    };
    for (const UnquoteCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        KRString s(c.text);
        EXPECT_EQ(c.bResult, s.Unquote(L'"', c.bRequired));
        EXPECT_EQ(std::wstring(c.expected), StringText(s));
    }
}

TEST(KRString, TruncAtTable)
{
    KRString s(L"a.b.c");
    // A character argument cuts at its first match, while an int, as in the Trunc(2) of an earlier
    // test, is a length.
    EXPECT_TRUE(s.Trunc(L'.'));
    EXPECT_EQ(L"a", StringText(s));

    s = L"a.b.c";
    // Start -1 with a backward search cuts at the last dot, index 3. The next case reaches the
    // same dot going forward from index 2, past the one at index 1.
    EXPECT_TRUE(s.Trunc(L'.', -1, false));
    EXPECT_EQ(L"a.b", StringText(s));

    s = L"a.b.c";
    EXPECT_TRUE(s.Trunc('.', 2, true));
    EXPECT_EQ(L"a.b", StringText(s));

    s = L"a::b::c";
    EXPECT_TRUE(s.Trunc(KRString(L"::"), -1, false));
    EXPECT_EQ(L"a::b", StringText(s));

    s = L"abc";
    EXPECT_FALSE(s.Trunc(L'x'));
    EXPECT_FALSE(s.Trunc(KRString(L"x")));
    EXPECT_EQ(L"abc", StringText(s));
    EXPECT_EQ(3, s.Length());
}

} // namespace
