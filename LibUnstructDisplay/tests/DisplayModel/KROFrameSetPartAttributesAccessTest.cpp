/*
 * Checks the per-part attribute slots of a frame set: reading and writing over a range of slots,
 * the feature and trace versions that a change raises, and how slots are matched to parts again
 * after the frames change. Changes made through a slot reach the frame set that owns it, which
 * then raises the version of the dependent cutting planes, surfaces, volumes and traces.
 * UpdatePartAttributes rebuilds the slots from the parts in the frames, matching them by model id
 * and part id rather than by position.
 */
#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "../DisplayModelTestSupport.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KROMatrix4.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "LegacyProperties/KROPropertyValue.h"

#include <gtest/gtest.h>

#include <vector>

using krtest::ExpectAssert;

namespace {

// A frame with parts of the given (FEM model id, part id) identities, no
// data behind them.
KRFrame* FrameOfParts(const KRFrameSet& frameSet, const std::vector<std::pair<int, int>>& idents)
{
    // The frame is returned as a plain pointer, and callers pass it straight on to SetFrame.
    KRFrame* pFrame = frameSet.CreateFrame();
    pFrame->SetNumParts(int(idents.size()));
    for (size_t i = 0; i < idents.size(); ++i)
    {
        KRPart* pPart = frameSet.CreatePart();
        pFrame->SetPart(int(i), pPart);
        // Just the model id and the part id vary. These two make up the KRFrameSetPartIdent of a
        // slot, so {1, 10} leads to the identity (1, 10).
        pPart->SetID(KRPartInstanceID(1, idents[i].first, 0, idents[i].second));
    }
    return pFrame;
}

// Reads the versions as plane 0, plane 1, cutting surface, isosurface, isovolume. The delta
// columns below use the same order, and all five features must have been added before the call.
std::vector<int> FeatureVersions(KRFrameSet& fs)
{
    return {fs.GetCutPlaneManager()->GetParameters(0)->GetVersion(),
            fs.GetCutPlaneManager()->GetParameters(1)->GetVersion(),
            fs.GetCutSurfaceManager()->GetParameters(0)->GetVersion(),
            fs.GetIsoSurfaceManager()->GetParameters(0)->GetVersion(),
            fs.GetIsoVolumeManager()->GetParameters(0)->GetVersion()};
}

} // namespace

// A range runs from the first to the last slot inclusive, and -1 as its end means the last slot. A
// setter returns true if at least one slot changed; a getter returns true only if all slots in the
// range agree.
TEST(FrameSetPartAttributes, RangeAccessAnswersChangeAndAgreement)
{
    zvl::ref<KRFrameSet> fs = new KRFrameSet;
    // With no slots there is nothing to change or to agree on, so both calls answer false, and the
    // range check does not assert.
    EXPECT_FALSE(fs->SetPartAttributeBool(KR_PB_PA_MESH, true, 0, -1));
    bool bMesh = false;
    EXPECT_FALSE(fs->GetPartAttributeBool(KR_PB_PA_MESH, &bMesh, 0, -1));

    fs->SetNumParts(3);
    // Turning the mesh on in the middle slot alone makes the range disagree.
    fs->GetPartAttributes(1)->GetPartAttributes().SetMesh(true);
    EXPECT_FALSE(fs->GetPartAttributeBool(KR_PB_PA_MESH, &bMesh, 0, -1));
    EXPECT_FALSE(bMesh);
    // One of three already holds the value: still a change.
    EXPECT_TRUE(fs->SetPartAttributeBool(KR_PB_PA_MESH, true, 0, -1));
    // The range 1 to 1 is a single slot, which already has its mesh on after the call above.
    EXPECT_FALSE(fs->SetPartAttributeBool(KR_PB_PA_MESH, true, 1, 1));
    EXPECT_TRUE(fs->GetPartAttributeBool(KR_PB_PA_MESH, &bMesh, 0, -1));
    EXPECT_TRUE(bMesh);

    EXPECT_TRUE(fs->SetPartAttributeColor(KR_PC_PA_PART_COLOR, KRByteColor(10, 20, 30), 1, 2));
    KRByteColor color;
    // Slot 0 kept its own default colour, so the range 0 to 2 disagrees while 1 to 2 agrees.
    EXPECT_FALSE(fs->GetPartAttributeColor(KR_PC_PA_PART_COLOR, &color, 0, 2));
    EXPECT_TRUE(fs->GetPartAttributeColor(KR_PC_PA_PART_COLOR, &color, 1, -1));
    EXPECT_TRUE(color == KRByteColor(10, 20, 30));
    // The draw style has an integer property id but is passed as its enum, through accessors of
    // its own.
    EXPECT_TRUE(fs->SetPartAttributeDrawStyle(KR_PI_PA_DRAW_STYLE, KR_DRAWSTYLE_LINES, 0, -1));
    KRDrawStyle style = KR_DRAWSTYLE_SURFACE;
    EXPECT_TRUE(fs->GetPartAttributeDrawStyle(KR_PI_PA_DRAW_STYLE, &style, 0, -1));
    EXPECT_EQ(KR_DRAWSTYLE_LINES, style);
    EXPECT_TRUE(fs->SetPartAttributeFloat(KR_PF_PA_SHRINK_FACTOR, 0.5f, 2, 2));
    float f = 0;
    EXPECT_TRUE(fs->GetPartAttributeFloat(KR_PF_PA_SHRINK_FACTOR, &f, 2, -1));
    EXPECT_EQ(0.5f, f);
    int i = 0;
    EXPECT_TRUE(fs->SetPartAttributeInt(KR_PI_PA_LINE_WIDTH, 3, 0, -1));
    EXPECT_TRUE(fs->GetPartAttributeInt(KR_PI_PA_LINE_WIDTH, &i, 0, -1));
    EXPECT_EQ(3, i);

    // Checked with three slots: an end before the start, an end one past the last index 2, and an
    // id that the records do not handle. ApplyPartAttribute on a record merely reports such an id,
    // whereas the range setter asserts.
    ExpectAssert([&] { fs->SetPartAttributeBool(KR_PB_PA_MESH, true, 2, 1); }, "iFrom <= *piTo");
    ExpectAssert([&] { fs->SetPartAttributeBool(KR_PB_PA_MESH, true, 0, 3); }, "*piTo < nSlots");
    ExpectAssert([&] { fs->SetPartAttributeBool(KR_PI_PA_LINE_STIPPLE, true, 0, -1); }, "!bNotFound");
}

// What each change code invalidates: features computed on visible parts
// only (cutting plane 0 and the isosurface here) follow visibility; every
// feature follows a geometry change; other codes touch nothing.
TEST(FrameSetPartAttributes, ChangeCodesInvalidateWhatDependsOnThem)
{
    zvl::ref<KRFrameSet> fs = new KRFrameSet;
    fs->GetCutPlaneManager()->Add(-1, false);
    fs->GetCutPlaneManager()->Add(-1, false);
    fs->GetCutSurfaceManager()->Add(-1, false);
    fs->GetIsoSurfaceManager()->Add(-1, false);
    fs->GetIsoVolumeManager()->Add(-1, false);
    // Plane 1 keeps its default, so the two planes show the difference between following
    // visibility and ignoring it.
    fs->GetCutPlaneManager()->GetParameters(0)->SetVisiblePartsOnly(true);
    fs->GetIsoSurfaceManager()->GetParameters(0)->SetVisiblePartsOnly(true);
    fs->SetNumFrames(2);
    fs->SetFrame(0, FrameOfParts(*fs, {{0, 1}, {0, 2}}));
    fs->SetFrame(1, FrameOfParts(*fs, {{0, 1}, {0, 2}}));
    fs->SetNumParts(2);
    // The manager is given the group, and the plain pointer is used afterwards to read the trace
    // version.
    KRParticleTraceGroup* pGroup = new KRParticleTraceGroup;
    KRVectorArray seeds;
    seeds.AddGrow(KRVector(0, 0, 0));
    pGroup->SetSeedPoints(seeds);
    fs->GetParticleTraceManager()->AddGroup(pGroup);
    // One seed point gives one trace. The lambda below reads trace 0, so it has to exist.
    ASSERT_EQ(1, pGroup->GetNumTraces());
    const auto traceVersion = [pGroup] { return pGroup->internal_GetParticleTraceParameters(0)->GetVersion(); };

    // One changed property and the version steps it should cause; delta follows the order of
    // FeatureVersions.
    struct Row
    {
        int code;
        bool value;
        std::vector<int> delta;
        int traceDelta;
    };
    // The values are the opposite of the defaults, so the first write in each row is a real
    // change. Hiding a part gives {1, 0, 0, 1, 0}: plane 0 and the isosurface move, the other
    // features and the trace stay.
    const Row rows[] = {
        {KR_PB_PA_VISIBLE, false, {1, 0, 0, 1, 0}, 0},
        {KR_PB_PA_TRANSFORMATIONS, false, {1, 1, 1, 1, 1}, 1},
        {KR_PB_PA_DISPLACEMENTS, false, {1, 1, 1, 1, 1}, 1},
        {KR_PB_PA_MESH, true, {0, 0, 0, 0, 0}, 0},
        {KR_PB_PA_DRAW_FRINGE_COLORS, false, {0, 0, 0, 0, 0}, 0},
    };
    for (const Row& row : rows)
    {
        const std::vector<int> before = FeatureVersions(*fs);
        const auto traceBefore = traceVersion();
        // One slot changes; the other already holds the value afterwards.
        EXPECT_TRUE(fs->SetPartAttributeBool(row.code, row.value, 0, 0)) << row.code;
        // Repeating the write must not raise a version again, otherwise the steps measured below
        // would be 2 instead of 1.
        EXPECT_FALSE(fs->SetPartAttributeBool(row.code, row.value, 0, 0)) << row.code;
        const std::vector<int> after = FeatureVersions(*fs);
        for (size_t k = 0; k < before.size(); ++k)
            EXPECT_EQ(row.delta[k], after[k] - before[k]) << row.code << " feature " << k;
        EXPECT_EQ(row.traceDelta, static_cast<int>(traceVersion() - traceBefore)) << row.code << " trace";
    }
    // The transformation matrix reports its code even when unchanged.
    KRMatrix4 m;
    m.LoadIdentity();
    const int v = fs->GetIsoVolumeManager()->GetParameters(0)->GetVersion();
    // Two calls with the same identity matrix raise the version twice, hence v + 2 below.
    fs->GetPartAttributes(1)->SetTransformationMatrix(&m);
    fs->GetPartAttributes(1)->SetTransformationMatrix(&m);
    EXPECT_EQ(v + 2, fs->GetIsoVolumeManager()->GetParameters(0)->GetVersion());
    // A record without owner reports nothing.
    zvl::ref<KRFrameSetPartAttributes> detached = new KRFrameSetPartAttributes;
    detached->SetTransformationMatrix(&m);
    EXPECT_EQ(v + 2, fs->GetIsoVolumeManager()->GetParameters(0)->GetVersion());
}

// The update returns true when it could rebuild the slots, even if that leaves none, and false
// when frame 0 is missing.
TEST(FrameSetPartAttributes, SlotsFollowTheirPartsByIdentity)
{
    zvl::ref<KRFrameSet> fs = new KRFrameSet;
    // No frames: no slots.
    fs->SetNumParts(2);
    EXPECT_TRUE(fs->UpdatePartAttributes());
    EXPECT_EQ(0, fs->GetNumParts());

    fs->SetNumFrames(1);
    // Parts {0, 10} and {1, 10} share a part id but belong to different models, so they must get
    // separate slots.
    fs->SetFrame(0, FrameOfParts(*fs, {{0, 10}, {0, 11}, {1, 10}}));
    EXPECT_TRUE(fs->UpdatePartAttributes());
    ASSERT_EQ(3, fs->GetNumParts());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(fs->GetPartAttributes(i)->GetMaterial().GetColor() ==
                    KRRGBColor(KRFrameSetPartAttributes::GetDefaultPartColor(i)));
        EXPECT_EQ(fs.get(), fs->GetPartAttributes(i)->GetOwner());
        // The frame set holds the sole reference to a record.
        EXPECT_EQ(1, fs->GetPartAttributes(i)->refCount());
    }
    EXPECT_TRUE(fs->GetPartAttributes(2)->GetFrameSetPartIdent() == KRFrameSetPartIdent(1, 10));
    // Marks part (0, 11), so that its record can be recognised after the parts move.
    fs->GetPartAttributes(1)->GetPartAttributes().SetMesh(true);

    // Same parts in the same slots: the very same records.
    const KRFrameSetPartAttributes* pSlot1 = fs->GetPartAttributes(1);
    EXPECT_TRUE(fs->UpdatePartAttributes());
    EXPECT_EQ(pSlot1, fs->GetPartAttributes(1));

    // Reordered, one part gone, one new: settings follow the identity.
    fs->SetFrame(0, FrameOfParts(*fs, {{1, 10}, {0, 12}, {0, 11}}));
    EXPECT_TRUE(fs->UpdatePartAttributes());
    ASSERT_EQ(3, fs->GetNumParts());
    EXPECT_TRUE(fs->GetPartAttributes(0)->GetFrameSetPartIdent() == KRFrameSetPartIdent(1, 10));
    // Part (1, 10) was in slot 2 when its colour was assigned, and it brings that colour along to
    // slot 0.
    EXPECT_TRUE(fs->GetPartAttributes(0)->GetMaterial().GetColor() ==
                KRRGBColor(KRFrameSetPartAttributes::GetDefaultPartColor(2)));
    EXPECT_TRUE(fs->GetPartAttributes(2)->GetPartAttributes().GetMesh());
    EXPECT_TRUE(fs->GetPartAttributes(1)->GetFrameSetPartIdent() == KRFrameSetPartIdent(0, 12));
    // The new part (0, 12) has no earlier record, so its colour comes from its slot index, 1.
    EXPECT_TRUE(fs->GetPartAttributes(1)->GetMaterial().GetColor() ==
                KRRGBColor(KRFrameSetPartAttributes::GetDefaultPartColor(1)));
    // The lookups by identity see the new slots.
    EXPECT_EQ(2, fs->FindPartAttributes(KRPartInstanceID(1, 0, 0, 11)));
    // Part (0, 10) is no longer in the frame, and its record cannot be found any more.
    EXPECT_EQ(nullptr, fs->GetPartAttributesByID(KRPartInstanceID(1, 0, 0, 10)));

    // Frame 0 missing: false, slots kept.
    fs->SetFrame(0, nullptr);
    EXPECT_FALSE(fs->UpdatePartAttributes());
    EXPECT_EQ(3, fs->GetNumParts());
}

// A frame may have an empty slot for a part that its data state knows. The slot then gets its
// identity from the state, which needs the database and the model ids set on the generator.
TEST(FrameSetPartAttributes, EmptySlotTakesTheIdentityOfItsStatePart)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("fs_emptyslot", 1);
    zvl::ref<KRFrameSet> fs = new KRFrameSet;
    fs->SetDatabase(database.get());
    KRDataState* pState = database->GetState(0);
    ASSERT_NE(nullptr, pState);
    fs->SetNumFrames(1);
    KRFrame* pFrame = displaytest::MakeStateFrame(*fs, pState);
    fs->SetFrame(0, pFrame);
    // The id is copied before the part is taken out of the frame, since it is the expected value
    // at the end.
    const KRPartInstanceID id1 = pFrame->GetPart(1)->GetID();
    ASSERT_GE(id1.iID, 0);
    // The generator shows the models of the state's parts.
    KRIntArray aiModelIDs;
    // Both parts may belong to the same model; adding uniquely keeps the list free of repeats.
    aiModelIDs.AddUniqueGrow(pFrame->GetPart(0)->GetID().iModelID);
    aiModelIDs.AddUniqueGrow(id1.iModelID);
    fs->GetGenerator()->SetFEMModelIDs(aiModelIDs);
    pFrame->SetPart(1, nullptr);
    EXPECT_TRUE(fs->UpdatePartAttributes());
    ASSERT_EQ(2, fs->GetNumParts());
    EXPECT_TRUE(fs->GetPartAttributes(1)->GetFrameSetPartIdent() == KRFrameSetPartIdent(id1.iModelID, id1.iID));
    // The colour is palette entry 0 although this is slot 1. A new part that is present in the
    // frame takes the entry of its slot index instead.
    EXPECT_TRUE(fs->GetPartAttributes(1)->GetMaterial().GetColor() ==
                KRRGBColor(KRFrameSetPartAttributes::GetDefaultPartColor(0)));
}
