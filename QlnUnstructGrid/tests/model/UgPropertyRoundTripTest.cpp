// The builder and the applier are inverses: a model over a KRFx case with
// every kind of setting, feature and view value is built into a
// collection, applied to a new model and view over the same case, and built
// again; the two collections are equal set by set (colours compared at
// their 8-bit precision, as the schema stores them).

#include "UgPropertyCaseSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "qlnUgColorMapper.h"
#include "qlnUgContourLines.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsovolume.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartSettings.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgPropertyApplierKRFx.h"
#include "qlnUgPropertyBuilder.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgSituation.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVectorSettings.h"

#include "qlnImageResources.h"
#include "qlnPropertySetCollection.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qln::ug;

namespace {

// A model and a view over their own source of the case.
struct UgRoundTripScene
{
    // Each scene opens the archive for itself and shares no source, model or view with another, so
    // a setting can reach a second scene only through a property collection. The source is opened
    // before the model gets it.
    explicit UgRoundTripScene(const std::string& path)
        : source(new DataSourceKRFx(1)), model(new UnstructGridModel), view(new qln::vis::View)
    {
        EXPECT_TRUE(source->open(path.c_str(), nullptr));
        model->setDataSource(source.p());
    }
    // The model's sets are added before the view's. ugExpectEqualCollections compares by position,
    // so this order has to be the same for each collection that is compared. The images pointer
    // may be null, as the situation test passes it.
    qln::PtrRef<qln::PropertySetCollection> build(qln::ImageResources* images) const
    {
        qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
        PropertyBuilder builder(sets.p(), images);
        EXPECT_TRUE(builder.addFromModel(*model));
        EXPECT_TRUE(builder.addFromView(*view));
        return sets;
    }
    qln::PtrRef<DataSourceKRFx> source;
    qln::PtrRef<UnstructGridModel> model;
    qln::PtrRef<qln::vis::View> view;
};

// Refers only to ids that ugPropertyCaseModel() defines: states 1 and 2, scalar results 10 and 15,
// vector result 11, and parts 1 and 2 of geometry 0. A setting added here should keep to them, and
// should differ from its default, or its loss on the way would go unnoticed.
void ugFillScene(UgRoundTripScene& s)
{
    UnstructGridModel& model = *s.model;
    ModelSpec& spec = model.modelSpec();
    spec.setStateIds({1, 2});
    spec.setFringesResultId(10);
    // Part 2 shows result 15 while the rest shows 10, so the override has to travel separately
    // from the general fringes result.
    spec.setOverridePartFringesResultId(0, 2, 15);
    spec.setVectorResultIds({11});

    MirrorSettings& mirror = model.mirrorSettings();
    mirror.enableMirroring(true);
    mirror.setNumberOfMirrorPasses(2);
    mirror.setFirstPlane(qln::Plane(1, 0, 0, 0));
    mirror.setSecondPlane(qln::Plane(0, 1, 0, -1));

    // The two scalar results take different kinds of colour mapping, continuous with custom
    // colours here and filled contours for 15. Settings that ended up under the wrong result id
    // would therefore not compare equal.
    ScalarSettings* pressure = model.scalarSettings(10);
    pressure->colorMapper()->setTypeContinuous();
    pressure->colorMapper()->setCustomContinuousColorsAtValues(
            {0.0, 1.0, 2.0}, {qln::Color3f(1, 0, 0), qln::Color3f(0.3f, 0.6f, 0.1f), qln::Color3f(0, 0, 1)});
    pressure->setRange(-2.0, 8.0);
    pressure->setNodeAveragedValues(true);
    pressure->contourLines()->setLevelCount(7);
    pressure->addColorMarker(ScalarSettings::ABOVE, qln::Color3f(1, 0, 0), "hot");
    pressure->setCustomLegendTitle("Pressure [Pa]");
    ScalarSettings* temperature = model.scalarSettings(15);
    temperature->colorMapper()->setTypeFilledContours({0.0, 1.0, 2.0, 4.0});
    temperature->setLogarithmicMapping(true);

    VectorSettings* velocity = model.vectorSettings(11);
    velocity->setScaleFactor(VectorSettings::RELATIVE, 0.2);
    velocity->setClampingRange(0.5, 4.0);
    velocity->setSingleVectorColor(qln::Color3f(0.2f, 0.4f, 0.6f));

    // The two parts are changed in different ways, one in its look and the other in its
    // visibility, so mixing up their ids would show.
    PartSettings* solid = model.partSettings(0, 1);
    solid->setDrawStyle(PartSettings::SURFACE_MESH);
    solid->setColor(qln::Color3f(0.5f, 0.25f, 0.75f));
    solid->setOpacity(0.5f);
    model.partSettings(0, 2)->setVisible(false);

    // The features name their results by id, and the ids are crossed on purpose of the comparison:
    // the isosurface is computed from 10 and coloured by 15, the isovolume the other way round.
    // Swapping the iso result with the mapped one would change the sets.
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(qln::Vec3d(10, 1, 2));
    plane->setNormal(qln::Vec3d(1, 0, 0));
    plane->setMapScalarResultId(15);
    plane->setMapVectorResultId(11);
    plane->setSurfaceColor(qln::Color3f(0.1f, 0.9f, 0.1f));
    model.addCuttingPlane(plane.p());
    qln::PtrRef<Isosurface> isosurface = new Isosurface;
    isosurface->setIsoScalarResultId(10);
    isosurface->setIsoValue(4.0);
    isosurface->setMapScalarResultId(15);
    model.addIsosurface(isosurface.p());
    qln::PtrRef<Isovolume> isovolume = new Isovolume;
    isovolume->setIsoScalarResultId(15);
    isovolume->setMinimumIsoValue(2.0);
    isovolume->setMaximumIsoValue(6.0);
    isovolume->setMapScalarResultId(10);
    model.addIsovolume(isovolume.p());
    qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setVectorResultId(11);
    group->setMapScalarResultId(10);
    group->setSeedPoints({qln::Vec3d(10, 1, 2), qln::Vec3d(11, 1, 2)});
    group->setVisualizationStyle(ParticleTraceGroup::COMETS);
    group->setColor(qln::Color3f(0.9f, 0.8f, 0.7f));
    model.addParticleTraceGroup(group.p());

    // Two planes with different normals and offsets make both the number and the order of the
    // clipping planes matter.
    s.view->clipping()->addPlane(qln::Plane(0, 0, 1, -1));
    s.view->clipping()->addPlane(qln::Plane(0, 1, 0, 2));
    s.view->setHaloColor(qln::Color3f(1.0f, 0.5f, 0.0f));
    // The line of sight from (5, 5, 20) to (10, 1, 2) lies along no axis, so vectors recovered
    // from the view matrix carry rounding errors. The tolerance in ugSameValue is there for them.
    EXPECT_TRUE(s.view->camera()->setFromLookAt(qln::Vec3d(5, 5, 20), qln::Vec3d(10, 1, 2), qln::Vec3d(0, 1, 0)));
    s.view->camera()->setProjectionAsPerspective(35.0, 0.1, 100.0);
    qln::PtrRef<qln::vis::Background> background = new qln::vis::Background;
    background->setTopAndBottomColor(qln::Color3f(0.2f, 0.3f, 0.4f), qln::Color3f(0.9f, 0.9f, 1.0f));
    s.view->setBackground(background.p());
}

// Equal values, with colours compared at 8 bits a component and vectors
// (the camera's, which pass through its view matrix) to 1e-12 of their size.
bool ugSameValue(const qln::Variant& a, const qln::Variant& b)
{
    // The types have to agree first, so an INT 7 and a UINT 7 count as different. The getters
    // below can then be used on both values.
    if (a.type() != b.type()) return false;
    if (a.type() == qln::Variant::COLOR3F)
    {
        const qln::Color3f x = a.getColor3f();
        const qln::Color3f y = b.getColor3f();
        // Rounding to 0..255 hides the loss from 8-bit storage. For example 0.5f gives 127.5,
        // which rounds to 128, and a colour read back as 128/255 gives 128 again although the
        // floats differ.
        for (int i = 0; i < 3; ++i)
            if (std::lround(x.ptr()[i] * 255.0f) != std::lround(y.ptr()[i] * 255.0f)) return false;
        return true;
    }
    if (a.type() == qln::Variant::VEC3D)
    {
        const qln::Vec3d x = a.getVec3d();
        const qln::Vec3d y = b.getVec3d();
        // The 1.0 keeps the limit above zero for a vector of length 0. For (10, 1, 2), with a
        // length of about 10.25, the limit is about 1.1e-11.
        return (x - y).length() <= 1e-12 * (1.0 + x.length());
    }
    if (a.type() == qln::Variant::ARRAY)
    {
        // The sizes are compared first because the loop indexes both arrays by the length of the
        // first.
        if (a.arrayItems().size() != b.arrayItems().size()) return false;
        // The items go through this same function, so colours and vectors inside an array get the
        // same tolerance as single ones.
        for (size_t i = 0; i < a.arrayItems().size(); ++i)
            if (!ugSameValue(a.arrayItems()[i], b.arrayItems()[i])) return false;
        return true;
    }
    // Whatever is left has to match exactly, plain doubles such as the iso value 4.0 included.
    return a == b;
}

void ugExpectEqualCollections(const qln::PropertySetCollection& a, const qln::PropertySetCollection& b)
{
    // Different counts end the function here, so the loop cannot index past the end of the second
    // collection. An ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(a.count(), b.count());
    for (size_t i = 0; i < a.count(); ++i)
    {
        const qln::PropertySet& x = *a.propertySet(i);
        const qln::PropertySet& y = *b.propertySet(i);
        const std::string where = std::to_string(i) + " " + x.classType().toStdString();
        // Sets of different class types at one position have no keys worth comparing, so the
        // function stops at the first such pair.
        ASSERT_EQ(x.classType(), y.classType()) << where;
        std::vector<std::string> xKeys;
        std::vector<std::string> yKeys;
        for (const qln::Str& k : x.allKeys()) xKeys.push_back(k.toStdString());
        for (const qln::Str& k : y.allKeys()) yKeys.push_back(k.toStdString());
        // The key lists are compared in order, so a set with the same keys stored in another
        // sequence fails too.
        EXPECT_EQ(xKeys, yKeys) << where;
        // Values are looked up by keyword and not by position, so a difference in key order alone
        // does not make the values fail as well.
        for (const qln::Str& k : x.allKeys())
            EXPECT_TRUE(ugSameValue(x.value(k), y.value(k))) << where << " " << k.toStdString();
    }
}

} // namespace

TEST(UgPropertyRoundTrip, BuildApplyBuildGivesEqualCollections)
{
    // The case is stored without property sets, so what the collections hold comes from
    // ugFillScene and the defaults, not from the archive.
    zvl::PropertySetCollection none;
    const std::string path = ugprop::ugPropertyCase("ug-property-round-trip", none);
    UgRoundTripScene first(path);
    ugFillScene(first);
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    qln::PtrRef<qln::PropertySetCollection> built = first.build(images.p());
    // The sets are checked one at a time so that the index names the one at fault. Only complaints
    // about the value 'custom' are let through.
    for (size_t i = 0; i < built->count(); ++i)
        EXPECT_EQ(std::vector<std::string>(), ugprop::ugSchemaProblems(*built->propertySet(i), {"custom"})) << i;

    UgRoundTripScene second(path);
    ugprop::UgWarnings warnings;
    // The applier gets the same image resources that the build was given, so an image that a set
    // refers to can be found again.
    PropertyApplierKRFx applier(built.p(), images.p());
    applier.applyToModel(second.model.p());
    applier.applyToView(second.view.p());
    // The capture began before the applier was made, so the empty list covers its construction and
    // both apply calls.
    EXPECT_EQ(std::vector<std::string>(), warnings.messages());
    // The objects are also counted directly. If builder and applier both left out a kind of
    // feature, the two collections would still be equal.
    EXPECT_EQ(1u, second.model->cuttingPlaneCount());
    EXPECT_EQ(1u, second.model->particleTraceGroupCount());

    qln::PtrRef<qln::PropertySetCollection> again = second.build(images.p());
    ugExpectEqualCollections(*built, *again);
    EXPECT_EQ(2u, second.view->clipping()->planeCount());
    EXPECT_EQ(qln::Color3f(1.0f, 0.5f, 0.0f), second.view->haloColor());
}

TEST(UgPropertyRoundTrip, ASituationCapturesAndRestoresThroughBuilderAndApplier)
{
    zvl::PropertySetCollection none;
    const std::string path = ugprop::ugPropertyCase("ug-property-situation", none);
    UgRoundTripScene first(path);
    ugFillScene(first);
    qln::PtrRef<Situation> situation = new Situation;
    situation->capture(*first.model, *first.view);
    // Built after the capture and from the same scene, so the comparison below also fails if
    // capturing changed the model or the view.
    const qln::PtrRef<qln::PropertySetCollection> expected = first.build(nullptr);
    ugExpectEqualCollections(*expected, *situation->propertyCollection());

    UgRoundTripScene second(path);
    // The second scene starts with default settings and gets its state from the situation alone;
    // the counts and the rebuilt collection show that model and view were both restored.
    situation->updateModel(second.model.p());
    situation->updateView(second.view.p());
    EXPECT_EQ(1u, second.model->isovolumeCount());
    EXPECT_EQ(2u, second.view->clipping()->planeCount());
    ugExpectEqualCollections(*expected, *second.build(nullptr));
}
