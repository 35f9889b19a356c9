/*
 * Builds shader effects by pairing a program from the shared shader program factory with the
 * uniforms and render states it is to run with. Non-const creators choose the program by lighting,
 * normal mode and texture kind through the factory's goc calls; const creators use its plain
 * getters and assert that the program is there. The build helpers then assemble the effect in the
 * same way for both variants. Mode shape uniforms are held by this object and added to effects as
 * they are built, so they must be set before the effects that need them are created.
 */
#include "KROZvlEffectFactoryStandard.h"

#include "KROColorLegend.h"
#include "DataModel/KROImage.h"
#include "KROTextureAttributes.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlAssert.h"
#include "zvlColor4.h"
#include "zvlEffect.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateColorMask.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStatePoint.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlSampler.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"

namespace {

// Packs colour and alpha into one four-component uniform. The uniform comes back as a bare
// pointer, so callers pass it straight to setUniform.
zvl::UniformFloat* KRZvlStandardColorUniform(const char* name, KRRGBColor const& color, float alpha)
{
    return new zvl::UniformFloat(name, zvl::Color4f(KRZvlConvertApi::toColor3f(color), alpha));
}

} // namespace

KRZvlEffectFactoryStandard::KRZvlEffectFactoryStandard(KRZvlShaderProgramFactory* shaderProgramFactory)
    : m_shaderProgramFactory(shaderProgramFactory), m_enableBasicHighlight(true), m_highlightColor(0.3f, 0.3f, 0.3f)
{
    // The creators use this factory without testing it again, so it must be non-null for the whole
    // life of the object.
    ZVL_ASSERT(m_shaderProgramFactory.notNull());
}

KRZvlEffectFactoryStandard::~KRZvlEffectFactoryStandard() = default;

// Effects built from now on get this uniform object; those built earlier are not revisited.
// Passing null makes later effects go without a mode shape factor.
void KRZvlEffectFactoryStandard::setModeShapeFactorUniform(zvl::UniformFloat* uniform)
{
    m_modeShapeFactorUniform = uniform;
}

// Separate from the other factor because only the fringe creators use it, through
// addFringeModeShapeUniforms. Either one may be set without the other.
void KRZvlEffectFactoryStandard::setModeShapeFactorScalarUniform(zvl::UniformFloat* uniform)
{
    m_modeShapeFactorScalarUniform = uniform;
}

// For the fringe and textured triangles, whose transparency travels in its own uniform instead of
// in a colour's alpha. With alpha 0.4, a transparent part gets blending and u_alpha 0.4.
void KRZvlEffectFactoryStandard::addAlphaUniforms(zvl::Effect* eff, KRZvlEffectOptions const& options) const
{
    if (options.transparent())
    {
        addRenderStatesForTransparent(eff);
        eff->setUniform(new zvl::UniformFloat("u_alpha", options.alpha()));
    }
    else
    {
        // The uniform is set for opaque parts too, so that the program has a defined value;
        // options.alpha() is ignored here even if it is below 1.
        eff->setUniform(new zvl::UniformFloat("u_alpha", 1.0f));
    }
}

// Both the factory's own switch and the option must be on. Otherwise u_emissiveColor is not set on
// the effect at all, not even to black.
void KRZvlEffectFactoryStandard::addHighlightUniform(zvl::Effect* eff, KRZvlEffectOptions const& options) const
{
    if (m_enableBasicHighlight && options.highlight())
        eff->setUniform(new zvl::UniformFloat(
            "u_emissiveColor", zvl::Vec3f(m_highlightColor.r(), m_highlightColor.g(), m_highlightColor.b())));
}

// Without a factor the effect has no such uniform. Plain coloured and textured effects use this;
// fringe effects use addFringeModeShapeUniforms, which also places the zero value.
void KRZvlEffectFactoryStandard::addModeShapeFactorUniform(zvl::Effect* eff) const
{
    if (m_modeShapeFactorUniform.notNull())
        eff->setUniform(m_modeShapeFactorUniform.p());
}

// Needs a non-null legend as soon as a mode shape factor is set; the creators return early on null
// before they get here. The zero coordinate is worked out once, when the effect is built, so an
// effect must be rebuilt if the legend's mapping changes. For example, with zero at 0.5, scaling
// by one half about it takes a coordinate of 0.9 to 0.7.
void KRZvlEffectFactoryStandard::addFringeModeShapeUniforms(zvl::Effect* eff, KRColorLegend const* pLegend) const
{
    if (m_modeShapeFactorUniform.notNull())
    {
        // Where the value zero sits on the fringe texture: the programs scale
        // the texture coordinate about it as the mode shape swings.
        eff->setUniform(new zvl::UniformFloat("u_modeShapeZeroTextureCoord", pLegend->mapToTextureCoord(0.0)));
        eff->setUniform(m_modeShapeFactorUniform.p());
    }
    // Tested on its own, outside the block above: a scalar factor alone is added without a zero
    // coordinate.
    if (m_modeShapeFactorScalarUniform.notNull())
        eff->setUniform(m_modeShapeFactorScalarUniform.p());
}

zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createNormalTriangles(KRRGBColor const& color,
                                                                        float specularIntensity,
                                                                        KRZvlEffectOptions const& options)
{
    zvl::ref<zvl::ShaderProgram> prog;
    // Lighting is tested first because normals do not matter to an unlit part: with lighting off,
    // the normal mode has no influence on the program.
    if (!options.lighting())
        prog = m_shaderProgramFactory->gocNormalTrianglesUnlit();
    else if (options.triangleNormalMode() == KRZvlEffectOptions::NORMAL_INTERPOLATION_FLAT)
        prog = m_shaderProgramFactory->gocNormalTrianglesNormalInterpolationFlat();
    else if (options.triangleNormalMode() == KRZvlEffectOptions::SHADER_COMPUTED_FLAT_NORMALS)
        prog = m_shaderProgramFactory->gocNormalTrianglesShaderComputedFlatNormals();
    else
        prog = m_shaderProgramFactory->gocNormalTriangles();

    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setShaderProgram(prog.p());
    if (options.transparent())
        addRenderStatesForTransparent(eff.p());
    // Here the alpha rides in u_color, so no u_alpha is set. A transparent part with alpha 0.3
    // gets 0.3 as the fourth component, an opaque one 1.0 whatever its alpha option says.
    eff->setUniform(KRZvlStandardColorUniform("u_color", color, options.transparent() ? options.alpha() : 1.0f));
    // Emission and specular intensity are lighting inputs, so the unlit program is given neither.
    if (options.lighting())
    {
        addHighlightUniform(eff.p(), options);
        eff->setUniform(new zvl::UniformFloat("u_specularIntensity", specularIntensity));
    }
    addModeShapeFactorUniform(eff.p());
    return eff;
}

zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createNormalTrianglesConst(KRRGBColor const& color,
                                                                             float specularIntensity,
                                                                             KRZvlEffectOptions const& options) const
{
    // The const variant knows two programs, lit and unlit, and does not look at the normal mode.
    // Whichever is chosen must have been created before, since this path uses the getters that the
    // assertion below checks.
    const zvl::ref<zvl::ShaderProgram> prog =
        options.lighting() ? m_shaderProgramFactory->normalTriangles() : m_shaderProgramFactory->normalTrianglesUnlit();
    ZVL_ASSERT(prog.notNull());
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setShaderProgram(prog.p());
    if (options.transparent())
        addRenderStatesForTransparent(eff.p());
    eff->setUniform(KRZvlStandardColorUniform("u_color", color, options.transparent() ? options.alpha() : 1.0f));
    addHighlightUniform(eff.p(), options);
    addModeShapeFactorUniform(eff.p());
    eff->setUniform(new zvl::UniformFloat("u_specularIntensity", specularIntensity));
    return eff;
}

// Same program choice as for one-sided triangles, but from the two-sided set, with a second colour
// uniform for the back faces.
zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createTwoSidedNormalTriangles(KRRGBColor const& frontColor,
                                                                                KRRGBColor const& backColor,
                                                                                float specularIntensity,
                                                                                KRZvlEffectOptions const& options)
{
    zvl::ref<zvl::ShaderProgram> prog;
    if (!options.lighting())
        prog = m_shaderProgramFactory->gocTwoSidedNormalTrianglesUnlit();
    else if (options.triangleNormalMode() == KRZvlEffectOptions::NORMAL_INTERPOLATION_FLAT)
        prog = m_shaderProgramFactory->gocTwoSidedNormalTrianglesNormalInterpolationFlat();
    else if (options.triangleNormalMode() == KRZvlEffectOptions::SHADER_COMPUTED_FLAT_NORMALS)
        prog = m_shaderProgramFactory->gocTwoSidedNormalTrianglesShaderComputedFlatNormals();
    else
        prog = m_shaderProgramFactory->gocTwoSidedNormalTriangles();

    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setShaderProgram(prog.p());
    if (options.transparent())
        addRenderStatesForTransparent(eff.p());
    // One alpha serves both sides, so front and back are equally transparent and can differ only
    // in colour.
    const float alpha = options.transparent() ? options.alpha() : 1.0f;
    eff->setUniform(KRZvlStandardColorUniform("u_color", frontColor, alpha));
    eff->setUniform(KRZvlStandardColorUniform("u_backColor", backColor, alpha));
    addHighlightUniform(eff.p(), options);
    addModeShapeFactorUniform(eff.p());
    eff->setUniform(new zvl::UniformFloat("u_specularIntensity", specularIntensity));
    return eff;
}

// Picks among four programs: unlit comes first and hides the normal mode, then the two flat
// variants, and any other mode falls through to the smooth one. It is not const because the goc
// calls are used here.
zvl::ref<zvl::ShaderProgram> KRZvlEffectFactoryStandard::gocFringeTrianglesProgram(KRZvlEffectOptions const& options)
{
    if (!options.lighting())
        return m_shaderProgramFactory->gocScalarFringesTrianglesUnlit();
    if (options.triangleNormalMode() == KRZvlEffectOptions::NORMAL_INTERPOLATION_FLAT)
        return m_shaderProgramFactory->gocScalarFringesTrianglesNormalInterpolationFlat();
    if (options.triangleNormalMode() == KRZvlEffectOptions::SHADER_COMPUTED_FLAT_NORMALS)
        return m_shaderProgramFactory->gocScalarFringesTrianglesShaderComputedFlatNormals();
    return m_shaderProgramFactory->gocScalarFringesTriangles();
}

// Common end of both fringe triangle creators, so that they differ only in how the program and
// bindings are obtained. Null bindings are skipped, but pLegend must be valid because the mode
// shape step may ask it for the zero coordinate.
zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::buildScalarFringesTriangles(zvl::ShaderProgram* prog,
                                                                              zvl::RenderState* textureBindings,
                                                                              KRColorLegend const* pLegend,
                                                                              KRZvlEffectOptions const& options) const
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    if (textureBindings)
        eff->setRenderState(textureBindings);
    eff->setShaderProgram(prog);
    // Fringe colours come from the legend's texture, so there is no u_color to carry the alpha; it
    // has to go through u_alpha.
    addAlphaUniforms(eff.p(), options);
    addHighlightUniform(eff.p(), options);
    addFringeModeShapeUniforms(eff.p(), pLegend);
    return eff;
}

zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createScalarFringesTriangles(KRColorLegend* pLegend,
                                                                               KRZvlEffectOptions const& options)
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    // The legend must be mutable for this call, which together with the goc program lookup is why
    // this creator is not const.
    zvl::RenderStateTextureBindings* textureBindings = pLegend->gocLegendTextureBindings();
    const zvl::ref<zvl::ShaderProgram> prog = gocFringeTrianglesProgram(options);
    return buildScalarFringesTriangles(prog.p(), textureBindings, pLegend, options);
}

zvl::ref<zvl::Effect>
KRZvlEffectFactoryStandard::createScalarFringesTrianglesConst(KRColorLegend const* pLegend,
                                                              KRZvlEffectOptions const& options) const
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    // The legend's shared state goes into the effect as it is; the effect
    // only reads it.
    const zvl::ref<zvl::RenderStateTextureBindings> textureBindings =
        const_cast<zvl::RenderStateTextureBindings*>(pLegend->GetLegendTextureBindings());
    ZVL_ASSERT(textureBindings.notNull());
    // As with the plain triangles, the const path selects by lighting alone, so the normal mode in
    // the options makes no difference here.
    const zvl::ref<zvl::ShaderProgram> prog = options.lighting()
                                                  ? m_shaderProgramFactory->scalarFringesTriangles()
                                                  : m_shaderProgramFactory->scalarFringesTrianglesUnlit();
    ZVL_ASSERT(prog.notNull());
    return buildScalarFringesTriangles(prog.p(), textureBindings.p(), pLegend, options);
}

// Works in three steps: bind the image's texture with a sampler made from the attributes, choose a
// program by texture kind, lighting and normal mode, then add the uniforms that kind needs. Null
// attributes or a missing image end the work early with an effect that has no program and no
// states.
zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createTexturedTriangles(KRRGBColor const& color,
                                                                          KRTextureAttributes* textureAttr,
                                                                          KRZvlEffectOptions const& options)
{
    ZVL_ASSERT_RETURN(textureAttr, zvl::ref<zvl::Effect>(new zvl::Effect));
    ZVL_ASSERT(textureAttr->IsEnabled());
    KRRGBImage* rgbImage = textureAttr->GetImage();
    ZVL_ASSERT_RETURN(rgbImage, zvl::ref<zvl::Effect>(new zvl::Effect));

    zvl::Texture* texture = rgbImage->gocTexture();
    // Filters and wrap mode go on a sampler made for this effect, not on the image's texture, so
    // two effects can show the same image with different settings.
    zvl::ref<zvl::Sampler> sampler = new zvl::Sampler;
    const zvl::Sampler::Filter filter = textureAttr->GetFilterNearest() ? zvl::Sampler::NEAREST : zvl::Sampler::LINEAR;
    sampler->setMinFilter(filter);
    sampler->setMagFilter(filter);
    switch (textureAttr->GetTextureWrapMode())
    {
    case KR_TEXTURE_WM_REPEAT: sampler->setWrapMode(zvl::Sampler::REPEAT); break;
    // Both clamp modes end as CLAMP_TO_EDGE.
    case KR_TEXTURE_WM_CLAMP:
    case KR_TEXTURE_WM_CLAMP_TO_EDGE: sampler->setWrapMode(zvl::Sampler::CLAMP_TO_EDGE); break;
    // An unlisted mode leaves the sampler with the wrap mode it was constructed with.
    default: break;
    }
    zvl::ref<zvl::RenderStateTextureBindings> textureBindings = new zvl::RenderStateTextureBindings;
    // The name ties the texture to the program's sampler variable, so it must match the name used
    // in the shader.
    textureBindings->addBinding(texture, sampler.p(), "u_texture2D");

    const KRZvlEffectOptions::TriangleNormalMode mode = options.triangleNormalMode();
    const bool flat = mode == KRZvlEffectOptions::NORMAL_INTERPOLATION_FLAT;
    const bool fragmentFlat = mode == KRZvlEffectOptions::SHADER_COMPUTED_FLAT_NORMALS;
    const bool environmentMapping = textureAttr->GetEnvironmentMapping();
    const bool decal = textureAttr->GetDecal();
    KRZvlShaderProgramFactory& pf = *m_shaderProgramFactory;
    zvl::ref<zvl::ShaderProgram> prog;
    // The order sets the priority: environment mapping beats decal, and modulation is what
    // remains. The environment branch does not look at the lighting option, so such a part uses
    // the same programs with lighting on or off. In the other two branches unlit is tested before
    // the flat modes. A decal part that is lit and flat, for instance, gets
    // gocTexturedTrianglesNormalInterpolationFlat.
    if (environmentMapping)
        prog = flat           ? pf.gocEnvironmentMappingTrianglesNormalInterpolationFlat()
               : fragmentFlat ? pf.gocEnvironmentMappingTrianglesShaderComputedFlatNormals()
                              : pf.gocEnvironmentMappingTriangles();
    else if (decal)
        prog = !options.lighting() ? pf.gocTexturedTrianglesUnlit()
               : flat              ? pf.gocTexturedTrianglesNormalInterpolationFlat()
               : fragmentFlat      ? pf.gocTexturedTrianglesShaderComputedFlatNormals()
                                   : pf.gocTexturedTriangles();
    else
        prog = !options.lighting() ? pf.gocTexturedTrianglesModulateUnlit()
               : flat              ? pf.gocTexturedTrianglesModulateNormalInterpolationFlat()
               : fragmentFlat      ? pf.gocTexturedTrianglesModulateShaderComputedFlatNormals()
                                   : pf.gocTexturedTrianglesModulate();

    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setRenderState(textureBindings.p());
    eff->setShaderProgram(prog.p());
    addAlphaUniforms(eff.p(), options);
    // Only modulation uses the part's colour. Its alpha stays 1.0 because addAlphaUniforms has
    // already set the transparency: at alpha 0.5, u_alpha is 0.5 and u_color still ends in 1.0, so
    // the alpha is not given twice.
    if (!environmentMapping && !decal)
        eff->setUniform(KRZvlStandardColorUniform("u_color", color, 1.0f));
    // The two unlit textured programs have no lighting stage to take an
    // emissive colour; they are told apart by name.
    const bool unlitTextured = prog.notNull() && (prog->programName() == "TexturedTrianglesUnlit" ||
                                                  prog->programName() == "TexturedTrianglesModulateUnlit");
    if (!unlitTextured)
        addHighlightUniform(eff.p(), options);
    addModeShapeFactorUniform(eff.p());
    return eff;
}

// The colour mask keeps the pixels from being seen, so the white is just a value for the program's
// colour input.
zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createZBufferOnlyTriangles()
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setRenderState(new zvl::RenderStateColorMask(false));
    eff->setShaderProgram(m_shaderProgramFactory->gocNormalTriangles().p());
    eff->setUniform(KRZvlStandardColorUniform("u_color", KRRGBColor(1.0f, 1.0f, 1.0f), 1.0f));
    // The depth must be laid down with the same mode shape factor as the visible triangles, or the
    // two would not line up.
    addModeShapeFactorUniform(eff.p());
    return eff;
}

// Takes the program ready-made so that the const and non-const creators share the rest. Lines have
// no options argument, hence a fixed alpha of 1.0 and no blending.
zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::buildNormalLines(zvl::ShaderProgram* prog, KRRGBColor const& color,
                                                                   int lineWidth) const
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setShaderProgram(prog);
    eff->setUniform(KRZvlStandardColorUniform("u_color", color, 1.0f));
    eff->setRenderState(new zvl::RenderStateLine(static_cast<float>(lineWidth)));
    addModeShapeFactorUniform(eff.p());
    return eff;
}

zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createNormalLines(KRRGBColor const& color, int lineWidth)
{
    return buildNormalLines(m_shaderProgramFactory->gocNormalLines().p(), color, lineWidth);
}

zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createNormalLinesConst(KRRGBColor const& color, int lineWidth) const
{
    // The getter is used because a const creator must not create the program; it has to exist by
    // now.
    const zvl::ref<zvl::ShaderProgram> prog = m_shaderProgramFactory->normalLines();
    ZVL_ASSERT(prog.notNull());
    return buildNormalLines(prog.p(), color, lineWidth);
}

// Like the fringe triangle helper without alpha and highlight, since lines take no options. The
// colour comes from the legend's bindings; when these are null the effect still gets its program
// and width.
zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::buildScalarFringesLines(zvl::ShaderProgram* prog,
                                                                          zvl::RenderState* textureBindings,
                                                                          KRColorLegend const* pLegend,
                                                                          int lineWidth) const
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setShaderProgram(prog);
    if (textureBindings)
        eff->setRenderState(textureBindings);
    eff->setRenderState(new zvl::RenderStateLine(static_cast<float>(lineWidth)));
    addFringeModeShapeUniforms(eff.p(), pLegend);
    return eff;
}

zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createScalarFringesLines(KRColorLegend* pLegend, int lineWidth)
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    const zvl::ref<zvl::ShaderProgram> prog = m_shaderProgramFactory->gocScalarFringesLines();
    return buildScalarFringesLines(prog.p(), pLegend->gocLegendTextureBindings(), pLegend, lineWidth);
}

// Needs both the fringe line program and the legend's bindings to exist beforehand; each is
// asserted.
zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createScalarFringesLinesConst(KRColorLegend const* pLegend,
                                                                                int lineWidth) const
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    const zvl::ref<zvl::ShaderProgram> prog = m_shaderProgramFactory->scalarFringesLines();
    ZVL_ASSERT(prog.notNull());
    const zvl::ref<zvl::RenderStateTextureBindings> textureBindings =
        const_cast<zvl::RenderStateTextureBindings*>(pLegend->GetLegendTextureBindings());
    ZVL_ASSERT(textureBindings.notNull());
    return buildScalarFringesLines(prog.p(), textureBindings.p(), pLegend, lineWidth);
}

zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createNormalPoints(KRRGBColor const& color, int pointSize)
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setShaderProgram(m_shaderProgramFactory->gocNormalPoints().p());
    eff->setUniform(KRZvlStandardColorUniform("u_color", color, 1.0f));
    // PROGRAM_SIZE leaves the point size to the vertex program, so u_pointSize must be set as
    // well; the render state alone carries no size.
    eff->setRenderState(new zvl::RenderStatePoint(zvl::RenderStatePoint::PROGRAM_SIZE));
    eff->setUniform(new zvl::UniformFloat("u_pointSize", static_cast<float>(pointSize)));
    addModeShapeFactorUniform(eff.p());
    return eff;
}

// Combines the legend's texture with the program-sized points. The null check on the legend comes
// first because both the bindings and the zero coordinate are taken from it.
zvl::ref<zvl::Effect> KRZvlEffectFactoryStandard::createScalarFringesPoints(KRColorLegend* pLegend, int pointSize)
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    zvl::RenderStateTextureBindings* textureBindings = pLegend->gocLegendTextureBindings();
    if (textureBindings)
        eff->setRenderState(textureBindings);
    eff->setShaderProgram(m_shaderProgramFactory->gocScalarFringesPoints().p());
    eff->setRenderState(new zvl::RenderStatePoint(zvl::RenderStatePoint::PROGRAM_SIZE));
    eff->setUniform(new zvl::UniformFloat("u_pointSize", static_cast<float>(pointSize)));
    addFringeModeShapeUniforms(eff.p(), pLegend);
    return eff;
}
