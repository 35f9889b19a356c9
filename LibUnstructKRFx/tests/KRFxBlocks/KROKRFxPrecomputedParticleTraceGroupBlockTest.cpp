/*
 * Writes particle trace groups to a database and reads them into a second block object, and checks
 * how documents with missing, misspelt or mismatching attributes are treated. A document comes
 * either from WriteBlock on a filled block or, word for word, from PutDocument; Fresh then
 * supplies the block that reads it. The order free, then read again is tested too, because freeing
 * drops the traces while other values stay.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

TEST_F(BlockFixture, ParticleTraceGroupRoundTrips)
{
    struct Case
    {
        int traces;
        int mapScalarResult;
    };
    // No traces at all, one trace with map scalars, and three traces without them, where -1 stands
    // for no map scalar result.
    const Case cases[] = {{0, -1}, {1, 4}, {3, -1}};
    int iID = 1;
    for (const Case& c : cases)
    {
        zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> block =
            new KRFxPrecomputedParticleTraceGroupBlock(m_db.get(), iID);
        block->SetCaseID(2);
        block->SetGroupID(5);
        block->SetVectorResultId(7);
        block->SetMapScalarResultId(c.mapScalarResult);
        for (int t = 0; t < c.traces; ++t)
        {
            KRFxPrecomputedParticleTraceGroupTrace* pTrace = new KRFxPrecomputedParticleTraceGroupTrace();
            pTrace->m_iPositionsBlockID = 10 + t;
            pTrace->m_iTimeStampsBlockID = 20 + t;
            pTrace->m_iMapScalarsBlockID = c.mapScalarResult < 0 ? -1 : 30 + t;
            ASSERT_TRUE(block->AddTrace(pTrace));
        }
        ASSERT_TRUE(block->WriteBlock());
        zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> read = Fresh<KRFxPrecomputedParticleTraceGroupBlock>(iID);
        ASSERT_TRUE(read->ReadBlock());
        // Reading twice must not append the traces again: the three-trace case would then report
        // 6.
        ASSERT_TRUE(read->ReadBlock());
        EXPECT_EQ(read->GetCaseID(), 2);
        EXPECT_EQ(read->GetGroupID(), 5);
        EXPECT_EQ(read->GetVectorResultID(), 7);
        EXPECT_EQ(read->GetMapScalarResultID(), c.mapScalarResult);
        ASSERT_EQ(read->GetNumTraces(), c.traces);
        for (int t = 0; t < c.traces; ++t)
        {
            EXPECT_EQ(read->GetTrace(t)->m_iPositionsBlockID, 10 + t);
            EXPECT_EQ(read->GetTrace(t)->m_iTimeStampsBlockID, 20 + t);
            EXPECT_EQ(read->GetTrace(t)->m_iMapScalarsBlockID, block->GetTrace(t)->m_iMapScalarsBlockID);
        }
        // A block ID of its own for each case keeps a later case from reading an earlier document.
        ++iID;
    }
}

TEST_F(BlockFixture, ParticleTraceGroupDocumentReadsDefaults)
{
    PutDocument(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 1,
                "<PrecomputedParticleTraceGroup ID=\"1\" caseid=\"4\"><Trace PositionsBlockID=\"3\"/><trace/>"
                "</PrecomputedParticleTraceGroup>");
    zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> read = Fresh<KRFxPrecomputedParticleTraceGroupBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    // Attribute and element names are case-sensitive.
    EXPECT_EQ(read->GetCaseID(), -1);
    // The group ID falls back to 0, while the other IDs here fall back to -1.
    EXPECT_EQ(read->GetGroupID(), 0);
    EXPECT_EQ(read->GetVectorResultID(), -1);
    EXPECT_EQ(read->GetMapScalarResultID(), -1);
    // The document has two child elements, but the lower-case one is skipped, so one trace
    // remains.
    ASSERT_EQ(read->GetNumTraces(), 1);
    EXPECT_EQ(read->GetTrace(0)->m_iPositionsBlockID, 3);
    EXPECT_EQ(read->GetTrace(0)->m_iTimeStampsBlockID, -1);
    EXPECT_EQ(read->GetTrace(0)->m_iMapScalarsBlockID, -1);
}

// Mended: freeing clears the read flag, so the next read brings the traces back
// instead of answering true with none.
TEST_F(BlockFixture, ParticleTraceGroupFreeMakesNextReadReadAgain)
{
    PutDocument(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 1,
                "<PrecomputedParticleTraceGroup ID=\"1\" GroupID=\"3\"><Trace/><Trace/></PrecomputedParticleTraceGroup>");
    zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> read = Fresh<KRFxPrecomputedParticleTraceGroupBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    read->FreeBlock();
    EXPECT_FALSE(read->IsRead());
    EXPECT_EQ(read->GetNumTraces(), 0);
    // The group ID survives the free; the traces do not.
    EXPECT_EQ(read->GetGroupID(), 3);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetNumTraces(), 2);
}

TEST_F(BlockFixture, ParticleTraceGroupRefusesBadDocumentAndIndex)
{
    // The document is stored for block 1 but states ID 2, which the read has to refuse.
    PutDocument(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 1, "<PrecomputedParticleTraceGroup ID=\"2\"/>");
    zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> read = Fresh<KRFxPrecomputedParticleTraceGroupBlock>(1);
    Messages messages;
    EXPECT_FALSE(read->ReadBlock());
    EXPECT_TRUE(messages.Has(
        "PrecomputedParticleTraceGroup block ID 2 in 'PrecomputedParticleTraceGroup\\PrecomputedParticleTraceGroup0001.xml' "
        "does not match ID 1 in Database-TOC"));
    EXPECT_FALSE(read->IsRead());
    ContinueOnAssert keepGoing;
    // The refused read left no traces, so index 0 is out of range just like -1, and both give
    // null.
    EXPECT_EQ(read->GetTrace(0), nullptr);
    EXPECT_EQ(read->GetTrace(-1), nullptr);
}
