/*
 * Exercises the frame generator that a frame set hands out: its lists of state and result IDs, the
 * fringe overrides per part, the visibility bits, and the flag that marks mode-shape animation
 * parameters as changed. Each test builds its own frame set and reaches the generator through it,
 * so nothing carries over between tests. Within a test the calls do build on each other, and the
 * flag has to be cleared before a change whose effect is to be seen. Tests that depend on metadata
 * attach a loaded states model to the frame set first.
 */
#include "../DisplayModelTestSupport.h"

#include "AssertTestSupport.h"
#include "Features/KROCutPlaneManager.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "Features/KROIsoSurfaceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Copies into a vector so that contents and order are compared in a single check, with both lists
// printed on failure. An empty array gives an empty vector.
std::vector<int> Ints(const KRIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a.Get(i));
    return v;
}

// Order and duplicates survive the copy, which the fringes test needs because it expects the same
// ID twice.
std::vector<KRResultID> Ids(const KRResultIDArray& a)
{
    std::vector<KRResultID> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a.Get(i));
    return v;
}

} // namespace

TEST(FrameGenerator, DefaultsAfterConstruction)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    const KRFrameGenerator& generator = *frameSet->GetGenerator();
    EXPECT_EQ(0, generator.GetStateIDs().GetNumItems());
    EXPECT_EQ(KR_ITEM_COLOR_SOURCE_NONE, generator.GetItemColorSource());
    EXPECT_EQ(-1, generator.GetItemColorSourceID());
    // A default-constructed result ID stands for "no result", as -1 does for the plain integer
    // IDs.
    EXPECT_EQ(KRResultID(), generator.GetFringeResultID());
    EXPECT_EQ(-1, generator.GetDisplacementID());
    EXPECT_EQ(-1, generator.GetVisibilityResultID());
    EXPECT_EQ(0, generator.GetNumModeShapeFrames());
    EXPECT_TRUE(generator.GetModeShapeBounce());
    EXPECT_FALSE(generator.GetModeShapeOnlyPositive());
    EXPECT_EQ(KR_SET_MODE_NONE, generator.GetSetMode());
    EXPECT_TRUE(generator.GetRemoveInnerSurfaces());
    EXPECT_FALSE(generator.GetUseFirstOrderSurfaces());
    // The flag starts out set, so tests that watch it must clear it first.
    EXPECT_TRUE(generator.GetModeShapeAnimationParamsDirty());
    EXPECT_TRUE(generator.GetReuseEqualPartsBetweenFrames());
    EXPECT_EQ(-1, generator.GetDatabaseID());
}

TEST(FrameGenerator, StateIDSettersAndTheDirtyFlag)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    generator.ClearModeShapeAnimationParamsDirty();
    // A negative ID leaves the list empty instead of storing -1, and since the list was empty
    // before, the flag stays down.
    generator.SetStateID(-1);
    EXPECT_EQ(0, generator.GetStateIDs().GetNumItems());
    EXPECT_FALSE(generator.GetModeShapeAnimationParamsDirty());
    generator.SetStateID(5);
    EXPECT_EQ(std::vector<int>{5}, Ints(generator.GetStateIDs()));
    EXPECT_TRUE(generator.GetModeShapeAnimationParamsDirty());
    generator.ClearModeShapeAnimationParamsDirty();
    bool bAdded = false;
    // The return value matches the position in the list: 7 lands at index 1 behind 5, while the
    // repeated 5 yields its existing index 0. Only bAdded tells a new entry from a found one.
    EXPECT_EQ(1, generator.AddStateID(7, &bAdded));
    EXPECT_TRUE(bAdded);
    EXPECT_EQ(0, generator.AddStateID(5, &bAdded));
    EXPECT_FALSE(bAdded);
    EXPECT_TRUE(generator.DeleteStateID(5));
    EXPECT_FALSE(generator.DeleteStateID(5));
    // Neither the additions nor the deletion since the last clear raised the flag, unlike
    // SetStateID(5) above.
    EXPECT_FALSE(generator.GetModeShapeAnimationParamsDirty());

    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the generator
        // comes in as the argument.
        void (*change)(KRFrameGenerator&);
        bool bDirty;
    };
    // The rows run in order on one generator, so the fringe row works with the 8 frames set just
    // before it. Setting an unchanged frame count or bounce leaves the flag down, but assigning a
    // state list raises it even when the list is a copy of the current one.
    const Case cases[] = {
        {"same frame count", [](KRFrameGenerator& g) { g.SetNumModeShapeFrames(g.GetNumModeShapeFrames()); }, false},
        {"new frame count", [](KRFrameGenerator& g) { g.SetNumModeShapeFrames(8); }, true},
        {"fringe with mode-shape frames", [](KRFrameGenerator& g) { g.SetFringeResultID(KRResultID(2, 0)); }, true},
        {"same bounce", [](KRFrameGenerator& g) { g.SetModeShapeBounce(g.GetModeShapeBounce()); }, false},
        {"other bounce", [](KRFrameGenerator& g) { g.SetModeShapeBounce(!g.GetModeShapeBounce()); }, true},
        {"other interpolation", [](KRFrameGenerator& g) { g.SetModeShapeInterpolationType(KR_MODE_SHAPE_INTERPOLATION_LINEAR); }, true},
        {"scalars follow", [](KRFrameGenerator& g) { g.SetModeShapeInterpolateScalars(true); }, true},
        {"state list", [](KRFrameGenerator& g) { g.SetStateIDs(KRIntArray(g.GetStateIDs())); }, true},
        {"displacement id", [](KRFrameGenerator& g) { g.SetDisplacementID(3); }, false},
    };
    for (const Case& c : cases)
    {
        // Without this clear, a row that expects false would fail on the flag left by the row
        // before.
        generator.ClearModeShapeAnimationParamsDirty();
        c.change(generator);
        EXPECT_EQ(c.bDirty, generator.GetModeShapeAnimationParamsDirty()) << c.name;
    }
    // Going from 8 frames back to 0 is itself a change that raises the flag, so the clear has to
    // come after it. With no mode-shape frames, a new contour lines result then leaves the flag
    // down.
    generator.SetNumModeShapeFrames(0);
    generator.ClearModeShapeAnimationParamsDirty();
    generator.SetContourLinesResultID(KRResultID(4, 0));
    EXPECT_FALSE(generator.GetModeShapeAnimationParamsDirty());
    EXPECT_EQ(KRResultID(4, 0), generator.GetContourLinesResultID());
}

TEST(FrameGenerator, FrameCountOfStatesModeShapesAndInterstateFrames)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    EXPECT_EQ(0, generator.GetNumFrames());
    generator.AddStateID(1);
    generator.AddStateID(2);
    generator.AddStateID(3);
    EXPECT_EQ(3, generator.GetNumFrames());
    // Mode-shape frames replace the count of states: three states and 8 mode-shape frames give 8
    // frames, not 11 or 24.
    generator.SetNumModeShapeFrames(8);
    EXPECT_EQ(8, generator.GetNumFrames());
}

TEST(FrameGenerator, ResultIdListsSetAddAndDeleteEveryMatch)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    // A result ID whose first number is negative is not stored, so the list stays empty.
    generator.SetVectorResultID(KRResultID(-1, 4));
    EXPECT_EQ(0, generator.GetVectorResultIDs().GetNumItems());
    generator.SetVectorResultID(KRResultID(3, 0));
    // As with state IDs, the result is the index: the new ID goes to 1, and the one already
    // present is found at 0.
    EXPECT_EQ(1, generator.AddVectorResultID(KRResultID(3, 1)));
    EXPECT_EQ(0, generator.AddVectorResultID(KRResultID(3, 0)));
    // The ID (5, 0) stands on both sides of (3, 0), so a deletion that stopped at the first match
    // would leave one behind. After the one call nothing is left to delete, and the second call
    // returns false.
    KRResultIDArray copied;
    copied.AddGrow(KRResultID(5, 0));
    copied.AddGrow(KRResultID(3, 0));
    copied.AddGrow(KRResultID(5, 0));
    generator.SetElementResultIDs(copied);
    EXPECT_TRUE(generator.DeleteElementResultID(KRResultID(5, 0)));
    EXPECT_EQ(std::vector<KRResultID>{KRResultID(3, 0)}, Ids(generator.GetElementResultIDs()));
    EXPECT_FALSE(generator.DeleteElementResultID(KRResultID(5, 0)));
    KRResultIDArray out;
    generator.GetVectorResultIDs(&out);
    EXPECT_EQ(2, out.GetNumItems());
    // A null output array must be refused by an assertion whose message mentions the parameter.
    asserttest::expectAssertRefused([&] { generator.GetVectorResultIDs(nullptr); }, "paVectorResultIDs", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

TEST(FrameGenerator, PartFringeOverrides)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    const KRFrameSetPartIdent partA(0, 1), partB(0, 2), partC(0, 3);
    generator.SetFringeResultID(KRResultID(3, 0));
    // This override names the same result as the general fringes, yet it still counts as an entry
    // of its own in the map.
    generator.SetOverridePartFringesResultID(partA, KRResultID(3, 0));
    // An override with the default ID is stored too, but the part then takes the general fringes
    // result, here (3, 0).
    generator.SetOverridePartFringesResultID(partB, KRResultID());
    EXPECT_EQ(KRResultID(3, 0), generator.GetEffectiveFringesResultID(partB));
    generator.SetOverridePartFringesResultID(partC, KRResultID(4, 0));
    EXPECT_EQ(KRResultID(4, 0), generator.GetEffectiveFringesResultID(partC));
    // The caller takes ownership of the returned array, hence the unique_ptr. Equal IDs are not
    // merged in it.
    std::unique_ptr<KRResultIDArray> all(generator.GetAllFringesResultIDs());
    EXPECT_EQ((std::vector<KRResultID>{KRResultID(3, 0), KRResultID(3, 0), KRResultID(4, 0)}), Ids(*all));
    EXPECT_EQ(3u, generator.GetOverridePartFringesResultIDMap().size());
    // Reset clears the general fringes result but keeps the overrides, which need their own
    // removal call. That is why part C ends up with the default ID once its override is gone:
    // there is no general result left to fall back on.
    generator.Reset();
    EXPECT_EQ(3u, generator.GetOverridePartFringesResultIDMap().size());
    generator.RemoveAllOverridePartFringesResultIDs();
    EXPECT_EQ(KRResultID(), generator.GetEffectiveFringesResultID(partC));
}

TEST(FrameGenerator, ScalarIdsOfFringesContoursAndFeatures)
{
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("generator-scalar-ids", 1);
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetDatabase(database.p());
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    generator.SetFringeResultID(KRResultID(1, -1));
    generator.SetOverridePartFringesResultID(KRFrameSetPartIdent(0, 1), KRResultID(2, -1));
    // Repeats the general fringes result, so the expected list shows that GetScalarIDs names each
    // ID once.
    generator.SetOverridePartFringesResultID(KRFrameSetPartIdent(0, 2), KRResultID(1, -1));
    generator.SetContourLinesResultID(KRResultID(5, -1));
    const int iPlane = frameSet->GetCutPlaneManager()->Add(-1, false);
    // Gives a feature its own scalar, (7, -1), which no fringes or contour setting uses; its
    // presence in a list therefore shows that features were asked.
    frameSet->GetCutPlaneManager()->GetParameters(iPlane)->SetMapScalarID(KRResultID(7, -1));
    KRResultIDArray ids;
    generator.GetScalarIDs(&ids, true, true, false);
    EXPECT_EQ((std::vector<KRResultID>{KRResultID(1, -1), KRResultID(2, -1), KRResultID(5, -1), KRResultID(7, -1)}),
              Ids(ids));
    // Precomputed features are not loaded with the states, unless asked.
    database->GetMetaData()->SetFeatureExtractionMode(KR_FEATURES_PRECOMPUTED);
    // The array still holds four IDs from the call before, so an empty result also shows that the
    // method clears its output first.
    generator.GetScalarIDs(&ids, false, false, false);
    EXPECT_EQ(0, ids.GetNumItems());
    // The last flag brings the cut plane's scalar back even though the features are precomputed.
    generator.GetScalarIDs(&ids, false, false, true);
    EXPECT_EQ(std::vector<KRResultID>{KRResultID(7, -1)}, Ids(ids));
    KRIntArray aiDisplacements;
    generator.GetDisplacementIDs(&aiDisplacements);
    // An unset displacement adds nothing; the -1 never shows up in the list.
    EXPECT_EQ(0, aiDisplacements.GetNumItems());
    generator.SetDisplacementID(4);
    generator.GetDisplacementIDs(&aiDisplacements);
    EXPECT_EQ(std::vector<int>{4}, Ints(aiDisplacements));
}

TEST(FrameGenerator, ElementVisibleMaskAndCriterion)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    struct Case
    {
        KRSetMode mode;
        int iVisibility;
        unsigned char ubMask, ubCriterion;
    };
    // Hiding and showing members both put 4 in the mask and differ in the criterion, 0 against 4.
    // A visibility result adds 1 to the mask alone, so showing members with result 2 gives 4 + 1 =
    // 5 with the criterion still at 4.
    const Case cases[] = {
        {KR_SET_MODE_NONE, -1, 0, 0},
        {KR_SET_MODE_HIDE_MEMBERS, -1, 4, 0},
        {KR_SET_MODE_SHOW_MEMBERS, -1, 4, 4},
        {KR_SET_MODE_SHOW_MEMBERS, 2, 5, 4},
    };
    for (const Case& c : cases)
    {
        // Each row sets both properties, so the rows can share a generator without depending on
        // their order.
        generator.SetSetMode(c.mode);
        generator.SetVisibilityResultID(c.iVisibility);
        EXPECT_EQ(c.ubMask, generator.GetElementVisibleMask()) << int(c.mode) << " " << c.iVisibility;
        EXPECT_EQ(c.ubCriterion, generator.GetElementVisibleCriterion()) << int(c.mode) << " " << c.iVisibility;
    }
}

// Bit 8 of the mask and criterion: scalar filtering of the fringes result
// or of any per-part override's result, with or without part slots.
TEST(FrameGenerator, ScalarFilterBitFollowsTheFringesAndTheOverrides)
{
    struct Case
    {
        const char* what;
        bool fringesFiltering;
        bool overrideFiltering;
        unsigned char ubBit;
    };
    const Case cases[] = {
        {"none", false, false, 0},
        {"fringes", true, false, 8},
        {"an override", false, true, 8},
        {"both", true, true, 8},
    };
    for (const Case& c : cases)
    {
        // Scalar settings are added to the frame set, so a new one per row keeps earlier filters
        // from counting.
        zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
        KRFrameGenerator& generator = *frameSet->GetGenerator();
        generator.SetFringeResultID(KRResultID(1, -1));
        generator.SetOverridePartFringesResultID(KRFrameSetPartIdent(1, 7), KRResultID(2, -1));
        for (const int iID : {1, 2})
        {
            zvl::ref<KRScalarSettings> settings = new KRScalarSettings;
            settings->SetResultID(KRResultID(iID, -1));
            // Result 1 is the general fringes, result 2 the one used by the override alone.
            settings->EnableFiltering(iID == 1 ? c.fringesFiltering : c.overrideFiltering);
            frameSet->AddScalarSettings(settings.p());
        }
        // Masking with 8 keeps the other visibility bits out of the comparison.
        EXPECT_EQ(c.ubBit, generator.GetElementVisibleMask() & 8) << c.what;
        EXPECT_EQ(c.ubBit, generator.GetElementVisibleCriterion() & 8) << c.what;
    }
}

TEST(FrameGenerator, InvalidModelSpecsFallBackToTheDatabase)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    generator.SetStateID(30);
    // Without a database there is nothing to check against, so the state stays as it was and false
    // reports no change.
    EXPECT_FALSE(generator.RemoveInvalidSpecifications());
    EXPECT_EQ(std::vector<int>{30}, Ints(generator.GetStateIDs()));
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("generator-invalid", 2);
    frameSet->SetDatabase(database.p());
    generator.SetFEMModelID(99);
    generator.SetFringeResultID(KRResultID(1, -1));
    generator.SetContourLinesResultID(KRResultID(42, -1));
    generator.SetDisplacementID(4);
    // One known and one unknown ID: the cleanup has to drop only (8, -1) and leave (3, -1) in the
    // list.
    generator.AddVectorResultID(KRResultID(3, -1));
    generator.AddVectorResultID(KRResultID(8, -1));
    // Cleared here so that the flag checked below can only come from the cleanup.
    generator.ClearModeShapeAnimationParamsDirty();
    EXPECT_TRUE(generator.RemoveInvalidSpecifications());
    KRIntArray aiStates;
    database->GetMetaData()->GetAllStateIDs(&aiStates);
    // State 30 is not in the database, so the first state replaces it. The unknown model 99 is
    // replaced by all models, not just the first.
    EXPECT_EQ(std::vector<int>{aiStates.Get(0)}, Ints(generator.GetStateIDs()));
    EXPECT_TRUE(generator.GetModeShapeAnimationParamsDirty());
    KRIntArray aiModels;
    database->GetMetaData()->GetAllFEMModelIDs(&aiModels);
    EXPECT_EQ(Ints(aiModels), Ints(generator.GetFEMModelIDs()));
    EXPECT_EQ(KRResultID(1, -1), generator.GetFringeResultID());
    EXPECT_EQ(KRResultID(), generator.GetContourLinesResultID());
    EXPECT_EQ(4, generator.GetDisplacementID());
    EXPECT_EQ(std::vector<KRResultID>{KRResultID(3, -1)}, Ids(generator.GetVectorResultIDs()));
}

TEST(FrameGenerator, CopyDataTakesTheModelSpecButNotTheAnimation)
{
    zvl::ref<KRFrameSet> a = new KRFrameSet, b = new KRFrameSet;
    KRFrameGenerator& source = *a->GetGenerator();
    KRFrameGenerator& target = *b->GetGenerator();
    source.SetStateID(3);
    source.SetFEMModelID(0);
    source.SetFringeResultID(KRResultID(1, 0));
    source.SetSetMode(KR_SET_MODE_SHOW_MEMBERS);
    source.SetRemoveInnerSurfaces(false);
    source.SetNumModeShapeFrames(6);
    source.SetVisibilityResultID(9);
    target.CopyData(&source);
    EXPECT_EQ(std::vector<int>{3}, Ints(target.GetStateIDs()));
    EXPECT_EQ(KRResultID(1, 0), target.GetFringeResultID());
    EXPECT_EQ(KR_SET_MODE_SHOW_MEMBERS, target.GetSetMode());
    EXPECT_FALSE(target.GetRemoveInnerSurfaces());
    // The frame count of 6 and the visibility result 9 stay behind; the target keeps its defaults.
    // The geometry still counts as equal, so neither takes part in that comparison.
    EXPECT_EQ(0, target.GetNumModeShapeFrames());
    EXPECT_EQ(-1, target.GetVisibilityResultID());
    EXPECT_TRUE(target.HasEqualGeometrySpecification(&source));
    // The change to the source must not reach the target: with a shared model list the two would
    // still compare equal.
    source.AddFEMModelID(1);
    EXPECT_FALSE(target.HasEqualGeometrySpecification(&source));
}
