/*
 * Checks the step blocks of the KRF format, which map result steps to the ids of result blocks, in
 * their scalar, vector, displacement and transformation kinds. Most tests compose a file as text,
 * as raw bytes or through a writing parser, have it parsed, and look the block up by kind and id.
 * Parsing is the first pass and gives the step records; ReadBlock is the second and fills in their
 * id lists, so ExpectSteps calls it before comparing. The same Step list often serves as input and
 * as expectation. Tests of refused input also hold a KRFLog, made before the parse, and look for
 * the message.
 */
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"

#include "KRFBlocksTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using krftest::AllForms;
using krftest::Bytes;
using krftest::FileForm;
using krftest::KRFLog;
using krftest::ParsedBinary;
using krftest::ParsedText;
using krftest::WrittenAndParsed;

namespace {

// One step as a test writes it or expects it back. In the text cases a step without a %STEPTIME
// line is expected with FLT_MAX as its time, and its state id equals its step number.
struct Step
{
    int iNumber;
    const wchar_t* pszName;
    float fTime;
    int iStateID;
    std::vector<int> aiIDs;
};

// The four kinds, made by type.
std::unique_ptr<KRFResultStepBlock> NewStepBlock(KRFBlockType blockType, KRFParser* pParser, int iBlockID)
{
    switch (blockType)
    {
    case KRF_TOVREXSCALAR:
        return std::unique_ptr<KRFResultStepBlock>(new KRFTovrexScalarBlock(pParser, iBlockID));
    case KRF_TOVREXVECTOR:
        return std::unique_ptr<KRFResultStepBlock>(new KRFTovrexVectorBlock(pParser, iBlockID));
    case KRF_TOVREXDISPLACEMENT:
        return std::unique_ptr<KRFResultStepBlock>(new KRFTovrexDisplacementBlock(pParser, iBlockID));
    // The transformation kind has no case of its own, so a type outside the four would also end up
    // here. Callers pass values from s_aKinds.
    default:
        return std::unique_ptr<KRFResultStepBlock>(new KRFTovrexTransformationBlock(pParser, iBlockID));
    }
}

const KRFBlockType s_aKinds[] = {KRF_TOVREXSCALAR, KRF_TOVREXVECTOR, KRF_TOVREXDISPLACEMENT, KRF_TOVREXTRANSFORMATION};

// The cast gives null when the lookup finds nothing or finds a block that is no step block, so the
// tests assert the result before they use it.
KRFResultStepBlock* StepBlockOf(KRFParser& parser, KRFBlockType blockType, int iBlockID)
{
    return dynamic_cast<KRFResultStepBlock*>(parser.GetBlock(blockType, iBlockID));
}

// Builds a step record on the heap for each entry and hands it to AddStep; nothing here deletes it
// afterwards. A refused step fails the assertion, which leaves this helper but not the calling
// test, so the test goes on with the steps added so far.
void AddSteps(KRFResultStepBlock& block, const std::vector<Step>& steps)
{
    for (const Step& step : steps)
    {
        KRFResultStepInfo* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = step.iNumber;
        pStep->sName = KRString(step.pszName);
        pStep->fTime = step.fTime;
        pStep->iStateID = step.iStateID;
        for (int iID : step.aiIDs)
            pStep->aiResultBlockIDs.AddGrow(iID);
        ASSERT_TRUE(block.AddStep(pStep));
    }
}

// Loads the id lists through ReadBlock and then compares the steps by position, so the order of
// the list matters as well as its content. It may be called on a block already read, and must then
// find the same steps and ids, not doubled ones. The assertions leave this helper alone; the
// caller carries on after a failure.
void ExpectSteps(KRFResultStepBlock& block, const std::vector<Step>& steps, const std::string& context)
{
    ASSERT_TRUE(block.ReadBlock()) << context;
    ASSERT_EQ(static_cast<int>(steps.size()), block.GetNumSteps()) << context;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const KRFResultStepInfo& step = *static_cast<const KRFResultStepBlock&>(block).GetStep(static_cast<int>(i));
        const std::string where = context + " step " + std::to_string(i);
        EXPECT_EQ(steps[i].iNumber, step.iStepNumber) << where;
        EXPECT_EQ(std::wstring(steps[i].pszName), std::wstring(~step.sName)) << where;
        // Times are compared exactly, with no tolerance. The tests therefore use values a float
        // holds without rounding, such as 0.5, 0.125 and 12, or FLT_MAX, which has to survive the
        // trip unchanged.
        EXPECT_EQ(steps[i].fTime, step.fTime) << where;
        EXPECT_EQ(steps[i].iStateID, step.iStateID) << where;
        // Asserted rather than expected, because the loop below indexes the list that was read
        // with the length of the expected one.
        ASSERT_EQ(static_cast<int>(steps[i].aiIDs.size()), step.aiResultBlockIDs.GetNumItems()) << where;
        for (size_t k = 0; k < steps[i].aiIDs.size(); ++k)
            EXPECT_EQ(steps[i].aiIDs[k], step.aiResultBlockIDs[static_cast<int>(k)]) << where;
    }
}

} // namespace

TEST(KRFResultStepBlock, WrittenBlocksReadBackInEveryForm)
{
    // The numbers 1, 5 and 7 leave gaps, which the lookups by global step index further down
    // depend on. The id lists mix runs with single ids (3 to 5 and 9, 11 to 21 and 30), and the
    // middle step has no name and no ids, so an empty list is written and read too.
    const std::vector<Step> steps = {{1, L"first", 0.5f, 1, {3, 4, 5, 9}},
                                     {5, L"", FLT_MAX, 5, {}},
                                     {7, L"late", 12.0f, 7, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 30}}};
    for (const FileForm& form : AllForms())
    {
        for (KRFBlockType kind : s_aKinds)
        {
            const std::string context = std::string(form.pszName) + " kind " + std::to_string(kind);
            auto pParser = WrittenAndParsed("steps-" + std::to_string(kind), form, [&](KRFParser& writer) {
                std::unique_ptr<KRFResultStepBlock> pBlock = NewStepBlock(kind, &writer, 4);
                pBlock->SetName(KRString(L"Stress"));
                // The transformation kind carries a result id in both text and binary, the others
                // in binary alone. In text those others get -1 here and are expected back with
                // their own block id, 4, as result id.
                pBlock->SetResultID(kind == KRF_TOVREXTRANSFORMATION || form.bBinary ? 77 : -1);
                AddSteps(*pBlock, steps);
                if (auto* pDisplacement = dynamic_cast<KRFTovrexDisplacementBlock*>(pBlock.get()))
                {
                    pDisplacement->SetRelativeDisplacementResults(true);
                    pDisplacement->SetDefaultScaleFactor(2.5f);
                }
                EXPECT_TRUE(pBlock->WriteBlock()) << context;
            });
            KRFResultStepBlock* pBlock = StepBlockOf(*pParser, kind, 4);
            ASSERT_TRUE(pBlock) << context;
            // The step count is already known from parsing, before ReadBlock has loaded the id
            // lists.
            EXPECT_EQ(3, pBlock->GetNumSteps()) << context << ": first pass";
            ExpectSteps(*pBlock, steps, context);
            EXPECT_EQ(std::wstring(L"Stress"), std::wstring(~pBlock->GetName())) << context;
            EXPECT_EQ(kind == KRF_TOVREXTRANSFORMATION || form.bBinary ? 77 : 4, pBlock->GetResultID()) << context;
            if (auto* pDisplacement = dynamic_cast<KRFTovrexDisplacementBlock*>(pBlock))
            {
                EXPECT_TRUE(pDisplacement->GetRelativeDisplacementResults()) << context;
                // The scale factor of 2.5 comes back from binary forms; after a text form it is 1,
                // whereas the relative flag above survives in both.
                EXPECT_EQ(form.bBinary ? 2.5f : 1.0f, pDisplacement->GetDefaultScaleFactor()) << context;
            }
            // Lookups by global step index: a step stays in force up to the next.
            EXPECT_EQ(-1, pBlock->GetNumResultBlocks(-1)) << context;
            // A global step index is the step number less one. Index 0 is step 1 with four ids;
            // index 3 means number 4, which has no record, so step 1 still answers. Index 4 is
            // step 5, whose list is empty, and index 100 falls to the last step, 7, with its
            // twelve ids. An index below zero gives -1 instead of a count.
            EXPECT_EQ(4, pBlock->GetNumResultBlocks(0)) << context;
            EXPECT_EQ(4, pBlock->GetNumResultBlocks(3)) << context;
            EXPECT_EQ(0, pBlock->GetNumResultBlocks(4)) << context;
            EXPECT_EQ(12, pBlock->GetNumResultBlocks(100)) << context;
            // Index 2 means step 3, answered by step 1, whose fourth id is 9. Position 4 lies past
            // the end of that list and gives -1. Index 6 is step 7 itself, and position 11 is its
            // last id, 30.
            EXPECT_EQ(9, pBlock->GetResultBlockID(2, 3)) << context;
            EXPECT_EQ(-1, pBlock->GetResultBlockID(2, 4)) << context;
            EXPECT_EQ(30, pBlock->GetResultBlockID(6, 11)) << context;
            // Freed lists are read again.
            pBlock->FreeBlock();
            EXPECT_EQ(0, pBlock->GetNumResultBlocks(0)) << context;
            // FreeBlock empties the id lists but leaves the block usable: another ReadBlock has to
            // restore the same steps from the file.
            ExpectSteps(*pBlock, steps, context + " again");
        }
    }
}

// The section number is written as part of the name, so "Stress" with section 2 returns as "Stress
// (Section 2)". It is not turned back into a number on reading, which is why the section id is
// then -1.
TEST(KRFResultStepBlock, ScalarNameCarriesTheSectionInAscii)
{
    auto pParser = WrittenAndParsed("steps-section", AllForms()[0], [](KRFParser& writer) {
        KRFTovrexScalarBlock block(&writer, 2);
        block.SetName(KRString(L"Stress"));
        block.SetResultSection(2);
        AddSteps(block, {{1, L"", FLT_MAX, 1, {1}}});
        EXPECT_TRUE(block.WriteBlock());
    });
    auto* pBlock = dynamic_cast<KRFTovrexScalarBlock*>(StepBlockOf(*pParser, KRF_TOVREXSCALAR, 2));
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(std::wstring(L"Stress (Section 2)"), std::wstring(~pBlock->GetName()));
    EXPECT_EQ(-1, pBlock->GetSectionID());
}

TEST(KRFResultStepBlock, ReadsAsciiStepSections)
{
    struct Case
    {
        const char* pszName;
        std::string body;
        std::vector<Step> steps;
    };
    // Data without a %STEP line belongs to step 1. Until the first data has come, a %STEP line
    // renumbers the step already open: 3 followed by 4 leaves one step, 4, which keeps the name
    // given under 3. Once data has been seen, a further %STEP opens a new record, so "empty-step"
    // keeps step 2 with no ids although no data follows it. Sections out of order end up sorted by
    // number, as 5, 1, 3 becomes 1, 3, 5.
    const Case aCases[] = {
        // A range stands for every id in it, 4 too, which the file lacks.
        {"no-step-lines", "1, 2\n3-5\n", {{1, L"", FLT_MAX, 1, {1, 2, 3, 4, 5}}}},
        {"first-step-renumbered", "%NAME \"a\"\n%STEP 5\n%STEPTIME 0.5\n7\n", {{5, L"", 0.5f, 5, {7}}}},
        {"two-numbers-before-data", "%STEP 3\n%STEPNAME \"x\"\n%STEP 4\n8\n", {{4, L"x", FLT_MAX, 4, {8}}}},
        // Pins a mended fault: sections out of step order were paired with
        // list positions and got each other's ids.
        {"out-of-order", "%STEP 5\n1, 2\n%STEP 1\n%STEPNAME \"one\"\n3\n%STEP 3\n4\n",
         {{1, L"one", FLT_MAX, 1, {3}}, {3, L"", FLT_MAX, 3, {4}}, {5, L"", FLT_MAX, 5, {1, 2}}}},
        {"empty-step", "%STEP 1\n1\n%STEP 2\n%STEP 3\n3\n",
         {{1, L"", FLT_MAX, 1, {1}}, {2, L"", FLT_MAX, 2, {}}, {3, L"", FLT_MAX, 3, {3}}}},
    };
    for (KRFBlockType kind : s_aKinds)
    {
        for (const Case& c : aCases)
        {
            const std::string context = std::string(c.pszName) + " kind " + std::to_string(kind);
            // The transformation kind refers to transformation result blocks, the others to plain
            // results blocks, so the ids 3 and 5 that follow in the file are made of the matching
            // type. The blocks behind the step block also show that its last section ends at the
            // next block keyword.
            const std::string listed = KRFToNarrowText(
                GetBlockToken(kind == KRF_TOVREXTRANSFORMATION ? KRF_TRANSFORMATIONRESULT : KRF_RESULTS));
            auto pParser = ParsedText(std::string("steps-ascii-") + c.pszName,
                                      KRFToNarrowText(GetBlockToken(kind)) + " 3\n" + c.body + listed + " 3\n" +
                                          listed + " 5\n*RESULTS 9\n%PER_NODE #1\n1\n");
            KRFResultStepBlock* pBlock = StepBlockOf(*pParser, kind, 3);
            ASSERT_TRUE(pBlock) << context;
            ExpectSteps(*pBlock, c.steps, context);
        }
    }
}

// Kinds differ in what a second record of the same number does: two of them keep it, two refuse
// it. Both ways log "Step already defined", and in neither may ids slip into a neighbouring step.
TEST(KRFResultStepBlock, RepeatedStepNumbers)
{
    const std::string body = " 3\n%STEP 3\n1\n%STEP 3\n2\n%STEP 4\n5\n";
    // Vector and displacement blocks keep a record per section.
    for (KRFBlockType kind : {KRF_TOVREXVECTOR, KRF_TOVREXDISPLACEMENT})
    {
        KRFLog log;
        auto pParser = ParsedText("steps-repeated-kept", KRFToNarrowText(GetBlockToken(kind)) + body);
        EXPECT_TRUE(log.Contains("Step already defined")) << kind;
        KRFResultStepBlock* pBlock = StepBlockOf(*pParser, kind, 3);
        ASSERT_TRUE(pBlock) << kind;
        ExpectSteps(*pBlock, {{3, L"", FLT_MAX, 3, {1}}, {3, L"", FLT_MAX, 3, {2}}, {4, L"", FLT_MAX, 4, {5}}},
                    std::to_string(kind));
        // The later record of a number answers for it.
        EXPECT_EQ(2, pBlock->GetResultBlockID(2, 0)) << kind;
    }
    // Scalar and transformation blocks refuse the second record; its
    // section has no record to go to and is passed over with a warning
    // rather than put under another step. Pins a mended fault: the read
    // failed, and with it the metadata of the whole file.
    for (KRFBlockType kind : {KRF_TOVREXSCALAR, KRF_TOVREXTRANSFORMATION})
    {
        KRFLog log;
        auto pParser = ParsedText("steps-repeated-refused", KRFToNarrowText(GetBlockToken(kind)) + body);
        EXPECT_TRUE(log.Contains("Step already defined")) << kind;
        EXPECT_EQ(zvl::Logger::LL_ERROR, log.LevelOf("Step already defined")) << kind;
        KRFResultStepBlock* pBlock = StepBlockOf(*pParser, kind, 3);
        ASSERT_TRUE(pBlock) << kind;
        EXPECT_EQ(2, pBlock->GetNumSteps()) << kind;
        // The block is read here and once more inside ExpectSteps. The second read has to succeed
        // as well and must not append the ids again.
        ASSERT_TRUE(pBlock->ReadBlock()) << kind;
        ExpectSteps(*pBlock, {{3, L"", FLT_MAX, 3, {1}}, {4, L"", FLT_MAX, 4, {5}}}, std::to_string(kind));
        EXPECT_EQ(zvl::Logger::LL_WARNING, log.LevelOf("Step 3 already defined: its section is passed over"))
            << kind;
    }
    // The section passed over may span lines, names and times, and the
    // steps after it keep theirs.
    KRFLog log;
    // The refused section is the second "%STEP 1", with the name "again", the time 9 and the ids 7
    // and 8 split over two lines by a trailing comma. None of these may show up in step 1, 2 or 4:
    // step 1 stays unnamed with id 1, and step 4 gets its own time of 0.5.
    auto pParser = ParsedText("steps-repeated-long", "*TOVREXSCALAR 3\n%STEP 1\n1\n%STEP 2\n%STEPNAME \"b\"\n2\n"
                                                     "%STEP 1\n%STEPNAME \"again\"\n%STEPTIME 9\n7,\n8\n%STEP 4\n"
                                                     "%STEPTIME 0.5\n4\n");
    KRFResultStepBlock* pBlock = StepBlockOf(*pParser, KRF_TOVREXSCALAR, 3);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    ExpectSteps(*pBlock,
                {{1, L"", FLT_MAX, 1, {1}}, {2, L"b", FLT_MAX, 2, {2}}, {4, L"", 0.5f, 4, {4}}},
                "long section");
    EXPECT_TRUE(log.Contains("Step 1 already defined: its section is passed over"));
}

// Text steps in any order end as inserting each one after the steps of
// equal numbers makes the list: repeated numbers kept (vector) in the order
// of their sections, or refused (scalar); each section's ids go to its own
// record. Pins a mended fault: the second pass took the lookup's shortcut
// for a repeated number (steps 1, 2, 4, 4, 7, 9, 9: number 4 at index 3) as
// its first record and failed the read.
TEST(KRFResultStepBlock, TextStepsInAnyOrderEndInStepOrder)
{
    // Covers descending, mixed and ascending orders, with repeats next to each other, apart, or at
    // the front. The context string below tells them apart by length and first number, a pair that
    // differs between these six.
    const std::vector<int> cases[] = {
        {5, 4, 3, 2, 1}, {2, 9, 4, 4, 1, 9, 7}, {1, 2, 3, 3, 2, 1}, {3, 1, 2}, {1, 2, 3, 4}, {6, 6, 6, 2},
    };
    for (const std::vector<int>& numbers : cases)
    {
        std::string body = " 3\n";
        // The id tells which section it came from: the section at position i holds the one id 100
        // + i. For 2, 9, 4, 4, 1, 9, 7 the sorted pairs are 1/104, 2/100, 4/102, 4/103, 7/106,
        // 9/101 and 9/105.
        for (size_t i = 0; i < numbers.size(); ++i)
            body += "%STEP " + std::to_string(numbers[i]) + "\n" + std::to_string(100 + i) + "\n";
        // (number, ids of its section) in arrival order, sorted stably.
        std::vector<std::pair<int, int>> sections;
        for (size_t i = 0; i < numbers.size(); ++i)
            sections.emplace_back(numbers[i], static_cast<int>(100 + i));
        // The sort has to be stable and compare numbers alone, since equal numbers are expected in
        // the order of their sections. A plain sort could swap 4/102 and 4/103 and make the
        // expectation itself wrong.
        std::stable_sort(sections.begin(), sections.end(),
                         [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
        std::vector<int> unique;
        // The pairs are sorted by now, so equal numbers are neighbours and comparing with the last
        // one kept is enough. For 6, 6, 6, 2 this leaves 2 and 6.
        for (const auto& section : sections)
            if (unique.empty() || unique.back() != section.first)
                unique.push_back(section.first);
        const bool bRepeats = unique.size() != sections.size();
        const std::string context = "case of " + std::to_string(numbers.size()) + " from " + std::to_string(numbers[0]);

        KRFLog keptLog;
        auto pKept = ParsedText("steps-any-order-kept", "*TOVREXVECTOR" + body);
        // Checked in both directions: the message has to appear when a number repeats and has to
        // be absent when none does, even if the steps arrive out of order.
        EXPECT_EQ(bRepeats, keptLog.Contains("Step already defined")) << context;
        KRFResultStepBlock* pVector = StepBlockOf(*pKept, KRF_TOVREXVECTOR, 3);
        ASSERT_TRUE(pVector) << context;
        ASSERT_TRUE(pVector->ReadBlock()) << context;
        ASSERT_EQ(static_cast<int>(sections.size()), pVector->GetNumSteps()) << context;
        for (size_t i = 0; i < sections.size(); ++i)
        {
            const KRFResultStepInfo& step = *pVector->GetStep(static_cast<int>(i));
            EXPECT_EQ(sections[i].first, step.iStepNumber) << context << " " << i;
            EXPECT_EQ(sections[i].first, step.iStateID) << context << " " << i;
            ASSERT_EQ(1, step.aiResultBlockIDs.GetNumItems()) << context << " " << i;
            EXPECT_EQ(sections[i].second, step.aiResultBlockIDs[0]) << context << " " << i;
        }

        KRFLog refusedLog;
        // The scalar block is not read here. Its numbers and indices come from the first pass, so
        // the refusal of repeats and the sorting must already be done by then.
        auto pRefused = ParsedText("steps-any-order-refused", "*TOVREXSCALAR" + body);
        EXPECT_EQ(bRepeats, refusedLog.Contains("Step already defined")) << context;
        KRFResultStepBlock* pScalar = StepBlockOf(*pRefused, KRF_TOVREXSCALAR, 3);
        ASSERT_TRUE(pScalar) << context;
        KRIntArray aiNumbers;
        pScalar->GetStepNumbers(&aiNumbers);
        EXPECT_EQ(unique, std::vector<int>(aiNumbers.GetDataPtr(), aiNumbers.GetDataPtr() + aiNumbers.GetNumItems()))
            << context;
        // The index is the position in the sorted list, counted from 0. With 6, 6, 6, 2 the number
        // 2 is at 0 and 6 at 1.
        for (size_t i = 0; i < unique.size(); ++i)
            EXPECT_EQ(static_cast<int>(i), pScalar->GetStepIndexByStepNumber(unique[i])) << context;
    }
}

// A directive that is legal for one kind may be illegal for another, and an illegal one makes the
// whole parse fail, not just the block. The second half checks what the accepted options of a
// vector block set.
TEST(KRFResultStepBlock, OptionsOfEachKind)
{
    struct Case
    {
        KRFBlockType kind;
        const char* pszOption;
        bool bLegal;
    };
    const Case aCases[] = {
        {KRF_TOVREXSCALAR, "%SCALE_FACTOR 2", true},    {KRF_TOVREXSCALAR, "%OFFSET 1", true},
        {KRF_TOVREXSCALAR, "%SECTION_ID #2", true},     {KRF_TOVREXSCALAR, "%XVALUES", false},
        {KRF_TOVREXVECTOR, "%XVALUES", true},           {KRF_TOVREXVECTOR, "%OFFSET 1 2", true},
        {KRF_TOVREXVECTOR, "%RELATIVE", false},         {KRF_TOVREXDISPLACEMENT, "%RELATIVE", true},
        {KRF_TOVREXDISPLACEMENT, "%SECTION_ID #1", false}, {KRF_TOVREXDISPLACEMENT, "%SCALE_FACTOR 1", false},
        {KRF_TOVREXTRANSFORMATION, "%RESULT_ID #4", true}, {KRF_TOVREXTRANSFORMATION, "%ABSOLUTE", false},
        {KRF_TOVREXTRANSFORMATION, "%DESCRIPTION \"d\"", true},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        bool bParsed = false;
        // The parser returned is dropped at once; the outcome is taken from bParsed and from the
        // log.
        ParsedText("steps-option", KRFToNarrowText(GetBlockToken(c.kind)) + " 1\n" + c.pszOption + "\n1\n", &bParsed);
        EXPECT_EQ(c.bLegal, bParsed) << c.kind << " " << c.pszOption;
        EXPECT_EQ(!c.bLegal, log.Contains("Illegal directive found.")) << c.kind << " " << c.pszOption;
    }
    // Options that exclude each other stand in pairs, and the later one holds: %ZVALUES replaces
    // %XVALUES, and %VECTOR_VALUES undoes %DEFORMATION without touching the Z setting. An offset
    // of two numbers leaves z at 0, and the description id is the number after '#' in the quoted
    // text.
    auto pParser = ParsedText("steps-vector-options", "*TOVREXVECTOR 1\n%XVALUES\n%ZVALUES\n%DEFORMATION\n"
                                                      "%VECTOR_VALUES\n%OFFSET 1.5 2\n%DESCRIPTION \"a #12\"\n"
                                                      "%RESULT_ID 7\n1\n");
    auto* pVector = dynamic_cast<KRFTovrexVectorBlock*>(StepBlockOf(*pParser, KRF_TOVREXVECTOR, 1));
    ASSERT_TRUE(pVector);
    EXPECT_FALSE(pVector->GetXValues());
    EXPECT_TRUE(pVector->GetZValues());
    EXPECT_FALSE(pVector->GetDeformation());
    EXPECT_EQ(1.5, pVector->GetOffset().x);
    EXPECT_EQ(0.0, pVector->GetOffset().z);
    EXPECT_EQ(12, pVector->GetDescriptionID());
    // "%RESULT_ID" without '#' gives 0.
    EXPECT_EQ(0, pVector->GetResultID());
}

namespace {

// A binary scalar-layout block of the given kind: header record of the given
// own size (name "n", step count, result id 8, section id 9, state-ids field),
// then step records with state ids when bStateIDs.
std::string BinaryScalar(int iTypeID, int iOwnSize, int iStateIDsField, const std::vector<Step>& steps,
                         bool bStateIDs, int iStoredSteps = -1)
{
    Bytes data;
    for (const Step& step : steps)
    {
        // A step record is the number (4 bytes), the name (80), the time (4) and the id count (4),
        // which makes 92 bytes, or 96 with the state id word. The ids follow that word, so the id
        // count is at offset 88 of the record in both layouts.
        data.Int(step.iNumber).Text80("s").Float(step.fTime).Int(static_cast<int>(step.aiIDs.size()));
        if (bStateIDs)
            data.Int(step.iStateID);
        for (int iID : step.aiIDs)
            data.Int(iID);
    }
    Bytes record;
    record.Int(iOwnSize).Int(static_cast<int>(data.str().size())).Text80("  n  ");
    // The step count stored can be made to differ from the records that follow. A negative
    // iStoredSteps stands for the true count, so a negative count in the file has to be patched in
    // afterwards.
    record.Ints({iStoredSteps >= 0 ? iStoredSteps : static_cast<int>(steps.size()), 8, 9, iStateIDsField});
    std::string header = record.str();
    // Cuts the record to the size asked for or pads it with zeros. At 92 bytes it ends after the
    // step count, at 100 after the section id, and at 104 it also holds the state-ids field. The
    // size word keeps stating iOwnSize, so header and content agree.
    header.resize(static_cast<size_t>(iOwnSize), '\0');
    // Type id and block id take the first 8 bytes, so a header field at offset n is at n + 8 in
    // the block, and the step data starts at 8 + iOwnSize. The tests that patch bytes rely on
    // this.
    return Bytes().Ints({iTypeID, 1}).Raw(header).Raw(data.str()).Int(-999).str();
}

} // namespace

TEST(KRFResultStepBlock, ReadsBinaryHeadersOfEachSize)
{
    struct Case
    {
        const char* pszName;
        int iTypeID;
        int iOwnSize;
        int iStateIDsField;
        bool bStateIDsRead;
        int iResultID;
    };
    // A header too short for a result id (92 bytes) falls back to the block id, 1. State ids are
    // read when the header reaches their field and its value suits the kind: 1 for scalar, while 2
    // is refused by scalar but accepted by vector and transformation. The flag also decides
    // whether the records are written with that word, so the data fits what the reader will
    // expect.
    const Case aCases[] = {
        {"scalar-92", 1010, 92, 1, false, 1},
        {"scalar-100", 1010, 100, 1, false, 8},
        {"scalar-104", 1010, 104, 1, true, 8},
        {"scalar-field-2", 1010, 104, 2, false, 8},
        {"vector-field-2", 1011, 104, 2, true, 8},
        // The transformation record has its state-ids field at offset 96.
        {"transformation-field-2", 1027, 100, 2, true, 8},
    };
    const std::vector<Step> steps = {{5, L"s", 1.0f, -3, {1, 2}}, {1, L"s", 2.0f, 6, {3}}};
    for (const Case& c : aCases)
    {
        const std::vector<Step> written =
            c.iTypeID == 1027 ? std::vector<Step>{{5, L"s", 1.0f, -3, {1, 2}}, {1, L"s", 2.0f, 6, {3}}} : steps;
        std::string block = BinaryScalar(c.iTypeID, c.iOwnSize, c.iStateIDsField, written, c.bStateIDsRead);
        if (c.iTypeID == 1027)
        {
            // Result id 8 at 92, state-ids field at 96.
            Bytes fix;
            fix.Ints({8, c.iStateIDsField});
            // The 8 skips type id and block id. The result id at 92 is written again with the
            // value it had, and the section id that the scalar layout puts at 96 is replaced by
            // the state-ids field. The length stays the same, so the stored sizes still hold.
            block.replace(8 + 92, 8, fix.str());
        }
        auto pParser = ParsedBinary(std::string("steps-binary-") + c.pszName, block);
        KRFResultStepBlock* pBlock =
            StepBlockOf(*pParser, KRFBinaryBlockTypeToKRFBlockType(c.iTypeID), 1);
        ASSERT_TRUE(pBlock) << c.pszName;
        // Placeholders 1..N until read.
        EXPECT_EQ(1, pBlock->GetResultIndex(1)) << c.pszName;
        // The state id of -3 stored for step 5 is not taken over: the step number stands in for
        // it, as it does where the file has no state ids. The 6 of the second step is used when
        // the word is read, otherwise that step gets 1.
        const std::vector<Step> expected = {{5, L"s", 1.0f, 5, {1, 2}},
                                            {1, L"s", 2.0f, c.bStateIDsRead ? 6 : 1, {3}}};
        ExpectSteps(*pBlock, expected, c.pszName);
        EXPECT_EQ(std::wstring(L"n"), std::wstring(~pBlock->GetName())) << c.pszName;
        EXPECT_EQ(c.iResultID, pBlock->GetResultID()) << c.pszName;
        // The stored numbers 5, 1 do not ascend: only exact step indices,
        // and the lookups follow the numbers read.
        EXPECT_EQ(0, pBlock->GetResultIndex(4)) << c.pszName;
        // Index 0 means number 1, which is second in the file, hence position 1. Number 2 has no
        // record and gives -1; unlike in an ascending list, no earlier step answers for it.
        EXPECT_EQ(1, pBlock->GetResultIndex(0)) << c.pszName;
        EXPECT_EQ(-1, pBlock->GetResultIndex(1)) << c.pszName;
        EXPECT_EQ(-1, pBlock->GetResultIndex(5)) << c.pszName;
    }
}

// Counts and sizes in a file may claim more than it holds, and have to be refused with a message
// before they are relied on. Header faults make the parse fail; a wrong id count inside a step
// record comes to light in ReadBlock, so that file still parses.
TEST(KRFResultStepBlock, RefusesForgedBinaryCounts)
{
    struct Case
    {
        const char* pszName;
        std::string block;
        bool bParses;
        const char* pszMessage;
    };
    const std::vector<Step> steps = {{1, L"s", 1.0f, 1, {1, 2}}};
    std::string idCountBeyond = BinaryScalar(1010, 104, 1, steps, true);
    // The id count of the step record (after step number, name and time).
    Bytes bigCount;
    bigCount.Int(1 << 28);
    // The step data starts at 8 + 104, and the id count is 88 bytes into the first record. The
    // count of 1 << 28 would need a gigabyte of ids, while two are there.
    idCountBeyond.replace(8 + 104 + 88, 4, bigCount.str());
    // Offset 12 is the data size and 8 + 88 the step count. In "data-size-beyond-file" the two
    // agree with each other: 600000 records of 96 bytes need 57.6 million bytes, below the 67.1
    // million stated by 64 << 20. Only the real length of the file shows that the count is too
    // high.
    const Case aCases[] = {
        {"own-size-1025", BinaryScalar(1010, 1025, 1, steps, true), false, "Illegal header size found."},
        {"own-size-91", BinaryScalar(1010, 91, 1, steps, true), false, "Illegal header size found."},
        {"negative-steps", BinaryScalar(1010, 104, 1, steps, true, 0) .replace(8 + 88, 4, Bytes().Int(-2).str()),
         false, "Illegal number of steps found."},
        {"steps-beyond-section", BinaryScalar(1010, 104, 1, steps, true, 1000000), false,
         "Block data too short for its item count"},
        {"ids-beyond-section", idCountBeyond, true, "Block data too short for its item count"},
        // Pins a mended fault: a negative stored data size skipped the step
        // count check, and the placeholders were made before it was refused.
        {"negative-data-size", BinaryScalar(1010, 104, 1, steps, true, 100000000).replace(12, 4, Bytes().Int(-16).str()),
         false, "Illegal data size found."},
        // Pins a mended fault: the count was held against the stored data
        // size only, which a short file states as it likes.
        {"data-size-beyond-file",
         BinaryScalar(1010, 104, 1, steps, true, 600000).replace(12, 4, Bytes().Int(64 << 20).str()), false,
         "Block data too short for its item count"},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        bool bParsed = false;
        auto pParser = ParsedBinary(std::string("steps-forged-") + c.pszName, c.block, &bParsed);
        EXPECT_EQ(c.bParses, bParsed) << c.pszName;
        if (bParsed)
        {
            KRFResultStepBlock* pBlock = StepBlockOf(*pParser, KRF_TOVREXSCALAR, 1);
            ASSERT_TRUE(pBlock) << c.pszName;
            EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
        }
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}

// The step count is held against the section by the record each step
// takes at least: 92 bytes, 96 with the state id word the header asks for.
// A section of exactly three such records holds three steps; one byte less
// is refused in the first pass.
TEST(KRFResultStepBlock, StepCountsAreHeldToTheRecordTheStateIdsMake)
{
    // The steps have no ids, so their records have the least possible size and the data is exactly
    // the step count times that size.
    const std::vector<Step> steps = {{1, L"s", 1.0f, 4, {}}, {2, L"s", 2.0f, 5, {}}, {3, L"s", 3.0f, 6, {}}};
    const struct
    {
        int iOwnSize;
        bool bStateIDs;
        size_t uRecord;
    } cases[] = {{92, false, 92}, {104, true, 96}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.iOwnSize);
        const std::string exact = BinaryScalar(1010, c.iOwnSize, 1, steps, c.bStateIDs);
        // Type id and block id, the record's own size and the data size.
        int32_t iDataSize = 0;
        // Copied out with memcpy because the bytes in the string need not be aligned for an int.
        // The sizes expected are 3 * 92 = 276 and 3 * 96 = 288.
        std::memcpy(&iDataSize, exact.data() + 12, 4);
        ASSERT_EQ(3 * c.uRecord, static_cast<size_t>(iDataSize));
        auto pExact = ParsedBinary("steps-records-exact", exact);
        KRFResultStepBlock* pBlock = StepBlockOf(*pExact, KRF_TOVREXSCALAR, 1);
        ASSERT_TRUE(pBlock);
        EXPECT_EQ(3, pBlock->GetNumSteps());

        // The last byte of the section gone, and the data size with it.
        std::string cut = exact;
        // For the 92-byte header this removes the byte at 8 + 92 + 276 - 1 = 375, the last one of
        // the data, and the end marker moves up by one. The stored size is lowered to 275 to
        // match, so the refusal is due to the step count and not to a size that disagrees with the
        // bytes.
        cut.erase(8 + static_cast<size_t>(c.iOwnSize) + static_cast<size_t>(iDataSize) - 1, 1);
        const int32_t iCutSize = iDataSize - 1;
        cut.replace(12, 4, std::string(reinterpret_cast<const char*>(&iCutSize), 4));
        KRFLog log;
        bool bParsed = true;
        auto pCut = ParsedBinary("steps-records-short", cut, &bParsed);
        EXPECT_FALSE(bParsed);
        EXPECT_TRUE(log.Contains("Block data too short for its item count"));
        KRFResultStepBlock* pCutBlock = StepBlockOf(*pCut, KRF_TOVREXSCALAR, 1);
        // Either outcome will do: no block at all, or one without steps. What must not remain is a
        // block with steps from the refused count.
        EXPECT_TRUE(!pCutBlock || pCutBlock->GetNumSteps() == 0);
    }
}

// Verification looks up each listed id among the blocks of the file, and the message names the
// type wanted, the id and the step. A file without a %STEP line reports step 1.
TEST(KRFResultStepBlock, VerifiesListedBlocks)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        KRFBlockType kind;
        bool bVerified;
        const char* pszMessage;
    };
    const Case aCases[] = {
        {"found", "*NODES 1\n1 2 3\n*RESULTS 4\n%PER_NODE #1\n1\n*TOVREXSCALAR 1\n4\n", KRF_TOVREXSCALAR, true, ""},
        {"results-missing", "*TOVREXVECTOR 1\n%STEP 2\n4\n", KRF_TOVREXVECTOR, false,
         "Results block (*RESULTS) with ID = 4 not found in file. Referenced in step 2"},
        {"transformation-missing", "*TOVREXTRANSFORMATION 1\n6\n", KRF_TOVREXTRANSFORMATION, false,
         "Transformation results block (*TRANSFORMATIONRESULT) with ID = 6 not found in file. Referenced in step 1"},
    };
    for (const Case& c : aCases)
    {
        auto pParser = ParsedText(std::string("steps-verify-") + c.pszName, c.text);
        KRFResultStepBlock* pBlock = StepBlockOf(*pParser, c.kind, 1);
        ASSERT_TRUE(pBlock) << c.pszName;
        // Unread blocks are not looked into.
        EXPECT_TRUE(pBlock->VerifyBlock()) << c.pszName;
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        // Made after ReadBlock, so that the message looked for has to come from this VerifyBlock
        // call.
        KRFLog log;
        EXPECT_EQ(c.bVerified, pBlock->VerifyBlock()) << c.pszName;
        if (!c.bVerified)
        {
            EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        }
    }
}

// The first argument is the mapping, 0 matching the %PER_NODE block and 1 the %PER_ELEMENT one;
// the second is a global step index, or -1 for the steps taken together. Index 2 is step 3 with
// results 5, per node. Index 1 means number 2, where step 1 with results 4 per element is still in
// force, so a node mapping is not found.
TEST(KRFResultStepBlock, FindsMappingsOfListedResults)
{
    auto pParser = ParsedText("steps-mapping", "*RESULTS 4\n%PER_ELEMENT #1\n1\n*RESULTS 5\n%PER_NODE #1\n1\n"
                                               "*TOVREXSCALAR 1\n%STEP 1\n4\n%STEP 3\n5\n");
    auto* pBlock = dynamic_cast<KRFTovrexScalarBlock*>(StepBlockOf(*pParser, KRF_TOVREXSCALAR, 1));
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_TRUE(pBlock->IsMappingPresent(1, -1));
    EXPECT_TRUE(pBlock->IsMappingPresent(0, 2));
    EXPECT_FALSE(pBlock->IsMappingPresent(0, 1));
    EXPECT_FALSE(pBlock->IsMappingPresent(3, -1));
}

// The dump states the full count of 4 but lists three steps, so id 8 of the last one must not
// appear. A transformation block read from text without %RESULT_ID shows -1 there, not its block
// id.
TEST(KRFResultStepBlock, DumpsTheFirstThreeSteps)
{
    auto pParser = ParsedText("steps-info", "*TOVREXTRANSFORMATION 1\n%STEP 1\n4\n%STEP 2\n5, 6\n%STEP 3\n7\n%STEP 4\n8\n");
    KRFResultStepBlock* pBlock = StepBlockOf(*pParser, KRF_TOVREXTRANSFORMATION, 1);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(std::wstring(L"*TOVREXTRANSFORMATION - ID: 1\nName: \nNum Steps: 4\nResult ID: -1"
                           L"\nSTEP Idx:1, State:1, StepNum:1, Name:\n4, \nSTEP Idx:2, State:2, StepNum:2, Name:\n5, "
                           L"6, \nSTEP Idx:3, State:3, StepNum:3, Name:\n7, "),
              std::wstring(~pBlock->GetBlockInfo()));
}

// The locale object is set up before the file is written and stays alive through parsing and
// reading, so both directions run under it. Times such as 0.125 would lose their fraction if the
// text were converted by the locale's rules, as the point would end the number.
TEST(KRFResultStepBlock, StepTimesAloneOfTheDecimalComma)
{
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    const std::vector<Step> steps = {{1, L"a", 0.125f, 1, {1}}, {2, L"", 2.5f, 2, {2}}};
    auto pParser = WrittenAndParsed("steps-comma", AllForms()[0], [&](KRFParser& writer) {
        KRFTovrexScalarBlock block(&writer, 1);
        AddSteps(block, steps);
        EXPECT_TRUE(block.WriteBlock());
    });
    KRFResultStepBlock* pBlock = StepBlockOf(*pParser, KRF_TOVREXSCALAR, 1);
    ASSERT_TRUE(pBlock);
    ExpectSteps(*pBlock, steps, "decimal comma");
}
