/*
 * Checks the blocks for precomputed cutting planes, isosurfaces and isovolumes, which hold
 * attributes and a list of states, each with parts that refer to other blocks by ID.
 * MakeFeatureState builds a state, AddState puts it into a block, and after WriteBlock a block
 * from Fresh reads the document for comparison. Hand-written documents then show what missing
 * attributes, duplicate state IDs and a foreign root element lead to. The three kinds differ in
 * what they store: the cutting plane keeps a grid and part colours, which the others leave out.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

namespace {

// Works for a state type that has iStateID and an apParts array taking KRFxPrecomputedItemPart
// pointers. The state is created with new and not deleted in these tests: callers pass it to
// AddState and may go on using the pointer while the block lives.
template <class TState>
TState* MakeFeatureState(int iStateID, int iNumParts)
{
    TState* pState = new TState();
    pState->iStateID = iStateID;
    for (int p = 0; p < iNumParts; ++p)
    {
        KRFxPrecomputedItemPart* pPart = new KRFxPrecomputedItemPart();
        pPart->m_iIFSBlockID = 10 + p;
        pPart->m_iNodeBlockID = 20 + p;
        // Part 0 refers to no fringes or vectors (-1) and maps to nodes, later parts have both and
        // map to elements. Two parts thus cover both forms: part 1 gets IFS block 11, node block
        // 21, fringes 30 and vectors 31.
        pPart->m_iFringesResultBlockID = p == 0 ? -1 : 30;
        pPart->m_eFringesResultMapping = p == 0 ? KRFEM_RESMAPPING_NODES : KRFEM_RESMAPPING_ELEMENT;
        pPart->m_iVectorResultBlockID = p == 0 ? -1 : 31;
        // The red component tells the parts apart: 0 for part 0, 100 for part 1. It stays distinct
        // without wrapping up to part 2; part 3 would give 300, which the cast reduces to 44.
        pPart->m_color = KRByteColor(static_cast<unsigned char>(p * 100), 128, 7);
        pState->apParts.Add(pPart);
    }
    return pState;
}

// Pass false for bColor where the document stores no part colours; the colours set by
// MakeFeatureState are then lost by design and must not be compared.
void ExpectSameFeatureParts(const KRFxPrecomputedItemPartPtrArray& a, const KRFxPrecomputedItemPartPtrArray& b,
                            bool bColor)
{
    // Guards the loop, which uses a's size to index both arrays.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int p = 0; p < a.GetSize(); ++p)
    {
        EXPECT_EQ(a.GetAt(p)->m_iIFSBlockID, b.GetAt(p)->m_iIFSBlockID);
        EXPECT_EQ(a.GetAt(p)->m_iNodeBlockID, b.GetAt(p)->m_iNodeBlockID);
        EXPECT_EQ(a.GetAt(p)->m_iFringesResultBlockID, b.GetAt(p)->m_iFringesResultBlockID);
        EXPECT_EQ(a.GetAt(p)->m_eFringesResultMapping, b.GetAt(p)->m_eFringesResultMapping);
        EXPECT_EQ(a.GetAt(p)->m_iVectorResultBlockID, b.GetAt(p)->m_iVectorResultBlockID);
        if (!bColor) continue;
        EXPECT_TRUE(a.GetAt(p)->m_color == b.GetAt(p)->m_color) << p;
    }
}

} // namespace

TEST_F(BlockFixture, PrecomputedCuttingPlaneRoundTrips)
{
    zvl::ref<KRFxPrecomputedCuttingPlaneBlock> block = new KRFxPrecomputedCuttingPlaneBlock(m_db.get(), 1);
    block->SetCaseID(2);
    block->SetCuttingPlaneID(9);
    block->SetPoint(KRVector(1.0, -2.5, 3.0));
    block->SetNormal(KRVector(0.0, 1.0, 0.0));
    block->SetMapScalarResultID(4);
    block->SetMapVectorResultID(5);
    block->SetGridSpacing(0.125);
    // From here on the values are chosen to differ from the defaults tested below, for example
    // hidden surface against shown and opacity 0.25 against 1. An attribute that is not written or
    // not read would show.
    block->SetShowSurface(false);
    block->SetSurfaceColor(KRByteColor(255, 128, 0));
    block->SetOpacity(0.25f);
    block->SetSpecularIntensity(0.75f);
    block->SetUseClipping(true);
    block->SetGridLinesVisible(true);
    block->SetDrawStyle(K("wireframe"));
    KRFxPrecomputedCuttingPlaneState* pState = MakeFeatureState<KRFxPrecomputedCuttingPlaneState>(1, 2);
    pState->iGridNodeBlockID = 3;
    pState->iGridNumI = 10;
    pState->iGridNumJ = 11;
    pState->iGridScalarResultBlockID = 12;
    ASSERT_TRUE(block->AddState(pState));
    KRFxPrecomputedCuttingPlaneState* pNoGrid = MakeFeatureState<KRFxPrecomputedCuttingPlaneState>(2, 1);
    // A grid size without a grid node block. The writer drops such a grid, so the 10 has to come
    // back as -1 further down.
    pNoGrid->iGridNumI = 10;
    ASSERT_TRUE(block->AddState(pNoGrid));
    ASSERT_TRUE(block->WriteBlock());
    // Colours are stored as fractions of 255 with six significant digits: 128 / 255 = 0.50196...
    // is written as 0.501961. Times 255 that is about 128.00006, so the byte 128 is recovered on
    // reading.
    EXPECT_NE(GetDocument(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 1).find("SurfaceColor=\"1 0.501961 0\""),
              std::string::npos)
        << GetDocument(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 1);

    zvl::ref<KRFxPrecomputedCuttingPlaneBlock> read = Fresh<KRFxPrecomputedCuttingPlaneBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    // Reading a block that is already read must succeed and not append the states again; the count
    // of 2 below depends on it.
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetCaseID(), 2);
    EXPECT_EQ(read->GetCuttingPlaneID(), 9);
    EXPECT_EQ(read->GetPoint().y, -2.5);
    EXPECT_EQ(read->GetNormal().y, 1.0);
    EXPECT_EQ(read->GetNormal().z, 0.0);
    EXPECT_EQ(read->GetMapScalarResultID(), 4);
    EXPECT_EQ(read->GetMapVectorResultID(), 5);
    EXPECT_EQ(read->GetGridSpacing(), 0.125);
    EXPECT_FALSE(read->GetShowSurface());
    EXPECT_TRUE(read->GetSurfaceColor() == KRByteColor(255, 128, 0));
    EXPECT_EQ(read->GetOpacity(), 0.25f);
    EXPECT_EQ(read->GetSpecularIntensity(), 0.75f);
    EXPECT_TRUE(read->GetUseClipping());
    EXPECT_TRUE(read->GetGridLinesVisible());
    EXPECT_EQ(U(read->GetDrawStyle()), "wireframe");
    ASSERT_EQ(read->GetNumStates(), 2);
    ExpectSameFeatureParts(read->GetState(0)->apParts, pState->apParts, true);
    EXPECT_EQ(read->GetState(0)->iGridNodeBlockID, 3);
    EXPECT_EQ(read->GetState(0)->iGridNumJ, 11);
    EXPECT_EQ(read->GetState(0)->iGridScalarResultBlockID, 12);
    // This field was never set on the state, so the grid comes back with -1 for it while its other
    // IDs are kept.
    EXPECT_EQ(read->GetState(0)->iGridVectorResultBlockID, -1);
    EXPECT_EQ(read->GetState(1)->iGridNumI, -1);
    // Freeing empties the states, and the block must be able to load them once more from its
    // document.
    read->FreeBlock();
    EXPECT_EQ(read->GetNumStates(), 0);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetNumStates(), 2);
}

TEST_F(BlockFixture, PrecomputedCuttingPlaneDefaults)
{
    zvl::ref<KRFxPrecomputedCuttingPlaneBlock> block = new KRFxPrecomputedCuttingPlaneBlock(m_db.get(), 1);
    // Nothing is set before writing, so the document carries the values of a new block. These
    // include the normal with z = 1, which differs from the zero normal read when the attribute is
    // absent.
    ASSERT_TRUE(block->WriteBlock());
    zvl::ref<KRFxPrecomputedCuttingPlaneBlock> read = Fresh<KRFxPrecomputedCuttingPlaneBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetNormal().z, 1.0);
    EXPECT_TRUE(read->GetShowSurface());
    EXPECT_TRUE(read->GetSurfaceColor() == KRByteColor(255, 255, 255));
    EXPECT_EQ(read->GetOpacity(), 1.0f);
    EXPECT_EQ(read->GetSpecularIntensity(), 0.5f);
    EXPECT_FALSE(read->GetUseClipping());
    EXPECT_EQ(U(read->GetDrawStyle()), "surface");
    EXPECT_EQ(read->GetNumStates(), 0);

    // Without "Normal" the normal reads as zero; a part without a colour
    // takes the block's; a grid of node block -1 is still read.
    PutDocument(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 2,
                "<PrecomputedCuttingPlane ID=\"2\" SurfaceColor=\"0 1 0\"><State ID=\"4\"><Part/>"
                "<Part SurfaceColor=\"1 0 0\"/><Grid NodeBlockID=\"-1\" NumI=\"3\"/></State></PrecomputedCuttingPlane>");
    zvl::ref<KRFxPrecomputedCuttingPlaneBlock> hand = Fresh<KRFxPrecomputedCuttingPlaneBlock>(2);
    ASSERT_TRUE(hand->ReadBlock());
    EXPECT_EQ(hand->GetNormal().z, 0.0);
    EXPECT_EQ(hand->GetCaseID(), -1);
    EXPECT_EQ(U(hand->GetDrawStyle()), "surface");
    ASSERT_EQ(hand->GetNumStates(), 1);
    // The first part has no colour and shows the block's "0 1 0" as (0, 255, 0); the second
    // overrides it with its own "1 0 0".
    EXPECT_TRUE(hand->GetState(0)->apParts.GetAt(0)->m_color == KRByteColor(0, 255, 0));
    EXPECT_TRUE(hand->GetState(0)->apParts.GetAt(1)->m_color == KRByteColor(255, 0, 0));
    EXPECT_EQ(hand->GetState(0)->iGridNumI, 3);
    // Compares pointers: lookup by ID returns the state held by the block, not a copy.
    EXPECT_EQ(hand->GetStateByID(4), hand->GetState(0));
}

TEST_F(BlockFixture, PrecomputedIsosurfaceRoundTripsAndIgnoresGrid)
{
    zvl::ref<KRFxPrecomputedIsosurfaceBlock> block = new KRFxPrecomputedIsosurfaceBlock(m_db.get(), 1);
    block->SetCaseID(1);
    block->SetIsosurfaceID(6);
    // Has seven significant digits on purpose; the document keeps six, so the value read is
    // 0.123457. Values that need more precision do not come back unchanged.
    block->SetIsoValue(0.1234567);
    block->SetIsoScalarResultId(2);
    block->SetMapScalarResultId(3);
    block->SetMapVectorResultId(4);
    block->SetShowSurface(false);
    block->SetOpacity(0.5f);
    ASSERT_TRUE(block->AddState(MakeFeatureState<KRFxPrecomputedIsosurfaceState>(1, 2)));
    ASSERT_TRUE(block->WriteBlock());
    // A part without fringes or vectors, and no colour outside cutting planes.
    EXPECT_NE(GetDocument(KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, 1).find("<Part IFSBlockID=\"10\" NodeBlockID=\"20\" "
                                                                      "FringesResultBlockID=\"-1\" FringesResultMapping="
                                                                      "\"Node\" VectorResultBlockID=\"-1\" />"),
              std::string::npos)
        << GetDocument(KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, 1);
    zvl::ref<KRFxPrecomputedIsosurfaceBlock> read = Fresh<KRFxPrecomputedIsosurfaceBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetIsosurfaceID(), 6);
    EXPECT_DOUBLE_EQ(read->GetIsoValue(), 0.123457);
    EXPECT_EQ(read->GetIsoScalarResultID(), 2);
    EXPECT_EQ(read->GetMapScalarResultID(), 3);
    EXPECT_EQ(read->GetMapVectorResultID(), 4);
    EXPECT_FALSE(read->GetShowSurface());
    EXPECT_EQ(read->GetOpacity(), 0.5f);
    ASSERT_EQ(read->GetNumStates(), 1);
    // The parts in memory have colours, but the isosurface document holds none, hence the
    // comparison without them.
    ExpectSameFeatureParts(read->GetState(0)->apParts, block->GetState(0)->apParts, false);

    PutDocument(KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, 2,
                "<PrecomputedIsosurface ID=\"2\"><State ID=\"1\"/><State ID=\"2\"><Grid NodeBlockID=\"3\"/></State>"
                "<State ID=\"2\"/></PrecomputedIsosurface>");
    zvl::ref<KRFxPrecomputedIsosurfaceBlock> hand = Fresh<KRFxPrecomputedIsosurfaceBlock>(2);
    ASSERT_TRUE(hand->ReadBlock());
    ASSERT_EQ(hand->GetNumStates(), 3);
    // Two states share the ID 2, at index 1 and 2. Both are kept, and the lookup returns the first
    // of them.
    EXPECT_EQ(hand->GetStateByID(2), hand->GetState(1));
    // An ID that no state has gives a null pointer, so callers have to test the result.
    EXPECT_EQ(hand->GetStateByID(5), nullptr);
    EXPECT_EQ(hand->GetIsoValue(), 0.0);
}

TEST_F(BlockFixture, PrecomputedIsovolumeRoundTripsTexture)
{
    zvl::ref<KRFxPrecomputedIsovolumeBlock> block = new KRFxPrecomputedIsovolumeBlock(m_db.get(), 1);
    block->SetIsovolumeID(3);
    block->SetMinIsoValue(-1.5);
    block->SetMaxIsoValue(2.5);
    block->SetIsoScalarResultId(7);
    block->SetShowVolume(false);
    block->SetTextureImageName(K("stripes.png"));
    block->SetTextureEnvironmentMapping(true);
    // The ID -1 serves the lookup checks at the end of the round trip.
    ASSERT_TRUE(block->AddState(MakeFeatureState<KRFxPrecomputedIsovolumeState>(-1, 1)));
    ASSERT_TRUE(block->WriteBlock());
    // Looks for a colour right behind the last ID of the part and expects not to find it:
    // isovolume parts store none either.
    EXPECT_EQ(GetDocument(KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, 1).find("<Part IFSBlockID=\"10\" NodeBlockID=\"20\" "
                                                                     "FringesResultBlockID=\"-1\" FringesResultMapping="
                                                                     "\"Node\" VectorResultBlockID=\"-1\" SurfaceColor"),
              std::string::npos);
    zvl::ref<KRFxPrecomputedIsovolumeBlock> read = Fresh<KRFxPrecomputedIsovolumeBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetIsovolumeID(), 3);
    EXPECT_EQ(read->GetMinIsoValue(), -1.5);
    EXPECT_EQ(read->GetMaxIsoValue(), 2.5);
    EXPECT_EQ(read->GetIsoScalarResultID(), 7);
    EXPECT_FALSE(read->GetShowVolume());
    EXPECT_EQ(U(read->GetTextureImageName()), "stripes.png");
    EXPECT_TRUE(read->GetTextureEnvironmentMapping());
    // No catch-all state here: -1 answers only -1.
    EXPECT_EQ(read->GetStateByID(5), nullptr);
    EXPECT_EQ(read->GetStateByID(-1), read->GetState(0));

    PutDocument(KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, 2, "<PrecomputedIsovolume ID=\"2\"/>");
    zvl::ref<KRFxPrecomputedIsovolumeBlock> hand = Fresh<KRFxPrecomputedIsovolumeBlock>(2);
    ASSERT_TRUE(hand->ReadBlock());
    // A missing image name reads as an empty text, and the flags fall back to no environment
    // mapping and a visible volume.
    EXPECT_EQ(U(hand->GetTextureImageName()), "");
    EXPECT_FALSE(hand->GetTextureEnvironmentMapping());
    EXPECT_TRUE(hand->GetShowVolume());

    PutDocument(KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, 3, "<PrecomputedIsosurface ID=\"3\"/>");
    // The document is filed as an isovolume, but its root names an isosurface. The read has to
    // fail on the root element, and the message gives the path with the ID padded to four digits.
    zvl::ref<KRFxPrecomputedIsovolumeBlock> broken = Fresh<KRFxPrecomputedIsovolumeBlock>(3);
    Messages messages;
    EXPECT_FALSE(broken->ReadBlock());
    EXPECT_TRUE(messages.Has("Illegal root element in PrecomputedIsovolume block Xml "
                             "'PrecomputedIsovolume\\PrecomputedIsovolume0003.xml'"));
}
