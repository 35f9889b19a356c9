/*
 * Runs the creators of the shader-based effect factory and checks the program, the uniforms and
 * the render states of the effects they return. One table of cases serves three tests: plain
 * output, output with basic highlighting turned off, and output with mode shape uniforms, where
 * the expected uniforms are worked out from the row's program name and label. Before the table
 * runs, the shared programs and the legend's texture bindings must exist, because the Const
 * creators look them up and assert instead of making them. The remaining tests check sharing
 * between effects and the assertions on broken preconditions.
 */
#include "EffectTestSupport.h"

#include "KROZvlEffectFactoryStandard.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlShaderSourceProvider.h"

#include <gtest/gtest.h>

#include <functional>

using namespace effecttest;

namespace {

using StandardCreator = std::function<zvl::ref<zvl::Effect>(KRZvlEffectFactoryStandard&, EffectInputs&)>;

// One table row. The uniforms are compared in the order given, while the states are sorted first,
// so only the states can be listed freely. Label and program also steer the mode shape test, so
// renaming a label can change what that test expects.
struct StandardCase
{
    const char* label;
    StandardCreator create;
    const char* program;
    std::vector<std::string> uniforms;
    std::vector<std::string> states;
};

// For the creators that heed it, the mode number selects the program variant: 0 the plain one, 1
// NormalInterpolationFlat, 2 ShaderComputedFlatNormals. Alpha 0.25 is stored for opaque rows as
// well, where the expected alpha stays 1.
KRZvlEffectOptions Options(bool lighting, int normalMode, bool transparent, bool highlight)
{
    KRZvlEffectOptions o;
    o.setLighting(lighting);
    o.setTriangleNormalMode(KRZvlEffectOptions::TriangleNormalMode(normalMode));
    o.setTransparent(transparent, 0.25f);
    o.setHighlight(highlight);
    return o;
}

const KRRGBColor kRed(1.0f, 0.0f, 0.0f);
const KRRGBColor kBlue(0.0f, 0.0f, 1.0f);
const std::vector<std::string> kTransparencyPair = {"blending 1", "depth test 1 func 1 write 0"};

// Takes the first list by value, so the caller's list and the shared pair are left as they are.
// Adding kTransparencyPair to "bindings legend" gives bindings, blending, depth test, in that
// order.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// The lambda copies its arguments, since it runs long after this call returns. On each run it sets
// all four texture attributes, because one EffectInputs object serves the whole table and a value
// left by the previous row would otherwise leak into this one.
StandardCreator Textured(bool env, bool decal, bool nearest, KRTextureWrapMode wrap, KRZvlEffectOptions o)
{
    return [=](KRZvlEffectFactoryStandard& f, EffectInputs& in) {
        in.texture.SetEnvironmentMapping(env);
        in.texture.SetDecal(decal);
        in.texture.SetFilterNearest(nearest);
        in.texture.SetTextureWrapMode(wrap);
        return f.createTexturedTriangles(kRed, &in.texture, o);
    };
}

// Rules behind the textured rows: both clamp modes give wrap 11, repeat gives 00, and the unknown
// mode 0x8370 leaves the sampler at its default, also 00. Decal drops u_color, as the texture
// alone colours the surface. Unlit modulate and decal rows have no emissive colour even when
// highlighted. Environment mapping overrides decal and expects no unlit program: with lighting off
// it still follows the normal mode and still gets the highlight.
const std::vector<StandardCase>& StandardCases()
{
    static const std::vector<StandardCase> cases = {
        {"normal, default options",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             return f.createNormalTriangles(kRed, 0.7f, KRZvlEffectOptions());
         },
         "NormalTriangles",
         {"u_color=1,0,0,1", "u_specularIntensity=0.7"},
         {}},
        {"normal, flat, transparent, highlighted",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             // For normal triangles the alpha goes into the fourth component of u_color; there is
             // no separate alpha uniform.
             return f.createNormalTriangles(kRed, 0.7f, Options(true, 1, true, true));
         },
         "NormalTrianglesNormalInterpolationFlat",
         {"u_color=1,0,0,0.25", "u_emissiveColor=0.3,0.3,0.3", "u_specularIntensity=0.7"},
         kTransparencyPair},
        {"normal, shader flat normals",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             return f.createNormalTriangles(kRed, 0.7f, Options(true, 2, false, false));
         },
         "NormalTrianglesShaderComputedFlatNormals",
         {"u_color=1,0,0,1", "u_specularIntensity=0.7"},
         {}},
        {"normal, unlit highlighted: no emission, no specular",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             // Unlit wins over everything tied to light: mode 1 is ignored, and the highlight and
             // the 0.7 intensity leave no uniform.
             return f.createNormalTriangles(kRed, 0.7f, Options(false, 1, false, true));
         },
         "NormalTrianglesUnlit",
         {"u_color=1,0,0,1"},
         {}},
        {"normal, opaque keeps alpha out of the colour",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             // An alpha of 0.5 is set with transparency off, so it has to be ignored: u_color
             // keeps 1 and no blending is added.
             KRZvlEffectOptions o;
             o.setTransparent(false, 0.5f);
             return f.createNormalTriangles(kRed, 0.7f, o);
         },
         "NormalTriangles",
         {"u_color=1,0,0,1", "u_specularIntensity=0.7"},
         {}},
        {"normal const, unlit highlighted still gets emission and specular",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             // Unlike createNormalTriangles, the Const version attaches emission and intensity
             // without regard to lighting; just the program follows it.
             return f.createNormalTrianglesConst(kRed, 0.7f, Options(false, 2, false, true));
         },
         "NormalTrianglesUnlit",
         {"u_color=1,0,0,1", "u_emissiveColor=0.3,0.3,0.3", "u_specularIntensity=0.7"},
         {}},
        {"normal const, lit ignores the normal mode",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             // Mode 1 would pick the flat program in createNormalTriangles. Here the program is
             // one of the two made beforehand, lit or unlit, so the mode plays no part.
             return f.createNormalTrianglesConst(kRed, 0.7f, Options(true, 1, true, false));
         },
         "NormalTriangles",
         {"u_color=1,0,0,0.25", "u_specularIntensity=0.7"},
         kTransparencyPair},
        {"two-sided, unlit transparent highlighted",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             // Both colours carry the alpha of 0.25, so front and back fade alike. Emission and
             // intensity stay although lighting is off.
             return f.createTwoSidedNormalTriangles(kRed, kBlue, 0.4f, Options(false, 0, true, true));
         },
         "TwoSidedNormalTrianglesUnlit",
         {"u_color=1,0,0,0.25", "u_backColor=0,0,1,0.25", "u_emissiveColor=0.3,0.3,0.3", "u_specularIntensity=0.4"},
         kTransparencyPair},
        {"two-sided, flat",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             return f.createTwoSidedNormalTriangles(kRed, kBlue, 0.4f, Options(true, 1, false, false));
         },
         "TwoSidedNormalTrianglesNormalInterpolationFlat",
         {"u_color=1,0,0,1", "u_backColor=0,0,1,1", "u_specularIntensity=0.4"},
         {}},
        {"two-sided, shader flat normals",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) {
             return f.createTwoSidedNormalTriangles(kRed, kBlue, 0.4f, Options(true, 2, false, false));
         },
         "TwoSidedNormalTrianglesShaderComputedFlatNormals",
         {"u_color=1,0,0,1", "u_backColor=0,0,1,1", "u_specularIntensity=0.4"},
         {}},
        {"fringes, default options",
         [](KRZvlEffectFactoryStandard& f, EffectInputs& in) {
             return f.createScalarFringesTriangles(in.legend.p(), KRZvlEffectOptions());
         },
         "ScalarFringesTriangles",
         {"u_alpha=1"},
         {"bindings legend"}},
        {"fringes, flat transparent highlighted",
         [](KRZvlEffectFactoryStandard& f, EffectInputs& in) {
             return f.createScalarFringesTriangles(in.legend.p(), Options(true, 1, true, true));
         },
         "ScalarFringesTrianglesNormalInterpolationFlat",
         {"u_alpha=0.25", "u_emissiveColor=0.3,0.3,0.3"},
         Plus({"bindings legend"}, kTransparencyPair)},
        {"fringes, shader flat normals",
         [](KRZvlEffectFactoryStandard& f, EffectInputs& in) {
             return f.createScalarFringesTriangles(in.legend.p(), Options(true, 2, false, false));
         },
         "ScalarFringesTrianglesShaderComputedFlatNormals",
         {"u_alpha=1"},
         {"bindings legend"}},
        {"fringes, unlit",
         [](KRZvlEffectFactoryStandard& f, EffectInputs& in) {
             return f.createScalarFringesTriangles(in.legend.p(), Options(false, 0, false, false));
         },
         "ScalarFringesTrianglesUnlit",
         {"u_alpha=1"},
         {"bindings legend"}},
        {"fringes const, unlit highlighted",
         [](KRZvlEffectFactoryStandard& f, EffectInputs& in) {
             return f.createScalarFringesTrianglesConst(in.legend.p(), Options(false, 1, false, true));
         },
         "ScalarFringesTrianglesUnlit",
         {"u_alpha=1", "u_emissiveColor=0.3,0.3,0.3"},
         {"bindings legend"}},
        {"textured modulate, lit highlighted, linear repeat",
         Textured(false, false, false, KR_TEXTURE_WM_REPEAT, Options(true, 0, false, true)),
         "TexturedTrianglesModulate",
         {"u_alpha=1", "u_color=1,0,0,1", "u_emissiveColor=0.3,0.3,0.3"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"textured modulate, unlit highlighted, nearest clamp",
         Textured(false, false, true, KR_TEXTURE_WM_CLAMP, Options(false, 0, true, true)),
         "TexturedTrianglesModulateUnlit",
         {"u_alpha=0.25", "u_color=1,0,0,1"},
         Plus({"bindings image u_texture2D wrap 11 filter 00"}, kTransparencyPair)},
        {"textured modulate, flat, clamp to edge",
         Textured(false, false, false, KR_TEXTURE_WM_CLAMP_TO_EDGE, Options(true, 1, false, false)),
         "TexturedTrianglesModulateNormalInterpolationFlat",
         {"u_alpha=1", "u_color=1,0,0,1"},
         {"bindings image u_texture2D wrap 11 filter 11"}},
        {"textured modulate, shader flat normals, unknown wrap mode keeps the sampler default",
         Textured(false, false, false, KRTextureWrapMode(0x8370), Options(true, 2, false, false)),
         "TexturedTrianglesModulateShaderComputedFlatNormals",
         {"u_alpha=1", "u_color=1,0,0,1"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"textured decal, unlit highlighted: no emission",
         Textured(false, true, false, KR_TEXTURE_WM_REPEAT, Options(false, 0, false, true)),
         "TexturedTrianglesUnlit",
         {"u_alpha=1"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"textured decal, lit highlighted",
         Textured(false, true, false, KR_TEXTURE_WM_REPEAT, Options(true, 0, false, true)),
         "TexturedTriangles",
         {"u_alpha=1", "u_emissiveColor=0.3,0.3,0.3"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"textured decal, flat",
         Textured(false, true, false, KR_TEXTURE_WM_REPEAT, Options(true, 1, false, false)),
         "TexturedTrianglesNormalInterpolationFlat",
         {"u_alpha=1"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"textured decal, shader flat normals",
         Textured(false, true, false, KR_TEXTURE_WM_REPEAT, Options(true, 2, false, false)),
         "TexturedTrianglesShaderComputedFlatNormals",
         {"u_alpha=1"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"environment mapping wins over decal; unlit still takes the lit program",
         Textured(true, true, false, KR_TEXTURE_WM_REPEAT, Options(false, 0, false, true)),
         "EnvironmentMappingTriangles",
         {"u_alpha=1", "u_emissiveColor=0.3,0.3,0.3"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"environment mapping, flat",
         Textured(true, false, false, KR_TEXTURE_WM_REPEAT, Options(false, 1, false, false)),
         "EnvironmentMappingTrianglesNormalInterpolationFlat",
         {"u_alpha=1"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"environment mapping, shader flat normals",
         Textured(true, false, false, KR_TEXTURE_WM_REPEAT, Options(true, 2, false, false)),
         "EnvironmentMappingTrianglesShaderComputedFlatNormals",
         {"u_alpha=1"},
         {"bindings image u_texture2D wrap 00 filter 11"}},
        {"depth only",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) { return f.createZBufferOnlyTriangles(); },
         "NormalTriangles",
         {"u_color=1,1,1,1"},
         {"colormask 0000"}},
        {"normal lines",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) { return f.createNormalLines(kBlue, 3); },
         "NormalLines",
         {"u_color=0,0,1,1"},
         {"line 3"}},
        {"normal lines const",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) { return f.createNormalLinesConst(kBlue, 2); },
         "NormalLines",
         {"u_color=0,0,1,1"},
         {"line 2"}},
        {"fringe lines",
         [](KRZvlEffectFactoryStandard& f, EffectInputs& in) { return f.createScalarFringesLines(in.legend.p(), 4); },
         "ScalarFringesLines",
         {},
         {"bindings legend", "line 4"}},
        {"fringe lines const",
         [](KRZvlEffectFactoryStandard& f, EffectInputs& in) {
             // Fringe lines have no uniforms at all in this setup: the legend gives the colour and
             // the width is a render state.
             return f.createScalarFringesLinesConst(in.legend.p(), 1);
         },
         "ScalarFringesLines",
         {},
         {"bindings legend", "line 1"}},
        {"normal points",
         [](KRZvlEffectFactoryStandard& f, EffectInputs&) { return f.createNormalPoints(kBlue, 7); },
         "NormalPoints",
         {"u_color=0,0,1,1", "u_pointSize=7"},
         {"point program"}},
        {"fringe points",
         [](KRZvlEffectFactoryStandard& f, EffectInputs& in) { return f.createScalarFringesPoints(in.legend.p(), 5); },
         "ScalarFringesPoints",
         {"u_pointSize=5"},
         {"bindings legend", "point program"}},
    };
    return cases;
}

zvl::ref<KRZvlShaderProgramFactory> NewProgramFactory(bool clipping, bool modeShape)
{
    zvl::OpenGLCapabilities caps;
    caps.setSupportsShaderBasedPipeline(true);
    return new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), clipping, modeShape, 0.2f, caps);
}

// The read-only paths rely on these being made beforehand.
void CreateProgramsOfGetters(KRZvlShaderProgramFactory& pf)
{
    // These are the normal and fringe triangle programs, lit and unlit, plus the two line
    // programs, matching what the Const rows expect. Two-sided, textured and point programs are
    // not listed because their creators make them when needed.
    pf.gocScalarFringesTriangles();
    pf.gocScalarFringesTrianglesUnlit();
    pf.gocScalarFringesLines();
    pf.gocNormalTriangles();
    pf.gocNormalTrianglesUnlit();
    pf.gocNormalLines();
}

} // namespace

TEST(EffectFactoryStandard, CreatorsGiveProgramUniformsAndStates)
{
    zvl::ref<KRZvlShaderProgramFactory> pf = NewProgramFactory(false, false);
    CreateProgramsOfGetters(*pf);
    zvl::ref<KRZvlEffectFactoryStandard> factory = new KRZvlEffectFactoryStandard(pf.p());
    EffectInputs in;
    in.legend->gocLegendTextureBindings();
    for (const StandardCase& c : StandardCases())
    {
        SCOPED_TRACE(c.label);
        zvl::ref<zvl::Effect> eff = c.create(*factory, in);
        ASSERT_TRUE(eff.notNull());
        ASSERT_NE(nullptr, eff->shaderProgram());
        EXPECT_EQ(c.program, eff->shaderProgram()->programName());
        EXPECT_EQ(c.uniforms, DescribeUniforms(*eff));
        std::vector<std::string> states = c.states;
        std::sort(states.begin(), states.end());
        EXPECT_EQ(states, DescribeStates(*eff, in));
        // Each call builds a new effect.
        EXPECT_NE(eff.p(), c.create(*factory, in).p());
    }
}

TEST(EffectFactoryStandard, BasicHighlightOffAttachesNoEmissiveColor)
{
    zvl::ref<KRZvlShaderProgramFactory> pf = NewProgramFactory(false, false);
    CreateProgramsOfGetters(*pf);
    zvl::ref<KRZvlEffectFactoryStandard> factory = new KRZvlEffectFactoryStandard(pf.p());
    // The switch sits on the factory, so it overrides highlighting in the options of each row,
    // including the Const rows and the environment mapping rows that keep emission when unlit.
    factory->enableBasicHighlight(false);
    EffectInputs in;
    in.legend->gocLegendTextureBindings();
    for (const StandardCase& c : StandardCases())
    {
        SCOPED_TRACE(c.label);
        // The temporary effect lives until the end of this statement, so its uniform set is still
        // valid while it is searched. An empty result means the uniform is absent, not zero.
        EXPECT_TRUE(UniformValues(c.create(*factory, in)->uniformSet(), "u_emissiveColor").empty());
    }
}

// With mode shape uniforms set on the factory, each effect must carry the very same uniform
// objects, so a new value written to one of them reaches all these effects at once. Fringe effects
// also get the scalar factor and the texture coordinate of zero.
TEST(EffectFactoryStandard, ModeShapeUniformsAreTheSharedObjects)
{
    zvl::ref<KRZvlShaderProgramFactory> pf = NewProgramFactory(false, true);
    CreateProgramsOfGetters(*pf);
    zvl::ref<KRZvlEffectFactoryStandard> factory = new KRZvlEffectFactoryStandard(pf.p());
    zvl::ref<zvl::UniformFloat> factor = new zvl::UniformFloat("u_modeShapeFactor", 1.0f);
    zvl::ref<zvl::UniformFloat> scalar = new zvl::UniformFloat("u_modeShapeFactorScalar", 1.0f);
    factory->setModeShapeFactorUniform(factor.p());
    factory->setModeShapeFactorScalarUniform(scalar.p());
    EffectInputs in;
    in.legend->gocLegendTextureBindings();
    // The legend's coordinate for the value 0. It is taken from the legend rather than written
    // out, so the expected text follows whatever range the inputs use.
    const zvl::Vec2f zero = in.legend->mapToTextureCoord(0.0);
    const std::string zeroText = "u_modeShapeZeroTextureCoord=" + FloatsText({zero.x(), zero.y()});
    const std::vector<std::string> fringeTail = {zeroText, "u_modeShapeFactor=1", "u_modeShapeFactorScalar=1"};
    for (const StandardCase& c : StandardCases())
    {
        SCOPED_TRACE(c.label);
        zvl::ref<zvl::Effect> eff = c.create(*factory, in);
        const bool fringe = std::string(c.program).find("ScalarFringes") == 0;
        std::vector<std::string> expected = c.uniforms;
        // Where the factor lands depends on the creator. Two-sided flat triangles give u_color,
        // u_backColor, u_modeShapeFactor, u_specularIntensity, while createNormalTriangles gives
        // u_color, u_specularIntensity, u_modeShapeFactor. The choice is made by label prefix, so
        // "normal lines const" takes the last branch, and a new row must be named to match.
        // Inserting before the last element needs a list that is not empty, which holds because
        // the rows concerned end in the intensity.
        if (fringe)
            expected.insert(expected.end(), fringeTail.begin(), fringeTail.end());
        else if (std::string(c.label).find("normal const") == 0 || std::string(c.label).find("two-sided") == 0)
            expected.insert(expected.end() - 1, "u_modeShapeFactor=1"); // before the specular intensity
        else
            expected.push_back("u_modeShapeFactor=1");
        EXPECT_EQ(expected, DescribeUniforms(*eff));
        EXPECT_EQ(factor.p(), eff->uniformSet().uniformByName("u_modeShapeFactor"));
        if (fringe)
        {
            EXPECT_EQ(scalar.p(), eff->uniformSet().uniformByName("u_modeShapeFactorScalar"));
        }
    }

    // With the scalar uniform alone, fringe effects carry it alone.
    factory->setModeShapeFactorUniform(nullptr);
    // With the factor gone the zero coordinate is gone too, and u_alpha stays first.
    zvl::ref<zvl::Effect> eff = factory->createScalarFringesTriangles(in.legend.p(), KRZvlEffectOptions());
    EXPECT_EQ((std::vector<std::string>{"u_alpha=1", "u_modeShapeFactorScalar=1"}), DescribeUniforms(*eff));
}

TEST(EffectFactoryStandard, SharedProgramAndLegendStateMadeOnce)
{
    zvl::ref<KRZvlShaderProgramFactory> pf = NewProgramFactory(true, false);
    // Nothing is made beforehand: the creators that are not Const make the missing program and
    // legend bindings themselves, and later calls must find those.
    zvl::ref<KRZvlEffectFactoryStandard> factory = new KRZvlEffectFactoryStandard(pf.p());
    EffectInputs in;
    zvl::ref<zvl::Effect> a = factory->createScalarFringesTriangles(in.legend.p(), KRZvlEffectOptions());
    zvl::ref<zvl::Effect> b = factory->createScalarFringesLines(in.legend.p(), 1);
    zvl::ref<zvl::Effect> c = factory->createScalarFringesTriangles(in.legend.p(), KRZvlEffectOptions());
    EXPECT_EQ(a->shaderProgram(), c->shaderProgram());
    EXPECT_EQ(pf->scalarFringesTriangles(), a->shaderProgram());
    const zvl::RenderState* bindings = a->renderState(zvl::RenderState::TEXTURE_BINDINGS);
    // Without this check three missing bindings would compare equal below and the test would pass.
    ASSERT_NE(nullptr, bindings);
    // Triangles and lines use different programs but the same bindings object, because it is kept
    // per legend.
    EXPECT_EQ(bindings, b->renderState(zvl::RenderState::TEXTURE_BINDINGS));
    EXPECT_EQ(bindings, c->renderState(zvl::RenderState::TEXTURE_BINDINGS));
}

// Sequence matters in this test: nothing before the two prog.notNull() checks may create those
// programs, and nothing before the two textureBindings.notNull() checks may create the bindings.
TEST(EffectFactoryStandard, MisuseFailsItsAssertion)
{
    zvl::ref<KRZvlShaderProgramFactory> pf = NewProgramFactory(false, false);
    zvl::ref<KRZvlEffectFactoryStandard> factory = new KRZvlEffectFactoryStandard(pf.p());
    EffectInputs in;
    const KRZvlEffectOptions o;
    ExpectAssert([&] { factory->createScalarFringesTriangles(nullptr, o); }, "pLegend");
    ExpectAssert([&] { factory->createScalarFringesLines(nullptr, 1); }, "pLegend");
    ExpectAssert([&] { factory->createScalarFringesPoints(nullptr, 1); }, "pLegend");
    ExpectAssert([&] { KRZvlEffectFactoryStandard::addRenderStatesForTransparent(nullptr); }, "eff");
    // Programs not made yet.
    ExpectAssert([&] { factory->createNormalTrianglesConst(kRed, 0.5f, o); }, "prog.notNull()");
    ExpectAssert([&] { factory->createNormalLinesConst(kRed, 1); }, "prog.notNull()");
    CreateProgramsOfGetters(*pf);
    // Legend texture state not made yet.
    ExpectAssert([&] { factory->createScalarFringesTrianglesConst(in.legend.p(), o); }, "textureBindings.notNull()");
    ExpectAssert([&] { factory->createScalarFringesLinesConst(in.legend.p(), 1); }, "textureBindings.notNull()");
    in.texture.Enable(false);
    ExpectAssert([&] { factory->createTexturedTriangles(kRed, &in.texture, o); }, "textureAttr->IsEnabled()");
    // Undoes the previous step, or the enabled check would fail again before the image is looked
    // at.
    in.texture.Enable(true);
    in.texture.SetImage(nullptr);
    ExpectAssert([&] { factory->createTexturedTriangles(kRed, &in.texture, o); }, "rgbImage");
    // The factory needs its program source from the start, so null fails in the constructor and
    // not at the first creator call.
    ExpectAssert([] { zvl::ref<KRZvlEffectFactoryStandard> f = new KRZvlEffectFactoryStandard(nullptr); },
                 "m_shaderProgramFactory.notNull()");
}
