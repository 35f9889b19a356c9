// The model spec: construction values, the setters that only
// store, the per-part fringes overrides (which clear() keeps), the default
// results and the removal of what the owning model's source does not offer;
// the mode-shape animation settings.

#include "UgModelTestSupport.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgModelSpec.h"
#include "qlnUgUnstructGridModel.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIntArray.h"

#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

// For the single result ids -1 stands for no result, while the lists express the same by being
// empty. The test of clear() further down expects these same values again.
TEST(UgModelSpec, ANewSpecificationShowsNothing)
{
    ModelSpec spec;
    EXPECT_TRUE(spec.stateIds().empty());
    EXPECT_EQ(-1, spec.fringesResultId());
    EXPECT_EQ(-1, spec.contourLinesResultId());
    EXPECT_EQ(-1, spec.displacementResultId());
    EXPECT_TRUE(spec.vectorResultIds().empty());
    EXPECT_TRUE(spec.visibleSetIds().empty());
    EXPECT_FALSE(spec.transformationResult());
    EXPECT_FALSE(spec.visibilityResult());
    EXPECT_FALSE(spec.showComplementOfVisibleSets());
    EXPECT_EQ(ModelSpec::PART_COLORS, spec.modelColorSource());
    EXPECT_TRUE(spec.internal_partFringesResultIdMap().empty());
    const ModeShapeAnimation& modeShape = spec.modeShapeAnimation();
    EXPECT_EQ(0u, modeShape.frameCount());
    EXPECT_TRUE(modeShape.interpolateScalars());
    EXPECT_EQ(ModeShapeAnimation::SINE, modeShape.interpolationMode());
    EXPECT_EQ(ModeShapeAnimation::FULL, modeShape.animationMode());
}

// The list setters store what they are given, without sorting it or removing repeats. The single
// setters replace the whole list: a valid id leaves a list of one, and a negative vector or set id
// leaves an empty one.
TEST(UgModelSpec, ListsKeepOrderAndDuplicatesAndSingleSettersTakeOnlyValidIds)
{
    ModelSpec spec;
    spec.setStateIds({3, 1, 3});
    EXPECT_EQ((std::vector<int>{3, 1, 3}), spec.stateIds());
    spec.setStateId(4);
    EXPECT_EQ(std::vector<int>{4}, spec.stateIds());

    spec.setVectorResultIds({7, 2, 7});
    EXPECT_EQ((std::vector<int>{7, 2, 7}), spec.vectorResultIds());
    spec.setVectorResultId(5);
    EXPECT_EQ(std::vector<int>{5}, spec.vectorResultIds());
    spec.setVectorResultId(-1);
    EXPECT_TRUE(spec.vectorResultIds().empty());

    spec.setVisibleSetIds({2, 9});
    EXPECT_EQ((std::vector<int>{2, 9}), spec.visibleSetIds());
    spec.setVisibleSetId(-3);
    EXPECT_TRUE(spec.visibleSetIds().empty());
    // Zero is a valid id, so the border between storing and clearing lies below it.
    spec.setVisibleSetId(0);
    EXPECT_EQ(std::vector<int>{0}, spec.visibleSetIds());
}

// States differ from vectors and sets here: a negative single state is reported by a check and is
// not a way to clear the list. To show no state, a caller has to pass an empty list.
TEST(UgModelSpec, ANegativeSingleStateIsRefusedByItsCheck)
{
    ugtest::ContinueAndRecord record;
    ModelSpec spec;
    spec.setStateId(-2);
    EXPECT_UG_CHECK(record, "stateId >= 0", "State ID must be zero or greater");
}

// The effective result of a part is its override if there is one for its geometry index and part
// id, and otherwise the general fringes result. An override of -1 counts as one, so it hides the
// fringes of that part while its neighbours keep theirs.
TEST(UgModelSpec, OverridesDecideTheEffectiveFringesOfTheirParts)
{
    ModelSpec spec;
    spec.setFringesResultId(7);
    spec.setOverridePartFringesResultId(0, 12, -1);
    EXPECT_EQ(-1, spec.effectiveFringesResultId(0, 12)) << "an override of -1 shows no fringes";
    EXPECT_EQ(7, spec.effectiveFringesResultId(0, 13));
    // The getter also returns -1 for a part without an override, so its result alone cannot tell
    // such a part from one whose fringes are switched off. The effective result can: 7 for part 13
    // but -1 for part 12.
    EXPECT_EQ(-1, spec.overridePartFringesResultId(0, 13));
    // The override of -1 adds nothing to this list, since it names no result that would have to be
    // loaded.
    EXPECT_EQ(std::vector<int>{7}, spec.allFringesResultIds());

    spec.setFringesResultId(9);
    spec.setOverridePartFringesResultId(1, 12, 4);
    spec.setOverridePartFringesResultId(0, 12, 9);
    EXPECT_EQ(4, spec.effectiveFringesResultId(1, 12));
    // Result 9 is in use twice, as the general result and for part 12 of geometry 0, but is listed
    // once. The ids come in ascending order, not in the order of the map, which would put 9 before
    // 4.
    EXPECT_EQ((std::vector<int>{4, 9}), spec.allFringesResultIds());
    const auto map = spec.internal_partFringesResultIdMap();
    ASSERT_EQ(2u, map.size());
    // Both entries have part id 12, so the geometry index alone decides which comes first.
    EXPECT_EQ(std::make_pair(size_t(0), 12), map.begin()->first) << "ordered by geometry index, then part id";

    spec.setFringesResultId(-1);
    // The overrides have to be removed by their own call, since setting the general result to -1
    // does not touch them.
    spec.removeAllOverridePartFringesResultIds();
    EXPECT_TRUE(spec.allFringesResultIds().empty());
}

// Each setting is first moved away from its starting value, so that a field which clear() forgets
// would be noticed.
TEST(UgModelSpec, ClearKeepsTheOverridesAndResetsEverythingElse)
{
    ModelSpec spec;
    spec.setStateIds({1, 2});
    spec.setFringesResultId(1);
    spec.setContourLinesResultId(2);
    spec.setVectorResultIds({3});
    spec.setDisplacementResultId(4);
    spec.setTransformationResult(true);
    spec.setVisibilityResult(true);
    spec.setVisibleSetIds({5});
    spec.setShowComplementOfVisibleSets(true);
    spec.setModelColorSource(ModelSpec::ELEMENT_TYPES);
    spec.modeShapeAnimation().setFrameCount(8);
    spec.modeShapeAnimation().setInterpolateScalars(false);
    spec.modeShapeAnimation().setInterpolationMode(ModeShapeAnimation::LINEAR);
    spec.modeShapeAnimation().setAnimationMode(ModeShapeAnimation::HALF);
    spec.setOverridePartFringesResultId(0, 10, 6);
    spec.clear();
    EXPECT_TRUE(spec.stateIds().empty());
    EXPECT_EQ(-1, spec.fringesResultId());
    EXPECT_EQ(-1, spec.contourLinesResultId());
    EXPECT_TRUE(spec.vectorResultIds().empty());
    EXPECT_EQ(-1, spec.displacementResultId());
    EXPECT_FALSE(spec.transformationResult());
    EXPECT_FALSE(spec.visibilityResult());
    EXPECT_TRUE(spec.visibleSetIds().empty());
    EXPECT_FALSE(spec.showComplementOfVisibleSets());
    EXPECT_EQ(ModelSpec::PART_COLORS, spec.modelColorSource());
    EXPECT_EQ(0u, spec.modeShapeAnimation().frameCount());
    EXPECT_TRUE(spec.modeShapeAnimation().interpolateScalars());
    EXPECT_EQ(ModeShapeAnimation::SINE, spec.modeShapeAnimation().interpolationMode());
    EXPECT_EQ(ModeShapeAnimation::FULL, spec.modeShapeAnimation().animationMode());
    EXPECT_EQ(6, spec.overridePartFringesResultId(0, 10)) << "clear keeps the overrides";
    // After clear() the spec can thus still ask for fringes, here result 6 for one part. Code that
    // wants an entirely empty spec must remove the overrides as well.
    EXPECT_EQ(std::vector<int>{6}, spec.allFringesResultIds());
}

// Mended: both operations need the owning model's source; a spec
// of no model is left as it was (after the check's report for the removal).
TEST(UgModelSpec, ASpecificationOfNoModelIsLeftAlone)
{
    ModelSpec spec;
    spec.setStateIds({1, 99});
    spec.setFringesResultId(42);
    // Without a model there is no source to take defaults from, so this call must return with the
    // spec unchanged.
    spec.setDefaultResults();
    // The recorder is made just before the removal, so the report checked below belongs to that
    // call.
    ugtest::ContinueAndRecord record;
    spec.removeInvalidSpecifications();
    EXPECT_UG_CHECK(record, "m_model", "");
    EXPECT_EQ((std::vector<int>{1, 99}), spec.stateIds());
    EXPECT_EQ(42, spec.fringesResultId());
    EXPECT_FALSE(spec.transformationResult());
}

// This spec has a model, but the model has no data source, so no id can be confirmed and the
// states and results are reset. The overrides remain, just as they do after clear().
TEST(UgModelSpec, RemovingInvalidIdsWithoutADataSourceClears)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ModelSpec& spec = model->modelSpec();
    spec.setStateIds({1});
    spec.setFringesResultId(1);
    spec.setOverridePartFringesResultId(0, 10, 1);
    spec.removeInvalidSpecifications();
    EXPECT_TRUE(spec.stateIds().empty());
    EXPECT_EQ(-1, spec.fringesResultId());
    EXPECT_EQ(1, spec.overridePartFringesResultId(0, 10));
}

// The counting reader lists scalars 1 and 5, vector 2, displacement 1 and
// a transformation result, every state all of them; no element sets.
TEST(UgModelSpec, RemovingInvalidIdsKeepsWhatEveryListedStateOffers)
{
    UgReaderModel m;
    DataSourceDirectory* dir = m.source->directory();
    ModelSpec& spec = m.model->modelSpec();
    // The rows below count on scalar 1 being offered in state 1. If the reader ever lists
    // something else, the test stops here and not in a confusing row.
    ASSERT_TRUE(dir->hasScalarResult(1, 1));

    // The first group of fields is what the spec asks for, and the fields beginning with kept are
    // what must remain after the removal.
    struct Case
    {
        const char* what;
        std::vector<int> states;
        int fringes, contour, displacement;
        std::vector<int> vectors, sets;
        std::vector<int> keptStates;
        int keptFringes, keptContour, keptDisplacement;
        std::vector<int> keptVectors;
    };
    // In the second row states 9 and 8 go, leaving 2, 1 in their given order. Scalar 77 and
    // displacement 6 become -1, and vector 99 is dropped while both entries of 2 stay. In the last
    // row no state remains, yet vector 99 is still removed, so an empty state list does not let
    // every id through.
    const Case cases[] = {
        {"all known", {3, 1}, 1, 5, 1, {2}, {}, {3, 1}, 1, 5, 1, {2}},
        {"unknown ids dropped in order", {9, 2, 8, 1}, 77, 1, 6, {99, 2, 2}, {}, {2, 1}, -1, 1, -1, {2, 2}},
        {"-1 counts as known", {1}, -1, -1, -1, {-1}, {}, {1}, -1, -1, -1, {-1}},
        {"no states keeps known results", {42}, 1, 5, 1, {2, 99}, {}, {}, 1, 5, 1, {2}},
    };
    // One spec serves all the rows, so each of them sets every value again, including the visible
    // sets that the row before has emptied.
    for (const Case& c : cases)
    {
        spec.setStateIds(c.states);
        spec.setFringesResultId(c.fringes);
        spec.setContourLinesResultId(c.contour);
        spec.setDisplacementResultId(c.displacement);
        spec.setVectorResultIds(c.vectors);
        spec.setVisibleSetIds({3, 4});
        spec.setVisibilityResult(true);
        spec.setShowComplementOfVisibleSets(true);
        spec.removeInvalidSpecifications();
        EXPECT_EQ(c.keptStates, spec.stateIds()) << c.what;
        EXPECT_EQ(c.keptFringes, spec.fringesResultId()) << c.what;
        EXPECT_EQ(c.keptContour, spec.contourLinesResultId()) << c.what;
        EXPECT_EQ(c.keptDisplacement, spec.displacementResultId()) << c.what;
        EXPECT_EQ(c.keptVectors, spec.vectorResultIds()) << c.what;
        EXPECT_TRUE(spec.visibleSetIds().empty()) << c.what << ": the reader lists no sets";
        EXPECT_TRUE(spec.visibilityResult()) << c.what << ": left as it was";
        EXPECT_TRUE(spec.showComplementOfVisibleSets()) << c.what;
    }
}

TEST(UgModelSpec, AResultMissingInOneListedStateIsDropped)
{
    UgReaderModel m;
    // State 2 lists scalar 1 and vector 9 only: it lacks the vector 2 and
    // the scalar 5.
    KRDataStateInfo* state2 = m.source->internal_database()->GetMetaData()->GetStates().GetByID(2);
    // The lists of this state are replaced below through the pointer, so it must have been found.
    ASSERT_NE(nullptr, state2);
    KRIntArray scalars, vectors;
    scalars.AddGrow(1);
    vectors.AddGrow(9);
    state2->SetScalarResultIDs(&scalars);
    state2->SetVectorResultIDs(&vectors);
    ModelSpec& spec = m.model->modelSpec();
    // A result has to be offered by every listed state. States 1 and 3 still have scalar 5 and
    // vector 2, but state 2 does not, and that one gap is enough to drop them.
    spec.setStateIds({1, 2, 3});
    spec.setFringesResultId(5);
    spec.setContourLinesResultId(1);
    spec.setVectorResultIds({2});
    spec.setDisplacementResultId(1);
    spec.removeInvalidSpecifications();
    EXPECT_EQ(-1, spec.fringesResultId());
    EXPECT_EQ(1, spec.contourLinesResultId());
    EXPECT_TRUE(spec.vectorResultIds().empty());
    // The displacement survives because the lists changed above were those of the scalars and
    // vectors.
    EXPECT_EQ(1, spec.displacementResultId());
}

// The flag that remains is the one asked for combined with what the source has. The third row
// matters as much as the second: a source with a transformation must not switch on a flag that
// nobody asked for.
TEST(UgModelSpec, TheTransformationFlagStaysOnlyWhenTheSourceHasOne)
{
    struct Case
    {
        bool sourceHas, asked, kept;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}, Case{false, false, false}})
    {
        // Each row gets its own model and source, so a directory flag set for one row cannot reach
        // the next.
        UgReaderModel m;
        m.source->directory()->setTransformationResult(c.sourceHas);
        ModelSpec& spec = m.model->modelSpec();
        spec.setStateIds({1});
        spec.setTransformationResult(c.asked);
        spec.removeInvalidSpecifications();
        EXPECT_EQ(c.kept, spec.transformationResult()) << c.sourceHas << c.asked;
    }
}

TEST(UgModelSpec, DefaultResultsComeFromTheSource)
{
    // The native-format states model, its displacement 4 marked to load by
    // default.
    const std::string path = ugtest::ugModelKrfFile("ug-model-spec-defaults", 2);
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(5);
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    KRDataResultInfo* displacement = source->internal_database()->GetMetaData()->GetDisplacements().GetByID(4);
    ASSERT_NE(nullptr, displacement);
    // The mark is set in the metadata after the file has been opened, and the source already
    // reports the displacement as its default in the next line.
    displacement->SetLoadDefault(true);
    ASSERT_EQ(4, source->defaultDispacementResultId());
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    DataSourceDirectory* dir = source->directory();
    ModelSpec& spec = model->modelSpec();
    spec.setFringesResultId(1);
    spec.setVectorResultIds({3});
    // Both flags are set to the opposite of what the source says, so setDefaultResults() has to
    // change them whichever way the source is set.
    spec.setTransformationResult(!dir->transformationResult());
    spec.setVisibilityResult(!dir->visibilityResult());

    // No state: the displacement is looked for in state -1, which no source has.
    spec.setDefaultResults();
    EXPECT_EQ(-1, spec.displacementResultId());
    EXPECT_EQ(dir->transformationResult(), spec.transformationResult());
    EXPECT_EQ(dir->visibilityResult(), spec.visibilityResult());

    // Now that states are listed, the default displacement 4 can be found. The same call gave -1 a
    // moment ago, so the states have to be set before the defaults are asked for.
    spec.setStateIds({2, 1});
    spec.setDefaultResults();
    EXPECT_EQ(4, spec.displacementResultId());
    // The fringes, the vectors and the states are the caller's own choices and must come through
    // the call unchanged.
    EXPECT_EQ(1, spec.fringesResultId()) << "only the defaults change";
    EXPECT_EQ(std::vector<int>{3}, spec.vectorResultIds());
    EXPECT_EQ((std::vector<int>{2, 1}), spec.stateIds());

    // A source without a default displacement leaves the id as it was.
    UgReaderModel m;
    // This makes sure that the reader really names no default displacement; otherwise the kept id
    // of 1 below would prove nothing.
    ASSERT_EQ(-1, m.source->defaultDispacementResultId());
    m.model->modelSpec().setStateIds({1});
    m.model->modelSpec().setDisplacementResultId(1);
    m.model->modelSpec().setDefaultResults();
    EXPECT_EQ(1, m.model->modelSpec().displacementResultId());
    // This flag was not set on the spec, so it shows that the defaults were still taken over
    // although the displacement was left alone.
    EXPECT_TRUE(m.model->modelSpec().transformationResult());
}

// The object holds four independent values, and each is set to something other than its default
// before clear() is called. Afterwards they must equal those of a new spec: no frames, scalars
// interpolated, sine and full.
TEST(UgModeShapeAnimation, StoresWhatItIsGivenAndClears)
{
    ModeShapeAnimation animation;
    animation.setFrameCount(12);
    animation.setInterpolateScalars(false);
    animation.setInterpolationMode(ModeShapeAnimation::LINEAR);
    animation.setAnimationMode(ModeShapeAnimation::QUARTER);
    EXPECT_EQ(12u, animation.frameCount());
    EXPECT_FALSE(animation.interpolateScalars());
    EXPECT_EQ(ModeShapeAnimation::LINEAR, animation.interpolationMode());
    EXPECT_EQ(ModeShapeAnimation::QUARTER, animation.animationMode());
    animation.clear();
    EXPECT_EQ(0u, animation.frameCount());
    EXPECT_TRUE(animation.interpolateScalars());
    EXPECT_EQ(ModeShapeAnimation::SINE, animation.interpolationMode());
    EXPECT_EQ(ModeShapeAnimation::FULL, animation.animationMode());
}
