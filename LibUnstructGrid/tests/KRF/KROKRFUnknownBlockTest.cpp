#include "KRF/KROKRFUnknownBlock.h"

#include "KRFTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using krftest::Bytes;
using krftest::KRFLog;
using krftest::OpenParser;
using krftest::Path;
using krftest::ReadFile;
using krftest::TempPath;
using krftest::Text;

namespace {

bool NextBlock(KRFParser& parser, KRFBlockType* pType, int* piID)
{
    bool bEOF = false;
    return parser.FindNextBlock(pType, piID, &bEOF) && !bEOF;
}

} // namespace

TEST(KRFUnknownBlock, PassesOverABinaryBlockAndKnowsItsSize)
{
    // A settings block (type id 1018) with a header record of 20 bytes and a
    // data section of 6 bytes, then a node block.
    const std::string sFile = Bytes(true)
                                  .Header(1)
                                  .Ints({1018, 7, 20, 6, 1, 2, 3})
                                  .Raw("abcdef")
                                  .Int(-999)
                                  .Ints({1001, 1, 8, 0, -999})
                                  .str();
    std::unique_ptr<KRFParser> pParser = OpenParser("unknown-binary", sFile);
    KRFBlockType type = KRF_NODES;
    int iID = 0;
    ASSERT_TRUE(NextBlock(*pParser, &type, &iID));
    EXPECT_EQ(KRF_SETTINGS, type);
    KRFUnknownBlock block(pParser.get(), 1002, type);
    EXPECT_EQ(KRF_UNKNOWN, block.GetType());
    EXPECT_EQ(KRF_SETTINGS, block.GetOrigType());
    EXPECT_EQ(1002, block.GetID());
    ASSERT_TRUE(block.ParseBlock());
    EXPECT_TRUE(block.IsParsed());
    EXPECT_EQ(26, block.GetSize());
    EXPECT_EQ(L"*UNKNOWN - ID: 1002", Text(block.GetBlockInfo()));

    ASSERT_TRUE(NextBlock(*pParser, &type, &iID));
    EXPECT_EQ(KRF_NODES, type);

    // Reading goes back to the block and checks its extent again.
    ASSERT_TRUE(block.ReadBlock());
    EXPECT_TRUE(block.IsRead());
    int iWord = 0;
    ASSERT_TRUE(pParser->ReadOneInt(&iWord));
    EXPECT_EQ(1001, iWord);
    block.FreeBlock();
    EXPECT_TRUE(block.IsRead());
    EXPECT_TRUE(block.ReadBlock());
}

TEST(KRFUnknownBlock, FailsWithoutTheEndMarker)
{
    const std::string sFile = Bytes().Header(1).Ints({1019, 1, 8, 4, 5, 6}).str();
    std::unique_ptr<KRFParser> pParser = OpenParser("unknown-no-marker", sFile);
    KRFBlockType type = KRF_NODES;
    int iID = 0;
    ASSERT_TRUE(NextBlock(*pParser, &type, &iID));
    KRFUnknownBlock block(pParser.get(), 1001, type);
    KRFLog log;
    EXPECT_FALSE(block.ParseBlock());
    EXPECT_FALSE(block.IsParsed());
    EXPECT_TRUE(log.Contains("End of block marker not found at expected position.\nBlock Type: *UNKNOWN. ID: 1001"));
}

TEST(KRFUnknownBlock, PassesOverASCIILinesUpToTheNextKeyword)
{
    std::unique_ptr<KRFParser> pParser =
        OpenParser("unknown-ascii", "*KRF-1.00\n*ITEMS 4\n%OPTION 1\nitem 1\n# note\nitem 2\n*NODES 2\n1 0 0 0\n");
    KRFBlockType type = KRF_NODES;
    int iID = 0;
    ASSERT_TRUE(NextBlock(*pParser, &type, &iID));
    EXPECT_EQ(KRF_ITEMS, type);
    KRFUnknownBlock block(pParser.get(), 1001, type);
    ASSERT_TRUE(block.ParseBlock());
    EXPECT_EQ(-1, block.GetSize());
    KRString sLine;
    ASSERT_TRUE(pParser->ReadLine(&sLine));
    EXPECT_EQ(L"*NODES 2\n", Text(sLine));
    // There is no data section to check in a text file.
    EXPECT_FALSE(block.ReadBlock());
    EXPECT_FALSE(block.IsRead());
}

TEST(KRFUnknownBlock, AnASCIIBlockMayEndTheFile)
{
    std::unique_ptr<KRFParser> pParser = OpenParser("unknown-ascii-last", "*KRF-1.00\n*SETTINGS 1\na\nb\n");
    KRFBlockType type = KRF_NODES;
    int iID = 0;
    ASSERT_TRUE(NextBlock(*pParser, &type, &iID));
    KRFUnknownBlock block(pParser.get(), 1002, type);
    KRFLog log;
    ASSERT_TRUE(block.ParseBlock());
    EXPECT_EQ(0u, log.Count());
    bool bEOF = false;
    ASSERT_TRUE(pParser->FindNextBlock(&type, &iID, &bEOF));
    EXPECT_TRUE(bEOF);
}

TEST(KRFUnknownBlock, IsNeverWritten)
{
    const std::string path = TempPath("unknown-write");
    KRFParser parser(KRString(L""));
    parser.SetOutputFile(Path(path));
    ASSERT_TRUE(parser.CreateOutputFile(true, false));
    KRFUnknownBlock block(&parser, 0, KRF_PARTATTRIBUTES);
    EXPECT_FALSE(block.WriteBlock());
    ASSERT_TRUE(parser.CloseOutputFile());
    EXPECT_EQ(16u, ReadFile(path).size());
}

TEST(KRFUnknownBlock, ReadingABlockWithoutLinesReportsTheHeaderSkip)
{
    std::unique_ptr<KRFParser> pParser = OpenParser("unknown-empty-ascii", "*KRF-1.00\n*PARTATTRIBUTES 0\n");
    KRFBlockType type = KRF_NODES;
    int iID = 0;
    ASSERT_TRUE(NextBlock(*pParser, &type, &iID));
    KRFUnknownBlock block(pParser.get(), iID, type);
    ASSERT_TRUE(block.ParseBlock());
    KRFLog log;
    EXPECT_FALSE(block.ReadBlock());
    EXPECT_TRUE(log.Contains("Error skipping header\nBlock Type: *UNKNOWN. ID: 0"));
}
