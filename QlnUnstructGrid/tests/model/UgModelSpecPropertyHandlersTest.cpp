// The result, set and state selections of a model spec as
// property sets: each handler's keys against the schema, a build from a
// spec with every choice made applied to a cleared one, keys
// applied alone, the per-part override texts, the mode-shape word tables
// with their warnings, and the negative counts a file may hold.

#include "UgPropertyHandlerTestSupport.h"

#include "PropertyHandlers/qlnUgResultSelectionPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgSetPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgStateSelectionPropertyHandler_p.h"
#include "qlnUgModelSpec.h"
#include "qlnUgResultSelectionPropertyHandler.h"
#include "qlnUgSetPropertyHandler.h"
#include "qlnUgStateSelectionPropertyHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;

namespace {

// Turns the numbers from 0 to count - 1 into keys of the handler P and collects the keyword of
// each, in key order. The caller supplies the count, which must not exceed the number of keys; a
// handler that gains a key needs its count raised in the test as well.
template <class P>
std::vector<std::string> ugKeywordsOf(int count)
{
    std::vector<std::string> keywords;
    for (int k = 0; k < count; ++k)
        keywords.push_back(P::keyEnumToPropDef(static_cast<typename P::PropertyKey>(k)).keyword());
    return keywords;
}

// Wraps each number in a variant and the whole in a list variant. An empty vector gives an empty
// list, which the handlers treat differently from a key that is absent.
qln::Variant ugInts(const std::vector<int>& ints)
{
    std::vector<qln::Variant> items;
    for (int i : ints) items.emplace_back(i);
    return qln::Variant(items);
}

// The same wrapping for texts. It serves both as input and as the expected value when a built set
// is compared.
qln::Variant ugTexts(const std::vector<const char*>& texts)
{
    std::vector<qln::Variant> items;
    for (const char* t : texts) items.emplace_back(t);
    return qln::Variant(items);
}

// Moves each choice that the three property sets carry away from its value in a new spec, so a key
// lost on the way shows up as a default. The vector ids 7, 6 and the set ids 9, 1 are unsorted on
// purpose, so that any reordering would be seen.
void ugFillSpec(ModelSpec& spec)
{
    spec.setFringesResultId(3);
    spec.setContourLinesResultId(4);
    spec.setDisplacementResultId(5);
    spec.setTransformationResult(true);
    spec.setVisibilityResult(true);
    spec.setVectorResultIds({7, 6});
    // The overrides are entered with geometry 1 before geometry 0, so the ascending order expected
    // of the built texts cannot come from the order of entry.
    spec.setOverridePartFringesResultId(1, 2, 8);
    spec.setOverridePartFringesResultId(0, 12, 3);
    spec.setVisibleSetIds({9, 1});
    spec.setShowComplementOfVisibleSets(true);
    spec.setStateIds({2, 4});
    spec.modeShapeAnimation().setFrameCount(16);
    spec.modeShapeAnimation().setAnimationMode(ModeShapeAnimation::HALF);
    spec.modeShapeAnimation().setInterpolationMode(ModeShapeAnimation::LINEAR);
    spec.modeShapeAnimation().setInterpolateScalars(false);
}

} // namespace

// Each key is a position in the handler's own list, so the order of these words fixes which
// definition a key number stands for. Moving a key without its definition would make the handler
// read and write the wrong property.
TEST(UgModelSpecPropertyHandlers, KeysStandForTheSchemaDefinitionsInTheirOwnOrder)
{
    EXPECT_EQ((std::vector<std::string>{"fringes_result_id", "contour_lines_result_id", "vector_result_ids",
                                        "displacement_result_id", "transformation_result", "visibility_result",
                                        "per_part_fringes_result_ids"}),
              ugKeywordsOf<ResultSelectionPropertyHandlerPrivate>(7));
    EXPECT_EQ((std::vector<std::string>{"show_complement", "visible_set_ids"}),
              ugKeywordsOf<SetPropertyHandlerPrivate>(2))
            << "the reverse of the schema's order";
    EXPECT_EQ((std::vector<std::string>{"state_ids", "num_mode_shape_frames", "mode_shape_animation_type",
                                        "mode_shape_interpolation_type", "mode_shape_interpolate_scalars"}),
              ugKeywordsOf<StateSelectionPropertyHandlerPrivate>(5));
    EXPECT_EQ("set_selection", SetPropertyHandler::propertySetClassType().toStdString());
    EXPECT_EQ("state_selection", StateSelectionPropertyHandler::propertySetClassType().toStdString());
}

// Three handlers each write their part of one spec into their own property set, and the same sets
// are then applied to a new spec. A choice survives only if the build and the apply side agree on
// its key and its form.
TEST(UgModelSpecPropertyHandlers, BuiltSetsRestoreEveryChoiceOnAClearedSpec)
{
    ModelSpec built;
    ugFillSpec(built);
    qln::PtrRef<qln::PropertySet> results = ugSet("result_selection");
    qln::PtrRef<qln::PropertySet> sets = ugSet("set_selection");
    qln::PtrRef<qln::PropertySet> states = ugSet("state_selection");
    ResultSelectionPropertyHandler(results.p()).buildProperties(built);
    SetPropertyHandler(sets.p()).buildProperties(built);
    StateSelectionPropertyHandler(states.p()).buildProperties(built);
    // Each override becomes one text of geometry index, part id and result id, so result 8 for
    // part 2 of geometry 1 is written as 1,2,8.
    EXPECT_EQ(ugTexts({"0,12,3", "1,2,8"}), results->value("per_part_fringes_result_ids"))
            << "ascending by geometry index, then part id";
    // What the handlers build must also satisfy the schema, which a matching round trip alone
    // would not show.
    for (const qln::PropertySet* set : {results.p(), sets.p(), states.p()})
        EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*set));

    // This spec starts with the defaults, so a value that matches below can have come only from
    // the property sets. The handlers run one after another on it, and none may reset what another
    // has written.
    ModelSpec applied;
    ResultSelectionPropertyHandler(results.p()).applyToModelSpec(&applied);
    SetPropertyHandler(sets.p()).applyToModelSpec(&applied);
    StateSelectionPropertyHandler(states.p()).applyToModelSpec(&applied);
    EXPECT_EQ(3, applied.fringesResultId());
    EXPECT_EQ(4, applied.contourLinesResultId());
    EXPECT_EQ(5, applied.displacementResultId());
    EXPECT_TRUE(applied.transformationResult());
    EXPECT_TRUE(applied.visibilityResult());
    EXPECT_EQ((std::vector<int>{7, 6}), applied.vectorResultIds());
    // The maps are compared as a whole, so an override too many would be noticed as well as one
    // that is missing.
    EXPECT_EQ(built.internal_partFringesResultIdMap(), applied.internal_partFringesResultIdMap());
    EXPECT_EQ((std::vector<int>{9, 1}), applied.visibleSetIds());
    EXPECT_TRUE(applied.showComplementOfVisibleSets());
    EXPECT_EQ((std::vector<int>{2, 4}), applied.stateIds());
    EXPECT_EQ(16u, applied.modeShapeAnimation().frameCount());
    EXPECT_EQ(ModeShapeAnimation::HALF, applied.modeShapeAnimation().animationMode());
    EXPECT_EQ(ModeShapeAnimation::LINEAR, applied.modeShapeAnimation().interpolationMode());
    EXPECT_FALSE(applied.modeShapeAnimation().interpolateScalars());
}

// Each row applies a set that holds a single key. This shows that a handler leaves alone the
// choices whose keys are absent, instead of writing defaults over them.
TEST(UgModelSpecPropertyHandlers, EachResultKeyAppliedAloneChangesOnlyItsChoice)
{
    struct Case
    {
        const char* keyword;
        qln::Variant value;
        std::function<bool(const ModelSpec&)> changed;
    };
    const std::vector<Case> cases = {
            {"fringes_result_id", qln::Variant(3), [](const ModelSpec& s) { return s.fringesResultId() == 3; }},
            {"contour_lines_result_id", qln::Variant(4), [](const ModelSpec& s) { return s.contourLinesResultId() == 4; }},
            {"displacement_result_id", qln::Variant(5), [](const ModelSpec& s) { return s.displacementResultId() == 5; }},
            {"transformation_result", qln::Variant(true), [](const ModelSpec& s) { return s.transformationResult(); }},
            {"visibility_result", qln::Variant(true), [](const ModelSpec& s) { return s.visibilityResult(); }},
            {"vector_result_ids", ugInts({}), [](const ModelSpec& s) { return s.vectorResultIds().empty(); }},
            {"per_part_fringes_result_ids", ugTexts({"0,1,2"}),
             [](const ModelSpec& s) { return s.overridePartFringesResultId(0, 1) == 2; }}};
    for (const Case& c : cases)
    {
        ModelSpec spec;
        // The spec starts with a vector id because the row for the vectors applies an empty list,
        // whose effect could not be seen on a spec that has none.
        spec.setVectorResultIds({8});
        const ModelSpec& before = spec;
        EXPECT_FALSE(c.changed(before)) << c.keyword;
        qln::PtrRef<qln::PropertySet> set = ugSet("result_selection");
        set->setValue(c.keyword, c.value);
        ResultSelectionPropertyHandler(set.p()).applyToModelSpec(&spec);
        EXPECT_TRUE(c.changed(spec)) << c.keyword;
        // Counts how many choices differ from the starting state. Each comparison or flag adds 0
        // or 1 and the map adds its number of entries, so the row with 0,1,2 gives 1 from the map
        // and 0 from the rest.
        const int changedCount = (spec.fringesResultId() != -1) + (spec.contourLinesResultId() != -1) +
                                 (spec.displacementResultId() != -1) + spec.transformationResult() +
                                 spec.visibilityResult() + (spec.vectorResultIds() != std::vector<int>{8}) +
                                 static_cast<int>(spec.internal_partFringesResultIdMap().size());
        EXPECT_EQ(1, changedCount) << c.keyword;
    }
}

// A text is taken when it holds exactly three whole numbers with none below zero; blanks around a
// number do no harm. Anything else is passed over, including an entry that is no text at all. A
// result of -1 is refused here, although the setter on the spec accepts it as an override.
TEST(UgModelSpecPropertyHandlers, PerPartTextsNamePartAndResultOrArePassedOver)
{
    struct Case
    {
        qln::Variant entry;
        int expected; // the override of part 12 of geometry 0 afterwards
    };
    // Part 12 of geometry 0 already has the override 5, so the outcome separates the two cases: 3
    // means the text was applied and 5 means it was passed over.
    const std::vector<Case> cases = {{qln::Variant("0,12,3"), 3},    {qln::Variant(" 0, 12 ,3 "), 3},
                                     {qln::Variant("0,12"), 5},      {qln::Variant("0,12,3,4"), 5},
                                     {qln::Variant("0,12,-1"), 5},   {qln::Variant("-1,12,3"), 5},
                                     {qln::Variant("x,12,3"), 5},    {qln::Variant("0,,12,3"), 5},
                                     {qln::Variant("0,12,3x"), 5},   {qln::Variant(), 5},
                                     {qln::Variant(12), 5},          {qln::Variant("0,-12,3"), 5}};
    for (const Case& c : cases)
    {
        ModelSpec spec;
        spec.setOverridePartFringesResultId(0, 12, 5);
        qln::PtrRef<qln::PropertySet> set = ugSet("result_selection");
        set->setValue("per_part_fringes_result_ids", qln::Variant(std::vector<qln::Variant>{c.entry}));
        ResultSelectionPropertyHandler(set.p()).applyToModelSpec(&spec);
        EXPECT_EQ(c.expected, spec.overridePartFringesResultId(0, 12)) << c.entry.stringValue().toStdString();
        // The size shows that a refused text has not left an entry under some other key. If
        // 0,-12,3 were taken, for instance, part 12 would still read 5 but the map would hold two
        // entries.
        EXPECT_EQ(1u, spec.internal_partFringesResultIdMap().size()) << c.entry.stringValue().toStdString();
    }
}

// A geometry index below -1 is no index: passed over like -1, not widened
// to a huge unsigned index.
TEST(UgModelSpecPropertyHandlers, GeometryIndexBelowMinusOneIsPassedOver)
{
    ModelSpec spec;
    qln::PtrRef<qln::PropertySet> set = ugSet("result_selection");
    // The good entry comes last, so the test also shows that the entries before it do not end the
    // reading of the list. The second text begins with the smallest 32-bit integer.
    set->setValue("per_part_fringes_result_ids", ugTexts({"-2,12,3", "-2147483648,1,1", "1,1,1"}));
    ResultSelectionPropertyHandler(set.p()).applyToModelSpec(&spec);
    const std::map<std::pair<size_t, int>, int> expected = {{{1, 1}, 1}};
    EXPECT_EQ(expected, spec.internal_partFringesResultIdMap());
}

// An absent key means no statement and keeps the current list, while an empty list is a statement
// and clears it. A handler that treated the two alike would either wipe ids that nobody mentioned
// or make it impossible to clear them.
TEST(UgModelSpecPropertyHandlers, AnEmptyListClearsAndAnAbsentKeyKeeps)
{
    ModelSpec spec;
    spec.setVectorResultIds({1, 2});
    spec.setVisibleSetIds({3});
    spec.setStateIds({4});
    qln::PtrRef<qln::PropertySet> results = ugSet("result_selection");
    qln::PtrRef<qln::PropertySet> sets = ugSet("set_selection");
    qln::PtrRef<qln::PropertySet> states = ugSet("state_selection");
    // The sets have no keys yet, so this first round must change nothing.
    ResultSelectionPropertyHandler(results.p()).applyToModelSpec(&spec);
    SetPropertyHandler(sets.p()).applyToModelSpec(&spec);
    StateSelectionPropertyHandler(states.p()).applyToModelSpec(&spec);
    EXPECT_EQ((std::vector<int>{1, 2}), spec.vectorResultIds());
    EXPECT_EQ((std::vector<int>{3}), spec.visibleSetIds());
    EXPECT_EQ((std::vector<int>{4}), spec.stateIds());
    // The same three sets now carry an empty list each, and the same calls must clear what they
    // kept before.
    results->setValue("vector_result_ids", ugInts({}));
    sets->setValue("visible_set_ids", ugInts({}));
    states->setValue("state_ids", ugInts({}));
    ResultSelectionPropertyHandler(results.p()).applyToModelSpec(&spec);
    SetPropertyHandler(sets.p()).applyToModelSpec(&spec);
    StateSelectionPropertyHandler(states.p()).applyToModelSpec(&spec);
    EXPECT_TRUE(spec.vectorResultIds().empty());
    EXPECT_TRUE(spec.visibleSetIds().empty());
    EXPECT_TRUE(spec.stateIds().empty());
}

// With a frame count of 0 the four mode-shape keys are left out of the set. The state list is
// written even when it is empty, so that applying the set clears the states of the target.
TEST(UgModelSpecPropertyHandlers, WithoutModeShapeFramesOnlyTheStateListIsBuilt)
{
    ModelSpec spec;
    qln::PtrRef<qln::PropertySet> set = ugSet("state_selection");
    StateSelectionPropertyHandler(set.p()).buildProperties(spec);
    ASSERT_EQ(1u, set->count());
    EXPECT_EQ(ugInts({}), set->value("state_ids"));
}

TEST(UgModelSpecPropertyHandlers, ModeShapeWordsMatchExactlyBothWays)
{
    using P = StateSelectionPropertyHandlerPrivate;
    const std::vector<std::pair<const char*, ModeShapeAnimation::AnimationType>> animation = {
            {"quarter", ModeShapeAnimation::QUARTER}, {"half", ModeShapeAnimation::HALF}, {"full", ModeShapeAnimation::FULL}};
    const std::vector<std::pair<const char*, ModeShapeAnimation::InterpolationType>> interpolation = {
            {"linear", ModeShapeAnimation::LINEAR}, {"sine", ModeShapeAnimation::SINE}};
    // The collector is in place before the first conversion, so the check that no warnings came
    // covers every known word in both directions.
    ugprop::UgWarnings warnings;
    for (const auto& w : animation)
    {
        EXPECT_EQ(w.second, P::animationTypeStringToEnum(w.first));
        EXPECT_EQ(w.first, P::animationTypeEnumToString(w.second).toStdString());
    }
    for (const auto& w : interpolation)
    {
        EXPECT_EQ(w.second, P::interpolationTypeStringToEnum(w.first));
        EXPECT_EQ(w.first, P::interpolationTypeEnumToString(w.second).toStdString());
    }
    EXPECT_TRUE(warnings.messages().empty());
    // Numbers outside the enumerations turn into the words for the default types, full and sine.
    // These conversions come after the warnings were checked, so nothing is stated about warnings
    // for them.
    EXPECT_EQ("full", P::animationTypeEnumToString(static_cast<ModeShapeAnimation::AnimationType>(7)).toStdString());
    EXPECT_EQ("sine",
              P::interpolationTypeEnumToString(static_cast<ModeShapeAnimation::InterpolationType>(-1)).toStdString());
}

// Words are compared with their case, so Half is as unknown as cosine. An unknown word does not
// keep the current setting: it warns and puts the default in its place.
TEST(UgModelSpecPropertyHandlers, UnknownModeShapeWordsWarnAndFallBack)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("state_selection");
    set->setValue("mode_shape_animation_type", qln::Variant("Half"));
    set->setValue("mode_shape_interpolation_type", qln::Variant("cosine"));
    ModelSpec spec;
    // Both settings start away from the defaults; otherwise a fallback to FULL and SINE would look
    // the same as a handler that left them alone.
    spec.modeShapeAnimation().setAnimationMode(ModeShapeAnimation::QUARTER);
    spec.modeShapeAnimation().setInterpolationMode(ModeShapeAnimation::LINEAR);
    {
        // The collector lives in this block only, so it is gone before the warnings are switched
        // off for the second round.
        ugprop::UgWarnings warnings;
        StateSelectionPropertyHandler(set.p()).applyToModelSpec(&spec);
        EXPECT_EQ((std::vector<std::string>{"Unknown value for MODE_SHAPE_ANIMATION_TYPE.",
                                            "Unknown value for MODE_SHAPE_INTERPOLATION_TYPE."}),
                  warnings.messages());
        warnings.expectWarningsFrom("qlnUgStateSelectionPropertyHandler.cpp");
    }
    EXPECT_EQ(ModeShapeAnimation::FULL, spec.modeShapeAnimation().animationMode());
    EXPECT_EQ(ModeShapeAnimation::SINE, spec.modeShapeAnimation().interpolationMode());
    // With warnings switched off the same set is applied again, and no message may be issued.
    ugprop::UgWarningsOff off;
    StateSelectionPropertyHandler(set.p()).applyToModelSpec(&spec);
    EXPECT_EQ(0u, off.count());
}

// A negative frame count is no count: skipped with a warning, not widened
// to a huge unsigned one.
TEST(UgModelSpecPropertyHandlers, NegativeModeShapeFrameCountIsSkipped)
{
    ModelSpec spec;
    // A count of 8 is neither the default nor the value applied, so keeping it can be told from a
    // reset to 0.
    spec.modeShapeAnimation().setFrameCount(8);
    qln::PtrRef<qln::PropertySet> set = ugSet("state_selection");
    set->setValue("num_mode_shape_frames", qln::Variant(-1));
    set->setValue("mode_shape_interpolate_scalars", qln::Variant(false));
    ugprop::UgWarnings warnings;
    StateSelectionPropertyHandler(set.p()).applyToModelSpec(&spec);
    EXPECT_EQ(8u, spec.modeShapeAnimation().frameCount());
    EXPECT_FALSE(spec.modeShapeAnimation().interpolateScalars()) << "the other keys still apply";
    // The text is compared in full, and it names the setting differently from the key
    // num_mode_shape_frames. Rewording the message means changing it here too.
    EXPECT_EQ((std::vector<std::string>{"Negative value for MODE_SHAPE_NUM_FRAMES ignored."}), warnings.messages());
    // Zero is a proper count and must pass the test for negative values. It replaces the 8, which
    // leaves the spec without mode-shape frames.
    set->setValue("num_mode_shape_frames", qln::Variant(0));
    StateSelectionPropertyHandler(set.p()).applyToModelSpec(&spec);
    EXPECT_EQ(0u, spec.modeShapeAnimation().frameCount());
}
