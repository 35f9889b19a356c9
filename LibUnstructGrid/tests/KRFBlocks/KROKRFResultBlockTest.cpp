/*
 * Exercises KRFResultBlock by building *RESULTS blocks in memory, as text or as raw words, parsing
 * them and comparing what comes back. The round-trip tests send a ResultValues through Fill and
 * WriteBlock, let a parser find the block again and hand it to ExpectValues, which reads and
 * compares it. Hand-made text and BinaryResults supply odd options, forged headers and short
 * sections. Parsing leaves a block unread but with its options known; the values come later
 * through ReadBlock, through a getter such as Get1DValues, or through ReadFileScalars, which works
 * only while the block is unread. Several tests depend on that order.
 */
#include "KRFBlocks/KROKRFResultBlock.h"

#include "KRFBlocksTestSupport.h"

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>
#include <memory>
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

namespace {

// A result block's contents: values of 1 or 3 components, optional ids.
struct ResultValues
{
    // Must be 1 or 3: Fill and ExpectValues divide by it, and ExpectValues takes whatever is not 1
    // as three components.
    int iDimension;
    int iMapping;
    // WriteBlock refuses a block for which no such id was set, so written fixtures need one.
    int iMapTo;
    // Components lie side by side: with dimension 3, {1, 2, 3, 4, 5, 6} holds the two values (1,
    // 2, 3) and (4, 5, 6).
    std::vector<float> afValues; // iDimension per value
    std::vector<int> aiIDs;      // empty: positional
};

// The dimension is set first because SetResults is told only the number of values, not of floats:
// six floats of dimension 3 are passed as a count of 2. A failing ASSERT_TRUE leaves only this
// function, so the caller goes on with the block as it is.
void Fill(KRFResultBlock& block, const ResultValues& values)
{
    block.SetDimension(values.iDimension);
    block.SetMappingType(values.iMapping);
    block.SetMapToBlockID(values.iMapTo);
    ASSERT_TRUE(block.SetResults(values.afValues.data(), static_cast<int>(values.afValues.size()) / values.iDimension,
                                 values.aiIDs.empty() ? nullptr : values.aiIDs.data()));
}

// Reads the block and compares it with what was written. Conditions that later lines rely on, such
// as the count and non-null arrays, are asserted, so a mismatch ends the function before anything
// is indexed. Floats are compared exactly, so fixtures that go through a text file must hold
// numbers that six significant digits reproduce.
void ExpectValues(KRFResultBlock& block, const ResultValues& expected, const std::string& context)
{
    ASSERT_TRUE(block.ReadBlock()) << context;
    const int iNumValues = static_cast<int>(expected.afValues.size()) / expected.iDimension;
    EXPECT_EQ(expected.iDimension, block.GetDimension()) << context;
    EXPECT_EQ(expected.iMapping, block.GetMappingType()) << context;
    // Asking with -1 gives the id whatever the mapping type is; asking with a specific type gives
    // it only if that is the block's type.
    EXPECT_EQ(expected.iMapTo, block.GetMapToBlockID(-1)) << context;
    ASSERT_EQ(iNumValues, block.GetNumResults()) << context;
    EXPECT_EQ(!expected.aiIDs.empty(), block.WithID()) << context;
    if (expected.iDimension == 1)
    {
        const KRFloatArray* pValues = block.Get1DValues();
        ASSERT_TRUE(pValues) << context;
        // A block offers its values in one shape only: the getter of the other dimension gives
        // null.
        EXPECT_FALSE(block.Get3DValues()) << context;
        for (int i = 0; i < iNumValues; ++i)
            EXPECT_EQ(expected.afValues[i], (*pValues)[i]) << context << " value " << i;
    }
    else
    {
        const KRVectorArray* pValues = block.Get3DValues();
        ASSERT_TRUE(pValues) << context;
        EXPECT_FALSE(block.Get1DValues()) << context;
        for (int i = 0; i < iNumValues; ++i)
        {
            // Widening a float to double loses nothing, so the comparison needs no tolerance.
            EXPECT_EQ(static_cast<double>(expected.afValues[3 * i]), (*pValues)[i].x) << context << " value " << i;
            EXPECT_EQ(static_cast<double>(expected.afValues[3 * i + 1]), (*pValues)[i].y) << context << " value " << i;
            EXPECT_EQ(static_cast<double>(expected.afValues[3 * i + 2]), (*pValues)[i].z) << context << " value " << i;
        }
    }
    const KRIntArray* pIDs = block.GetIDs();
    if (expected.aiIDs.empty())
    {
        EXPECT_FALSE(pIDs) << context;
        return;
    }
    ASSERT_TRUE(pIDs) << context;
    ASSERT_EQ(iNumValues, pIDs->GetNumItems()) << context;
    for (int i = 0; i < iNumValues; ++i)
    {
        EXPECT_EQ(expected.aiIDs[i], (*pIDs)[i]) << context << " id " << i;
        // The lookup must give back the position in the file, which requires the ids of a fixture
        // to be distinct; with a repeated id one of the two positions could not match.
        EXPECT_EQ(i, block.GetIndex(expected.aiIDs[i])) << context << " index of id " << expected.aiIDs[i];
    }
}

// Many values (a section large enough to be compressed; from 20,000 one that
// an uncompressed file has read from the file instead of loaded) of numbers
// that six significant digits keep.
ResultValues ManyResultValues(int iDimension, bool bWithIDs, int iNumValues = 3000)
{
    // Steps of 0.25 stay exact in a float. With 20,000 vectors the largest component is 0.25 *
    // (19999 - 1000 + 14) = 4753.25, which fits six digits. With 70,000 scalars the last is
    // 17249.75, which needs seven, so such a block can be compared with its source only after a
    // binary round trip.
    ResultValues values{iDimension, KRF_RESULT_PER_NODE, 2, {}, {}};
    for (int i = 0; i < iNumValues; ++i)
    {
        for (int c = 0; c < iDimension; ++c)
            values.afValues.push_back(0.25f * static_cast<float>(i - 1000 + 7 * c));
        // Ids fall by 2 from the start value, so they are distinct, positive and not in ascending
        // order. For 3,000 values they run from 7000 to 1002, for 20,000 from 41000 to 1002. An id
        // therefore never equals its position by a constant offset, and GetIndex has to search.
        if (bWithIDs)
            values.aiIDs.push_back(std::max(7000, 2 * iNumValues + 1000) - 2 * i);
    }
    return values;
}

// A parser over a file of the form holding *RESULTS block 12 with the
// values (none: an empty block) and block 13 (one value, 7) behind it,
// which a read finds where the first ends.
std::unique_ptr<KRFParser> ParsedWithNextBlock(const std::string& name, const FileForm& form,
                                               const ResultValues& values, const std::string& context)
{
    return WrittenAndParsed(name, form, [&](KRFParser& writer) {
        KRFResultBlock block(&writer, 12);
        // The options are set here as well as in Fill because Fill is skipped for an empty block,
        // which still needs a block id to map to before WriteBlock accepts it.
        block.SetDimension(values.iDimension);
        block.SetMappingType(values.iMapping);
        block.SetMapToBlockID(values.iMapTo);
        if (!values.afValues.empty())
            Fill(block, values);
        EXPECT_TRUE(block.WriteBlock()) << context;
        KRFResultBlock next(&writer, 13);
        // A single known value makes it visible if reading block 12 disturbed the position of what
        // follows.
        Fill(next, ResultValues{1, KRF_RESULT_PER_NODE, 1, {7.0f}, {}});
        EXPECT_TRUE(next.WriteBlock()) << context;
    });
}

} // namespace

TEST(KRFResultBlock, WrittenBlocksReadBackInEveryForm)
{
    struct Case
    {
        const char* pszName;
        ResultValues values;
    };
    // The short cases vary dimension, ids and mapping type, with numbers that text reproduces
    // exactly; the ids 30, 10, 20 are deliberately unsorted. The generated cases repeat the
    // combinations at sizes where a section is stored or read differently.
    const Case aCases[] = {
        {"scalar-per-node", {1, KRF_RESULT_PER_NODE, 3, {0.5f, -2.25f, 1e6f, 0.0f}, {}}},
        {"scalar-ids-per-element", {1, KRF_RESULT_PER_ELEMENT, 4, {1.5f, 2.5f, -3.0f}, {30, 10, 20}}},
        {"vector-per-element-node", {3, KRF_RESULT_PER_ELEMENT_NODE, 5, {1, 2, 3, -4, 5.5f, 6e-3f}, {}}},
        {"vector-ids-per-face", {3, KRF_RESULT_PER_ELEMENT_FACE, 6, {1, 2, 3, 4, 5, 6}, {8, 9}}},
        {"many-scalars", ManyResultValues(1, false)},
        {"many-scalars-ids", ManyResultValues(1, true)},
        {"many-vectors", ManyResultValues(3, false)},
        {"many-vectors-ids", ManyResultValues(3, true)},
        {"large-scalars", ManyResultValues(1, false, 20000)},
        {"large-vectors-ids", ManyResultValues(3, true, 20000)},
    };
    for (const FileForm& form : AllForms())
    {
        for (const Case& c : aCases)
        {
            const std::string context = std::string(c.pszName) + " " + form.pszName;
            auto pParser = ParsedWithNextBlock(std::string("results-") + c.pszName, form, c.values, context);
            KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 12);
            ASSERT_TRUE(pBlock) << context;
            // Whether there are ids is known from parsing alone, so it is checked before
            // ExpectValues reads the block.
            EXPECT_EQ(!c.values.aiIDs.empty(), pBlock->WithID()) << context << ": first pass";
            ExpectValues(*pBlock, c.values, context);
            // Dropped values are read from the file again.
            pBlock->FreeBlock();
            EXPECT_FALSE(pBlock->IsRead()) << context;
            ExpectValues(*pBlock, c.values, context + " again");
            KRFResultBlock* pNext = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 13);
            ASSERT_TRUE(pNext) << context;
            ExpectValues(*pNext, ResultValues{1, KRF_RESULT_PER_NODE, 1, {7.0f}, {}}, context + " next");
        }
    }
}

TEST(KRFResultBlock, AsciiValuesAreWrittenAndReadAloneOfTheDecimalComma)
{
    // The locale object stays in scope while the file is written, parsed and read. Number
    // formatting that followed such a locale would write 0.5 as "0,5", and number parsing that
    // followed it would stop at the point of "0.5".
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    // The values cover a fraction, a negative number, six full digits and an exponent, and each
    // survives text exactly.
    const ResultValues values{3, KRF_RESULT_PER_NODE, 3, {0.5f, -1.25f, 123456.0f, 1.5e-5f, 2, 3}, {4, 5}};
    auto pParser = WrittenAndParsed("results-comma", AllForms()[0], [&](KRFParser& writer) {
        KRFResultBlock block(&writer, 1);
        Fill(block, values);
        EXPECT_TRUE(block.WriteBlock());
    });
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    ExpectValues(*pBlock, values, "decimal comma");
}

TEST(KRFResultBlock, AsciiRoundTripKeepsSixSignificantDigits)
{
    // Both numbers have more digits than text keeps: 3.14159265 comes back as 3.14159 and 1234567
    // as 1.23457e6, that is 1234570.
    const ResultValues values{1, KRF_RESULT_PER_NODE, 3, {3.14159265f, 1234567.0f}, {}};
    auto pParser = WrittenAndParsed("results-digits", AllForms()[0], [&](KRFParser& writer) {
        KRFResultBlock block(&writer, 1);
        Fill(block, values);
        EXPECT_TRUE(block.WriteBlock());
    });
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    // No ReadBlock call is needed: the getter loads an unread block itself.
    const KRFloatArray* pValues = pBlock->Get1DValues();
    ASSERT_TRUE(pValues);
    EXPECT_EQ(3.14159f, (*pValues)[0]);
    EXPECT_EQ(1.23457e6f, (*pValues)[1]);
}

// Checks the options as parsed and the number of values after the read. Without options a block
// has dimension 1, mapping type 0, no ids and the map-to id -1.
TEST(KRFResultBlock, ReadsAsciiOptions)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        int iDimension;
        int iMapping;
        int iMapTo;
        bool bWithID;
        int iNumValues;
    };
    // Letters after the hash give the id 0 instead of an error. Options are applied in order, so
    // in the third case %NO_ID cancels %WITH_ID and the face mapping with id 7 replaces the node
    // mapping with id 4. The block without values is followed by another, since an empty block
    // that ends a text file cannot be read.
    const Case aCases[] = {
        {"defaults", "*RESULTS 1\n1\n2\n", 1, 0, -1, false, 2},
        {"element-letters-after-hash", "*RESULTS 1\n%PER_ELEMENT #abc\n1\n", 1, 1, 0, false, 1},
        {"later-option-wins", "*RESULTS 1\n%WITH_ID\n%NO_ID\n%DIMENSION 3\n%PER_NODE #4\n%PER_ELEMENT_FACE #7\n1 2 3\n",
         3, 4, 7, false, 1},
        {"element-node-ids", "*RESULTS 1\n%WITH_ID\n%PER_ELEMENT_NODE #2\n5 1\n6 2\n7 3\n", 1, 3, 2, true, 3},
        {"no-values", "*RESULTS 1\n%DIMENSION 3\n*RESULTS 2\n1\n", 3, 0, -1, false, 0},
    };
    for (const Case& c : aCases)
    {
        auto pParser = ParsedText(std::string("results-options-") + c.pszName, c.text);
        KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
        ASSERT_TRUE(pBlock) << c.pszName;
        EXPECT_EQ(c.bWithID, pBlock->WithID()) << c.pszName;
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_EQ(c.iDimension, pBlock->GetDimension()) << c.pszName;
        EXPECT_EQ(c.iMapping, pBlock->GetMappingType()) << c.pszName;
        EXPECT_EQ(c.iMapTo, pBlock->GetMapToBlockID(-1)) << c.pszName;
        EXPECT_EQ(c.iMapTo, pBlock->GetMapToBlockID(c.iMapping)) << c.pszName;
        // Asks for a mapping type the block does not have: 0 for an element mapping, otherwise 1.
        // The answer must be -1 even where an id is set, as for type 3 with id 2.
        EXPECT_EQ(-1, pBlock->GetMapToBlockID(c.iMapping == 1 ? 0 : 1)) << c.pszName;
        EXPECT_EQ(c.iNumValues, pBlock->GetSize()) << c.pszName;
    }
}

TEST(KRFResultBlock, EmptyBlockGivesEmptyArrays)
{
    // The second block gives the header skip a line to stop at; without it the read of block 1
    // would fail.
    auto pParser = ParsedText("results-empty", "*RESULTS 1\n%PER_NODE #1\n*RESULTS 2\n%PER_NODE #1\n");
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    const KRFloatArray* pValues = pBlock->Get1DValues();
    ASSERT_TRUE(pValues);
    EXPECT_EQ(0, pValues->GetNumItems());
    // No ids is a null array, unlike no values, which is an array of length 0.
    EXPECT_FALSE(pBlock->GetIDs());
    EXPECT_TRUE(pBlock->IsRead());
}

// Mended fault: a block without values at the end of a text file read as
// success without skipping its header; the skip finds no line there and
// fails, as it does for a node block.
TEST(KRFResultBlock, EmptyBlockEndingATextFileFailsTheHeaderSkip)
{
    auto pParser = ParsedText("results-empty-last", "*RESULTS 1\n%PER_NODE #1\n");
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    // Created after parsing, so the message found below stems from the read.
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_FALSE(pBlock->IsRead());
    EXPECT_TRUE(log.Contains("Error skipping header\nBlock Type: *RESULTS. ID: 1"));
}

TEST(KRFResultBlock, RefusesBadAsciiOptionsAndLines)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        // True where the option line itself is refused, which happens even in fast parsing; false
        // where the fault lies in a value line, whose numbers are looked at only without fast
        // parsing.
        bool bFast;
        const char* pszMessage;
    };
    // A dimension without a number is refused like a wrong one. For %PER_POLYGON_NODE a missing
    // hash is reported before the mapping is refused, whereas %PER_FACE_NODE-style lines such as
    // %PER_ELEMENT_FACE_NODE are refused even without an id. In the value cases, %WITH_ID with
    // dimension 3 needs four numbers a line and gets three, and the default needs one and gets
    // two.
    const Case aCases[] = {
        {"dimension-2", "*RESULTS 1\n%DIMENSION 2\n", true, "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"dimension-none", "*RESULTS 1\n%DIMENSION\n", true, "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"node-without-hash", "*RESULTS 1\n%PER_NODE 4\n", true,
         "No node block ID specified in %PER_NODE. Missing #ID."},
        {"face-without-hash", "*RESULTS 1\n%PER_ELEMENT_FACE 4\n", true,
         "No node block ID specified in %PER_ELEMENT_FACE. Missing #ID."},
        {"lower-case", "*RESULTS 1\n%per_node #4\n", true, "Unknown Identifier found in block."},
        {"polygon-node", "*RESULTS 1\n%PER_POLYGON_NODE #4\n", true,
         "Resultsmapping %PER_POLYGON_NODE is not implemented."},
        {"polygon-node-without-hash", "*RESULTS 1\n%PER_POLYGON_NODE\n", true,
         "No node block ID specified in %PER_POLYGON_NODE. Missing #ID."},
        {"per-face", "*RESULTS 1\n%PER_FACE #4\n", true, "%PER_FACE results not supported."},
        {"face-node", "*RESULTS 1\n%PER_ELEMENT_FACE_NODE\n", true, "%PER_ELEMENT_FACE_NODE results not supported."},
        {"ids-three-numbers", "*RESULTS 1\n%WITH_ID\n%DIMENSION 3\n1 2 3\n", false,
         "Error in results values. \nEach line must contain #dim + 1 values when using %WITH_ID"},
        {"two-numbers", "*RESULTS 1\n1 2\n", false,
         "Error in results values. \nEach line must contain #dim values when using %NO_ID (default)"},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        // The parser is made without parsing, because SetFastParsing has to come before ParseFile;
        // the file's first line is therefore put in front by hand.
        auto pParser = krftest::NewParser(std::string("results-bad-") + c.pszName, "*KRF-1.00\n" + c.text);
        pParser->SetFastParsing(c.bFast);
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        // The message must name the block too, so that a user can find it in a file with several.
        EXPECT_TRUE(log.Contains(std::string(c.pszMessage) + "\nBlock Type: *RESULTS. ID: 1")) << c.pszName;
    }
    // Fast parsing only counts the line.
    auto pParser = ParsedText("results-fast-counts", "*RESULTS 1\n%WITH_ID\n%DIMENSION 3\n1 2 3\n");
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    // The line counts as one value although it has three numbers where an id and three components
    // are expected.
    EXPECT_EQ(1, pBlock->GetNumResults());
}

TEST(KRFResultBlock, ValueLineWithoutNumberIsUndefined)
{
    // Line "7" has an id and nothing after it, line "8 x" has text where the value belongs. Each
    // still counts as a value and gives FLT_MAX, and the id in front is kept.
    auto pParser = ParsedText("results-id-only", "*RESULTS 1\n%WITH_ID\n7\n8 x\n");
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    const KRFloatArray* pValues = pBlock->Get1DValues();
    ASSERT_TRUE(pValues);
    EXPECT_EQ(FLT_MAX, (*pValues)[0]);
    EXPECT_EQ(FLT_MAX, (*pValues)[1]);
    EXPECT_EQ(7, (*pBlock->GetIDs())[0]);
}

TEST(KRFResultBlock, LooksUpIds)
{
    // SetResults and the lookup work in memory, so the block needs no parser.
    KRFResultBlock block(nullptr, 1);
    const float afValues[] = {1, 2, 3};
    const int aiIDs[] = {30, 10, 20};
    ASSERT_TRUE(block.SetResults(afValues, 3, aiIDs));
    // Positions refer to the order given, not to sorted ids: 20 stands third and gives 2, 30
    // stands first and gives 0, and the absent 15 gives -1.
    EXPECT_EQ(2, block.GetIndex(20));
    EXPECT_EQ(0, block.GetIndex(30));
    EXPECT_EQ(-1, block.GetIndex(15));
    // Without ids the values are positional.
    KRFResultBlock positional(nullptr, 2);
    ASSERT_TRUE(positional.SetResults(afValues, 3, nullptr));
    // The id is then the index itself, valid from 0 to count - 1: with three values 2 is found and
    // 3 is not.
    EXPECT_EQ(2, positional.GetIndex(2));
    EXPECT_EQ(-1, positional.GetIndex(3));
}

namespace {

// A binary *RESULTS block: header record of the given own size (padded with
// words behind the seven fields), data section of the given words.
std::string BinaryResults(int iOwnSize, int iDimension, int iWithID, int iCount, const std::vector<float>& afData,
                          int iDataSize = -1)
{
    Bytes data;
    for (float f : afData)
        data.Float(f);
    Bytes block;
    // Behind the type and block id come own size, data size, dimension, map-to id 3, mapping type
    // 0, the with-id field and the count: seven words, hence an own size of 28. A non-negative
    // iDataSize replaces the true data size, which lets a test declare a section shorter than its
    // contents.
    block.Ints({1009, 1, iOwnSize, iDataSize >= 0 ? iDataSize : static_cast<int>(data.str().size()), iDimension, 3, 0,
                iWithID, iCount});
    // An own size of 40 adds three words, at offsets 28, 32 and 36; 28 or less adds none.
    for (int i = 28; i < iOwnSize; i += 4)
        block.Int(77);
    // The closing -999 is the end marker, looked for directly behind the declared data size.
    return block.Raw(data.str()).Int(-999).str();
}

} // namespace

TEST(KRFResultBlock, ReadsBinaryHeaders)
{
    bool bParsed = false;
    // Own size 40: twelve bytes skipped. With-id field 2: no ids.
    auto pParser = ParsedBinary("results-binary-40", BinaryResults(40, 1, 2, 2, {1.5f, 2.5f}), &bParsed);
    ASSERT_TRUE(bParsed);
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    EXPECT_FALSE(pBlock->WithID());
    // Unlike the value getters, GetNumResults does not load the block, so it gives 0 until
    // ReadBlock has run; the block info shows the same number.
    EXPECT_EQ(0, pBlock->GetNumResults()) << "nothing read yet";
    EXPECT_NE(std::wstring(~pBlock->GetBlockInfo()).find(L"\nNum results: 0\n"), std::wstring::npos);
    ASSERT_TRUE(pBlock->ReadBlock());
    EXPECT_EQ(2.5f, (*pBlock->Get1DValues())[1]);
    EXPECT_EQ(std::wstring(L"*RESULTS - ID: 1\nNum dim: 1\nNum results: 2\nMap to block: #3\nMapping type: 0"),
              std::wstring(~pBlock->GetBlockInfo()));
}

TEST(KRFResultBlock, RefusesForgedBinaryHeaders)
{
    struct Case
    {
        const char* pszName;
        std::string block;
        const char* pszMessage;
    };
    // Each block breaks one rule. 27 bytes cannot hold the seven fields, and 1025 exceeds the
    // upper limit. A vector with an id takes 16 bytes, so a count of two needs 32 where the
    // section has 16. In the last case the declared size is 4 but two floats follow, so the second
    // float stands where the marker is expected.
    const Case aCases[] = {
        {"own-size-27", BinaryResults(27, 1, 0, 1, {1}), "Illegal header size found."},
        {"own-size-1025", BinaryResults(1025, 1, 0, 1, {1}), "Illegal header size found."},
        // Pins a mended fault: any dimension but 1 read vectors.
        {"dimension-2", BinaryResults(28, 2, 0, 1, {1, 2}), "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"dimension-0", BinaryResults(28, 0, 0, 1, {1}), "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"negative-count", BinaryResults(28, 1, 0, -1, {1}), "Illegal number of results found."},
        {"count-beyond-section", BinaryResults(28, 3, 1, 2, {1, 2, 3, 4}),
         "Block data too short for its item count"},
        {"marker-missing", BinaryResults(28, 1, 0, 1, {1, 2}, 4), "End of block marker not found at expected position."},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        // Starts as the opposite of what is expected, so the check fails if the helper leaves it
        // alone.
        bool bParsed = true;
        ParsedBinary(std::string("results-forged-") + c.pszName, c.block, &bParsed);
        EXPECT_FALSE(bParsed) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}

TEST(KRFResultBlock, RefusesCompressedSectionShorterThanItsCount)
{
    // A compressed file's section is checked once unpacked: a raw stored
    // section (size word -1) of one float for a count of three.
    Bytes file;
    // The data size of 8 covers the size word and one float. Three scalars need 12 bytes and only
    // 4 are there, but parsing still succeeds because the contents are first examined by
    // ReadBlock.
    file.Header(2, 4, 1).Ints({1009, 1, 28, 8, 1, 3, 0, 0, 3, -1}).Float(1.0f).Int(-999);
    auto pParser = krftest::NewParser("results-compressed-short", file.str());
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    // Two messages are expected: the cause, and the failed read that results from it. The block
    // then stays unread and without results.
    EXPECT_TRUE(log.Contains("Block data too short for its item count"));
    EXPECT_TRUE(log.Contains("Error reading 1D results from KRF file"));
    EXPECT_FALSE(pBlock->IsRead());
    EXPECT_EQ(0, pBlock->GetNumResults());
}

// One log serves the three scopes, so each looks for its own message. Each later block sets what
// the earlier refusal asked for, so that the next check is reached.
TEST(KRFResultBlock, WriteRefusals)
{
    KRFLog log;
    KRFParser writer(KRString(L""));
    {
        KRFResultBlock block(&writer, 1);
        EXPECT_FALSE(block.WriteBlock());
        EXPECT_TRUE(log.Contains("No map to block ID (node or element) specified."));
    }
    {
        KRFResultBlock block(&writer, 1);
        block.SetDimension(2);
        block.SetMapToBlockID(1);
        EXPECT_FALSE(block.WriteBlock());
        EXPECT_TRUE(log.Contains("Result has illegal dimension."));
    }
    {
        KRFResultBlock block(&writer, 1);
        block.SetMapToBlockID(1);
        const float afValues[] = {1, 2, 3, 4};
        ASSERT_TRUE(block.SetResults(afValues, 4, nullptr));
        KRIntArray aiIDs;
        for (int iID : {1, 2, 3})
            aiIDs.AddGrow(iID);
        KRFloatArray afCopy;
        afCopy.CopyData(afValues, 4, 0);
        // SetResults accepts four values with three ids; the mismatch is found only when the block
        // is written.
        ASSERT_TRUE(block.SetResults(afCopy, &aiIDs));
        EXPECT_FALSE(block.WriteBlock());
        EXPECT_TRUE(log.Contains("Num IDs differs from num. results"));
    }
}

TEST(KRFResultBlock, BinaryDataSizeOfVectorsWithIds)
{
    const std::string bytes = krftest::WrittenFile("results-size", true, false, [](KRFParser& writer) {
        KRFResultBlock block(&writer, 1);
        // Twelve floats of dimension 3 are four vectors, one for each id.
        Fill(block, ResultValues{3, KRF_RESULT_PER_NODE, 1, std::vector<float>(12, 1.0f), {1, 2, 3, 4}});
        EXPECT_TRUE(block.WriteBlock());
    });
    // File header (4 words), type id, block id, then own size and data size.
    ASSERT_GE(bytes.size(), 32u);
    int32_t aiWords[8];
    std::memcpy(aiWords, bytes.data(), sizeof aiWords);
    EXPECT_EQ(1009, aiWords[4]);
    EXPECT_EQ(28, aiWords[6]);
    // Each of the four vectors takes three floats and an id, 16 bytes, which makes 64.
    EXPECT_EQ(64, aiWords[7]);
}

TEST(KRFResultBlock, VerifiesMappedBlocks)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        bool bVerified;
        const char* pszMessage;
    };
    // Without a mapping line the block counts as mapped to nodes with id -1, which no block has.
    // In the element case an id 4 exists, but as a node block, so the kind must match too. Type
    // %PER_ELEMENT_NODE passes although nothing with id 9 is there.
    const Case aCases[] = {
        {"node-found", "*NODES 4\n1 2 3\n*RESULTS 1\n%PER_NODE #4\n1\n", true, ""},
        {"no-mapping", "*RESULTS 1\n1\n", false, "Node block (*NODES) with id = -1 not found in file"},
        {"element-missing", "*NODES 4\n1 2 3\n*RESULTS 1\n%PER_ELEMENT #4\n1\n", false,
         "Element block (*ELEMENTS) with id = 4 not found in file"},
        {"element-node-not-looked-up", "*RESULTS 1\n%PER_ELEMENT_NODE #9\n1\n", true, ""},
    };
    for (const Case& c : aCases)
    {
        auto pParser = ParsedText(std::string("results-verify-") + c.pszName, c.text);
        // Created after parsing, so only messages of VerifyFile count.
        KRFLog log;
        EXPECT_EQ(c.bVerified, pParser->VerifyFile(nullptr)) << c.pszName;
        if (!c.bVerified)
        {
            EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        }
    }
}

namespace {

// What ReadFileScalars gives a parsed block and the pieces it hands on
// (each a run of floats that continues the one before); the block must be
// left parsed, not read.
std::vector<float> FileScalarsOf(KRFResultBlock& block, int* piPieces, const std::string& context)
{
    // The callback receives pointers into this array, not into a separate buffer: each must equal
    // the start of the array plus the number of floats already handed over, so a gap or an overlap
    // shows at once. The caller sets the piece counter to 0, since it is only incremented here.
    KRFloatArray afValues;
    std::vector<float> pieces;
    EXPECT_TRUE(block.CanReadFileScalars()) << context;
    EXPECT_TRUE(block.ReadFileScalars(&afValues, [&](const float* pfValues, int iCount) {
        EXPECT_EQ(afValues.GetDataPtr() + pieces.size(), pfValues) << context;
        pieces.insert(pieces.end(), pfValues, pfValues + iCount);
        ++*piPieces;
    })) << context;
    EXPECT_FALSE(block.IsRead()) << context;
    const std::vector<float> values(afValues.GetDataPtr(), afValues.GetDataPtr() + afValues.GetNumItems());
    EXPECT_EQ(values.size(), pieces.size()) << context;
    // Bytes are compared because a NaN is unequal to itself; for an empty result the comparison is
    // skipped, as the data pointers may be null.
    EXPECT_EQ(0, values.empty() ? 0 : std::memcmp(values.data(), pieces.data(), 4 * values.size())) << context;
    return values;
}

// The values a block's own read gives.
std::vector<float> ReadBlockScalars(KRFResultBlock& block, const std::string& context)
{
    EXPECT_TRUE(block.ReadBlock()) << context;
    const KRFloatArray* pValues = block.Get1DValues();
    EXPECT_TRUE(pValues) << context;
    // ASSERT macros need a function returning void, so a missing array is reported above and gives
    // an empty vector here instead of being dereferenced.
    return pValues ? std::vector<float>(pValues->GetDataPtr(), pValues->GetDataPtr() + pValues->GetNumItems())
                   : std::vector<float>();
}

// Compares bit patterns, so a NaN matches itself and -0.0 differs from 0.0, neither of which ==
// would give.
void ExpectSameFloats(const std::vector<float>& expected, const std::vector<float>& actual, const std::string& context)
{
    ASSERT_EQ(expected.size(), actual.size()) << context;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&expected[i], &actual[i], 4)) << context << " value " << i;
}

} // namespace

// The file's floats read for a data model that keeps them: the very values
// the block's own read gives, in every form and both byte orders, for
// sections loaded and sections read from the file in several pieces; the
// block stays unread, and reads itself afterwards as before.
TEST(KRFResultBlock, FileScalarsAreTheValuesTheBlockReads)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    // Bit patterns that careless conversion or byte swapping would change: a NaN, both infinities,
    // a negative zero and the smallest subnormal. FLT_MAX is also the value given for missing
    // numbers, and must pass through as ordinary data.
    std::vector<float> odd = {1.5f, FLT_MAX, fNaN, -fInf, fInf, -0.0f, 1e-45f};
    for (bool bOther : {false, true})
    {
        for (const int iNumValues : {7, 70000})
        {
            const std::string context =
                std::to_string(iNumValues) + (bOther ? " values, other byte order" : " values, this byte order");
            std::vector<float> values = odd;
            // Starts behind the seven odd values, so the short section consists of just those.
            for (int i = 7; i < iNumValues; ++i)
                values.push_back(0.5f * static_cast<float>(i));
            Bytes data(bOther);
            for (float f : values)
                data.Float(f);
            Bytes block(bOther);
            block.Ints({1009, 1, 28, static_cast<int>(data.str().size()), 1, 3, 0, 0, iNumValues});
            // Header, block and data are written in the same byte order; the parser has to
            // recognise it from the file.
            const std::string file = Bytes(bOther).Header(1).str() + block.Raw(data.str()).Int(-999).str();
            std::unique_ptr<KRFParser> pParser = krftest::NewParser("results-file-scalars", file);
            ASSERT_TRUE(pParser->ParseFile(nullptr)) << context;
            KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
            ASSERT_TRUE(pBlock) << context;
            int iPieces = 0;
            const std::vector<float> fileScalars = FileScalarsOf(*pBlock, &iPieces, context);
            // The 70,000 floats exceed 65,536 and arrive in two pieces, the seven in one.
            EXPECT_EQ(iNumValues > 65536 ? 2 : 1, iPieces) << context;
            ExpectSameFloats(values, fileScalars, context);
            // Must follow the file read: once ReadBlock has run, CanReadFileScalars gives false.
            ExpectSameFloats(values, ReadBlockScalars(*pBlock, context), context + " read");
            // A read block keeps its values and is not read past them.
            EXPECT_FALSE(pBlock->CanReadFileScalars()) << context;
            KRFloatArray afNone;
            EXPECT_FALSE(pBlock->ReadFileScalars(&afNone)) << context;
            EXPECT_EQ(0, afNone.GetNumItems()) << context;
        }
    }
    for (const FileForm& form : AllForms())
    {
        // A section of 70,000 floats, an empty one and a short one. The large one has values such
        // as 17249.75 with seven digits, so for text forms only the two ways of reading are
        // compared with each other.
        const ResultValues aValues[] = {ManyResultValues(1, false, 70000), {1, KRF_RESULT_PER_NODE, 2, {}, {}},
                                        ResultValues{1, KRF_RESULT_PER_NODE, 2, {0.5f, -2.25f}, {}}};
        for (const ResultValues& values : aValues)
        {
            const std::string context = std::string(form.pszName) + " " + std::to_string(values.afValues.size());
            // Not last: an empty block ending a text file fails its header skip.
            auto pParser = ParsedWithNextBlock("results-file-scalars", form, values, context);
            KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 12);
            ASSERT_TRUE(pBlock) << context;
            int iPieces = 0;
            const std::vector<float> fileScalars = FileScalarsOf(*pBlock, &iPieces, context);
            ExpectSameFloats(ReadBlockScalars(*pBlock, context), fileScalars, context);
            // Text keeps six significant digits.
            if (form.bBinary)
                ExpectSameFloats(values.afValues, fileScalars, context + " written");
        }
    }
}

// A text line that supplies no number gives the undefined value, as the
// block's own read does.
TEST(KRFResultBlock, FileScalarsOfALineWithoutNumberAreUndefined)
{
    // The line "x" still takes its place, so the 3 behind it stays the third value.
    auto pParser = krftest::ParsedText("results-file-scalars-text",
                                       "*RESULTS 1\n%DIMENSION 1\n1.5\nx\n3\n");
    KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 1);
    ASSERT_TRUE(pBlock);
    int iPieces = 0;
    const std::vector<float> values = FileScalarsOf(*pBlock, &iPieces, "text");
    ExpectSameFloats({1.5f, FLT_MAX, 3.0f}, values, "text");
    ExpectSameFloats(values, ReadBlockScalars(*pBlock, "text"), "text read");
}

// Blocks the float read cannot serve: values with ids, or three components.
TEST(KRFResultBlock, FileScalarsOnlyOfSingleValuesWithoutIDs)
{
    for (const ResultValues& values :
         {ResultValues{1, KRF_RESULT_PER_NODE, 2, {1, 2}, {5, 6}}, ResultValues{3, KRF_RESULT_PER_NODE, 2, {1, 2, 3}, {}}})
    {
        auto pParser = WrittenAndParsed("results-file-scalars-refused", AllForms()[1], [&](KRFParser& writer) {
            KRFResultBlock block(&writer, 12);
            Fill(block, values);
            EXPECT_TRUE(block.WriteBlock());
        });
        KRFResultBlock* pBlock = BlockOf<KRFResultBlock>(*pParser, KRF_RESULTS, 12);
        ASSERT_TRUE(pBlock);
        EXPECT_FALSE(pBlock->CanReadFileScalars());
        KRFloatArray afValues;
        // The array is not a fresh one when handed over, so the count of 0 below shows the state a
        // refused call leaves it in.
        afValues.Alloc(2, -1, true);
        EXPECT_FALSE(pBlock->ReadFileScalars(&afValues));
        EXPECT_EQ(0, afValues.GetNumItems());
    }
}

// Values without a mapping line serve no result: the block says so with
// its keyword line; a block that maps its values, or holds none, says
// nothing.
TEST(KRFResultBlock, TellsOfValuesThatMapToNothing)
{
    struct Case
    {
        const char* pszBlocks;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"*RESULTS 11\n%DIMENSION 1\n%PER_NODE #1\n1\n2\n", {}},
        {"*RESULTS 11\n%DIMENSION 1\n", {}},
        {"*NODES 1\n0 0 0\n*RESULTS 11\n%DIMENSION 1\n1\n",
         {"line 4: *RESULTS 11 without %PER_NODE (or another %PER_ line) is passed over"}},
        {"*RESULTS 12\n%DIMENSION 3\n%WITH_ID\n7 1 2 3\n",
         {"line 2: *RESULTS 12 without %PER_NODE (or another %PER_ line) is passed over"}},
    };
    for (const Case& c : cases)
    {
        // Must exist before the parser runs, since the warning is given during parsing.
        krftest::KRFLog log;
        auto pParser = krftest::ParsedText("results-passed-over", c.pszBlocks);
        std::vector<std::string> warnings;
        for (const std::string& message : log.Messages())
        {
            if (log.LevelOf(message) == zvl::Logger::LL_WARNING)
                warnings.push_back(message);
        }
        // The whole list is compared, so an additional or repeated warning fails as well as a
        // missing one.
        EXPECT_EQ(c.warnings, warnings) << c.pszBlocks;
    }
}
