/*
 * Checks which effect, render states, priority and hint flags a part ends up with once its
 * attributes are applied. A test sets attributes on a RenderPartFixture, calls Update, then finds
 * the built parts by name, such as trianglesPart or linesPart. The effect pointer taken from a
 * part is the key to the fixture's factory, whose Of returns the recorded call with its kind,
 * colour, width and options; depth, culling and blending are read from the effect's own render
 * states. Settings must be in place before Update, and the table-driven tests build a new fixture
 * for each row so that nothing carries over.
 */
#include "DataModel/KROImage.h"
#include "KROZvlPartSourceInfo.h"
#include "KROZvlShaderProgramFactory.h"
#include "RenderPartTestSupport.h"
#include "zvlDrawableGeo.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStateCullFace.h"
#include "zvlRenderStateDepth.h"
#include "zvlShaderSourceProvider.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

using namespace renderparttest;

namespace {

// Null means either that no part has this name or that the part has no effect; callers that need
// to tell the two apart must look the part up themselves.
const zvl::Effect* RpEffectOf(const RenderPartFixture& f, const char* name)
{
    const zvl::Part* pPart = f.Find(name);
    return pPart ? pPart->effect() : nullptr;
}

// A null effect, an effect without a DEPTH state and a state of another type all give null,
// because dynamic_cast passes null through. That lets the same helper prove that a depth state is
// absent.
const zvl::RenderStateDepth* RpDepthOf(const zvl::Effect* pEffect)
{
    return pEffect ? dynamic_cast<const zvl::RenderStateDepth*>(pEffect->renderState(zvl::RenderState::DEPTH))
                   : nullptr;
}

// Widens the bytes to int so that a failed comparison prints numbers instead of characters. Alpha
// is not part of the result.
std::vector<int> RpRgb(const KRByteColor& c)
{
    return {c.r, c.g, c.b};
}

// Fringes active without a legend: the generator's fringe result is set and
// the part has that scalar result, but the frame set has no legend for it.
void RpFringesWithoutLegend(RenderPartFixture& f)
{
    // The same id goes to the part's result and to the generator, so the missing legend is the one
    // thing that keeps fringes from being drawn.
    const KRResultID id(4, -1);
    f.pPart->SetScalarResult(ScalarResultOf(id, {0, 1, 2, 3, 4}, KRFEM_RESMAPPING_NODES));
    f.Attributes().GetScalarAttributes().SetFringes(true);
    f.frameSet->GetGenerator()->SetFringeResultID(id);
}

} // namespace

TEST(RenderPartEffects, TrianglesEffectFollowsTheAttributes)
{
    // The enumerator is streamed into the failure messages as a number, counted from Plain = 0, so
    // a message ending in 3 points at the HiddenLines row.
    enum Setup
    {
        Plain,
        Transparent,
        Highlight,
        HiddenLines,
        Fringes,
        FringesNoLegend,
        Textured,
        TwoSided,
        Unlit
    };
    // Priorities show how the 42 is used: lines get 42 + 100000 = 100042 and transparent triangles
    // 42 + 500000 = 500042. The hidden-line style expects exactly 600000 and 700000, so there the
    // user's priority is not added.
    struct Case
    {
        Setup setup;
        const char* kind;
        bool bDepthWrite;
        bool bPolygonOffset;
        int iTrianglesPriority;
        int iLinesPriority;
    };
    // Rendering-order priority 42 throughout.
    const Case cases[] = {
        {Plain, "normalTriangles", true, false, 42, 100042},
        {Transparent, "normalTriangles", false, false, 500042, 100042},
        {Highlight, "normalTriangles", true, false, 42, 100042},
        {HiddenLines, "zBufferOnly", true, true, 600000, 700000},
        {Fringes, "fringeTriangles", true, false, 42, 100042},
        {FringesNoLegend, "normalTriangles", true, false, 42, 100042},
        {Textured, "texturedTriangles", true, false, 42, 100042},
        {TwoSided, "twoSidedTriangles", true, false, 42, 100042},
        {Unlit, "normalTriangles", true, false, 42, 100042},
    };
    for (const Case& c : cases)
    {
        RenderPartFixture f;
        f.General().SetRenderingOrderPriority(42);
        f.Attributes().GetMaterial().SetColor(KRRGBColor(1.0f, 0.0f, 0.0f));
        // Differs from the red material, so the colour check can tell a fallback to the undefined
        // colour from a fallback to the material.
        f.Attributes().GetScalarAttributes().SetAllUndefinedColor(KRByteColor(9, 9, 9));
        // Stays null except in the Fringes row, the one row that compares it with the legend
        // recorded for the effect.
        KRColorLegend* pLegend = nullptr;
        switch (c.setup)
        {
        case Transparent:
            f.General().SetTransparent(true);
            f.Attributes().GetMaterial().SetAlpha(128);
            break;
        case Highlight: f.General().SetHighlight(true); break;
        case HiddenLines: f.General().SetDrawStyle(KR_DRAWSTYLE_HIDDEN_LINES); break;
        case Fringes: pLegend = f.AddFringes(KRResultID(4, -1), {0, 1, 2, 3, 4}, KRFEM_RESMAPPING_NODES); break;
        case FringesNoLegend: RpFringesWithoutLegend(f); break;
        case Textured:
            f.Attributes().GetTextureAttributes().Enable(true);
            f.Attributes().GetTextureAttributes().SetImage(new KRRGBImage);
            break;
        case TwoSided: f.Attributes().GetMaterial().SetDifferentFrontAndBack(true); break;
        case Unlit: f.General().SetLighting(false); break;
        default: break;
        }
        // A failed ASSERT leaves the whole test, not just this pass of the loop, so the rows after
        // it are not run.
        ASSERT_TRUE(f.Update()) << c.setup;
        const zvl::Effect* pEffect = RpEffectOf(f, "trianglesPart");
        ASSERT_TRUE(pEffect) << c.setup;
        const EffectCall call = f.factory->Of(pEffect);
        EXPECT_EQ(c.kind, call.kind) << c.setup;
        EXPECT_EQ(c.setup == Transparent, call.options.transparent()) << c.setup;
        if (c.setup == Transparent)
        {
            EXPECT_FLOAT_EQ(128.0f / 255.0f, call.options.alpha());
        }
        EXPECT_EQ(c.setup == Highlight, call.options.highlight()) << c.setup;
        // The depth-only effect of the hidden-line style is left out here; of the remaining rows,
        // Unlit alone expects lighting to be off.
        if (c.setup != HiddenLines)
        {
            EXPECT_EQ(c.setup != Unlit, call.options.lighting()) << c.setup;
        }
        if (c.setup == Fringes)
        {
            EXPECT_EQ(pLegend, call.legend);
        }
        if (c.setup == FringesNoLegend)
        {
            // Without a legend the triangles fall back to the normal effect, yet in the undefined
            // colour (9, 9, 9) and not in the material's red.
            EXPECT_EQ(RpRgb(KRByteColor(9, 9, 9)), RpRgb(call.color));
        }
        if (c.setup == Plain || c.setup == TwoSided)
        {
            EXPECT_EQ(RpRgb(KRByteColor(255, 0, 0)), RpRgb(call.color)) << c.setup;
        }
        const zvl::RenderStateDepth* pDepth = RpDepthOf(pEffect);
        ASSERT_TRUE(pDepth) << c.setup;
        EXPECT_TRUE(pDepth->depthTest());
        EXPECT_EQ(c.bDepthWrite, pDepth->enableDepthWrite()) << c.setup;
        EXPECT_EQ(c.bPolygonOffset, pEffect->renderState(zvl::RenderState::POLYGON_OFFSET) != nullptr) << c.setup;
        EXPECT_EQ(c.iTrianglesPriority, f.Find("trianglesPart")->priority()) << c.setup;
        EXPECT_EQ(c.iLinesPriority, f.Find("linesPart")->priority()) << c.setup;
    }
}

TEST(RenderPartEffects, FlatShadingPicksTheNormalModeOfThePipeline)
{
    RenderPartFixture f;
    f.General().SetSmooth(false);
    ASSERT_TRUE(f.Update());
    // Fixed-function pipeline without shader-computed normals: smooth.
    EXPECT_EQ(KRZvlEffectOptions::NORMAL_INTERPOLATION_SMOOTH,
              f.factory->Of(RpEffectOf(f, "trianglesPart")).options.triangleNormalMode());
    // This switch belongs to the frame set, not to the part. The effect is looked up again after
    // the second Update, since a pointer taken earlier may no longer be the part's effect.
    f.frameSet->SetUseShaderComputedFlatNormals(true);
    ASSERT_TRUE(f.Update());
    EXPECT_EQ(KRZvlEffectOptions::SHADER_COMPUTED_FLAT_NORMALS,
              f.factory->Of(RpEffectOf(f, "trianglesPart")).options.triangleNormalMode());
}

TEST(RenderPartEffects, DepthTestFunctionOneIsLessOrEqualAndEveryOtherValueLess)
{
    // The first number is set as the part's depth-test function and the second is expected from
    // the render state: 1 gives 3, while 0 and 2 both give 1.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 3}, {2, 1}};
    for (const auto& c : cases)
    {
        RenderPartFixture f;
        f.General().SetDepthTestFunc(KRDepthTestFunc(c.first));
        ASSERT_TRUE(f.Update());
        for (const char* name : {"trianglesPart", "linesPart"})
        {
            const zvl::RenderStateDepth* pDepth = RpDepthOf(RpEffectOf(f, name));
            ASSERT_TRUE(pDepth) << name;
            EXPECT_EQ(c.second, pDepth->function()) << c.first << " " << name;
        }
        // Points get no depth state.
        EXPECT_EQ(nullptr, RpDepthOf(RpEffectOf(f, "pointsPart")));
    }
}

TEST(RenderPartEffects, LinesAndPointsTakeFringesUnlessHighlighted)
{
    struct Case
    {
        bool bFringes;
        bool bHighlight;
        const char* lines;
        const char* points;
        std::vector<int> color;
    };
    // Lines and points share one expected colour: the blue material when plain, the highlight
    // colour (1, 2, 3) when highlighted. The fringed row expects black, so the blue must not reach
    // the fringe effects. The third row has both switches on and shows that highlighting wins.
    const Case cases[] = {
        {false, false, "normalLines", "normalPoints", {0, 0, 255}},
        {true, false, "fringeLines", "fringePoints", {0, 0, 0}},
        // A highlighted part draws its lines in the highlight colour, not
        // fringed.
        {true, true, "normalLines", "normalPoints", {1, 2, 3}},
        {false, true, "normalLines", "normalPoints", {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        RenderPartFixture f;
        f.Attributes().GetMaterial().SetColor(KRRGBColor(0.0f, 0.0f, 1.0f));
        f.frameSet->GetAttributes().SetPartHighlightColor(KRByteColor(1, 2, 3));
        f.General().SetHighlight(c.bHighlight);
        // Line width and point size both come back in the width field of the recorded call; the
        // different values 3 and 5 would expose a mix-up.
        f.General().SetLineWidth(3);
        f.General().SetPointSize(5);
        if (c.bFringes)
            f.AddFringes(KRResultID(4, -1), {0, 1, 2, 3, 4}, KRFEM_RESMAPPING_NODES);
        ASSERT_TRUE(f.Update());
        const EffectCall lines = f.factory->Of(RpEffectOf(f, "linesPart"));
        const EffectCall points = f.factory->Of(RpEffectOf(f, "pointsPart"));
        EXPECT_EQ(c.lines, lines.kind);
        EXPECT_EQ(c.points, points.kind);
        EXPECT_EQ(3, lines.width);
        EXPECT_EQ(5, points.width);
        EXPECT_EQ(c.color, RpRgb(lines.color)) << c.bFringes << c.bHighlight;
        EXPECT_EQ(c.color, RpRgb(points.color));
    }
}

TEST(RenderPartEffects, TransparentSurfacesAreCulledByModeAndClosedness)
{
    struct Case
    {
        bool bTransparent;
        bool bClosed;
        KRSimpleTransparencyCullMode mode;
        bool bCulled;
    };
    // Mode 0 culls just the closed surface, mode 1 leaves even a closed one alone, and mode 2
    // culls even an open one. The last row shows that an opaque part is not culled, although it is
    // closed and in mode 2.
    const Case cases[] = {
        {true, false, KRSimpleTransparencyCullMode(0), false}, {true, true, KRSimpleTransparencyCullMode(0), true},
        {true, true, KRSimpleTransparencyCullMode(1), false},  {true, false, KRSimpleTransparencyCullMode(2), true},
        {false, true, KRSimpleTransparencyCullMode(2), false},
    };
    for (const Case& c : cases)
    {
        RenderPartFixture f;
        f.General().SetTransparent(c.bTransparent);
        f.frameSet->GetAttributes().SetSimpleTransparencyCullMode(c.mode);
        // Closedness is judged from the vertex normals: the four set here add up to (0, 0, 0). In
        // the other rows the fixture's own normals stay and count as open.
        if (c.bClosed)
        {
            // Normals that cancel as on a closed surface.
            f.vertices->trianglesVertexNormals = RenderVertices({{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}});
        }
        ASSERT_TRUE(f.Update());
        const zvl::Effect* pEffect = RpEffectOf(f, "trianglesPart");
        ASSERT_TRUE(pEffect);
        const auto* pCull =
            dynamic_cast<const zvl::RenderStateCullFace*>(pEffect->renderState(zvl::RenderState::CULL_FACE));
        EXPECT_EQ(c.bCulled, pCull != nullptr) << c.bTransparent << c.bClosed << c.mode;
        // Where no culling is expected the state must be missing altogether, not present and
        // switched off.
        if (pCull)
        {
            EXPECT_TRUE(pCull->isCullingEnabled());
            EXPECT_EQ(zvl::RenderStateCullFace::BACK, pCull->mode());
        }
    }
}

TEST(RenderPartEffects, TransparentScalarMappingOnlyOnTheFixedFunctionPipeline)
{
    struct Case
    {
        std::vector<double> values;
        unsigned char ubAboveAlpha;
        unsigned char ubUndefinedAlpha;
        bool bTransparent;
    };
    // DBL_MAX marks a node without a defined value, which is drawn in the legend's undefined
    // colour.
    const double U = DBL_MAX;
    // A see-through legend colour counts only if some value uses it. Alpha 128 on the above colour
    // has no effect for 0 to 4 but does once 12 exceeds the legend's range; likewise the undefined
    // alpha matters only in the row that contains U.
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, 128, 255, false},
        {{0, 1, 12, 3, 4}, 128, 255, true},
        {{0, 1, 12, 3, 4}, 255, 128, false},
        {{0, 1, U, 3, 4}, 255, 128, true},
    };
    for (const Case& c : cases)
    {
        RenderPartFixture f;
        KRColorLegend* pLegend = f.AddFringes(KRResultID(4, -1), c.values, KRFEM_RESMAPPING_NODES);
        pLegend->SetAboveColor(KRByteColor(0, 0, 0), c.ubAboveAlpha);
        pLegend->SetUndefinedColor(KRByteColor(0, 0, 0), c.ubUndefinedAlpha);
        // Generate follows the colour changes, here and in the shader half below, before the part
        // is asked about its mapping.
        pLegend->Generate();
        EXPECT_EQ(c.bTransparent, f.pPart->PartHasTransparentScalarMapping(&f.Attributes()));
        ASSERT_TRUE(f.Update());
        // The fixture's own priority is 0, so the offset for transparent surfaces appears bare: 0
        // + 500000. The blending state has to agree with it.
        EXPECT_EQ(c.bTransparent ? 500000 : 0, f.Find("trianglesPart")->priority());
        EXPECT_EQ(c.bTransparent, RpEffectOf(f, "trianglesPart")->renderState(zvl::RenderState::BLENDING) != nullptr);
    }

    // With shader programs it is never transparent.
    RenderPartFixture f;
    zvl::OpenGLCapabilities shader;
    shader.setSupportsShaderBasedPipeline(true);
    zvl::ref<KRZvlShaderProgramFactory> programs =
        new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), false, false, 0.2f, shader);
    // New capabilities drop the frames: the part is made again.
    f.frameSet->ConfigureRenderingCapabilities(shader, f.factory.p(), programs.p(), f.factory.p(), programs.p(),
                                               nullptr, nullptr, nullptr, nullptr);
    // The fixture's pFrame and pPart must be replaced too, because the old ones went with the
    // dropped frames and the calls below go through these members.
    f.frameSet->SetNumFrames(1);
    f.pFrame = f.frameSet->CreateFrame();
    f.frameSet->SetFrame(0, f.pFrame);
    f.pFrame->SetNumParts(1);
    f.pPart = f.frameSet->CreatePart();
    f.pFrame->SetPart(0, f.pPart);
    f.pPart->SetPartIndex(0);
    KRColorLegend* pLegend = f.AddFringes(KRResultID(4, -1), {0, 1, 12, 3, 4}, KRFEM_RESMAPPING_NODES);
    // Same values and above alpha as the second table row, which was transparent; the pipeline is
    // what makes the answer differ.
    pLegend->SetAboveColor(KRByteColor(0, 0, 0), 128);
    pLegend->Generate();
    EXPECT_FALSE(f.pPart->PartHasTransparentScalarMapping(&f.Attributes()));
}

TEST(RenderPartEffects, SourceInfoHintsAndFixedFunctionClipPlanesReachEveryPart)
{
    RenderPartFixture f;
    f.General().SetMesh(true);
    f.General().SetTransparent(true);
    f.General().SetHighlight(true);
    ASSERT_TRUE(f.Update());
    const KRVizPartBundle& bundle = f.pPart->GetVizPartBundle();
    // Triangles, lines, points and, because SetMesh is on, the mesh. The loop checks whatever the
    // bundle holds, so a missing part would go unnoticed without this count.
    ASSERT_EQ(4u, bundle.partCount());
    for (size_t i = 0; i < bundle.partCount(); ++i)
    {
        const zvl::Part* pPart = bundle.part(i);
        const auto* pInfo = dynamic_cast<const KRZvlPartSourceInfo*>(pPart->sourceInfo());
        ASSERT_TRUE(pInfo) << i;
        // None of these ids is set in this test; they are the identity the fixture gives its part.
        EXPECT_EQ(KR_NORMAL_PART, pInfo->entityType());
        EXPECT_EQ(9, pInfo->entityId());
        EXPECT_EQ(3, pInfo->femModelId());
        EXPECT_EQ(0, pInfo->masterPartFrameSetIndex());
        ASSERT_TRUE(pPart->effect()) << i;
        // Compares addresses: the parts must refer to the frame set's one shared state, not to
        // equal copies, so that a change to its planes reaches them all.
        EXPECT_EQ(static_cast<const zvl::RenderState*>(f.frameSet->GetSharedRenderStateClipPlanes_FF()),
                  pPart->effect()->renderState(zvl::RenderState::CLIP_PLANES_FF))
            << i;
    }
    // Surface style: triangles carry highlight and transparency, the mesh
    // transparency only, lines and points nothing.
    EXPECT_EQ(unsigned(zvl::Part::HALO | zvl::Part::TRANSPARENCY), f.Find("trianglesPart")->visualHintFlags());
    // The flags are compared as a whole, so an additional hint fails the test just as a missing
    // one does.
    EXPECT_EQ(unsigned(zvl::Part::TRANSPARENCY), f.Find("meshPart")->visualHintFlags());
    EXPECT_EQ(0u, f.Find("linesPart")->visualHintFlags());
    EXPECT_EQ(0u, f.Find("pointsPart")->visualHintFlags());

    // Hidden-line style: transparency only counts in the surface style.
    f.General().SetDrawStyle(KR_DRAWSTYLE_HIDDEN_LINES);
    // Highlight and transparency are both still switched on; the draw style alone takes the
    // transparency hint away while the halo stays.
    ASSERT_TRUE(f.Update());
    EXPECT_EQ(unsigned(zvl::Part::HALO), f.Find("trianglesPart")->visualHintFlags());
}

TEST(RenderPartEffects, MeshPartDrawsInTheMeshColourOverTheSurface)
{
    RenderPartFixture f;
    f.General().SetMesh(true);
    // The mesh has a line width of its own, separate from the SetLineWidth value that linesPart
    // uses.
    f.General().SetMeshLineWidth(2);
    f.frameSet->GetAttributes().SetMeshColor(KRByteColor(10, 20, 30));
    ASSERT_TRUE(f.Update());
    const zvl::Effect* pEffect = RpEffectOf(f, "meshPart");
    const EffectCall call = f.factory->Of(pEffect);
    EXPECT_EQ("normalLines", call.kind);
    EXPECT_EQ(RpRgb(KRByteColor(10, 20, 30)), RpRgb(call.color));
    EXPECT_EQ(2, call.width);
    const zvl::RenderStateDepth* pDepth = RpDepthOf(pEffect);
    ASSERT_TRUE(pDepth);
    // 3 is the less-or-equal function, which lets mesh lines pass at the same depth as the surface
    // they lie on.
    EXPECT_EQ(3, pDepth->function());
    EXPECT_TRUE(pDepth->enableDepthWrite());
    // The surface under it is pushed back.
    EXPECT_TRUE(RpEffectOf(f, "trianglesPart")->renderState(zvl::RenderState::POLYGON_OFFSET));
    // Mesh parts keep the default priority.
    EXPECT_EQ(0, f.Find("meshPart")->priority());
}

// Priorities are the user's rendering-order priority plus offsets; near the
// largest int they saturate (mended: the sum overflowed).
TEST(RenderPartEffects, PriorityOffsetsSaturate)
{
    // Adding the line offset of 100000 to INT_MAX - 10 would pass INT_MAX by 99990, and signed
    // overflow is undefined in C++, so the sum has to be limited before it is formed.
    RenderPartFixture f;
    f.General().SetRenderingOrderPriority(INT_MAX - 10);
    f.General().SetTransparent(true);
    ASSERT_TRUE(f.Update());
    EXPECT_EQ(INT_MAX, f.Find("trianglesPart")->priority());
    // Once saturated, triangles and lines hold the same priority; the usual distance of 400000
    // between them is gone.
    EXPECT_EQ(INT_MAX, f.Find("linesPart")->priority());
}
