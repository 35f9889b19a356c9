/*
 * Checks how 2D plot tables are read from ASCII, binary and compressed files, how they are
 * written, and which malformed ones are refused. Most tests build a file as a string, open it with
 * NewParser, run the first pass with ParseFile, fetch the block with BlockOf and only then load
 * its values with ReadBlock. That order matters, because some faults already fail the first pass
 * while others pass it and fail the read, and the tests pin down which. Blocks filled through
 * their setters are written with WrittenBlock, and the bytes are parsed again to compare both
 * sides. A KRFLog in scope catches the messages that refusals are expected to give.
 */
#include "KRFBlocks/KROKRF2DPlotDataBlock.h"

#include "../KRF/KRFBlockTestSupport.h"
#include "../KRF/KRFHostileFiles.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

// Copies the values of one variable into a vector, so that one EXPECT_EQ compares both count and
// contents. The array pointer is used unchecked: the block must have been read or filled, and
// iVariable must be one of its variables.
std::vector<float> Values(const KRF2DPlotDataBlock& block, int iVariable)
{
    const KRFloatArray* pValues = block.GetValues(iVariable);
    return std::vector<float>(pValues->GetDataPtr(), pValues->GetDataPtr() + pValues->GetNumItems());
}

std::vector<std::wstring> Texts(const KRStringArray& asTexts)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < asTexts.GetNumItems(); ++i)
        texts.push_back(krftest::Text(asTexts.Get(i)));
    return texts;
}

// The *USER line behind the table makes the block end at another keyword instead of at the end of
// the file. The first pass is expected to succeed, so a table meant to fail there can't go through
// this helper. Assigning pParser destroys the parser it held before, so block pointers obtained
// from that one must not be used after a second call.
KRF2DPlotDataBlock* ParsedTable(std::unique_ptr<KRFParser>& pParser, const std::string& name,
                                const std::string& lines)
{
    pParser = NewParser(name, "*KRF-1.00\n*2DPLOTDATA 6\n" + lines + "*USER 1\n");
    EXPECT_TRUE(pParser->ParseFile(nullptr)) << name;
    return BlockOf<KRF2DPlotDataBlock>(*pParser, KRF_2DPLOTDATA, 6);
}

} // namespace

TEST(KRF2DPlotDataBlock, ReadsASCIITables)
{
    std::unique_ptr<KRFParser> pParser;
    // The quotes keep "F, x" one name despite its comma and blank, and the quoted "3" still reads
    // as a number. The unknown %ODD line is passed over without ending the header.
    KRF2DPlotDataBlock* pBlock =
        ParsedTable(pParser, "plotdata-tab",
                    "%NAME \"forces\"\n%SEPARATOR TAB\n%VARIABLE_NAMES\ntime\t\"F, x\"\n%VARIABLE_TYPES\n"
                    "Time\tnone\n%VARIABLE_UNITS\ns\tN\n%ODD\n%DATA\n0\t1.5\n0.5\t-2\n1\t\"3\"\n");
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(std::wstring(L"forces"), krftest::Text(pBlock->GetName()));
    // The table has 2 variables and 3 rows, so the size given after the first pass agrees with the
    // variables and not with the rows.
    EXPECT_EQ(2, pBlock->GetSize());
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(3, pBlock->GetNumRows());
    EXPECT_EQ((std::vector<std::wstring>{L"time", L"F, x"}), Texts(*pBlock->GetVariableNames()));
    EXPECT_EQ((std::vector<std::wstring>{L"s", L"N"}), Texts(*pBlock->GetVariableUnits()));
    ASSERT_EQ(2, pBlock->GetVariableTypes()->GetNumItems());
    // The type words come back as numbers: "Time" as 1 and "none" as 0.
    EXPECT_EQ(1, pBlock->GetVariableTypes()->Get(0));
    EXPECT_EQ(0, pBlock->GetVariableTypes()->Get(1));
    EXPECT_EQ((std::vector<float>{0, 0.5f, 1}), Values(*pBlock, 0));
    EXPECT_EQ((std::vector<float>{1.5f, -2, 3}), Values(*pBlock, 1));
    // Reading again after freeing must go back to the block's place in the file and fill the
    // arrays anew, without adding to old values.
    pBlock->FreeBlock();
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ((std::vector<float>{1.5f, -2, 3}), Values(*pBlock, 1));

    // With a comma as separator the blank in "3,4 5" splits nothing: the row has the two fields
    // "3" and "4 5". The second is no plain number and gives 0, neither 4 nor a refusal of the
    // row.
    KRF2DPlotDataBlock* pComma = ParsedTable(pParser, "plotdata-comma",
                                             "%SEPARATOR ,\n%VARIABLE_NAMES\na,b\n%DATA\n1,2\n3,4 5\n");
    ASSERT_TRUE(pComma && pComma->ReadBlock());
    // Header lines that are absent leave empty lists, not lists filled with defaults, so a caller
    // has to check the count before taking a type or a unit.
    EXPECT_EQ(0, pComma->GetVariableTypes()->GetNumItems());
    EXPECT_EQ(0, pComma->GetVariableUnits()->GetNumItems());
    EXPECT_EQ((std::vector<float>{1, 3}), Values(*pComma, 0));
    EXPECT_EQ((std::vector<float>{2, 0}), Values(*pComma, 1));
}

TEST(KRF2DPlotDataBlock, RefusesBadTables)
{
    KRFLog log;
    // The separator is judged in the first pass already, so there is no block to read afterwards.
    // The word COMMA is illegal, although the character itself is accepted.
    auto pSeparator = NewParser("plotdata-separator", "*KRF-1.00\n*2DPLOTDATA 6\n%SEPARATOR COMMA\n");
    EXPECT_FALSE(pSeparator->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Illegal separator specified\nBlock Type: *2DPLOTDATA. ID: 6"));

    struct Case
    {
        const char* pszName;
        std::string lines;
        const char* pszMessage;
    };
    // These tables name no separator and are split at blanks. The row "3" has one field for two
    // names. In "1  2 3" the two blanks are not merged, for then its three fields would fit the
    // three names and the row would pass.
    const Case aCases[] = {
        {"short-row", "%VARIABLE_NAMES\na b\n%DATA\n1 2\n3\n", "Illegal 2D plot line:\n'3'%"},
        {"two-separators", "%VARIABLE_NAMES\na b c\n%DATA\n1  2 3\n", "Illegal 2D plot line:\n'1  2 3'%"},
        {"no-names", "%DATA\n1 2\n", "No data"},
    };
    // One log serves all cases, which works because each expected message differs: the two about
    // illegal lines quote the line itself.
    for (const Case& c : aCases)
    {
        std::unique_ptr<KRFParser> pParser;
        KRF2DPlotDataBlock* pBlock = ParsedTable(pParser, std::string("plotdata-bad-") + c.pszName, c.lines);
        ASSERT_TRUE(pBlock);
        EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }

    KRFParser writer(KRString(L""));
    KRF2DPlotDataBlock empty(&writer, 2);
    WrittenBlock("plotdata-no-series", empty, false, false, false);
    EXPECT_TRUE(log.Contains("No series in block"));
    // Variables are declared but no row was added, so there is no place for a value and the setter
    // refuses it.
    KRF2DPlotDataBlock table(&writer, 3);
    table.SetNumVariables(2);
    EXPECT_FALSE(table.SetVariableValue(0, 1.0f));
    EXPECT_TRUE(log.Contains("Inconsistent data"));
}

TEST(KRF2DPlotDataBlock, WritesAndReadsEveryForm)
{
    struct Form
    {
        const char* pszName;
        bool bBinary;
        bool bCompressed;
    };
    const Form aForms[] = {{"ascii", false, false}, {"binary", true, false}, {"compressed", true, true}};
    for (const Form& form : aForms)
    {
        const std::string name = std::string("plotdata-rt-") + form.pszName;
        KRFParser writer(KRString(L""));
        KRF2DPlotDataBlock block(&writer, 4);
        block.SetName(KRString(L"curves"));
        block.SetNumVariables(3);
        const wchar_t* apszNames[] = {L"step", L"time", L"energy"};
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_TRUE(block.SetVariableName(v, KRString(apszNames[v])));
            EXPECT_TRUE(block.SetVariableUnit(v, KRString(L"u")));
            // The types run 2, 1, 0 against the index, so a type stored under the wrong variable
            // shows.
            EXPECT_TRUE(block.SetVariableType(v, 2 - v));
        }
        for (int r = 0; r < 1000; ++r)
        {
            // A row has to be added before its values are set, since the setter takes a variable
            // but no row. Row 5 gets 1.25, 0.25 and -0.75. Multiples of a quarter are exact as
            // floats and short as decimals, so the comparison after the round trip can ask for
            // equality even in ASCII.
            block.AddRow();
            for (int v = 0; v < 3; ++v)
                EXPECT_TRUE(block.SetVariableValue(v, 0.25f * r - v));
        }
        const std::string bytes = WrittenBlock(name, block, form.bBinary, form.bCompressed, true);
        auto pParser = NewParser(name + "-in", bytes);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
        KRF2DPlotDataBlock* pRead = BlockOf<KRF2DPlotDataBlock>(*pParser, KRF_2DPLOTDATA, 4);
        ASSERT_TRUE(pRead && pRead->ReadBlock()) << name;
        EXPECT_EQ(std::wstring(L"curves"), krftest::Text(pRead->GetName())) << name;
        EXPECT_EQ(1000, pRead->GetNumRows()) << name;
        EXPECT_EQ(Texts(*block.GetVariableNames()), Texts(*pRead->GetVariableNames())) << name;
        EXPECT_EQ(2, pRead->GetVariableTypes()->Get(0)) << name;
        EXPECT_EQ(0, pRead->GetVariableTypes()->Get(2)) << name;
        // Units exist in ASCII only.
        EXPECT_EQ(0, pRead->GetVariableUnits()->GetNumItems()) << name;
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(Values(block, v), Values(*pRead, v)) << name;
    }
}

// Pins a mended fault: rows longer than a line of 8191 characters were split
// over two lines, which the reader refuses, and the write reported success.
TEST(KRF2DPlotDataBlock, RefusesToWriteRowsLongerThanALine)
{
    KRFParser writer(KRString(L""));
    KRF2DPlotDataBlock block(&writer, 4);
    // The names v0 to v599 add up to 2290 characters before separators, well within a line, so it
    // is the row of values that decides.
    block.SetNumVariables(600);
    for (int v = 0; v < 600; ++v)
        EXPECT_TRUE(block.SetVariableName(v, KRString::MakeFormWide(L"v%d", v)));
    block.AddRow();
    // Eight characters for each value make 4800, and with 599 separators 5399, below the limit of
    // 8191.
    for (int v = 0; v < 600; ++v)
        EXPECT_TRUE(block.SetVariableValue(v, 1.0f));
    // 600 values of "1.000000" and separators fit a line.
    const std::string bytes = WrittenBlock("plotdata-wide-fits", block, false, false, true);
    auto pParser = NewParser("plotdata-wide-fits-in", bytes);
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRF2DPlotDataBlock* pRead = BlockOf<KRF2DPlotDataBlock>(*pParser, KRF_2DPLOTDATA, 4);
    ASSERT_TRUE(pRead && pRead->ReadBlock());
    EXPECT_EQ(600, pRead->GetNumVariables());

    // Overwrites the values of the same single row. "123456.500000" has 13 characters, so the row
    // grows to 7800 and 599 separators, 8399 in all, which is past the limit.
    for (int v = 0; v < 600; ++v)
        EXPECT_TRUE(block.SetVariableValue(v, 123456.5f));
    KRFLog log;
    // The refused write leaves nothing of the block in the file, not even its keyword line.
    EXPECT_EQ("*KRF-1.00\n\n", WrittenBlock("plotdata-wide", block, false, false, false));
    EXPECT_TRUE(log.Contains("A row of the table is longer than a line of 8191 characters"));
    // The binary form has no lines.
    WrittenBlock("plotdata-wide-binary", block, true, false, true);
}

TEST(KRF2DPlotDataBlock, RefusesMalformedBinaryTables)
{
    // Builds a binary file around one table. The section's size is stated truthfully, so a test
    // can make the two counts alone disagree with the data.
    auto file = [](int iNumVariables, int iNumRows, const std::string& section) {
        return Bytes().Header(1).Ints({1034, 6, 96, static_cast<int>(section.size())}).Text80("t").Ints(
                   {iNumVariables, iNumRows}).str() +
               section + Bytes().Int(-999).str();
    };
    // One variable of two rows: 80 bytes of name, 4 of type and two floats of 4 give 92 bytes,
    // just what the counts 1 and 2 call for.
    const std::string section = Bytes().Text80("a").Int(0).Float(1.0f).Float(2.0f).str();
    KRFLog log;
    auto pGood = NewParser("plotdata-binary-good", file(1, 2, section));
    ASSERT_TRUE(pGood->ParseFile(nullptr));
    KRF2DPlotDataBlock* pBlock = BlockOf<KRF2DPlotDataBlock>(*pGood, KRF_2DPLOTDATA, 6);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ((std::vector<float>{1, 2}), Values(*pBlock, 0));

    // A million rows would need 4,000,084 bytes where the section has 92. The first pass lets the
    // count through, and the read must refuse it.
    auto pRows = NewParser("plotdata-binary-rows", file(1, 1000000, section));
    ASSERT_TRUE(pRows->ParseFile(nullptr));
    pBlock = BlockOf<KRF2DPlotDataBlock>(*pRows, KRF_2DPLOTDATA, 6);
    ASSERT_TRUE(pBlock);
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));

    // The product of the two counts is about 4.6e18, and four bytes for each value go beyond a
    // signed 64-bit number. A size that wrapped around could look small enough to fit.
    auto pHuge = NewParser("plotdata-binary-huge", file(2147483647, 2147483647, section));
    ASSERT_TRUE(pHuge->ParseFile(nullptr));
    pBlock = BlockOf<KRF2DPlotDataBlock>(*pHuge, KRF_2DPLOTDATA, 6);
    ASSERT_TRUE(pBlock);
    EXPECT_FALSE(pBlock->ReadBlock());

    // Unlike counts that are too large, a negative one is refused in the first pass.
    auto pNegative = NewParser("plotdata-binary-negative", file(-1, 2, section));
    EXPECT_FALSE(pNegative->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Illegal number of variables or rows found."));
}

// Pins a mended fault: a binary table of no rows sized its value arrays by
// the count of 0, which is asserted (fatal for a host that stops on
// assertions). Such a table reads, with its variables and no values; one of
// no variables is refused as before.
TEST(KRF2DPlotDataBlock, ReadsBinaryTablesWithoutRows)
{
    const struct
    {
        int iNumVariables;
        int iNumRows;
        std::string section;
    } cases[] = {{1, 0, Bytes().Text80("a").Int(0).str()},
                 {2, 0, Bytes().Text80("a").Text80("b").Ints({0, 0}).str()},
                 {0, 3, std::string()},
                 {0, 0, std::string()}};
    for (const auto& c : cases)
    {
        const std::string name = std::to_string(c.iNumVariables) + " variables " + std::to_string(c.iNumRows) + " rows";
        SCOPED_TRACE(name);
        const std::string file = Bytes().Header(1).Ints({1034, 6, 96, static_cast<int>(c.section.size())}).Text80("t")
                                     .Ints({c.iNumVariables, c.iNumRows})
                                     .str() +
                                 c.section + Bytes().Int(-999).str();
        auto pParser = NewParser("plotdata-binary-empty", file);
        ASSERT_TRUE(pParser->ParseFile(nullptr));
        KRF2DPlotDataBlock* pBlock = BlockOf<KRF2DPlotDataBlock>(*pParser, KRF_2DPLOTDATA, 6);
        ASSERT_TRUE(pBlock);
        // Made anew for each case, so that the "No data" of one case can't satisfy the check of
        // the next.
        KRFLog log;
        if (c.iNumVariables == 0)
        {
            EXPECT_FALSE(pBlock->ReadBlock());
            EXPECT_TRUE(log.Contains("No data"));
            continue;
        }
        ASSERT_TRUE(pBlock->ReadBlock());
        EXPECT_EQ(c.iNumVariables, pBlock->GetNumVariables());
        EXPECT_EQ(0, pBlock->GetNumRows());
        ASSERT_EQ(c.iNumVariables, pBlock->GetVariableNames()->GetNumItems());
        // The name shows that the section itself was read, and not only the counts in front of it.
        EXPECT_EQ(std::wstring(L"a"), krftest::Text((*pBlock->GetVariableNames())[0]));
    }
}

namespace {

// A compressed file of one 2D plot data block: iNumVariables stated, and no
// rows, over the stream of a section of iNumRecords variables of zeros (84
// bytes each); its stored size (its size word aside) goes to *piStored.
std::string CompressedZeroVariables(int iNumVariables, int iNumRecords, long long* piStored)
{
    // A record is 80 bytes of name and 4 of type. As all of them are zero, the order of names and
    // types makes no difference, and the same stream serves any stated count up to iNumRecords.
    // For 20000 records, 1,680,000 bytes are packed.
    const std::string section = krfhostile::CompressedSection(std::string(84u * iNumRecords, '\0'));
    *piStored = static_cast<long long>(section.size()) - 4;
    return Bytes().Header(2, 4, 1).Ints({1034, 6, 96, static_cast<int>(section.size())}).Text80("t")
               .Ints({iNumVariables, 0})
               .Raw(section)
               .Int(-999)
               .str();
}

} // namespace

// Pins a mended fault: the variable count of a compressed file was held
// only against what its stream unpacks to, and a table of no rows reads
// whole from zeros, each variable a name, a type and a value array: 407
// bytes stood for 4 million variables (657 MB) and opened. Each variable takes a byte of
// the section as stored: the bound stands on the stored size exactly, and
// one variable more is refused in the first pass, although the stream holds
// it; a plain file's count past its section fails the read of the block
// alone, as before.
TEST(KRF2DPlotDataBlock, VariablesOfACompressedFileTakeAStoredByteEach)
{
    long long iStored = 0;
    // Called only for the stored size; the file it returns is dropped. That size depends on the
    // number of records and not on the stated count, so it is the same for the files built below.
    CompressedZeroVariables(1, 20000, &iStored);
    // The stream holds more variables than it stores bytes.
    ASSERT_GT(iStored, 1);
    // Leaves room for one variable above the limit that the stream still holds, so the refusal
    // further down can't come from the unpacked size.
    ASSERT_LT(iStored, 20000);
    const int iAtLimit = static_cast<int>(iStored);
    auto pParser = NewParser("plotdata-compressed-limit", CompressedZeroVariables(iAtLimit, 20000, &iStored));
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRF2DPlotDataBlock* pBlock = BlockOf<KRF2DPlotDataBlock>(*pParser, KRF_2DPLOTDATA, 6);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(iAtLimit, pBlock->GetVariableNames()->GetNumItems());

    // The count is one above the stored size, with the same stream as before. The first pass must
    // fail, and the parser must not hand out a block for it.
    auto pPast = NewParser("plotdata-compressed-past", CompressedZeroVariables(iAtLimit + 1, 20000, &iStored));
    KRFLog log;
    EXPECT_FALSE(pPast->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
    EXPECT_EQ(nullptr, BlockOf<KRF2DPlotDataBlock>(*pPast, KRF_2DPLOTDATA, 6));

    // A plain section of 84 bytes holds one variable, while the count of 2 calls for 168.
    const std::string variable = Bytes().Text80("a").Int(0).str();
    auto pPlain = NewParser("plotdata-plain-past", Bytes().Header(1).Ints({1034, 6, 96, 84}).Text80("t").Ints({2, 0})
                                                       .str() +
                                                       variable + Bytes().Int(-999).str());
    ASSERT_TRUE(pPlain->ParseFile(nullptr));
    KRF2DPlotDataBlock* pPlainBlock = BlockOf<KRF2DPlotDataBlock>(*pPlain, KRF_2DPLOTDATA, 6);
    ASSERT_TRUE(pPlainBlock);
    // A log of its own, because the earlier one already holds the same message from the compressed
    // file.
    KRFLog plainLog;
    EXPECT_FALSE(pPlainBlock->ReadBlock());
    EXPECT_TRUE(plainLog.Contains("Block data too short for its item count"));
}
