// The model's settings objects: a new model's defaults, every setter read
// back through the engine record it writes, the enumeration fallbacks, the
// rules that act at once (optimized rendering drops the frames, ambient
// light rebuilds the factories), mirror passes from the planes, and the
// objects that no model has bound.

#include "UgModelTestSupport.h"

#include "qlnUgMirrorSettings.h"
#include "qlnUgModelSettings.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "Features/KROCutPlaneManager.h"

#include <cfloat>
#include <functional>

using namespace qln::ug;

namespace {

// The model is read before any setter runs, so these values come from construction alone. The
// setter table in the next test relies on them: it expects each engine field to start out
// different from the value its row sets, so a changed default here can fail there too.
TEST(UgModelSettings, ANewModelReportsTheDefaults)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    const ModelSettings& s = model->modelSettings();
    EXPECT_EQ(qln::Color3f(0, 0, 0), s.meshColor());
    EXPECT_EQ(qln::Color3f(1, 1, 1), s.highlightColor());
    EXPECT_FLOAT_EQ(0.2f, s.ambientIntensity());
    EXPECT_FALSE(s.showUndeformedModel());
    EXPECT_EQ(ModelSettings::LINES, s.undeformedModelDrawStyle());
    EXPECT_EQ(qln::Color3f(0, 0, 1), s.undeformedModelColor());
    EXPECT_FALSE(s.undeformedModelUsePartColor());
    EXPECT_FALSE(s.optimizePartRendering());
    EXPECT_EQ(60.0, s.outlineMeshCreaseAngleDegrees());
    // DBL_MAX is the largest finite double, so by default no finite crease angle lies above the
    // maximum.
    EXPECT_EQ(DBL_MAX, s.maximumOutlineMeshCreaseAngleDegrees());
    EXPECT_EQ(60.0, s.smoothSurfaceNormalsCreaseAngleDegrees());
    EXPECT_TRUE(s.removeInternalSurfaces());
    EXPECT_FALSE(s.mustBeBehindAllCuttingPlanesToClip());
    EXPECT_FALSE(s.isViewClippingIgnored());
    EXPECT_FALSE(s.useFirstOrderElementNodesOnly());
    EXPECT_TRUE(s.useVertexBufferObjects());
    EXPECT_FALSE(s.useShaderComputedFlatNormals());
    EXPECT_TRUE(s.useShaderBasedModeShapeAnimation());
    EXPECT_EQ(qln::Str(), s.colorLegendNoResultOverrideTickMarksText());
    EXPECT_EQ(ModelSettings::AUTOMATIC, s.simpleTransparencyCullMode());

    // Mirroring starts switched off with zero passes, yet the reflective flag and the first two
    // planes already hold usable values. The master plane is the exception: with all four
    // coefficients zero it has no normal.
    const MirrorSettings& m = model->mirrorSettings();
    EXPECT_FALSE(m.isMirrorEnabled());
    EXPECT_EQ(0u, m.numberOfMirrorPasses());
    EXPECT_TRUE(m.isReflective());
    // The default normals (1,0,0) and (0,0,1) are perpendicular. The same pair opens the table of
    // maximum passes further down, and it explains the maximum of 3 that an unbound object
    // reports.
    EXPECT_EQ(qln::Plane(1, 0, 0, 0), m.firstPlane());
    EXPECT_EQ(qln::Plane(0, 0, 1, 0), m.secondPlane());
    EXPECT_EQ(qln::Plane(0, 0, 0, 0), m.masterPlane());
}

// Each setter, the engine field it writes and the read-back.
TEST(UgModelSettings, SettersWriteTheEngineRecords)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // The lambdas below capture s, fs and model by reference, so these must stay alive for as long
    // as the table is used.
    ModelSettings& s = model->modelSettings();
    KRFrameSet* fs = model->internal_krFrameSet();
    // One row per setter. The engine predicate looks at the frame set, its helper objects or the
    // private model, and the read-back goes through the public getter. Both are phrased to hold
    // once the setter has run, which is why switches that start on, such as the vertex buffer
    // objects, appear negated.
    struct Case
    {
        const char* what;
        std::function<void()> set;
        std::function<bool()> engine, readBack;
    } cases[] = {
        {"show undeformed", [&] { s.setShowUndeformedModel(true); }, [&] { return fs->GetAttributes().GetUndeformedModel(); },
         [&] { return s.showUndeformedModel(); }},
        {"outline draw style", [&] { s.setUndeformedModelDrawStyle(ModelSettings::OUTLINE); },
         [&] { return fs->GetAttributes().GetUndeformedDrawStyle() == KR_DRAWSTYLE_OUTLINE; },
         [&] { return s.undeformedModelDrawStyle() == ModelSettings::OUTLINE; }},
        {"part colour", [&] { s.setUndeformedModelUsePartColor(true); },
         [&] { return fs->GetAttributes().GetUndeformedColorFollowPartColor(); }, [&] { return s.undeformedModelUsePartColor(); }},
        {"crease", [&] { s.setOutlineMeshCreaseAngleDegrees(33.5); },
         [&] { return fs->GetAttributes().GetOutlineCreaseAngleDegrees() == 33.5; },
         [&] { return s.outlineMeshCreaseAngleDegrees() == 33.5; }},
        {"max crease", [&] { s.setMaximumOutlineMeshCreaseAngleDegrees(80); },
         [&] { return fs->GetAttributes().GetMaximumOutlineCreaseAngleDegrees() == 80; },
         [&] { return s.maximumOutlineMeshCreaseAngleDegrees() == 80; }},
        {"normals", [&] { s.setSmoothSurfaceNormalsCreaseAngleDegrees(12); },
         [&] { return fs->GetAttributes().GetNormalEdgeThresholdDegrees() == 12; },
         [&] { return s.smoothSurfaceNormalsCreaseAngleDegrees() == 12; }},
        {"inner surfaces", [&] { s.setRemoveInternalSurfaces(false); },
         [&] { return !fs->GetGenerator()->GetRemoveInnerSurfaces(); }, [&] { return !s.removeInternalSurfaces(); }},
        {"behind all", [&] { s.setMustBeBehindAllCuttingPlanesToClip(true); },
         [&] { return fs->GetCutPlaneManager()->GetMustBeBehindAllCuttingPlanesToClip(); },
         [&] { return s.mustBeBehindAllCuttingPlanesToClip(); }},
        {"view clipping", [&] { s.setIgnoreViewClipping(true); }, [&] { return fs->IsExplicitViewClippingIgnored(); },
         [&] { return s.isViewClippingIgnored(); }},
        {"first order", [&] { s.setUseFirstOrderElementNodesOnly(true); },
         [&] { return fs->GetGenerator()->GetUseFirstOrderSurfaces(); }, [&] { return s.useFirstOrderElementNodesOnly(); }},
        {"vbo", [&] { s.setUseVertexBufferObjects(false); }, [&] { return !fs->GetUseVBOs(); },
         [&] { return !s.useVertexBufferObjects(); }},
        {"flat normals", [&] { s.setUseShaderComputedFlatNormals(true); },
         [&] { return fs->GetUseShaderComputedFlatNormals(); }, [&] { return s.useShaderComputedFlatNormals(); }},
        {"mode shape", [&] { s.setUseShaderBasedModeShapeAnimation(false); },
         [&] { return !fs->GetUseShaderBasedModeShapeAnimation(); }, [&] { return !s.useShaderBasedModeShapeAnimation(); }},
        {"no result text", [&] { s.setColorLegendNoResultOverrideTickMarksText("none in range"); },
         [&] { return model->m_pimpl->m_noResultsTickMarksText == qln::Str("none in range"); },
         [&] { return s.colorLegendNoResultOverrideTickMarksText() == qln::Str("none in range"); }},
    };
    // The rows share one model and run in order, so a setter that had already brought a later
    // row's field to its expected value would fail that later row's first check.
    for (const Case& c : cases)
    {
        // Without this check a row could pass with a setter that does nothing, because its
        // predicate might already hold by default.
        EXPECT_FALSE(c.engine()) << c.what << " before";
        c.set();
        EXPECT_TRUE(c.engine()) << c.what;
        EXPECT_TRUE(c.readBack()) << c.what;
    }
}

// The engine record keeps colours as bytes, so a getter returns the nearest 255th and not the
// float that was given. Here 0.3 becomes 76.5 and then 77, 0.5 becomes 127.5 and then 128, and
// 0.999 becomes 254.7 and then 255, which reads back as exactly 1.
TEST(UgModelSettings, ColoursReadBackQuantised)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ModelSettings& s = model->modelSettings();
    const qln::Color3f colour(0.3f, 0.5f, 0.999f);
    // Times 255, rounded to the nearest byte with halves away from zero.
    const qln::Color3f quantised(77 / 255.0f, 128 / 255.0f, 1.0f);
    s.setMeshColor(colour);
    s.setHighlightColor(colour);
    s.setUndeformedModelColor(colour);
    for (const qln::Color3f& read : {s.meshColor(), s.highlightColor(), s.undeformedModelColor()})
    {
        EXPECT_FLOAT_EQ(quantised.r(), read.r());
        EXPECT_FLOAT_EQ(quantised.g(), read.g());
        EXPECT_FLOAT_EQ(quantised.b(), read.b());
    }
    // The bytes are checked in the record as well, which shows that the rounding happens when the
    // colour is written and not when it is read.
    const KRByteColor& engine = model->internal_krFrameSet()->GetAttributes().GetMeshColor();
    EXPECT_EQ(77, engine.r);
    EXPECT_EQ(128, engine.g);
    EXPECT_EQ(255, engine.b);

    // From here on failed checks are recorded, so the test can go on past a refused colour and
    // look at what was kept.
    ugtest::ContinueAndRecord record;
    s.setMeshColor(qln::Color3f(1.5f, 0, 0));
    EXPECT_TRUE(record.has("meshColor.isValid()", "Invalid color specified. All components must be in the 0.0 to 1.0 range."))
            << record.all();
    EXPECT_FLOAT_EQ(quantised.r(), s.meshColor().r()) << "unchanged";
    // The record is emptied so that the count below speaks for the highlight colour alone and not
    // for the mesh colour refused above.
    record.clear();
    s.setHighlightColor(qln::Color3f(1.5f, 0, 0));
    EXPECT_EQ(0u, record.count()) << "taken without a check";
}

// A number that names no enumerator is stored as the default, and the engine holds that default
// too. For example 7 reads back as AUTOMATIC and leaves 0 in the engine record.
TEST(UgModelSettings, EnumerationsFallBackToTheirDefaults)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ModelSettings& s = model->modelSettings();
    // This is a reference to the live record, so each expectation sees the state after the latest
    // setter.
    const KRFrameSetAttributes& a = model->internal_krFrameSet()->GetAttributes();
    struct Case
    {
        int given;
        ModelSettings::SimpleTransparencyCullMode read;
        // The order of the rows matters. The 7 comes straight after the 2, so the mode has to move
        // from 2 back to 0, which tells a fallback from a value that is merely ignored.
        int engine;
    } cull[] = {{1, ModelSettings::NO_CULLING, 1}, {2, ModelSettings::CULL_BACK_FACES, 2}, {7, ModelSettings::AUTOMATIC, 0},
                {-1, ModelSettings::AUTOMATIC, 0}, {0, ModelSettings::AUTOMATIC, 0}};
    for (const Case& c : cull)
    {
        s.setSimpleTransparencyCullMode(static_cast<ModelSettings::SimpleTransparencyCullMode>(c.given));
        EXPECT_EQ(c.read, s.simpleTransparencyCullMode()) << c.given;
        EXPECT_EQ(c.engine, static_cast<int>(a.GetSimpleTransparencyCullMode())) << c.given;
    }
    // The style is first moved to OUTLINE. LINES is also the value of a new model, so without this
    // step the fallback from 9 could not be told from a setter that does nothing.
    s.setUndeformedModelDrawStyle(ModelSettings::OUTLINE);
    EXPECT_EQ(KR_DRAWSTYLE_OUTLINE, a.GetUndeformedDrawStyle());
    s.setUndeformedModelDrawStyle(static_cast<ModelSettings::UndeformedDrawStyle>(9));
    EXPECT_EQ(KR_DRAWSTYLE_LINES, a.GetUndeformedDrawStyle());
    EXPECT_EQ(ModelSettings::LINES, s.undeformedModelDrawStyle());
}

// Switching the part optimization throws the built frames away at once, and they come back with
// the next update. Code that calls the setter must therefore expect an empty model until it
// updates again.
TEST(UgModelSettings, OptimizedRenderingDropsTheFrames)
{
    ugtest::UgReaderModel m({1, 2});
    m.model->modelSpec().setStateIds({1, 2});
    ASSERT_TRUE(m.update());
    // Two listed states give two frames. This is required first, since a later count of zero would
    // mean nothing if no frames had been built.
    ASSERT_EQ(2u, m.model->frameCount());
    ModelSettings& s = m.model->modelSettings();
    // The option is already off in a new model. Setting it to the same value still empties the
    // frames, so the call has a cost even when it changes nothing.
    s.setOptimizePartRendering(false);
    EXPECT_EQ(0u, m.model->frameCount()) << "dropped even without a change";
    EXPECT_EQ(21485, m.model->internal_krFrameSet()->GetOptimizeZvlPartsBatchSize());
    // The frames are built again so that the second call has something to drop.
    ASSERT_TRUE(m.update());
    s.setOptimizePartRendering(true);
    EXPECT_TRUE(s.optimizePartRendering());
    EXPECT_EQ(0u, m.model->frameCount());
    ASSERT_TRUE(m.update());
    EXPECT_EQ(2u, m.model->frameCount()) << "the next update builds them anew";
}

// A new ambient intensity replaces the shader program factory instead of altering the one in use,
// so a factory pointer taken earlier no longer names the current one.
TEST(UgModelSettings, AmbientIntensityRebuildsTheFactories)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    zvl::OpenGLCapabilities shaders;
    // The default context offers no shaders, as the font and shader test below shows, so a context
    // with shader support is described first. The test needs a factory to exist before it can see
    // one replaced.
    shaders.configureDesktopOpenGLSupport(3, 3, true);
    model->internal_setViewCapabilities(shaders, false);
    KRFrameSet* fs = model->internal_krFrameSet();
    // The reference keeps the old factory alive across the change. If it were freed, the new one
    // could be given the same address and the pointer comparison below would fail for no good
    // reason.
    zvl::ref<KRZvlShaderProgramFactory> before = fs->GetShaderProgramFactory();
    ASSERT_TRUE(before.notNull());
    model->modelSettings().setAmbientIntensity(0.65f);
    EXPECT_FLOAT_EQ(0.65f, model->modelSettings().ambientIntensity());
    EXPECT_NE(before.p(), fs->GetShaderProgramFactory()) << "a new factory (the old one is still held)";
}

// These members pass straight through to the model: the fonts live in its private fields and not
// in the settings object. Null is accepted for both fonts.
TEST(UgModelSettings, FontsAndShaderSwitchForwardToTheModel)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ModelSettings& s = model->modelSettings();
    EXPECT_EQ(model->m_pimpl->m_colorLegendTitleFont.p(), s.colorLegendTitleFont());
    EXPECT_EQ(s.colorLegendTitleFont(), s.colorLegendDetailsFont()) << "one font at construction";
    // Title and details begin with the same font object but are held separately, so taking the
    // title font away must leave the details font in place.
    s.setColorLegendTitleFont(nullptr);
    EXPECT_EQ(nullptr, s.colorLegendTitleFont());
    EXPECT_NE(nullptr, s.colorLegendDetailsFont());
    s.setColorLegendDetailsFont(nullptr);
    // The details font is stored in the field named for the tick marks, so that is where the model
    // must be looked at.
    EXPECT_EQ(nullptr, model->m_pimpl->m_colorLegendTickMarksFont.p());

    // The return value tells whether the request was granted. A refusal must also leave the getter
    // at false.
    EXPECT_FALSE(s.setUseShaderPrograms(true)) << "the default context has no shaders";
    EXPECT_FALSE(s.useShaderPrograms());
}

// The first half checks that the mirror settings reach the engine's handler and read back. The
// second half checks the maximum number of passes, which follows from the first and second planes.
TEST(UgMirrorSettings, PlanesPassesAndTheMaximumFromThePlanes)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    MirrorSettings& m = model->mirrorSettings();
    const KRMirrorHandler* h = model->internal_krFrameSet()->GetMirrorHandler();
    m.enableMirroring(true);
    m.setNumberOfMirrorPasses(5);
    m.setReflective(false);
    m.setMasterPlane(qln::Plane(0, 1, 0, -2));
    EXPECT_TRUE(h->IsEnabled());
    EXPECT_EQ(5, h->GetNumPasses());
    EXPECT_FALSE(h->IsReflect());
    EXPECT_EQ(-2.0, h->GetMasterPlane().D);
    EXPECT_EQ(qln::Plane(0, 1, 0, -2), m.masterPlane());
    EXPECT_EQ(5u, m.numberOfMirrorPasses());

    // The expected counts depend on the angle a between the two normals and fit 360 / (180 - a) -
    // 1: 90 degrees gives 3, 60 degrees gives 2 and equal normals give 1. For opposite normals the
    // divisor would be zero, and the expected count is 0.
    struct Case
    {
        qln::Plane first, second;
        unsigned int maximum;
    } cases[] = {
        {qln::Plane(1, 0, 0, 0), qln::Plane(0, 0, 1, 0), 3},   // a quarter turn
        {qln::Plane(1, 0, 0, 0), qln::Plane(1, 0, 0, 4), 1},   // the same normal
        {qln::Plane(1, 0, 0, 0), qln::Plane(-1, 0, 0, 4), 0},  // the normal negated
        {qln::Plane(1, 0, 0, 0), qln::Plane(0.5, 0.8660254037844386, 0, 0), 2},  // normals 60 degrees apart
    };
    // The requested number of passes is still 5 from above, so these results also show that the
    // maximum does not simply repeat the request.
    for (const Case& c : cases)
    {
        m.setFirstPlane(c.first);
        m.setSecondPlane(c.second);
        // The planes must come back exactly as given, including the normal whose length is 1 only
        // up to rounding.
        EXPECT_EQ(c.first, m.firstPlane());
        EXPECT_EQ(c.second, m.secondPlane());
        EXPECT_EQ(c.maximum, m.maximumNumberOfMirrorPasses()) << c.second.A() << " " << c.second.B();
    }
}

// Objects made by their public constructors belong to no model: every
// member reports the misuse, reads the defaults and changes nothing.
TEST(UgModelSettings, UnboundObjectsReadDefaultsAndChangeNothing)
{
    // The recorder has to exist before the first call, since each call on an unbound object
    // reports a failed check.
    ugtest::ContinueAndRecord record;
    MirrorSettings mirror;
    mirror.enableMirroring(true);
    mirror.setNumberOfMirrorPasses(4);
    mirror.setFirstPlane(qln::Plane(0, 1, 0, 0));
    EXPECT_FALSE(mirror.isMirrorEnabled());
    EXPECT_EQ(0u, mirror.numberOfMirrorPasses());
    EXPECT_EQ(qln::Plane(1, 0, 0, 0), mirror.firstPlane());
    // The maximum is worked out from the default planes, whose normals are a quarter turn apart.
    // It needs two planes but adds a single report.
    EXPECT_EQ(3u, mirror.maximumNumberOfMirrorPasses());
    EXPECT_TRUE(mirror.isReflective());
    EXPECT_TRUE(record.has("m_krFrameSet")) << record.all();
    // Three setters and five getters make eight calls with one report each. A call added to this
    // block needs the number raised.
    EXPECT_EQ(8u, record.count()) << "every member reports";

    record.clear();
    ModelSettings settings;
    settings.setMeshColor(qln::Color3f(1, 0, 0));
    settings.setOptimizePartRendering(true);
    settings.setAmbientIntensity(0.9f);
    settings.setColorLegendNoResultOverrideTickMarksText("x");
    EXPECT_EQ(qln::Color3f(0, 0, 0), settings.meshColor());
    EXPECT_FALSE(settings.optimizePartRendering());
    EXPECT_FLOAT_EQ(0.2f, settings.ambientIntensity());
    EXPECT_EQ(qln::Str(), settings.colorLegendNoResultOverrideTickMarksText());
    EXPECT_TRUE(settings.removeInternalSurfaces());
    // There is no model to take a font from, so this getter gives null where a bound object starts
    // out with a font.
    EXPECT_EQ(nullptr, settings.colorLegendTitleFont());
    EXPECT_FALSE(settings.setUseShaderPrograms(true));
    EXPECT_TRUE(record.has("m_unstructModelPrivate")) << record.all();
    // Four setters, six getters and the shader switch make eleven calls, again with one report
    // each.
    EXPECT_EQ(11u, record.count());
}

} // namespace
