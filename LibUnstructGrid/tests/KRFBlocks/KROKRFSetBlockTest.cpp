/*
 * Checks how set blocks are read from and written to ASCII, binary and compressed files. Input is
 * built in memory and handed to a parser: ParseFile makes the first pass over the file, BlockOf
 * then fetches a block by type and id, and ReadBlock loads the items. FreeBlock drops the items
 * again, after which ReadBlock must give the same result. Bad input can be refused in either pass,
 * so the tables of refusals carry bParses to say which one has to fail. Item indices are
 * zero-based in memory and one-based in files, while item ids pass through unchanged.
 */
#include "KRFBlocks/KROKRFSetBlock.h"

#include "../KRF/KRFBlockTestSupport.h"
#include "../KRF/KRFHostileFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using krftest::BlockOf;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::NewParser;
using krftest::WrittenBlock;

namespace {

// Copies the items of one entry into a vector, so that two entries can be compared with one
// EXPECT_EQ. The entry is dereferenced without a check, so iEntry must lie below GetNumBlocks().
// An entry without items gives an empty range and so an empty vector.
std::vector<int> Items(const KRFSetBlock& block, int iEntry)
{
    const KRIntArray& aiItems = block.GetBlockItems(iEntry)->m_aiItems;
    return std::vector<int>(aiItems.GetDataPtr(), aiItems.GetDataPtr() + aiItems.GetNumItems());
}

// A set of two element blocks: 1500 indices in block 7 (enough for a
// compressed section) and three in block 9.
void FillSet(KRFSetBlock& block, bool bIDs)
{
    block.SetSetID(12);
    block.SetName(KRString(L"welds"));
    block.SetGeometryID(3);
    block.SetItemsSpecifiedAsIDs(bIDs);
    // As ids the values run from 1000 down to -499, so order and negative numbers are both put to
    // the test. As indices they are the even numbers 0 to 2998, because an index below 0 cannot be
    // written.
    for (int i = 0; i < 1500; ++i)
        EXPECT_TRUE(block.AddItem(bIDs ? 1000 - i : 2 * i, 7));
    // The first value changes sign with bIDs for the same reason: -4 is a valid id but not a valid
    // index. The 0 is valid as both, and the three values are not sorted, so a reader that
    // reorders items would show.
    const int aiMore[] = {bIDs ? -4 : 4, 0, 11};
    EXPECT_TRUE(block.AddItems(aiMore, 3, 9));
}

} // namespace

TEST(KRFSetBlock, ReadsASCIIEntries)
{
    struct Case
    {
        const char* pszName;
        std::string lines;
        std::vector<int> blockIDs;
        std::vector<std::vector<int>> items;
    };
    // Without %MAP_ITEM_IDS the item lines are one-based indices, so 1, 2, 5 come back as 0, 1, 4.
    // One item is taken per line: "3 8 9" gives 2 and "4,1" gives 3. A %BLOCK number without its #
    // counts as element block 0. With %MAP_ITEM_IDS the numbers are kept as they stand, 0 and -5
    // included, and an entry may be empty.
    const Case aCases[] = {
        {"indices", "%BLOCK #7\n1\n2\n5\n", {7}, {{0, 1, 4}}},
        {"first-number-only", "%BLOCK #7\n3 8 9\n4,1\n", {7}, {{2, 3}}},
        {"id-without-hash", "%BLOCK 7\n1\n", {0}, {{0}}},
        {"ids-unchanged", "%MAP_ITEM_IDS\n%BLOCK #2\n0\n-5\n%BLOCK #3\n17\n", {2, 3}, {{0, -5}, {17}}},
        // Pins a mended fault: option lines between item lines were taken
        // for items, and the last items were lost.
        {"option-between-items", "%BLOCK #4\n1\n%NAME \"x\"\n2\n%BLOCK #5\n3\n", {4, 5}, {{0, 1}, {2}}},
        {"empty-ids-entry", "%MAP_ITEM_IDS\n%BLOCK #4\n%BLOCK #5\n3\n", {4, 5}, {{}, {3}}},
    };
    for (const Case& c : aCases)
    {
        // A second set follows the tested one, so its last item line ends at the next block
        // keyword and not at the end of the file.
        auto pParser = NewParser(std::string("set-") + c.pszName, "*KRF-1.00\n*SET 2\n" + c.lines + "*SET 3\n");
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << c.pszName;
        KRFSetBlock* pBlock = BlockOf<KRFSetBlock>(*pParser, KRF_SET, 2);
        ASSERT_TRUE(pBlock) << c.pszName;
        // None of these inputs has a %TOTAL_NUM_ITEMS line, so after the first pass the total is
        // still unknown and reported as INT_MAX. The real count is known once ReadBlock has run.
        EXPECT_EQ(INT_MAX, pBlock->GetTotalNumItems()) << c.pszName;
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        ASSERT_EQ(static_cast<int>(c.blockIDs.size()), pBlock->GetNumBlocks()) << c.pszName;
        int iTotal = 0;
        for (int i = 0; i < pBlock->GetNumBlocks(); ++i)
        {
            EXPECT_EQ(c.blockIDs[i], pBlock->GetBlockItems(i)->m_iElementBlockID) << c.pszName;
            EXPECT_EQ(c.items[i], Items(*pBlock, i)) << c.pszName;
            iTotal += static_cast<int>(c.items[i].size());
        }
        // After the read GetSize counts items over all entries, not entries: "ids-unchanged" has
        // two entries but a size of 3.
        EXPECT_EQ(iTotal, pBlock->GetSize()) << c.pszName;
        // Free and read again: the same items, not doubled.
        pBlock->FreeBlock();
        ASSERT_TRUE(pBlock->ReadBlock()) << c.pszName;
        EXPECT_EQ(c.items[0], Items(*pBlock, 0)) << c.pszName;
    }
}

TEST(KRFSetBlock, ReadsOptionsAndRefusesBadASCII)
{
    // The line values are deliberately untidy: text after the closing quote of the name is
    // dropped, a geometry id that is no number becomes 0, and the unknown option does not stop the
    // parse.
    auto pParser = NewParser("set-options", "*KRF-1.00\n*SET 2\n%NAME \"spot welds\" x\n%SET_ID 5\n%GEOMETRY_ID x\n"
                                            "%TOTAL_NUM_ITEMS 40\n%MAP_ITEM_IDS\n%UNKNOWN 3\n%BLOCK #1\n8\n");
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFSetBlock* pBlock = BlockOf<KRFSetBlock>(*pParser, KRF_SET, 2);
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(std::wstring(L"spot welds"), krftest::Text(pBlock->GetName()));
    EXPECT_EQ(5, pBlock->GetSetID());
    EXPECT_EQ(0, pBlock->GetGeometryID());
    // The total is taken from the option line as stated, although the block has a single item
    // line. It is thus a statement of the file and not a count.
    EXPECT_EQ(40, pBlock->GetTotalNumItems());
    EXPECT_TRUE(pBlock->GetItemsSpecifiedAsIDs());
    // The item type of a set is fixed to elements: asking for nodes returns false and leaves the
    // type as it was.
    EXPECT_FALSE(pBlock->SetItemType(KR_ITEM_NODE));
    EXPECT_EQ(KR_ITEM_ELEMENT, pBlock->GetItemType());

    struct Case
    {
        const char* pszName;
        std::string lines;
        bool bParses;
        const char* pszMessage;
    };
    // Data ahead of the first %BLOCK is seen in the first pass, so ParseFile fails. The index
    // cases parse and fail in ReadBlock: a one-based 0 would become -1, and an entry without items
    // is refused for indices, though the same entry is accepted for ids in ReadsASCIIEntries.
    const Case aCases[] = {
        {"data-first", "3\n%BLOCK #1\n", false, "SetBlock has data before the first %BLOCK identifier.\nBlock Type: *SET. ID: 2"},
        {"index-zero", "%BLOCK #1\n1\n0\n", true, "Inconsistent data. Illegal one based indices"},
        {"empty-index-entry", "%BLOCK #1\n%BLOCK #2\n1\n", true, "Inconsistent data. Illegal one based indices"},
    };
    for (const Case& c : aCases)
    {
        auto pBad = NewParser(std::string("set-bad-") + c.pszName, "*KRF-1.00\n*SET 2\n" + c.lines);
        // The log has to exist before ParseFile, since the first case reports its message there
        // and the others in ReadBlock.
        KRFLog log;
        ASSERT_EQ(c.bParses, pBad->ParseFile(nullptr)) << c.pszName;
        if (c.bParses)
        {
            KRFSetBlock* pSet = BlockOf<KRFSetBlock>(*pBad, KRF_SET, 2);
            ASSERT_TRUE(pSet);
            EXPECT_FALSE(pSet->ReadBlock()) << c.pszName;
            // A failed read must not leave the block marked as read, or callers would take its
            // partial contents for the whole set.
            EXPECT_FALSE(pSet->IsRead()) << c.pszName;
        }
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}

TEST(KRFSetBlock, WritesAndReadsEveryForm)
{
    struct Form
    {
        const char* pszName;
        bool bBinary;
        bool bCompressed;
    };
    // Each form is run with indices and with ids, which makes six round trips. The values expected
    // below are the same for all of them, so no form may lose an option that FillSet sets.
    const Form aForms[] = {{"ascii", false, false}, {"binary", true, false}, {"compressed", true, true}};
    for (const Form& form : aForms)
    {
        for (bool bIDs : {false, true})
        {
            const std::string name = std::string("set-rt-") + form.pszName + (bIDs ? "-ids" : "-indices");
            KRFParser writer(KRString(L""));
            KRFSetBlock block(&writer, 6);
            FillSet(block, bIDs);
            const std::string bytes = WrittenBlock(name, block, form.bBinary, form.bCompressed, true);
            auto pParser = NewParser(name + "-in", bytes);
            ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
            KRFSetBlock* pRead = BlockOf<KRFSetBlock>(*pParser, KRF_SET, 6);
            ASSERT_TRUE(pRead) << name;
            EXPECT_EQ(12, pRead->GetSetID()) << name;
            EXPECT_EQ(3, pRead->GetGeometryID()) << name;
            EXPECT_EQ(std::wstring(L"welds"), krftest::Text(pRead->GetName())) << name;
            EXPECT_EQ(bIDs, pRead->GetItemsSpecifiedAsIDs()) << name;
            // 1500 items of block 7 and 3 of block 9. The number is there before ReadBlock, which
            // means that the writer states the total in the ASCII form too, as %TOTAL_NUM_ITEMS.
            EXPECT_EQ(1503, pRead->GetTotalNumItems()) << name;
            ASSERT_TRUE(pRead->ReadBlock()) << name;
            ASSERT_EQ(2, pRead->GetNumBlocks()) << name;
            EXPECT_EQ(7, pRead->GetBlockItems(0)->m_iElementBlockID) << name;
            EXPECT_EQ(9, pRead->GetBlockItems(1)->m_iElementBlockID) << name;
            EXPECT_EQ(Items(block, 0), Items(*pRead, 0)) << name;
            EXPECT_EQ(Items(block, 1), Items(*pRead, 1)) << name;
            // The second read compares the entry that lies behind the 1500 items of the first, so
            // a read that resumes from a wrong file position would show here.
            pRead->FreeBlock();
            ASSERT_TRUE(pRead->ReadBlock()) << name;
            EXPECT_EQ(Items(block, 1), Items(*pRead, 1)) << name;
        }
    }
}

TEST(KRFSetBlock, WritesTheASCIIOptionsItHolds)
{
    KRFParser writer(KRString(L""));
    KRFSetBlock block(&writer, 6);
    // A name of blanks counts as no name: the expected text has no %NAME line. The set id and the
    // geometry id were never set and leave no line either.
    block.SetName(KRString(L" "));
    EXPECT_TRUE(block.AddItem(0, 4));
    EXPECT_TRUE(block.AddItem(4, 4));
    // Items 0 and 4 are written as 1 and 5, the one-based form that ReadBlock turns back.
    // %MAP_ITEM_INDICES appears although the test never chose it, so indices are the default.
    EXPECT_EQ("*KRF-1.00\n\n*SET 6\n%TOTAL_NUM_ITEMS 2\n%ELEMENT_SET\n%MAP_ITEM_INDICES\n%BLOCK #4\n1\n5\n\n",
              WrittenBlock("set-write-options", block, false, false, true));

    KRFSetBlock empty(&writer, 7);
    KRFLog log;
    WrittenBlock("set-write-empty", empty, false, false, false);
    EXPECT_TRUE(log.Contains("No item blocks in block\nBlock Type: *SET. ID: 7"));
    // AddItem takes the -1 without complaint, since a negative number is legal once items are ids.
    // The range is checked when the block is written as indices.
    KRFSetBlock negative(&writer, 8);
    EXPECT_TRUE(negative.AddItem(-1, 4));
    WrittenBlock("set-write-negative", negative, true, false, false);
    EXPECT_TRUE(log.Contains("Element indices must lie between 0 and the largest int"));
}

TEST(KRFSetBlock, RefusesMalformedBinaryBlocks)
{
    // The 112-byte header record of a set block of iNumLists entries.
    auto header = [](int iHeaderSize, int iDataSize, int iNumLists) {
        Bytes bytes;
        // The stated header size counts from its own word on, not from the two words before it: 3
        // words, 80 bytes of text and 5 words make 12 + 80 + 20 = 112.
        bytes.Ints({1033, 2, iHeaderSize, iDataSize, 5}).Text80("set").Ints({4, 0, iNumLists, -1, 0});
        return bytes.str();
    };
    // A list header is three words, so 12 is its true size. The two items after it bring the data
    // section to 12 + 8 = 20 bytes, the size that most cases state.
    auto sub = [](int iOwnSize, int iBlockID, int iNumItems) {
        return Bytes().Ints({iOwnSize, iBlockID, iNumItems}).str();
    };
    const std::string items = Bytes().Ints({1, 2}).str();
    const std::string eob = Bytes().Int(-999).str();
    struct Case
    {
        const char* pszName;
        std::string block;
        bool bParses;
        const char* pszMessage;
    };
    // Each case departs from a well-formed block in one respect. Three lists would need 36 bytes
    // for their headers alone and a million items 4,000,000 bytes, where the section has 20.
    // Sizes, counts and the -999 end marker are checked in the first pass. A list without items
    // and a one-based index of 0 get through it and are refused by ReadBlock.
    const Case aCases[] = {
        {"header-small", header(100, 20, 1) + sub(12, 7, 2) + items + eob, false, "Illegal header size found."},
        {"sub-small", header(112, 20, 1) + sub(8, 7, 2) + items + eob, false, "Illegal header size found."},
        {"count-beyond-section", header(112, 20, 3) + sub(12, 7, 2) + items + eob, false,
         "Block data too short for its item count"},
        {"negative-count", header(112, 20, -1) + sub(12, 7, 2) + items + eob, false,
         "Block data too short for its item count"},
        {"items-beyond-section", header(112, 20, 1) + sub(12, 7, 1000000) + items + eob, false,
         "Block data too short for its item count"},
        {"negative-items", header(112, 20, 1) + sub(12, 7, -2) + items + eob, false,
         "Block data too short for its item count"},
        {"no-marker", header(112, 20, 1) + sub(12, 7, 2) + items + Bytes().Int(5).str(), false,
         "End of block marker not found at expected position."},
        {"no-items", header(112, 12, 1) + sub(12, 7, 0) + eob, true, "No values in block. Cannot read block"},
        {"index-zero", header(112, 20, 1) + sub(12, 7, 2) + Bytes().Ints({0, 2}).str() + eob, true,
         "Inconsistent data. Illegal one based indices"},
    };
    for (const Case& c : aCases)
    {
        auto pParser = NewParser(std::string("set-binary-") + c.pszName, Bytes().Header(1).str() + c.block);
        KRFLog log;
        ASSERT_EQ(c.bParses, pParser->ParseFile(nullptr)) << c.pszName;
        if (c.bParses)
        {
            KRFSetBlock* pBlock = BlockOf<KRFSetBlock>(*pParser, KRF_SET, 2);
            ASSERT_TRUE(pBlock);
            EXPECT_FALSE(pBlock->ReadBlock()) << c.pszName;
        }
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
    }
}

namespace {

// A compressed file of one set block: iNumLists stated over the stream of a
// section of iNumRecords equal lists of element 1 of block 7; its stored
// size (its size word aside) goes to *piStored.
std::string CompressedSetLists(int iNumLists, int iNumRecords, long long* piStored)
{
    // The words are the list header's own size of 12, element block 7, one item, and the item
    // itself as one-based 1, which reads back as index 0. A record is 16 bytes, so 20000 of them
    // unpack to 320,000.
    const std::string record = Bytes().Ints({12, 7, 1, 1}).str();
    std::string records;
    for (int i = 0; i < iNumRecords; ++i)
        records += record;
    const std::string section = krfhostile::CompressedSection(records);
    *piStored = static_cast<long long>(section.size()) - 4;
    // The data size in the block header is the whole section with its 4-byte size word, while
    // *piStored leaves that word out. The limit tested below is the smaller number.
    return Bytes().Header(2, 4, 1).Ints({1033, 2, 112, static_cast<int>(section.size()), 5}).Text80("lists")
               .Ints({4, 0, iNumLists, -1, 0})
               .Raw(section)
               .Int(-999)
               .str();
}

} // namespace

// Pins a mended fault: the list count of a compressed file was held only
// against what its stream unpacks to, and the first pass made an entry of
// every list: 3.4 KB of one repeated list stood for 4 million entries (1 GB)
// and read. Each list takes a byte of the section as stored: the bound
// stands on the stored size exactly, and one list more is refused in the
// first pass, although the stream holds it.
TEST(KRFSetBlock, ListsOfACompressedFileTakeAStoredByteEach)
{
    long long iStored = 0;
    // This first call serves to learn the stored size. The section depends on iNumRecords alone,
    // so the list count of 1 does not influence it, and the later calls with 20000 records get the
    // same size.
    CompressedSetLists(1, 20000, &iStored);
    // The stream holds more lists than it stores bytes.
    ASSERT_GT(iStored, 12);
    ASSERT_LT(iStored, 20000);
    const int iAtLimit = static_cast<int>(iStored);
    auto pParser = NewParser("set-compressed-limit", CompressedSetLists(iAtLimit, 20000, &iStored));
    ASSERT_TRUE(pParser->ParseFile(nullptr));
    KRFSetBlock* pBlock = BlockOf<KRFSetBlock>(*pParser, KRF_SET, 2);
    ASSERT_TRUE(pBlock);
    ASSERT_TRUE(pBlock->ReadBlock());
    ASSERT_EQ(iAtLimit, pBlock->GetNumBlocks());
    // Looking at the last entry shows that the stream was followed up to the stated count and not
    // just that the entries were allocated.
    EXPECT_EQ(7, pBlock->GetBlockItems(iAtLimit - 1)->m_iElementBlockID);
    EXPECT_EQ(std::vector<int>{0}, Items(*pBlock, iAtLimit - 1));

    // iStored is below 20000, so the stream still has a list for the count of iAtLimit + 1. The
    // refusal therefore comes from the bound on the stored size and not from running out of data.
    auto pPast = NewParser("set-compressed-past", CompressedSetLists(iAtLimit + 1, 20000, &iStored));
    {
        KRFLog log;
        EXPECT_FALSE(pPast->ParseFile(nullptr));
        EXPECT_TRUE(log.Contains("Block data too short for its item count"));
    }
    // A block refused in the first pass is not to be found in the parser afterwards.
    EXPECT_EQ(nullptr, BlockOf<KRFSetBlock>(*pPast, KRF_SET, 2));
}
