/*
 * Checks how a string is cut into words and tokens, how numbers are read from it and formatted,
 * and how the free functions KRScanInt and KRScanFloat scan raw text. The word and token scanners
 * keep their position in the string object: a First call starts, Next calls go on from there, and
 * GetRest returns what is left. AllWords() and AllTokens() run such a sequence to its end mark and
 * return the pieces for one comparison. Most tests walk a table of cases and name the failing case
 * by its index.
 */
#include "Foundation/KROString.h"

#include "EngineTestSupport.h"
#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::wstring ScanText(const KRString& s)
{
    return std::wstring(~s);
}

// Every word up to and including the first empty one.
std::vector<std::wstring> AllWords(KRString& s)
{
    std::vector<std::wstring> words;
    KRString sWord = s.GetFirstWord();
    // The bound of 100 ends the loop even if the scanner does not come to an empty word.
    for (int i = 0; i < 100; ++i)
    {
        // Words end with an empty string that is not null, whereas the token scanners end with a
        // null one.
        EXPECT_FALSE(sWord.IsNull());
        words.push_back(ScanText(sWord));
        if (sWord.IsEmpty()) break;
        sWord = s.GetNextWord();
    }
    return words;
}

// Tokens as text, a null token written as "<null>", each followed by '+' when
// the scanner said a separator followed it.
template <typename First, typename Next>
std::vector<std::wstring> AllTokens(First first, Next next)
{
    std::vector<std::wstring> tokens;
    bool bFound = false;
    KRString sToken = first(&bFound);
    for (int i = 0; i < 100; ++i)
    {
        if (sToken.IsNull())
        {
            // The end mark must come with the flag cleared, or a caller would expect another
            // token.
            EXPECT_FALSE(bFound);
            tokens.push_back(L"<null>");
            break;
        }
        // The plus sign keeps the separator flag visible in the result. For a,,b, the tokens are
        // a+, + and b+; the plus on b is the only trace of the final separator, since no empty
        // token follows it.
        tokens.push_back(ScanText(sToken) + (bFound ? L"+" : L""));
        sToken = next(&bFound);
    }
    return tokens;
}

using ScanStrings = std::vector<std::wstring>;

// ---------------------------------------------------------------------------
// Words

TEST(KRStringScan, SplitsWordsAtBlanksTabsAndCommas)
{
    struct Case { const wchar_t* text; ScanStrings words; };
    // Blanks and tabs before a word are skipped, but only one separator is taken after it. In 12
    // ,3.5 the blank is that separator, so the comma starts the next word; in a,b it is the comma
    // itself. Line feeds inside the text do not separate words.
    const Case cases[] = {
        { L"  12 ,3.5\tabc\r\n", { L"12", L",3.5", L"abc", L"" } },
        { L"a,b,c", { L"a", L"b", L"c", L"" } },
        { L"a,,b", { L"a", L",b", L"" } },
        { L"one\ntwo three", { L"one\ntwo", L"three", L"" } },
        { L"x\r\n\r\n", { L"x\r\n", L"" } },   // at most two line ends are cut
        { L"\r\n", { L"\r", L"" } },
        { L"\n", { L"" } },
        { L" \t ", { L"" } },
        { L"", { L"" } },
        { L"last,", { L"last", L"" } },
    };
    for (const Case& c : cases)
    {
        // A named object that is not const, because the scan position moves with each call.
        KRString s(c.text);
        EXPECT_EQ(AllWords(s), c.words) << "text: " << std::wstring(c.text).size();
    }

    KRString sNull;
    EXPECT_EQ(AllWords(sNull), ScanStrings{ L"" });
}

TEST(KRStringScan, PicksWordByIndexAndKeepsPositionForRest)
{
    KRString s(L"a b");
    // The index counts from 0, and an index past the last word gives an empty string, not null.
    EXPECT_EQ(ScanText(s.GetWord(0)), L"a");
    EXPECT_EQ(ScanText(s.GetWord(1)), L"b");
    EXPECT_EQ(ScanText(s.GetWord(2)), L"");
    EXPECT_FALSE(s.GetWord(2).IsNull());

    KRString sLine(L"KEY  value with blanks");
    EXPECT_EQ(ScanText(sLine.GetFirstWord()), L"KEY");
    // GetFirstWord took one of the two blanks after KEY, so the other still stands at the front of
    // the rest. GetRest does not move the position: the next word is value, the first word of that
    // same rest.
    EXPECT_EQ(ScanText(sLine.GetRest()), L" value with blanks");
    EXPECT_EQ(ScanText(sLine.GetNextWord()), L"value");
    EXPECT_EQ(ScanText(sLine.GetRest()), L"with blanks");
    EXPECT_EQ(ScanText(sLine.GetNextWord()), L"with");
    EXPECT_EQ(ScanText(sLine.GetNextWord()), L"blanks");
    EXPECT_EQ(ScanText(sLine.GetRest()), L"");
    EXPECT_FALSE(sLine.GetRest().IsNull());

    // Assignment starts the scanners over.
    sLine = KRString(L"p q");
    // GetNextWord is called without GetFirstWord and must begin at the start of the new text, not
    // at the old position.
    EXPECT_EQ(ScanText(sLine.GetNextWord()), L"p");
}

TEST(KRStringScan, CountsWordsAndLines)
{
    struct Case { const wchar_t* text; int iWords; int iLines; };
    // A last line counts with or without its line feed, so a\nb\n and a\nb both have two lines. A
    // line feed that stands alone between blanks is not counted as a word.
    const Case cases[] = {
        { L"", 0, 0 },
        { L"a", 1, 1 },
        { L"  a b\tc ", 3, 1 },
        { L"a,,b", 3, 1 },          // the second comma starts a word
        { L"a\nb\n", 1, 2 },        // LF does not separate words
        { L"a\nb", 1, 2 },
        { L"\n", 0, 1 },
        { L"a\n\nb\n", 1, 3 },
        { L"a \n b", 2, 2 },
    };
    for (const Case& c : cases)
    {
        const KRString s(c.text);
        EXPECT_EQ(s.GetNumWords(), c.iWords) << "words of case " << (&c - cases);
        EXPECT_EQ(s.GetNumLines(), c.iLines) << "lines of case " << (&c - cases);
    }
    EXPECT_EQ(KRString().GetNumLines(), 0);
    EXPECT_EQ(KRString().GetNumWords(), 0);
}

TEST(KRStringScan, CountsIntegerAndFloatWords)
{
    struct Case { const wchar_t* text; int iInts; int iFloats; };
    // A word counts as one kind only: 2.5 and 4.0e+2 are floats and do not add to the integers. In
    // 1.5D3 7 the first word is neither, which leaves one integer.
    const Case cases[] = {
        { L"1 2 3", 3, 0 },
        { L"1 2.5 -3 4.0e+2", 2, 2 },
        { L"1 abc 2 .5", 2, 1 },    // words that are no number are passed over
        { L"1.5D3 7", 1, 0 },       // no Fortran exponents here
        { L"", 0, 0 },
    };
    for (const Case& c : cases)
    {
        KRString s(c.text);
        EXPECT_EQ(s.GetNumInts(), c.iInts) << "case " << (&c - cases);
        EXPECT_EQ(s.GetNumFloats(), c.iFloats) << "case " << (&c - cases);
    }
}

// ---------------------------------------------------------------------------
// Tokens

TEST(KRStringScan, SplitsTokensAtSeparatorCharacter)
{
    struct Case { const wchar_t* text; ScanStrings tokens; };
    // An empty token between separators is an empty string, and null is kept for the end. Empty
    // text therefore gives null at once.
    const Case cases[] = {
        { L"a,,b,", { L"a+", L"+", L"b+", L"<null>" } },
        { L",a", { L"+", L"a", L"<null>" } },
        { L"a", { L"a", L"<null>" } },
        { L"a;b", { L"a;b", L"<null>" } },
        { L"", { L"<null>" } },
    };
    for (const Case& c : cases)
    {
        KRString s(c.text);
        // The lambdas bind the string and the separator, so that AllTokens can drive the different
        // overloads in the same way.
        const ScanStrings tokens = AllTokens([&](bool* pb) { return s.GetFirstToken(L',', pb); },
                                         [&](bool* pb) { return s.GetNextToken(L',', pb); });
        EXPECT_EQ(tokens, c.tokens) << "case " << (&c - cases);
    }

    KRString sNull;
    // Starts as true, so the check below proves that the call clears the flag.
    bool bFound = true;
    EXPECT_TRUE(sNull.GetFirstToken(L',', &bFound).IsNull());
    EXPECT_FALSE(bFound);

    // The flag pointer may be null.
    KRString s(L"x,y");
    EXPECT_EQ(ScanText(s.GetFirstToken(L',')), L"x");
    EXPECT_EQ(ScanText(s.GetNextToken(L',')), L"y");
    EXPECT_TRUE(s.GetNextToken(L',').IsNull());
}

TEST(KRStringScan, SplitsTokensAtSeparatorString)
{
    struct Case { const wchar_t* text; const wchar_t* sep; ScanStrings tokens; };
    // Four colons are two separators with an empty token between them. A single colon is ordinary
    // text when the separator is two colons.
    const Case cases[] = {
        { L"a::b::::c", L"::", { L"a+", L"b+", L"+", L"c", L"<null>" } },
        { L"a::", L"::", { L"a+", L"<null>" } },
        { L"a:b", L"::", { L"a:b", L"<null>" } },
        { L"x AND y", L" AND ", { L"x+", L"y", L"<null>" } },
        { L"xANDy", L"and", { L"xANDy", L"<null>" } },   // case-sensitive
    };
    for (const Case& c : cases)
    {
        KRString s(c.text);
        const KRString sSep(c.sep);
        const ScanStrings tokens = AllTokens([&](bool* pb) { return s.GetFirstToken(sSep, pb); },
                                         [&](bool* pb) { return s.GetNextToken(sSep, pb); });
        EXPECT_EQ(tokens, c.tokens) << "case " << (&c - cases);
    }
}

TEST(KRStringScan, RejectsEmptySeparatorString)
{
    KRString s(L"a,b");
    // An empty separator could match at any position, so it fails an assertion.
    EXPECT_THROW(s.GetFirstToken(KRString(L"")), std::logic_error);

    krtest::ContinueOnAssert cont;
    bool bFound = true;
    // If the assertion lets the call go on, the whole text comes back as one token without a
    // separator, and the next token is null.
    EXPECT_EQ(ScanText(s.GetFirstToken(KRString(), &bFound)), L"a,b");
    EXPECT_FALSE(bFound);
    EXPECT_TRUE(s.GetNextToken(KRString(), &bFound).IsNull());
}

TEST(KRStringScan, KeepsQuotedSeparatorsInsideTokens)
{
    struct Case { const wchar_t* text; wchar_t cStart; wchar_t cEnd; ScanStrings tokens; int iCount; };
    // The quote characters stay in the token, and start and end may differ, as with parentheses.
    // In the last case the scanner gives three tokens, one of them empty, but the count is 2,
    // because GetNumTokens takes a run of separators as one.
    const Case cases[] = {
        { L"x,'p,q',y", L'\'', L'\'', { L"x+", L"'p,q'+", L"y", L"<null>" }, 3 },
        { L"a,(b,c),d", L'(', L')', { L"a+", L"(b,c)+", L"d", L"<null>" }, 3 },
        { L"a,'b,c", L'\'', L'\'', { L"a+", L"'b,c", L"<null>" }, 2 },   // unclosed quote runs to the end
        { L"'',x", L'\'', L'\'', { L"''+", L"x", L"<null>" }, 2 },
        { L"a,,b,", L'"', L'"', { L"a+", L"+", L"b+", L"<null>" }, 2 },
    };
    for (const Case& c : cases)
    {
        KRString s(c.text);
        const ScanStrings tokens = AllTokens([&](bool* pb) { return s.GetFirstToken(L',', c.cStart, c.cEnd, pb); },
                                         [&](bool* pb) { return s.GetNextToken(L',', c.cStart, c.cEnd, pb); });
        EXPECT_EQ(tokens, c.tokens) << "case " << (&c - cases);
        EXPECT_EQ(s.GetNumTokens(L',', c.cStart, c.cEnd), c.iCount) << "case " << (&c - cases);
    }

    KRString s(L"a,b");
    // The separator must differ from both quote characters. The three calls break this with the
    // start character, the end character and, for the count, the start character again.
    EXPECT_THROW(s.GetFirstToken(L',', L',', L'"'), std::logic_error);
    EXPECT_THROW(s.GetNextToken(L',', L'"', L','), std::logic_error);
    EXPECT_THROW(s.GetNumTokens(L',', L',', L'"'), std::logic_error);
}

TEST(KRStringScan, CountsTokens)
{
    struct Case { const wchar_t* text; int iCount; };
    // The count does not fall below one: empty text and a null string give 1, although the token
    // scanner returns null for them at once. A leading separator does count the empty token before
    // it, so ,a gives 2.
    const Case cases[] = {
        { L"", 1 },
        { L"a", 1 },
        { L"a,b", 2 },
        { L"a,,b", 2 },          // a run of separators counts once
        { L"a,b,", 2 },          // trailing separators add nothing
        { L"a,b,\r\n", 2 },      // control characters are no content
        { L",a", 2 },
        { L"a,'x,y',b", 3 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRString(c.text).GetNumTokens(L',', L'\'', L'\''), c.iCount) << "case " << (&c - cases);
    }
    EXPECT_EQ(KRString().GetNumTokens(L',', L'\'', L'\''), 1);
}

// ---------------------------------------------------------------------------
// Numbers

TEST(KRStringScan, TestsNumbersLexically)
{
    struct Case { const wchar_t* text; bool bPlain; bool bFortran; };
    // Checks which characters occur, not whether they form a number: a lone + or E passes, so a
    // true result does not prove that the text converts. Whitespace is allowed at the ends only,
    // and D as an exponent letter only with the Fortran flag.
    const Case cases[] = {
        { L"12", true, true },
        { L"  -1.5e+3 ", true, true },
        { L"1.5D3", false, true },
        { L"1.5d3", false, true },
        { L"1 2", false, false },     // whitespace inside
        { L"12a", false, false },
        { L"+", true, true },         // lexical only
        { L"E", true, true },
        { L"", false, false },
        { L"0x10", false, false },
        { L"1,5", false, false },
    };
    for (const Case& c : cases)
    {
        const KRString s(c.text);
        EXPECT_EQ(s.IsNumber(false), c.bPlain) << "case " << (&c - cases);
        EXPECT_EQ(s.IsNumber(true), c.bFortran) << "case " << (&c - cases);
    }
    EXPECT_FALSE(KRString().IsNumber(true));
}

// Pins a mended fault: a number beyond the type gave the C library's undefined result, not the default.
TEST(KRStringScan, ReadsIntegers)
{
    struct Case { const wchar_t* text; int iValue; long long iValue64; };
    // The default of -99 marks texts that do not convert. Reading stops at the first character
    // that does not belong to the integer, so 1.9 gives 1, and a sign has to stand directly before
    // the digits. 2147483648 is one more than int can hold: AsInt returns the default while
    // AsInt64 reads it.
    const Case cases[] = {
        { L"12", 12, 12 },
        { L"12abc", 12, 12 },         // trailing text is accepted
        { L"  -7 ", -7, -7 },
        { L"+5", 5, 5 },
        { L"\t\n42", 42, 42 },
        { L"2147483647", 2147483647, 2147483647LL },
        { L"-2147483648", INT_MIN, -2147483648LL },
        { L"2147483648", -99, 2147483648LL },             // beyond int: default
        { L"9223372036854775807", -99, LLONG_MAX },
        { L"-9223372036854775808", -99, LLONG_MIN },
        { L"9223372036854775808", -99, -99 },
        { L"99999999999999999999999", -99, -99 },
        { L"abc", -99, -99 },
        { L"- 5", -99, -99 },
        { L"-", -99, -99 },
        { L"", -99, -99 },
        { L"1.9", 1, 1 },
    };
    for (const Case& c : cases)
    {
        const KRString s(c.text);
        EXPECT_EQ(s.AsInt(-99), c.iValue) << "case " << (&c - cases);
        EXPECT_EQ(s.AsInt64(-99), c.iValue64) << "case " << (&c - cases);
    }
    EXPECT_EQ(KRString().AsInt(-3), -3);
    EXPECT_EQ(KRString().AsInt64(-3), -3);
}

TEST(KRStringScan, ReadsFloatingPointOnlyFromWholeText)
{
    struct Case { const wchar_t* text; double dValue; };
    const double DEF = -99.0;
    // Unlike AsInt, the floating-point readers accept nothing but whitespace after the number:
    // 12abc gives the default here and 12 there.
    const Case cases[] = {
        { L"1.5", 1.5 },
        { L"1.5   ", 1.5 },
        { L"  -2.25e2\n", -225.0 },
        { L"12abc", DEF },
        { L"1.5 2", DEF },
        { L"1,5", DEF },
        { L"   ", 0.0 },           // nothing parsed, only whitespace follows
        { L"", DEF },
        { L"abc", DEF },
        { L"1e-3", 0.001 },
        { L".5", 0.5 },
    };
    for (const Case& c : cases)
    {
        const KRString s(c.text);
        // Compared exactly, so the text has to round to the same value as the literal in the
        // table.
        EXPECT_EQ(s.AsDouble(DEF), c.dValue) << "case " << (&c - cases);
        EXPECT_EQ(s.AsFloat(static_cast<float>(DEF)), static_cast<float>(c.dValue)) << "case " << (&c - cases);
    }
    EXPECT_EQ(KRString().AsDouble(4.0), 4.0);
    EXPECT_EQ(KRString(L"0.1").AsFloat(), 0.1f);
}

TEST(KRStringScan, FloatBeyondRangeBecomesInfinity)
{
    // 1e39 is above FLT_MAX, about 3.4e38, but well within double. AsFloat gives infinity with the
    // sign of the number, not the default.
    EXPECT_EQ(KRString(L"1e39").AsFloat(), HUGE_VALF);
    EXPECT_EQ(KRString(L"-1e300").AsFloat(), -HUGE_VALF);
    EXPECT_EQ(KRString(L"1e39").AsDouble(), 1e39);
    // This text is slightly above or below FLT_MAX in decimal but rounds to it, so it must not be
    // treated as an overflow.
    EXPECT_EQ(KRString(L"3.4028235e38").AsFloat(), FLT_MAX);
}

// The decimal point is '.' whatever the process locale says. Runs where a
// locale with a decimal comma is installed.
TEST(KRStringScan, ReadsNumbersIndependentOfLocale)
{
    // The results are declared outside the block, so that they are compared after the scope of the
    // comma locale has ended.
    double dPoint = 0.0;
    double dComma = 0.0;
    float fFirst = 0.0f;
    {
        krtest::DecimalCommaLocale commaLocale;
        QLN_NEED_DECIMAL_COMMA_LOCALE(commaLocale);
        dPoint = KRString(L"1.5").AsDouble(-1.0);
        // The comma must stop the conversion even where the locale uses it as the decimal point,
        // so the default comes back.
        dComma = KRString(L"1,5").AsDouble(-1.0);
        fFirst = KRString(L"x=2.5;").GetFirstFloat(0);
    }

    EXPECT_EQ(dPoint, 1.5);
    EXPECT_EQ(dComma, -1.0);
    EXPECT_EQ(fFirst, 2.5f);
}

TEST(KRStringScan, ReadsBooleansFromFirstCharacter)
{
    struct Case { const wchar_t* text; bool bFromFalse; bool bFromTrue; };
    // The two columns are the results with default false and default true. They differ just where
    // the first character decides nothing, as for 2 or a leading blank.
    const Case cases[] = {
        { L"yes", true, true },  { L"Y", true, true },   { L"true", true, true },
        { L"T", true, true },    { L"1", true, true },   { L"no", false, false },
        { L"N", false, false },  { L"false", false, false }, { L"F", false, false },
        { L"0", false, false },  { L" yes", false, true },    // not trimmed: default
        { L"x", false, true },   { L"", false, true },   { L"   ", false, true },
        { L"2", false, true },
    };
    for (const Case& c : cases)
    {
        const KRString s(c.text);
        EXPECT_EQ(s.AsBool(false), c.bFromFalse) << "case " << (&c - cases);
        EXPECT_EQ(s.AsBool(true), c.bFromTrue) << "case " << (&c - cases);
    }
    EXPECT_TRUE(KRString().AsBool(true));
}

TEST(KRStringScan, FindsFirstNumberInText)
{
    struct Case { const wchar_t* text; int iStart; float fValue; };
    // FLT_MAX stands for no number found, and a start past the end of the text gives it too. For
    // 1.2.3 the characters collected do not convert as a whole, and no shorter part is tried.
    const Case cases[] = {
        { L"x=-1.5e-3;", 0, -0.0015f },
        { L"no digits", 0, FLT_MAX },
        { L"", 0, FLT_MAX },
        { L"a 12 b 34", 0, 12.0f },
        { L"a 12 b 34", 4, 34.0f },
        { L"a 12 b 34", 20, FLT_MAX },
        { L"v-7", 0, -7.0f },
        { L"v-7", 2, 7.0f },           // the sign before the start is not seen
        { L"T=3E+2K", 0, 300.0f },
        { L"1.2.3", 0, FLT_MAX },      // does not convert
        { L"5e", 0, FLT_MAX },
        { L"-.5", 0, 5.0f },           // a sign counts only directly before a digit
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRString(c.text).GetFirstFloat(c.iStart), c.fValue) << "case " << (&c - cases);
    }
    EXPECT_EQ(KRString().GetFirstFloat(0), FLT_MAX);
}

// Pins a mended fault: the number readers read past a buffer without terminator.
TEST(KRStringScan, ReadsBufferWithoutTerminator)
{
    KRString s;
    ASSERT_TRUE(s.SetBufferLength(3));
    wchar_t* p = s.GetBuffer();
    // Each of the three characters is filled, so no terminator ends the buffer. The readers leave
    // out the last one, the terminator's place, and 427 reads as 42.
    p[0] = L'4';
    p[1] = L'2';
    p[2] = L'7';

    const KRString& c = s;
    EXPECT_EQ(c.AsInt(-1), 42);
    EXPECT_EQ(c.AsDouble(-1.0), 42.0);
    EXPECT_TRUE(c.IsNumber(false));
}

} // namespace

// Texts the engine formats go into files: a decimal point whatever the
// process locale says (the C library alone would write "1,5").
TEST(KRStringScan, FormatsNumbersIndependentOfLocale)
{
    // Declared outside the block, so that the texts are compared after the scope of the comma
    // locale has ended. The narrow and the wide format call are both covered, as is the plain
    // conversion.
    KRString sMade;
    KRString sForm;
    KRString sWide;
    {
        krtest::DecimalCommaLocale commaLocale;
        QLN_NEED_DECIMAL_COMMA_LOCALE(commaLocale);
        sMade = KRString::Make(1.5);
        sForm = KRString::MakeForm("%.2f;%g", 2.25, 0.5);
        sWide = KRString::MakeFormWide(L"%e", 1.5);
    }
    EXPECT_STREQ(L"1.5", ~sMade);
    EXPECT_STREQ(L"2.25;0.5", ~sForm);
    EXPECT_STREQ(L"1.500000e+00", ~sWide);
}

TEST(KRStringScan, ScansIntegersOutOfRawTextInPlace)
{
    const wchar_t* pszText = L" 12 -7\t3.5e1 x";
    int iValue = 0;
    // The return value points just behind the integer, so passing it back in walks through the
    // text; null means that no integer was found.
    const wchar_t* p = KRScanInt(pszText, &iValue);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(12, iValue);
    p = KRScanInt(p, &iValue);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(-7, iValue);
    p = KRScanInt(p, &iValue);
    ASSERT_NE(nullptr, p);
    // The scan of 3.5e1 stops at the point. Going on from there fails, as a point starts no
    // integer, and the failed call leaves the value at 3.
    EXPECT_EQ(3, iValue);
    EXPECT_EQ(L'.', *p);
    EXPECT_EQ(nullptr, KRScanInt(p, &iValue));
    EXPECT_EQ(3, iValue);

    // An end given bounds the integer; text beyond the int range is no
    // integer.
    EXPECT_EQ(pszText + 3, KRScanInt(pszText, &iValue, pszText + 3));
    const wchar_t* pszRange = L"13-5";
    // The bound cuts the number itself: of 13 only the 1 may be read. With the end equal to the
    // start, below, there is nothing to read.
    EXPECT_EQ(pszRange + 1, KRScanInt(pszRange, &iValue, pszRange + 1));
    EXPECT_EQ(1, iValue);
    EXPECT_EQ(nullptr, KRScanInt(pszRange, &iValue, pszRange));
    EXPECT_EQ(nullptr, KRScanInt(L" -", &iValue, nullptr));
    EXPECT_EQ(nullptr, KRScanInt(L"  ", &iValue, nullptr));
    // One above INT_MAX is refused, while INT_MIN, whose digits are the same, must be accepted.
    EXPECT_EQ(nullptr, KRScanInt(L"2147483648", &iValue));
    EXPECT_NE(nullptr, KRScanInt(L"-2147483648", &iValue));
    EXPECT_EQ(INT_MIN, iValue);
}

TEST(KRStringScan, ScansFloatsAsTheCLibrarysFormattedScan)
{
    // Random decimals of every shape that a file may hold, plain and with
    // dangling signs, points and exponents: value and end as sscanf's "%f"
    // and "%n" give them (short decimals take a one-pass path, the rest the
    // C library).
    std::mt19937 random(5);
    // Repeated entries set the odds: half of the signs and 3 of 13 exponents are empty, so plain
    // numbers stay common.
    const char* const apszSigns[] = {"", "", "-", "+"};
    const char* const apszExponents[] = {"", "", "", "e", "E", "e+", "e-", "e0", "e7", "E-5", "e+12", "e-45", "e40"};
    const char* const apszTails[] = {"", " 1", "x", ",2", "\n", ".5", "e3"};
    for (int i = 0; i < 20000; ++i)
    {
        // Sign, digits, fraction and exponent may each be empty, so texts without any number, such
        // as a lone sign or e+, come up as well.
        std::string sToken = apszSigns[random() % 4];
        const int iIntDigits = static_cast<int>(random() % 12);
        for (int d = 0; d < iIntDigits; ++d)
            sToken += static_cast<char>('0' + random() % 10);
        if (random() % 3 != 0)
        {
            sToken += '.';
            const int iFractionDigits = static_cast<int>(random() % 9);
            for (int d = 0; d < iFractionDigits; ++d)
                sToken += static_cast<char>('0' + random() % 10);
        }
        sToken += apszExponents[random() % 13];
        // The tails check where the scan stops. A tail of .5 or e3 may continue the number or
        // follow it, depending on what precedes it.
        sToken += apszTails[random() % 7];
        const std::string sText = (random() % 4 == 0 ? " \t" : "") + sToken;
        SCOPED_TRACE(sText);

        // Both results start at -7, so that a failed scan can be seen to leave its output alone.
        float fExpected = -7.0f;
        int iConsumed = -1;
        // sscanf does not count %n in its result, so 1 means that the float was read. iConsumed
        // then includes leading whitespace.
        const bool bScanned = std::sscanf(sText.c_str(), "%f%n", &fExpected, &iConsumed) == 1;
        float fValue = -7.0f;
        const char* pszEnd = KRScanFloat(sText.c_str(), &fValue);
        // An ASSERT, because the code below takes the difference of pszEnd and the text, which
        // needs a pointer into it.
        ASSERT_EQ(bScanned, pszEnd != nullptr);
        if (!bScanned)
        {
            EXPECT_EQ(-7.0f, fValue);
            continue;
        }
        EXPECT_EQ(iConsumed, pszEnd - sText.c_str());
        // Bit for bit, so that -0 and 0 differ.
        uint32_t uiExpected = 0;
        // The bits are copied out with memcpy, since reading a float through an integer pointer is
        // undefined.
        uint32_t uiValue = 0;
        std::memcpy(&uiExpected, &fExpected, 4);
        std::memcpy(&uiValue, &fValue, 4);
        EXPECT_EQ(uiExpected, uiValue) << fExpected << " " << fValue;
    }
}
