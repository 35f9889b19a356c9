/*
 * Exercises the transformation results block in two ways: blocks written and read back through a
 * database, and XML documents put in place by hand. The first path fills each block with states,
 * writes it, reads it into a fresh object and finally looks it up by result ID in a newly parsed
 * database. The second feeds the reader missing attributes, names in the wrong case and a wrong
 * root element.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

namespace {

// Returns a raw new object; the callers here pass it straight to AddState and never delete it. An
// empty list gives a state with no values blocks.
KRFxResultState* MakeTransformationState(int iStateID, std::initializer_list<int> ids)
{
    KRFxResultState* pState = new KRFxResultState();
    pState->iStateID = iStateID;
    for (int id : ids)
        pState->aiValuesBlockIDs.AddGrow(id);
    return pState;
}

} // namespace

TEST_F(BlockFixture, TransformationResultsRoundTripAndAreFoundByResultID)
{
    struct Case
    {
        int blockID;
        int resultID;
        const char* name;
    };
    // Blocks 3 and 2 share result 7 and are written in the order 3, 1, 2, so the lookup below can
    // tell block ID order from write order.
    const Case cases[] = {{3, 7, "Rigid motion"}, {1, 9, ""}, {2, 7, "Second of 7"}};
    for (const Case& c : cases)
    {
        zvl::ref<KRFxTransformationResultsBlock> block = new KRFxTransformationResultsBlock(m_db.get(), c.blockID);
        block->SetName(K(c.name));
        block->SetResultID(c.resultID);
        ASSERT_TRUE(block->AddState(MakeTransformationState(1, {4, 5, 6})));
        ASSERT_TRUE(block->AddState(MakeTransformationState(2, {})));
        ASSERT_TRUE(block->WriteBlock());
    }
    const std::string sDoc = GetDocument(KRFX_BLOCK_TRANSFORMATION_RESULTS, 3);
    // A state without values blocks has no "ResultValues" child.
    EXPECT_NE(sDoc.find("<State ID=\"2\" />"), std::string::npos) << sDoc;

    zvl::ref<KRFxTransformationResultsBlock> read = Fresh<KRFxTransformationResultsBlock>(3);
    ASSERT_TRUE(read->ReadMetaData());
    EXPECT_EQ(U(read->GetName()), "Rigid motion");
    EXPECT_EQ(read->GetResultID(), 7);
    // Metadata alone supplies the name and result ID; the states arrive with ReadBlock.
    EXPECT_EQ(read->GetNumStates(), 0);
    ASSERT_TRUE(read->ReadBlock());
    // A repeated read must replace the states, not append them: the count stays 2 instead of
    // becoming 4.
    ASSERT_TRUE(read->ReadBlock());
    ASSERT_EQ(read->GetNumStates(), 2);
    const KRFxResultState* pState = read->GetStateByID(1);
    ASSERT_NE(pState, nullptr);
    ASSERT_EQ(pState->aiValuesBlockIDs.GetNumItems(), 3);
    EXPECT_EQ(pState->aiValuesBlockIDs[2], 6);
    EXPECT_EQ(read->GetStateByID(2)->aiValuesBlockIDs.GetNumItems(), 0);
    EXPECT_EQ(read->GetStateByID(3), nullptr);
    // Freeing drops the states but keeps the metadata, and the block can be read again afterwards.
    read->FreeBlock();
    EXPECT_EQ(read->GetNumStates(), 0);
    EXPECT_EQ(read->GetResultID(), 7);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetNumStates(), 2);

    ASSERT_TRUE(m_db->WriteTOC());
    KRFxDatabase parsed(&m_access);
    ASSERT_TRUE(parsed.Parse(K("Database001\\Database.xml"), nullptr));
    // Ascending block IDs: block 2 comes before block 3 for result 7.
    KRFxTransformationResultsBlock* pFound = parsed.GetTransformationResultBlockByID(7);
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->GetID(), 2);
    ASSERT_NE(parsed.GetTransformationResultBlockByID(9), nullptr);
    EXPECT_EQ(parsed.GetTransformationResultBlockByID(9)->GetID(), 1);
    EXPECT_EQ(parsed.GetTransformationResultBlockByID(-1), nullptr);
    KRFxDatabase empty(&m_access);
    EXPECT_EQ(empty.GetTransformationResultBlockByID(7), nullptr);
}

TEST_F(BlockFixture, TransformationResultsDocumentReadsDefaults)
{
    // Names match by case: "resultid" leaves the result ID at -1, and the lower-case "state" with
    // ID 5 is skipped, leaving two states. The first has no ID and gets -1, so it is found ahead
    // of the explicit -1.
    PutDocument(KRFX_BLOCK_TRANSFORMATION_RESULTS, 1,
                "<TransformationResults ID=\"1\" resultid=\"4\"><State/><State ID=\"-1\"><ResultValues>"
                "<Value0>8</Value0></ResultValues></State><state ID=\"5\"/></TransformationResults>");
    zvl::ref<KRFxTransformationResultsBlock> read = Fresh<KRFxTransformationResultsBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(U(read->GetName()), "");
    EXPECT_EQ(read->GetResultID(), -1);
    ASSERT_EQ(read->GetNumStates(), 2);
    // The entry of state -1 serves only -1 here.
    EXPECT_EQ(read->GetStateByID(-1), read->GetState(0));
    EXPECT_EQ(read->GetStateByID(5), nullptr);
    EXPECT_EQ(read->GetState(1)->aiValuesBlockIDs[0], 8);

    // The root element has another block's name, so both reads must fail.
    PutDocument(KRFX_BLOCK_TRANSFORMATION_RESULTS, 2, "<TransformationResultValues ID=\"2\"/>");
    zvl::ref<KRFxTransformationResultsBlock> broken = Fresh<KRFxTransformationResultsBlock>(2);
    Messages messages;
    EXPECT_FALSE(broken->ReadMetaData());
    EXPECT_TRUE(messages.Has("Invalid XML"));
    EXPECT_FALSE(broken->ReadBlock());
    // No state was loaded, so index 0 is already out of range here.
    ContinueOnAssert keepGoing;
    EXPECT_EQ(broken->GetState(0), nullptr);
}
