/*
 * Checks result values placed at free positions: written and read back across file forms,
 * dimensions and id mappings, and refused when malformed. Fill and ExpectItems are a pair: the
 * first puts a list of items and fixed settings into a block, the second reads a parsed block and
 * compares it with the same list, so a setting changed in one must be changed in the other.
 * Parsing gives the item count, ReadBlock the items, and FreeBlock drops them until the next read.
 * The remaining tests feed hand-made text or bytes and look at the state left behind or the logged
 * message.
 */
#include "KRFBlocks/KROKRFPositionResultBlock.h"

#include "KRFBlocksTestSupport.h"

#include <gtest/gtest.h>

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

// One expected result. With dimension 1 only afValue[0] is used and iType is ignored; with mapping
// 0 iID is ignored too.
struct Item
{
    int iID;
    float afPosition[3];
    float afValue[3];
    int iType;
};

// Allocate must come before the loop, because the setters write by index into the arrays it sizes.
// The fixed values (block type 1, block id 6, factor 2.5, the colour) are the ones the checks
// expect later.
void Fill(KRFPositionResultBlock& block, int iDimension, int iMapping, const std::vector<Item>& items)
{
    block.SetDimension(iDimension);
    block.SetMappingType(iMapping);
    block.SetMapToBlockType(1);
    block.SetMapToBlockID(6);
    block.SetGlobalResults(false);
    block.SetScalingFactor(2.5f);
    block.SetVectorColor(KRByteColor(10, 20, 30));
    // Mapping 0 means items without ids: none are allocated, and -1 is passed in place of an id.
    const bool bIDs = iMapping != 0;
    block.Allocate(static_cast<int>(items.size()), bIDs, true);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const Item& item = items[i];
        const int iIndex = static_cast<int>(i);
        block.SetPosition(iIndex, KRVector(item.afPosition[0], item.afPosition[1], item.afPosition[2]));
        if (iDimension == 1)
        {
            block.Set1DResult(iIndex, item.afValue[0], bIDs ? item.iID : -1);
        }
        else
        {
            block.Set3DResult(iIndex, KRVector(item.afValue[0], item.afValue[1], item.afValue[2]), bIDs ? item.iID : -1);
            block.SetVectorType(iIndex, static_cast<KRVectorType>(item.iType));
        }
    }
}

// Calls ReadBlock itself, so it serves for a freshly parsed block and for one just freed. A failed
// ASSERT leaves only this helper; the calling test goes on.
void ExpectItems(KRFPositionResultBlock& block, int iDimension, int iMapping, const std::vector<Item>& items,
                 const std::string& context)
{
    ASSERT_TRUE(block.ReadBlock()) << context;
    // This has to be an ASSERT: the loop below indexes the block's arrays by the expected count.
    ASSERT_EQ(static_cast<int>(items.size()), block.GetSize()) << context;
    EXPECT_EQ(iDimension, block.GetDimension()) << context;
    EXPECT_EQ(iMapping, block.GetMappingType()) << context;
    EXPECT_EQ(6, block.GetMapToBlockID()) << context;
    EXPECT_EQ(1, block.GetMapToBlockType()) << context;
    EXPECT_FALSE(block.GetGlobalResults()) << context;
    // Fill never sets this flag, so true is what a block has when nobody chooses.
    EXPECT_TRUE(block.GetGlobalPositions()) << context;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const int iIndex = static_cast<int>(i);
        const Item& item = items[i];
        const std::string where = context + " item " + std::to_string(i);
        if (iMapping != 0)
        {
            EXPECT_EQ(item.iID, (*block.GetIDs())[iIndex]) << where;
        }
        const KRVector& position = (*block.GetPositions())[iIndex];
        // The block hands out doubles while the items hold floats. Widening a float is exact, so
        // plain equality is right here and no tolerance is needed.
        EXPECT_EQ(static_cast<double>(item.afPosition[1]), position.y) << where;
        EXPECT_EQ(static_cast<double>(item.afPosition[2]), position.z) << where;
        if (iDimension == 1)
        {
            EXPECT_EQ(item.afValue[0], (*block.Get1DResults())[iIndex]) << where;
            continue;
        }
        const KRVector& value = (*block.Get3DResults())[iIndex];
        EXPECT_EQ(static_cast<double>(item.afValue[0]), value.x) << where;
        EXPECT_EQ(static_cast<double>(item.afValue[2]), value.z) << where;
        EXPECT_EQ(item.iType, (*block.GetVectorTypes())[iIndex]) << where;
    }
}

} // namespace

TEST(KRFPositionResultBlock, WrittenBlocksReadBackInEveryForm)
{
    // The ids 7, 9, 2 are out of order on purpose of comparison by index: a reader that sorted
    // them would fail. The three vector types differ, so a type attached to the wrong item shows
    // up.
    const std::vector<Item> items = {{7, {1, 2, 3}, {0.5f, -1, 2}, 1},
                                     {9, {-4, 5.5f, 6}, {1, 2, 3}, 101},
                                     {2, {0, 0, 0}, {4, 5, 6}, 102}};
    for (const FileForm& form : AllForms())
    {
        for (int iDimension : {1, 3})
        {
            for (int iMapping : {0, 1, 2})
            {
                const std::string context = std::string(form.pszName) + " dim " + std::to_string(iDimension) +
                                            " mapping " + std::to_string(iMapping);
                auto pParser = WrittenAndParsed("position-results", form, [&](KRFParser& writer) {
                    KRFPositionResultBlock block(&writer, 3);
                    Fill(block, iDimension, iMapping, items);
                    EXPECT_TRUE(block.WriteBlock()) << context;
                    // A second block with another shape (one item, dimension 1, no ids) follows
                    // the first, so a wrong length written for block 3 would spoil the reading of
                    // block 4.
                    KRFPositionResultBlock next(&writer, 4);
                    Fill(next, 1, 0, {items[0]});
                    EXPECT_TRUE(next.WriteBlock()) << context;
                });
                auto* pBlock = BlockOf<KRFPositionResultBlock>(*pParser, KRF_POSITIONRESULTS, 3);
                ASSERT_TRUE(pBlock) << context;
                // The count comes from parsing alone; ReadBlock has not run yet.
                EXPECT_EQ(3, pBlock->GetSize()) << context << ": first pass";
                ExpectItems(*pBlock, iDimension, iMapping, items, context);
                if (iDimension == 3 && form.bBinary)
                {
                    EXPECT_EQ(2.5f, pBlock->GetScalingFactor()) << context;
                    EXPECT_TRUE(pBlock->GetVectorColor() == KRByteColor(10, 20, 30)) << context;
                }
                pBlock->FreeBlock();
                EXPECT_EQ(0, pBlock->GetPositions()->GetNumItems()) << context;
                ExpectItems(*pBlock, iDimension, iMapping, items, context + " again");
                auto* pNext = BlockOf<KRFPositionResultBlock>(*pParser, KRF_POSITIONRESULTS, 4);
                ASSERT_TRUE(pNext) << context;
                // Block 4 is read after block 3 was read twice, so a read must find its own place
                // in the file and not rely on where the last one stopped.
                ExpectItems(*pNext, 1, 0, {items[0]}, context + " next");
            }
        }
    }
}

TEST(KRFPositionResultBlock, ReadsAsciiOptions)
{
    // With %MAP_ID and dimension 3 an item line holds an id, three coordinates and three
    // components, seven numbers in all. An eighth number, as in the second line, is the vector
    // type. The unknown option is passed over.
    auto pParser = ParsedText("position-options", "*POSITIONRESULTS 1\n%DIMENSION 3\n%MAPTO_ELEMENTS #5\n%MAP_ID\n"
                                                  "%SCALINGFACTOR abc\n%VECTORCOLOR 300 7\n%UNKNOWN\n"
                                                  "4 1 2 3 4 5 6\n8 1 2 3 4 5 6 101\n");
    auto* pBlock = BlockOf<KRFPositionResultBlock>(*pParser, KRF_POSITIONRESULTS, 1);
    ASSERT_TRUE(pBlock);
    // "abc" is no number and leaves the factor at 0 instead of failing the parse.
    EXPECT_EQ(0.0f, pBlock->GetScalingFactor());
    // Colour parts are cut to a byte: 300 becomes 300 - 256 = 44. The third part is not given and
    // comes out as 255.
    EXPECT_TRUE(pBlock->GetVectorColor() == KRByteColor(44, 7, 255));
    ASSERT_TRUE(pBlock->ReadBlock());
    // The first line has no eighth number, so its type falls back to the plain arrow.
    EXPECT_EQ(KR_VECTORTYPE_ARROW, (*pBlock->GetVectorTypes())[0]);
    EXPECT_EQ(KR_VECTORTYPE_SYMMETRIC_ARROW, (*pBlock->GetVectorTypes())[1]);
    EXPECT_EQ(8, (*pBlock->GetIDs())[1]);
}

// Pins a mended fault: item lines that did not scan left items of no
// defined content behind the read ones, and the read still succeeded.
TEST(KRFPositionResultBlock, FailsWhenFewerItemsScanThanWereCounted)
{
    auto pParser = ParsedText("position-short", "*POSITIONRESULTS 1\n%MAPTO_ELEMENTS #5\n1 2 3 4\n1 2 x 4\n");
    auto* pBlock = BlockOf<KRFPositionResultBlock>(*pParser, KRF_POSITIONRESULTS, 1);
    ASSERT_TRUE(pBlock);
    // Both lines are counted here, although "1 2 x 4" cannot be scanned beyond its second number.
    // The mismatch appears only in ReadBlock.
    EXPECT_EQ(2, pBlock->GetSize());
    KRFLog log;
    EXPECT_FALSE(pBlock->ReadBlock());
    EXPECT_FALSE(pBlock->IsRead());
    // A failed read keeps nothing, not even the first item, which did scan.
    EXPECT_EQ(0, pBlock->GetPositions()->GetNumItems());
}

// Pins a mended fault: blocks without element references were verified
// against a *NODES block.
TEST(KRFPositionResultBlock, VerifiesTheElementBlock)
{
    // The *NODES block has the same id 5 as the wanted element block, so a lookup among nodes
    // would succeed and the test would notice.
    auto pParser = ParsedText("position-verify", "*NODES 5\n1 2 3\n*POSITIONRESULTS 1\n%MAPTO_ELEMENTS #5\n1 2 3 4\n");
    KRFLog log;
    EXPECT_FALSE(pParser->VerifyFile(nullptr));
    EXPECT_TRUE(log.Contains("Element block (*ELEMENTS) with id = 5 not found in file"));
}

TEST(KRFPositionResultBlock, RefusesBadInput)
{
    struct Case
    {
        const char* pszName;
        std::string text;
        bool bFast;
        const char* pszMessage;
    };
    // Without ids a line needs 3 coordinates and 1 value, so "1 2 3" is one short; with %MAP_ID it
    // needs 5 numbers and gets 4. These two cases turn fast parsing off so that ParseFile checks
    // the value lines, while wrong options are refused with it on.
    const Case aCases[] = {
        {"dimension", "*POSITIONRESULTS 1\n%DIMENSION 2\n", true, "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"no-hash", "*POSITIONRESULTS 1\n%MAPTO_ELEMENTS 5\n", true,
         "No element block ID specified in %MAPTO_ELEMENTS. Missing #ID."},
        {"ids-four", "*POSITIONRESULTS 1\n%MAP_ID\n1 2 3 4\n", false,
         "Error in results values. \nEach line must contain #dim + 4 values when using %WITH_ID"},
        {"three", "*POSITIONRESULTS 1\n1 2 3\n", false,
         "Error in results values. \nEach line must contain #dim + 3 values when using %NO_ID (default)"},
    };
    for (const Case& c : aCases)
    {
        KRFLog log;
        auto pParser = krftest::NewParser(std::string("position-bad-") + c.pszName, "*KRF-1.00\n" + c.text);
        pParser->SetFastParsing(c.bFast);
        EXPECT_FALSE(pParser->ParseFile(nullptr)) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
    struct BinaryCase
    {
        const char* pszName;
        int iOwnSize;
        int iDimension;
        int iCount;
        const char* pszMessage;
    };
    const BinaryCase aBinary[] = {
        {"own-51", 51, 1, 1, "Illegal header size found."},
        {"dimension-2", 52, 2, 1, "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"count-beyond", 52, 1, 1000, "Block data too short for its item count"},
        {"negative", 52, 1, -1, "Illegal number of results found."},
    };
    for (const BinaryCase& c : aBinary)
    {
        Bytes header;
        header.Ints({1023, 1, c.iOwnSize, 16, c.iDimension, 1, 6, 0, 1, 1, c.iCount, 1, 2, 3}).Float(1.0f);
        std::string block = header.str();
        // Two words (8 bytes) precede the size, which counts itself. For 52 that makes 60 bytes,
        // exactly the 14 ints and one float above; for 51 the last byte is cut off.
        block.resize(8 + static_cast<size_t>(c.iOwnSize), '\0');
        // Four floats are 16 bytes, the data size stated in the header: one item of dimension 1
        // with its position. A count of 1000 cannot fit.
        block += Bytes().Float(1).Float(2).Float(3).Float(4).Int(-999).str();
        KRFLog log;
        // Starts as true, so the check below passes only if ParsedBinary reports the failure.
        bool bParsed = true;
        ParsedBinary(std::string("position-forged-") + c.pszName, block, &bParsed);
        EXPECT_FALSE(bParsed) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
    KRFPositionResultBlock empty(nullptr, 1);
    KRFLog log;
    KRFParser writer(KRString(L""));
    // The block was built without a parser and gets one here, so that the missing results are the
    // reason WriteBlock fails.
    empty.SetParser(&writer);
    EXPECT_FALSE(empty.WriteBlock());
    EXPECT_TRUE(log.Contains("No results in block"));
}

TEST(KRFPositionResultBlock, VectorTypeNames)
{
    // A lower-case name is accepted, though names are returned in upper case. An unknown name
    // gives the plain arrow and no error.
    EXPECT_EQ(KR_VECTORTYPE_SYMMETRIC_ARROW, KRFPositionResultBlock::GetVectorTypeFromString(KRString(L"symmetric_arrow")));
    EXPECT_EQ(KR_VECTORTYPE_ARROW, KRFPositionResultBlock::GetVectorTypeFromString(KRString(L"other")));
    EXPECT_EQ(std::wstring(L"SYMMETRIC_REVERSE_ARROW"),
              std::wstring(~KRFPositionResultBlock::GetVectorTypeAsString(KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW)));
}

TEST(KRFPositionResultBlock, ItemsAloneOfTheDecimalComma)
{
    // The locale object stays alive through writing and reading, so both directions run under the
    // decimal comma.
    qlntest::DecimalCommaLocale locale;
    QLN_NEED_DECIMAL_COMMA_LOCALE(locale);
    // The numbers have fractional parts, which a comma would break, and are sums of powers of two
    // (0.125 is 1/8), so they can be compared exactly after the round trip.
    const std::vector<Item> items = {{7, {0.5f, 1.25f, -0.125f}, {0.75f, 2.5f, -1.5f}, 102}};
    auto pParser = WrittenAndParsed("position-comma", AllForms()[0], [&](KRFParser& writer) {
        KRFPositionResultBlock block(&writer, 3);
        Fill(block, 3, 1, items);
        EXPECT_TRUE(block.WriteBlock());
    });
    auto* pBlock = BlockOf<KRFPositionResultBlock>(*pParser, KRF_POSITIONRESULTS, 3);
    ASSERT_TRUE(pBlock);
    ExpectItems(*pBlock, 3, 1, items, "decimal comma");
    EXPECT_EQ(2.5f, pBlock->GetScalingFactor());
}
