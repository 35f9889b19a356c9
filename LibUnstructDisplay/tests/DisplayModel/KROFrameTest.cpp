/*
 * Exercises KRFrame: its defaults, its part slots, cloning, state IDs and time, and the lookup of
 * parts by instance ID. Parts are heap objects that enter a slot through AddPart or SetPart; from
 * then on the frame owns them, until StealPart hands one back. A slot may be empty, so GetNumParts
 * counts slots rather than parts. GetPartByID is held to the answer of a plain scan over the
 * slots, also after IDs change or parts leave. Tests that need a data state load a small model
 * through displaytest, while the others build their frames by hand.
 */
#include "../DisplayModelTestSupport.h"

#include "AssertTestSupport.h"
#include "Database/KRODataStateInfo.h"
#include "Foundation/KROPartInstanceIDArray.h"
#include "DisplayParts/KROPartResults.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <random>

namespace {

// The caller owns the returned part until a frame accepts it. The state ID is fixed at 1, whereas
// InstanceID leaves that field at its default, so the lookups below also show that a key finds its
// part without naming the state.
KRPart* PartWithID(int iGeometry, int iPart, int iModel)
{
    KRPart* pPart = new KRPart;
    KRPartInstanceID id;
    id.iGeometryID = iGeometry;
    id.iID = iPart;
    id.iModelID = iModel;
    id.iStateID = 1;
    pPart->SetID(id);
    return pPart;
}

KRPartInstanceID InstanceID(int iGeometry, int iPart, int iModel)
{
    KRPartInstanceID id;
    id.iGeometryID = iGeometry;
    id.iID = iPart;
    id.iModelID = iModel;
    return id;
}

} // namespace

TEST(Frame, NewFrameIsAnEmptyStateFrame)
{
    KRFrame frame;
    EXPECT_EQ(-1, frame.GetDataStateID());
    EXPECT_EQ(KR_FRAME_TYPE_STATE, frame.GetFrameType());
    EXPECT_EQ(1.0f, frame.GetModeShapeInterpolationFactor());
    EXPECT_EQ(0, frame.GetNumParts());
    EXPECT_EQ(nullptr, frame.GetDataState());
    EXPECT_EQ("KRFrame::m_zvlParticleTraceModel", frame.GetZvlParticleTraceModel()->name());
    // DBL_MAX means that the frame has no time, here because it has no data state to take one
    // from.
    EXPECT_EQ(DBL_MAX, frame.GetTime());
}

TEST(Frame, RenderModelsOfAFrameWithoutFrameSetAreEmptyAndReported)
{
    KRFrame frame;
    asserttest::expectAssertRefused([&] { frame.GetZvlModel(); }, "m_pParent",
                                    "A frame's render model needs its frame set", asserttest::MessagePlace::Anywhere);
    // From here on a failed assert is recorded instead of ending the call, so the fallback models
    // that the getters return can be inspected. The refusal above came before this object existed
    // and is not in its count.
    asserttest::ContinueOnAssert going;
    zvl::ModelBasicList* pModel = frame.GetZvlModel();
    ASSERT_NE(nullptr, pModel);
    EXPECT_EQ("KRFrame::m_zvlModel", pModel->name());
    EXPECT_EQ(0u, pModel->partCount());
    EXPECT_FALSE(pModel->boundingBox().isValid());
    zvl::ModelBasicList* pTraces = frame.GetParticleTraceZvlModel(0.5);
    ASSERT_EQ(frame.GetZvlParticleTraceModel(), pTraces);
    EXPECT_EQ(0u, pTraces->partCount());
    // One report comes from GetZvlModel and one from GetParticleTraceZvlModel; reading the trace
    // model through its plain getter adds none.
    EXPECT_EQ(2u, going.countOf("A frame's render model needs its frame set"));
}

TEST(Frame, CloneClonesPartsKeepsGapsAndSharesTheState)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("frame-clone", 1);
    KRDataState* pState = database->GetStateByID(1);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = displaytest::MakeStateFrame(*frameSet, pState);
    pFrame->SetNumParts(3);
    // StealPart empties slot 1 without deleting the part, so the same pointer can go into slot 2.
    // The result is part, gap, part, which the clone has to reproduce slot by slot.
    pFrame->SetPart(2, pFrame->StealPart(1));
    pFrame->GetPart(2)->SetPartIndex(2);
    pFrame->SetFrameType(KR_FRAME_TYPE_INTERPOLATED);
    pFrame->SetModeShapeInterpolationFactor(0.25f);
    // Taken after the source frame already holds the state, so the difference seen later is the
    // clone's own reference.
    const int iStateRefs = pState->refCount();
    KRFrame* pClone = pFrame->Clone();
    EXPECT_EQ(iStateRefs + 1, pState->refCount());
    EXPECT_EQ(pState, pClone->GetDataState());
    EXPECT_EQ(KR_FRAME_TYPE_INTERPOLATED, pClone->GetFrameType());
    EXPECT_EQ(1, pClone->GetDataStateID());
    // The interpolation factor is not carried over: the source has 0.25, yet the clone starts at
    // the default 1. The frame type, by contrast, is copied.
    EXPECT_EQ(1.0f, pClone->GetModeShapeInterpolationFactor());
    ASSERT_EQ(3, pClone->GetNumParts());
    EXPECT_EQ(nullptr, pClone->GetPart(1));
    for (int i : {0, 2})
    {
        ASSERT_NE(nullptr, pClone->GetPart(i));
        EXPECT_NE(pFrame->GetPart(i), pClone->GetPart(i));
        // Each cloned part must point to the clone as its parent; a pointer left on the source
        // frame would dangle once that frame is deleted.
        EXPECT_EQ(pClone, pClone->GetPart(i)->GetParentFrame());
        EXPECT_EQ(pFrame->GetPart(i)->GetDataPart(), pClone->GetPart(i)->GetDataPart());
    }
    delete pClone;
    EXPECT_EQ(iStateRefs, pState->refCount());
    // The frame set does not own this frame, so the test has to delete it.
    delete pFrame;
}

TEST(Frame, ModeShapeFramesAddTheirPositionToTheStateID)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetNumFrames(4);
    KRFrame* pModeShape = new KRFrame;
    pModeShape->SetDataStateID(10);
    pModeShape->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
    KRFrame* pState = new KRFrame;
    pState->SetDataStateID(10);
    frameSet->SetFrame(3, pModeShape);
    frameSet->SetFrame(1, pState);
    // A mode shape frame reports its stored ID plus its index in the frame set: 10 + 3 = 13. The
    // plain state frame in slot 1 keeps 10, so the two stay distinct for FindFrame although both
    // were given the same ID.
    EXPECT_EQ(13, pModeShape->GetDataStateID());
    EXPECT_EQ(10, pState->GetDataStateID());
    EXPECT_EQ(3, pModeShape->GetFrameIndex());
    EXPECT_EQ(1, frameSet->FindFrame(10));
    EXPECT_EQ(3, frameSet->FindFrame(13));
    // A frame outside a frame set has no index to report, and asking for one is an assert.
    KRFrame orphan;
    asserttest::expectAssertRefused([&] { orphan.GetFrameIndex(); }, nullptr,
                                    "Unexpected error while finding frame index", asserttest::MessagePlace::Anywhere);
}

TEST(Frame, TimeOfTheLoadedStates)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("frame-time", 2);
    KRFrame frame;
    frame.SetDataState(database->GetStateByID(2));
    EXPECT_EQ(2.0, frame.GetTime());
    KRDataStateInfo* pInfo = database->GetStateByID(2)->GetMetaData();
    ASSERT_NE(nullptr, pInfo);
    // With frequency as the reference type the state's value is no longer a time, so GetTime falls
    // back to DBL_MAX. The change is made on the loaded state's own metadata, and the frame sees
    // it without being given the state again.
    pInfo->SetReferenceType(KRFEM_REFERENCE_FREQUENCY);
    EXPECT_EQ(DBL_MAX, frame.GetTime());
}

TEST(Frame, AddPartRefusesASecondPartOfTheSameId)
{
    KRFrame frame;
    EXPECT_EQ(0, frame.AddPart(PartWithID(1, 5, 0)));
    KRPart* pTwin = PartWithID(1, 5, 0);
    EXPECT_EQ(-1, frame.AddPart(pTwin));
    // The parent is set even though the part was refused, so a parent pointer does not prove that
    // a part is stored. Ownership stays with the caller after -1, hence the delete.
    EXPECT_EQ(&frame, pTwin->GetParentFrame());
    delete pTwin;
    // A null part is no duplicate: it takes up slot 1 as a gap, and the next part lands in slot 2.
    EXPECT_EQ(1, frame.AddPart(nullptr));
    EXPECT_EQ(2, frame.AddPart(PartWithID(1, 6, 0)));
    EXPECT_EQ(3, frame.GetNumParts());
    EXPECT_EQ(2, frame.GetPart(2)->GetPartIndex());
}

TEST(Frame, SetPartDeletesTheOldPartButRefusesTheStoredOne)
{
    KRFrame frame;
    frame.SetNumParts(1);
    KRPart* pPart = PartWithID(1, 5, 0);
    frame.SetPart(0, pPart);
    // SetPart deletes the part it replaces, so storing the same pointer again would leave the slot
    // pointing at freed memory. Null is exempt from the check because it is the way to clear a
    // slot.
    asserttest::expectAssertRefused([&] { frame.SetPart(0, pPart); }, "!pPart || pPart != pStored", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    EXPECT_EQ(pPart, frame.GetPart(0));
    frame.SetPart(0, nullptr);
    EXPECT_EQ(nullptr, frame.GetPart(0));
}

TEST(Frame, PartIDsOfARange)
{
    KRFrame frame;
    KRPartInstanceIDArray ids;
    // The pair -1, -1 asks for the whole frame, which still fails while there are no slots.
    EXPECT_FALSE(frame.GetPartIDs(-1, -1, &ids));
    frame.AddPart(PartWithID(1, 5, 0));
    frame.AddPart(nullptr);
    frame.AddPart(PartWithID(1, 7, 0));
    EXPECT_FALSE(frame.GetPartIDs(2, 1, &ids));
    // The end of the range is inclusive: with three slots the last valid index is 2, so 3 is
    // refused.
    EXPECT_FALSE(frame.GetPartIDs(0, 3, &ids));
    ASSERT_TRUE(frame.GetPartIDs(-1, -1, &ids));
    ASSERT_EQ(3, ids.GetNumItems());
    EXPECT_EQ(5, ids.Get(0).iID);
    // An empty slot still yields an entry with unset fields, so positions in the array match slot
    // indices.
    EXPECT_EQ(-1, ids.Get(1).iID);
    EXPECT_EQ(-1, ids.Get(1).iModelID);
    EXPECT_EQ(7, ids.Get(2).iID);
}

// The exact-key index must answer as the wildcard scan does: the first slot
// whose part and model ids match, unset fields matching any.
TEST(Frame, PartLookupAgreesWithTheScanOnRandomFrames)
{
    // The fixed seed lets a failing round be repeated with the same build.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        KRFrame frame;
        const int iNumParts = 1 + static_cast<int>(random() % 40);
        std::vector<KRPartInstanceID> ids;
        for (int i = 0; i < iNumParts; ++i)
        {
            // Small ranges give repeats; round 3 and up also unset fields.
            const int g = static_cast<int>(random() % 3) - (round > 3 && random() % 8 == 0 ? 3 : 0);
            const int p = static_cast<int>(random() % 6);
            const int m = static_cast<int>(random() % 2);
            KRPart* pPart = PartWithID(g < 0 ? -1 : g, p, m);
            // Growing the frame and using SetPart lets repeated IDs in, which AddPart would
            // refuse. Only 3 * 6 * 2 = 36 full IDs exist for up to 40 parts, so repeats are
            // common.
            frame.SetNumParts(i + 1);
            frame.SetPart(i, pPart);
            ids.push_back(pPart->GetID());
        }
        for (int q = 0; q < 50; ++q)
        {
            // Subtracting 1 makes -1, the unset value, a possible draw for each field, so queries
            // range from exact keys to one that matches any part.
            const KRPartInstanceID query = InstanceID(static_cast<int>(random() % 4) - 1,
                                                      static_cast<int>(random() % 7) - 1,
                                                      static_cast<int>(random() % 3) - 1);
            int iExpected = -1;
            // The loop stops at the first match, which fixes the slot that has to win when several
            // parts fit.
            for (int i = 0; i < iNumParts && iExpected < 0; ++i)
                if (ids[i].IsEqual(query, false, true, true))
                    iExpected = i;
            const KRPart* pFound = frame.GetPartByID(query);
            EXPECT_EQ(iExpected < 0 ? nullptr : frame.GetPart(iExpected), pFound)
                << "round " << round << " query " << query.iGeometryID << "," << query.iID << "," << query.iModelID;
        }
    }
}

TEST(Frame, PartLookupFollowsIdChangesAfterPlacement)
{
    KRFrame frame;
    frame.AddPart(PartWithID(1, 5, 0));
    frame.AddPart(PartWithID(1, 6, 0));
    EXPECT_EQ(frame.GetPart(1), frame.GetPartByID(InstanceID(1, 6, 0)));
    // SetID bypasses the duplicate check of AddPart, so slots 0 and 1 now share an ID and the
    // lower slot must win. An index built by the earlier lookup has to notice this change, or it
    // would still answer with slot 1.
    frame.GetPart(0)->SetID(InstanceID(1, 6, 0));
    EXPECT_EQ(frame.GetPart(0), frame.GetPartByID(InstanceID(1, 6, 0)));
    EXPECT_EQ(nullptr, frame.GetPartByID(InstanceID(1, 5, 0)));
    // The slot stays behind as a gap, so the twin keeps index 1 and becomes the first match.
    delete frame.StealPart(0);
    EXPECT_EQ(frame.GetPart(1), frame.GetPartByID(InstanceID(1, 6, 0)));
}

// Cloning copies holders and render data by reference: a mode-shape
// animation of a large model keeps one copy of its topology.
TEST(Frame, CloneOfALargeFrameSharesEveryArray)
{
    constexpr int kNumParts = 10000;
    constexpr int kVerticesPerPart = 100;
    KRFrame frame;
    frame.SetNumParts(kNumParts);
    zvl::ref<KRVizDataIFS> sharedIFS = new KRVizDataIFS;
    for (int i = 0; i < kNumParts; ++i)
    {
        KRPart* pPart = PartWithID(1, i, 0);
        frame.SetPart(i, pPart);
        zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
        vertices->setTrianglesVertexArray(new KRVizDataVertices::VertexArray(kVerticesPerPart));
        pPart->SetVizDataVertices(vertices.p());
        pPart->SetVizDataIFS(sharedIFS.p());
        pPart->SetScalarResult(new KRPartScalarResult);
    }
    std::unique_ptr<KRFrame> clone(frame.Clone());
    ASSERT_EQ(kNumParts, clone->GetNumParts());
    for (int i = 0; i < kNumParts; ++i)
    {
        const KRPart* pSource = frame.GetPart(i);
        const KRPart* pClone = clone->GetPart(i);
        ASSERT_NE(pSource, pClone);
        ASSERT_EQ(pSource->GetVizDataVertices(), pClone->GetVizDataVertices());
        ASSERT_EQ(pSource->GetVizDataVertices()->trianglesVertexArray(),
                  pClone->GetVizDataVertices()->trianglesVertexArray());
        ASSERT_EQ(pSource->GetVizDataIFS(), pClone->GetVizDataIFS());
        ASSERT_EQ(pSource->GetScalarResult(), pClone->GetScalarResult());
        // One reference is held by the source part and one by its clone; a deep copy would leave
        // the count at 1.
        ASSERT_EQ(2, pSource->GetScalarResult()->refCount());
    }
    // 10000 source parts, 10000 cloned parts and the local reference make 20001.
    EXPECT_EQ(2 * kNumParts + 1, sharedIFS->refCount());
}

// Part ids with a common power-of-two stride all land apart in the lookup.
TEST(Frame, PartLookupOfStridedIds)
{
    KRFrame frame;
    // The IDs are multiples of 65536, so their low 16 bits are all zero, and a hash that used only
    // those bits would put every part in one bucket. The largest, 2999 * 65536 = 196542464, still
    // fits in an int.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(i, frame.AddPart(PartWithID(1, i * 65536, 0)));
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(frame.GetPart(i), frame.GetPartByID(InstanceID(1, i * 65536, 0))) << i;
    EXPECT_EQ(nullptr, frame.GetPartByID(InstanceID(1, 7, 0)));
}
