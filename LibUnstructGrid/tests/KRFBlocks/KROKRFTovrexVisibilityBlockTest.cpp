/*
 * Takes visibility blocks, which list result block ids per step, through two stages: the parser's
 * first pass, which refuses bad directives and header counts, and ReadBlock, which builds the id
 * lists. Text cases go through ParsedText; binary ones are assembled by BinaryVisibility, whose
 * arguments let the stated counts differ from the bytes that follow. ReadVisibility serves tests
 * that expect a good read, while tests of refusals call ReadBlock themselves and look for the
 * message in a KRFLog opened beforehand. Id lookups take the step number less one, but step names
 * and times are taken by position.
 */
#include "KRFBlocks/KROKRFTovrexVisibilityBlock.h"

#include "KRFBlocksTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::ParsedBinary;
using krftest::ParsedText;

namespace {

// Uses EXPECT because gtest's fatal ASSERT macros need a function that returns void. A failure
// here does not stop the test and the result may be null, so callers check the pointer and IsRead
// before they go on.
KRFTovrexVisibilityBlock* ReadVisibility(KRFParser& parser)
{
    auto* pBlock = BlockOf<KRFTovrexVisibilityBlock>(parser, KRF_TOVREXVISIBILITY, 1);
    EXPECT_TRUE(pBlock);
    if (pBlock)
    {
        EXPECT_TRUE(pBlock->ReadBlock());
    }
    return pBlock;
}

} // namespace

TEST(KRFTovrexVisibilityBlock, ReadsAsciiSteps)
{
    struct Case
    {
        const char* pszName;
        std::string body;
        // Expected step numbers in block order; ids holds the list of the step at the same
        // position.
        std::vector<int> aiNumbers;
        std::vector<std::vector<int>> ids;
    };
    // Ids before a "%STEP" line belong to an implied step 1. While there are no ids yet, a further
    // "%STEP" renumbers the first step, so 2 and then 3 leave the single step 3. After ids it
    // opens a new step, which is kept even when it stays empty, as step 2 of the last case.
    const Case aCases[] = {
        {"no-step", "5, 6\n", {1}, {{5, 6}}},
        // A range stands for every id in it, 8 too, which the file lacks.
        {"renumbered-first", "%STEP 2\n%STEP 3\n7-9\n", {3}, {{7, 8, 9}}},
        {"empty-middle", "1\n%STEP 2\n%STEP 3\n4,\n5\n", {1, 2, 3}, {{1}, {}, {4, 5}}},
    };
    for (const Case& c : aCases)
    {
        auto pParser = ParsedText(std::string("visibility-") + c.pszName,
                                  "*TOVREXVISIBILITY 1\n" + c.body + "*RESULTS 7\n*RESULTS 9\n");
        KRFTovrexVisibilityBlock* pBlock = ReadVisibility(*pParser);
        ASSERT_TRUE(pBlock && pBlock->IsRead()) << c.pszName;
        ASSERT_EQ(static_cast<int>(c.aiNumbers.size()), pBlock->GetNumSteps()) << c.pszName;
        for (size_t s = 0; s < c.aiNumbers.size(); ++s)
        {
            // The index follows the step number, not the position: the single step 3 of
            // "renumbered-first" is asked for with index 2.
            const int iStepIndex = c.aiNumbers[s] - 1;
            ASSERT_EQ(static_cast<int>(c.ids[s].size()), pBlock->GetNumResultBlocks(iStepIndex)) << c.pszName;
            for (size_t k = 0; k < c.ids[s].size(); ++k)
                EXPECT_EQ(c.ids[s][k], pBlock->GetResultBlockID(iStepIndex, static_cast<int>(k))) << c.pszName;
        }
        EXPECT_EQ(c.aiNumbers.back(), pBlock->GetLastStepNumber()) << c.pszName;
    }
}

// Pins a mended fault: "1-400000000" in a file of 60 bytes made 400 million
// ids (4.7 GB) when the block was read. Ranges that stand for more ids than
// the file has bytes are refused before any id of them is made.
TEST(KRFTovrexVisibilityBlock, RefusesRangesOfMoreIdsThanTheFileHasBytes)
{
    auto pParser = ParsedText("visibility-wide-range",
                              "*TOVREXVISIBILITY 1\n1-400000000\n%STEP 2\n-8, 9-400000000\n*RESULTS 7\n*RESULTS 9\n");
    // The first pass lets the wide ranges through, so the block exists and the refusal has to come
    // from ReadBlock. ReadVisibility does not fit here, since it expects the read to succeed.
    auto* pBlock = BlockOf<KRFTovrexVisibilityBlock>(*pParser, KRF_TOVREXVISIBILITY, 1);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("The block's id ranges name more blocks than the file could list"));
}

TEST(KRFTovrexVisibilityBlock, StepLookupsAndOptions)
{
    auto pParser = ParsedText("visibility-lookups", "*TOVREXVISIBILITY 1\n%DESCRIPTION \"Deleted\"\n%DEFAULTINVISIBLE\n"
                                                    "%STEP 1\n%STEPTIME 0.5\n3\n%STEP 5\n%STEPNAME \"five\"\n4\n");
    KRFTovrexVisibilityBlock* pBlock = ReadVisibility(*pParser);
    ASSERT_TRUE(pBlock && pBlock->IsRead());
    EXPECT_FALSE(pBlock->GetDefaultVisible());
    EXPECT_EQ(std::wstring(L"Deleted"), std::wstring(~pBlock->GetName()));
    EXPECT_EQ(-1, pBlock->GetNumResultBlocks(-1));
    // Steps 1 and 5 are stored. Index 3, step 4, falls in the gap and gets the ids of step 1;
    // index 100 lies past the end and gets those of step 5.
    EXPECT_EQ(3, pBlock->GetResultBlockID(3, 0));
    EXPECT_EQ(4, pBlock->GetResultBlockID(4, 0));
    EXPECT_EQ(4, pBlock->GetResultBlockID(100, 0));
    // Step 5 holds one id, so position 1 is out of range and gives -1.
    EXPECT_EQ(-1, pBlock->GetResultBlockID(4, 1));
    EXPECT_EQ(0.5f, pBlock->GetStepTimes()[0]);
    // FLT_MAX marks a step without a "%STEPTIME" line. The 1 is the place of step 5 in the table,
    // not its number.
    EXPECT_EQ(FLT_MAX, pBlock->GetStepTimes()[1]);
    EXPECT_EQ(std::wstring(L"five"), std::wstring(~pBlock->GetStepNames()[1]));
    // The id names no *RESULTS block.
    KRFLog log;
    EXPECT_FALSE(pBlock->VerifyBlock());
    EXPECT_TRUE(log.Contains("Results block (*RESULTS) with ID = 3 not found in file. Referenced in step 1"));
    pBlock->FreeBlock();
    EXPECT_EQ(-1, pBlock->GetNumResultBlocks(0));
    // Once the lists are freed there are no ids left to look up, so the check that failed above
    // passes.
    EXPECT_TRUE(pBlock->VerifyBlock());
    EXPECT_FALSE(pBlock->WriteBlock());
}

TEST(KRFTovrexVisibilityBlock, RefusesBadText)
{
    // The id line makes step 1, and the 10000 "%STEP" lines add 2 to 10001. Without that id,
    // "%STEP" lines would renumber the first step, as in "renumbered-first", and not add to the
    // count.
    std::string manySteps = "*TOVREXVISIBILITY 1\n1\n";
    for (int i = 0; i < 10000; ++i)
        manySteps += "%STEP " + std::to_string(i + 2) + "\n";
    struct Case
    {
        const char* pszName;
        std::string text;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"directive", "*TOVREXVISIBILITY 1\n%OTHER\n", "Illegal directive found."},
        {"too-many-steps", manySteps, "Too many steps in Geometry block"},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        // Starts as true, so the check below passes only if the parse has set it to false.
        bool bParsed = true;
        ParsedText(std::string("visibility-bad-") + c.pszName, c.text, &bParsed);
        EXPECT_FALSE(bParsed) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
    // A step name between two id lines of one step splits its run.
    auto pParser = ParsedText("visibility-split", "*TOVREXVISIBILITY 1\n1\n%STEPNAME \"x\"\n2\n");
    auto* pBlock = BlockOf<KRFTovrexVisibilityBlock>(*pParser, KRF_TOVREXVISIBILITY, 1);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    // The first pass accepts the split run; the mismatch shows when the ids are read.
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("ReadCommaSeparatedData: Internal error. To many values found."));
}

namespace {

// The data section holds two steps whatever the arguments say: step 3 with two ids (100 bytes) and
// step 1 with none (92 bytes). iStoredSteps and iStoredIDs change the stated counts alone, which
// is how the forged cases are made.
std::string BinaryVisibility(int iOwnSize, int iDefault, int iStoredSteps, int iStoredIDs = 2)
{
    Bytes data;
    data.Int(3).Text80(" three ").Float(1.5f).Int(iStoredIDs).Ints({11, 12});
    data.Int(1).Text80("").Float(2.5f).Int(0);
    Bytes header;
    header.Int(iOwnSize).Int(static_cast<int>(data.str().size())).Text80("vis").Ints({iDefault, iStoredSteps});
    std::string record = header.str();
    // The header fields take 96 bytes: two sizes, 80 of name, the default and the step count. An
    // own size of 92 cuts off the step count; 100 adds four zero bytes that the reader has to
    // skip.
    record.resize(static_cast<size_t>(iOwnSize), '\0');
    return Bytes().Ints({1012, 1}).Raw(record).Raw(data.str()).Int(-999).str();
}

} // namespace

TEST(KRFTovrexVisibilityBlock, ReadsBinarySteps)
{
    // A stored default of 2 must count as visible, so the flag is not simply compared with 1.
    auto pParser = ParsedBinary("visibility-binary", BinaryVisibility(100, 2, 2));
    KRFTovrexVisibilityBlock* pBlock = ReadVisibility(*pParser);
    ASSERT_TRUE(pBlock && pBlock->IsRead());
    EXPECT_TRUE(pBlock->GetDefaultVisible());
    EXPECT_EQ(std::wstring(L"vis"), std::wstring(~pBlock->GetName()));
    EXPECT_EQ(std::wstring(L"three"), std::wstring(~pBlock->GetStepNames()[0]));
    // Steps 3, 1 in file order: the last is 1, and only exact indices find
    // a step.
    EXPECT_EQ(1, pBlock->GetLastStepNumber());
    EXPECT_EQ(12, pBlock->GetResultBlockID(2, 1));
    // 0 means a step that lists no ids, while -1 below means that no step was found.
    EXPECT_EQ(0, pBlock->GetNumResultBlocks(0));
    EXPECT_EQ(-1, pBlock->GetNumResultBlocks(1));
}

TEST(KRFTovrexVisibilityBlock, RefusesForgedBinaryCounts)
{
    struct Case
    {
        const char* pszName;
        std::string block;
        bool bParses;
        const char* pszMessage;
    };
    // The step count stands in the header, so the first three cases fail in the first pass. The id
    // count stands inside the data section and is met by ReadBlock: 1 << 26 ids of four bytes
    // would need 256 MB, against 192 bytes present.
    const Case aCases[] = {
        {"own-size-92", BinaryVisibility(92, 1, 2), false, "Illegal header size found."},
        {"steps-beyond", BinaryVisibility(96, 1, 100000), false, "Block data too short for its item count"},
        {"negative-steps", BinaryVisibility(96, 1, -2), false, "Illegal number of steps found."},
        {"ids-beyond", BinaryVisibility(96, 1, 2, 1 << 26), true, "Block data too short for its item count"},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        bool bParsed = false;
        auto pParser = ParsedBinary(std::string("visibility-forged-") + c.pszName, c.block, &bParsed);
        EXPECT_EQ(c.bParses, bParsed) << c.pszName;
        if (bParsed)
        {
            auto* pBlock = BlockOf<KRFTovrexVisibilityBlock>(*pParser, KRF_TOVREXVISIBILITY, 1);
            ASSERT_TRUE(pBlock) << c.pszName;
            EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
            // A refused read must leave no step behind, not even one partly filled.
            EXPECT_EQ(-1, pBlock->GetNumResultBlocks(0)) << c.pszName;
        }
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}
