/*
 * Checks the blocks that list, step by step, the ids of the position result blocks belonging to a
 * step. Step records are added to a block and written, and a parser reads the file back: the step
 * count is known after ParseFile, the ids after ReadBlock. Queries then go by a zero-based state,
 * where state n means step n + 1 or, if that step is absent, the nearest one before it. A block
 * that was read answers such queries but holds no step records, so it cannot be written again.
 */
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"

#include "KRFBlocksTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::BlockOf;
using krftest::Bytes;
using krftest::FileForm;
using krftest::KRFLog;
using krftest::ParsedBinary;
using krftest::ParsedText;
using krftest::WrittenAndParsed;

TEST(KRFTovrexPositionResultBlock, WrittenStepsReadBackInEveryForm)
{
    for (const FileForm& form : AllForms())
    {
        auto pParser = WrittenAndParsed("position-steps", form, [&](KRFParser& writer) {
            KRFTovrexPositionResultBlock block(&writer, 2);
            block.SetName(KRString(L"flow"));
            block.SetDescription(KRString(L"particles"));
            block.SetResultID(9);
            // Steps are added out of order and expected back sorted as 1, 3, 5. Each gets as many
            // ids as its number, counted from ten times the number: step 3 has 30, 31 and 32. A
            // mixed-up step thus shows in both the count and the ids.
            for (int iStep : {5, 1, 3})
            {
                KRFResultStepInfo* pStep = new KRFResultStepInfo;
                pStep->iStepNumber = iStep;
                pStep->fTime = 0.5f * iStep;
                pStep->sName = KRString(iStep == 3 ? L"three" : L"");
                for (int k = 0; k < iStep; ++k)
                    pStep->aiResultBlockIDs.AddGrow(10 * iStep + k);
                EXPECT_TRUE(block.AddStep(pStep));
            }
            // A second record for step 3 is refused. The block does not take a refused record
            // over, so the caller has to delete it, unlike the three accepted above.
            KRFResultStepInfo* pRepeated = new KRFResultStepInfo;
            pRepeated->iStepNumber = 3;
            EXPECT_FALSE(block.AddStep(pRepeated));
            delete pRepeated;
            EXPECT_TRUE(block.WriteBlock()) << form.pszName;
        });
        auto* pBlock = BlockOf<KRFTovrexPositionResultBlock>(*pParser, KRF_TOVREXPOSITIONRESULT, 2);
        ASSERT_TRUE(pBlock) << form.pszName;
        EXPECT_EQ(3, pBlock->GetSize()) << form.pszName;
        EXPECT_EQ(-1, pBlock->GetNumResultBlocks(0)) << form.pszName << ": not read";
        ASSERT_TRUE(pBlock->ReadBlock()) << form.pszName;
        EXPECT_EQ(0, pBlock->GetNumSteps()) << form.pszName;
        EXPECT_EQ(std::wstring(L"flow"), std::wstring(~pBlock->GetName())) << form.pszName;
        // The result id travels in the binary header alone. The ASCII form has no line for it, so
        // -1 comes back.
        EXPECT_EQ(form.bBinary ? 9 : -1, pBlock->GetResultID()) << form.pszName;
        EXPECT_EQ(5, pBlock->GetLastStepNumber()) << form.pszName;
        EXPECT_EQ(1, pBlock->GetNumResultBlocks(0)) << form.pszName;
        // State 1 would be step 2, which does not exist, so step 1 answers with its single id. In
        // the same way state 3 falls back from step 4 to step 3.
        EXPECT_EQ(1, pBlock->GetNumResultBlocks(1)) << form.pszName;
        EXPECT_EQ(3, pBlock->GetNumResultBlocks(3)) << form.pszName;
        // State 7 lies past the end and falls back to step 5, whose ids are 50 to 54: position 2
        // gives 52, and position 5 is out of range and gives -1.
        EXPECT_EQ(52, pBlock->GetResultBlockID(7, 2)) << form.pszName;
        EXPECT_EQ(-1, pBlock->GetResultBlockID(7, 5)) << form.pszName;
        // Names and times go by position in the sorted list and not by state, so position 1 is
        // step 3 with the time 0.5 * 3 = 1.5.
        EXPECT_EQ(std::wstring(L"three"), std::wstring(~pBlock->GetStepNames()[1])) << form.pszName;
        EXPECT_EQ(1.5f, pBlock->GetStepTimes()[1]) << form.pszName;
        // The ids name no *POSITIONRESULTS block.
        KRFLog log;
        EXPECT_FALSE(pBlock->VerifyBlock()) << form.pszName;
        EXPECT_TRUE(log.Contains("Position results block (*POSITIONRESULTS) with ID = 10 not found in file. "
                                 "Referenced in step 1"))
            << form.pszName;
        // A block read from a file has no step records to write.
        krftest::WrittenBlock("position-steps-again", *pBlock, form.bBinary, form.bCompressed, false);
        EXPECT_TRUE(log.Contains("No steps in block")) << form.pszName;
    }
}

TEST(KRFTovrexPositionResultBlock, ReadsAsciiFixtures)
{
    // The 4 stands before any %STEP line and so opens a step of its own, which makes three steps.
    // %STEP 2 has no ids, and "5, 6" shows that one line may bring several.
    auto pParser = ParsedText("position-steps-ascii", "*TOVREXPOSITIONRESULT 1\n4\n%STEP 2\n%STEP 3\n5, 6\n");
    auto* pBlock = BlockOf<KRFTovrexPositionResultBlock>(*pParser, KRF_TOVREXPOSITIONRESULT, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(3, pBlock->GetSize());
    // The implied first step starts at time 0, while a %STEP line without a time leaves FLT_MAX as
    // the sign that none was given.
    EXPECT_EQ(0.0f, pBlock->GetStepTimes()[0]);
    EXPECT_EQ(FLT_MAX, pBlock->GetStepTimes()[2]);
    EXPECT_EQ(0, pBlock->GetNumResultBlocks(1));
    EXPECT_EQ(6, pBlock->GetResultBlockID(2, 1));
    EXPECT_EQ(-1, pBlock->GetResultID());

    KRFLog log;
    bool bParsed = true;
    // %RESULT_ID is no directive of this block. It is logged as a warning and yet makes the parse
    // fail.
    ParsedText("position-steps-result-id", "*TOVREXPOSITIONRESULT 1\n%RESULT_ID #4\n1\n", &bParsed);
    EXPECT_FALSE(bParsed);
    EXPECT_EQ(zvl::Logger::LL_WARNING, log.LevelOf("Unknown directive found."));
}

TEST(KRFTovrexPositionResultBlock, ReadsBinaryHeaders)
{
    auto block = [](int iOwnSize, int iNumSteps) {
        Bytes data;
        for (int s = 0; s < iNumSteps; ++s)
            data.Int(s + 1).Text80(" n ").Float(1.0f).Ints({1, 40 + s});
        Bytes header;
        // The header up to the step count is 4 + 4 + 4 + 80 + 4 = 96 bytes. Resizing to iOwnSize
        // cuts the count off at 92, which must be refused, and adds 24 zero bytes at 120, which
        // must be skipped before the first step is read.
        header.Int(iOwnSize).Int(static_cast<int>(data.str().size())).Int(6).Text80("p").Int(iNumSteps);
        std::string record = header.str();
        record.resize(static_cast<size_t>(iOwnSize), '\0');
        return Bytes().Ints({1024, 1}).Raw(record).Raw(data.str()).Int(-999).str();
    };
    {
        KRFLog log;
        bool bParsed = true;
        ParsedBinary("position-steps-92", block(92, 1), &bParsed);
        EXPECT_FALSE(bParsed);
        EXPECT_TRUE(log.Contains("Illegal header size found."));
    }
    for (int iNumSteps : {0, 2})
    {
        auto pParser = ParsedBinary("position-steps-120", block(120, iNumSteps));
        auto* pBlock = BlockOf<KRFTovrexPositionResultBlock>(*pParser, KRF_TOVREXPOSITIONRESULT, 1);
        ASSERT_TRUE(pBlock && pBlock->ReadBlock()) << iNumSteps;
        EXPECT_EQ(6, pBlock->GetResultID());
        EXPECT_EQ(iNumSteps, pBlock->GetSize());
        // State 1 is step 2, whose one id is 40 + 1 = 41. Without steps the same query gives -1
        // instead of touching an empty table.
        EXPECT_EQ(iNumSteps == 0 ? -1 : 41, pBlock->GetResultBlockID(1, 0));
        // Binary step names are not trimmed.
        if (iNumSteps > 0)
        {
            EXPECT_EQ(std::wstring(L" n "), std::wstring(~pBlock->GetStepNames()[0]));
        }
    }
}
