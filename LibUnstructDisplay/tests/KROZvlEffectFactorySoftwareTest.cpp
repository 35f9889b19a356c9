/*
 * Runs the creators of the software effect factory and compares the render states of the effects
 * they return with expected text. A table pairs each creator call with its states; one loop runs
 * the table against a single factory and a single set of inputs, so settings made by one case are
 * still there for the next. The legend's texture mapping has to exist before the loop, because the
 * Const fringe creators assert that it is there. Further tests cover the texture shared through an
 * image and the assertions on misuse.
 */
#include "EffectTestSupport.h"

#include "KROZvlEffectFactorySoftware.h"

#include <gtest/gtest.h>

#include <functional>

using namespace effecttest;

namespace {

using SoftwareCreator = std::function<zvl::ref<zvl::Effect>(KRZvlEffectFactorySoftware&, EffectInputs&)>;

// One table row: a label for failure traces, the call to make, and the complete set of states
// expected from it. The states may stand in any order, since the test sorts them before comparing.
struct SoftwareCase
{
    const char* label;
    SoftwareCreator create;
    std::vector<std::string> states;
};

// Alpha 0.25 is stored even when transparent is false, so opaque rows also show that the stored
// alpha is not used: their material has alpha 1. The mode is passed as a number: 1 makes the rows
// expect flat shading, while 0 and 2 expect none.
KRZvlEffectOptions SwOptions(bool lighting, int normalMode, bool transparent, bool highlight)
{
    KRZvlEffectOptions o;
    o.setLighting(lighting);
    o.setTriangleNormalMode(KRZvlEffectOptions::TriangleNormalMode(normalMode));
    o.setTransparent(transparent, 0.25f);
    o.setHighlight(highlight);
    return o;
}

const KRRGBColor kSwRed(1.0f, 0.0f, 0.0f);
const KRRGBColor kSwBlue(0.0f, 0.0f, 1.0f);
const char* const kLitTwoSided = "lighting 1 twosided 1";
const char* const kUnlitTwoSided = "lighting 0 twosided 1";
const char* const kBlending = "blending 1";
const char* const kDepth = "depth test 1 func 1 write 0";

SoftwareCreator SwTextured(bool env, bool decal, bool nearest, KRTextureWrapMode wrap, KRZvlEffectOptions o)
{
    return [=](KRZvlEffectFactorySoftware& f, EffectInputs& in) {
        // All four attributes are set on each call, as the texture in the inputs is shared by the
        // whole table; a row that skipped one would inherit it from an earlier row.
        in.texture.SetEnvironmentMapping(env);
        in.texture.SetDecal(decal);
        in.texture.SetFilterNearest(nearest);
        in.texture.SetTextureWrapMode(wrap);
        return f.createTexturedTriangles(kSwRed, &in.texture, o);
    };
}

const std::vector<SoftwareCase>& SoftwareCases()
{
    // In the textured rows both clamp modes give wrap 1, nearest filtering gives filter 00, and
    // decal or environment mapping turns the red material white. With decal and environment
    // mapping both set, the function is 0 as for modulate, so environment mapping decides.
    static const std::vector<SoftwareCase> cases = {
        {"normal, default options",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) {
             return f.createNormalTriangles(kSwRed, 0.7f, KRZvlEffectOptions());
         },
         {kLitTwoSided, "material 1,0,0 back 1,0,0 alpha 1 emission 0,0,0"}},
        {"normal, flat transparent highlighted",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) {
             // Highlight becomes an emission of 0.3 in each channel, and transparency lowers the
             // material alpha to 0.25 besides adding the blending and depth states.
             return f.createNormalTriangles(kSwRed, 0.7f, SwOptions(true, 1, true, true));
         },
         {kLitTwoSided, kBlending, kDepth, "material 1,0,0 back 1,0,0 alpha 0.25 emission 0.3,0.3,0.3", "shade flat"}},
        {"normal, shader flat normals draw like smooth",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) {
             // Mode 2 asks for normals computed in a shader, which fixed-function drawing does not
             // have, so no flat shade state is expected.
             return f.createNormalTriangles(kSwRed, 0.7f, SwOptions(true, 2, false, false));
         },
         {kLitTwoSided, "material 1,0,0 back 1,0,0 alpha 1 emission 0,0,0"}},
        {"normal const, unlit highlighted keeps emission and two sides",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) {
             // Turning lighting off changes just the lighting state: the two-sided flag and the
             // highlight's emission are set regardless of it.
             return f.createNormalTrianglesConst(kSwRed, 0.7f, SwOptions(false, 0, false, true));
         },
         {kUnlitTwoSided, "material 1,0,0 back 1,0,0 alpha 1 emission 0.3,0.3,0.3"}},
        {"normal, opaque with alpha keeps the material opaque",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) {
             KRZvlEffectOptions o;
             o.setTransparent(false, 0.5f);
             return f.createNormalTriangles(kSwRed, 0.7f, o);
         },
         {kLitTwoSided, "material 1,0,0 back 1,0,0 alpha 1 emission 0,0,0"}},
        {"two-sided",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) {
             return f.createTwoSidedNormalTriangles(kSwRed, kSwBlue, 0.7f, SwOptions(true, 1, true, false));
         },
         {kLitTwoSided, kBlending, kDepth, "material 1,0,0 back 0,0,1 alpha 0.25 emission 0,0,0", "shade flat"}},
        {"fringes",
         [](KRZvlEffectFactorySoftware& f, EffectInputs& in) {
             // No colour is passed, so the material is white and the colours come from the legend
             // mapping.
             return f.createScalarFringesTriangles(in.legend.p(), SwOptions(true, 0, false, true));
         },
         {kLitTwoSided, "mapping legend", "material 1,1,1 back 1,1,1 alpha 1 emission 0.3,0.3,0.3"}},
        {"fringes const, unlit flat transparent",
         [](KRZvlEffectFactorySoftware& f, EffectInputs& in) {
             return f.createScalarFringesTrianglesConst(in.legend.p(), SwOptions(false, 1, true, false));
         },
         {kUnlitTwoSided, kBlending, kDepth, "mapping legend", "material 1,1,1 back 1,1,1 alpha 0.25 emission 0,0,0",
          "shade flat"}},
        {"textured modulate, linear repeat",
         SwTextured(false, false, false, KR_TEXTURE_WM_REPEAT, KRZvlEffectOptions()),
         {kLitTwoSided, "mapping image env 0 function 0 wrap 0 filter 11",
          "material 1,0,0 back 1,0,0 alpha 1 emission 0,0,0"}},
        {"textured decal, nearest clamp",
         SwTextured(false, true, true, KR_TEXTURE_WM_CLAMP, SwOptions(false, 0, false, true)),
         {kUnlitTwoSided, "mapping image env 0 function 1 wrap 1 filter 00",
          "material 1,1,1 back 1,1,1 alpha 1 emission 0.3,0.3,0.3"}},
        {"textured, clamp to edge clamps",
         SwTextured(false, false, false, KR_TEXTURE_WM_CLAMP_TO_EDGE, KRZvlEffectOptions()),
         {kLitTwoSided, "mapping image env 0 function 0 wrap 1 filter 11",
          "material 1,0,0 back 1,0,0 alpha 1 emission 0,0,0"}},
        {"environment mapping wins over decal, white material",
         SwTextured(true, true, false, KR_TEXTURE_WM_REPEAT, SwOptions(true, 0, true, false)),
         {kLitTwoSided, kBlending, kDepth, "mapping image env 1 function 0 wrap 0 filter 11",
          "material 1,1,1 back 1,1,1 alpha 0.25 emission 0,0,0"}},
        {"depth only",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) { return f.createZBufferOnlyTriangles(); },
         {"colormask 0000"}},
        {"normal lines",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) { return f.createNormalLines(kSwBlue, 3); },
         {"lighting 0 twosided 0", "line 3", "material 0,0,1 back 0,0,1 alpha 1 emission 0,0,0"}},
        {"normal lines const",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) { return f.createNormalLinesConst(kSwBlue, 2); },
         {"lighting 0 twosided 0", "line 2", "material 0,0,1 back 0,0,1 alpha 1 emission 0,0,0"}},
        {"fringe lines",
         [](KRZvlEffectFactorySoftware& f, EffectInputs& in) { return f.createScalarFringesLines(in.legend.p(), 4); },
         {"lighting 0 twosided 0", "line 4", "mapping legend"}},
        {"fringe lines const",
         [](KRZvlEffectFactorySoftware& f, EffectInputs& in) {
             // Line effects with a legend expect no material state, unlike the fringe triangles.
             return f.createScalarFringesLinesConst(in.legend.p(), 1);
         },
         {"lighting 0 twosided 0", "line 1", "mapping legend"}},
        {"normal points",
         [](KRZvlEffectFactorySoftware& f, EffectInputs&) { return f.createNormalPoints(kSwBlue, 7); },
         {"lighting 0 twosided 0", "material 0,0,1 back 0,0,1 alpha 1 emission 0,0,0", "point fixed 7"}},
        {"fringe points",
         [](KRZvlEffectFactorySoftware& f, EffectInputs& in) { return f.createScalarFringesPoints(in.legend.p(), 5); },
         {"lighting 0 twosided 0", "mapping legend", "point fixed 5"}},
    };
    return cases;
}

} // namespace

TEST(EffectFactorySoftware, CreatorsGiveFixedFunctionStates)
{
    zvl::ref<KRZvlEffectFactorySoftware> factory = new KRZvlEffectFactorySoftware;
    EffectInputs in;
    in.legend->gocLegendTextureMappingFF();
    for (const SoftwareCase& c : SoftwareCases())
    {
        SCOPED_TRACE(c.label);
        zvl::ref<zvl::Effect> eff = c.create(*factory, in);
        ASSERT_TRUE(eff.notNull());
        EXPECT_EQ(nullptr, eff->shaderProgram());
        EXPECT_EQ(0u, eff->uniformSet().count());
        // Sorted in a copy because the table is const and shared; the described states come in
        // sorted order too.
        std::vector<std::string> states = c.states;
        std::sort(states.begin(), states.end());
        EXPECT_EQ(states, DescribeStates(*eff, in));
        // eff still holds the first effect, so the second call cannot get the same address by
        // reuse; equal pointers would mean a cached effect.
        EXPECT_NE(eff.p(), c.create(*factory, in).p());
    }
}

// Each effect gets a mapping of its own, but the texture behind it is made once for the image and
// shared. The filter is set on that texture, so the second call, with linear filtering, also
// changes the first effect, which was made with nearest.
TEST(EffectFactorySoftware, TexturedCallsShareTheImageTextureAndTheLatestDecides)
{
    zvl::ref<KRZvlEffectFactorySoftware> factory = new KRZvlEffectFactorySoftware;
    EffectInputs in;
    in.texture.SetFilterNearest(true);
    zvl::ref<zvl::Effect> first = factory->createTexturedTriangles(kSwRed, &in.texture, KRZvlEffectOptions());
    in.texture.SetFilterNearest(false);
    zvl::ref<zvl::Effect> second = factory->createTexturedTriangles(kSwRed, &in.texture, KRZvlEffectOptions());
    auto mappingOf = [](const zvl::Effect& e) {
        return StateOf<zvl::RenderStateTextureMapping_FF>(e, zvl::RenderState::TEXTURE_MAPPING_FF);
    };
    ASSERT_NE(nullptr, mappingOf(*first));
    EXPECT_NE(mappingOf(*first), mappingOf(*second));
    EXPECT_EQ(mappingOf(*first)->texture(), mappingOf(*second)->texture());
    EXPECT_EQ(zvl::Texture2D_FF::LINEAR, mappingOf(*first)->texture()->minFilter());
}

TEST(EffectFactorySoftware, MisuseFailsItsAssertion)
{
    zvl::ref<KRZvlEffectFactorySoftware> factory = new KRZvlEffectFactorySoftware;
    EffectInputs in;
    const KRZvlEffectOptions o;
    ExpectAssert([&] { factory->createScalarFringesTriangles(nullptr, o); }, "pLegend");
    ExpectAssert([&] { factory->createScalarFringesLines(nullptr, 1); }, "pLegend");
    ExpectAssert([&] { factory->createScalarFringesPoints(nullptr, 1); }, "pLegend");
    ExpectAssert([&] { KRZvlEffectFactorySoftware::addRenderStatesForTransparent(nullptr); }, "eff");
    ExpectAssert([&] { KRZvlEffectFactorySoftware::addRenderStatesForTwoSidedLighting(nullptr, o); }, "eff");
    // The legend is valid here but its fixed-function mapping has not been created, so no call
    // that creates it may come earlier in this test.
    ExpectAssert([&] { factory->createScalarFringesTrianglesConst(in.legend.p(), o); }, "textureMappingFF.notNull()");
    ExpectAssert([&] { factory->createScalarFringesLinesConst(in.legend.p(), 1); }, "textureMappingFF.notNull()");
    in.texture.Enable(false);
    ExpectAssert([&] { factory->createTexturedTriangles(kSwRed, &in.texture, o); }, "textureAttr->IsEnabled()");
    // Enabled again so that the call gets past the first check and fails on the missing image
    // instead.
    in.texture.Enable(true);
    in.texture.SetImage(nullptr);
    ExpectAssert([&] { factory->createTexturedTriangles(kSwRed, &in.texture, o); }, "rgbImage");
}
