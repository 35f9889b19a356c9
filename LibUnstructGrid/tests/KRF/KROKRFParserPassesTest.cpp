/*
 * Runs whole-file parses, block creation, lookups and block reading against small KRF files, both
 * ASCII and binary, that the tests write themselves. ParseFile makes a first pass that finds the
 * blocks and files them by type and id. Contents are loaded later, by ReadBlock on one block or by
 * ReadBlocks from the current file position, so a test calls SkipHeader between the two passes.
 * RecordingProgress and VerifiedBlock are hooks that the parser calls back, and KRFLog collects
 * the messages that the tests compare. Refused input shows up as a false or null result, in most
 * cases with a logged message.
 */
#include "KRF/KROKRFParser.h"

#include "KRFBlockTestSupport.h"

#include "../Foundation/EngineTestSupport.h"
#include "KRF/KROKRFBlockDB.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRFBlocks/KROKRFUserBlock.h"
#include "KRF/KROKRFUnknownBlock.h"
#include "Foundation/KROProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::Path;
using krftest::TempPath;
using krftest::TestBlock;

namespace {

// Records what the parse reports and aborts at a chosen report.
class RecordingProgress : public KRProgress
{
public:
    // The default of -1 never equals a report count, so such an object only records and lets the
    // parse run to its end.
    explicit RecordingProgress(int iAbortAtReport = -1) : m_iAbortAtReport(iAbortAtReport) {}

    std::vector<int> m_aiReports;
    std::vector<std::wstring> m_messages;

protected:
    void OnUpdateProgress(int iPctCompl) override { m_aiReports.push_back(iPctCompl); }
    // The comparison is for equality with the number of reports so far. With 0 a check made before
    // the first report already aborts; with 5 the abort comes at a check made while exactly five
    // reports are recorded.
    bool OnCheckAbort() override { return static_cast<int>(m_aiReports.size()) == m_iAbortAtReport; }
    // The text is copied into a std::wstring, so the record does not depend on the lifetime of the
    // parser's string.
    void OnUpdateMessage(const KRString& sMessage) override { m_messages.push_back(std::wstring(~sMessage)); }

private:
    int m_iAbortAtReport;
};

// A block of a chosen type whose check fails or passes, counting its calls.
class VerifiedBlock : public TestBlock
{
public:
    // The counter belongs to the caller and must exist whenever VerifyBlock can run. Keeping it
    // outside the block lets a test read the count without touching a block that the parser holds.
    VerifiedBlock(KRFParser* pParser, int iBlockID, bool bVerifies, int* piNumVerified)
        : TestBlock(pParser, iBlockID, KRF_USER), m_bVerifies(bVerifies), m_piNumVerified(piNumVerified)
    {
    }
    bool VerifyBlock() override
    {
        ++*m_piNumVerified;
        return m_bVerifies;
    }

private:
    bool m_bVerifies;
    int* m_piNumVerified;
};

// The ids come back in the parser's index order, unsorted here, so callers can compare that order
// too. Each index stays below the count, which is why the returned block is used without a null
// test.
std::vector<int> IDsOfType(KRFParser& parser, KRFBlockType blockType)
{
    std::vector<int> ids;
    for (int i = 0; i < parser.GetNumBlocks(blockType); ++i)
        ids.push_back(parser.GetBlockByIndex(blockType, i)->GetID());
    return ids;
}

// A binary block whose header record holds only its own size and data size.
std::string BinaryBlockBytes(int iTypeID, int iBlockID, const std::string& data = std::string())
{
    return Bytes().Block(iTypeID, iBlockID, data).str();
}

} // namespace

// ---------------------------------------------------------------------------
// ParseFile

TEST(KRFParser, ParseFileFilesEveryBlockOfAFile)
{
    // NODES 0 stands last in both files although its id is the lowest, so the id list below shows
    // sorting and not file order. The settings block has id 7 in both files, which is not the id
    // it is filed under.
    const std::string ascii = "*KRF-1.00\n"
                              "*NODES 1\n1 2 3\n"
                              "*MATERIALS 2\n%ALPHA 0.5\n"
                              "*DESCRIPTION 3\n%BEGIN\ntext\n%END\n"
                              "*USER 4\n%WHATEVER\n1 2 3\n"
                              "*SETTINGS 7\nanything\n"
                              "*NODES 0\n4 5 6\n";
    // The first node block spelled out: type 1001, id 1, a header record of 16 bytes (its own
    // size, the data size 12 and two more words), 12 data bytes and the end marker -999. The last
    // node block has a data size of 0, so the marker follows its header record directly.
    const std::string binary = Bytes().Header(1).str() + Bytes().Ints({1001, 1, 16, 12, 0, 1, 0, 0, 0, -999}).str() +
                               BinaryBlockBytes(1021, 4, "abcd") + BinaryBlockBytes(1018, 7) +
                               Bytes().Ints({1036, 5, 20, 0, 500, 0, 4, -999}).str() +
                               Bytes().Ints({1001, 0, 16, 0, 0, 0, -999}).str();
    for (const std::string& file : {ascii, binary})
    {
        // The first character tells the two encodings apart, and the flag is streamed into the
        // failure messages to name the file that failed.
        const bool bASCII = file[0] == '*';
        auto pParser = NewParser("passes-every-block", file);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << bASCII;
        EXPECT_TRUE(pParser->IsFileParsed());
        // Six ASCII blocks: NODES 1 and 0, MATERIALS 2, DESCRIPTION 3, USER 4 and the settings
        // placeholder. Five binary ones: NODES 1 and 0, USER 4, the settings placeholder and
        // PROPERTIES 5.
        EXPECT_EQ(bASCII ? 6 : 5, pParser->GetNumBlocks()) << bASCII;
        EXPECT_EQ((std::vector<int>{0, 1}), IDsOfType(*pParser, KRF_NODES)) << bASCII;
        EXPECT_TRUE(BlockOf<KRFUserBlock>(*pParser, KRF_USER, 4)) << bASCII;
        // "*PROPERTIES_NEW" (binary only) joins the "*PROPERTIES" blocks;
        // "*SETTINGS" is one placeholder under "*UNKNOWN" with id 1002.
        EXPECT_EQ(!bASCII, pParser->GetBlock(KRF_PROPERTIES, 5) != nullptr) << bASCII;
        EXPECT_EQ(0, pParser->GetNumBlocks(KRF_PROPERTIES_NEW)) << bASCII;
        KRFUnknownBlock* pSettings = BlockOf<KRFUnknownBlock>(*pParser, KRF_UNKNOWN, 1002);
        ASSERT_TRUE(pSettings) << bASCII;
        EXPECT_EQ(KRF_SETTINGS, pSettings->GetOrigType());
        for (int i = 0; i < pParser->GetNumBlocks(); ++i)
        {
            EXPECT_TRUE(pParser->GetBlock(i)->IsParsed()) << i;
            EXPECT_EQ(pParser.get(), pParser->GetBlock(i)->GetParser()) << i;
        }
        // Blocks read their contents on demand from the file kept open.
        KRFNodeBlock* pNodes = BlockOf<KRFNodeBlock>(*pParser, KRF_NODES, 1);
        ASSERT_TRUE(pNodes && pNodes->ReadBlock()) << bASCII;
        EXPECT_EQ(1, pNodes->GetSize());
    }
}

// Each row must fail the parse, leave the file marked as not parsed and log all of its messages.
// Some rows expect two: one from the place that found the trouble and one from the caller that
// passed the failure on.
TEST(KRFParser, ParseFileReportsFilesItCannotTake)
{
    struct Case
    {
        const char* pszName;
        std::string contents;
        std::vector<std::string> messages;
    };
    const Case aCases[] = {
        {"no-blocks-ascii", "*KRF-1.00\n# nothing\n\n", {"No blocks found in KRF file"}},
        {"no-blocks-binary", Bytes().Header(2, 4, 1).str(), {"No blocks found in KRF file"}},
        {"bad-header", "*KRX-1.00\n*NODES 1\n", {"Illegal KRF ASCII header", "has an error in the header"}},
        {"version-3", "*KRF-3.00\n*NODES 1\n", {"Wrong KRF file version", "has an error in the header"}},
        {"dummy1", "*KRF-1.00\n*NODES 1\n*DUMMY1 2\n", {"Illegal block type"}},
        {"dummy2", "*KRF-1.00\n*DUMMY2 2\n", {"Illegal block type"}},
        {"binary-dummy1", Bytes().Header(1).str() + BinaryBlockBytes(1002, 1), {"Illegal block type"}},
        // A newer writer's block kind is passed over, which leaves no block.
        {"binary-newer-kind-only", Bytes().Header(1).str() + BinaryBlockBytes(1037, 1),
         {"No blocks found in KRF file"}},
        {"no-keyword-line", "*KRF-1.00\n1 2 3\n", {"Block Not Found."}},
        {"block-fails", "*KRF-1.00\n*MATERIALS 4\n%GLOW 1\n", {"Unknown Identifier found in block.",
                                                                   "Error parsing block. Type: 3 ID: 4"}},
        {"two-geometries", "*KRF-1.00\n*TOVREXGEOMETRY 1\n*TOVREXGEOMETRY 2\n",
         {"More than one *TOVREXGEOMETRY block specified. A KRF file should only contain one *TOVREXGEOMETRY "
          "block with ID = 1.",
          "has illegal block IDs"}},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("passes-refused-") + c.pszName, c.contents);
        // A fresh log for each row keeps a message of an earlier row from satisfying a later one.
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_FALSE(pParser->IsFileParsed()) << c.pszName;
        for (const std::string& message : c.messages)
            EXPECT_TRUE(log.Contains(message)) << c.pszName << ": " << message;
    }

    KRFLog log;
    // An empty name is refused with a message of its own, different from the one for a named file
    // that cannot be opened.
    KRFParser unnamed(KRString(L""));
    EXPECT_FALSE(unnamed.ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("KRF Parser: No file specified."));
    KRFParser missing(Path(TempPath("passes-missing.krf")));
    EXPECT_FALSE(missing.ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Error opening KRF file: '" + TempPath("passes-missing.krf") + "'"));
}

TEST(KRFParser, LaterBlockOfTheSameTypeAndIDReplacesTheEarlier)
{
    // The two NODES 3 blocks hold one and two nodes, so the size tells which one survived. The
    // settings blocks have the ids 1 and 2 in the file, yet both become UNKNOWN 1002 and therefore
    // collide as well.
    auto pParser = NewParser("passes-duplicate",
                             "*KRF-1.00\n*NODES 3\n1 1 1\n*NODES 3\n2 2 2\n3 3 3\n*SETTINGS 1\n*SETTINGS 2\n");
    KRFLog log;
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Duplicate block replaced: Blocktype: *NODES, ID: 3"));
    // Replacing a block is a warning and no error: the parse goes on and succeeds. AddBlock
    // behaves differently and refuses a pair of type and id that is already taken.
    EXPECT_EQ(zvl::Logger::LL_WARNING, log.LevelOf("Duplicate block replaced: Blocktype: *NODES"));
    EXPECT_TRUE(log.Contains("Duplicate block replaced: Blocktype: *UNKNOWN, ID: 1002"));
    // Four blocks in the file leave two: NODES 3 and UNKNOWN 1002.
    EXPECT_EQ(2, pParser->GetNumBlocks());
    KRFNodeBlock* pNodes = BlockOf<KRFNodeBlock>(*pParser, KRF_NODES, 3);
    ASSERT_TRUE(pNodes && pNodes->ReadBlock());
    EXPECT_EQ(2, pNodes->GetSize()) << "the later block";
}

TEST(KRFParser, ParseFileReportsProgressAndStopsOnAbort)
{
    // Fifty small blocks make the progress advance in many steps, enough for the abort after the
    // fifth report further down.
    std::string file = "*KRF-1.00\n";
    for (int i = 0; i < 50; ++i)
        file += "*NODES " + std::to_string(i) + "\n1 2 3\n4 5 6\n";
    {
        auto pParser = NewParser("passes-progress", file);
        RecordingProgress progress;
        ASSERT_TRUE(pParser->ParseFile(&progress));
        EXPECT_EQ(std::vector<std::wstring>{L"Parsing KRF file..."}, progress.m_messages);
        ASSERT_FALSE(progress.m_aiReports.empty());
        // The last report must be 100, and the loop below demands strictly rising values, so 100
        // can appear only once.
        EXPECT_EQ(100, progress.m_aiReports.back());
        for (size_t i = 1; i < progress.m_aiReports.size(); ++i)
            EXPECT_LT(progress.m_aiReports[i - 1], progress.m_aiReports[i]) << "reported once per change";
    }
    // 0 aborts before anything was reported, 5 in the middle of the parse. In both cases the
    // blocks found up to then must be gone afterwards.
    for (int iAbortAt : {0, 5})
    {
        auto pParser = NewParser("passes-abort", file);
        RecordingProgress progress(iAbortAt);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(&progress)) << iAbortAt;
        EXPECT_TRUE(log.Contains("Action aborted by user")) << iAbortAt;
        EXPECT_EQ(0, pParser->GetNumBlocks()) << iAbortAt;
    }
}

// Goes through all four combinations of fast parsing and check result. The block added by hand
// joins the two blocks of the file, and its counter tells whether the parse called VerifyBlock.
TEST(KRFParser, VerifiesEveryBlockWhenFastParsingIsOff)
{
    for (bool bFast : {true, false})
    {
        for (bool bVerifies : {true, false})
        {
            auto pParser = NewParser("passes-verify", "*KRF-1.00\n*NODES 1\n1 2 3\n*MATERIALS 2\n");
            EXPECT_TRUE(pParser->FastParsing()) << "the default";
            pParser->SetFastParsing(bFast);
            int iNumVerified = 0;
            ASSERT_TRUE(pParser->AddBlock(new VerifiedBlock(pParser.get(), 9, bVerifies, &iNumVerified)));
            const bool bParsed = pParser->ParseFile(nullptr);
            // The check result counts only with fast parsing off: fast and failing still parses,
            // while slow and failing is the one combination that makes ParseFile return false.
            EXPECT_EQ(bFast || bVerifies, bParsed) << bFast << bVerifies;
            EXPECT_EQ(bFast ? 0 : 1, iNumVerified) << bFast << bVerifies;
            // The count is 3 in the failing combination too: a failed check, unlike an abort,
            // leaves the blocks in the parser.
            EXPECT_EQ(3, pParser->GetNumBlocks());
        }
    }
}

TEST(KRFParser, ResetDropsBlocksAndRestoresFastParsing)
{
    auto pParser = NewParser("passes-reset", "*KRF-1.00\n*NODES 1\n1 2 3\n");
    // Moves the setting away from its default of true, so that the value after Reset shows a real
    // change.
    pParser->SetFastParsing(false);
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    pParser->Reset();
    EXPECT_EQ(0, pParser->GetNumBlocks());
    EXPECT_TRUE(pParser->FastParsing());
    EXPECT_FALSE(pParser->IsFileParsed());
}

// ---------------------------------------------------------------------------
// CreateBlock

TEST(KRFParser, CreatesTheBlockOfEveryType)
{
    // CreateBlock needs no input file, so a parser without a file name is enough here.
    KRFParser parser(KRString(L""));
    // Starts below the first type and runs past the last one, which brings illegal values at both
    // ends through the same loop.
    for (int iType = -1; iType <= KRF_NUM_BLOCK_TYPES; ++iType)
    {
        const KRFBlockType blockType = static_cast<KRFBlockType>(iType);
        KRFLog log;
        KRFBlock* pBlock = parser.CreateBlock(blockType, 40);
        // KRF_UNKNOWN itself cannot be asked for, although placeholders carry that type: they come
        // about only by asking for one of the types listed further down.
        const bool bIllegal = iType < 0 || iType >= KRF_UNKNOWN || iType == KRF_DUMMY1 || iType == KRF_DUMMY2;
        if (bIllegal)
        {
            EXPECT_FALSE(pBlock) << iType;
            EXPECT_TRUE(log.Contains("Illegal block type")) << iType;
            continue;
        }
        ASSERT_TRUE(pBlock) << iType;
        // A new block starts without a reference, and adding it to a parser brings the count to 1,
        // as the AddBlock test shows. Until then it is the caller's to let go.
        EXPECT_EQ(0, pBlock->GetRefCount()) << iType;
        EXPECT_EQ(&parser, pBlock->GetParser()) << iType;
        EXPECT_FALSE(pBlock->IsParsed()) << iType;
        KRFBlockType expectedType = blockType;
        int iExpectedID = 40;
        if (blockType == KRF_PROPERTIES_NEW)
            expectedType = KRF_PROPERTIES;
        if (blockType == KRF_PARTATTRIBUTES || blockType == KRF_SETTINGS || blockType == KRF_ITEMS)
        {
            expectedType = KRF_UNKNOWN;
            // Asked for with id 40, a settings block gets 1002 and an items block 1001, while part
            // attributes keep 40. The fixed ids keep the placeholders of different kinds apart, as
            // they all share the type KRF_UNKNOWN.
            iExpectedID = blockType == KRF_SETTINGS ? 1002 : blockType == KRF_ITEMS ? 1001 : 40;
            ASSERT_TRUE(dynamic_cast<KRFUnknownBlock*>(pBlock)) << iType;
            EXPECT_EQ(blockType, dynamic_cast<KRFUnknownBlock*>(pBlock)->GetOrigType()) << iType;
        }
        EXPECT_EQ(expectedType, pBlock->GetType()) << iType;
        EXPECT_EQ(iExpectedID, pBlock->GetID()) << iType;
        pBlock->Release();
        EXPECT_EQ(0u, log.Count()) << iType;
    }
    EXPECT_FALSE(parser.CreateBlock(KRF_ILLEGAL_BLOCK_TYPE, 1));
    EXPECT_EQ(0, parser.GetNumBlocks()) << "created blocks are added nowhere";
}

// A binary block is passed over by the sizes in its header record, so sizes that do not lead to an
// end marker inside the file must fail the parse and file no block.
TEST(KRFParser, RefusesBinaryBlocksWithoutTheirExtent)
{
    struct Case
    {
        const char* pszName;
        std::string block;
        const char* pszMessage;
    };
    // In the second row 8 header bytes and 4 data bytes lead to a word that is 0 instead of -999.
    // In the last row 0x7ffffff0 plus the 8 header bytes still fits a 32-bit int, so it is the
    // length of the file that refuses it and not an overflow.
    const Case aCases[] = {
        {"long-record", Bytes().Ints({1021, 1, 1028, 0, -999}).str(), "Error parsing block."},
        {"no-end-marker", Bytes().Ints({1021, 1, 8, 4, 0, 0}).str(),
         "End of block marker not found at expected position."},
        {"negative-data-size", Bytes().Ints({1021, 1, 8, -8, -999}).str(), "Illegal data size found."},
        {"data-beyond-the-file", Bytes().Ints({1021, 1, 8, 0x7ffffff0, -999}).str(), "Error parsing block."},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("extent-") + c.pszName, Bytes().Header(1).str() + c.block);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        EXPECT_EQ(0, pParser->GetNumBlocks()) << c.pszName;
    }
}

// ---------------------------------------------------------------------------
// Lookups and AddBlock

TEST(KRFParser, FindsBlocksByTypeIDAndPosition)
{
    // The NODES ids come in the order 0, 4, 2 and leave gaps at 1 and 3, which the lookups below
    // use for sorting, for missing ids and for the next unused id.
    auto pParser = NewParser("passes-lookups",
                             "*KRF-1.00\n*NODES 0\n*NODES 4\n*NODES 2\n*MATERIALS 7\n*RESULTS 1\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    EXPECT_EQ(5, pParser->GetNumBlocks());
    EXPECT_EQ(3, pParser->GetNumBlocks(KRF_NODES));
    EXPECT_EQ(0, pParser->GetNumBlocks(KRF_COLORS));
    EXPECT_EQ((std::vector<int>{0, 2, 4}), IDsOfType(*pParser, KRF_NODES));
    EXPECT_FALSE(pParser->GetBlockByIndex(KRF_NODES, 3)) << "index equal to the count";
    EXPECT_FALSE(pParser->GetBlockByIndex(KRF_NODES, -1));
    EXPECT_EQ(2, pParser->GetBlockIndex(KRF_NODES, 4));
    EXPECT_EQ(-1, pParser->GetBlockIndex(KRF_NODES, 3));
    // The unused id is one above the highest, 4 + 1 = 5, and the gaps at 1 and 3 are not filled. A
    // type without blocks starts at 0.
    EXPECT_EQ(5, pParser->GetUnusedBlockID(KRF_NODES));
    EXPECT_EQ(0, pParser->GetUnusedBlockID(KRF_COLORS));
    EXPECT_EQ(4, pParser->GetBlock(KRF_NODES, 4)->GetID());
    EXPECT_FALSE(pParser->GetBlock(KRF_NODES, 1));

    // Over all types: types ascending, ids ascending within a type.
    std::vector<std::pair<int, int>> order;
    // GetBlock with one argument takes a position over all types and ends the loop by returning
    // null, whereas the form with two arguments looks up a type and an id.
    for (int i = 0; pParser->GetBlock(i); ++i)
        order.push_back({pParser->GetBlock(i)->GetType(), pParser->GetBlock(i)->GetID()});
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {0, 4}, {3, 7}, {8, 1}}), order);
    EXPECT_FALSE(pParser->GetBlock(5));
    EXPECT_FALSE(pParser->GetBlock(-1));

    // From here on the types lie outside the valid range. The object stays in force to the end of
    // the test, so that the calls can return their fallback values: null for a block, -1 for an
    // index and 0 for a count or an unused id.
    krtest::ContinueOnAssert continueOnAssert;
    EXPECT_FALSE(pParser->GetBlock(KRF_ILLEGAL_BLOCK_TYPE, 0));
    EXPECT_FALSE(pParser->GetBlockByIndex(static_cast<KRFBlockType>(37), 0));
    EXPECT_EQ(-1, pParser->GetBlockIndex(static_cast<KRFBlockType>(-1), 0));
    EXPECT_EQ(0, pParser->GetNumBlocks(KRF_ILLEGAL_BLOCK_TYPE));
    EXPECT_EQ(0, pParser->GetUnusedBlockID(KRF_ILLEGAL_BLOCK_TYPE));
}

TEST(KRFParser, AddBlockTakesOnlyNewTypeAndIDPairs)
{
    // Declared before the parsers and so destroyed after them: the TestBlocks get a pointer to it,
    // and the parser still holds one of them when the test ends.
    int iDeleted = 0;
    KRFParser parser(KRString(L""));
    KRFParser other(KRString(L""));
    EXPECT_FALSE(parser.AddBlock(nullptr));

    // The block is built for the other parser on purpose: adding it must move it to the parser
    // that takes it, and that parser holds one reference.
    KRFNodeBlock* pFirst = new KRFNodeBlock(&other, 3);
    ASSERT_TRUE(parser.AddBlock(pFirst));
    EXPECT_EQ(&parser, pFirst->GetParser());
    EXPECT_EQ(1, pFirst->GetRefCount());

    KRFNodeBlock second(&other, 3);
    // This block lives on the stack, so the test holds a reference of its own to keep the count
    // from dropping to zero during the refused call.
    second.AddRef();
    EXPECT_FALSE(parser.AddBlock(&second));
    EXPECT_EQ(pFirst, parser.GetBlock(KRF_NODES, 3));
    EXPECT_EQ(&other, second.GetParser());

    // A second block with the same negative id is refused too, and stays the
    // caller's.
    TestBlock* pNegative = new TestBlock(&other, -4, KRF_NODES, &iDeleted);
    ASSERT_TRUE(parser.AddBlock(pNegative));
    TestBlock* pAgain = new TestBlock(&other, -4, KRF_NODES, &iDeleted);
    EXPECT_FALSE(parser.AddBlock(pAgain));
    EXPECT_EQ(0, iDeleted);
    EXPECT_EQ(0, pAgain->GetRefCount());
    // The refused block has no reference and was not deleted by the call, so the caller has to
    // delete it.
    delete pAgain;
    EXPECT_EQ(2, parser.GetNumBlocks(KRF_NODES));
}

// ---------------------------------------------------------------------------
// ReadBlocks

TEST(KRFParser, ReadBlocksReadsEveryBlockFromThePosition)
{
    const std::string ascii = "*KRF-1.00\n*NODES 1\n1 2 3\n*MATERIALS 2\n%ALPHA 0.5\n*DESCRIPTION 3\n%BEGIN\n"
                              "text\n%END\n*NODES 4\n%WITH_ID\n7 1 1 1\n";
    const std::string binary = Bytes().Header(1).str() + Bytes().Ints({1001, 1, 16, 12, 0, 1, 0, 0, 0, -999}).str() +
                               BinaryBlockBytes(1018, 7, "ab") + Bytes().Ints({1001, 4, 16, 0, 0, 0, -999}).str();
    for (const std::string& file : {ascii, binary})
    {
        const bool bASCII = file[0] == '*';
        auto pParser = NewParser("passes-read-blocks", file);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << bASCII;
        KRFNodeBlock* pFirst = BlockOf<KRFNodeBlock>(*pParser, KRF_NODES, 1);
        // A block read before is passed over.
        ASSERT_TRUE(pFirst && pFirst->ReadBlock());
        // ParseFile leaves the file at its end, and ReadBlocks starts at the current position.
        // Without this step back to the first block it would find nothing to read.
        ASSERT_TRUE(pParser->SkipHeader()) << bASCII;
        ASSERT_TRUE(pParser->ReadBlocks()) << bASCII;
        for (int i = 0; i < pParser->GetNumBlocks(); ++i)
            EXPECT_TRUE(pParser->GetBlock(i)->IsRead()) << bASCII << " block " << i;
        // Still one node: passing over the block in the second run did not append its data again.
        EXPECT_EQ(1, pFirst->GetSize());
    }
}

TEST(KRFParser, ReadBlocksStopsAtABlockThatDoesNotRead)
{
    // The bad index x passes ParseFile, since the first pass does not read the element data, and
    // comes to light only in ReadBlocks.
    auto pParser = NewParser("passes-read-blocks-fail", "*KRF-1.00\n*NODES 1\n1 2 3\n*ELEMENTS 2\n%NODES #1\n%TRIANGLES\n1 2 x\n*NODES 3\n4 5 6\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFLog log;
    // The first pass leaves the file at its end: nothing to read there.
    EXPECT_FALSE(pParser->ReadBlocks());
    EXPECT_TRUE(log.Contains("No blocks found in KRF file"));

    ASSERT_TRUE(pParser->SkipHeader());
    EXPECT_FALSE(pParser->ReadBlocks());
    EXPECT_TRUE(log.Contains("Inconsistent data. Illegal one based indices"));
    EXPECT_TRUE(log.Contains("Error reading block. \nLine: 8\nContents: *NODES 3\n"));
    // Blocks before the failing one stay read, and blocks after it are not reached.
    EXPECT_TRUE(pParser->GetBlock(KRF_NODES, 1)->IsRead());
    EXPECT_FALSE(pParser->GetBlock(KRF_NODES, 3)->IsRead());
}
