/*
 * Runs one list of effect creators against four shader-based and two fixed-function effect
 * factories, and checks that each effect fits the factory it came from. RenderingConfiguration
 * builds the factories, ConfigCreators supplies the calls with their expectations, and the test
 * crosses the two. In the shader half the index carries the flags: bit 0 is clipping and bit 1 is
 * mode shape, in the constructor and in the test alike. The two mode-shape uniforms are shared
 * objects, so they are compared by address.
 */
#include "EffectTestSupport.h"

#include "KROZvlEffectFactorySoftware.h"
#include "KROZvlEffectFactoryStandard.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlShaderSourceProvider.h"

#include <gtest/gtest.h>

#include <functional>

using namespace effecttest;

namespace {

// The configuration a frame set builds, put together by hand: four program
// factories for clipping and mode shape, a shader effect factory on each
// with the shared mode-shape uniforms on the mode-shape pair and basic
// highlight off, and the two fixed-function factories.
struct RenderingConfiguration
{
    // Index 0 has neither flag, 1 clipping only, 2 mode shape only and 3 both. The test decodes
    // its loop index in the same way, so the two places must change together.
    RenderingConfiguration()
    {
        zvl::OpenGLCapabilities caps;
        caps.setSupportsShaderBasedPipeline(true);
        caps.setSupportsFixedFunction(true);
        // One object of each kind serves both mode-shape factories, so changing its value reaches
        // the effects of index 2 and index 3 together.
        modeShapeFactor = new zvl::UniformFloat("u_modeShapeFactor", 1.0f);
        modeShapeFactorScalar = new zvl::UniformFloat("u_modeShapeFactorScalar", 1.0f);
        for (int i = 0; i < 4; ++i)
        {
            const bool clipping = (i & 1) != 0;
            const bool modeShape = (i & 2) != 0;
            programs[i] =
                new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), clipping, modeShape, 0.3f, caps);
            standard[i] = new KRZvlEffectFactoryStandard(programs[i].p());
            // Only indexes 2 and 3 get the uniforms. The test expects effects from 0 and 1 to have
            // none of them.
            if (modeShape)
            {
                standard[i]->setModeShapeFactorUniform(modeShapeFactor.p());
                standard[i]->setModeShapeFactorScalarUniform(modeShapeFactorScalar.p());
            }
            // Needed because many creators ask for highlight in their options: the test expects no
            // u_emissiveColor on the effects, which holds only with this switch off.
            standard[i]->enableBasicHighlight(false);
            // What the frame set makes before it updates the read-only paths.
            programs[i]->gocScalarFringesTriangles();
            programs[i]->gocScalarFringesTrianglesUnlit();
            programs[i]->gocScalarFringesLines();
            // The test later compares normalTriangles() between factories. That getter gives null
            // until this call has been made, and two nulls would count as equal and fail the
            // comparison.
            programs[i]->gocNormalTriangles();
            programs[i]->gocNormalTrianglesUnlit();
            programs[i]->gocNormalLines();
            programs[i]->gocDistanceScaledPoints();
            programs[i]->gocFringesDistanceScaledPoints();
            programs[i]->gocComets();
            programs[i]->gocFringesComets();
            programs[i]->gocArrows();
            programs[i]->gocFringesArrows();
        }
        software[0] = new KRZvlEffectFactorySoftware;
        software[1] = new KRZvlEffectFactorySoftware;
    }

    zvl::ref<zvl::UniformFloat> modeShapeFactor;
    zvl::ref<zvl::UniformFloat> modeShapeFactorScalar;
    zvl::ref<KRZvlShaderProgramFactory> programs[4];
    zvl::ref<KRZvlEffectFactoryStandard> standard[4];
    zvl::ref<KRZvlEffectFactorySoftware> software[2];
};

// One creator call with what it should produce. The same row serves both pipelines, so program is
// ignored in the fixed-function loop.
struct ConfigCreator
{
    // Used for the trace and also as a filter: the fixed-function loop checks highlight only where
    // the name contains "Triangles".
    const char* name;
    std::function<zvl::ref<zvl::Effect>(KRZvlEffectFactory&, EffectInputs&)> create;
    const char* program;
    // True where the creator colours by the legend. It decides whether the scalar mode-shape
    // uniforms and the legend's fixed-function texture mapping are expected.
    bool fringe;
};

// Has opposite results on the two pipelines: the shader factories drop the highlight through their
// switch, while the fixed-function ones turn it into material emission.
KRZvlEffectOptions HighlightedOptions()
{
    KRZvlEffectOptions o;
    o.setHighlight(true);
    return o;
}

// The list is built once, on the first call. The lambdas can use red without capturing it because
// it has static storage.
const std::vector<ConfigCreator>& ConfigCreators()
{
    static const KRRGBColor red(1.0f, 0.0f, 0.0f);
    static const std::vector<ConfigCreator> creators = {
        {"createNormalTriangles",
         [](KRZvlEffectFactory& f, EffectInputs&) { return f.createNormalTriangles(red, 0.5f, HighlightedOptions()); },
         "NormalTriangles", false},
        {"createTwoSidedNormalTriangles",
         [](KRZvlEffectFactory& f, EffectInputs&) {
             return f.createTwoSidedNormalTriangles(red, red, 0.5f, HighlightedOptions());
         },
         "TwoSidedNormalTriangles", false},
        {"createScalarFringesTriangles",
         [](KRZvlEffectFactory& f, EffectInputs& in) {
             return f.createScalarFringesTriangles(in.legend.p(), HighlightedOptions());
         },
         "ScalarFringesTriangles", true},
        {"createTexturedTriangles",
         [](KRZvlEffectFactory& f, EffectInputs& in) {
             // The expected program is the modulate variant, not plain TexturedTriangles.
             return f.createTexturedTriangles(red, &in.texture, HighlightedOptions());
         },
         "TexturedTrianglesModulate", false},
        {"createZBufferOnlyTriangles",
         [](KRZvlEffectFactory& f, EffectInputs&) { return f.createZBufferOnlyTriangles(); }, "NormalTriangles", false},
        {"createNormalLines", [](KRZvlEffectFactory& f, EffectInputs&) { return f.createNormalLines(red, 2); },
         "NormalLines", false},
        {"createScalarFringesLines",
         [](KRZvlEffectFactory& f, EffectInputs& in) { return f.createScalarFringesLines(in.legend.p(), 2); },
         "ScalarFringesLines", true},
        {"createNormalPoints", [](KRZvlEffectFactory& f, EffectInputs&) { return f.createNormalPoints(red, 3); },
         "NormalPoints", false},
        {"createScalarFringesPoints",
         [](KRZvlEffectFactory& f, EffectInputs& in) { return f.createScalarFringesPoints(in.legend.p(), 3); },
         "ScalarFringesPoints", true},
        {"createNormalTrianglesConst",
         [](KRZvlEffectFactory& f, EffectInputs&) {
             // Calling through a const reference makes the build fail if the method ever stops
             // being const. The other Const rows do the same.
             return static_cast<const KRZvlEffectFactory&>(f).createNormalTrianglesConst(red, 0.5f,
                                                                                         HighlightedOptions());
         },
         "NormalTriangles", false},
        {"createScalarFringesTrianglesConst",
         [](KRZvlEffectFactory& f, EffectInputs& in) {
             return static_cast<const KRZvlEffectFactory&>(f).createScalarFringesTrianglesConst(in.legend.p(),
                                                                                                HighlightedOptions());
         },
         "ScalarFringesTriangles", true},
        {"createNormalLinesConst",
         [](KRZvlEffectFactory& f, EffectInputs&) {
             return static_cast<const KRZvlEffectFactory&>(f).createNormalLinesConst(red, 1);
         },
         "NormalLines", false},
        {"createScalarFringesLinesConst",
         [](KRZvlEffectFactory& f, EffectInputs& in) {
             return static_cast<const KRZvlEffectFactory&>(f).createScalarFringesLinesConst(in.legend.p(), 1);
         },
         "ScalarFringesLines", true},
    };
    return creators;
}

} // namespace

TEST(RenderingConfiguration, EveryCreatorOfEveryFactoryFitsItsConfiguration)
{
    RenderingConfiguration config;
    EffectInputs in;
    in.legend->gocLegendTextureBindings();
    // The fixed-function loop compares effect states by address with this mapping object.
    in.legend->gocLegendTextureMappingFF();
    for (int i = 0; i < 4; ++i)
    {
        const bool clipping = (i & 1) != 0;
        const bool modeShape = (i & 2) != 0;
        for (const ConfigCreator& c : ConfigCreators())
        {
            SCOPED_TRACE(testing::Message() << c.name << " clipping " << clipping << " mode shape " << modeShape);
            zvl::ref<zvl::Effect> eff = c.create(*config.standard[i], in);
            ASSERT_NE(nullptr, eff->shaderProgram());
            const zvl::ShaderProgram& prog = *eff->shaderProgram();
            EXPECT_EQ(c.program, prog.programName());
            // Clipping must put its snippets first: 1 in the vertex list and 20 in the fragment
            // list. The empty() test guards front().
            EXPECT_EQ(clipping, !prog.vertexSnippets().empty() && prog.vertexSnippets().front() == 1);
            EXPECT_EQ(clipping, !prog.fragmentSnippets().empty() && prog.fragmentSnippets().front() == 20);
            // The last vertex snippet tells the stage, as point programs have another one in
            // front. NormalPoints ends in 24 without mode shape and in 36 with it, and only 36
            // falls within 33 to 37.
            const int stage = prog.vertexSnippets().back();
            EXPECT_EQ(modeShape, stage >= 33 && stage <= 37) << stage;
            EXPECT_EQ(modeShape ? config.modeShapeFactor.p() : nullptr,
                      eff->uniformSet().uniformByName("u_modeShapeFactor"));
            // Both conditions are needed: at index 2, createScalarFringesLines carries the shared
            // uniform and createNormalLines does not. createTexturedTriangles expects none here
            // either, as this looks at the effect's own set and not at the defaults of its
            // program.
            EXPECT_EQ(modeShape && c.fringe ? config.modeShapeFactorScalar.p() : nullptr,
                      eff->uniformSet().uniformByName("u_modeShapeFactorScalar"));
            EXPECT_EQ(modeShape && c.fringe, eff->uniformSet().uniformByName("u_modeShapeZeroTextureCoord") != nullptr);
            // Basic highlight is off everywhere.
            EXPECT_EQ(nullptr, eff->uniformSet().uniformByName("u_emissiveColor"));
        }
        // The programs of the four factories are their own.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(config.programs[i]->normalTriangles(), config.programs[j]->normalTriangles());
    }
    for (int i = 0; i < 2; ++i)
    {
        for (const ConfigCreator& c : ConfigCreators())
        {
            SCOPED_TRACE(testing::Message() << c.name << " fixed function " << i);
            zvl::ref<zvl::Effect> eff = c.create(*config.software[i], in);
            EXPECT_EQ(nullptr, eff->shaderProgram());
            // All settings must be in render states here, as there is no program to read a
            // uniform.
            EXPECT_EQ(0u, eff->uniformSet().count());
            EXPECT_NE(0u, eff->renderStateCount());
            // May be null, as not every effect needs a material state; the emission check is then
            // skipped.
            const auto* material = StateOf<zvl::RenderStateMaterial_FF>(*eff, zvl::RenderState::MATERIAL_FF);
            // Highlight has no factory-wide switch on this pipeline.
            if (material && std::string(c.name).find("Triangles") != std::string::npos)
            {
                EXPECT_EQ("0.3,0.3,0.3", ColorText(material->emission()));
            }
            // Compares two booleans, so it also fails when an effect without fringes carries the
            // legend's mapping. A textured effect may still have a mapping of its own.
            EXPECT_EQ(c.fringe,
                      eff->renderState(zvl::RenderState::TEXTURE_MAPPING_FF) == in.legend->GetLegendTextureMappingFF());
        }
    }
}
