/*
 * Checks how polygon lists are stored, read back and turned into face sets. In memory a block
 * keeps zero-based node numbers plus a table of polygon starts; in the archive it keeps one list
 * in which a negative value ends a polygon, and reading rebuilds the starts from those ends. Most
 * tests go through GetIFS, which reads an unread block by itself and gives null when the data does
 * not fit. The last test fills blocks in memory without a database.
 */
#include "KRFxBlockTestSupport.h"

#include "Foundation/KROIFS.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace krfxtest;

namespace {

std::vector<int> Items(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

} // namespace

TEST_F(BlockFixture, IndexedFaceSetRoundTripsInBothForms)
{
    struct Case
    {
        const char* name;
        std::vector<int> connects;
        std::vector<int> starts;
        std::vector<int> ids; // empty: no IDs
        bool mapping;
    };
    // Starts index into the connects: {0, 3} over 7 connects is a triangle at 0 to 2 and a quad at
    // 3 to 6. The 255 nodes of the last case are the most one polygon may have; 256 are refused
    // further down.
    const Case cases[] = {
        {"triangle and quad", {0, 1, 2, 2, 1, 3, 4}, {0, 3}, {}, false},
        {"with IDs by node ID", {10, 11, 12}, {0}, {77}, true},
        {"single-node polygons", {5, 6}, {0, 1}, {1, 2}, false},
        {"longest polygon", std::vector<int>(255, 4), {0}, {}, false},
    };
    int iID = 0;
    for (bool bText : {false, true})
    {
        for (const Case& c : cases)
        {
            // Counts on through both loops, so that the binary and the text run do not write to
            // the same entry.
            ++iID;
            SCOPED_TRACE(std::string(c.name) + (bText ? " text" : " binary"));
            zvl::ref<KRFxIndexedFaceSetBlock> block = new KRFxIndexedFaceSetBlock(m_db.get(), iID);
            block->SetNodeBlockID(4);
            block->SetPolygonNodeIDMapping(c.mapping);
            block->SetConnects(c.connects.data(), static_cast<int>(c.connects.size()));
            block->SetPolygonStart(c.starts.data(), static_cast<int>(c.starts.size()));
            if (!c.ids.empty())
            {
                // This array is gone before the block is written, so the block has to hold the IDs
                // on its own.
                KRIntArray ids;
                ids.AddGrow(c.ids.data(), static_cast<int>(c.ids.size()));
                block->SetIDs(ids);
            }
            ASSERT_TRUE(Write(*block, bText));
            zvl::ref<KRFxIndexedFaceSetBlock> back = Fresh<KRFxIndexedFaceSetBlock>(iID);
            // Asked while the block is unread, so the node block ID has to come from the document.
            EXPECT_EQ(back->GetOrParseNodeBlockID(), 4);
            // The caller owns the face set, hence the unique_ptr.
            std::unique_ptr<KRIFS> ifs(back->GetIFS());
            ASSERT_TRUE(ifs);
            EXPECT_EQ(back->GetPolygonNodeIDMapping(), c.mapping);
            EXPECT_EQ(Items(back->GetConnects()), c.connects);
            EXPECT_EQ(Items(back->GetPolygonStart()), c.starts);
            EXPECT_EQ(back->GetIDs() ? Items(*back->GetIDs()) : std::vector<int>(), c.ids);
            EXPECT_EQ(ifs->GetNumPolygons(), static_cast<int>(c.starts.size()));
            EXPECT_EQ(Items(*ifs->GetConnects()), c.connects);
            const int iLast = static_cast<int>(c.starts.size()) - 1;
            // The last polygon has no following start, so its length runs to the end of the
            // connects: 7 - 3 = 4 for the quad.
            EXPECT_EQ(ifs->GetNumPolygonVertices(iLast), static_cast<int>(c.connects.size()) - c.starts[iLast]);
            back->FreeBlock();
            EXPECT_FALSE(back->IsRead());
            EXPECT_EQ(back->GetIDs(), nullptr);
            EXPECT_EQ(back->GetConnects().GetNumItems(), 0);
        }
    }
}

// Stored values are shifted by one because a node 0 could not carry the minus sign that marks the
// end. So 0, 1, 2 becomes 1, 2, -3, and 2, 1, 3, 4 becomes 3, 2, 4, -5.
TEST_F(BlockFixture, IndexedFaceSetStoresOneBasedValuesWithNegativeEnds)
{
    m_db->SetWriteASCIIDataFiles(true);
    zvl::ref<KRFxIndexedFaceSetBlock> block = new KRFxIndexedFaceSetBlock(m_db.get(), 1);
    // Room for two polygons with 3 + 4 = 7 connects and no IDs, which is why both are added with
    // ID -1.
    ASSERT_TRUE(block->Allocate(2, 7, false));
    const int tri[3] = {0, 1, 2};
    const int quad[4] = {2, 1, 3, 4};
    ASSERT_TRUE(block->AddPolygon(tri, 3, -1));
    ASSERT_TRUE(block->AddPolygon(quad, 4, -1));
    ASSERT_TRUE(block->WriteBlock());
    EXPECT_EQ(ReadText(m_access, "Database001\\IndexedFaceSet\\IndexedFaceSet0001.txt"), "1 \n2 \n-3 \n3 \n2 \n4 \n-5 \n");
}

// Without a polygon count the list is not decoded: the values keep their shift and sign, and no
// starts are built.
TEST_F(BlockFixture, IndexedFaceSetWithoutPolygonCountKeepsStoredValues)
{
    ASSERT_TRUE(Put("c.txt", "1\n2\n-3\n"));
    ASSERT_TRUE(Put("IndexedFaceSet\\IndexedFaceSet0001.xml",
                    "<IndexedFaceSet ID=\"1\"><File Filename=\"c.txt\" NumItems=\"3\"/></IndexedFaceSet>"));
    zvl::ref<KRFxIndexedFaceSetBlock> block = Fresh<KRFxIndexedFaceSetBlock>(1);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(Items(block->GetConnects()), std::vector<int>({1, 2, -3}));
    EXPECT_EQ(block->GetPolygonStart().GetNumItems(), 0);
    EXPECT_EQ(block->GetNodeBlockID(), -1);
    EXPECT_FALSE(block->GetPolygonNodeIDMapping());
    EXPECT_EQ(block->GetIDs(), nullptr);
}

// Mended: the polygon count and the ends in the entry were trusted, so a
// forged count overran the start table and long polygons broke face sets.
TEST_F(BlockFixture, IndexedFaceSetRefusesPolygonsTheEntryDoesNotHold)
{
    // 255 values and the closing -1 make a single polygon of 256 nodes, one above the limit.
    std::string sLong;
    for (int i = 0; i < 255; ++i) sLong += "1\n";
    ASSERT_TRUE(Put("long.txt", sLong + "-1\n"));
    ASSERT_TRUE(Put("ok.txt", "1\n2\n-3\n-1\n"));
    // The smallest int has no positive counterpart, so it cannot be negated to get a node number
    // back.
    ASSERT_TRUE(Put("min.txt", "-2147483648\n"));
    // The -2 closes one polygon, and the 3 after it belongs to none.
    ASSERT_TRUE(Put("open.txt", "1\n-2\n3\n"));
    struct Case
    {
        const char* file;
        int items;
        int polygons;
        const char* message;
    };
    // "ok.txt" holds two ends, -3 and -1. Counts of 5 and -1 fail against the 4 connects before
    // the ends matter, 1 is passed by the second end, and 3 is not reached. "open.txt" has the
    // right number of ends but is refused for the connect left over.
    const Case cases[] = {
        {"ok.txt", 4, 5, "Invalid number of polygons 5 for 4 connects (IFS block ID 1)"},
        {"ok.txt", 4, -1, "Invalid number of polygons -1 for 4 connects (IFS block ID 1)"},
        {"ok.txt", 4, 1, "IFS connects end more than 1 polygons (IFS block ID 1)"},
        {"ok.txt", 4, 3, "IFS connects end 2 polygons of 3 (IFS block ID 1)"},
        {"open.txt", 3, 1, "IFS connects end 1 polygons of 1 (IFS block ID 1)"},
        {"long.txt", 256, 1, "Invalid polygon 0 in IFS connects (IFS block ID 1)"},
        {"min.txt", 1, 1, "Invalid polygon 0 in IFS connects (IFS block ID 1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(Put("IndexedFaceSet\\IndexedFaceSet0001.xml",
                        "<IndexedFaceSet ID=\"1\" NumPolygons=\"" + std::to_string(c.polygons) +
                            "\"><File Filename=\"" + c.file + "\" NumItems=\"" + std::to_string(c.items) +
                            "\"/></IndexedFaceSet>"));
        zvl::ref<KRFxIndexedFaceSetBlock> block = Fresh<KRFxIndexedFaceSetBlock>(1);
        Messages messages;
        EXPECT_EQ(block->GetIFS(), nullptr);
        EXPECT_FALSE(block->IsRead());
        EXPECT_TRUE(messages.Has(c.message));
    }
    // Both ends of the bounds: 2 polygons in "ok.txt" and 255 nodes read.
    ASSERT_TRUE(Put("IndexedFaceSet\\IndexedFaceSet0001.xml",
                    "<IndexedFaceSet ID=\"1\" NumPolygons=\"2\"><File Filename=\"ok.txt\" NumItems=\"4\"/></IndexedFaceSet>"));
    // The block is a temporary here, so the face set has to stay usable without it.
    std::unique_ptr<KRIFS> ifs(Fresh<KRFxIndexedFaceSetBlock>(1)->GetIFS());
    ASSERT_TRUE(ifs);
    // The second polygon of "ok.txt" is the lone -1, which gives one vertex.
    EXPECT_EQ(ifs->GetNumPolygonVertices(1), 1);
}

TEST_F(BlockFixture, IndexedFaceSetGivesNoFaceSetWithoutDocumentOrForBadStarts)
{
    Messages messages;
    zvl::ref<KRFxIndexedFaceSetBlock> missing = Fresh<KRFxIndexedFaceSetBlock>(9);
    EXPECT_EQ(missing->GetIFS(), nullptr);
    EXPECT_EQ(missing->GetOrParseNodeBlockID(), -1);

    // A document without a file still reads, so the block counts as read before the arrays are set
    // by hand.
    ASSERT_TRUE(Put("IndexedFaceSet\\IndexedFaceSet0002.xml", "<IndexedFaceSet ID=\"2\"/>"));
    zvl::ref<KRFxIndexedFaceSetBlock> block = Fresh<KRFxIndexedFaceSetBlock>(2);
    ASSERT_TRUE(block->ReadBlock());
    const int connects[3] = {0, 1, 2};
    // The second start lies beyond the 3 connects, so no polygon can begin there.
    const int starts[2] = {0, 5};
    block->SetConnects(connects, 3);
    block->SetPolygonStart(starts, 2);
    EXPECT_EQ(block->GetIFS(), nullptr);
    EXPECT_TRUE(messages.Has("Polygons do not fit a face set (IFS block ID 2)"));
}

TEST(KRFxIndexedFaceSetBlockTest, AddPolygonRefusesIdsTheBlockDoesNotHoldAndFullArrays)
{
    KRFxIndexedFaceSetBlock block(nullptr, 1);
    const int nodes[3] = {0, 1, 2};
    ASSERT_TRUE(block.Allocate(1, 3, false));
    // The refused calls must use up no room: the block has space for one polygon of 3 nodes, and
    // the valid call after them still has to fit.
    EXPECT_FALSE(block.AddPolygon(nodes, 3, 5));
    EXPECT_FALSE(block.AddPolygon(nodes, 4, -1));
    EXPECT_TRUE(block.AddPolygon(nodes, 3, -1));
    EXPECT_FALSE(block.AddPolygon(nodes, 0, -1));

    KRFxIndexedFaceSetBlock withIDs(nullptr, 2);
    ASSERT_TRUE(withIDs.Allocate(1, 3, true));
    // A block with IDs refuses -1, the value that a block without IDs requires.
    EXPECT_FALSE(withIDs.AddPolygon(nodes, 3, -1));
    EXPECT_TRUE(withIDs.AddPolygon(nodes, 3, 8));
    EXPECT_EQ(Items(*withIDs.GetIDs()), std::vector<int>({8}));
    withIDs.FreeBlock(); // the destructor then finds no IDs to release
}
