/*
 * Checks the geometry block by writing it to an archive and reading it back, by feeding it
 * hand-written documents, and by using blocks and states in memory without a database. The archive
 * tests share the fixture's database: a document is stored first, by WriteBlock or Put, and a
 * fresh block with the same ID then reads it. A block holds states, a state holds a fixed number
 * of geometries, and a geometry holds an ordered list of parts that point to other blocks. The
 * lookups by state, part and block list are checked on both hits and misses, since their miss
 * values differ.
 */
#include "KRFxBlockTestSupport.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Foundation/KROError.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

namespace {

// Part ID comes before block ID; both are plain ints, so swapped arguments would still compile.
KRFxGeometryPart GeometryPart(int partID, int blockID, KRFxBlockType eType)
{
    KRFxGeometryPart part;
    part.partID = partID;
    part.blockID = blockID;
    part.blockType = eType;
    return part;
}

// Copies the items into a vector so that a whole list can be compared, and printed on failure, in
// one expectation.
std::vector<int> Ints(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

} // namespace

TEST_F(BlockFixture, GeometryBlockRoundTripsStatesPartsAndApiIds)
{
    zvl::ref<KRFxGeometryBlock> block = new KRFxGeometryBlock(m_db.get(), 1);
    // The states below are built with the same count of 2 that the block is given here.
    block->SetGeometryCountPerState(2);
    KRFxGeometryState* pFirst = new KRFxGeometryState(10, 2);
    pFirst->AddGeometryPart(0, GeometryPart(1, 5, KRFX_BLOCK_ELEMENTS));
    pFirst->AddGeometryPart(0, GeometryPart(2, 6, KRFX_BLOCK_INDEXED_FACE_SET));
    // Geometry 0 gets no API ID, so the read block has to show the default of -1 next to the
    // stored 42.
    pFirst->SetAPIGeometryID(1, 42);
    ASSERT_TRUE(block->AddState(pFirst));
    KRFxGeometryState* pSecond = new KRFxGeometryState(20, 2);
    // The part goes into geometry 1 and geometry 0 stays empty, so the position of a geometry has
    // to survive the round trip too.
    pSecond->AddGeometryPart(1, GeometryPart(3, 7, KRFX_BLOCK_ELEMENTS));
    ASSERT_TRUE(block->AddState(pSecond));
    ASSERT_TRUE(block->WriteBlock());

    zvl::ref<KRFxGeometryBlock> back = Fresh<KRFxGeometryBlock>(1);
    // Asked before ReadBlock, so the answer has to come from an unread block.
    EXPECT_TRUE(back->HasGeometryCountPerState());
    ASSERT_TRUE(back->ReadBlock());
    EXPECT_EQ(back->GetGeometryCountPerState(), 2);
    ASSERT_EQ(back->GetNumStates(), 2);
    const KRFxGeometryState* pState = back->GetStateByID(10);
    ASSERT_NE(pState, nullptr);
    ASSERT_EQ(pState->GetPartCount(0), 2);
    EXPECT_EQ(pState->GetPart(0, 1).blockType, KRFX_BLOCK_INDEXED_FACE_SET);
    EXPECT_EQ(pState->GetPart(0, 1).blockID, 6);
    EXPECT_EQ(pState->GetPartCount(1), 0);
    EXPECT_EQ(pState->GetAPIGeometryID(0), -1);
    EXPECT_EQ(pState->GetAPIGeometryID(1), 42);
    EXPECT_EQ(back->GetStateByID(20)->GetBlockIDs(1), std::vector<int>({7}));
    // With two states an unknown ID gives null. A block with a single state answers differently,
    // see GeometryIdsShareOneIdPerEqualBlockList.
    EXPECT_EQ(back->GetStateByID(30), nullptr);
    EXPECT_FALSE(back->HasStateWithID(30));
    KRFxBlockType eType = KRFX_BLOCK_INVALID;
    // With -1 as first argument part 2 is found in state 10 and part 3 in geometry 1 of state 20,
    // so the search goes on past the first state.
    EXPECT_EQ(back->GetBlockID(-1, 2, &eType), 6);
    EXPECT_EQ(eType, KRFX_BLOCK_INDEXED_FACE_SET);
    EXPECT_EQ(back->GetBlockID(-1, 3, &eType), 7);
    EXPECT_EQ(eType, KRFX_BLOCK_ELEMENTS);
    // Reset first, because the lookup below must leave the type untouched when it finds nothing.
    eType = KRFX_BLOCK_INVALID;
    // 42 is the API ID of geometry 1 in state 10, which has no parts. Part 1 sits in geometry 0
    // and must not be found through it.
    EXPECT_EQ(back->GetBlockID(42, 1, &eType), -1);
    EXPECT_EQ(eType, KRFX_BLOCK_INVALID);
    // A missing part comes back as a value whose type is still KRFX_BLOCK_ELEMENTS, so a caller
    // has to test the IDs, not the type.
    const KRFxGeometryPart none = pState->GetPartByID(0, 99);
    EXPECT_EQ(none.partID, -1);
    EXPECT_EQ(none.blockID, -1);
    EXPECT_EQ(none.blockType, KRFX_BLOCK_ELEMENTS);
    // Freeing drops the states but keeps the geometry count.
    back->FreeBlock();
    EXPECT_EQ(back->GetNumStates(), 0);
    EXPECT_EQ(back->GetGeometryCountPerState(), 2);
}

// In this form the parts sit directly under the state and no count is given; the block then
// reports one geometry per state.
TEST_F(BlockFixture, GeometryBlockReadsTheLegacyForm)
{
    // The empty ID element between the parts must neither count as a part nor set an API ID: the
    // block IDs read are 1, 2, 3 and the API ID stays -1.
    ASSERT_TRUE(Put("Geometry\\Geometry0001.xml",
                    "<Geometry ID=\"1\"><State ID=\"3\"><Elements BlockID=\"1\" PartName=\"Hull\"/>"
                    "<TovrexAPIGeometryIDs/><IndexedFaceSet BlockID=\"2\" PartID=\"8\" PartName=\"Skin\"/>"
                    "<Elements BlockID=\"3\" PartID=\"-1\"/></State><State ID=\"4\"/></Geometry>"));
    zvl::ref<KRFxGeometryBlock> block = Fresh<KRFxGeometryBlock>(1);
    EXPECT_FALSE(block->HasGeometryCountPerState());
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetGeometryCountPerState(), 1);
    ASSERT_EQ(block->GetNumStates(), 2);
    EXPECT_EQ(block->GetState(0)->GetBlockIDs(0), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(block->GetState(0)->GetAPIGeometryID(0), -1);
    EXPECT_EQ(block->GetState(1)->GetPartCount(0), 0);

    KRDataFEMGeometryInfoINPArray infos;
    ASSERT_TRUE(block->GetLegacyGeometryInfo(&infos, nullptr));
    ASSERT_EQ(infos.GetSize(), 1);
    // Traced through the document: "Hull" at position 0 has no part ID and gets 0, "Skin" keeps
    // its 8, and the -1 at position 2 becomes 3.
    const KRDataFEMPartInfoINPArray& parts = infos.GetAt(0)->GetParts();
    ASSERT_EQ(parts.GetSize(), 3);
    // A missing part ID is the part's position; a negative one the position plus one.
    EXPECT_EQ(parts.GetAt(0)->GetID(), 0);
    EXPECT_EQ(U(parts.GetAt(0)->GetName()), "Hull");
    EXPECT_EQ(parts.GetAt(1)->GetID(), 8);
    EXPECT_EQ(parts.GetAt(2)->GetID(), 3);
    // A second call appends to the array instead of replacing its content, so the new entry is at
    // index 1.
    ASSERT_TRUE(block->GetLegacyGeometryInfo(&infos, nullptr));
    EXPECT_TRUE(infos.GetAt(1)->FindID(1));
}

TEST_F(BlockFixture, GeometryBlockRefusesMalformedDocuments)
{
    struct Case
    {
        const char* doc;
        const char* message;
    };
    // An index must be below the count, so 2 of 2 is refused, and a missing index is refused with
    // the same message. The upper bound holds for count times states: 524289 over two states makes
    // 1048578, which is above 1048576, although the count alone would pass.
    const Case cases[] = {
        {"<Geometry ID=\"1\" GeometryCountPerState=\"2\"><State><Geometry Index=\"2\"/></State></Geometry>",
         "Illegal Geometry Index specified in Geometry::State::Geometry block"},
        {"<Geometry ID=\"1\" GeometryCountPerState=\"2\"><State><Geometry/></State></Geometry>",
         "Illegal Geometry Index specified in Geometry::State::Geometry block"},
        {"<Geometry ID=\"1\" GeometryCountPerState=\"1\"><State><Geometry Index=\"0\"><Nodes/></Geometry></State></Geometry>",
         "Only Elements and Indexed face sets are allowed in geometry spec"},
        {"<Geometry ID=\"1\"><State><Unknown/></State></Geometry>",
         "Only Elements and Indexed face sets are allowed in geometry spec"},
        // Mended: the count sizes every state's lists, so it is bounded.
        {"<Geometry ID=\"1\" GeometryCountPerState=\"-1\"><State/></Geometry>",
         "Geometry::GeometryCountPerState -1 invalid"},
        {"<Geometry ID=\"1\" GeometryCountPerState=\"1048577\"><State/></Geometry>",
         "Geometry::GeometryCountPerState 1048577 gives more than 1048576 geometries"},
        {"<Geometry ID=\"1\" GeometryCountPerState=\"524289\"><State/><State/></Geometry>",
         "Geometry::GeometryCountPerState 524289 gives more than 1048576 geometries"},
        {"<Elements ID=\"1\"/>", "Invalid XML"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.doc);
        ASSERT_TRUE(Put("Geometry\\Geometry0001.xml", c.doc));
        zvl::ref<KRFxGeometryBlock> block = Fresh<KRFxGeometryBlock>(1);
        Messages messages;
        // A refused read must leave the block unread and without states, including those parsed
        // before the fault was met.
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_FALSE(block->IsRead());
        EXPECT_EQ(block->GetNumStates(), 0);
        EXPECT_TRUE(messages.Has(c.message));
    }
    // The bound itself reads: the upper end over two states, and a count of 0.
    ASSERT_TRUE(Put("Geometry\\Geometry0001.xml",
                    "<Geometry ID=\"1\" GeometryCountPerState=\"524288\"><State/><State/></Geometry>"));
    EXPECT_TRUE(Fresh<KRFxGeometryBlock>(1)->ReadBlock());
    ASSERT_TRUE(Put("Geometry\\Geometry0001.xml", "<Geometry ID=\"1\" GeometryCountPerState=\"0\"><State/></Geometry>"));
    EXPECT_TRUE(Fresh<KRFxGeometryBlock>(1)->ReadBlock());

    ASSERT_TRUE(Put("Geometry\\Geometry0001.xml", "<Geometry ID=\"1\"><State><Nodes/></State></Geometry>"));
    KRDataFEMGeometryInfoINPArray infos;
    KRError error;
    // The block is not read beforehand, so the call has to read it itself and turn the refusal
    // into an error code, adding nothing to the array.
    EXPECT_FALSE(Fresh<KRFxGeometryBlock>(1)->GetLegacyGeometryInfo(&infos, &error));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_MISSING_DATA);
    EXPECT_EQ(infos.GetSize(), 0);
}

// Geometries whose parts refer to the same list of blocks get one common ID. The two runs differ
// in the second geometry's list, {5} or {4}, against {4} in the first.
TEST(KRFxGeometryBlockTest, GeometryIdsShareOneIdPerEqualBlockList)
{
    for (bool bEqualLists : {false, true})
    {
        SCOPED_TRACE(bEqualLists);
        KRFxGeometryBlock block(nullptr, 1);
        block.SetGeometryCountPerState(2);
        KRFxGeometryState* pState = new KRFxGeometryState(1, 2);
        pState->AddGeometryPart(0, GeometryPart(0, 4, KRFX_BLOCK_ELEMENTS));
        pState->AddGeometryPart(1, GeometryPart(0, bEqualLists ? 4 : 5, KRFX_BLOCK_ELEMENTS));
        ASSERT_TRUE(block.AddState(pState));
        EXPECT_TRUE(block.HasStateWithID(1));
        EXPECT_FALSE(block.HasStateWithID(2));
        EXPECT_EQ(block.GetStateByID(2), pState); // the only state answers every ID

        KRDataFEMGeometryInfoINPArray geometries;
        for (int g = 0; g < 2; ++g)
        {
            // The starting IDs 100 and 101 appear in no expected result, so a value that was
            // merely left alone would show up.
            KRDataFEMGeometryInfo* pInfo = new KRDataFEMGeometryInfo;
            pInfo->SetGeometryID(100 + g);
            geometries.Add(pInfo);
        }
        KRDataStateInfoINPArray states;
        // The block holds one state but three infos are passed. As the only state answers every
        // ID, all three must get the same lists.
        for (int s = 0; s < 3; ++s)
        {
            KRDataStateInfo* pInfo = new KRDataStateInfo;
            pInfo->SetID(s + 1);
            states.Add(pInfo);
        }
        // The second call must give the same lists as the first; appending instead of replacing
        // would double them.
        for (int call = 0; call < 2; ++call)
        {
            block.UpdateGeometryIDsBasedOnStateInfo(&geometries, &states);
            for (int s = 0; s < 3; ++s)
            {
                // Lists {4} and {5} give the geometry IDs {0, 1}, while {4} and {4} give {0, 0}.
                // The model IDs stay {0, 1} in both runs, so they still tell the geometries apart.
                EXPECT_EQ(Ints(states.GetAt(s)->GetGeometryIDs()), std::vector<int>({0, bEqualLists ? 0 : 1}));
                EXPECT_EQ(Ints(states.GetAt(s)->GetModelIDs()), std::vector<int>({0, 1}));
            }
            EXPECT_EQ(Ints(geometries.GetAt(0)->GetGeometryIDs()), std::vector<int>({0}));
            EXPECT_EQ(Ints(geometries.GetAt(1)->GetGeometryIDs()), std::vector<int>({bEqualLists ? 0 : 1}));
        }
        // The lookup compares whole lists: {4, 5} matches no geometry, even when both blocks are
        // in use.
        EXPECT_EQ(block.GetAPIGeometryIDFromBlockIDs({4}), 0);
        EXPECT_EQ(block.GetAPIGeometryIDFromBlockIDs({4, 5}), -1);
    }
}

// The part index of a geometry answers the first part with an ID and
// follows the list as parts are appended or the list is replaced.
TEST(KRFxGeometryStateTest, FindPartIndexAnswersTheFirstPartAndFollowsChanges)
{
    KRFxGeometryState state(4, 2);
    const auto part = [](int iPartID, int iBlockID) {
        KRFxGeometryPart p;
        p.partID = iPartID;
        p.blockID = iBlockID;
        return p;
    };
    // Part 5 is added twice, with blocks 50 and 51, so that the first of two equal IDs can be told
    // from the later one.
    state.AddGeometryPart(0, part(5, 50));
    state.AddGeometryPart(0, part(6, 60));
    state.AddGeometryPart(0, part(5, 51));
    EXPECT_EQ(state.FindPartIndex(0, 5), 0);
    EXPECT_EQ(state.FindPartIndex(0, 6), 1);
    EXPECT_EQ(state.FindPartIndex(0, 7), -1);
    // Each geometry is searched on its own; part 5 of geometry 0 is not seen from geometry 1.
    EXPECT_EQ(state.FindPartIndex(1, 5), -1);
    // Appended after the index was built.
    state.AddGeometryPart(0, part(7, 70));
    // This second part 6 lands at index 4 and must not displace the one at index 1 with block 60.
    state.AddGeometryPart(0, part(6, 61));
    EXPECT_EQ(state.FindPartIndex(0, 7), 3);
    EXPECT_EQ(state.GetPartByID(0, 6).blockID, 60);
    // A stale index would still find part 5 at 0, and would look for part 6 at 1, where part 8 now
    // is.
    state.SetGeometryParts(0, {part(6, 62), part(8, 80)});
    EXPECT_EQ(state.FindPartIndex(0, 5), -1);
    EXPECT_EQ(state.FindPartIndex(0, 8), 1);
    EXPECT_EQ(state.GetPartByID(0, 6).blockID, 62);
}
