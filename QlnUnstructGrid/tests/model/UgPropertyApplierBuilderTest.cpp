// The property builder's order of sets and the applier's rows, on a model
// over the counting reader (scalar results 1 and 5, vector result 2, parts
// 10 and 20 of one geometry): which sets are written in which order with
// which context, what each applied set is applied to, the warnings of sets
// that cannot be placed (exactly, with the code location of applyToModel),
// the viewer values and a null collection.

#include "UgModelTestSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "qlnUgColorMapper.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsovolume.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartSettings.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgPropertyApplierKRFx.h"
#include "qlnUgPropertyBuilder.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgVectorSettings.h"
#include "qlnUgViewClippingPlanePropertyHandler.h"
#include "qlnUgViewerPropertyHandler.h"

#include "qlnImageResources.h"
#include "qlnPropertySetCollection.h"
#include "qlnImage.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisOverlayImage.h"
#include "qlnVisView.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;

namespace {

using UgSets = qln::PtrRef<qln::PropertySetCollection>;

// The counting reader's model: scalar results 1 and 5, vector result 2,
// parts 10 and 20 of geometry 0.
struct UgApplierModel : ugtest::UgReaderModel
{
};

// Flattens a collection to its class types in collection order, so one vector comparison checks
// the number, the kinds and the sequence of the sets at once. Contexts and values are not part of
// it; tests that care about those read the sets by index afterwards.
std::vector<std::string> ugClassTypes(const qln::PropertySetCollection& sets)
{
    std::vector<std::string> types;
    for (size_t i = 0; i < sets.count(); ++i) types.push_back(sets.propertySet(i)->classType().toStdString());
    return types;
}

// Builds into a fresh collection, so indices in the result count from the first set the builder
// wrote. EXPECT_TRUE does not stop the test: when addFromModel reports false, the collection is
// still returned and the caller's own comparison runs too. The returned reference keeps the
// collection alive after the local builder is gone.
UgSets ugBuild(const UnstructGridModel& model)
{
    UgSets sets = new qln::PropertySetCollection;
    PropertyBuilder builder(sets.p(), nullptr);
    EXPECT_TRUE(builder.addFromModel(model));
    return sets;
}

// Gives a set that holds nothing but its result context. The id is not checked here, so the same
// helper serves for results the model has (5) and for ones it lacks (99).
qln::PtrRef<qln::PropertySet> ugContextSet(const char* classType, int resultId)
{
    qln::PtrRef<qln::PropertySet> set = ugSet(classType);
    set->setValue("context_result_id", qln::Variant(resultId));
    return set;
}

// The index is stored unsigned and the part id signed, the same variant types the builder test
// expects back (0u and 20). No setting is included; a test that wants an effect adds one, such as
// "visible".
qln::PtrRef<qln::PropertySet> ugPartSet(unsigned int geometryIndex, int partId)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("part_settings");
    set->setValue("context_geometry_index", qln::Variant(geometryIndex));
    set->setValue("context_part_id", qln::Variant(partId));
    return set;
}

} // namespace

// Separates results that are in use from results that have settings. Scalar result 5 is used
// twice, by the fringes and by the plane, and still gives one group of three sets; vector result 2
// is used by the plane, but nobody asks for its settings.
TEST(UgPropertyBuilder, WritesTheModelsSetsInItsOrderWithTheirContexts)
{
    UgApplierModel m;
    UnstructGridModel& model = *m.model;
    model.modelSpec().setFringesResultId(5);
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setMapScalarResultId(5);
    // Brings vector result 2 into use without touching vectorSettings(2), which is what leaves the
    // builder nothing to write for it.
    plane->setMapVectorResultId(2);
    model.addCuttingPlane(plane.p());
    // The call matters as much as the check: asking for the settings makes them exist, and the
    // builder writes what exists. It has to be an ASSERT because the next line dereferences the
    // result.
    ASSERT_NE(nullptr, model.scalarSettings(5));
    model.scalarSettings(5)->colorMapper()->setTypeContinuous();
    // Asks for part 20 and leaves part 10 alone, so a single part_settings set is expected
    // although the geometry has two parts.
    ASSERT_NE(nullptr, model.partSettings(0, 20));

    UgSets sets = ugBuild(model);
    EXPECT_EQ((std::vector<std::string>{"result_selection", "set_selection", "state_selection", "scalar_settings",
                                        "color_mapper_continuous", "overlay_color_legend", "part_settings",
                                        "cutting_plane"}),
              ugClassTypes(*sets))
            << "no vector settings: result 2 is in use but has none";
    // Indices 3 to 5 are the scalar settings, the colour mapper and the legend of one result. Each
    // carries the context itself, so each can be placed without looking at its neighbours.
    for (size_t i = 3; i < 6; ++i)
        EXPECT_EQ(qln::Variant(5), sets->propertySet(i)->value("context_result_id")) << i;
    EXPECT_EQ(qln::Variant(0u), sets->propertySet(6)->value("context_geometry_index"));
    EXPECT_EQ(qln::Variant(20), sets->propertySet(6)->value("context_part_id"));
    // Must be asked through the existing... accessors and after the build: partSettings(0, 10)
    // could itself create what the check wants to find absent.
    EXPECT_EQ(nullptr, model.existingPartSettings(0, 10)) << "the builder creates no settings";
    EXPECT_EQ(nullptr, model.existingVectorSettings(2));
}

// The scalar ids in use are 5 (fringes), 5 (isosurface), 1 (isosurface map) and 5 (trace map), and
// the sets come out for 1, then 5. Vector result 2 is named by the model specification and by the
// trace group and gives one set.
TEST(UgPropertyBuilder, ResultIdsComeOnceInAscendingOrderAndMirroringOnlyWhenOn)
{
    UgApplierModel m;
    UnstructGridModel& model = *m.model;
    model.modelSpec().setFringesResultId(5);
    model.modelSpec().setVectorResultIds({2});
    qln::PtrRef<Isosurface> isosurface = new Isosurface;
    isosurface->setIsoScalarResultId(5);
    isosurface->setMapScalarResultId(1);
    model.addIsosurface(isosurface.p());
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setVectorResultId(2);
    group->setMapScalarResultId(5);
    model.addParticleTraceGroup(group.p());
    // The return value is dropped on purpose; the call is there so that result 5 has settings to
    // write. Result 5 is asked for before result 1, so an order by request would put it first and
    // fail the comparison.
    model.scalarSettings(5);
    // Gives result 1 explicit levels with unequal steps (1, then 2), while result 5 keeps the
    // mapper it starts with. The two results therefore show different mapper class types, and the
    // expected list also tells which group belongs to which result.
    model.scalarSettings(1)->colorMapper()->setTypeFilledContours({0.0, 1.0, 3.0});
    model.vectorSettings(2);

    const std::vector<std::string> withoutMirror = {"result_selection",
                                                    "set_selection",
                                                    "state_selection",
                                                    "scalar_settings",
                                                    "color_mapper_filled_contours",
                                                    "overlay_color_legend",
                                                    "scalar_settings",
                                                    "color_mapper_filled_contours_uniform",
                                                    "overlay_color_legend",
                                                    "vector_settings",
                                                    "isosurface",
                                                    "particle_trace_group"};
    UgSets sets = ugBuild(model);
    EXPECT_EQ(withoutMirror, ugClassTypes(*sets));
    // Each scalar result takes three sets, so the groups start at 3 (result 1) and 6 (result 5),
    // and the vector settings follow at 9.
    EXPECT_EQ(qln::Variant(1), sets->propertySet(3)->value("context_result_id"));
    EXPECT_EQ(qln::Variant(5), sets->propertySet(6)->value("context_result_id"));
    EXPECT_EQ(qln::Variant(2), sets->propertySet(9)->value("context_result_id"));

    // Switching mirroring on adds one set at index 3, after the three selections and before the
    // first scalar settings; the rest of the list keeps its order. The expectation is derived from
    // the first list, so a change of order needs editing in one place.
    model.mirrorSettings().enableMirroring(true);
    model.mirrorSettings().setNumberOfMirrorPasses(1);
    std::vector<std::string> withMirror = withoutMirror;
    withMirror.insert(withMirror.begin() + 3, "mirror_settings");
    EXPECT_EQ(withMirror, ugClassTypes(*ugBuild(model)));

    // Every call appends after what is there.
    PropertyBuilder builder(sets.p(), nullptr);
    // The collection still holds the 12 sets from before mirroring was on. This call adds the 13
    // of the mirrored model, so 25 are expected; a builder that replaced or merged sets would end
    // with fewer.
    EXPECT_TRUE(builder.addFromModel(model));
    EXPECT_EQ(withoutMirror.size() + withMirror.size(), sets->count());
}

// The three selections do not depend on a data source, and neither do the features. Settings of
// results and parts are absent from the list, and the features follow directly after the
// selections.
TEST(UgPropertyBuilder, AModelWithoutSourceGivesItsSelectionsAndFeatures)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // The temporary reference lets go at the end of the statement; from then on the plane lives by
    // the model's own reference. The same holds for the two features below.
    model->addCuttingPlane(qln::PtrRef<CuttingPlane>(new CuttingPlane).p());
    model->addIsovolume(qln::PtrRef<Isovolume>(new Isovolume).p());
    model->addParticleTraceGroup(qln::PtrRef<ParticleTraceGroup>(new ParticleTraceGroup).p());
    EXPECT_EQ((std::vector<std::string>{"result_selection", "set_selection", "state_selection", "cutting_plane",
                                        "isovolume", "particle_trace_group"}),
              ugClassTypes(*ugBuild(*model)));
}

TEST(UgPropertyBuilder, TheHaloColorGoesIntoTheFirstViewerSet)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->setHaloColor(qln::Color3f(0.0f, 1.0f, 0.5f));

    UgSets empty = new qln::PropertySetCollection;
    // With no viewer set to reuse, the builder has to add one to have a place for the colour.
    EXPECT_TRUE(PropertyBuilder(empty.p(), nullptr).addFromView(*view));
    ASSERT_EQ(1u, empty->countOfType("viewer"));
    EXPECT_EQ(qln::Variant(qln::Color3f(0.0f, 1.0f, 0.5f)), empty->propertySetOfType("viewer", 0)->value("halo_color"));

    // Two viewer sets, the first already holding a title, show both halves of the rule: the colour
    // is merged into the first without clearing it, and the second stays as empty as it was made.
    UgSets sets = new qln::PropertySetCollection;
    qln::PtrRef<qln::PropertySet> first = ugSet("viewer");
    first->setValue("view_title", qln::Variant("Kept"));
    qln::PtrRef<qln::PropertySet> second = ugSet("viewer");
    sets->addPropertySet(first.p());
    sets->addPropertySet(second.p());
    // Here the count is 2. The view has no clipping planes, so the build appends a camera and a
    // background set and the total becomes 4; a newly added viewer set would make it 5.
    const size_t before = sets->count();
    EXPECT_TRUE(PropertyBuilder(sets.p(), nullptr).addFromView(*view));
    EXPECT_EQ(2u, sets->countOfType("viewer")) << "no viewer set added";
    EXPECT_EQ(qln::Variant(qln::Color3f(0.0f, 1.0f, 0.5f)), first->value("halo_color"));
    EXPECT_EQ(qln::Variant("Kept"), first->value("view_title"));
    EXPECT_EQ(0u, second->count());
    EXPECT_EQ(before + 2, sets->count()) << "a camera and a background set";
}

// Feeds 15 sets that cannot be placed, two for each of the six result rows and three for parts,
// and expects 15 messages. They are compared as one list, so a missing, repeated or reordered
// warning fails, and the texts must match character for character.
TEST(UgPropertyApplierKRFx, WarnsExactlyAboutSetsItCannotPlace)
{
    UgApplierModel m;
    UgSets sets = new qln::PropertySetCollection;
    const char* const resultRows[] = {"vector_settings", "color_mapper_filled_contours_uniform",
                                      "color_mapper_filled_contours", "color_mapper_continuous",
                                      "overlay_color_legend", "scalar_settings"};
    for (const char* row : resultRows)
    {
        // The first set of each pair has no context at all and the second has one that leads
        // nowhere, since the two cases have separate messages.
        sets->addPropertySet(ugSet(row).p());
        // The comparison is between pointers, which works because row is copied from that same
        // array; it holds for "vector_settings" alone. That row gets id 1, which exists as a
        // scalar result but not as a vector result, so the lookup must go by kind and not just by
        // number. The others get 99, which no result has.
        sets->addPropertySet(ugContextSet(row, row == resultRows[0] ? 1 : 99).p());
    }
    sets->addPropertySet(ugSet("part_settings").p());
    // The model has one geometry, so 0 is the sole valid index. Index 3 lies well outside and
    // index 1 is the boundary, where the index equals the count. Both part ids exist in geometry
    // 0, so the index is what gets refused.
    sets->addPropertySet(ugPartSet(3, 10).p());
    sets->addPropertySet(ugPartSet(1, 20).p());

    ugprop::UgWarnings warnings;
    PropertyApplierKRFx(sets.p(), nullptr).applyToModel(m.model.p());
    EXPECT_EQ((std::vector<std::string>{
                      "Saw property set for vector settings, but unable to decode context.",
                      "Encountered property set with vector settings for a non-existing vector result (resultId=1)",
                      "Saw property set for color mapper (filled contours uniform), but unable to decode context.",
                      "Encountered property set with color mapper (filled contours uniform) for a non-existing scalar "
                      "result (resultId=99)",
                      "Saw property set for color mapper (filled contours), but unable to decode context.",
                      "Encountered property set with color mapper (filled contours) for a non-existing scalar result "
                      "(resultId=99)",
                      "Saw property set for color mapper (continuous), but unable to decode context.",
                      "Encountered property set with color mapper  (continuous) for a non-existing scalar result "
                      "(resultId=99)",
                      "Saw property set for overlay color legend, but unable to decode context.",
                      "Encountered property set with overlay color legend for a non-existing scalar result "
                      "(resultId=99)",
                      "Saw property set for scalar settings, but unable to decode context.",
                      "Encountered property set with scalar settings for a non-existing scalar result (resultId=99)",
                      "Saw property set for part settings, but unable to decode context.",
                      "Illegal geometry index for part settings: (geometryIndex=3, partId=10). Num geos: 1",
                      "Illegal geometry index for part settings: (geometryIndex=1, partId=20). Num geos: 1"}),
              warnings.messages());
    warnings.expectWarningsFrom("qlnUgPropertyApplierKRFx.cpp");
    // A refused set must leave no trace. The existing... accessors are used because they show
    // whether settings are there without making them.
    EXPECT_EQ(nullptr, m.model->existingVectorSettings(1));
    EXPECT_EQ(nullptr, m.model->existingScalarSettings(99));
    EXPECT_EQ(nullptr, m.model->existingPartSettings(3, 10));
}

// Without a source the number of geometries is 0, so even index 0 is out of range. The set ends in
// the ordinary warning, with "Num geos: 0", and not in a failure.
TEST(UgPropertyApplierKRFx, APartSetOnAModelWithoutSourceMeetsNoGeometry)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    UgSets sets = new qln::PropertySetCollection;
    sets->addPropertySet(ugPartSet(0, 10).p());
    ugprop::UgWarnings warnings;
    PropertyApplierKRFx(sets.p(), nullptr).applyToModel(model.p());
    EXPECT_EQ((std::vector<std::string>{
                      "Illegal geometry index for part settings: (geometryIndex=0, partId=10). Num geos: 0"}),
              warnings.messages());
}

TEST(UgPropertyApplierKRFx, AppliesEachSetToTheObjectItDescribes)
{
    UgApplierModel m;
    UnstructGridModel& model = *m.model;
    // This plane takes index 0 before anything is applied, so the planes made from sets are
    // expected at 1 and 2.
    model.addCuttingPlane(qln::PtrRef<CuttingPlane>(new CuttingPlane).p());

    UgSets sets = new qln::PropertySetCollection;
    qln::PtrRef<qln::PropertySet> selection = ugSet("result_selection");
    selection->setValue("fringes_result_id", qln::Variant(5));
    sets->addPropertySet(selection.p());
    // Two sets for the same result with opposite values. After both, the value must be false; if
    // the first alone acted, or the sets were applied in reverse, it would be true.
    qln::PtrRef<qln::PropertySet> firstScalar = ugContextSet("scalar_settings", 5);
    firstScalar->setValue("node_average", qln::Variant(true));
    qln::PtrRef<qln::PropertySet> secondScalar = ugContextSet("scalar_settings", 5);
    secondScalar->setValue("node_average", qln::Variant(false));
    sets->addPropertySet(firstScalar.p());
    sets->addPropertySet(secondScalar.p());
    qln::PtrRef<qln::PropertySet> part = ugPartSet(0, 20);
    part->setValue("visible", qln::Variant(false));
    sets->addPropertySet(part.p());
    // The x coordinates 1 and 2 tell the two planes apart, so the checks below cover the order in
    // which they are added as well as their number.
    for (double x : {1.0, 2.0})
    {
        qln::PtrRef<qln::PropertySet> planeSet = ugSet("cutting_plane");
        planeSet->setValue("point", qln::Variant(qln::Vec3d(x, 0, 0)));
        sets->addPropertySet(planeSet.p());
    }
    // These three sets hold no values. Their presence alone is enough for a feature to be added.
    sets->addPropertySet(ugSet("isosurface").p());
    sets->addPropertySet(ugSet("isovolume").p());
    sets->addPropertySet(ugSet("particle_trace_group").p());
    sets->addPropertySet(ugSet("camera").p());
    sets->addPropertySet(ugSet("viewer").p());

    ugprop::UgWarnings warnings;
    PropertyApplierKRFx applier(sets.p(), nullptr);
    applier.applyToModel(&model);
    EXPECT_EQ(std::vector<std::string>(), warnings.messages()) << "camera and viewer sets are passed over";
    EXPECT_EQ(5, model.modelSpec().fringesResultId());
    // Nothing in the test asked the model for these settings, so finding them shows that the
    // applier created them. The ASSERT guards the dereference on the next line.
    ASSERT_NE(nullptr, model.existingScalarSettings(5));
    EXPECT_FALSE(model.existingScalarSettings(5)->nodeAveragedValues()) << "the later set wins";
    ASSERT_NE(nullptr, model.existingPartSettings(0, 20));
    EXPECT_FALSE(model.existingPartSettings(0, 20)->visible());
    ASSERT_EQ(3u, model.cuttingPlaneCount()) << "the plane the model had stays";
    EXPECT_EQ(qln::Vec3d(1, 0, 0), model.cuttingPlane(1)->point());
    EXPECT_EQ(qln::Vec3d(2, 0, 0), model.cuttingPlane(2)->point());
    EXPECT_EQ(1u, model.isosurfaceCount());
    EXPECT_EQ(1u, model.isovolumeCount());
    EXPECT_EQ(1u, model.particleTraceGroupCount());

    // Feature sets append, so a second run gives 3 + 2 = 5 planes and 1 + 1 = 2 trace groups. A
    // caller who wants to replace the features has to remove the old ones before applying.
    applier.applyToModel(&model);
    EXPECT_EQ(5u, model.cuttingPlaneCount()) << "applying again adds the features again";
    EXPECT_EQ(2u, model.particleTraceGroupCount());

    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    // Read from the view beforehand, so the test does not depend on what the default halo colour
    // is.
    const qln::Color3f halo = view->haloColor();
    UgSets scalarsOnly = new qln::PropertySetCollection;
    // The counterpart of the camera and viewer sets above: a set meant for a model is passed over
    // when applying to a view.
    scalarsOnly->addPropertySet(ugContextSet("scalar_settings", 1).p());
    PropertyApplierKRFx(scalarsOnly.p(), nullptr).applyToView(view.p());
    EXPECT_EQ(halo, view->haloColor());
    EXPECT_EQ(0u, view->clipping()->planeCount());
}

// There are two layers of fallback. With no viewer set the applier answers with its own defaults
// (-1, DBL_MAX, an empty title, false); once a viewer set exists, a key missing from it gives the
// handler's value, which for the delays is 0. Callers who test for -1 learn that the set is
// missing, not the key.
TEST(UgPropertyApplierKRFx, ViewerValuesComeFromTheFirstViewerSet)
{
    UgSets sets = new qln::PropertySetCollection;
    {
        const PropertyApplierKRFx applier(sets.p(), nullptr);
        EXPECT_EQ("", applier.viewTitle().toStdString());
        EXPECT_EQ(DBL_MAX, applier.defaultFramesPerSecond());
        EXPECT_EQ(-1, applier.firstFrameDelay());
        EXPECT_EQ(-1, applier.lastFrameDelay());
        EXPECT_EQ(-1, applier.numberOfParticleTraceAnimationSteps());
        EXPECT_FALSE(applier.hasStartAnimation());
        EXPECT_EQ(-1, applier.animatedCuttingPlaneIndex());
        EXPECT_EQ(-1, applier.animatedCuttingPlaneFrameCount());
        EXPECT_EQ(DBL_MAX, applier.animatedCuttingPlaneDistancePerFrame());
    }
    // Puts another kind of set in front, so the first viewer set is not the first set of the
    // collection and has to be found by its type.
    sets->addPropertySet(ugSet("camera").p());
    qln::PtrRef<qln::PropertySet> first = ugSet("viewer");
    // The handler writes into the set it was given, so the values are in first when it joins the
    // collection. Both delays and the cutting plane frame count are left out on purpose.
    ViewerPropertyHandler handler(first.p());
    handler.setViewTitle("First");
    handler.setDefaultFramesPerSecond(24.0);
    handler.setNumberOfParticleTraceAnimationSteps(50);
    handler.setStartAnimation(true);
    handler.setAnimatedCuttingPlaneIndex(1);
    handler.setAnimatedCuttingPlaneDistancePerFrame(0.5);
    sets->addPropertySet(first.p());
    // Holds a different title and a delay the first set lacks. The expected delay is 0, not 100,
    // so values are not gathered across several viewer sets.
    qln::PtrRef<qln::PropertySet> second = ugSet("viewer");
    ViewerPropertyHandler(second.p()).setViewTitle("Second");
    ViewerPropertyHandler(second.p()).setFirstFrameDelay(100);
    sets->addPropertySet(second.p());

    const PropertyApplierKRFx applier(sets.p(), nullptr);
    EXPECT_EQ("First", applier.viewTitle().toStdString());
    EXPECT_EQ(24.0, applier.defaultFramesPerSecond());
    EXPECT_EQ(50, applier.numberOfParticleTraceAnimationSteps());
    EXPECT_TRUE(applier.hasStartAnimation());
    EXPECT_EQ(1, applier.animatedCuttingPlaneIndex());
    EXPECT_EQ(0.5, applier.animatedCuttingPlaneDistancePerFrame());
    // Keys the first set lacks give the handler's fallbacks, not the
    // applier's defaults, and not the second set's values.
    EXPECT_EQ(0, applier.firstFrameDelay());
    EXPECT_EQ(0, applier.lastFrameDelay());
    EXPECT_EQ(0, applier.animatedCuttingPlaneFrameCount());
}

TEST(UgPropertyApplierKRFx, TheHaloColorIsAppliedOnlyWhenValid)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->setHaloColor(qln::Color3f(0.1f, 0.2f, 0.3f));
    UgSets sets = new qln::PropertySetCollection;
    sets->addPropertySet(ugSet("viewer").p());
    // A viewer set without the key must leave the colour the view already has, not reset it to a
    // default.
    PropertyApplierKRFx(sets.p(), nullptr).applyToView(view.p());
    EXPECT_EQ(qln::Color3f(0.1f, 0.2f, 0.3f), view->haloColor()) << "no colour in the set";

    qln::PtrRef<qln::PropertySet> invalid = ugSet("viewer");
    // The red component of 2 is what makes this colour invalid.
    invalid->setValue("halo_color", qln::Variant(qln::Color3f(2.0f, 0.0f, 0.0f)));
    qln::PtrRef<qln::PropertySet> valid = ugSet("viewer");
    valid->setValue("halo_color", qln::Variant(qln::Color3f(1.0f, 0.5f, 0.0f)));
    // The collection is now empty set, valid, invalid. The valid colour sits second, so looking at
    // the first viewer set alone would miss it; the invalid one comes last, so it would replace
    // the valid colour if it were set.
    sets->addPropertySet(valid.p());
    sets->addPropertySet(invalid.p());
    PropertyApplierKRFx(sets.p(), nullptr).applyToView(view.p());
    EXPECT_EQ(qln::Color3f(1.0f, 0.5f, 0.0f), view->haloColor()) << "every viewer set acts; an invalid colour is not set";
}

// Covers null arguments twice: first that each raises an assertion naming the argument, then that
// the objects stay usable when execution continues past it.
TEST(UgPropertyApplierAndBuilder, ANullArgumentIsMisuse)
{
    asserttest::expectAssertRefused([] { PropertyBuilder builder(nullptr, nullptr); }, "collection", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([] { PropertyApplierKRFx applier(nullptr, nullptr); }, "collection", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    // A real collection lets the constructor pass, so the assertions below can come from the null
    // model and the null view.
    UgSets sets = new qln::PropertySetCollection;
    PropertyApplierKRFx applier(sets.p(), nullptr);
    asserttest::expectAssertRefused([&] { applier.applyToModel(nullptr); }, "model", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { applier.applyToView(nullptr); }, "view", nullptr,
                                    asserttest::MessagePlace::Anywhere);

    // Going on after the assertion, the calls do nothing.
    asserttest::ContinueOnAssert going;
    UgApplierModel m;
    PropertyBuilder builder(nullptr, nullptr);
    // The two builder calls report that nothing was written by returning false. The applier's
    // calls return nothing, so their lack of effect is checked on the model and by the default
    // delay.
    EXPECT_FALSE(builder.addFromModel(*m.model));
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    EXPECT_FALSE(builder.addFromView(*view));
    PropertyApplierKRFx nullApplier(nullptr, nullptr);
    nullApplier.applyToModel(m.model.p());
    nullApplier.applyToView(view.p());
    EXPECT_EQ(-1, nullApplier.firstFrameDelay());
    EXPECT_EQ(0u, m.model->cuttingPlaneCount());
    // One assertion comes from each of the two constructors given a null collection. The calls
    // made afterwards add none with that text, so they return quietly.
    EXPECT_EQ(2u, going.countOf("collection"));
}

TEST(UgPropertyBuilder, AViewGivesCameraClippingPlanesBackgroundAndViewer)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    // The lambda is called on the spot and its result dereferenced; the temporary reference lives
    // to the end of the full expression, long enough for the comparison to read the collection.
    EXPECT_EQ((std::vector<std::string>{"camera", "background", "viewer"}), ugClassTypes(*[&] {
                  UgSets sets = new qln::PropertySetCollection;
                  EXPECT_TRUE(PropertyBuilder(sets.p(), nullptr).addFromView(*view));
                  return sets;
              }()));
    // Each plane gives its own set, placed between the camera and the background. With no planes,
    // as above, that stretch of the list is empty.
    view->clipping()->addPlane(qln::Plane(1, 0, 0, -1));
    view->clipping()->addPlane(qln::Plane(0, 1, 0, -2));
    UgSets sets = new qln::PropertySetCollection;
    EXPECT_TRUE(PropertyBuilder(sets.p(), nullptr).addFromView(*view));
    EXPECT_EQ((std::vector<std::string>{"camera", "view_clipping_plane", "view_clipping_plane", "background", "viewer"}),
              ugClassTypes(*sets));
}

TEST(UgPropertyApplierKRFx, AppliesTheViewSetsInTurn)
{
    qln::PtrRef<qln::vis::View> built = new qln::vis::View;
    ASSERT_TRUE(built->camera()->setFromLookAt(qln::Vec3d(0, 0, 10), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)));
    built->camera()->setProjectionAsOrtho(4.0, 0.5, 50.0);
    // The camera set is taken from a real build instead of being written by hand, so it holds
    // whatever keys the builder writes, and the same set serves as the reference for the round
    // trip at the end.
    UgSets cameraOnly = new qln::PropertySetCollection;
    EXPECT_TRUE(PropertyBuilder(cameraOnly.p(), nullptr).addFromView(*built));

    UgSets sets = new qln::PropertySetCollection;
    // Index 0 is the camera, which the builder writes first for a view. The background and viewer
    // sets of that build are left behind, so they cannot affect the result.
    sets->addPropertySet(cameraOnly->propertySet(0));
    for (double d : {1.0, 2.0})
    {
        qln::PtrRef<qln::PropertySet> plane = ugSet("view_clipping_plane");
        ViewClippingPlanePropertyHandler(plane.p()).buildProperties(qln::Plane(0, 0, 1, d));
        sets->addPropertySet(plane.p());
    }
    // The first background set is complete by itself and would turn the view red; the second names
    // a top colour alone. The outcome therefore shows which set has the last word and what an
    // incomplete one does.
    qln::PtrRef<qln::PropertySet> single = ugSet("background");
    single->setValue("single_background_color", qln::Variant(qln::Color3f(1.0f, 0.0f, 0.0f)));
    sets->addPropertySet(single.p());
    qln::PtrRef<qln::PropertySet> topOnly = ugSet("background");
    topOnly->setValue("top_background_color", qln::Variant(qln::Color3f(0.0f, 1.0f, 0.0f)));
    sets->addPropertySet(topOnly.p());
    // A model set at the end, to be passed over here.
    sets->addPropertySet(ugContextSet("scalar_settings", 1).p());

    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->clipping()->addPlane(qln::Plane(1, 0, 0, 0));
    // The test keeps its own reference to this background, so the object outlives its replacement
    // and its reference count can still be read.
    qln::PtrRef<qln::vis::Background> white = new qln::vis::Background;
    white->setSingleColor(qln::Color3f(1.0f, 1.0f, 1.0f));
    view->setBackground(white.p());
    PropertyApplierKRFx(sets.p(), nullptr).applyToView(view.p());

    ASSERT_EQ(3u, view->clipping()->planeCount()) << "the view's plane stays, each set adds one";
    EXPECT_EQ(qln::Plane(1, 0, 0, 0), view->clipping()->plane(0));
    EXPECT_EQ(qln::Plane(0, 0, 1, 1), view->clipping()->plane(1));
    EXPECT_EQ(qln::Plane(0, 0, 1, 2), view->clipping()->plane(2));
    // The last background set wins; its lone top colour applies nothing, so
    // the view gets a new (black) background, neither white nor red.
    EXPECT_EQ(qln::Color3f(), view->background()->topColor());
    EXPECT_EQ(qln::Color3f(), view->background()->bottomColor());
    // A count of 1 is the local reference alone; 2 would mean that the view still held the old
    // background.
    EXPECT_EQ(1u, white->refCount()) << "the view let go of its old background";
    // Building from the changed view and comparing with the original camera set checks the whole
    // camera in one step. An empty set of differing keys means that position, orientation and
    // projection came through both directions.
    UgSets again = new qln::PropertySetCollection;
    EXPECT_TRUE(PropertyBuilder(again.p(), nullptr).addFromView(*view));
    EXPECT_EQ(std::set<std::string>(), ugprop::ugDifferingKeys(*cameraOnly->propertySet(0), *again->propertySet(0)))
            << "the camera as built";
}

TEST(UgPropertyApplierKRFx, TheLogoIsTheFirstOverlayImageSet)
{
    qln::PtrRef<qln::vis::OverlayImage> image = new qln::vis::OverlayImage;
    UgSets sets = new qln::PropertySetCollection;
    // The starting values differ from those expected after a successful call (bottom left,
    // vertical), so an output that was written can be told from one left alone.
    qln::vis::OverlayItem::LayoutCorner corner = qln::vis::OverlayItem::CENTER;
    qln::vis::OverlayItem::LayoutDirection direction = qln::vis::OverlayItem::ABSOLUTE_POSITION;
    EXPECT_FALSE(PropertyApplierKRFx(sets.p(), nullptr).logoOverlayImage(image.p(), &corner, &direction));
    EXPECT_EQ(qln::vis::OverlayItem::CENTER, corner) << "nothing written without a set";
    EXPECT_EQ(qln::vis::OverlayItem::ABSOLUTE_POSITION, direction);

    qln::PtrRef<qln::Image> logo = new qln::Image;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    // The set refers to its image by name. The resources handed to the applier must hold an image
    // under the same name as "image_name", here "logo", for the overlay to receive one.
    images->addImageResource("logo", logo.p());
    qln::PtrRef<qln::PropertySet> first = ugSet("overlay_image");
    first->setValue("image_name", qln::Variant("logo"));
    first->setValue("layout_corner", qln::Variant("bottom_left"));
    first->setValue("global_alpha", qln::Variant(0.5f));
    // Has another alpha (0.25) and names the direction the first set leaves out. Getting 0.5 and
    // vertical shows that the second set does not even fill gaps.
    qln::PtrRef<qln::PropertySet> second = ugSet("overlay_image");
    second->setValue("global_alpha", qln::Variant(0.25f));
    second->setValue("layout_direction", qln::Variant("horizontal"));
    sets->addPropertySet(first.p());
    sets->addPropertySet(second.p());
    const PropertyApplierKRFx applier(sets.p(), images.p());
    EXPECT_TRUE(applier.logoOverlayImage(image.p(), &corner, &direction));
    EXPECT_EQ(qln::vis::OverlayItem::BOTTOM_LEFT, corner);
    EXPECT_EQ(qln::vis::OverlayItem::VERTICAL, direction) << "the first set names none: vertical";
    EXPECT_EQ(0.5f, image->globalAlpha()) << "later sets are not looked at";
    EXPECT_NE(nullptr, image->image());
    // Corner and direction are optional outputs and may be null; the call still succeeds. The
    // image is required, as the next check shows.
    EXPECT_TRUE(applier.logoOverlayImage(image.p(), nullptr, nullptr));
    asserttest::expectAssertRefused([&] { static_cast<void>(applier.logoOverlayImage(nullptr, nullptr, nullptr)); },
                                    "image", "image cannot be NULL", asserttest::MessagePlace::Anywhere);
}
