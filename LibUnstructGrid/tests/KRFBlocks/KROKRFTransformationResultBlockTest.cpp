/*
 * Checks blocks that hold one matrix and the id of the face set or element block it belongs to,
 * with -1 for none. Most tests either write blocks and parse them again or parse text and bytes
 * put together by hand. The ids are known after the parser's first pass, but the matrix is null
 * until ReadBlock and again after FreeBlock. Matrix and ExpectMatrix supply and compare the
 * values, with the first index as the column.
 */
#include "KRFBlocks/KROKRFTransformationResultBlock.h"

#include "KRFBlocksTestSupport.h"

#include "Foundation/KROMatrix4.h"

#include <gtest/gtest.h>

#include <string>

using krftest::AllForms;
using krftest::BlockOf;
using krftest::Bytes;
using krftest::FileForm;
using krftest::KRFLog;
using krftest::ParsedBinary;
using krftest::ParsedText;
using krftest::WrittenAndParsed;

namespace {

// Entries are multiples of 0.25 added to the base, which floats hold exactly for the bases used
// here, so the tests can compare with EXPECT_EQ. Steps of 0.5 and -0.25 make a transposed matrix
// show: [1][0] differs from [0][1]. The fourth row is filled as well, with values unlike 0, 0, 0,
// 1.
KRMatrix4 Matrix(double dBase)
{
    KRMatrix4 m(0.0);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] = dBase + 0.5 * c - 0.25 * r;
    return m;
}

void ExpectMatrix(const KRMatrix4& expected, const KRMatrix4* pMatrix, const std::string& context)
{
    // Leaves this helper alone on failure; the calling test goes on.
    ASSERT_TRUE(pMatrix) << context;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(expected[c][r], (*pMatrix)[c][r]) << context << " column " << c << " row " << r;
        // The fourth row is 0, 0, 0, 1 whatever was held.
        EXPECT_EQ(c == 3 ? 1.0 : 0.0, (*pMatrix)[c][3]) << context << " column " << c;
    }
}

} // namespace

TEST(KRFTransformationResultBlock, WrittenBlocksReadBackInEveryForm)
{
    struct Case
    {
        const char* pszName;
        int iIFS;
        int iElements;
    };
    // A block that names both targets is missing here because WriteBlock refuses it, see
    // WriteRefusals.
    const Case aCases[] = {{"ifs", 3, -1}, {"elements", -1, 4}, {"none", -1, -1}};
    for (const FileForm& form : AllForms())
    {
        for (const Case& c : aCases)
        {
            const std::string context = std::string(c.pszName) + " " + form.pszName;
            auto pParser = WrittenAndParsed(std::string("transformation-") + c.pszName, form, [&](KRFParser& writer) {
                KRFTransformationResultBlock block(&writer, 5);
                block.SetIFSBlockID(c.iIFS);
                block.SetElementBlockID(c.iElements);
                block.SetMatrix(Matrix(2.0));
                EXPECT_TRUE(block.WriteBlock()) << context;
                // A second block right behind the first shows that the first one's length is
                // right: if it were not, the parser would miss block 6 or read its numbers
                // shifted.
                KRFTransformationResultBlock next(&writer, 6);
                next.SetMatrix(Matrix(-1.0));
                EXPECT_TRUE(next.WriteBlock()) << context;
            });
            auto* pBlock = BlockOf<KRFTransformationResultBlock>(*pParser, KRF_TRANSFORMATIONRESULT, 5);
            ASSERT_TRUE(pBlock) << context;
            // After the first pass the block reports its size of 1, but the matrix is not loaded
            // yet.
            EXPECT_FALSE(pBlock->GetMatrix()) << context;
            EXPECT_EQ(1, pBlock->GetSize()) << context;
            ASSERT_TRUE(pBlock->ReadBlock()) << context;
            EXPECT_EQ(c.iIFS, pBlock->GetIFSBlockID()) << context;
            EXPECT_EQ(c.iElements, pBlock->GetElementBlockID()) << context;
            ExpectMatrix(Matrix(2.0), pBlock->GetMatrix(), context);
            pBlock->FreeBlock();
            EXPECT_FALSE(pBlock->GetMatrix()) << context;
            auto* pNext = BlockOf<KRFTransformationResultBlock>(*pParser, KRF_TRANSFORMATIONRESULT, 6);
            ASSERT_TRUE(pNext && pNext->ReadBlock()) << context;
            ExpectMatrix(Matrix(-1.0), pNext->GetMatrix(), context + " next");
        }
    }
}

TEST(KRFTransformationResultBlock, BinaryBlockIsNeverCompressed)
{
    const std::string bytes = krftest::WrittenFile("transformation-size", true, true, [](KRFParser& writer) {
        KRFTransformationResultBlock block(&writer, 1);
        block.SetMatrix(Matrix(1.0));
        EXPECT_TRUE(block.WriteBlock());
    });
    // File header of six words, then 8 + 16 + 48 bytes and the end marker.
    EXPECT_EQ(24u + 8u + 16u + 48u + 4u, bytes.size());
}

TEST(KRFTransformationResultBlock, ReadsAsciiFixtures)
{
    auto pParser = ParsedText("transformation-ascii", "*TRANSFORMATIONRESULT 1\n%ELEMENT_BLOCK_ID #4\n%OTHER\n"
                                                      "1 2 3\n4,5,6\n7 x 9\n10 11 12 13\n*TRANSFORMATIONRESULT 2\n"
                                                      "%IFS_BLOCK_ID 7\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n");
    auto* pBlock = BlockOf<KRFTransformationResultBlock>(*pParser, KRF_TRANSFORMATIONRESULT, 1);
    ASSERT_TRUE(pBlock);
    // Both ids are available here before ReadBlock has been called.
    EXPECT_EQ(4, pBlock->GetElementBlockID());
    EXPECT_EQ(-1, pBlock->GetIFSBlockID());
    ASSERT_TRUE(pBlock->ReadBlock());
    const KRMatrix4& m = *pBlock->GetMatrix();
    // Commas separate numbers just as spaces do: the second number of "4,5,6" is [1][1].
    EXPECT_EQ(5.0, m[1][1]);
    // A word that is no number reads as 0; a fourth number is not taken.
    EXPECT_EQ(0.0, m[2][1]);
    EXPECT_EQ(12.0, m[3][2]);
    // The text prints the matrix by rows, so a line of the file appears as a column: 1 2 3 stands
    // at the left from top to bottom.
    EXPECT_EQ(std::wstring(L"*TRANSFORMATIONRESULT - ID: 1\nIFS block ID: -1\nElement block ID: 4"
                           L"\n 1.000000  4.000000  7.000000  10.000000\n 2.000000  5.000000  0.000000  11.000000\n"
                           L" 3.000000  6.000000  9.000000  12.000000\n 0.000000  0.000000  0.000000  1.000000"),
              std::wstring(~pBlock->GetBlockInfo()));
    // Without '#' the id is 0.
    auto* pSecond = BlockOf<KRFTransformationResultBlock>(*pParser, KRF_TRANSFORMATIONRESULT, 2);
    ASSERT_TRUE(pSecond);
    // 0 differs from the -1 of a block without the directive.
    EXPECT_EQ(0, pSecond->GetIFSBlockID());
}

TEST(KRFTransformationResultBlock, FirstPassChecks)
{
    {
        KRFLog log;
        ParsedText("transformation-warning", "*TRANSFORMATIONRESULT 1\n%OTHER\n1 2 3\n");
        EXPECT_TRUE(log.Contains("Unknown Identifier found in transformation result block."));
    }
    {
        KRFLog log;
        auto pParser = krftest::NewParser("transformation-four", "*KRF-1.00\n*TRANSFORMATIONRESULT 1\n1 2 3 4\n");
        // Has to be set before ParseFile. With fast parsing off, the first pass counts the numbers
        // on a matrix line and refuses four, which the fixture test above lets through.
        pParser->SetFastParsing(false);
        EXPECT_FALSE(pParser->ParseFile(nullptr));
        EXPECT_TRUE(log.Contains("Error in matrix. \nEach line must contain 3 values."));
    }
    struct Case
    {
        const char* pszName;
        std::string block;
        const char* pszMessage;
    };
    Bytes matrix;
    for (int i = 0; i < 12; ++i)
        matrix.Float(static_cast<float>(i));
    // The header needs 16 bytes, so 15 is one too few, and 1025 is refused as too large. In the
    // last case the stated 8 bytes are really there, as two numbers, but a matrix needs 12 * 4 =
    // 48.
    const Case aCases[] = {
        {"own-size-15", Bytes().Ints({1026, 1, 15, 48, -1, -1}).Raw(matrix.str()).Int(-999).str(),
         "Illegal header size found."},
        {"own-size-1025", Bytes().Ints({1026, 1, 1025, 48, -1, -1}).Raw(matrix.str()).Int(-999).str(),
         "Illegal header size found."},
        // Pins a mended fault: a data size below 48 read the end marker and
        // the next block as matrix numbers.
        {"data-size-8", Bytes().Ints({1026, 1, 16, 8, -1, -1, 1, 2, -999}).str(),
         "Block data too short for its item count"},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        bool bParsed = true;
        ParsedBinary(std::string("transformation-forged-") + c.pszName, c.block, &bParsed);
        EXPECT_FALSE(bParsed) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
    // Own size 20: four bytes skipped.
    auto pParser = ParsedBinary("transformation-own-20",
                                Bytes().Ints({1026, 1, 20, 48, 2, -1, 77}).Raw(matrix.str()).Int(-999).str());
    auto* pBlock = BlockOf<KRFTransformationResultBlock>(*pParser, KRF_TRANSFORMATIONRESULT, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    EXPECT_EQ(2, pBlock->GetIFSBlockID());
    EXPECT_EQ(11.0, (*pBlock->GetMatrix())[3][2]);
}

TEST(KRFTransformationResultBlock, WriteRefusals)
{
    KRFParser writer(KRString(L""));
    KRFTransformationResultBlock noMatrix(&writer, 1);
    EXPECT_FALSE(noMatrix.WriteBlock());
    KRFTransformationResultBlock both(&writer, 1);
    // Gives this block a matrix, so that the lack of one, refused above, cannot be the reason
    // here; what is left is that it names two targets.
    both.SetMatrix(Matrix(0.0));
    both.SetIFSBlockID(1);
    both.SetElementBlockID(2);
    EXPECT_FALSE(both.WriteBlock());
}

TEST(KRFTransformationResultBlock, MatrixAloneOfTheDecimalComma)
{
    // Has to live through both the writing and the parsing. A comma separates numbers in text
    // blocks, so 0.125 written as "0,125" would come back as two numbers.
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    auto pParser = WrittenAndParsed("transformation-comma", AllForms()[0], [](KRFParser& writer) {
        KRFTransformationResultBlock block(&writer, 1);
        block.SetMatrix(Matrix(0.125));
        EXPECT_TRUE(block.WriteBlock());
    });
    auto* pBlock = BlockOf<KRFTransformationResultBlock>(*pParser, KRF_TRANSFORMATIONRESULT, 1);
    ASSERT_TRUE(pBlock && pBlock->ReadBlock());
    ExpectMatrix(Matrix(0.125), pBlock->GetMatrix(), "decimal comma");
}
