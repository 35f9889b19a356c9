// The bulk scan of value lines against the engine's own scanners: the fast
// number scans give exactly KRScanFloat's and KRScanInt's values where they
// take a number, and the blocks read through the bulk path what the line
// reader reads line by line, with the same line numbers.

#include "KRF/KROKRFValueLines.h"

#include "KRF/KROKRFNodeBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"

#include "../KRFBlocks/KRFBlocksTestSupport.h"
#include "KRFTestSupport.h"

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

uint32_t ValueLinesBits(float fValue)
{
    uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, sizeof uiBits);
    return uiBits;
}

// The text as the scanners meet it: a line end and room behind it.
std::string ValueLinesPadded(const std::string& text)
{
    return text + "\n" + std::string(16, '\0');
}

// The engine's scanners, and what their values are made of (a float by its
// bits, so that -0 and 0 differ).
const char* ValueLinesReaderScan(const char* pszText, float* pfValue)
{
    return KRScanFloat(pszText, pfValue);
}

const char* ValueLinesReaderScan(const char* pszText, int* piValue)
{
    return KRScanInt(pszText, piValue);
}

uint32_t ValueLinesBits(int iValue)
{
    return static_cast<uint32_t>(iValue);
}

// Whether the fast scan took the number; where it did, its value and end
// must be the engine scanner's.
template <class T>
bool ExpectAsNumberReader(const std::string& text)
{
    const std::string padded = ValueLinesPadded(text);
    T fast = T(-7);
    const char* pcFast = krfvalues::ScanValue(padded.c_str(), &fast);
    if (!pcFast)
        return false;
    T reader = T(-7);
    const char* pcReader = ValueLinesReaderScan(padded.c_str(), &reader);
    EXPECT_TRUE(pcReader) << text;
    if (!pcReader)
        return true;
    EXPECT_EQ(ValueLinesBits(reader), ValueLinesBits(fast)) << text;
    EXPECT_EQ(pcReader - padded.c_str(), pcFast - padded.c_str()) << text;
    return true;
}

bool ExpectFloatAsNumberReader(const std::string& text)
{
    return ExpectAsNumberReader<float>(text);
}

bool ExpectIntAsNumberReader(const std::string& text)
{
    return ExpectAsNumberReader<int>(text);
}

enum ScanPath
{
    SCAN_SLOW,
    SCAN_FAST,
    SCAN_EITHER,
};

} // namespace

TEST(KRFValueLines, FloatScanGivesTheNumberReadersValues)
{
    struct Case
    {
        const char* pszText;
        ScanPath path;
    };
    const Case aCases[] = {
        {"0", SCAN_FAST},
        {"-0", SCAN_FAST},
        {"+0", SCAN_FAST},
        {"-0.0", SCAN_FAST},
        {"1", SCAN_FAST},
        {"-1.5", SCAN_FAST},
        {".5", SCAN_FAST},
        {"5.", SCAN_FAST},
        {"-.5", SCAN_FAST},
        {"0.1", SCAN_FAST},
        {"0.3", SCAN_FAST},
        {"123.456", SCAN_FAST},
        {"0.00495", SCAN_FAST},
        {"1e10", SCAN_FAST},
        {"1e-10", SCAN_FAST},
        {"1E+5", SCAN_FAST},
        {"2.5e-3", SCAN_FAST},
        {"1.23457e-05", SCAN_FAST},
        {"-9.99999e+06", SCAN_FAST},
        {"12345678", SCAN_FAST},
        {"1234567.8", SCAN_FAST},
        {"16777216", SCAN_FAST},
        // 2^24 + 1 and + 3: halfway between two floats, left to the C library.
        {"16777217", SCAN_SLOW},
        {"16777219", SCAN_SLOW},
        {"16777218", SCAN_FAST},
        {"123456789", SCAN_EITHER},
        {"0.30000001", SCAN_EITHER},
        {"7e-11", SCAN_EITHER},
        {"1e22", SCAN_EITHER},
        {"9007199254740992", SCAN_EITHER},
        {"9007199254740993", SCAN_SLOW},
        {"1234567890123456789", SCAN_SLOW},
        {"12345678901234567890", SCAN_SLOW},
        {"00000000000000000001", SCAN_SLOW},
        {"0000000000000000001", SCAN_FAST},
        {"0.000000000000000000001", SCAN_SLOW},
        {"1.00000005960464477539062", SCAN_SLOW},
        {"3.4028235e38", SCAN_SLOW},
        {"3.4028236e38", SCAN_SLOW},
        {"1e39", SCAN_SLOW},
        {"1e-45", SCAN_SLOW},
        {"1.17549435e-38", SCAN_SLOW},
        {"1e99999", SCAN_SLOW},
        {"1e-99999", SCAN_SLOW},
        // Texts without a number the fast scan takes.
        {".", SCAN_SLOW},
        {"-", SCAN_SLOW},
        {"+", SCAN_SLOW},
        {"e5", SCAN_SLOW},
        {"1e", SCAN_SLOW},
        {"1e+", SCAN_SLOW},
        {"1ex", SCAN_SLOW},
        {"0x1A", SCAN_SLOW},
        {"0X1p3", SCAN_SLOW},
        {"inf", SCAN_SLOW},
        {"-Infinity", SCAN_SLOW},
        {"nan", SCAN_SLOW},
        {"--1", SCAN_SLOW},
        {" 1", SCAN_SLOW},
        // The scan ends where the number ends.
        {"1.5e3x", SCAN_FAST},
        {"2,5", SCAN_FAST},
        {"7-3", SCAN_FAST},
        {"12345678.12345678x", SCAN_FAST},
    };
    for (const Case& c : aCases)
    {
        const bool bFast = ExpectFloatAsNumberReader(c.pszText);
        if (c.path != SCAN_EITHER)
        {
            EXPECT_EQ(c.path == SCAN_FAST, bFast) << c.pszText;
        }
    }
}

// Random floats in the forms writers use, and random digit strings: the
// fast scan takes every "%g" float of the ranges files hold, and where it
// takes a number it gives the number reader's value.
TEST(KRFValueLines, FloatScanGivesTheNumberReadersValuesOnRandomTexts)
{
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<double> exponent(-5.0, 7.0);
    std::uniform_int_distribution<uint32_t> bits;
    char acText[64];
    int iTaken = 0;
    for (int i = 0; i < 200000; ++i)
    {
        // "%g" of floats of magnitude 1e-5 to 1e7, as the writers write them.
        const float fValue = static_cast<float>((i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(random)));
        std::snprintf(acText, sizeof acText, "%g", static_cast<double>(fValue));
        EXPECT_TRUE(ExpectFloatAsNumberReader(acText)) << acText;

        // Any float's bits, in several forms.
        uint32_t uiBits = bits(random);
        float fAny = 0.0f;
        std::memcpy(&fAny, &uiBits, sizeof fAny);
        if (!std::isfinite(fAny))
            continue;
        for (const char* pszForm : {"%g", "%.9g", "%.3e", "%.4f", "%.17g"})
        {
            std::snprintf(acText, sizeof acText, pszForm, static_cast<double>(fAny));
            iTaken += ExpectFloatAsNumberReader(acText) ? 1 : 0;
        }

        // Digit strings of 1 to 21 digits with a point somewhere, and an
        // exponent now and then.
        std::string digits;
        const int iNumDigits = 1 + static_cast<int>(bits(random) % 21);
        for (int d = 0; d < iNumDigits; ++d)
            digits += static_cast<char>('0' + bits(random) % 10);
        const size_t uiPoint = bits(random) % (digits.size() + 1);
        std::string text = (bits(random) % 2 ? "-" : "") + digits.substr(0, uiPoint) + "." + digits.substr(uiPoint);
        if (bits(random) % 4 == 0)
            text += "e" + std::to_string(static_cast<int>(bits(random) % 61) - 30);
        iTaken += ExpectFloatAsNumberReader(text) ? 1 : 0;
    }
    // Most of them go the fast way at all.
    EXPECT_GT(iTaken, 200000);
}

TEST(KRFValueLines, IntScanGivesTheNumberReadersValues)
{
    struct Case
    {
        const char* pszText;
        bool bFast;
    };
    const Case aCases[] = {
        {"0", true},          {"-0", true},          {"+7", true},          {"007", true},
        {"123456789", true},  {"-123456789", true},  {"999999999", true},   {"12 3", true},
        {"1.5", true},        {"4x", true},          {"1234567890", false}, {"2147483647", false},
        {"-2147483648", false}, {"0000000001", false}, {"", false},         {"-", false},
        {"+", false},         {"x", false},          {" 1", false},         {"--1", false},
    };
    for (const Case& c : aCases)
    {
        EXPECT_EQ(c.bFast, ExpectIntAsNumberReader(c.pszText)) << c.pszText;
    }
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> values(-999999999, 999999999);
    for (int i = 0; i < 100000; ++i)
    {
        const std::string text = std::to_string(values(random) >> (i % 30));
        EXPECT_TRUE(ExpectIntAsNumberReader(text)) << text;
    }
}

namespace {

// One physical line of a generated block and what the line reader makes of
// it: whether it is a value line (not blank, not a comment), and the text
// up to its first zero byte, which its numbers are scanned from.
struct ValueBodyLine
{
    std::string bytes;
    int iPhysicalLines;
};

bool ValueLinesBlankOrComment(const std::string& text)
{
    if (!text.empty() && (text[0] == '#' || text[0] == '!' || text[0] == ';'))
        return true;
    for (const char c : text)
    {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// The text the line reader gives for a line (cut at a zero byte), or
// nothing for a line it passes over.
bool ValueLineText(const ValueBodyLine& line, std::string* psText)
{
    std::string text = line.bytes.substr(0, std::min(line.bytes.size(), line.bytes.find('\0')));
    // A line longer than a read piece: its first piece alone holds values
    // (the rest of these lines is blank).
    if (text.size() > static_cast<size_t>(KRFParser::MAX_LINE_PIECE))
        text.resize(static_cast<size_t>(KRFParser::MAX_LINE_PIECE));
    if (ValueLinesBlankOrComment(text))
        return false;
    *psText = text;
    return true;
}

// The line scan of the item readers: each number by KRScanFloat, the first
// that fails and all after it the default.
std::vector<float> ValueLinesScanned(const std::string& text, int iCount, float fDefault)
{
    std::vector<float> values(static_cast<size_t>(iCount), fDefault);
    const char* p = text.c_str();
    for (int i = 0; i < iCount && p; ++i)
    {
        float fValue = 0.0f;
        p = KRScanFloat(p, &fValue);
        if (p)
            values[static_cast<size_t>(i)] = fValue;
    }
    return values;
}

// The body of a value block: many plain lines of three numbers in the
// forms writers use (more than the input buffer holds, so reads cross its
// refills), and every so often one of the lines that only the line reader
// takes.
std::vector<ValueBodyLine> ValueBody(int iNumPlainLines)
{
    const std::string longLine = "1 2 3" + std::string(static_cast<size_t>(KRFParser::MAX_LINE_PIECE) - 6, ' ');
    const std::vector<ValueBodyLine> specials = {
        {"# comment\n", 1},
        {"! bang\n", 1},
        {"; semicolon\n", 1},
        {"\n", 1},
        {"   \n", 1},
        {"\t\r\n", 1},
        {"1 2 3\r\n", 1},
        {"\t1\t2\t3 \n", 1},
        {"  7 8 9\n", 1},
        {"1e5 -2E-3 +4\n", 1},
        {"-0 -0.0 +0\n", 1},
        {"0x1p3 2 3\n", 1},
        {"inf 1 2\n", 1},
        {"nan -1 2\n", 1},
        {"1 2\n", 1},
        {"1\n", 1},
        {"1 2 3 4\n", 1},
        {"1.5e 2 3\n", 1},
        {"1,5 2 3\n", 1},
        {"1.5e3x 2 3\n", 1},
        {"1 2 3 # a comment behind\n", 1},
        {"12345678901234567890123 1 2\n", 1},
        {"16777217 0.1 0.2\n", 1},
        {"1e39 1e-46 3.4028235e38\n", 1},
        {"1\v2 3\n", 1},
        {"\v\n", 1},
        {"1 2 3\f\n", 1},
        {"1 2\r3\n", 1},
        {std::string("1 2", 3) + std::string(1, '\0') + " 3\n", 1},
        {std::string(1, '\0') + " 1 2 3\n", 1},
        // A line of the longest piece, and one a byte longer, which the
        // reader takes in two pieces (the second blank).
        {longLine + "\n", 1},
        {longLine + " \n", 2},
    };
    std::vector<ValueBodyLine> body;
    std::mt19937 random(99u);
    std::uniform_real_distribution<double> values(-1000.0, 1000.0);
    const char* const apszForms[] = {"%g %g %g\n", "%.9g %.9g %.9g\n", "%.3e\t%.3e\t%.3e\n", "%.2f %.2f %.2f \n"};
    char acLine[128];
    size_t uiSpecial = 0;
    for (int i = 0; i < iNumPlainLines; ++i)
    {
        if (i % 97 == 13)
            body.push_back(specials[uiSpecial++ % specials.size()]);
        std::snprintf(acLine, sizeof acLine, apszForms[(i / 1000) % 4], values(random), values(random),
                      values(random));
        body.push_back({acLine, 1});
    }
    // Every special line at least once.
    while (uiSpecial < specials.size())
        body.push_back(specials[uiSpecial++]);
    return body;
}

std::string JoinedBody(const std::vector<ValueBodyLine>& body)
{
    std::string text;
    for (const ValueBodyLine& line : body)
        text += line.bytes;
    return text;
}

int BodyPhysicalLines(const std::vector<ValueBodyLine>& body)
{
    int iLines = 0;
    for (const ValueBodyLine& line : body)
        iLines += line.iPhysicalLines;
    return iLines;
}

template <class Block>
Block* ValueLinesBlock(KRFParser& parser, KRFBlockType type, int iID)
{
    return static_cast<Block*>(parser.GetBlock(type, iID));
}

} // namespace

// Node lines, scalar and vector result lines, read in bulk across many
// refills of the input buffer, give what the line reader gives line by
// line; the first pass counts the same lines; the line numbers stay exact
// (the last value line read, and the keyword line that a warning names).
TEST(KRFValueLines, BlocksReadInBulkAsLineByLine)
{
    const std::vector<ValueBodyLine> body = ValueBody(45000);
    std::vector<std::string> texts;
    for (const ValueBodyLine& line : body)
    {
        std::string text;
        if (ValueLineText(line, &text))
            texts.push_back(text);
    }
    const int iNumValues = static_cast<int>(texts.size());
    // The physical line of the last value line of the body.
    int iLastValueLine = 0;
    int iLine = 0;
    for (const ValueBodyLine& line : body)
    {
        iLine += line.iPhysicalLines;
        std::string text;
        if (ValueLineText(line, &text))
            iLastValueLine = iLine;
    }

    // Line 1 is the file header.
    const std::string nodes = "*NODES 1\n" + JoinedBody(body);
    const std::string scalars = "*RESULTS 5\n%DIMENSION 1\n%PER_NODE #1\n" + JoinedBody(body);
    const std::string vectors = "*RESULTS 6\n%DIMENSION 3\n%PER_NODE #1\n" + JoinedBody(body);
    const std::string unmapped = "*RESULTS 7\n%DIMENSION 1\n1\n";
    const int iNodesLine = 2;
    const int iScalarsLine = iNodesLine + 1 + BodyPhysicalLines(body);
    const int iVectorsLine = iScalarsLine + 3 + BodyPhysicalLines(body);
    const int iUnmappedLine = iVectorsLine + 3 + BodyPhysicalLines(body);

    krftest::KRFLog log;
    auto pParser = krftest::ParsedText("value-lines-bulk", nodes + scalars + vectors + unmapped);
    EXPECT_TRUE(log.Contains("line " + std::to_string(iUnmappedLine) +
                             ": *RESULTS 7 without %PER_NODE (or another %PER_ line) is passed over"));

    KRFNodeBlock* pNodes = ValueLinesBlock<KRFNodeBlock>(*pParser, KRF_NODES, 1);
    KRFResultBlock* pScalars = ValueLinesBlock<KRFResultBlock>(*pParser, KRF_RESULTS, 5);
    KRFResultBlock* pVectors = ValueLinesBlock<KRFResultBlock>(*pParser, KRF_RESULTS, 6);
    ASSERT_TRUE(pNodes && pScalars && pVectors);
    EXPECT_EQ(iNumValues, pNodes->GetNumParsedNodes());

    // The first pass read every line; each read adds the lines from its
    // block's start to its last value line.
    int iLinesRead = iUnmappedLine + 2;
    EXPECT_EQ(iLinesRead, pParser->GetLineNumber());
    ASSERT_TRUE(pNodes->ReadBlock());
    iLinesRead += iLastValueLine;
    EXPECT_EQ(iLinesRead, pParser->GetLineNumber());
    ASSERT_TRUE(pScalars->ReadBlock());
    iLinesRead += 2 + iLastValueLine;
    EXPECT_EQ(iLinesRead, pParser->GetLineNumber());
    ASSERT_TRUE(pVectors->ReadBlock());
    iLinesRead += 2 + iLastValueLine;
    EXPECT_EQ(iLinesRead, pParser->GetLineNumber());

    const KRVectorArray& aNodes = *pNodes->GetNodes();
    ASSERT_EQ(iNumValues, aNodes.GetNumItems());
    ASSERT_EQ(iNumValues, pScalars->GetNumResults());
    ASSERT_EQ(iNumValues, pVectors->GetNumResults());
    const KRFloatArray& afScalars = *pScalars->Get1DValues();
    const KRVectorArray& aVectors = *pVectors->Get3DValues();
    int iMismatches = 0;
    for (int i = 0; i < iNumValues && iMismatches < 10; ++i)
    {
        const std::string& text = texts[static_cast<size_t>(i)];
        const std::vector<float> xyz = ValueLinesScanned(text, 3, 0.0f);
        const std::vector<float> scalar = ValueLinesScanned(text, 1, FLT_MAX);
        for (int k = 0; k < 3; ++k)
        {
            if (ValueLinesBits(static_cast<float>(aNodes[i][k])) != ValueLinesBits(xyz[static_cast<size_t>(k)]) ||
                ValueLinesBits(static_cast<float>(aVectors[i][k])) != ValueLinesBits(xyz[static_cast<size_t>(k)]))
            {
                ++iMismatches;
                ADD_FAILURE() << "value line " << i << " '" << text << "' component " << k;
            }
        }
        if (ValueLinesBits(afScalars[i]) != ValueLinesBits(scalar[0]))
        {
            ++iMismatches;
            ADD_FAILURE() << "scalar line " << i << " '" << text << "'";
        }
    }
}

// Reads that stop inside a run of plain lines leave the parser on the last
// line read, as reading line by line does: the next read goes on from
// there, and the line number counts what was read.
TEST(KRFValueLines, BulkReadsStopAtTheItemCount)
{
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += std::to_string(i) + " " + std::to_string(i * 2) + ".5\n";
    auto pParser = krftest::OpenParser("value-lines-stop", "*KRF-1.00\n*NODES 3\n" + lines);
    KRFBlockType type = KRF_UNKNOWN;
    int iID = 0;
    bool bEOF = false;
    ASSERT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
    krftest::TestBlock block(pParser.get(), 3);
    ASSERT_TRUE(block.ParseBlock());
    EXPECT_EQ(200, block.GetSize());
    // The line count goes on over the lines the first pass read.
    const int iFirstPass = 2 + 200;
    EXPECT_EQ(iFirstPass, pParser->GetLineNumber());
    ASSERT_TRUE(block.GotoBlockStart());
    ASSERT_TRUE(block.SkipHeader());
    float afValues[150] = {};
    int aiIDs[150] = {};
    ASSERT_TRUE(block.ReadData(afValues, 1, 150, aiIDs));
    EXPECT_EQ(149, aiIDs[149]);
    EXPECT_EQ(298.5f, afValues[149]);
    EXPECT_EQ(iFirstPass + 150, pParser->GetLineNumber());
    EXPECT_STREQ("149 298.5\n", pParser->GetCurrentLineText());
    EXPECT_EQ(L"149 298.5\n", krftest::Text(pParser->GetCurrentLine()));
    // The rest line by line.
    ASSERT_TRUE(pParser->ReadNextLineText());
    EXPECT_STREQ("150 300.5\n", pParser->GetCurrentLineText());
    EXPECT_EQ(iFirstPass + 151, pParser->GetLineNumber());
    ASSERT_TRUE(block.ReadData(afValues, 1, 49, aiIDs));
    EXPECT_EQ(199, aiIDs[48]);
    EXPECT_EQ(398.5f, afValues[48]);
    EXPECT_EQ(iFirstPass + 200, pParser->GetLineNumber());
    // A read past the end of the file gives the defaults.
    ASSERT_TRUE(block.ReadData(afValues, 1, 1, aiIDs));
    EXPECT_EQ(0, aiIDs[0]);
    EXPECT_EQ(0.0f, afValues[0]);
}

// The first pass counts value lines many bytes at a time: lines that only
// the line reader takes (a comment, a blank line, a zero byte, a control
// byte, an option line) count as it counts them wherever they fall in those
// blocks, at every offset.
TEST(KRFValueLines, FirstPassCountsAsLineByLineAtEveryOffset)
{
    const std::vector<std::string> stoppers = {
        "# comment\n", "\n", "  \t\n", std::string("1 2", 3) + std::string(1, '\0') + " 3\n",
        std::string(1, '\0') + "1 2 3\n", "1 2 3 \x01\n", "%NO_ID\n", "; 1 2 3\n",
    };
    for (size_t s = 0; s < stoppers.size(); ++s)
        for (int iShift = 0; iShift < 70; ++iShift)
        {
            SCOPED_TRACE("stopper " + std::to_string(s) + " at shift " + std::to_string(iShift));
            // Plain lines, the stopper, and plain lines again; the first line
            // padded so that the stopper falls at every offset of a block,
            // and past the bytes that tell a text file from a binary one.
            std::string body = "1 2 3" + std::string(static_cast<size_t>(iShift), ' ') + "\n";
            int iValueLines = 1;
            for (int i = 0; i < 60; ++i, ++iValueLines)
                body += "0.125 " + std::to_string(i) + " -7.5e2\n";
            for (int i = 0; i < 20; ++i, ++iValueLines)
                body += std::to_string(i) + " " + std::to_string(i % 7) + ".5 -" + std::to_string(i % 3) + "\n";
            body += stoppers[s];
            // A line cut by a zero byte, and one with a control byte, are
            // value lines still.
            const bool bStopperCounts = s == 3 || s == 5;
            iValueLines += bStopperCounts ? 1 : 0;
            for (int i = 0; i < 20; ++i, ++iValueLines)
                body += std::to_string(i * 3) + " 0.25 " + std::to_string(i) + "e-3\n";
            auto pParser = krftest::ParsedText("value-lines-offsets", "*NODES 1\n" + body);
            KRFNodeBlock* pNodes = ValueLinesBlock<KRFNodeBlock>(*pParser, KRF_NODES, 1);
            ASSERT_TRUE(pNodes);
            EXPECT_EQ(iValueLines, pNodes->GetNumParsedNodes());
            // The header, the keyword line and every line of the body.
            EXPECT_EQ(2 + static_cast<int>(std::count(body.begin(), body.end(), '\n')), pParser->GetLineNumber());
            ASSERT_TRUE(pNodes->ReadBlock());
            EXPECT_EQ(iValueLines, pNodes->GetNodes()->GetNumItems());
        }
}
