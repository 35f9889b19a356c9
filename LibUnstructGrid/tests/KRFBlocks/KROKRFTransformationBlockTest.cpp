/*
 * Checks transformation blocks, which hold matrices per step in two tables, one for element blocks
 * and one for indexed face sets. Text and assembled binary files go through the parser's first
 * pass and then ReadBlock, and the tests pin which of the two refuses a given fault in the input.
 * The tables are indexed by position of the step, so step numbers may have gaps. They exist from a
 * successful read until FreeBlock.
 */
#include "KRFBlocks/KROKRFTransformationBlock.h"

#include "KRFBlocksTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::ParsedBinary;
using krftest::ParsedText;

namespace {

// Twelve different numbers, so a swapped row and column shows. Each line fills one m_matrix[c],
// the first index, and leaves its fourth component to the reader: the 4 lands in [1][0] and the 12
// in [3][2].
const char* const MATRIX_LINES = "1 2 3\n4 5 6\n7 8 9\n10 11 12\n";

// Does not end the test on failure, as ASSERT cannot be used where a value is returned; callers
// check the pointer themselves.
KRFTransformationBlock* ReadTransformations(KRFParser& parser)
{
    auto* pBlock = BlockOf<KRFTransformationBlock>(parser, KRF_TRANSFORMATIONS, 1);
    EXPECT_TRUE(pBlock);
    if (pBlock)
    {
        EXPECT_TRUE(pBlock->ReadBlock());
    }
    return pBlock;
}

} // namespace

TEST(KRFTransformationBlock, ReadsAsciiSteps)
{
    // Matrices that come before a section directive go to the element table. In step 2 the order
    // is elements, then face sets; in step 4 it is the reverse, so both steps end up with one
    // matrix in each table.
    const std::string text = std::string("*TRANSFORMATIONS 1\n%NAME \"moves\"\n%STEP 2\n%STEPTIME 0.5\n") + MATRIX_LINES +
                             "%INDEXEDFACESET\n" + MATRIX_LINES + "%STEP 4\n%STEPNAME \"b\"\n" + MATRIX_LINES +
                             "%ELEMENTS\n" + MATRIX_LINES;
    auto pParser = ParsedText("transformations-ascii", text);
    KRFTransformationBlock* pBlock = ReadTransformations(*pParser);
    ASSERT_TRUE(pBlock && pBlock->IsRead());
    EXPECT_EQ(std::wstring(L"moves"), std::wstring(~pBlock->GetName()));
    ASSERT_EQ(2, pBlock->GetNumSteps());
    EXPECT_EQ(4, pBlock->GetLastStepNumber());
    EXPECT_EQ(0.5f, pBlock->GetStepTimes()[0]);
    // Step 4 has no "%STEPTIME" line, which FLT_MAX stands for.
    EXPECT_EQ(FLT_MAX, pBlock->GetStepTimes()[1]);
    EXPECT_EQ(std::wstring(L"b"), std::wstring(~pBlock->GetStepNames()[1]));
    const KRFTransformationArray* paElements = pBlock->GetElementTransformationsArray();
    const KRFTransformationArray* paFaceSets = pBlock->GetIFSTransformationsArray();
    EXPECT_EQ(1, paElements[0].GetSize());
    EXPECT_EQ(1, paFaceSets[0].GetSize());
    // The face-set section stays in force over the "%STEP" line.
    EXPECT_EQ(1, paFaceSets[1].GetSize());
    EXPECT_EQ(1, paElements[1].GetSize());
    const KRFTransformationItem& item = *paElements[0].GetData(0);
    // Without "%WITH_ID" a matrix names no block, and its id reads as -1.
    EXPECT_EQ(-1, item.m_iBlockID);
    EXPECT_EQ(12.0, item.m_matrix[3][2]);
    EXPECT_EQ(4.0, item.m_matrix[1][0]);
    // The fourth components are not in the file; the reader fills them as in an identity matrix.
    EXPECT_EQ(1.0, item.m_matrix[3][3]);
    EXPECT_EQ(0.0, item.m_matrix[0][3]);
    // The tables go with this call, so paElements, paFaceSets and item must not be used after it.
    pBlock->FreeBlock();
    EXPECT_EQ(0, pBlock->GetLastStepNumber());
    EXPECT_FALSE(pBlock->GetElementTransformationsArray());
}

// Pins a mended fault: matrices without a "%STEP" line parsed with no step,
// and the read appended them to step 0 of empty tables.
TEST(KRFTransformationBlock, MatricesWithoutStepLineFormOneStep)
{
    // With "%WITH_ID" the id stands on a line of its own before the matrix, which makes 13 values
    // in place of 12.
    auto pParser = ParsedText("transformations-no-step", std::string("*TRANSFORMATIONS 1\n%WITH_ID\n7\n") + MATRIX_LINES);
    KRFTransformationBlock* pBlock = ReadTransformations(*pParser);
    ASSERT_TRUE(pBlock && pBlock->IsRead());
    ASSERT_EQ(1, pBlock->GetNumSteps());
    EXPECT_EQ(1, pBlock->GetStepNumbers()[0]);
    ASSERT_EQ(1, pBlock->GetElementTransformationsArray()[0].GetSize());
    EXPECT_EQ(7, pBlock->GetElementTransformationsArray()[0].GetData(0)->m_iBlockID);
    // The id must name an element block.
    KRFLog log;
    // The read itself accepted id 7; that the block exists is checked by VerifyBlock alone.
    EXPECT_FALSE(pBlock->VerifyBlock());
    EXPECT_TRUE(log.Contains("Element block (*ELEMENTS) with ID = 7 not found in file."));
}

TEST(KRFTransformationBlock, RefusesBadAsciiCounts)
{
    struct Case
    {
        const char* pszName;
        std::string body;
        const char* pszMessage;
    };
    // A matrix that is too short is noticed at two places, the next "%STEP" line and the end of
    // the block, and each has its own message. The first two cases hold the same three values to
    // reach both.
    const Case aCases[] = {
        {"short-step", "%STEP 1\n1 2 3\n%STEP 2\n", "12 or 13 values must be specified for matrix in each step."},
        {"short-end", "%STEP 1\n1 2 3\n", "12 or 13 values must be specified for each step."},
        {"two-values", "%STEP 1\n1 2\n", "3 values must be specified on each line."},
        {"id-with-more", "%WITH_ID\n%STEP 1\n7 8\n", "The block ID must be specifed on a separate line."},
        {"directive", "%OTHER\n", "Illegal directive found."},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        bool bParsed = true;
        ParsedText(std::string("transformations-bad-") + c.pszName, "*TRANSFORMATIONS 1\n" + c.body, &bParsed);
        EXPECT_FALSE(bParsed) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}

namespace {

// A binary *TRANSFORMATIONS block with ids: header of the given own size,
// steps of one element matrix (block id 7) and one face-set matrix (id 8).
std::string BinaryTransformations(int iOwnSize, int iNumSteps, int iStoredSteps, int iNumElements = 1)
{
    // A step takes 200 bytes: 96 for its number, name, time and two counts, then two matrices of
    // 52 bytes with their ids. iNumSteps says how many steps are really written, iStoredSteps what
    // the header claims. Likewise iNumElements changes the stated count, while one element matrix
    // is written.
    Bytes data;
    for (int s = 0; s < iNumSteps; ++s)
    {
        // Step s gets number 2s + 2 and time 0.25s, so three steps are numbered 2, 4, 6 and the
        // last has time 0.5.
        data.Int(2 * s + 2).Text80(" step ").Float(0.25f * s).Ints({iNumElements, 1});
        for (int iID : {7, 8})
        {
            data.Int(iID);
            for (int i = 0; i < 12; ++i)
                data.Float(static_cast<float>(i + s));
        }
    }
    Bytes header;
    header.Int(iOwnSize).Int(static_cast<int>(data.str().size())).Text80("name").Ints({1, iStoredSteps});
    std::string record = header.str();
    // The fields fill 96 bytes. An own size of 95 cuts the last byte of the step count, and 100
    // adds four zero bytes behind it.
    record.resize(static_cast<size_t>(iOwnSize), '\0');
    return Bytes().Ints({1013, 1}).Raw(record).Raw(data.str()).Int(-999).str();
}

} // namespace

TEST(KRFTransformationBlock, ReadsBinarySteps)
{
    // Own size 100: four bytes skipped after the step count.
    for (int iOwnSize : {96, 100})
    {
        auto pParser = ParsedBinary("transformations-binary", BinaryTransformations(iOwnSize, 3, 3));
        KRFTransformationBlock* pBlock = ReadTransformations(*pParser);
        ASSERT_TRUE(pBlock && pBlock->IsRead()) << iOwnSize;
        EXPECT_TRUE(pBlock->WithID());
        ASSERT_EQ(3, pBlock->GetNumSteps());
        EXPECT_EQ(6, pBlock->GetLastStepNumber());
        EXPECT_EQ(std::wstring(L"step"), std::wstring(~pBlock->GetStepNames()[1]));
        EXPECT_EQ(0.5f, pBlock->GetStepTimes()[2]);
        const KRFTransformationItem& item = *pBlock->GetIFSTransformationsArray()[2].GetData(0);
        EXPECT_EQ(8, item.m_iBlockID);
        // The last of the twelve numbers is i + s = 11 + 2.
        EXPECT_EQ(13.0, item.m_matrix[3][2]);
    }
}

TEST(KRFTransformationBlock, RefusesForgedBinaryCounts)
{
    struct Case
    {
        const char* pszName;
        std::string block;
        bool bParses;
        const char* pszMessage;
    };
    // Step counts stand in the header and are refused in the first pass: 1000 steps need at least
    // 96000 bytes, and 200 are there. Matrix counts stand inside the steps, so those files parse
    // and ReadBlock has to refuse them, a negative count with the same message as one too large.
    const Case aCases[] = {
        {"own-size-95", BinaryTransformations(95, 1, 1), false, "Illegal header size found."},
        {"steps-beyond", BinaryTransformations(96, 1, 1000), false, "Block data too short for its item count"},
        {"negative-steps", BinaryTransformations(96, 1, -1), false, "Illegal number of steps found."},
        {"matrices-beyond", BinaryTransformations(96, 1, 1, 1 << 24), true, "Block data too short for its item count"},
        {"negative-matrices", BinaryTransformations(96, 1, 1, -1), true, "Block data too short for its item count"},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        bool bParsed = false;
        auto pParser = ParsedBinary(std::string("transformations-forged-") + c.pszName, c.block, &bParsed);
        EXPECT_EQ(c.bParses, bParsed) << c.pszName;
        if (bParsed)
        {
            auto* pBlock = BlockOf<KRFTransformationBlock>(*pParser, KRF_TRANSFORMATIONS, 1);
            ASSERT_TRUE(pBlock) << c.pszName;
            EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
            // No table may remain after a failed read, since callers take a non-null array as one
            // they can index by step.
            EXPECT_FALSE(pBlock->GetElementTransformationsArray()) << c.pszName;
        }
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}

TEST(KRFTransformationBlock, DoesNotWrite)
{
    auto pParser = ParsedText("transformations-write", std::string("*TRANSFORMATIONS 1\n%STEP 1\n") + MATRIX_LINES);
    KRFTransformationBlock* pBlock = ReadTransformations(*pParser);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    const std::string bytes = krftest::WrittenBlock("transformations-written", *pBlock, false, false, false);
    EXPECT_TRUE(log.Contains("KRFTransformationBlock::WriteBlock, not implemented yet"));
    // The file head of ten characters, newline included, is still written; the block adds nothing
    // of its own, not even its keyword.
    EXPECT_EQ(std::string("*KRF-1.00\n"), bytes.substr(0, 10));
    EXPECT_EQ(std::string::npos, bytes.find("TRANSFORMATIONS"));
}
