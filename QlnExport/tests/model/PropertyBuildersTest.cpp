// The property builders of KRFx cases: the viewer values and where they
// go, the model and view sets of the grid API's builder, the sets of 2D
// plots key by key, and a case written with all of them, read back through
// the KRFx data source and put into effect by the property appliers.

#include "ExportShellModel.h"

#include "../../../QlnUnstructGrid/tests/model/UgPropertyHandlerTestSupport.h"

#include "qlnExpExportKRFx.h"
#include "qlnExpPropertyBuilderKRFx.h"
#include "qlnExpPropertyBuilderPlot2d.h"

#include "qlnUgDataSourceKRFx.h"
#include "qlnUgError.h"
#include "qlnUgPartSettings.h"
#include "qlnUgPartSettingsTexture.h"
#include "qlnUgPropertyApplierKRFx.h"
#include "qlnUgPropertyApplierPlot2d.h"
#include "qlnUgPropertyBuilder.h"
#include "qlnUgScalarSettings.h"

#include "qlnPltAxisSettings.h"
#include "qlnPltCurve.h"
#include "qlnPltMarkerLine.h"
#include "qlnPltOverlayPlot.h"

#include "qlnColor.h"
#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVariant.h"
#include "qlnVisFont.h"
#include "qlnVisView.h"

#include "zvlFontBitmap.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace qln;

namespace {

using Sets = PtrRef<PropertySetCollection>;
using Lines = std::vector<std::string>;

// The format must hold exactly one conversion that takes a double. A float argument is widened on
// the way in, which changes no value.
std::string propText(const char* format, double value)
{
    // The longest text needed here is a double at 17 digits with sign, point and exponent, such as
    // -1.2345678901234567e-300 with 24 characters. snprintf would cut anything beyond 63
    // characters and still end the string.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A value as "type value", exact (floats with floatDigits significant
// digits): the tables below compare sets as text.
std::string propValueText(const Variant& v, int floatDigits = 9)
{
    // Nine significant digits are enough to tell any two different floats apart. A caller that
    // compares with values stored at lower precision passes a smaller count, and both sides are
    // then rounded alike.
    const std::string floatFormat = "%." + std::to_string(floatDigits) + "g";
    switch (v.type())
    {
    // The type name is part of the text, so int 0, uint 0 and double 0 are three different lines.
    // A builder that writes the right number with the wrong type therefore fails the tables.
    case Variant::INT: return "int " + std::to_string(v.getInt());
    case Variant::UINT: return "uint " + std::to_string(v.getUInt());
    // Seventeen digits tell any two doubles apart, but they also show the binary rounding: 29.97
    // comes out as 29.969999999999999, which is how the tables have to spell it. Binary fractions
    // such as 0.5 stay short because %g drops trailing zeros.
    case Variant::DOUBLE: return "double " + propText("%.17g", v.getDouble());
    case Variant::FLOAT: return "float " + propText(floatFormat.c_str(), v.getFloat());
    case Variant::BOOL: return v.getBool() ? "bool true" : "bool false";
    case Variant::COLOR3F:
    {
        const Color3f c = v.getColor3f();
        return "colour " + propText(floatFormat.c_str(), c.r()) + " " + propText(floatFormat.c_str(), c.g()) + " " +
               propText(floatFormat.c_str(), c.b());
    }
    case Variant::STRING: return "string '" + v.getString().toStdString() + "'";
    // Types without a case above share one text, so for them a comparison sees that the key is
    // there and not what it holds.
    default: return "other";
    }
}

// Every key of the set with its value, in key order.
Lines propLines(const PropertySet* set, int floatDigits = 9)
{
    Lines lines;
    // A missing set gives one line and an empty set gives none, so a lookup that finds nothing
    // cannot pass for a set without keys.
    if (!set)
        return {"no set"};
    // Keys and values are read as two parallel lists, entry k of one belonging to entry k of the
    // other. The lines keep the set's own order, so comparing two results also compares the order
    // of the keys.
    for (size_t k = 0; k < set->count(); ++k)
        lines.push_back(set->allKeys()[k].toStdString() + " = " + propValueText(set->allValues()[k], floatDigits));
    return lines;
}

// One entry per set in collection order: comparing the result with an expected list checks the
// number of sets, their classes and their order in one step.
Lines propClassTypes(const PropertySetCollection& sets)
{
    Lines types;
    for (size_t i = 0; i < sets.count(); ++i)
        types.push_back(sets.propertySet(i)->classType().toStdString());
    return types;
}

// The schema's complaints about every set of the collection.
Lines propSchemaProblems(const PropertySetCollection& sets)
{
    // An empty result means that the schema check had nothing to say about any set, which is why
    // the tests compare it with Lines(). The class name in front tells which kind of set a
    // complaint belongs to.
    Lines problems;
    for (size_t i = 0; i < sets.count(); ++i)
        for (const std::string& p : ugprop::ugSchemaProblems(*sets.propertySet(i)))
            problems.push_back(sets.propertySet(i)->classType().toStdString() + ": " + p);
    return problems;
}

// Hands out a plain pointer to one font shared by the plots of all tests. The static reference
// keeps it alive until the program ends, so callers need not hold it themselves.
vis::Font* propPlotFont()
{
    static PtrRef<vis::Font> font = new vis::Font(new zvl::FontBitmap);
    return font.p();
}

// Removing a file left under the same name means that a case opened later was written by the
// current step and not by an earlier one. The result of the removal is ignored, since a missing
// file is the normal case. The name is appended directly because TempDir() ends with a separator.
std::string propTestPath(const std::string& name)
{
    const std::string path = ::testing::TempDir() + name;
    std::remove(path.c_str());
    return path;
}

// One viewer operation: what it writes and what the applier then answers.
struct ViewerCase
{
    // Used in failure messages only, to name the row.
    const char* what;
    std::function<void(exp::PropertyBuilderKRFx&)> add;
    // The complete content of the viewer set when this operation alone ran on an empty collection,
    // in the order the keys are written.
    Lines written;
    // The applier's answer(s) for the operation's values, as text.
    std::function<std::string(const ug::PropertyApplierKRFx&)> read;
    // The answer when the collection holds no set, which is the applier's own default.
    std::string readWithout;
    // The answer once the operation has run. It may equal the default, as for a start flag of
    // false or an empty title.
    std::string readWith;
};

// Used for the expected and the actual side alike, so DBL_MAX, the applier's answer for an absent
// number, never has to be spelled out in the table.
std::string propNumber(double value)
{
    return propText("%.17g", value);
}

// Rows come in pairs: rows 0 and 1, 2 and 3 and so on call the same builder method with different
// values. The saved-case test picks one row of each pair by index, so a new operation needs two
// rows side by side. A single row would shift the pairs after it and leave the count odd.
const std::vector<ViewerCase>& propViewerCases()
{
    using A = ug::PropertyApplierKRFx;
    using B = exp::PropertyBuilderKRFx;
    static const std::vector<ViewerCase> cases = {
        {"frames per second",
         [](B& b) { b.addDefaultFramesPerSecond(29.97); },
         {"animation_fps = double 29.969999999999999"},
         [](const A& a) { return propNumber(a.defaultFramesPerSecond()); },
         propNumber(DBL_MAX),
         "29.969999999999999"},
        {"no frames per second",
         [](B& b) { b.addDefaultFramesPerSecond(0.0); },
         {"animation_fps = double 0"},
         [](const A& a) { return propNumber(a.defaultFramesPerSecond()); },
         propNumber(DBL_MAX),
         "0"},
        {"start",
         [](B& b) { b.addStartAnimation(true); },
         {"start_animation = bool true"},
         [](const A& a) { return std::string(a.hasStartAnimation() ? "true" : "false"); },
         "false",
         "true"},
        {"no start",
         [](B& b) { b.addStartAnimation(false); },
         {"start_animation = bool false"},
         [](const A& a) { return std::string(a.hasStartAnimation() ? "true" : "false"); },
         "false",
         "false"},
        {"trace steps",
         [](B& b) { b.addNumberOfParticleTraceAnimationSteps(INT_MAX); },
         {"num_particle_trace_steps = int 2147483647"},
         [](const A& a) { return std::to_string(a.numberOfParticleTraceAnimationSteps()); },
         "-1",
         "2147483647"},
        {"no trace steps",
         [](B& b) { b.addNumberOfParticleTraceAnimationSteps(0); },
         {"num_particle_trace_steps = int 0"},
         [](const A& a) { return std::to_string(a.numberOfParticleTraceAnimationSteps()); },
         "-1",
         "0"},
        {"animated plane",
         [](B& b) { b.addAnimatedCuttingPlane(2, 40, -0.125); },
         {"cutting_plane_index_to_animate = int 2", "cutting_plane_anim_num_frames = int 40",
          "cutting_plane_anim_per_frame_distance = double -0.125"},
         [](const A& a) {
             // One call writes three keys here, so the three answers are joined into one text.
             // With no set they read -1, -1 and DBL_MAX.
             return std::to_string(a.animatedCuttingPlaneIndex()) + " " +
                    std::to_string(a.animatedCuttingPlaneFrameCount()) + " " +
                    propNumber(a.animatedCuttingPlaneDistancePerFrame());
         },
         "-1 -1 " + propNumber(DBL_MAX),
         "2 40 -0.125"},
        {"first animated plane",
         [](B& b) { b.addAnimatedCuttingPlane(0, 1, 0.0); },
         {"cutting_plane_index_to_animate = int 0", "cutting_plane_anim_num_frames = int 1",
          "cutting_plane_anim_per_frame_distance = double 0"},
         [](const A& a) {
             // Plane index 0 and distance 0 are real values. The applier has to tell them from
             // absent keys, for which it answers -1 and DBL_MAX, so a test for zero in its place
             // would fail this row.
             return std::to_string(a.animatedCuttingPlaneIndex()) + " " +
                    std::to_string(a.animatedCuttingPlaneFrameCount()) + " " +
                    propNumber(a.animatedCuttingPlaneDistancePerFrame());
         },
         "-1 -1 " + propNumber(DBL_MAX),
         "0 1 0"},
        {"first frame delay",
         [](B& b) { b.addAnimationFirstFrameDelay(INT_MAX); },
         {"animation_first_frame_delay = int 2147483647"},
         [](const A& a) { return std::to_string(a.firstFrameDelay()); },
         "-1",
         "2147483647"},
        {"no first frame delay",
         [](B& b) { b.addAnimationFirstFrameDelay(0); },
         {"animation_first_frame_delay = int 0"},
         [](const A& a) { return std::to_string(a.firstFrameDelay()); },
         "-1",
         "0"},
        {"last frame delay",
         [](B& b) { b.addAnimationLastFrameDelay(1500); },
         {"animation_last_frame_delay = int 1500"},
         [](const A& a) { return std::to_string(a.lastFrameDelay()); },
         "-1",
         "1500"},
        {"no last frame delay",
         [](B& b) { b.addAnimationLastFrameDelay(0); },
         {"animation_last_frame_delay = int 0"},
         [](const A& a) { return std::to_string(a.lastFrameDelay()); },
         "-1",
         "0"},
        {"title",
         [](B& b) { b.addViewTitle(Str("Front <A & B> \"\xc3\xa9t\xc3\xa9\"")); },
         {"view_title = string 'Front <A & B> \"\xc3\xa9t\xc3\xa9\"'"},
         [](const A& a) { return a.viewTitle().toStdString(); },
         "",
         "Front <A & B> \"\xc3\xa9t\xc3\xa9\""},
        {"empty title",
         [](B& b) { b.addViewTitle(Str("")); },
         {"view_title = string ''"},
         [](const A& a) { return a.viewTitle().toStdString(); },
         "",
         ""},
    };
    return cases;
}

// The opened case of a written archive and its stored sets and images.
struct StoredCase
{
    // The member initialisers run before the constructor's body, in the order of declaration. The
    // sets and images therefore exist when the body fills them, and opened is already false when
    // the body assigns the real result.
    explicit StoredCase(const std::string& path) : source(new ug::DataSourceKRFx(7))
    {
        ug::Error error;
        // The properties are asked for only if opening succeeded, and opened is true only if both
        // steps did. A test has to assert it before it looks at the sets or images.
        opened = source->open(Str(path), &error) && source->caseProperties(sets.p(), images.p());
    }
    // Kept beside the sets because the plot applier needs the source as well: the curve sets only
    // carry an index into the plot data.
    PtrRef<ug::DataSourceKRFx> source;
    Sets sets = new PropertySetCollection;
    PtrRef<ImageResources> images = new ImageResources;
    bool opened = false;
};

} // namespace

// Each row starts from a collection of its own, so the one set found and its lines can only come
// from that row's call.
TEST(PropertyBuilderKRFx, EachViewerValueGoesUnderItsKeywordAndTheApplierReadsIt)
{
    for (const ViewerCase& c : propViewerCases())
    {
        Sets sets = new PropertySetCollection;
        // Asked before the builder exists, on an empty collection, to pin down the default that an
        // absent key stands for.
        EXPECT_EQ(c.readWithout, c.read(ug::PropertyApplierKRFx(sets.p(), nullptr))) << c.what << ": the default";
        exp::PropertyBuilderKRFx builder(sets.p(), nullptr);
        c.add(builder);
        // This has to stop the test on failure, since the lines below read set 0.
        ASSERT_EQ(1u, sets->count()) << c.what;
        EXPECT_EQ("viewer", sets->propertySet(0)->classType().toStdString()) << c.what;
        // For rows whose answer equals the default, such as "no start" and "empty title", the
        // written line is the only proof that a value was stored at all.
        EXPECT_EQ(c.written, propLines(sets->propertySet(0))) << c.what;
        EXPECT_EQ(Lines(), propSchemaProblems(*sets)) << c.what;
        EXPECT_EQ(c.readWith, c.read(ug::PropertyApplierKRFx(sets.p(), nullptr))) << c.what;
    }
}

// Every viewer value written into one case, stored and read back.
TEST(PropertyBuilderKRFx, EveryViewerValueComesBackFromASavedCase)
{
    exptest::ShellModel m({{3, 2, 2, 0}});
    ASSERT_TRUE(m.update(false));
    for (bool last : {false, true})
    {
        // Once with the values each row writes first, once with the rows'
        // second values, which overwrite the first ones in the one set.
        Sets sets = new PropertySetCollection;
        exp::PropertyBuilderKRFx builder(sets.p(), nullptr);
        const std::vector<ViewerCase>& cases = propViewerCases();
        // The 14 rows give i = 0, 2, ... 12. The first pass takes rows 0, 2, ... 12 and the second
        // rows 1, 3, ... 13, so the highest index stays inside the table as long as its count is
        // even. Each pass begins with a new, empty collection.
        for (size_t i = 0; i < cases.size(); i += 2)
            cases[i + (last ? 1 : 0)].add(builder);
        // Seven calls write nine keys, the animated plane alone three of them, and they still have
        // to end up in one set.
        ASSERT_EQ(1u, sets->count());

        exp::ExportKRFx exporter(exp::ExportKRFx::DISPLAY_MODEL_ONLY, m.model.p());
        exporter.addProperties(*sets);
        // Both passes use the same file name. The helper removes the first pass's file, so the
        // second pass cannot read the earlier values by mistake.
        const std::string path = propTestPath("PropertyBuilderViewer.krfx");
        ASSERT_TRUE(exporter.saveCase(Str(path)));
        // Lives until the end of the pass, so the data source is released before the next pass
        // removes the file.
        const StoredCase stored(path);
        ASSERT_TRUE(stored.opened);
        ASSERT_EQ(1u, stored.sets->countOfType("viewer"));
        // Compared without the reduced float precision that the combined case at the end needs:
        // the viewer values are ints, doubles, bools and a string, with no float among them.
        EXPECT_EQ(propLines(sets->propertySet(0)), propLines(stored.sets->propertySetOfType("viewer", 0)));
        // A single applier answers for the seven operations, which shows that each answer comes
        // from its own keys when the others are present too.
        const ug::PropertyApplierKRFx applier(stored.sets.p(), stored.images.p());
        for (size_t i = 0; i < cases.size(); i += 2)
        {
            const ViewerCase& c = cases[i + (last ? 1 : 0)];
            EXPECT_EQ(c.readWith, c.read(applier)) << c.what;
        }
    }
}

// Goes through four starting points: an empty collection, one where the view came first, one where
// the values came first, and one that already holds two viewer sets. The rule is the same in each:
// the first set of class viewer is used, and one is made only if there is none.
TEST(PropertyBuilderKRFx, ViewerValuesShareTheFirstViewerSetWhicheverCallComesFirst)
{
    PtrRef<vis::View> view = new vis::View;
    view->setHaloColor(Color3f(0.25f, 0.5f, 1.0f));
    // The colour's components are binary fractions, so the float text is short and exact.
    const std::string halo = "halo_color = colour 0.25 0.5 1";

    // A title on an empty collection makes the one viewer set; the next
    // value joins it.
    Sets titled = new PropertySetCollection;
    exp::PropertyBuilderKRFx titleFirst(titled.p(), nullptr);
    titleFirst.addViewTitle(Str("Top"));
    ASSERT_EQ(1u, titled->count());
    titleFirst.addStartAnimation(true);
    // The keys stand in the order of the calls, title before start flag.
    EXPECT_EQ((Lines{"view_title = string 'Top'", "start_animation = bool true"}), propLines(titled->propertySet(0)));

    // The view first: its viewer set takes the later value.
    Sets viewFirst = new PropertySetCollection;
    exp::PropertyBuilderKRFx fromView(viewFirst.p(), nullptr);
    fromView.addFromView(*view);
    fromView.addDefaultFramesPerSecond(25.0);
    // Counted by class and not by the collection's total, so the check does not depend on which
    // other sets the view brings along.
    ASSERT_EQ(1u, viewFirst->countOfType("viewer"));
    EXPECT_EQ((Lines{halo, "animation_fps = double 25"}), propLines(viewFirst->propertySetOfType("viewer", 0)));

    // The values first: the view writes its colour into their set. A second
    // value of a key replaces the first in place.
    Sets valuesFirst = new PropertySetCollection;
    exp::PropertyBuilderKRFx fromValues(valuesFirst.p(), nullptr);
    fromValues.addDefaultFramesPerSecond(10.0);
    fromValues.addAnimationLastFrameDelay(300);
    fromValues.addDefaultFramesPerSecond(12.0);
    fromValues.addFromView(*view);
    ASSERT_EQ(1u, valuesFirst->countOfType("viewer"));
    EXPECT_EQ("viewer", valuesFirst->propertySet(0)->classType().toStdString()) << "still first";
    // The rate was written as 10, then the delay, then the rate again as 12. The list shows 12
    // still ahead of the delay, so replacing a value does not move its key, while the halo colour
    // as a new key goes to the end.
    EXPECT_EQ((Lines{"animation_fps = double 12", "animation_last_frame_delay = int 300", halo}),
              propLines(valuesFirst->propertySet(0)));
    EXPECT_EQ(Lines(), propSchemaProblems(*valuesFirst));

    // With viewer sets already there, the first one takes the values; the
    // others and sets of other classes stay as they were.
    Sets present = new PropertySetCollection;
    // A set of another class stands at index 0, so a builder that simply took the first set of the
    // collection would write into the camera and fail the checks below.
    PtrRef<PropertySet> camera = new PropertySet("camera");
    PtrRef<PropertySet> first = new PropertySet("viewer");
    // The title already present has to survive and stay in front of the three new keys.
    first->setValue("view_title", Variant("Kept"));
    PtrRef<PropertySet> second = new PropertySet("viewer");
    // The order of these calls decides which of the two viewer sets is the first one.
    present->addPropertySet(camera.p());
    present->addPropertySet(first.p());
    present->addPropertySet(second.p());
    exp::PropertyBuilderKRFx intoPresent(present.p(), nullptr);
    intoPresent.addAnimatedCuttingPlane(1, 2, 3.5);
    EXPECT_EQ((Lines{"camera", "viewer", "viewer"}), propClassTypes(*present));
    EXPECT_EQ((Lines{"view_title = string 'Kept'", "cutting_plane_index_to_animate = int 1",
                     "cutting_plane_anim_num_frames = int 2", "cutting_plane_anim_per_frame_distance = double 3.5"}),
              propLines(first.p()));
    EXPECT_EQ(0u, second->count());
    EXPECT_EQ(0u, camera->count());
}

// The model's and the view's sets are those of the grid API's builder on
// the same collection; the images the sets name go into the resources given.
TEST(PropertyBuilderKRFx, ModelAndViewSetsAreTheGridBuildersOnesAndTheirImagesGoToTheResources)
{
    exptest::ShellModel m({{3, 2, 2, 0}, {4, 1, 1, 1}});
    // Called for its effect: asking for the settings makes the model hold them, which is what the
    // one scalar_settings set expected below comes from.
    m.model->scalarSettings(1);
    PtrRef<Image> texture = new Image(2, 2);
    // One part gets a texture while two part sets are expected, so exactly one image has to reach
    // the resources.
    m.model->partSettings(0, 4)->textureSettings().setImage(texture.p());
    ASSERT_TRUE(m.update(true));
    PtrRef<vis::View> view = new vis::View;
    view->setHaloColor(Color3f(1.0f, 0.0f, 0.0f));

    // The reference is built with the grid API's own builder. Model and view are added in the same
    // order on both sides, because the sets are compared index by index.
    Sets expected = new PropertySetCollection;
    PtrRef<ImageResources> expectedImages = new ImageResources;
    ug::PropertyBuilder grid(expected.p(), expectedImages.p());
    // The grid builder reports success, and a failure has to stop the test here: a half-filled
    // reference would say nothing about the other builder.
    ASSERT_TRUE(grid.addFromModel(*m.model));
    ASSERT_TRUE(grid.addFromView(*view));

    Sets built = new PropertySetCollection;
    PtrRef<ImageResources> images = new ImageResources;
    exp::PropertyBuilderKRFx builder(built.p(), images.p());
    builder.addFromModel(*m.model);
    builder.addFromView(*view);
    // Equal class lists also mean equal counts, which the loop below relies on when it indexes the
    // expected sets with the built count.
    ASSERT_EQ(propClassTypes(*expected), propClassTypes(*built));
    // Fixed numbers on top of the comparison, since two collections that both lacked these sets
    // would also be equal.
    EXPECT_EQ(2u, built->countOfType("part_settings"));
    EXPECT_EQ(1u, built->countOfType("scalar_settings"));
    for (size_t i = 0; i < built->count(); ++i)
        EXPECT_EQ(propLines(expected->propertySet(i)), propLines(built->propertySet(i))) << i;
    ASSERT_EQ(1u, images->count());
    EXPECT_EQ(expectedImages->name(0), images->name(0));
    // The pointers are compared, not the pixels: the resources have to hold the very image object
    // that was set on the part.
    EXPECT_EQ(texture.p(), images->image(0)) << "the part's own image, shared";
    EXPECT_EQ(Lines(), propSchemaProblems(*built));

    // Without resources the sets are the same; the image is only not kept.
    Sets withoutImages = new PropertySetCollection;
    // The builder is a temporary and gone after this statement. The sets stay, as they belong to
    // the collection.
    exp::PropertyBuilderKRFx(withoutImages.p(), nullptr).addFromModel(*m.model);
    EXPECT_EQ(propLines(built->propertySetOfType("part_settings", 0)),
              propLines(withoutImages->propertySetOfType("part_settings", 0)));
}

// Construction without a collection has to assert once, and the object that results must still
// accept calls and ignore them.
TEST(PropertyBuilderKRFx, ANullCollectionIsRefusedAndEveryCallThenAddsNothing)
{
    asserttest::expectAssertRefused([] { exp::PropertyBuilderKRFx builder(nullptr, nullptr); }, "collection", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    exptest::ShellModel m({{3, 1, 1, 0}});
    PtrRef<vis::View> view = new vis::View;
    PtrRef<ImageResources> images = new ImageResources;
    // Has to exist before the builder below, whose construction raises the assert that is counted
    // here instead of ending the test.
    asserttest::ContinueOnAssert asserts;
    // Real resources are passed although the collection is null, so that the last check can show
    // that no image is added when there is no set to name it.
    exp::PropertyBuilderKRFx builder(nullptr, images.p());
    builder.addFromModel(*m.model);
    builder.addFromView(*view);
    for (const ViewerCase& c : propViewerCases())
        c.add(builder);
    // A further assert from any of the calls above would raise this count, so it also shows that
    // they return quietly.
    EXPECT_EQ(1u, asserts.count()) << "the construction only";
    EXPECT_EQ(1u, asserts.countOf("collection"));
    EXPECT_EQ(0u, images->count());
}

namespace {

// A plot whose every value differs from the plot library's default and
// from each other value of its type.
PtrRef<plt::OverlayPlot> propConfiguredPlot(bool fixedRange)
{
    PtrRef<plt::OverlayPlot> plot = new plt::OverlayPlot(propPlotFont());
    plot->setSize(640, 480);
    plot->setDrawBackground(false);
    // The colour components used in this plot are multiples of 1/16. They are exact as floats and
    // need at most four significant digits, so they print short and come back unchanged from a
    // file that keeps six.
    plot->setBackgroundColor(Color3f(0.125f, 0.25f, 0.375f));
    plot->setBackgroundOpacity(0.75f);
    plot->setDrawBorder(true);
    plot->setBorderColor(Color3f(0.5f, 0.625f, 0.75f));
    plot->setBorderWidth(2.5f);
    // The brackets, ampersand and quotes are characters that markup has to escape, so a title
    // damaged on the way through a file would show.
    plot->setTitle(Str("Reaction <forces> & \"moments\""));
    plot->setDrawCurveLegend(false);
    plot->setTextColor(Color3f(0.875f, 1.0f, 0.0625f));
    plt::AxisSettings* axes = plot->axisSettings();
    axes->setXAxisTitle(Str("Time [s]"));
    axes->setYAxisTitle(Str("Force [N]"));
    axes->setAxisColor(Color3f(0.1875f, 0.3125f, 0.4375f));
    axes->setDrawGridLines(true);
    axes->setGridLinesColor(Color3f(0.5625f, 0.6875f, 0.8125f));
    axes->setXAxisUseLogarithmicScale(true);
    axes->setYAxisUseLogarithmicScale(false);
    // Without these calls the axes keep their automatic range, and the plot set is then expected
    // to have no range keys.
    if (fixedRange)
    {
        axes->setXAxisRange(-1.5, 2.25);
        // Both limits lie far outside what a float can hold, so storing them with less than double
        // precision would be noticed.
        axes->setYAxisRange(1e-300, 1e300);
    }
    plot->markerLine()->setDrawLine(true);
    plot->markerLine()->setValue(-0.0625);
    plot->markerLine()->setColor(Color3f(0.9375f, 0.0f, 0.25f));
    return plot;
}

// Builds the lines that a set made from the configured plot must have, in the order the builder
// writes them. A value changed in the plot above has to be changed here too, and plotId is the
// number the builder gives the plot.
Lines propConfiguredPlotLines(int plotId, bool fixedRange)
{
    Lines lines = {"width = uint 640",
                   "height = uint 480",
                   "draw_background = bool false",
                   "background_color = colour 0.125 0.25 0.375",
                   "background_opacity = float 0.75",
                   "draw_border = bool true",
                   "border_color = colour 0.5 0.625 0.75",
                   "border_width = float 2.5",
                   "x_axis_title = string 'Time [s]'",
                   "y_axis_title = string 'Force [N]'"};
    // The four range keys stand between the axis titles and the plot title, so they are inserted
    // at this point and not appended at the end. At 17 digits 1e300 reads 1.0000000000000001e+300,
    // while 1e-300 stays short.
    if (fixedRange)
        lines.insert(lines.end(),
                     {"x_axis_range_min = double -1.5", "x_axis_range_max = double 2.25",
                      "y_axis_range_min = double 1e-300", "y_axis_range_max = double 1.0000000000000001e+300"});
    lines.insert(lines.end(),
                 {"plot_title = string 'Reaction <forces> & \"moments\"'", "draw_legend = bool false",
                  "text_color = colour 0.875 1 0.0625", "axis_color = colour 0.1875 0.3125 0.4375",
                  "draw_grid_lines = bool true", "axis_grid_lines_color = colour 0.5625 0.6875 0.8125",
                  "logarithmic_scale_x = bool true", "logarithmic_scale_y = bool false", "draw_marker_line = bool true",
                  "marker_line_value = double -0.0625", "marker_line_color = colour 0.9375 0 0.25",
                  "context_overlay_plot_id = int " + std::to_string(plotId)});
    return lines;
}

// plotId ties the curve to its plot's set, and plotData counts the curves across the plots of a
// builder. The variable indices are fixed: a curve takes its x values from variable 0 and its y
// values from variable 1 of its plot data.
Lines propCurveLines(int plotId, unsigned int plotData, const std::string& colour, const std::string& title)
{
    return {"context_overlay_plot_id = int " + std::to_string(plotId),
            "plot_data_index = uint " + std::to_string(plotData),
            "plot_data_variable_index_x = uint 0",
            "plot_data_variable_index_y = uint 1",
            "color = colour " + colour,
            "plot_title = string '" + title + "'"};
}

} // namespace

TEST(PropertyBuilderPlot2d, APlotSetHoldsItsValuesInKeyOrderAndTheRangeOnlyWhenFixed)
{
    for (bool fixedRange : {true, false})
    {
        Sets sets = new PropertySetCollection;
        exp::PropertyBuilderPlot2d builder(sets.p());
        // The plot is a temporary that ends with this statement, while the sets are read
        // afterwards, so they have to carry the values themselves.
        builder.addFromPlot2d(*propConfiguredPlot(fixedRange));
        ASSERT_EQ((Lines{"overlay_plot"}), propClassTypes(*sets)) << "no curves, no curve sets";
        // The plot number is 0 in both passes because each pass makes a new builder.
        EXPECT_EQ(propConfiguredPlotLines(0, fixedRange), propLines(sets->propertySet(0))) << fixedRange;
        EXPECT_EQ(Lines(), propSchemaProblems(*sets));
    }

    // A new plot's defaults, read from its own getters: the range is
    // automatic, so no range keys.
    PtrRef<plt::OverlayPlot> plot = new plt::OverlayPlot(propPlotFont());
    // The list below has no range keys and would be wrong for a plot with a fixed range, so the
    // test stops here if the default ever changes.
    ASSERT_TRUE(plot->axisSettings()->useAutoRange());
    const plt::AxisSettings& axes = *plot->axisSettings();
    // Expected values are taken from the plot's getters, so a changed default in the plot library
    // does not break the test. The order of the keys is still fixed by this list.
    const Lines defaults = {"width = uint " + std::to_string(plot->width()),
                            "height = uint " + std::to_string(plot->height()),
                            "draw_background = " + propValueText(Variant(plot->drawBackground())),
                            "background_color = " + propValueText(Variant(plot->backgroundColor())),
                            "background_opacity = " + propValueText(Variant(plot->backgroundOpacity())),
                            "draw_border = " + propValueText(Variant(plot->drawBorder())),
                            "border_color = " + propValueText(Variant(plot->borderColor())),
                            "border_width = " + propValueText(Variant(plot->borderWidth())),
                            "x_axis_title = " + propValueText(Variant(axes.xAxisTitle())),
                            "y_axis_title = " + propValueText(Variant(axes.yAxisTitle())),
                            "plot_title = " + propValueText(Variant(plot->title())),
                            "draw_legend = " + propValueText(Variant(plot->drawCurveLegend())),
                            "text_color = " + propValueText(Variant(plot->textColor())),
                            "axis_color = " + propValueText(Variant(axes.axisColor())),
                            "draw_grid_lines = " + propValueText(Variant(axes.drawGridLines())),
                            "axis_grid_lines_color = " + propValueText(Variant(axes.gridLinesColor())),
                            "logarithmic_scale_x = " + propValueText(Variant(axes.xAxisUseLogarithmicScale())),
                            "logarithmic_scale_y = " + propValueText(Variant(axes.yAxisUseLogarithmicScale())),
                            "draw_marker_line = " + propValueText(Variant(plot->markerLine()->drawLine())),
                            "marker_line_value = " + propValueText(Variant(plot->markerLine()->value())),
                            "marker_line_color = " + propValueText(Variant(plot->markerLine()->color())),
                            "context_overlay_plot_id = int 0"};
    Sets sets = new PropertySetCollection;
    exp::PropertyBuilderPlot2d(sets.p()).addFromPlot2d(*plot);
    EXPECT_EQ(defaults, propLines(sets->propertySet(0)));
    EXPECT_EQ(Lines(), propSchemaProblems(*sets));
}

// Plots are numbered per builder; each curve names the plot data of its
// place among all the builder's curves, so that the second plot's curves
// name their own values and not the first plot's.
TEST(PropertyBuilderPlot2d, PlotsAreCountedAndCurvesNameThePlotDataOfTheirPlace)
{
    // Three plots with two, no and one curve: the numbers of plots and of plot data then advance
    // at different rates, and mixing up the two counters shows.
    PtrRef<plt::OverlayPlot> two = propConfiguredPlot(false);
    plt::Curve* a = two->addCurve(Str("Inlet"), {0, 1}, {2, 3});
    ASSERT_TRUE(a);
    a->setColor(Color3f(1.0f, 0.0f, 0.0f));
    plt::Curve* b = two->addCurve(Str("Outlet & <drain>"), {0, 1}, {4, 5});
    ASSERT_TRUE(b);
    b->setColor(Color3f(0.0f, 0.5f, 0.0f));
    PtrRef<plt::OverlayPlot> none = propConfiguredPlot(false);
    PtrRef<plt::OverlayPlot> one = propConfiguredPlot(true);
    // A curve without points and without a title still gets its set and takes up a plot data
    // index.
    plt::Curve* c = one->addCurve(Str(""), {}, {});
    ASSERT_TRUE(c);
    c->setColor(Color3f(0.0f, 0.0f, 0.25f));
    // The plot library names an untitled curve; its title() is what is kept.
    const std::string untitled = c->title().toStdString();

    Sets sets = new PropertySetCollection;
    exp::PropertyBuilderPlot2d builder(sets.p());
    builder.addFromPlot2d(*two);
    builder.addFromPlot2d(*none);
    builder.addFromPlot2d(*one);
    // Each plot's set is followed directly by the sets of its curves, before the next plot begins.
    EXPECT_EQ((Lines{"overlay_plot", "overlay_plot_curve", "overlay_plot_curve", "overlay_plot", "overlay_plot",
                     "overlay_plot_curve"}),
              propClassTypes(*sets));
    EXPECT_EQ(propConfiguredPlotLines(0, false), propLines(sets->propertySet(0)));
    EXPECT_EQ(propCurveLines(0, 0, "1 0 0", "Inlet"), propLines(sets->propertySet(1)));
    EXPECT_EQ(propCurveLines(0, 1, "0 0.5 0", "Outlet & <drain>"), propLines(sets->propertySet(2)));
    EXPECT_EQ(propConfiguredPlotLines(1, false), propLines(sets->propertySet(3))) << "a plot without curves counts";
    EXPECT_EQ(propConfiguredPlotLines(2, true), propLines(sets->propertySet(4)));
    // Plot number 2, as it is the third plot, and plot data 2, as the first plot's curves took 0
    // and 1. The plot without curves raised the first count but not the second.
    EXPECT_EQ(propCurveLines(2, 2, "0 0 0.25", untitled), propLines(sets->propertySet(5)));
    EXPECT_EQ(Lines(), propSchemaProblems(*sets));

    // A new builder counts from 0 again, also into a collection that holds
    // plots already.
    exp::PropertyBuilderPlot2d again(sets.p());
    again.addFromPlot2d(*one);
    // Six sets from before plus one plot and one curve, which are the sets at 6 and 7 read below.
    ASSERT_EQ(8u, sets->count());
    // Number 0 now stands in the collection for two plots. The plots of one case therefore have to
    // go through one builder if their numbers are to stay apart.
    EXPECT_EQ(propConfiguredPlotLines(0, true), propLines(sets->propertySet(6)));
    EXPECT_EQ(propCurveLines(0, 0, "0 0 0.25", untitled), propLines(sets->propertySet(7)));
}

TEST(PropertyBuilderPlot2d, ANullCollectionIsRefusedAndPlotsAreThenNotAdded)
{
    asserttest::expectAssertRefused([] { exp::PropertyBuilderPlot2d builder(nullptr); }, "collection", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    PtrRef<plt::OverlayPlot> plot = propConfiguredPlot(true);
    // The plot needs a curve so that the refusal covers curve sets as well as plot sets.
    ASSERT_TRUE(plot->addCurve(Str("c"), {0}, {1}));
    asserttest::ContinueOnAssert asserts;
    exp::PropertyBuilderPlot2d builder(nullptr);
    builder.addFromPlot2d(*plot);
    // A second plot checks that later calls stay quiet too, not just the first one after
    // construction.
    builder.addFromPlot2d(*plot);
    EXPECT_EQ(1u, asserts.count());
    EXPECT_EQ(1u, asserts.countOf("collection"));
}

namespace {

// Every value of a plot that its set carries, as text.
Lines propPlotLook(const plt::OverlayPlot& plot)
{
    const plt::AxisSettings& axes = *plot.axisSettings();
    const plt::MarkerLine& marker = *plot.markerLine();
    // Reads the plot object and not a set, so a built plot and one created from a stored case can
    // be compared. Related values share a line, which keeps a mismatch easy to place.
    Lines look = {
        "size " + std::to_string(plot.width()) + " " + std::to_string(plot.height()),
        "background " + propValueText(Variant(plot.drawBackground())) + " " +
            propValueText(Variant(plot.backgroundColor())) + " " + propValueText(Variant(plot.backgroundOpacity())),
        "border " + propValueText(Variant(plot.drawBorder())) + " " + propValueText(Variant(plot.borderColor())) + " " +
            propValueText(Variant(plot.borderWidth())),
        "titles '" + plot.title().toStdString() + "' '" + axes.xAxisTitle().toStdString() + "' '" +
            axes.yAxisTitle().toStdString() + "'",
        "legend " + propValueText(Variant(plot.drawCurveLegend())),
        "text " + propValueText(Variant(plot.textColor())),
        "axes " + propValueText(Variant(axes.axisColor())) + " grid " + propValueText(Variant(axes.drawGridLines())) +
            " " + propValueText(Variant(axes.gridLinesColor())),
        "logarithmic " + propValueText(Variant(axes.xAxisUseLogarithmicScale())) + " " +
            propValueText(Variant(axes.yAxisUseLogarithmicScale())),
        "marker " + propValueText(Variant(marker.drawLine())) + " " + propValueText(Variant(marker.value())) + " " +
            propValueText(Variant(marker.color())),
        "automatic range " + propValueText(Variant(axes.useAutoRange()))};
    // For an automatic range the limits are left out, because the plot's set has no range keys
    // then and nothing stored says what they should be.
    if (!axes.useAutoRange())
        look.push_back("range " + propNumber(axes.xAxisRangeMinimum()) + " " + propNumber(axes.xAxisRangeMaximum()) +
                       " " + propNumber(axes.yAxisRangeMinimum()) + " " + propNumber(axes.yAxisRangeMaximum()));
    return look;
}

} // namespace

// A case with every kind of set both builders write: the KRFx reader gives
// the sets back as they were built (a display-model-only case leaves out
// the model's feature and set selections, as it stores no sets for them),
// the view applier the viewer values and the plot applier the plots with
// each curve's own values.
TEST(PropertyBuilders, ACaseStoresTheBuiltSetsAndTheAppliersPutThemIntoEffect)
{
    exptest::ShellModel m({{3, 2, 2, 0}, {4, 1, 1, 1}});
    m.model->scalarSettings(1);
    PtrRef<Image> texture = new Image(2, 2);
    texture->setPixel(1, 0, 200, 100, 50, 255);
    m.model->partSettings(0, 4)->textureSettings().setImage(texture.p());
    ASSERT_TRUE(m.update(true));
    PtrRef<vis::View> view = new vis::View;
    view->setHaloColor(Color3f(0.0f, 1.0f, 0.5f));

    Sets sets = new PropertySetCollection;
    PtrRef<ImageResources> images = new ImageResources;
    exp::PropertyBuilderKRFx builder(sets.p(), images.p());
    // The title comes before the model and the view, and the animation values after them, so the
    // viewer set is filled from both builder and view in turns.
    builder.addViewTitle(Str("Shell"));
    builder.addFromModel(*m.model);
    builder.addFromView(*view);
    builder.addAnimatedCuttingPlane(0, 12, 0.5);
    builder.addAnimationFirstFrameDelay(250);

    // The two plots differ in range mode, title, number of curves and points, so a swapped plot or
    // curve cannot go unnoticed.
    PtrRef<plt::OverlayPlot> first = propConfiguredPlot(true);
    ASSERT_TRUE(first->addCurve(Str("a"), {0, 1, 2}, {5, 6, 7}));
    ASSERT_TRUE(first->addCurve(Str("b"), {0, 1}, {-1, -2}));
    PtrRef<plt::OverlayPlot> second = propConfiguredPlot(false);
    second->setTitle(Str("Second"));
    ASSERT_TRUE(second->addCurve(Str("c"), {10, 20}, {30, 40}));
    // Adds to the same collection as the other builder: viewer, model, view and plot sets then
    // travel together in one case.
    exp::PropertyBuilderPlot2d plots(sets.p());
    // The curve sets now name plot data 0 for "a", 1 for "b" and, after the next call, 2 for "c".
    // The export below has to add its plot data in this same order, or a curve would come back
    // with another one's points.
    plots.addFromPlot2d(*first);
    plots.addFromPlot2d(*second);
    EXPECT_EQ(Lines(), propSchemaProblems(*sets));

    const std::vector<std::string> notInDisplayModel = {"cutting_plane", "isosurface", "isovolume", "set_selection"};
    for (exp::ExportKRFx::ExportType type : {exp::ExportKRFx::FULL_ELEMENT_MODEL, exp::ExportKRFx::DISPLAY_MODEL_ONLY})
    {
        const bool displayModel = type == exp::ExportKRFx::DISPLAY_MODEL_ONLY;
        exp::ExportKRFx exporter(type, m.model.p());
        exporter.addProperties(*sets);
        // The sets only refer to the image by name, so the image itself has to be handed to the
        // exporter separately.
        exporter.addResources(*images);
        // One plot data per curve, plot after plot, curve after curve.
        for (const plt::OverlayPlot* plot : {first.p(), second.p()})
            for (size_t i = 0; i < plot->curveCount(); ++i)
                static_cast<void>(exporter.addPlotData(plot->curve(i)->title(), {Str("x"), Str("y")},
                                                       {plot->curve(i)->xValues(), plot->curve(i)->yValues()}));
        const std::string path = propTestPath("PropertyBuilderCase.krfx");
        ASSERT_TRUE(exporter.saveCase(Str(path)));
        const StoredCase stored(path);
        ASSERT_TRUE(stored.opened);

        // Holds plain pointers into the built collection, and found below does the same for the
        // stored one. Both collections outlive the two lists.
        std::vector<const PropertySet*> expected;
        for (size_t i = 0; i < sets->count(); ++i)
        {
            // Within this loop the name type means the set's class and hides the export type of
            // the outer loop, which is why displayModel was worked out beforehand.
            const std::string type = sets->propertySet(i)->classType().toStdString();
            // Names from the list must match exactly, while color_mapper is tested as a prefix:
            // rfind with position 0 can only match at the start of the text.
            bool skipped = false;
            for (const std::string& left : notInDisplayModel)
                skipped = skipped || type == left;
            // The display model stores its own colour ranges, not the built ones.
            if (displayModel && (skipped || type.rfind("color_mapper", 0) == 0))
                continue;
            expected.push_back(sets->propertySet(i));
        }
        std::vector<const PropertySet*> found;
        for (size_t i = 0; i < stored.sets->count(); ++i)
        {
            const std::string type = stored.sets->propertySet(i)->classType().toStdString();
            // Only the colour mappers are dropped on this side. A stored display model that did
            // contain one of the classes left out above would make the counts differ and fail.
            if (displayModel && type.rfind("color_mapper", 0) == 0)
                continue;
            found.push_back(stored.sets->propertySet(i));
        }
        // The loop below indexes found with the count of expected, so a difference has to end the
        // test here.
        ASSERT_EQ(expected.size(), found.size()) << displayModel;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i]->classType(), found[i]->classType()) << displayModel << " " << i;
            // Stored files keep floats to 6 significant digits.
            EXPECT_EQ(propLines(expected[i], 6), propLines(found[i], 6)) << displayModel << " " << i;
        }
        ASSERT_EQ(1u, stored.images->count());
        EXPECT_EQ(images->name(0), stored.images->name(0));

        ug::PropertyApplierKRFx applier(stored.sets.p(), stored.images.p());
        EXPECT_EQ("Shell", applier.viewTitle().toStdString());
        EXPECT_EQ(0, applier.animatedCuttingPlaneIndex());
        EXPECT_EQ(12, applier.animatedCuttingPlaneFrameCount());
        // 0.5 is exact in binary, so plain equality needs no tolerance.
        EXPECT_EQ(0.5, applier.animatedCuttingPlaneDistancePerFrame());
        EXPECT_EQ(250, applier.firstFrameDelay());
        // A new view, so the colour can only get there through the stored sets and the applier.
        PtrRef<vis::View> shown = new vis::View;
        applier.applyToView(shown.p());
        EXPECT_EQ(Color3f(0.0f, 1.0f, 0.5f), shown->haloColor());

        // Takes the data source as well as the sets: a curve set holds an index into the plot
        // data, and the points themselves come from the source.
        ug::PropertyApplierPlot2d plotApplier(stored.sets.p(), stored.source.p());
        ASSERT_EQ(2u, plotApplier.plotCount());
        for (size_t p = 0; p < 2; ++p)
        {
            const plt::OverlayPlot& built = p == 0 ? *first : *second;
            // The font is passed in because a plot's set has no key for one.
            PtrRef<plt::OverlayPlot> plot = plotApplier.createOverlayPlot(p, propPlotFont());
            ASSERT_TRUE(plot.notNull());
            // Compared at nine digits although the file keeps six, which works because the
            // configured float values need no more than four.
            EXPECT_EQ(propPlotLook(built), propPlotLook(*plot)) << p;
            // Stops before the loop reads curves that the created plot might not have.
            ASSERT_EQ(built.curveCount(), plot->curveCount()) << p;
            for (size_t i = 0; i < built.curveCount(); ++i)
            {
                EXPECT_EQ(built.curve(i)->title(), plot->curve(i)->title()) << p << " " << i;
                EXPECT_EQ(built.curve(i)->color(), plot->curve(i)->color()) << p << " " << i;
                // For the second plot this is where a wrong plot data index would show: its curve
                // must bring back 10, 20 and 30, 40 from plot data 2, not the points of curve "a"
                // from plot data 0.
                EXPECT_EQ(built.curve(i)->xValues(), plot->curve(i)->xValues()) << p << " " << i;
                EXPECT_EQ(built.curve(i)->yValues(), plot->curve(i)->yValues()) << p << " " << i;
            }
        }
    }
}
