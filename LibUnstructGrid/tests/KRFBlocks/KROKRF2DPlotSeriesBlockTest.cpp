/*
 * Drives the 2D plot series block from text files, hand-built binary and compressed byte streams,
 * and blocks filled in memory and written out. Input goes through a parser: ParseFile makes the
 * first pass and registers the block, BlockOf fetches it by type and id, and ReadBlock then loads
 * the points. Errors can surface in either stage, so the tests check which call fails as well as
 * the logged message. The write tests feed the written bytes to a second parser and compare the
 * two blocks.
 */
#include "KRFBlocks/KROKRF2DPlotSeriesBlock.h"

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

// Copies the items into a vector so that EXPECT_EQ compares contents instead of array pointers.
// The pointer is dereferenced unchecked, so it must not be null.
std::vector<float> Values(const KRFloatArray* pValues)
{
    return std::vector<float>(pValues->GetDataPtr(), pValues->GetDataPtr() + pValues->GetNumItems());
}

// A compressed file of one 2D plot series block: iNumSeries stated over the
// stream of a section of iNumRecords series of zeros (no points, 96 bytes
// each); its stored size (its size word aside) goes to *piStored.
std::string CompressedZeroSeries(int iNumSeries, int iNumRecords, long long* piStored)
{
    // A record is an 80-byte name and four ints, the last being the point count, so 96 zero bytes
    // read as an unnamed series without points.
    const std::string section = krfhostile::CompressedSection(std::string(96u * iNumRecords, '\0'));
    *piStored = static_cast<long long>(section.size()) - 4;
    // The stated count sits in the block header, outside the compressed section. Changing
    // iNumSeries therefore leaves the section and its stored size as they were.
    return Bytes().Header(2, 4, 1).Ints({1016, 3, 276, static_cast<int>(section.size())}).Text80("").Text80("")
               .Text80("")
               .Ints({0, 0, 0, 0, 0, 0, iNumSeries})
               .Raw(section)
               .Int(-999)
               .str();
}

} // namespace

TEST(KRF2DPlotSeriesBlock, ReadsASCIISeries)
{
    // The input mixes blanks and commas as separators, puts unreadable words among the numbers,
    // and sets an axis value after the last series.
    auto pParser = NewParser("plotseries-ascii",
                             "*KRF-1.00\n*2DPLOTSERIES 3\n%NAME \"chart\"\n%XAXIS_NAME \"t\"\n%XAXIS_MAX 2.5\n"
                             "%SERIES 1\n%SERIES 7\n%SERIES_NAME \"a\"\n%SERIES_COLOR 1 0.5 x\n0 1\n1 2\n2,x\n"
                             "%SERIES 2\n%SERIES_UNIT \"mm\"\n5 6\n6 7\n7 8\n%YAXIS_MIN -1\n*USER 1\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRF2DPlotSeriesBlock* pBlock = BlockOf<KRF2DPlotSeriesBlock>(*pParser, KRF_2DPLOTSERIES, 3);
    ASSERT_TRUE(pBlock);
    // Two %SERIES lines before the first point give one series.
    EXPECT_EQ(2, pBlock->GetSize());
    EXPECT_EQ(std::wstring(L"chart"), krftest::Text(pBlock->GetName()));
    EXPECT_EQ(2.5f, pBlock->GetAxisValue(1));
    EXPECT_EQ(-1.0f, pBlock->GetAxisValue(3));
    // The first pass has counted the series but loaded no points yet.
    EXPECT_EQ(0, pBlock->GetNumValues(0));
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ((std::vector<float>{0, 1, 2}), Values(pBlock->GetDataX(0)));
    // The unreadable y in "2,x" becomes FLT_MAX, so the point is kept and x and y stay the same
    // length.
    EXPECT_EQ((std::vector<float>{1, 2, FLT_MAX}), Values(pBlock->GetDataY(0)));
    EXPECT_EQ((std::vector<float>{6, 7, 8}), Values(pBlock->GetDataY(1)));
    EXPECT_EQ(0.5f, pBlock->GetSeriesColor(0).g);
    // An unreadable colour component becomes 0, unlike an unreadable point value.
    EXPECT_EQ(0.0f, pBlock->GetSeriesColor(0).b);
    // The second series has no %SERIES_COLOR line, which shows as -1.
    EXPECT_EQ(-1.0f, pBlock->GetSeriesColor(1).r);
    // Index 2 is one past the last series; the getter answers with a default of 1.
    EXPECT_EQ(1.0f, pBlock->GetSeriesColor(2).r);
    EXPECT_EQ(std::wstring(L"a"), krftest::Text(pBlock->GetSeriesNames().Get(0)));
    EXPECT_EQ(std::wstring(L"mm"), krftest::Text(pBlock->GetSeriesUnits().Get(1)));
    pBlock->FreeBlock();
    EXPECT_EQ(0, pBlock->GetNumValues(0));
    ASSERT_TRUE(pBlock->ReadBlock());
    // Three values, not six: reading again after FreeBlock replaces the points and does not append
    // to them.
    EXPECT_EQ(3, pBlock->GetNumValues(1));
}

// Bad text lines already fail ParseFile, whereas the binary blocks here pass it and fail only in
// ReadBlock.
TEST(KRF2DPlotSeriesBlock, RefusesBadBlocks)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"three-numbers", "1 2 3\n", "2 values (x y) must be specified on each line."},
        {"directive", "%TITLE \"x\"\n", "Illegal directive found."},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("plotseries-bad-") + c.pszName, "*KRF-1.00\n*2DPLOTSERIES 3\n" + c.lines);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *2DPLOTSERIES. ID: 3")) << c.pszName;
    }
    // This log serves the three cases below. Each expects a different message, so an earlier one
    // cannot satisfy a later check.
    KRFLog log;
    auto pNone = NewParser("plotseries-none", Bytes().Header(1).Ints({1016, 3, 276, 0}).Text80("").Text80("").Text80("")
                                                  .Ints({0, 0, 0, 0, 0, 0, 0, -999})
                                                  .str());
    ASSERT_TRUE(pNone->ParseFile(nullptr));
    KRF2DPlotSeriesBlock* pBlock = BlockOf<KRF2DPlotSeriesBlock>(*pNone, KRF_2DPLOTSERIES, 3);
    ASSERT_TRUE(pBlock);
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Error allocating memory"));

    KRFParser writer(KRString(L""));
    KRF2DPlotSeriesBlock empty(&writer, 4);
    // A block whose series count was never set must fail to write; the last argument is the
    // expected outcome.
    WrittenBlock("plotseries-no-series", empty, false, false, false);
    EXPECT_TRUE(log.Contains("No series in block"));

    // The 96-byte section holds just the record of one series, which claims 1000 points. At 8
    // bytes a point, 8000 more bytes would have to follow.
    auto pShort = NewParser("plotseries-short", Bytes().Header(1).Ints({1016, 3, 276, 96}).Text80("").Text80("")
                                                    .Text80("")
                                                    .Ints({0, 0, 0, 0, 0, 0, 1})
                                                    .Text80("s")
                                                    .Ints({0, 0, 0, 1000})
                                                    .Int(-999)
                                                    .str());
    ASSERT_TRUE(pShort->ParseFile(nullptr));
    pBlock = BlockOf<KRF2DPlotSeriesBlock>(*pShort, KRF_2DPLOTSERIES, 3);
    ASSERT_TRUE(pBlock);
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
}

TEST(KRF2DPlotSeriesBlock, WritesAndReadsEveryForm)
{
    // Form 0 is text, 1 is binary and 2 is compressed binary.
    for (int iForm = 0; iForm < 3; ++iForm)
    {
        const std::string name = "plotseries-rt-" + std::to_string(iForm);
        KRFParser writer(KRString(L""));
        KRF2DPlotSeriesBlock block(&writer, 5);
        block.SetName(KRString(L"plot"));
        block.SetYAxisName(KRString(L"force"));
        block.SetNumSeries(2);
        block.SetSeriesName(0, KRString(L"left"));
        block.SetSeriesUnit(1, KRString(L"kN"));
        // Even i go to series 0 and odd i to series 1, 200 points each; i = 5 adds (2.5, -5) to
        // series 1. Multiples of 0.5 are exact in a float, so the comparison below can demand
        // equality.
        for (int i = 0; i < 400; ++i)
            block.AddSeriesValue(i % 2, 0.5f * i, -1.0f * i);
        const std::string bytes = WrittenBlock(name, block, iForm > 0, iForm > 1, true);
        if (iForm == 0)
        {
            // No axis value was read: none is written.
            EXPECT_EQ(std::string::npos, bytes.find("AXIS_M"));
        }
        auto pParser = NewParser(name + "-in", bytes);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
        KRF2DPlotSeriesBlock* pRead = BlockOf<KRF2DPlotSeriesBlock>(*pParser, KRF_2DPLOTSERIES, 5);
        ASSERT_TRUE(pRead && pRead->ReadBlock()) << name;
        ASSERT_EQ(2, pRead->GetSize()) << name;
        EXPECT_EQ(std::wstring(L"force"), krftest::Text(pRead->GetYAxisName())) << name;
        EXPECT_EQ(std::wstring(L"left"), krftest::Text(pRead->GetSeriesNames().Get(0))) << name;
        // Only the text form carries the series unit; after a binary round trip it is empty.
        EXPECT_EQ(iForm == 0 ? std::wstring(L"kN") : std::wstring(L""),
                  krftest::Text(pRead->GetSeriesUnits().Get(1)))
            << name;
        EXPECT_EQ(-1.0f, pRead->GetSeriesColor(1).r) << name;
        for (int s = 0; s < 2; ++s)
        {
            EXPECT_EQ(Values(block.GetDataX(s)), Values(pRead->GetDataX(s))) << name;
            EXPECT_EQ(Values(block.GetDataY(s)), Values(pRead->GetDataY(s))) << name;
        }
        if (iForm == 1)
        {
            // The data size field: 2 * 96 + 8 * 400.
            EXPECT_EQ(Bytes().Int(2 * 96 + 8 * 400).str(), bytes.substr(16 + 8 + 4, 4));
        }
    }
}

// Pins a mended fault: the series count of a compressed file was held only
// against what its stream unpacks to, and a series of no points reads whole
// from zeros, each one a name, a unit and two point arrays: 621 bytes
// stood for 4 million series (1 GB) and opened. Each series takes a byte
// of the section as stored: the bound stands on the stored size exactly,
// and one series more is refused in the first pass, although the stream
// holds it.
TEST(KRF2DPlotSeriesBlock, SeriesOfACompressedFileTakeAStoredByteEach)
{
    long long iStored = 0;
    // This call only measures the stored size; the file it returns is dropped.
    CompressedZeroSeries(1, 20000, &iStored);
    // The stream holds more series than it stores bytes.
    ASSERT_GT(iStored, 1);
    // The limit must stay below 20000 so that the stream still holds iAtLimit + 1 records.
    // Otherwise the refusal below could come from a stream that is too short, not from the stored
    // size.
    ASSERT_LT(iStored, 20000);
    const int iAtLimit = static_cast<int>(iStored);
    auto pParser = NewParser("plotseries-compressed-limit", CompressedZeroSeries(iAtLimit, 20000, &iStored));
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRF2DPlotSeriesBlock* pBlock = BlockOf<KRF2DPlotSeriesBlock>(*pParser, KRF_2DPLOTSERIES, 3);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(iAtLimit, pBlock->GetSize());
    EXPECT_EQ(iAtLimit, pBlock->GetSeriesNames().GetNumItems());

    auto pPast = NewParser("plotseries-compressed-past", CompressedZeroSeries(iAtLimit + 1, 20000, &iStored));
    KRFLog log;
    EXPECT_FALSE(pPast->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
    // A block refused in the first pass is not left in the parser.
    EXPECT_EQ(nullptr, BlockOf<KRF2DPlotSeriesBlock>(*pPast, KRF_2DPLOTSERIES, 3));

    // A plain file's count past its section fails the read of the block
    // alone, as before.
    auto pPlain = NewParser("plotseries-plain-past", Bytes().Header(1).Ints({1016, 3, 276, 96}).Text80("").Text80("")
                                                         .Text80("")
                                                         .Ints({0, 0, 0, 0, 0, 0, 2})
                                                         .Raw(std::string(96, '\0'))
                                                         .Int(-999)
                                                         .str());
    // Two series are stated over 96 bytes, room for one, yet the first pass accepts the file.
    ASSERT_TRUE(pPlain->ParseFile(nullptr));
    KRF2DPlotSeriesBlock* pPlainBlock = BlockOf<KRF2DPlotSeriesBlock>(*pPlain, KRF_2DPLOTSERIES, 3);
    ASSERT_TRUE(pPlainBlock);
    // A fresh log is needed because the earlier one already holds this same message from the
    // compressed file.
    KRFLog plainLog;
    EXPECT_FALSE(pPlainBlock->ReadBlock());
    EXPECT_TRUE(plainLog.Contains("Block data too short for its item count"));
}
