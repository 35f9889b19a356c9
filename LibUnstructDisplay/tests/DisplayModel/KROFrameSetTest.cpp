/*
 * Checks the contents a KRFrameSet owns: frames, part attributes, set attributes, the database
 * reference and the defaults of a new object. Small helpers fill part identities and database set
 * ids, and the tests then compare lookups, resizing and rebuilding with expected slots. Identity
 * of the stored objects matters in many places, because pointers handed out earlier must stay
 * valid when nothing has to change. Reference counts are checked where ownership passes between
 * the test and the frame set.
 */
#include "../DisplayModelTestSupport.h"

#include "AssertTestSupport.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "Features/KROCutPlaneManager.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KROImage.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROFrameSetSetAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Foundation/KROPartInstanceIDArray.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROSelectionManager.h"
#include "Foundation/KROString.h"
#include "DisplayModel/KROVectorSettings.h"
#include "zvlRenderStatePolygonOffset.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Sets the model and part fields only; the other fields keep their constructed values. A value of
// -1 acts as a wildcard in the lookups below.
KRPartInstanceID PartKey(int iModel, int iPart)
{
    KRPartInstanceID id;
    id.iModelID = iModel;
    id.iID = iPart;
    return id;
}

// Resizes to exactly the given list, then copies one identity into each slot. The temporary
// attributes object ends with each pass, which is fine because the frame set copies its contents.
void SetIdents(KRFrameSet* pFrameSet, const std::vector<KRFrameSetPartIdent>& idents)
{
    pFrameSet->SetNumParts(static_cast<int>(idents.size()));
    for (size_t i = 0; i < idents.size(); ++i)
    {
        zvl::ref<KRFrameSetPartAttributes> attributes = new KRFrameSetPartAttributes;
        attributes->SetFrameSetPartIdent(idents[i]);
        pFrameSet->SetPartAttributes(static_cast<int>(i), *attributes);
    }
}

} // namespace

// Pins the state before any configuration, so a changed default shows up here first.
TEST(FrameSet, NewFrameSetIsEmptyWithItsDefaults)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    EXPECT_EQ(-1, frameSet->GetID());
    EXPECT_EQ(0, frameSet->GetNumFrames());
    EXPECT_EQ(0, frameSet->GetNumParts());
    EXPECT_EQ(nullptr, frameSet->GetDatabase());
    // Factories exist only after the rendering capabilities have been configured.
    EXPECT_EQ(nullptr, frameSet->GetEffectFactory());
    EXPECT_EQ(nullptr, frameSet->GetShaderProgramFactory());
    EXPECT_EQ(nullptr, frameSet->GetEffectFactoryNoShaderModeShape());
    // A factor of 1 leaves shapes and values unscaled until an animation changes it.
    EXPECT_EQ(std::vector<float>{1.0f}, frameSet->GetModeShapeUniform()->values());
    EXPECT_EQ(std::vector<float>{1.0f}, frameSet->GetModeShapeScalarUniform()->values());
    EXPECT_EQ("u_modeShapeFactor", frameSet->GetModeShapeUniform()->name());
    EXPECT_EQ("u_modeShapeFactorScalar", frameSet->GetModeShapeScalarUniform()->name());
    EXPECT_TRUE(frameSet->GetUseVBOs());
    EXPECT_TRUE(frameSet->GetUseShaderBasedModeShapeAnimation());
    EXPECT_FALSE(frameSet->GetUseShaderComputedFlatNormals());
    EXPECT_FALSE(frameSet->GetFlatShadingSplitAllVertices());
    EXPECT_FALSE(frameSet->GetOptimizeZvlParts());
    EXPECT_FALSE(frameSet->GetOptimizeSplitOnlyParts());
    EXPECT_TRUE(frameSet->GetAllowCombineTransformedParts());
    EXPECT_EQ(0, frameSet->GetOptimizeZvlPartsBatchSize());
    EXPECT_FALSE(frameSet->IsAnyClippingActive());
    EXPECT_FALSE(frameSet->IsInC3Mode());
    EXPECT_EQ(nullptr, frameSet->GetModelTransform());
    EXPECT_FALSE(frameSet->GetUserDefinedBoundingBox().IsValid());
    ASSERT_NE(nullptr, frameSet->GetRenderStatePolygonOffset());
    EXPECT_TRUE(frameSet->GetRenderStatePolygonOffset()->isFillModeEnabled());
    EXPECT_GT(frameSet->GetRenderStatePolygonOffset()->factor(), 0.0f);
    EXPECT_EQ(frameSet.p(), frameSet->GetGenerator()->GetFrameSet());
    EXPECT_NE(nullptr, frameSet->GetLegendHandler());
    // Null settings are accepted and reported as success.
    EXPECT_TRUE(frameSet->OnNewScalarSettings(nullptr));
}

TEST(FrameSetAttributes, Defaults)
{
    const KRFrameSetAttributes attributes;
    EXPECT_EQ(60.0, attributes.GetOutlineCreaseAngleDegrees());
    // This is the largest finite double, so by default no finite crease angle exceeds the maximum.
    EXPECT_EQ(1.7976931348623157e308, attributes.GetMaximumOutlineCreaseAngleDegrees());
    EXPECT_EQ(60.0, attributes.GetNormalEdgeThresholdDegrees());
    EXPECT_FALSE(attributes.GetUndeformedModel());
    EXPECT_EQ(KRByteColor::BLUE, attributes.GetUndeformedColor());
    EXPECT_EQ(KR_DRAWSTYLE_LINES, attributes.GetUndeformedDrawStyle());
    EXPECT_FALSE(attributes.GetUndeformedColorFollowPartColor());
    EXPECT_EQ(1, attributes.GetPartHighlightMode());
    EXPECT_EQ(KRByteColor::WHITE, attributes.GetPartHighlightColor());
    EXPECT_EQ(0.2f, attributes.GetAmbientIntensity());
    EXPECT_EQ(KRByteColor::BLACK, attributes.GetMeshColor());
    EXPECT_EQ(KR_SIMPLE_TRANSPARENCY_CULL_NONE, attributes.GetSimpleTransparencyCullMode());
}

// The flag must be raised when the number of frames changes and only then; it is cleared before
// each step so that the check sees that step alone.
TEST(FrameSet, FrameCountChangesMarkTheModeShapeFramesDirty)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator* pGenerator = frameSet->GetGenerator();
    frameSet->SetNumFrames(4);
    pGenerator->ClearModeShapeAnimationParamsDirty();
    // Asking for the count already present is no change, so the flag stays clear.
    frameSet->SetNumFrames(4);
    EXPECT_FALSE(pGenerator->GetModeShapeAnimationParamsDirty());
    for (int i = 0; i < 4; ++i) frameSet->SetFrame(i, new KRFrame);
    KRFrame* pKept = frameSet->GetFrame(1);
    // Shrinking keeps the frames below the new count at their index.
    frameSet->SetNumFrames(2);
    EXPECT_TRUE(pGenerator->GetModeShapeAnimationParamsDirty());
    EXPECT_EQ(pKept, frameSet->GetFrame(1));
    pGenerator->ClearModeShapeAnimationParamsDirty();
    frameSet->SetNumFrames(4);
    EXPECT_TRUE(pGenerator->GetModeShapeAnimationParamsDirty());
    // Growing again gives empty slots; the frames that were cut off at 2 and 3 do not come back.
    EXPECT_EQ(nullptr, frameSet->GetFrame(2));
    EXPECT_EQ(nullptr, frameSet->GetFrame(3));
}

TEST(FrameSet, StoringTheStoredFrameAgainKeepsItAndSetsItsParent)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetNumFrames(1);
    KRFrame* pFrame = new KRFrame;
    frameSet->SetFrame(0, pFrame);
    // Clearing the parent by hand makes the effect of the second SetFrame visible; otherwise the
    // parent check would pass even if the call did nothing.
    pFrame->SetParent(nullptr);
    // Old and new frame are the same object, so replacing must not lose it while swapping.
    frameSet->SetFrame(0, pFrame);
    EXPECT_EQ(pFrame, frameSet->GetFrame(0));
    EXPECT_EQ(frameSet.p(), pFrame->GetParent());
    // With one frame, index 1 is the first invalid one.
    asserttest::expectAssertRefused([&] { frameSet->GetFrame(1); }, "iIndex >= 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { frameSet->SetNumFrames(-1); }, "iNumFrames >= 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

// Each new slot gets its own default attributes object that points back to the frame set and is
// referenced once.
TEST(FrameSet, NewPartSlotsAreOwnedReferencedDefaults)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    EXPECT_TRUE(frameSet->SetNumParts(2));
    KRFrameSetPartAttributes* pFirst = frameSet->GetPartAttributes(0);
    // Repeating the count leaves the existing objects alone, and growing to 4 afterwards must do
    // so too for code that keeps pointers.
    EXPECT_TRUE(frameSet->SetNumParts(2));
    EXPECT_EQ(pFirst, frameSet->GetPartAttributes(0));
    EXPECT_TRUE(frameSet->SetNumParts(4));
    for (int i = 0; i < 4; ++i)
    {
        const KRFrameSetPartAttributes* pAttributes = frameSet->GetPartAttributes(i);
        ASSERT_NE(nullptr, pAttributes);
        EXPECT_EQ(KRFrameSetPartIdent(), pAttributes->GetFrameSetPartIdent());
        EXPECT_EQ(frameSet.p(), pAttributes->GetOwner());
        EXPECT_EQ(1, pAttributes->refCount());
    }
    // Slot and test now hold one reference each. Shrinking to 3 drops the slot's, so the count
    // returns to 1 and the object outlives its slot.
    zvl::ref<KRFrameSetPartAttributes> held = frameSet->GetPartAttributes(3);
    EXPECT_TRUE(frameSet->SetNumParts(3));
    EXPECT_EQ(1, held->refCount());
}

// The contents go into the object already in the slot, so pointers from GetPartAttributes stay
// good and the owner remains the frame set, whatever the given object says.
TEST(FrameSet, SetPartAttributesCopiesIntoTheSameObject)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetNumParts(1);
    KRFrameSetPartAttributes* pStored = frameSet->GetPartAttributes(0);
    zvl::ref<KRFrameSetPartAttributes> given = new KRFrameSetPartAttributes;
    given->SetFrameSetPartIdent(KRFrameSetPartIdent(2, 7));
    frameSet->SetPartAttributes(0, *given);
    EXPECT_EQ(pStored, frameSet->GetPartAttributes(0));
    EXPECT_EQ(KRFrameSetPartIdent(2, 7), pStored->GetFrameSetPartIdent());
    EXPECT_EQ(frameSet.p(), pStored->GetOwner());
    asserttest::expectAssertRefused([&] { frameSet->SetPartAttributes(1, *given); }, "iIndex >= 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

// A field of -1 in the key matches any value, but a slot whose own part id is unset is never a
// match.
TEST(FrameSet, PartAttributeLookupsTreatUnsetFieldsAsAny)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetNumParts(2);
    // Both slots are still blank, so even the key that accepts everything finds nothing.
    EXPECT_EQ(-1, frameSet->FindPartAttributes(PartKey(-1, -1)));
    SetIdents(frameSet.p(), {KRFrameSetPartIdent(-1, -1), KRFrameSetPartIdent(0, 5), KRFrameSetPartIdent(1, 5),
                             KRFrameSetPartIdent(1, 6)});
    struct Case
    {
        int iModel, iPart, iExpected;
    };
    // The slots are (-1,-1), (0,5), (1,5), (1,6). The key (-1,-1) skips blank slot 0 and gives 1,
    // (1,-1) gives the first slot of model 1, which is 2, and (-1,6) gives 3. For (0,6) each field
    // occurs somewhere but not in one slot, so the result is -1.
    const Case cases[] = {{-1, -1, 1}, {1, -1, 2}, {-1, 6, 3}, {1, 5, 2}, {0, 5, 1}, {0, 6, -1}, {2, 5, -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.iExpected, frameSet->FindPartAttributes(PartKey(c.iModel, c.iPart))) << c.iModel << "," << c.iPart;
        EXPECT_EQ(c.iExpected < 0 ? nullptr : frameSet->GetPartAttributes(c.iExpected),
                  frameSet->GetPartAttributesByID(PartKey(c.iModel, c.iPart)));
    }
    // The unknown key (7,7) is skipped and the repeated one is answered twice, so two results come
    // back, both slot 3.
    KRPartInstanceIDArray ids;
    ids.AddGrow(PartKey(1, 6));
    ids.AddGrow(PartKey(7, 7));
    ids.AddGrow(PartKey(1, 6));
    KRFrameSetPartAttributesPtrArray found;
    EXPECT_EQ(2, frameSet->GetPartAttributesArrayByID(&ids, &found));
    EXPECT_EQ(frameSet->GetPartAttributes(3), found[1]);
    // No key array means all slots, and that includes the blank slot 0.
    EXPECT_EQ(4, frameSet->GetPartAttributesArrayByID(nullptr, &found));
}

// The exact-key index answers as the scan: the first slot with the key.
TEST(FrameSet, PartAttributeIndexAgreesWithTheScanAcrossChanges)
{
    // A fixed seed gives the same number sequence on each run, so a failing round can be repeated.
    std::mt19937 random(11);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    std::vector<KRFrameSetPartIdent> idents;
    // Models run from -1 to 1 and parts from -1 to 8. With 60 slots for so few values, repeated
    // identities and unset fields are bound to occur, and these are the cases where an index could
    // pick a different slot than a scan.
    for (int i = 0; i < 60; ++i)
        idents.emplace_back(static_cast<int>(random() % 3) - 1, static_cast<int>(random() % 10) - 1);
    SetIdents(frameSet.p(), idents);
    for (int round = 0; round < 200; ++round)
    {
        // True in rounds 19, 39 and so on up to 199, which leaves 19 lookups between changes to
        // use an index already built.
        if (round % 20 == 19)
        {
            // In-place identity changes, announced, and slot copies.
            const int iSlot = static_cast<int>(random() % idents.size());
            idents[static_cast<size_t>(iSlot)] = KRFrameSetPartIdent(0, static_cast<int>(random() % 10));
            frameSet->GetPartAttributes(iSlot)->SetFrameSetPartIdent(idents[static_cast<size_t>(iSlot)]);
            // The identity was changed through the slot's own pointer, so the frame set has to be
            // told; otherwise its index could still answer for the old identity.
            frameSet->PartAttributesIdentsChanged();
        }
        // Part ids reach 9 here, one more than the initial slots have, so some lookups miss until
        // a change brings in a 9.
        const KRPartInstanceID key = PartKey(static_cast<int>(random() % 3) - 1, static_cast<int>(random() % 11) - 1);
        // Plain scan used as the reference. It stops at the first match because the lowest slot
        // wins among equal identities.
        int iExpected = -1;
        for (size_t i = 0; i < idents.size() && iExpected < 0; ++i)
        {
            const KRFrameSetPartIdent& ident = idents[i];
            // Unset slots are passed over first, then each key field matches if it is -1 or equal.
            if (ident.iPartID >= 0 && (key.iID == -1 || key.iID == ident.iPartID) &&
                (key.iModelID == -1 || key.iModelID == ident.iModelID))
                iExpected = static_cast<int>(i);
        }
        EXPECT_EQ(iExpected, frameSet->FindPartAttributes(key)) << round;
    }
}

// Bounds are inclusive and -1 leaves an end open. An empty frame set, a reversed range and a last
// index beyond the end all yield false.
TEST(FrameSet, PartIDsOfARange)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRIntArray aiParts, aiModels;
    EXPECT_FALSE(frameSet->GetPartIDs(-1, -1, &aiParts, &aiModels));
    SetIdents(frameSet.p(), {KRFrameSetPartIdent(0, 5), KRFrameSetPartIdent(1, 6), KRFrameSetPartIdent(2, 7)});
    ASSERT_TRUE(frameSet->GetPartIDs(-1, -1, &aiParts, &aiModels));
    ASSERT_EQ(3, aiParts.GetNumItems());
    EXPECT_EQ(6, aiParts.Get(1));
    EXPECT_EQ(2, aiModels.Get(2));
    EXPECT_FALSE(frameSet->GetPartIDs(2, 1, &aiParts, nullptr));
    // Three parts have indices 0 to 2, so a last index of 3 is one too far.
    EXPECT_FALSE(frameSet->GetPartIDs(0, 3, &aiParts, nullptr));
    // From index 1 to the end gives two parts; the null model array shows that this output is
    // optional.
    ASSERT_TRUE(frameSet->GetPartIDs(1, -1, &aiParts, nullptr));
    EXPECT_EQ(2, aiParts.GetNumItems());
}

// A name needs a frame, a part in it and a database. The steps supply or remove these one at a
// time, and a missing one gives an empty string.
TEST(FrameSet, PartNamesComeFromTheDatabasesPartInfo)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("frame-set-names", 1);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    EXPECT_EQ(KRString(""), frameSet->GetPartName(0));
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, displaytest::MakeStateFrame(*frameSet, database->GetStateByID(1)));
    EXPECT_EQ(KRString(""), frameSet->GetPartName(0));
    frameSet->SetDatabase(database.p());
    const KRPartInstanceID id = frameSet->GetFrame(0)->GetPart(0)->GetID();
    // The part info is looked up by geometry id and part id together, taken from the part in frame
    // 0.
    const KRDataFEMPartInfo* pInfo = database->GetMetaData()->GetFEMPartInfo(KRPartID(id.iGeometryID, id.iID));
    ASSERT_NE(nullptr, pInfo);
    EXPECT_EQ(pInfo->GetName(), frameSet->GetPartName(0));
    // The database still knows the part, but without the part in frame 0 there is no id to look
    // up.
    frameSet->GetFrame(0)->SetPart(0, nullptr);
    EXPECT_EQ(KRString(""), frameSet->GetPartName(0));
}

// The frame set holds exactly one reference to its database, however often the same one is set.
TEST(FrameSet, DatabaseReferenceFollowsSetDatabase)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("frame-set-db", 1);
    // Loading may leave more than one reference, so later counts are compared with this value
    // instead of a fixed number.
    const int iRefs = database->refCount();
    {
        zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
        frameSet->SetDatabase(database.p());
        frameSet->SetDatabase(database.p());
        EXPECT_EQ(iRefs + 1, database->refCount());
        frameSet->SetDatabase(nullptr);
        EXPECT_EQ(iRefs, database->refCount());
        // Set once more so that the end of this block tests the release by the destructor.
        frameSet->SetDatabase(database.p());
    }
    EXPECT_EQ(iRefs, database->refCount());
}

// Fills each kind of content first, then calls the change handler directly. Whatever refers to the
// old model must go, while settings that do not depend on it stay.
TEST(FrameSet, DatabaseChangeEmptiesTheModelAndSelectionButKeepsAttributes)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetNumFrames(2);
    frameSet->SetNumParts(3);
    frameSet->SetNumSetAttributes(2);
    frameSet->GetAttributes().SetAmbientIntensity(0.5f);
    frameSet->GetCutPlaneManager()->Add(-1, false);
    frameSet->GetIsoSurfaceManager()->Add(-1, false);
    KRColorLegend* pLegend = frameSet->CreateColorLegend();
    frameSet->GetLegendHandler()->AddLegend(pLegend);
    // The item type is chosen before adding, so that an element can be selected.
    ASSERT_TRUE(frameSet->GetSelectionManager()->SetItemType(KR_ITEM_ELEMENT));
    KRSelectItem selected;
    selected.part = KRIndexID(0, 4);
    selected.element = KRIndexID(3, 103);
    ASSERT_TRUE(frameSet->GetSelectionManager()->Add(selected));
    frameSet->OnDatabaseChanged();
    EXPECT_EQ(0, frameSet->GetSelectionManager()->GetNumItems());
    EXPECT_EQ(0, frameSet->GetNumFrames());
    EXPECT_EQ(0, frameSet->GetNumParts());
    EXPECT_EQ(0, frameSet->GetCutPlaneManager()->GetNumPlanes());
    EXPECT_EQ(0, frameSet->GetIsoSurfaceManager()->GetNumSurfaces());
    EXPECT_EQ(0, frameSet->GetLegendHandler()->GetNumLegends());
    // Set attributes survive this call; UpdateSetAttributes is what matches them to the sets of a
    // database.
    EXPECT_EQ(2, frameSet->GetNumSetAttributes());
    EXPECT_EQ(0.5f, frameSet->GetAttributes().GetAmbientIntensity());
}

// The palette has 13 colours, indices 0 to 12. Index 13 wraps to the first, 14 to the second, and
// a negative index such as -4 gives the first colour and does not count from the end.
TEST(FrameSetSetAttributes, PaletteWrapsAfterThirteen)
{
    const KRFrameSetSetAttributes fresh;
    EXPECT_EQ(-1, fresh.GetID());
    EXPECT_EQ(KRByteColor(255, 0, 0), fresh.GetColor());
    EXPECT_EQ(KRByteColor(200, 200, 200), KRFrameSetSetAttributes::GetDefaultSetColor(12));
    EXPECT_EQ(KRByteColor(255, 0, 0), KRFrameSetSetAttributes::GetDefaultSetColor(13));
    EXPECT_EQ(KRByteColor(255, 0, 0), KRFrameSetSetAttributes::GetDefaultSetColor(-4));
    EXPECT_EQ(KRByteColor(0, 255, 0), KRFrameSetSetAttributes::GetDefaultSetColor(14));
}

TEST(FrameSet, SetAttributesResizeAndLookUpTheFirstOfAnId)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    EXPECT_TRUE(frameSet->SetNumSetAttributes(3));
    frameSet->GetSetAttributes(0)->SetID(4);
    frameSet->GetSetAttributes(1)->SetID(4);
    // Both slots 0 and 1 have id 4; the lower index wins.
    EXPECT_EQ(frameSet->GetSetAttributes(0), frameSet->GetSetAttributesByID(4));
    EXPECT_EQ(nullptr, frameSet->GetSetAttributesByID(9));
    KRFrameSetSetAttributes given;
    given.SetID(9);
    given.SetColor(KRByteColor(1, 2, 3));
    // Copies the values into slot 2, which is why id 9 can be found afterwards.
    frameSet->SetSetAttributes(2, given);
    EXPECT_EQ(KRByteColor(1, 2, 3), frameSet->GetSetAttributesByID(9)->GetColor());
    // Shrinking removes slot 2, so its id is no longer found.
    EXPECT_TRUE(frameSet->SetNumSetAttributes(1));
    EXPECT_EQ(1, frameSet->GetNumSetAttributes());
    EXPECT_EQ(nullptr, frameSet->GetSetAttributesByID(9));
}

namespace {

// Replaces the whole set list of the database, keeping the order of the ids and any repeats. The
// frame set notices only at its next UpdateSetAttributes.
void SetDatabaseSets(KRDatabase* pDatabase, const std::vector<int>& ids)
{
    KRDataSetInfoINPArray& sets = pDatabase->GetMetaData()->GetSets();
    sets.RemoveAll();
    for (int id : ids)
    {
        KRDataSetInfo* pInfo = new KRDataSetInfo;
        pInfo->SetID(id);
        sets.Add(pInfo);
    }
}

// Returns the ids in slot order, so one comparison checks both count and order.
std::vector<int> RecordIDs(const KRFrameSet& frameSet)
{
    std::vector<int> ids;
    for (int i = 0; i < frameSet.GetNumSetAttributes(); ++i) ids.push_back(frameSet.GetSetAttributes(i)->GetID());
    return ids;
}

} // namespace

// Starts with no sets, adds three, then drops one and appends another, to show which colours move
// along and which are new.
TEST(FrameSet, SetAttributesFollowTheDatabaseSetsAndKeepColoursById)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("frame-set-sets", 1);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetDatabase(database.p());
    SetDatabaseSets(database.p(), {});
    EXPECT_TRUE(frameSet->UpdateSetAttributes());
    EXPECT_EQ(0, frameSet->GetNumSetAttributes());

    SetDatabaseSets(database.p(), {10, 20, 30});
    EXPECT_TRUE(frameSet->UpdateSetAttributes());
    EXPECT_EQ((std::vector<int>{10, 20, 30}), RecordIDs(*frameSet));
    // A set with no earlier record gets the default colour of its position.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(KRFrameSetSetAttributes::GetDefaultSetColor(k), frameSet->GetSetAttributes(k)->GetColor());
    // When the ids have not changed, an update must leave the same objects in place.
    const KRFrameSetSetAttributes* pKept = frameSet->GetSetAttributes(1);
    EXPECT_TRUE(frameSet->UpdateSetAttributes());
    EXPECT_EQ(pKept, frameSet->GetSetAttributes(1));

    frameSet->GetSetAttributesByID(30)->SetColor(KRByteColor(9, 9, 9));
    SetDatabaseSets(database.p(), {20, 30, 40});
    EXPECT_TRUE(frameSet->UpdateSetAttributes());
    EXPECT_EQ((std::vector<int>{20, 30, 40}), RecordIDs(*frameSet));
    // Set 20 was at position 1 and keeps that colour although it is now at position 0.
    EXPECT_EQ(KRFrameSetSetAttributes::GetDefaultSetColor(1), frameSet->GetSetAttributes(0)->GetColor());
    EXPECT_EQ(KRByteColor(9, 9, 9), frameSet->GetSetAttributes(1)->GetColor());
    // Set 40 is new at position 2 and takes that position's default, whatever colour set 30 had
    // there before.
    EXPECT_EQ(KRFrameSetSetAttributes::GetDefaultSetColor(2), frameSet->GetSetAttributes(2)->GetColor());
}

// Old ids 3, 5, 5, 3 have colours 1 to 4, and the new list is 5, 7, 3, 5. Both entries for 5 get
// colour 2 from the first old 5, set 3 gets colour 1, and 7 has no old record, so it takes the
// default for position 1. Colours 3 and 4 are lost.
TEST(FrameSet, SetAttributesRebuildCopiesTheFirstOldRecordOfARepeatedId)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("frame-set-sets-repeated", 1);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetDatabase(database.p());
    ASSERT_TRUE(frameSet->SetNumSetAttributes(4));
    // Both ids repeat, and in mirrored order, so a lookup that took the last record would give
    // different colours for each of them.
    const int aiOldIDs[4] = {3, 5, 5, 3};
    const KRByteColor aOldColors[4] = {KRByteColor(1, 1, 1), KRByteColor(2, 2, 2), KRByteColor(3, 3, 3),
                                       KRByteColor(4, 4, 4)};
    for (int i = 0; i < 4; ++i)
    {
        frameSet->GetSetAttributes(i)->SetID(aiOldIDs[i]);
        frameSet->GetSetAttributes(i)->SetColor(aOldColors[i]);
    }
    SetDatabaseSets(database.p(), {5, 7, 3, 5});
    EXPECT_TRUE(frameSet->UpdateSetAttributes());
    EXPECT_EQ((std::vector<int>{5, 7, 3, 5}), RecordIDs(*frameSet));
    EXPECT_EQ(KRByteColor(2, 2, 2), frameSet->GetSetAttributes(0)->GetColor());
    EXPECT_EQ(KRFrameSetSetAttributes::GetDefaultSetColor(1), frameSet->GetSetAttributes(1)->GetColor());
    EXPECT_EQ(KRByteColor(1, 1, 1), frameSet->GetSetAttributes(2)->GetColor());
    EXPECT_EQ(KRByteColor(2, 2, 2), frameSet->GetSetAttributes(3)->GetColor());
}
