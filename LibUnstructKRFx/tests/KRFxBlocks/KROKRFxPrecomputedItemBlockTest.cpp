/*
 * Tests the general precomputed item block, whose item type decides which children of a state are
 * stored and read. MakeItemState supplies states with parts, which go through AddState, WriteBlock
 * and a fresh ReadBlock. Grid data belongs to the cutplane type and trace data to the particle
 * trace type; for other types both are dropped, in writing and in reading. The last test needs no
 * database and checks how states are found by ID, including a single state of ID -1 that answers
 * for other IDs.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

namespace {

// Returns a state made with new that the tests hand to AddState and do not delete. iNumParts may
// be 0, which gives a state without parts.
KRFxPrecomputedItemState* MakeItemState(int iStateID, int iNumParts)
{
    KRFxPrecomputedItemState* pState = new KRFxPrecomputedItemState();
    pState->iStateID = iStateID;
    for (int p = 0; p < iNumParts; ++p)
    {
        KRFxPrecomputedItemPart* pPart = new KRFxPrecomputedItemPart();
        pPart->m_iIFSBlockID = 10 + p;
        pPart->m_iNodeBlockID = 20 + p;
        // Odd parts get result IDs and a mapping, even ones keep what the constructor set. With
        // two parts, part 0 shows the defaults and part 1 has fringes 31 and vectors 41.
        if (p % 2 == 1)
        {
            pPart->m_iFringesResultBlockID = 30 + p;
            pPart->m_eFringesResultMapping = KRFEM_RESMAPPING_ELEMENT_NODES;
            pPart->m_iVectorResultBlockID = 40 + p;
        }
        pState->apParts.Add(pPart);
    }
    return pState;
}

} // namespace

TEST_F(BlockFixture, PrecomputedItemRoundTripsEveryType)
{
    // Runs over the numeric values of the type, 0 to 5, where 5 is what an unknown type reads as.
    // The ID is one higher, so each type has its own document.
    for (int iType = 0; iType <= 5; ++iType)
    {
        const int iID = iType + 1;
        zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(m_db.get(), iID);
        block->SetItemType(static_cast<KRFxPrecomputedType>(iType));
        block->SetItemID(100 + iType);
        block->SetCaseID(3);
        KRFxPrecomputedItemState* pFirst = MakeItemState(1, 2);
        // Grid and trace fields are filled whatever the type is, so the checks after reading show
        // which of them the type lets through. The grid's scalar result and the trace's time
        // result are left unset and must read as -1.
        pFirst->iGridNodeBlockID = 5;
        pFirst->iGridNumI = 4;
        pFirst->iGridNumJ = 6;
        pFirst->iGridComputedResultBlockID = 7;
        pFirst->iGridVectorResultBlockID = 8;
        pFirst->iTracePositionNodeBlockID = 9;
        pFirst->iTraceScalarResultBlockID = 11;
        ASSERT_TRUE(block->AddState(pFirst));
        // Grid fields without a grid node block, and no trace blocks.
        KRFxPrecomputedItemState* pSecond = MakeItemState(2, 0);
        pSecond->iGridNumI = 4;
        ASSERT_TRUE(block->AddState(pSecond));
        ASSERT_TRUE(block->WriteBlock());

        zvl::ref<KRFxPrecomputedItemBlock> read = Fresh<KRFxPrecomputedItemBlock>(iID);
        ASSERT_TRUE(read->ReadBlock());
        // A repeated read must leave the two states as they are and not add them again.
        ASSERT_TRUE(read->ReadBlock());
        EXPECT_EQ(read->GetItemType(), iType);
        EXPECT_EQ(read->GetItemID(), 100 + iType);
        EXPECT_EQ(read->GetCaseID(), 3);
        ASSERT_EQ(read->GetNumStates(), 2);
        const KRFxPrecomputedItemState* pRead = read->GetState(0);
        EXPECT_EQ(pRead->iStateID, 1);
        ASSERT_EQ(pRead->apParts.GetSize(), 2);
        for (int p = 0; p < 2; ++p)
        {
            const KRFxPrecomputedItemPart* pPart = pRead->apParts.GetAt(p);
            // pFirst is still used after AddState and WriteBlock; the block that holds it has to
            // outlive this comparison.
            const KRFxPrecomputedItemPart* pWritten = pFirst->apParts.GetAt(p);
            EXPECT_EQ(pPart->m_iIFSBlockID, pWritten->m_iIFSBlockID);
            EXPECT_EQ(pPart->m_iNodeBlockID, pWritten->m_iNodeBlockID);
            EXPECT_EQ(pPart->m_iFringesResultBlockID, pWritten->m_iFringesResultBlockID);
            EXPECT_EQ(pPart->m_eFringesResultMapping, pWritten->m_eFringesResultMapping);
            EXPECT_EQ(pPart->m_iVectorResultBlockID, pWritten->m_iVectorResultBlockID);
        }
        // Decides the expected values: for the cutplane type the grid node block is read as 5, for
        // the other types as -1, although 5 was set each time. bTrace does the same for the trace
        // fields.
        const bool bGrid = iType == KRFX_PRECOMPUTED_CUTPLANE;
        EXPECT_EQ(pRead->iGridNodeBlockID, bGrid ? 5 : -1) << iType;
        EXPECT_EQ(pRead->iGridNumJ, bGrid ? 6 : -1) << iType;
        EXPECT_EQ(pRead->iGridComputedResultBlockID, bGrid ? 7 : -1) << iType;
        EXPECT_EQ(pRead->iGridScalarResultBlockID, -1) << iType;
        EXPECT_EQ(pRead->iGridVectorResultBlockID, bGrid ? 8 : -1) << iType;
        const bool bTrace = iType == KRFX_PRECOMPUTED_PARTICLETRACE;
        EXPECT_EQ(pRead->iTracePositionNodeBlockID, bTrace ? 9 : -1) << iType;
        EXPECT_EQ(pRead->iTraceTimeResultBlockID, -1) << iType;
        EXPECT_EQ(pRead->iTraceScalarResultBlockID, bTrace ? 11 : -1) << iType;
        // The second state's grid is not written without its node block.
        EXPECT_EQ(read->GetState(1)->iGridNumI, -1);
        EXPECT_EQ(read->GetState(1)->iTracePositionNodeBlockID, -1);
        const std::string sDoc = GetDocument(KRFX_BLOCK_PRECOMPUTED_ITEM, iID);
        // Checks the document too, since reading alone can't tell whether the writer left the
        // element out or the reader skipped it.
        EXPECT_EQ(sDoc.find("<Grid") != std::string::npos, bGrid) << sDoc;
        EXPECT_EQ(sDoc.find("<ParticleTrace") != std::string::npos, bTrace) << sDoc;
    }
}

TEST_F(BlockFixture, PrecomputedItemDocumentReadsDefaultsAndIgnoresForeignChildren)
{
    struct Case
    {
        const char* itemType;
        int type;
        // The node block IDs expected after reading, with -1 where the type makes the reader
        // ignore the child.
        int grid;
        int trace;
    };
    // Type names match in any case. An empty text here means that the attribute is left out; that
    // and the unknown name "Cut Surface" both give 5, and then neither grid nor trace is read.
    const Case cases[] = {
        {"", 5, -1, -1},           {"cutPLANE", 0, 4, -1},  {"PARTICLETRACE", 4, -1, 6},
        {"IsoSurface", 1, -1, -1}, {"Cut Surface", 5, -1, -1},
    };
    for (const Case& c : cases)
    {
        const std::string sType = *c.itemType ? std::string(" ItemType=\"") + c.itemType + "\"" : std::string();
        // The same state, with a grid and a trace child, is used for all types, so the type alone
        // explains the differing results.
        PutDocument(KRFX_BLOCK_PRECOMPUTED_ITEM, 1,
                    "<PrecomputedItem ID=\"1\"" + sType +
                        "><State><Part FringesResultMapping=\"odd\"/><Part/><Grid NodeBlockID=\"4\"/>"
                        "<ParticleTrace PositionNodeBlockID=\"6\"/></State></PrecomputedItem>");
        zvl::ref<KRFxPrecomputedItemBlock> read = Fresh<KRFxPrecomputedItemBlock>(1);
        ASSERT_TRUE(read->ReadBlock()) << c.itemType;
        EXPECT_EQ(read->GetItemType(), c.type) << c.itemType;
        EXPECT_EQ(read->GetItemID(), -1);
        EXPECT_EQ(read->GetCaseID(), -1);
        ASSERT_EQ(read->GetNumStates(), 1);
        const KRFxPrecomputedItemState* pState = read->GetState(0);
        EXPECT_EQ(pState->iStateID, -1);
        EXPECT_EQ(pState->iGridNodeBlockID, c.grid) << c.itemType;
        EXPECT_EQ(pState->iGridNumI, -1);
        EXPECT_EQ(pState->iTracePositionNodeBlockID, c.trace) << c.itemType;
        ASSERT_EQ(pState->apParts.GetSize(), 2);
        // An unknown mapping text and a missing one are kept apart: "odd" gives the unknown
        // mapping, while the part without the attribute gets the mapping to nodes.
        EXPECT_EQ(pState->apParts.GetAt(0)->m_eFringesResultMapping, KRFEM_RESMAPPING_UNKNOWN);
        EXPECT_EQ(pState->apParts.GetAt(1)->m_eFringesResultMapping, KRFEM_RESMAPPING_NODES);
        EXPECT_EQ(pState->apParts.GetAt(1)->m_iIFSBlockID, -1);
    }
}

TEST_F(BlockFixture, PrecomputedItemNewBlockWritesUnknownWithoutStates)
{
    zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(m_db.get(), 2);
    ASSERT_TRUE(block->WriteBlock());
    const std::string sDoc = GetDocument(KRFX_BLOCK_PRECOMPUTED_ITEM, 2);
    EXPECT_NE(sDoc.find("ItemType=\"Unknown\""), std::string::npos) << sDoc;
    EXPECT_NE(sDoc.find("ItemID=\"-1\""), std::string::npos) << sDoc;
    EXPECT_EQ(sDoc.find("<State"), std::string::npos) << sDoc;
    // A value outside the enumeration gives the same text as the unknown type.
    EXPECT_EQ(U(KRFxPrecomputedItemBlock::GetItemType(static_cast<KRFxPrecomputedType>(9))), "Unknown");
    EXPECT_EQ(U(KRFxPrecomputedItemBlock::GetItemType(KRFX_PRECOMPUTED_CUTPLANE)), "Cutplane");

    PutDocument(KRFX_BLOCK_PRECOMPUTED_ITEM, 3, "<PrecomputedItem ID=\"4\"/>");
    // The document stored for block 3 states ID 4 in its root. The mismatch has to fail the read
    // and leave the block unread and without states.
    zvl::ref<KRFxPrecomputedItemBlock> broken = Fresh<KRFxPrecomputedItemBlock>(3);
    Messages messages;
    EXPECT_FALSE(broken->ReadBlock());
    EXPECT_FALSE(broken->IsRead());
    EXPECT_EQ(broken->GetNumStates(), 0);
}

TEST(KRFxPrecomputedItemBlockTest, StateLookupWithCatchAllState)
{
    // A null database is enough here, as adding and finding states touches no document.
    KRFxPrecomputedItemBlock single(nullptr, 1);
    single.AddState(MakeItemState(-1, 0));
    // With one state of ID -1 in the block, that state is returned for 1 and 7 as well as for -1
    // itself.
    for (int iAsked : {1, 7, -1})
        EXPECT_EQ(single.GetStateByID(iAsked), single.GetState(0)) << iAsked;

    KRFxPrecomputedItemBlock two(nullptr, 2);
    two.AddState(MakeItemState(-1, 0));
    // A second state ends the catch-all: 7 now finds nothing, and -1 and 3 match their own states.
    two.AddState(MakeItemState(3, 1));
    EXPECT_EQ(two.GetStateByID(7), nullptr);
    EXPECT_EQ(two.GetStateByID(-1), two.GetState(0));
    EXPECT_EQ(two.GetStateByID(3), two.GetState(1));
    ContinueOnAssert keepGoing;
    // Index 2 is one past the end of the two states and must give a null pointer.
    EXPECT_EQ(two.GetState(2), nullptr);
}
