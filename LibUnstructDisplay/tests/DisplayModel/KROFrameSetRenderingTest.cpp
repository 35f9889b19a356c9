/*
 * Checks how a KRFrameSet picks its effect and shader program factories and how clipping planes
 * travel from the view to the state that rendering shares. Most tests first configure the OpenGL
 * capabilities, then change view flags, mode-shape frames, cut planes or isosurfaces and ask the
 * frame set again, so the answers have to follow its current state. Pairs of factories are
 * numbered by two bits: bit 0 for clipping, bit 1 for shader mode-shape animation. The remaining
 * tests cover what reconfiguring does to stored frames and the start and end calls around a
 * display model update.
 */
#include "../DisplayModelTestSupport.h"

#include "AssertTestSupport.h"
#include "ClipPlaneTestSupport.h"
#include "Algorithms/KROBeamCrossSection.h"
#include "Features/KROCutPlaneAttributes.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODatabase.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "DataModel/KROImage.h"
#include "Features/KROCutPlaneManager.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "Features/KROIsoSurfaceManager.h"
#include "KROZvlEffectFactorySoftware.h"
#include "KROZvlEffectFactoryStandard.h"
#include "zvlClipPlaneSet.h"
#include "zvlClippingUniformSetController.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlShaderSourceProvider.h"
#include "Foundation/KROColor.h"
#include "KROZvlEffectOptions.h"
#include "zvlEffect.h"
#include "zvlUniformSet.h"

#include <gtest/gtest.h>

namespace {

// The view's clipping flags, as the views report them before rendering.
class ViewClippedFrameSet : public KRFrameSet
{
public:
    // Writes the inherited flags directly, so a test can switch clipping on and off without
    // building a view.
    void SetViewFlags(bool bView, bool bDropShadow)
    {
        m_bViewClippingActive = bView;
        m_bDropShadowClippingActive = bDropShadow;
    }
};

// Only the two pipeline flags are set; the other capabilities stay as the default constructor
// leaves them. Equal arguments give equal objects, which the reconfiguring test relies on.
zvl::OpenGLCapabilities Capabilities(bool bShader, bool bFixed)
{
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsShaderBasedPipeline(bShader);
    capabilities.setSupportsFixedFunction(bFixed);
    return capabilities;
}

using namespace cliptest;

} // namespace

// The four pairs of a shader configuration, made here so the test knows them.
struct FourPairs
{
    // The references keep the factories alive for the whole test, so the tests can compare raw
    // pointers with what the frame set returns.
    zvl::ref<KRZvlShaderProgramFactory> programs[4];
    zvl::ref<KRZvlEffectFactoryStandard> effects[4];

    // The index is read as two bits that become the first and second flag of the program factory:
    // 0 is (false, false), 1 is (true, false), 2 is (false, true) and 3 is (true, true). Each
    // effect factory is built on the program factory of the same index, so a pair belongs
    // together.
    explicit FourPairs(const zvl::OpenGLCapabilities& capabilities)
    {
        for (int i = 0; i < 4; ++i)
        {
            programs[i] = new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), (i & 1) != 0,
                                                        (i & 2) != 0, 0.2f, capabilities);
            effects[i] = new KRZvlEffectFactoryStandard(programs[i].p());
        }
    }
    // The argument order is effect then program, from pair 0 to pair 3. Swapping two pairs here
    // would make the frame set answer with the wrong index in the tests.
    void Configure(KRFrameSet* pFrameSet, const zvl::OpenGLCapabilities& capabilities) const
    {
        pFrameSet->ConfigureRenderingCapabilities(capabilities, effects[0].p(), programs[0].p(), effects[1].p(),
                                                  programs[1].p(), effects[2].p(), programs[2].p(), effects[3].p(),
                                                  programs[3].p());
    }
};

// Builds a throwaway effect and looks up its uniform by name; the result is null when the effect
// has no such uniform. The effect reference ends with this function, so callers use the pointer
// for comparing identity and do not read through it.
const zvl::Uniform* ModeShapeUniformOfAnEffect(KRZvlEffectFactory* pFactory)
{
    zvl::ref<zvl::Effect> effect = pFactory->createNormalTriangles(KRRGBColor(1, 0, 0), 0.5f, KRZvlEffectOptions());
    return effect->uniformSet().uniformByName("u_modeShapeFactor");
}

// The pair in use follows clipping (+1) and shader mode-shape animation (+2).
TEST(FrameSetRendering, FactoryPairFollowsClippingAndModeShapeAnimation)
{
    const zvl::OpenGLCapabilities shader = Capabilities(true, false);
    const FourPairs pairs(shader);
    zvl::ref<ViewClippedFrameSet> frameSet = new ViewClippedFrameSet;
    pairs.Configure(frameSet.p(), shader);
    // Mode-shape frames are what turn shader animation on, so without this call no row could reach
    // pair 2 or 3.
    frameSet->GetGenerator()->SetNumModeShapeFrames(3);
    struct Case
    {
        const char* name;
        bool bView;
        bool bIgnore;
        bool bDropShadow;
        bool bIsoSurface;
        // Expected index into the four pairs: 1 for clipping plus 2 for shader animation.
        int iPair;
    };
    // In the fourth row the view's own clipping is ignored, yet the drop shadow still counts as
    // clipping, so the result is 1 + 2 = 3. In the last row the isosurface removes the 2 and view
    // clipping leaves 1.
    const Case cases[] = {
        {"three mode-shape frames", false, false, false, false, 2},
        {"with view clipping", true, false, false, false, 3},
        {"view clipping ignored", true, true, false, false, 2},
        {"ignored view clipping, drop shadow", true, true, true, false, 3},
        {"an isosurface stops shader animation", false, false, false, true, 0},
        {"isosurface and view clipping", true, false, false, true, 1},
    };
    for (const Case& c : cases)
    {
        frameSet->SetViewFlags(c.bView, c.bDropShadow);
        frameSet->SetIgnoreExplicitViewClipping(c.bIgnore);
        // The rows share one frame set, so an isosurface from an earlier row has to go or it would
        // keep shader animation off in this one.
        frameSet->GetIsoSurfaceManager()->RemoveAll();
        if (c.bIsoSurface)
            frameSet->GetIsoSurfaceManager()->Add(-1, false);
        EXPECT_EQ(pairs.effects[c.iPair].p(), frameSet->GetEffectFactory()) << c.name;
        EXPECT_EQ(pairs.programs[c.iPair].p(), frameSet->GetShaderProgramFactory()) << c.name;
        // Masking with 1 drops the animation bit and keeps clipping: pair 3 becomes 1, pair 2
        // becomes 0.
        EXPECT_EQ(pairs.effects[c.iPair & 1].p(), frameSet->GetEffectFactoryNoShaderModeShape()) << c.name;
        // Masking with 2 drops the clipping bit and keeps animation: pair 3 becomes 2, pair 1
        // becomes 0.
        EXPECT_EQ(pairs.programs[c.iPair & 2].p(), frameSet->GetShaderProgramFactoryNoClipping()) << c.name;
    }
    // The mode-shape pairs' effects carry the frame set's shared uniform.
    EXPECT_EQ(frameSet->GetModeShapeUniform(), ModeShapeUniformOfAnEffect(pairs.effects[3].p()));
    // Pair 1 clips but does not animate, so its effects must not contain the uniform at all.
    EXPECT_EQ(nullptr, ModeShapeUniformOfAnEffect(pairs.effects[1].p()));
}

// With no factories passed in, the frame set makes its own. The test cannot know them beforehand,
// so it visits the four states and checks that each yields a different pair.
TEST(FrameSetRendering, CapabilitiesAloneBuildFourShaderPairs)
{
    zvl::ref<ViewClippedFrameSet> frameSet = new ViewClippedFrameSet;
    // Two frames are put in first to show that configuring a fresh frame set empties it.
    frameSet->SetNumFrames(2);
    frameSet->ConfigureRenderingCapabilities(Capabilities(true, false));
    EXPECT_EQ(0, frameSet->GetNumFrames());
    KRZvlEffectFactory* pEffects[4];
    KRZvlShaderProgramFactory* pPrograms[4];
    for (int i = 0; i < 4; ++i)
    {
        // The loop index is taken apart into the same two bits: i = 1 clips only, i = 2 animates
        // only, i = 3 does both.
        frameSet->SetViewFlags((i & 1) != 0, false);
        // Zero frames switches animation off again; this matters when the loop variable has bit 1
        // clear.
        frameSet->GetGenerator()->SetNumModeShapeFrames((i & 2) != 0 ? 3 : 0);
        pEffects[i] = frameSet->GetEffectFactory();
        pPrograms[i] = frameSet->GetShaderProgramFactory();
        // These two checks stop the test on failure because the pointers are used further down.
        ASSERT_NE(nullptr, dynamic_cast<KRZvlEffectFactoryStandard*>(pEffects[i])) << i;
        ASSERT_NE(nullptr, pPrograms[i]) << i;
        // Comparing with every earlier index proves that the four are pairwise distinct, not just
        // different from their neighbour.
        for (int j = 0; j < i; ++j)
        {
            EXPECT_NE(pEffects[j], pEffects[i]);
            EXPECT_NE(pPrograms[j], pPrograms[i]);
        }
        // Effects from pairs 2 and 3 carry the frame set's own uniform object; those from pairs 0
        // and 1 have none.
        EXPECT_EQ((i & 2) != 0 ? frameSet->GetModeShapeUniform() : nullptr, ModeShapeUniformOfAnEffect(pEffects[i]))
            << i;
    }
}

// Without shaders the program factory is null and mode-shape frames alone do not start shader
// animation, which leaves two software effect factories: one plain, one for clipping.
TEST(FrameSetRendering, FixedFunctionHasNoProgramsAndNoShaderAnimation)
{
    zvl::ref<ViewClippedFrameSet> frameSet = new ViewClippedFrameSet;
    frameSet->ConfigureRenderingCapabilities(Capabilities(false, true));
    frameSet->GetGenerator()->SetNumModeShapeFrames(3);
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    EXPECT_EQ(nullptr, frameSet->GetShaderProgramFactory());
    const KRZvlEffectFactory* pPlain = frameSet->GetEffectFactory();
    EXPECT_NE(nullptr, dynamic_cast<const KRZvlEffectFactorySoftware*>(pPlain));
    // The drop shadow flag alone is enough to select the clipping factory.
    frameSet->SetViewFlags(false, true);
    const KRZvlEffectFactory* pClipping = frameSet->GetEffectFactory();
    EXPECT_NE(nullptr, dynamic_cast<const KRZvlEffectFactorySoftware*>(pClipping));
    EXPECT_NE(pPlain, pClipping);
}

// Turns each condition for shader animation on or off in turn. Every step builds on the state left
// by the one before, so the order matters.
TEST(FrameSetRendering, ShaderAnimationNeedsModeShapeFramesAndNoExpandedParts)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->ConfigureRenderingCapabilities(Capabilities(true, false));
    // Shader capability alone is not enough; no mode-shape frames have been requested yet.
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    frameSet->GetGenerator()->SetNumModeShapeFrames(4);
    EXPECT_TRUE(frameSet->GetShaderBasedModeShapeAnimationActive());
    frameSet->SetUseShaderBasedModeShapeAnimation(false);
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    frameSet->SetUseShaderBasedModeShapeAnimation(true);
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("frame-set-shader-animation", 1);
    frameSet->SetNumFrames(1);
    // A frame whose parts have no expanded elements leaves animation on.
    frameSet->SetFrame(0, displaytest::MakeStateFrame(*frameSet, database->GetStateByID(1)));
    EXPECT_TRUE(frameSet->GetShaderBasedModeShapeAnimationActive());
    // A cut plane stops shader animation by merely existing; its clipping option has not been
    // switched on here.
    frameSet->GetCutPlaneManager()->Add(-1, false);
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
}

// During a build the count of frame 0's expanded parts stands for the walk:
// same answers, and a part about to drop its data part counts no more.
TEST(FrameSetRendering, BuildCountOfExpandedPartsAnswersAsTheWalk)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->ConfigureRenderingCapabilities(Capabilities(true, false));
    frameSet->GetGenerator()->SetNumModeShapeFrames(4);
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("frame-set-expanded-count", 1);
    frameSet->SetNumFrames(1);
    KRFrame* pFrame = displaytest::MakeStateFrame(*frameSet, database->GetStateByID(1));
    frameSet->SetFrame(0, pFrame);
    KRPart* pExpanded = nullptr;
    // Takes the first part that has a data part with elements, since the expansion manager is set
    // on those elements. The loop condition ends the search as soon as one is found.
    for (int i = 0; i < pFrame->GetNumParts() && !pExpanded; ++i)
        if (KRPart* pPart = pFrame->GetPart(i))
            if (pPart->GetDataPart() && pPart->GetDataPart()->GetElements())
                pExpanded = pPart;
    ASSERT_NE(nullptr, pExpanded);

    // The count is taken with no expansion set yet, so it must be zero and agree with the walk.
    frameSet->BeginExpandedPartsCount();
    EXPECT_TRUE(frameSet->GetShaderBasedModeShapeAnimationActive());
    frameSet->EndExpandedPartsCount();

    // Giving the elements an expansion manager with a bar cross section is what makes this part
    // count as expanded.
    KRElementExpansionManager* pManager = new KRElementExpansionManager(false, 0);
    pManager->AddExpansion(new KRBeamCrossSectionBar);
    pExpanded->GetDataPart()->GetElements()->SetExpansionManager(pManager);
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    // The bracket is opened after the expansion was added, so the count starts at one and
    // animation is off.
    frameSet->BeginExpandedPartsCount();
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    // Announcing the release takes the count from one to zero, although the part still holds its
    // data at this moment.
    frameSet->OnFrameZeroPartReleasingData(*pExpanded);
    EXPECT_TRUE(frameSet->GetShaderBasedModeShapeAnimationActive());
    frameSet->EndExpandedPartsCount();
    // With the bracket closed the frame set looks at the parts again. The test never really
    // dropped the data, so the expanded part is found and animation is off.
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    // The quick checks still come first while counting.
    frameSet->BeginExpandedPartsCount();
    // Brings the count to zero again, so the cut plane added next is the only thing that can make
    // the answer false.
    frameSet->OnFrameZeroPartReleasingData(*pExpanded);
    frameSet->GetCutPlaneManager()->Add(-1, false);
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    frameSet->EndExpandedPartsCount();
}

// A cut plane counts as clipping only once its attribute says so; adding the plane changes nothing
// here.
TEST(FrameSetRendering, ClippingCuttingPlaneMakesClippingActive)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    const int iIndex = frameSet->GetCutPlaneManager()->Add(-1, false);
    EXPECT_FALSE(frameSet->IsAnyClippingActive());
    frameSet->GetCutPlaneManager()->GetAttributes(iIndex)->SetUseClipping(true);
    EXPECT_TRUE(frameSet->IsAnyClippingActive());
}

// Stored frames survive a second configuration when the capabilities and the first two pairs stay
// the same. A change in either drops them, while the mode-shape pairs may change freely.
TEST(FrameSetRendering, ReconfiguringKeepsFramesOnlyForTheSameCapabilitiesAndPlainPairs)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    const zvl::OpenGLCapabilities shader = Capabilities(true, false);
    zvl::ref<KRZvlShaderProgramFactory> p0 =
        new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), false, false, 0.2f, shader);
    zvl::ref<KRZvlShaderProgramFactory> p1 =
        new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), true, false, 0.2f, shader);
    zvl::ref<KRZvlEffectFactory> e0 = new KRZvlEffectFactoryStandard(p0.p());
    zvl::ref<KRZvlEffectFactory> e1 = new KRZvlEffectFactoryStandard(p1.p());
    zvl::ref<KRZvlEffectFactoryStandard> e2 = new KRZvlEffectFactoryStandard(p0.p());
    // The last four arguments may be null, which leaves the mode-shape pairs out.
    frameSet->ConfigureRenderingCapabilities(shader, e0.p(), p0.p(), e1.p(), p1.p(), nullptr, nullptr, nullptr, nullptr);
    frameSet->SetNumFrames(2);
    // Other mode-shape pairs keep the frames.
    frameSet->ConfigureRenderingCapabilities(shader, e0.p(), p0.p(), e1.p(), p1.p(), e2.p(), p0.p(), nullptr, nullptr);
    EXPECT_EQ(2, frameSet->GetNumFrames());
    // The newly passed mode-shape factory has been connected to the frame set's uniform, even
    // though the frames were kept.
    EXPECT_EQ(frameSet->GetModeShapeUniform(), ModeShapeUniformOfAnEffect(e2.p()));
    // Only the fixed-function flag differs from the call before, and that is enough to drop the
    // frames.
    frameSet->ConfigureRenderingCapabilities(Capabilities(true, true), e0.p(), p0.p(), e1.p(), p1.p(), e2.p(), p0.p(),
                                             nullptr, nullptr);
    EXPECT_EQ(0, frameSet->GetNumFrames());
    // The previous step emptied the frame set, so frames are needed again for the next drop to be
    // visible.
    frameSet->SetNumFrames(2);
    // The capabilities are now equal to the stored ones. What differs among the plain pairs is the
    // first effect factory, e1 in place of e0, so that causes the drop.
    frameSet->ConfigureRenderingCapabilities(Capabilities(true, true), e1.p(), p0.p(), e1.p(), p1.p(), nullptr,
                                             nullptr, nullptr, nullptr);
    EXPECT_EQ(0, frameSet->GetNumFrames());
    EXPECT_EQ(Capabilities(true, true), frameSet->GetOpenGLCapabilities());
    // Capabilities without shaders must come with null programs in both plain pairs; p0 alone
    // breaks the condition.
    asserttest::expectAssertRefused(
        [&] {
            frameSet->ConfigureRenderingCapabilities(Capabilities(false, true), e0.p(), p0.p(), e1.p(), nullptr,
                                                     nullptr, nullptr, nullptr, nullptr);
        },
        "!pProgram0 && !pProgram1", nullptr, asserttest::MessagePlace::Anywhere);
}

// Start and end must alternate: a start within an open bracket and an end without one are both
// refused by an assert on the same flag.
TEST(FrameSetRendering, UpdateBracketIsBalanced)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    EXPECT_FALSE(frameSet->GetDisplayModelBeingUpdated());
    frameSet->OnStartUpdateDisplayModel();
    EXPECT_TRUE(frameSet->GetDisplayModelBeingUpdated());
    asserttest::expectAssertRefused([&] { frameSet->OnStartUpdateDisplayModel(); }, "!m_bDisplayModelBeingUpdated",
                                    nullptr, asserttest::MessagePlace::Anywhere);
    frameSet->OnEndUpdateDisplayModel();
    EXPECT_FALSE(frameSet->GetDisplayModelBeingUpdated());
    asserttest::expectAssertRefused([&] { frameSet->OnEndUpdateDisplayModel(); }, "m_bDisplayModelBeingUpdated",
                                    nullptr, asserttest::MessagePlace::Anywhere);
}

// Covers how planes stored from cutting planes, planes from the view and the drop shadow plane are
// merged, and in which order they arrive.
TEST(FrameSetRendering, ViewPlanesReachTheSharedClippingState)
{
    struct Case
    {
        const char* name;
        std::vector<zvl::Plane> stored;
        // True means a point is clipped only if it lies behind all planes of the set. Such a set
        // cannot be joined with other planes, which decides the first and third rows.
        bool bStoredBehindAll;
        std::vector<zvl::Plane> view;
        bool bViewBehindAll;
        bool bDropShadow;
        std::vector<zvl::Plane> expected;
        bool bExpectedBehindAll;
    };
    // In the second row nothing needs all planes at once, so the result is stored, then view, then
    // shadow: kA, kB, kC, kShadow. In the first row the stored set does, so only kC remains and
    // even the requested shadow is left out.
    const Case cases[] = {
        {"bounded cutting planes: the view alone, no shadow", {kA, kB}, true, {kC}, false, true, {kC}, false},
        {"one cutting plane, two view planes and a shadow", {kA}, false, {kB, kC}, false, true, {kA, kB, kC, kShadow}, false},
        {"view behind all: the view alone", {kA}, false, {kB, kC}, true, true, {kB, kC}, true},
        {"no view planes: stored planes alone", {kA}, false, {}, false, false, {kA}, false},
        {"shadow only", {kA}, false, {}, false, true, {kA, kShadow}, false},
    };
    for (const Case& c : cases)
    {
        zvl::ref<ViewClippedFrameSet> frameSet = new ViewClippedFrameSet;
        frameSet->SetViewFlags(true, c.bDropShadow);
        frameSet->GetClippingData().storeCuttingPlaneClipPlanes(PlaneSet(c.stored, c.bStoredBehindAll));
        const zvl::ClipPlaneSet view = PlaneSet(c.view, c.bViewBehindAll);
        // The shadow plane is passed for every row; the flag set above decides whether it is used,
        // as the fourth row shows.
        frameSet->ApplyViewClippingPlanes(&view, &kShadow);
        const zvl::RenderStateClipPlanes_FF* pFF = frameSet->GetSharedRenderStateClipPlanes_FF();
        // A wrong count has to stop the test here, because the loop below indexes by the expected
        // size.
        ASSERT_EQ(c.expected.size(), pFF->planeCount()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(c.expected[i], pFF->plane(i)) << c.name << " " << i;
        // The uniform controller serves the shader path and must hold as many planes as the
        // fixed-function state, so both paths clip alike.
        const zvl::ClippingUniformSetController* pController = frameSet->GetClippingData().uniformController();
        EXPECT_EQ(c.expected.size(), pController->planeCount()) << c.name;
        EXPECT_EQ(c.bExpectedBehindAll, pController->mustBeBehindAllPlanesToClip()) << c.name;
    }
    // Ignored view clipping: the stored planes alone.
    zvl::ref<ViewClippedFrameSet> frameSet = new ViewClippedFrameSet;
    frameSet->SetViewFlags(true, false);
    frameSet->SetIgnoreExplicitViewClipping(true);
    frameSet->GetClippingData().storeCuttingPlaneClipPlanes(PlaneSet({kA}, false));
    const zvl::ClipPlaneSet view = PlaneSet({kB}, false);
    // The view's kB is passed but ignored, so one plane is left, the stored kA. A null shadow
    // plane is accepted while the drop shadow flag is off.
    frameSet->ApplyViewClippingPlanes(&view, nullptr);
    EXPECT_EQ(1u, frameSet->GetSharedRenderStateClipPlanes_FF()->planeCount());
    EXPECT_EQ(frameSet->GetClippingData().sharedUniformSet(), frameSet->GetSharedClippingUniformSet());
    EXPECT_NE(nullptr, frameSet->GetCameraDependentClippingUpdater());
}
