#include "KRFBlocks/KROKRFTovrexCommandBlock.h"
#include "KRFBlocks/KROKRFViewpointBlock.h"

#include "../KRF/KRFBlockTestSupport.h"
#include "../KRF/KRFHostileFiles.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

// Two binary viewpoint steps.
std::string BinaryViewpoints()
{
    Bytes section;
    for (int iStep = 1; iStep <= 2; ++iStep)
    {
        section.Int(iStep * 10).Text80("view").Float(0.5f * iStep);
        for (int k = 0; k < 9; ++k)
            section.Float(static_cast<float>(iStep * 100 + k));
    }
    return section.str();
}

} // namespace

TEST(KRFViewpointBlock, ReadsASCIISteps)
{
    auto pParser = NewParser("viewpoints-ascii", "*KRF-1.00\n*VIEWPOINTS 2\n%STEP 3\n%STEPNAME \"front\"\n"
                                                 "%STEPTIME 1.5\n1 2 3\n4 5 6\n0 0 1\n%STEP 4\n7 8 9\n1 1 1\n0 1 0\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFViewpointBlock* pBlock = BlockOf<KRFViewpointBlock>(*pParser, KRF_VIEWPOINTS, 2);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(2, pBlock->GetSize());
    KRVector eye;
    KRVector vrp;
    KRVector vup;
    ASSERT_TRUE(pBlock->GetViewpoint(1, &eye, &vrp, &vup));
    EXPECT_EQ(7.0, eye.x);
    EXPECT_EQ(1.0, vrp.z);
    EXPECT_EQ(1.0, vup.y);
    EXPECT_FALSE(pBlock->GetViewpoint(2, &eye, &vrp, &vup));
    EXPECT_FALSE(pBlock->GetViewpoint(-1, &eye, &vrp, &vup));
    EXPECT_EQ(3, pBlock->GetStepNumber(0));
    EXPECT_EQ(std::wstring(L"front"), krftest::Text(pBlock->GetStepName(0)));
    EXPECT_EQ(1.5f, pBlock->GetStepTime(0));
    EXPECT_EQ(FLT_MAX, pBlock->GetStepTime(1));
    EXPECT_EQ(std::wstring(L""), krftest::Text(pBlock->GetStepName(1)));
    pBlock->FreeBlock();
    ASSERT_TRUE(pBlock->GetViewpoint(0, &eye, &vrp, &vup));
    EXPECT_EQ(6.0, vrp.z);

    KRFLog log;
    EXPECT_FALSE(pBlock->WriteBlock());
    EXPECT_TRUE(log.Contains("KRFViewpointBlock::WriteBlock, not implemented yet"));
}

TEST(KRFViewpointBlock, RefusesBadASCIISteps)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"two-vectors", "%STEP 1\n1 2 3\n4 5 6\n%STEP 2\n1 2 3\n4 5 6\n7 8 9\n",
         "9 values (3 vectors) must be specified for each step."},
        {"two-vectors-at-end", "%STEP 1\n1 2 3\n4 5 6\n", "9 values (3 vectors) must be specified for each step."},
        {"four-vectors", "%STEP 1\n1 2 3\n4 5 6\n7 8 9\n1 1 1\n", "9 values (3 vectors) must be specified for each step."},
        {"four-numbers", "%STEP 1\n1 2 3 4\n", "3 values must be specified on each line."},
        {"name", "%NAME \"v\"\n", "Illegal directive found."},
        // Pin mended faults: vectors without "%STEP" made a block of no
        // steps whose read stored them at step 0; a step time between the
        // vectors was taken for a vector by the read.
        {"no-step", "1 2 3\n4 5 6\n7 8 9\n", "Each step of a viewpoint block must begin with %STEP."},
        {"time-between", "%STEP 1\n1 2 3\n%STEPTIME 2\n4 5 6\n7 8 9\n",
         "%STEPNAME and %STEPTIME must stand before the vectors of a step."},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("viewpoints-bad-") + c.pszName, "*KRF-1.00\n*VIEWPOINTS 2\n" + c.lines);
        KRFLog log;
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *VIEWPOINTS. ID: 2")) << c.pszName;
    }
}

// Pins a mended fault: binary steps were read straight from the file, so a
// compressed section gave compressed bytes as numbers.
TEST(KRFViewpointBlock, ReadsBinaryStepsThroughTheDataSection)
{
    const std::string section = BinaryViewpoints();
    for (bool bCompressed : {false, true})
    {
        // A compressed file's section carries a size word; -1: stored raw.
        const std::string stored = bCompressed ? Bytes().Int(-1).str() + section : section;
        const std::string file = Bytes().Header(bCompressed ? 2 : 1, 4, bCompressed ? 1 : 0).str() +
                                 Bytes().Ints({1014, 2, 92, static_cast<int>(stored.size())}).Text80(" cams ").Int(2)
                                     .str() +
                                 stored + Bytes().Int(-999).str();
        auto pParser = NewParser(bCompressed ? "viewpoints-binary-compressed" : "viewpoints-binary", file);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << bCompressed;
        KRFViewpointBlock* pBlock = BlockOf<KRFViewpointBlock>(*pParser, KRF_VIEWPOINTS, 2);
        ASSERT_TRUE(pBlock);
        EXPECT_EQ(std::wstring(L"cams"), krftest::Text(pBlock->GetName()));
        KRVector eye;
        KRVector vrp;
        KRVector vup;
        ASSERT_TRUE(pBlock->GetViewpoint(1, &eye, &vrp, &vup)) << bCompressed;
        EXPECT_EQ(200.0, eye.x);
        EXPECT_EQ(208.0, vup.z);
        EXPECT_EQ(20, pBlock->GetStepNumber(1));
        EXPECT_EQ(1.0f, pBlock->GetStepTime(1));
    }
    const std::string file = Bytes().Header(1).Ints({1014, 2, 92, static_cast<int>(section.size())}).Text80("c")
                                 .Int(3)
                                 .str() +
                             section + Bytes().Int(-999).str();
    auto pParser = NewParser("viewpoints-binary-count", file);
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFViewpointBlock* pBlock = BlockOf<KRFViewpointBlock>(*pParser, KRF_VIEWPOINTS, 2);
    KRFLog log;
    ASSERT_TRUE(pBlock);
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
}

namespace {

// A compressed file of one viewpoint block: iNumSteps stated over the
// stream of a section of iNumRecords steps of zeros (124 bytes each); its
// stored size (its size word aside) goes to *piStored.
std::string CompressedZeroViewpoints(int iNumSteps, int iNumRecords, long long* piStored)
{
    const std::string section = krfhostile::CompressedSection(std::string(124u * iNumRecords, '\0'));
    *piStored = static_cast<long long>(section.size()) - 4;
    return Bytes().Header(2, 4, 1).Ints({1014, 2, 92, static_cast<int>(section.size())}).Text80("zeros")
               .Int(iNumSteps)
               .Raw(section)
               .Int(-999)
               .str();
}

} // namespace

// Pins a mended fault: the step count of a compressed file was held only
// against what its stream unpacks to, and steps of zeros read whole, each
// a name, a time and three vectors: 500 bytes stood for 4 million steps
// (915 MB) and opened. Each step takes a byte of the section as stored: the
// bound stands on the stored size exactly, and one step more is refused in
// the first pass, although the stream holds it. A plain file's count past
// its section still fails the read of the block alone (above).
TEST(KRFViewpointBlock, StepsOfACompressedFileTakeAStoredByteEach)
{
    long long iStored = 0;
    CompressedZeroViewpoints(1, 20000, &iStored);
    // The stream holds more steps than it stores bytes.
    ASSERT_GT(iStored, 1);
    ASSERT_LT(iStored, 20000);
    const int iAtLimit = static_cast<int>(iStored);
    auto pParser = NewParser("viewpoints-compressed-limit", CompressedZeroViewpoints(iAtLimit, 20000, &iStored));
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFViewpointBlock* pBlock = BlockOf<KRFViewpointBlock>(*pParser, KRF_VIEWPOINTS, 2);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(iAtLimit, pBlock->GetSize());

    auto pPast = NewParser("viewpoints-compressed-past", CompressedZeroViewpoints(iAtLimit + 1, 20000, &iStored));
    KRFLog log;
    EXPECT_FALSE(pPast->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
    EXPECT_EQ(nullptr, BlockOf<KRFViewpointBlock>(*pPast, KRF_VIEWPOINTS, 2));
}

TEST(KRFTovrexCommandBlock, ReadsCommandsPerStep)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        std::vector<int> numCommands;
        std::vector<int> stepNumbers;
    };
    const Case aCases[] = {
        {"no-step", "%NAME \"cmds\"\nzoom 2\nrotate\n", {2}, {1}},
        {"two-steps-first", "%STEP 1\n%STEP 2\nzoom\n", {1}, {2}},
        {"command-steps-command", "a\n%STEP 2\n%STEP 3\nb\n%STARTUP\n", {1, 0, 1}, {1, 2, 3}},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("commands-") + c.pszName, "*KRF-1.00\n*TOVREXCOMMANDS 1\n" + c.lines);
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << c.pszName;
        KRFTovrexCommandBlock* pBlock = BlockOf<KRFTovrexCommandBlock>(*pParser, KRF_TOVREXCOMMANDS, 1);
        ASSERT_TRUE(pBlock) << c.pszName;
        ASSERT_EQ(static_cast<int>(c.numCommands.size()), pBlock->GetSize()) << c.pszName;
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        for (int s = 0; s < pBlock->GetSize(); ++s)
        {
            EXPECT_EQ(c.numCommands[s], pBlock->GetNumCommands(s)) << c.pszName;
            EXPECT_EQ(c.stepNumbers[s], pBlock->GetStepNumber(s)) << c.pszName;
        }
    }
    auto pParser = NewParser("commands-text", "*KRF-1.00\n*TOVREXCOMMANDS 1\n%NAME \"cmds\"\n%STARTUP\nzoom 2\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFTovrexCommandBlock* pBlock = BlockOf<KRFTovrexCommandBlock>(*pParser, KRF_TOVREXCOMMANDS, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_TRUE(pBlock->IsStartup());
    EXPECT_EQ(std::wstring(L"cmds"), krftest::Text(pBlock->GetName()));
    EXPECT_EQ(std::wstring(L"zoom 2\n"), krftest::Text(pBlock->GetCommand(0, 0)));
    EXPECT_EQ(0.0f, pBlock->GetStepTime(0));
    KRFLog log;
    EXPECT_FALSE(pBlock->WriteBlock());
    EXPECT_TRUE(log.Contains("KRFTovrexCommandBlock::WriteBlock, not implemented yet"));
}

TEST(KRFTovrexCommandBlock, RefusesBadBlocks)
{
    KRFLog log;
    std::string steps;
    for (int i = 0; i <= 10000; ++i)
        steps += "%STEP " + std::to_string(i + 1) + "\nc\n";
    auto pMany = NewParser("commands-many", "*KRF-1.00\n*TOVREXCOMMANDS 1\n" + steps);
    EXPECT_FALSE(pMany->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Too many steps in Geometry block"));
    auto pDirective = NewParser("commands-directive", "*KRF-1.00\n*TOVREXCOMMANDS 1\n%VIEW 2\n");
    EXPECT_FALSE(pDirective->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("Illegal directive found."));
    // Pins a mended fault: in a binary file the block read binary data as
    // text lines.
    auto pBinary = NewParser("commands-binary", Bytes().Header(1).Ints({1015, 1, 8, 4}).Raw("zoom").Int(-999).str());
    EXPECT_FALSE(pBinary->ParseFile(nullptr));
    EXPECT_TRUE(log.Contains("This block kind has no binary form and cannot stand in a binary file"));
}
