/*
 * Checks blocks that hold a set as lists of element items, one list per element block. Lists are
 * added in memory, written as a document with separate data files in binary or text form, and read
 * back by a second block object. Handwritten documents cover the defaults and the kinds of set
 * that are refused. Freeing empties the lists but keeps their entries, so the reads that follow
 * are checked for duplicates.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxSetBlock.h"

#include <gtest/gtest.h>

#include <climits>

using namespace krfxtest;

namespace {

// Copies the items for comparison; the pointer is used unchecked, so it must not be null.
std::vector<int> SetItems(const KRFxSetBlockItems* pItems)
{
    return std::vector<int>(pItems->items.GetDataPtr(), pItems->items.GetDataPtr() + pItems->items.GetNumItems());
}

} // namespace

TEST_F(BlockFixture, SetBlockRoundTripsInBothForms)
{
    int iID = 0;
    for (bool bText : {false, true})
    {
        ++iID;
        SCOPED_TRACE(bText ? "text" : "binary");
        zvl::ref<KRFxSetBlock> block = new KRFxSetBlock(m_db.get(), iID);
        block->SetSetID(40 + iID);
        block->SetName(K("Flange"));
        // Tied to the form, so that both values of this flag go through a write and a read.
        block->SetItemsSpecifiedAsIDs(bText);
        // Before a list is added the total is INT_MAX, not 0. The adds below make it 3 + 2 + 0 + 1
        // = 6.
        EXPECT_EQ(block->GetTotalNumItems(), INT_MAX);
        const int first[3] = {0, 4, 2};
        const int second[2] = {7, 8};
        ASSERT_TRUE(block->AddItems(first, 3, 5));
        ASSERT_TRUE(block->AddItems(second, 2, 7));
        ASSERT_TRUE(block->AddItems(nullptr, 0, 9)); // a list without items gets no entry
        // Block 5 already has a list, so the item joins it: {0, 4, 2, 9}, which is the NumItems of
        // 4 expected in the document.
        ASSERT_TRUE(block->AddItem(9, 5));
        EXPECT_EQ(block->GetTotalNumItems(), 6);
        ASSERT_TRUE(Write(*block, bText));
        const std::string sDoc = ReadText(m_access, "Database001\\" + DocumentName(KRFX_BLOCK_SET, iID));
        EXPECT_NE(sDoc.find(bText ? "Filename=\"Set\\Set0002-0001.txt\" NumItems=\"4\""
                                  : "Filename=\"Set\\Set0001-0001.dat\" NumItems=\"4\""),
                  std::string::npos)
            << sDoc;

        zvl::ref<KRFxSetBlock> back = Fresh<KRFxSetBlock>(iID);
        ASSERT_TRUE(back->ReadMetaData());
        EXPECT_EQ(back->GetSetID(), 40 + iID);
        // The metadata read gives the set ID but no lists.
        EXPECT_EQ(back->GetNumBlocks(), 0);
        ASSERT_TRUE(back->ReadBlock());
        EXPECT_EQ(U(back->GetName()), "Flange");
        EXPECT_EQ(back->GetItemsSpecifiedAsIDs(), bText);
        EXPECT_EQ(back->GetTotalNumItems(), 6);
        // The empty list for block 9 comes back too: it has no data file, yet it still counts as a
        // list.
        ASSERT_EQ(back->GetNumBlocks(), 3);
        EXPECT_EQ(back->GetBlockItems(0)->blockID, 5);
        EXPECT_EQ(back->GetBlockItems(0)->blockType, KRFX_BLOCK_ELEMENTS);
        EXPECT_EQ(SetItems(back->GetBlockItems(0)), std::vector<int>({0, 4, 2, 9}));
        EXPECT_EQ(SetItems(back->GetBlockItems(1)), std::vector<int>({7, 8}));
        EXPECT_EQ(back->GetBlockItems(2)->items.GetNumItems(), 0);

        // Mended: a read after FreeBlock replaces the kept lists instead of
        // appending a second copy of each.
        back->FreeBlock();
        // The three entries remain after the free, with their items gone.
        EXPECT_EQ(back->GetNumBlocks(), 3);
        EXPECT_EQ(back->GetBlockItems(0)->items.GetNumItems(), 0);
        ASSERT_TRUE(back->ReadBlock());
        ASSERT_EQ(back->GetNumBlocks(), 3);
        EXPECT_EQ(SetItems(back->GetBlockItems(0)), std::vector<int>({0, 4, 2, 9}));
    }
}

TEST_F(BlockFixture, SetBlockReadsDefaultsAndRefusesOtherSets)
{
    // Two items, one fewer than the failing case below claims.
    ASSERT_TRUE(Put("i.txt", "3\n4\n"));
    struct Case
    {
        const char* doc;
        bool ok;
        const char* message;
    };
    // The item type is matched without regard to case or surrounding blanks, and leaving it out is
    // no error in itself. A block type, in contrast, must be present and be Elements. A list
    // without a File element is valid and empty.
    const Case cases[] = {
        {"<Set ID=\"1\" ItemType=\" ELEMENT \"><Items BlockID=\"2\" BlockType=\"Elements\"/></Set>", true, nullptr},
        {"<Set ID=\"1\" ItemType=\"Node\"/>", false, "Only element sets are supported"},
        {"<Set ID=\"1\"><Items BlockID=\"2\" BlockType=\"IndexedFaceSet\"/></Set>", false,
         "Only element sets are supported"},
        {"<Set ID=\"1\"><Items BlockID=\"2\"/></Set>", false, "Only element sets are supported"},
        {"<Set ID=\"1\"><Items BlockID=\"2\" BlockType=\"Elements\"><File Filename=\"i.txt\" NumItems=\"3\"/></Items></Set>",
         false, "Error reading set data"},
        {"<Nodes ID=\"1\"/>", false, "Invalid XML"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.doc);
        ASSERT_TRUE(Put("Set\\Set0001.xml", c.doc));
        zvl::ref<KRFxSetBlock> block = Fresh<KRFxSetBlock>(1);
        Messages messages;
        EXPECT_EQ(block->ReadBlock(), c.ok);
        EXPECT_EQ(block->IsRead(), c.ok);
        if (!c.ok)
        {
            EXPECT_TRUE(messages.Has(c.message));
            continue;
        }
        EXPECT_EQ(block->GetSetID(), -1);
        EXPECT_EQ(block->GetTotalNumItems(), 0);
        ASSERT_EQ(block->GetNumBlocks(), 1);
        EXPECT_EQ(block->GetBlockItems(0)->items.GetNumItems(), 0);
    }
}

TEST_F(BlockFixture, SetBlockShellsOnlyReadsNothingAndTypeStaysElement)
{
    ASSERT_TRUE(Put("Set\\Set0001.xml", "<Set ID=\"1\"><Items BlockID=\"2\" BlockType=\"Elements\"/></Set>"));
    zvl::ref<KRFxSetBlock> block = Fresh<KRFxSetBlock>(1);
    // With this flag the read succeeds but skips the list that the document contains.
    block->SetShellsOnlyFlag(true);
    EXPECT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetNumBlocks(), 0);
    // The refused type must leave the block's item type unchanged, as the last check shows.
    EXPECT_FALSE(block->SetItemType(KR_ITEM_NODE));
    EXPECT_TRUE(block->SetItemType(KR_ITEM_ELEMENT));
    EXPECT_EQ(block->GetItemType(), KR_ITEM_ELEMENT);
}
