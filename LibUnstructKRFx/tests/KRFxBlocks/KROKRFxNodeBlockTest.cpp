/*
 * Checks node coordinates and optional node IDs through storage in binary and text, through the
 * direct read into doubles, and through lookups in memory. A block can be asked for its node count
 * before it is read, and then answers from its document. ReadNodesAsDoubles is a shortcut beside
 * ReadBlock: it reports whether it took the job, and where it did not, the caller goes on with
 * ReadBlock. The in-memory tests follow the link from node ID to index while nodes and IDs are
 * replaced or added.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// Coordinates lie flat as x, y, z, so the node count is a third of their number. The flag is
// separate from the list because a block without nodes can still be marked as having IDs.
struct NodeCase
{
    const char* name;
    std::vector<float> coords;
    std::vector<int> ids; // empty: no IDs
    bool withIDs;
};

} // namespace

TEST_F(BlockFixture, NodeBlockRoundTripsInBothForms)
{
    const NodeCase cases[] = {
        {"empty", {}, {}, false},
        {"empty with IDs", {}, {}, true},
        {"one node", {1.5f, -2.25f, 3.0f}, {}, false},
        {"three with IDs", {0, 0, 0, 1, 0, 0, 0, 1e20f, -1e-20f}, {10, 20, 30}, true},
    };
    int iID = 0;
    for (bool bText : {false, true})
    {
        for (const NodeCase& c : cases)
        {
            ++iID; // entries are written once per archive
            SCOPED_TRACE(std::string(c.name) + (bText ? " text" : " binary"));
            zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(m_db.get(), iID);
            const int n = static_cast<int>(c.coords.size() / 3);
            // An empty vector may give a null data pointer, so the empty cases pass the address of
            // a dummy value with a count of 0.
            const float fNone = 0;
            // A non-null ID pointer is what asks for IDs; with no nodes the address of n stands
            // in, and nothing is to be read from it.
            ASSERT_TRUE(block->SetNodes(n > 0 ? c.coords.data() : &fNone, n,
                                        c.withIDs ? (n > 0 ? c.ids.data() : &n) : nullptr));
            ASSERT_TRUE(Write(*block, bText));
            zvl::ref<KRFxNodeBlock> back = Fresh<KRFxNodeBlock>(iID);
            // The count is asked before ReadBlock, so it has to come from the document.
            EXPECT_EQ(back->GetNumNodes(), n == 0 ? 0 : n);
            ASSERT_TRUE(back->ReadBlock());
            ASSERT_EQ(back->GetNumNodes(), n);
            for (int i = 0; i < n; ++i)
            {
                EXPECT_EQ(back->GetNodes().Get(i).x, c.coords[3 * i]);
                EXPECT_EQ(back->GetNodes().Get(i).y, c.coords[3 * i + 1]);
                EXPECT_EQ(back->GetNodes().Get(i).z, c.coords[3 * i + 2]);
            }
            // An empty block has no "File", so its IDs are not stored.
            EXPECT_EQ(back->WithID(), c.withIDs && n > 0);
            if (back->WithID())
            {
                ASSERT_EQ(back->GetIDs()->GetNumItems(), n);
                for (int i = 0; i < n; ++i) EXPECT_EQ(back->GetIDs()->Get(i), c.ids[i]);
            }
            back->FreeBlock();
            EXPECT_FALSE(back->IsRead());
            EXPECT_EQ(back->GetNodes().GetNumItems(), 0);
            EXPECT_FALSE(back->WithID());
        }
    }
}

TEST_F(BlockFixture, NodeBlockReadsDefaultsAndRefusesBadEntries)
{
    struct Case
    {
        const char* doc;
        bool ok;
        int count;
        const char* message;
    };
    ASSERT_TRUE(Put("n.txt", "1 2 3\n4 5 6\n"));
    ASSERT_TRUE(Put("i.txt", "7\n8\n"));
    // "n.txt" holds two nodes. The second document names an ID file but does not set WithID, so
    // the IDs are ignored; the third claims one node too many; the fourth names an ID entry that
    // was not stored.
    const Case cases[] = {
        {"<Nodes ID=\"1\"/>", true, 0, nullptr},
        {"<Nodes ID=\"1\"><File Filename=\"n.txt\" NumItems=\"2\" IDs=\"i.txt\"/></Nodes>", true, 2, nullptr},
        {"<Nodes ID=\"1\" WithID=\"true\"><File Filename=\"n.txt\" NumItems=\"3\"/></Nodes>", false, 0,
         "Error reading node data"},
        {"<Nodes ID=\"1\" WithID=\"true\"><File Filename=\"n.txt\" NumItems=\"2\" IDs=\"x.txt\"/></Nodes>", false, 0,
         "Error reading node IDs"},
        {"<Elements ID=\"1\"/>", false, 0, "Invalid XML"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.doc);
        ASSERT_TRUE(Put("Nodes\\Nodes0001.xml", c.doc));
        zvl::ref<KRFxNodeBlock> block = Fresh<KRFxNodeBlock>(1);
        Messages messages;
        // A failure on the IDs fails the whole read, even though the coordinates before them were
        // fine.
        EXPECT_EQ(block->ReadBlock(), c.ok);
        EXPECT_EQ(block->IsRead(), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(block->GetNumNodes(), c.count);
            EXPECT_FALSE(block->WithID());
        }
        else
            EXPECT_TRUE(messages.Has(c.message));
    }
}

// The direct read serves only the count the caller knows and a binary
// entry of an unread block; otherwise it takes nothing, so that ReadBlock
// serves. What it takes is the floats widened, exactly, and the block is
// left unread, without its float copy.
TEST_F(BlockFixture, NodePositionsReadStraightIntoDoublesLeaveTheBlockUnread)
{
    // 0.1f has no exact binary form, so its widened value differs from the double 0.1. The checks
    // therefore compare with the float cast to double.
    const std::vector<float> coords = {1.5f, -2.25f, 3.0f, 0.1f, 1e20f, -1e-20f, 7, 8, 9};
    const std::vector<int> ids = {10, 20, 30};
    struct Case
    {
        const char* name;
        bool bText;
        bool bIDs;
        // The count the caller passes; the stored block has 3 nodes.
        int iAsked;
        bool bReadFirst;
        bool bTaken;
    };
    const Case cases[] = {
        {"binary with IDs", false, true, 3, false, true},
        {"binary without IDs", false, false, 3, false, true},
        {"one node fewer asked", false, true, 2, false, false},
        {"one node more asked", false, true, 4, false, false},
        {"text entry", true, true, 3, false, false},
        {"block read before", false, true, 3, true, false},
    };
    int iID = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++iID; // entries are written once per archive
        zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(m_db.get(), iID);
        ASSERT_TRUE(block->SetNodes(coords.data(), 3, c.bIDs ? ids.data() : nullptr));
        ASSERT_TRUE(Write(*block, c.bText));
        zvl::ref<KRFxNodeBlock> back = Fresh<KRFxNodeBlock>(iID);
        if (c.bReadFirst)
        {
            ASSERT_TRUE(back->ReadBlock());
        }
        KRVectorArray positions;
        std::unique_ptr<KRIntArray> paiIDs;
        // Starts as the opposite of what is expected, so the call has to write it in each case.
        bool bTaken = !c.bTaken;
        Messages messages;
        // Declining is no failure: the call returns true and reports nothing, so a caller must
        // look at bTaken before using the arrays.
        EXPECT_TRUE(back->ReadNodesAsDoubles(c.iAsked, &positions, &paiIDs, &bTaken));
        EXPECT_EQ(messages.Count(), 0u);
        EXPECT_EQ(bTaken, c.bTaken);
        EXPECT_EQ(back->IsRead(), c.bReadFirst);
        // The block's own floats are present only where ReadBlock ran first; the direct read must
        // not fill them.
        EXPECT_EQ(back->GetNodes().GetNumItems(), c.bReadFirst ? 3 : 0);
        if (!c.bTaken)
        {
            EXPECT_EQ(positions.GetNumItems(), 0);
            EXPECT_FALSE(paiIDs);
            continue;
        }
        ASSERT_EQ(positions.GetNumItems(), 3);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(positions.Get(i).x, static_cast<double>(coords[3 * i])) << i;
            EXPECT_EQ(positions.Get(i).y, static_cast<double>(coords[3 * i + 1])) << i;
            EXPECT_EQ(positions.Get(i).z, static_cast<double>(coords[3 * i + 2])) << i;
        }
        if (c.bIDs)
        {
            ASSERT_TRUE(paiIDs);
            ASSERT_EQ(paiIDs->GetNumItems(), 3);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(paiIDs->Get(i), ids[static_cast<size_t>(i)]) << i;
        }
        else
        {
            // Without stored IDs the pointer stays null rather than pointing to an empty array.
            EXPECT_FALSE(paiIDs);
        }
    }
}

// An entry that does not hold what its document says is taken (the count
// was the one asked) and refused with what is wrong, as ReadBlock refuses it.
TEST_F(BlockFixture, NodePositionsReadIntoDoublesRefuseEntriesOfAnotherCount)
{
    // Only the sizes matter here: 9 words of 4 bytes are 3 nodes of 3 floats, and 2 words are 2
    // IDs.
    const auto bytes = [](size_t nWords) { return std::string(4 * nWords, '\0'); };
    ASSERT_TRUE(Put("n.dat", bytes(9)));
    ASSERT_TRUE(Put("i.dat", bytes(2)));
    struct Case
    {
        const char* doc;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"<Nodes ID=\"1\"><File Filename=\"n.dat\" NumItems=\"2\"/></Nodes>",
         {"Number of specified items (2) does not match number of items (3) in 'Database001\\n.dat'",
          "Error reading node data"}},
        {"<Nodes ID=\"1\" WithID=\"true\"><File Filename=\"n.dat\" NumItems=\"3\" IDs=\"i.dat\"/></Nodes>",
         {"Number of specified items (3) does not match number of items (2) in 'Database001\\i.dat'",
          "Error reading node IDs"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.doc);
        ASSERT_TRUE(Put("Nodes\\Nodes0001.xml", c.doc));
        zvl::ref<KRFxNodeBlock> block = Fresh<KRFxNodeBlock>(1);
        // Asks for the very count in the document, so the call is not declined for a differing
        // count and the mismatch shows up in the entry itself.
        const int iAsked = block->GetNumNodes();
        KRVectorArray positions;
        std::unique_ptr<KRIntArray> paiIDs;
        bool bTaken = false;
        Messages messages;
        EXPECT_FALSE(block->ReadNodesAsDoubles(iAsked, &positions, &paiIDs, &bTaken));
        // Taken together with a false return means a real error, so falling back to ReadBlock
        // would not help.
        EXPECT_TRUE(bTaken);
        // Compares the complete list, so the specific message must come first, followed by the
        // general one, and nothing else.
        EXPECT_EQ(messages.All(), c.messages);
        EXPECT_FALSE(block->IsRead());
    }
}

TEST_F(BlockFixture, NodeCountOfUnreadBlockComesFromItsDocumentOnce)
{
    ASSERT_TRUE(Put("Nodes\\Nodes0001.xml", "<Nodes ID=\"1\"><File Filename=\"n.dat\"/></Nodes>"));
    zvl::ref<KRFxNodeBlock> block = Fresh<KRFxNodeBlock>(1);
    // A file without an item count gives -1 for unknown, whereas a missing document gives 0 below.
    EXPECT_EQ(block->GetNumNodes(), -1);
    // Parsed once: a changed document is not seen until the block changes.
    ASSERT_TRUE(Put("Nodes\\Nodes0001.xml", "<Nodes ID=\"1\"><File Filename=\"n.dat\" NumItems=\"9\"/></Nodes>"));
    EXPECT_EQ(block->GetNumNodes(), -1);
    EXPECT_FALSE(block->IsRead());
    // Allocate makes the block drop the remembered count. The next question parses the changed
    // document and gives its 9, not the 1 node there is room for.
    ASSERT_TRUE(block->Allocate(1, false));
    EXPECT_EQ(block->GetNumNodes(), 9);
    zvl::ref<KRFxNodeBlock> missing = Fresh<KRFxNodeBlock>(2);
    EXPECT_EQ(missing->GetNumNodes(), 0);
}

TEST(KRFxNodeBlockTest, NodeIndexByIdFollowsTheCurrentIds)
{
    KRFxNodeBlock block(nullptr, 1);
    const float coords[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    const int ids[3] = {10, 20, 30};
    ASSERT_TRUE(block.SetNodes(coords, 3, ids));
    EXPECT_EQ(block.GetNodeIndex(20), 1);
    EXPECT_EQ(block.GetNodeIndex(5), -1);
    const int newIDs[3] = {5, 6, 7};
    ASSERT_TRUE(block.SetNodes(coords, 3, newIDs));
    // ID 5 was looked up in vain before; neither that miss nor the old hit on 20 may survive the
    // new IDs.
    EXPECT_EQ(block.GetNodeIndex(5), 0);
    EXPECT_EQ(block.GetNodeIndex(20), -1);
    ASSERT_TRUE(block.SetNodes(coords, 3, nullptr));
    // Without IDs a node's number is its index: 2 is the last of three and 3 is past the end. A
    // negative number comes back unchanged, so callers should test for below 0 rather than for -1.
    EXPECT_EQ(block.GetNodeIndex(2), 2);
    EXPECT_EQ(block.GetNodeIndex(3), -1);
    EXPECT_EQ(block.GetNodeIndex(-4), -4);
}

TEST(KRFxNodeBlockTest, AllocateAndAddNodeStayWithinTheRoom)
{
    KRFxNodeBlock block(nullptr, 1);
    EXPECT_FALSE(block.Allocate(0, true));
    ASSERT_TRUE(block.Allocate(2, false));
    // The return value tells that ID 7 could not be kept, yet the node itself is added. It takes
    // one of the two places, so just one more fits.
    EXPECT_FALSE(block.AddNode(KRVectorFloat(1, 2, 3), 7));
    EXPECT_EQ(block.GetNodes().GetNumItems(), 1);
    EXPECT_FALSE(block.WithID());
    EXPECT_TRUE(block.AddNode(KRVectorFloat(4, 5, 6), -1));
    EXPECT_FALSE(block.AddNode(KRVectorFloat(7, 8, 9), -1));
    EXPECT_EQ(block.GetNodes().GetNumItems(), 2);

    // Allocating again starts over: the two nodes from before are gone and the first new one gets
    // index 0.
    ASSERT_TRUE(block.Allocate(2, true));
    EXPECT_TRUE(block.AddNode(KRVectorFloat(1, 1, 1), 40));
    // Looking up between the two additions has the ID lookup in use before node 41 arrives, and it
    // must still find that node.
    EXPECT_EQ(block.GetNodeIndex(40), 0);
    EXPECT_TRUE(block.AddNode(KRVectorFloat(2, 2, 2), 41));
    EXPECT_EQ(block.GetNodeIndex(41), 1);
}

TEST(KRFxNodeBlockTest, TransformAndDoubleCopyOfNodes)
{
    KRFxNodeBlock block(nullptr, 1);
    KRVectorArray nodes;
    nodes.AddGrow(KRVector(1, 2, 3));
    ASSERT_TRUE(block.SetNodesFromKRVectorArray(nodes, nullptr));
    KRMatrix4 m;
    m.LoadIdentity();
    // Moves by 10 along x, so the node (1, 2, 3) must end at (11, 2, 3).
    m.Translate(10, 0, 0);
    block.TransformNodes(m);
    KRVectorArray out;
    block.GetNodes(&out);
    ASSERT_EQ(out.GetNumItems(), 1);
    // The nodes pass through floats and back to doubles; small whole numbers survive that exactly,
    // so an exact comparison is fine.
    EXPECT_EQ(out.Get(0), KRVector(11, 2, 3));
}
