// Effect creation speed: 100,000 effects per creator and factory, options
// varied, against building the same effect, uniforms and states directly
// (the allocation floor: one new effect, a new object for every uniform and
// state the creator makes, the shared ones referenced). Programs and legend
// texture states exist before the timed loop, as they do after the first
// frame.
//
// Arguments: factory (0 shader, 1 fixed function), creator (0 to 12 in the
// interface's slot order), mode (0 the creator, 1 the direct floor).
// allocs/effect counts the heap allocations per effect.
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "KROColorLegend.h"
#include "DataModel/KROImage.h"
#include "KROTextureAttributes.h"
#include "KROZvlEffectFactorySoftware.h"
#include "KROZvlEffectFactoryStandard.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlEffect.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateColorMask.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlRenderStatePoint.h"
#include "zvlRenderStateShadeModel_FF.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlSampler.h"
#include "zvlShaderSourceProvider.h"
#include "zvlTexture2D_FF.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kNumEffects = 100000;
// Twelve is a multiple of 3 and 4, so every pairing of i % 3 and i % 4 occurs exactly once among
// the variants.
constexpr int kNumOptionVariants = 12;

// Holds all that the runs share and builds it once. The constructor fills the options and the
// texture before its warm-up loop, since Create reads both. Create changes the texture's flags, so
// a setup is not constant between calls.
struct BenchSetup
{
    BenchSetup()
    {
        zvl::OpenGLCapabilities caps;
        caps.setSupportsShaderBasedPipeline(true);
        programs = new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), true, true, 0.2f, caps);
        standard = new KRZvlEffectFactoryStandard(programs.p());
        // Both mode shape uniforms begin with "u_modeShapeFact", the prefix by which DirectEffect
        // tells shared uniforms from those it must copy. Renaming either one means changing that
        // test too.
        standard->setModeShapeFactorUniform(new zvl::UniformFloat("u_modeShapeFactor", 1.0f));
        standard->setModeShapeFactorScalarUniform(new zvl::UniformFloat("u_modeShapeFactorScalar", 1.0f));
        software = new KRZvlEffectFactorySoftware;
        legend = new KRColorLegend;
        image = new KRRGBImage;
        // The image is held by a raw pointer, so its reference is taken here by hand and given
        // back in the destructor.
        image->addRef();
        const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
        BENCH_REQUIRE(image->SetRGBData(rgb, 2, 2));
        texture.Enable(true);
        texture.SetImage(image);
        // Variant 7, for example, is unlit (7 % 4 is 3), has normal mode 1, is transparent and is
        // not highlighted. The unlit variants 3, 7 and 11 are all odd and therefore also
        // transparent.
        for (int i = 0; i < kNumOptionVariants; ++i)
        {
            KRZvlEffectOptions& o = options[i];
            o.setLighting(i % 4 != 3);
            o.setTriangleNormalMode(KRZvlEffectOptions::TriangleNormalMode(i % 3));
            o.setTransparent(i % 2 == 1, 0.5f);
            o.setHighlight(i % 5 == 0);
        }
        // Warm every cache once: programs, legend states, image textures.
        for (int f = 0; f < 2; ++f)
            for (int c = 0; c < 13; ++c)
                for (int i = 0; i < kNumOptionVariants; ++i)
                    Create(f, c, i);
    }
    ~BenchSetup()
    {
        // The texture member is destroyed only after this body, so it lets go of the image before
        // the setup's own reference is released.
        texture.SetImage(nullptr);
        image->release();
    }

    // Any f other than 0 selects the software factory, and any c outside 0 to 11 ends in the
    // default case. The variant i indexes the options unchecked and must stay below
    // kNumOptionVariants.
    zvl::ref<zvl::Effect> Create(int f, int c, int i)
    {
        KRZvlEffectFactory& factory = f == 0 ? static_cast<KRZvlEffectFactory&>(*standard) : *software;
        const KRZvlEffectFactory& cf = factory;
        const KRZvlEffectOptions& o = options[i];
        const KRRGBColor color(0.2f, 0.4f, 0.6f);
        switch (c)
        {
        case 0: return factory.createNormalTriangles(color, 0.5f, o);
        case 1: return factory.createTwoSidedNormalTriangles(color, color, 0.5f, o);
        case 2: return factory.createScalarFringesTriangles(legend.p(), o);
        case 3:
            // Variants cycle through plain, decal and environment mapping. Both flags are set on
            // every call because the texture is shared and would otherwise keep the previous
            // variant's setting. In mode 0 these setters run inside the timed loop.
            texture.SetDecal(i % 3 == 1);
            texture.SetEnvironmentMapping(i % 3 == 2);
            return factory.createTexturedTriangles(color, &texture, o);
        case 4: return factory.createZBufferOnlyTriangles();
        case 5: return factory.createNormalLines(color, 1 + i % 3);
        case 6: return factory.createScalarFringesLines(legend.p(), 1 + i % 3);
        case 7: return factory.createNormalPoints(color, 1 + i % 3);
        case 8: return factory.createScalarFringesPoints(legend.p(), 1 + i % 3);
        case 9: return cf.createNormalTrianglesConst(color, 0.5f, o);
        case 10: return cf.createScalarFringesTrianglesConst(legend.p(), o);
        case 11: return cf.createNormalLinesConst(color, 1 + i % 3);
        default: return cf.createScalarFringesLinesConst(legend.p(), 1 + i % 3);
        }
    }

    zvl::ref<KRZvlShaderProgramFactory> programs;
    zvl::ref<KRZvlEffectFactoryStandard> standard;
    zvl::ref<KRZvlEffectFactorySoftware> software;
    zvl::ref<KRColorLegend> legend;
    KRRGBImage* image;
    KRTextureAttributes texture;
    KRZvlEffectOptions options[kNumOptionVariants];
};

BenchSetup& Setup()
{
    // Built on the first call, which BM_CreateEffects makes before its timed loop, and reused by
    // every later run.
    static BenchSetup setup;
    return setup;
}

// A new state of the same class and settings; shared states (the legend's)
// are referenced, as the creators do.
zvl::RenderState* DirectState(const zvl::RenderState* s, const BenchSetup& setup)
{
    // This identity test must come before the switch, which goes by type alone and would copy the
    // legend's states instead of sharing them.
    if (s == setup.legend->GetLegendTextureBindings() || s == setup.legend->GetLegendTextureMappingFF())
        return const_cast<zvl::RenderState*>(s);
    // The type tag alone justifies each static_cast, so a case must name exactly the class that
    // reports that tag.
    switch (s->type())
    {
    case zvl::RenderState::BLENDING:
        return new zvl::RenderStateBlending(*static_cast<const zvl::RenderStateBlending*>(s));
    case zvl::RenderState::DEPTH: return new zvl::RenderStateDepth(*static_cast<const zvl::RenderStateDepth*>(s));
    case zvl::RenderState::LINE_WIDTH: return new zvl::RenderStateLine(*static_cast<const zvl::RenderStateLine*>(s));
    case zvl::RenderState::POINT_SIZE: return new zvl::RenderStatePoint(*static_cast<const zvl::RenderStatePoint*>(s));
    case zvl::RenderState::MATERIAL_FF:
        return new zvl::RenderStateMaterial_FF(*static_cast<const zvl::RenderStateMaterial_FF*>(s));
    case zvl::RenderState::LIGHTING_FF:
        return new zvl::RenderStateLighting_FF(*static_cast<const zvl::RenderStateLighting_FF*>(s));
    case zvl::RenderState::COLOR_MASK:
        return new zvl::RenderStateColorMask(*static_cast<const zvl::RenderStateColorMask*>(s));
    case zvl::RenderState::SHADE_MODEL_FF:
        return new zvl::RenderStateShadeModel_FF(*static_cast<const zvl::RenderStateShadeModel_FF*>(s));
    case zvl::RenderState::TEXTURE_MAPPING_FF:
        return new zvl::RenderStateTextureMapping_FF(*static_cast<const zvl::RenderStateTextureMapping_FF*>(s));
    case zvl::RenderState::TEXTURE_BINDINGS: {
        // The bindings are rebuilt by hand because the texture stays shared while the sampler is
        // new. Only binding 0 is carried over, and it must exist, since its sampler is
        // dereferenced.
        const auto* b = static_cast<const zvl::RenderStateTextureBindings*>(s);
        auto* copy = new zvl::RenderStateTextureBindings;
        copy->addBinding(const_cast<zvl::Texture*>(b->texture(0)), new zvl::Sampler(*b->sampler(0)), "u_texture2D");
        return copy;
    }
    // A state type without a case gives null, so the direct effect gets no copy of it and the
    // floor does not count it.
    default: return nullptr;
    }
}

// The template's effect built directly: shared uniforms referenced, the
// others new.
zvl::ref<zvl::Effect> DirectEffect(const zvl::Effect& tmpl, const BenchSetup& setup)
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setShaderProgram(tmpl.shaderProgram());
    const zvl::UniformSet& set = tmpl.uniformSet();
    for (size_t u = 0; u < set.count(); ++u)
    {
        const zvl::Uniform* uniform = set.uniform(u);
        // Compares the first 15 characters, so both mode shape uniforms match. A shorter name
        // simply compares unequal.
        if (uniform->name().compare(0, 15, "u_modeShapeFact") == 0)
            eff->setUniform(const_cast<zvl::Uniform*>(uniform));
        else
            eff->setUniform(new zvl::UniformFloat(*static_cast<const zvl::UniformFloat*>(uniform)));
    }
    // Walks the enum by value, so only types numbered from BLENDING to SHADE_MODEL_FF are carried
    // over. Types the template does not set are skipped.
    for (int t = zvl::RenderState::BLENDING; t <= zvl::RenderState::SHADE_MODEL_FF; ++t)
        if (const zvl::RenderState* s = tmpl.renderState(zvl::RenderState::Type(t)))
            eff->setRenderState(DirectState(s, setup));
    return eff;
}

void BM_CreateEffects(benchmark::State& state)
{
    BenchSetup& setup = Setup();
    const int f = static_cast<int>(state.range(0));
    const int c = static_cast<int>(state.range(1));
    const bool direct = state.range(2) != 0;
    // One template per variant, made before the timing in both modes, though only the direct mode
    // reads them.
    std::vector<zvl::ref<zvl::Effect>> templates;
    for (int i = 0; i < kNumOptionVariants; ++i)
        templates.push_back(setup.Create(f, c, i));
    long long allocs = 0;
    for (auto _ : state)
    {
        // The difference is taken inside the iteration, which keeps the allocations for the
        // templates out of the count.
        const long long before = qlnbench::Allocations();
        for (int n = 0; n < kNumEffects; ++n)
        {
            // 100,000 is 12 x 8,333 + 4, so variants 0 to 3 are built once more than the others.
            const int i = n % kNumOptionVariants;
            // The effect leaves scope at the end of each pass, so releasing it is timed along with
            // creating it.
            zvl::ref<zvl::Effect> eff = direct ? DirectEffect(*templates[i], setup) : setup.Create(f, c, i);
            benchmark::DoNotOptimize(eff.p());
        }
        allocs += qlnbench::Allocations() - before;
    }
    state.SetItemsProcessed(state.iterations() * kNumEffects);
    // Averages over all iterations: 1,500,000 allocations in 3 iterations would give 5 per effect.
    // The conversion to double keeps the fraction.
    state.counters["allocs/effect"] =
        benchmark::Counter(static_cast<double>(allocs) / (double(state.iterations()) * kNumEffects));
}

// Registers 2 x 13 x 2 = 52 runs. The order f, c, d must match the range indices read in
// BM_CreateEffects; with d innermost, each creator is followed directly by its floor.
void EffectArgs(benchmark::internal::Benchmark* b)
{
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 13; ++c)
            for (int d = 0; d < 2; ++d)
                b->Args({f, c, d});
}

BENCHMARK(BM_CreateEffects)->Apply(EffectArgs)->Unit(benchmark::kMillisecond);

} // namespace
