/*
 * Builds fixed-function effects by stacking render states on a fresh effect. Triangle creators
 * start from newTriangleEffect, which adds the lighting, put their own colour or texture on top
 * and end in finishTriangleMaterial, which applies transparency, highlight and flat shading. Line
 * and point creators skip both helpers and switch lighting off. Fringe creators take their texture
 * mapping from the legend: the non-const ones through a call on a mutable legend, the const ones
 * by reading what the legend already holds. A null legend gives an effect with no states instead
 * of a null reference.
 */
#include "KROZvlEffectFactorySoftware.h"

#include "KROColorLegend.h"
#include "DataModel/KROImage.h"
#include "KROTextureAttributes.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlEffect.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateColorMask.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlRenderStatePoint.h"
#include "zvlRenderStateShadeModel_FF.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlTexture2D_FF.h"

// The dark grey is the emission that finishTriangleMaterial gives a highlighted part, so it looks
// brighter than its lit colour alone.
KRZvlEffectFactorySoftware::KRZvlEffectFactorySoftware() : m_highlightColor(0.3f, 0.3f, 0.3f) {}

KRZvlEffectFactorySoftware::~KRZvlEffectFactorySoftware() = default;

void KRZvlEffectFactorySoftware::addRenderStatesForTwoSidedLighting(zvl::Effect* eff, KRZvlEffectOptions const& options)
{
    ZVL_ASSERT_RETURN(eff, );
    // The options decide whether lighting is on, while the two-sided flag is set in either case.
    zvl::ref<zvl::RenderStateLighting_FF> lighting = new zvl::RenderStateLighting_FF(options.lighting());
    lighting->enableTwoSided(true);
    eff->setRenderState(lighting.p());
}

// Common start of the triangle creators: the effect has its lighting state but no material yet, so
// each caller must still end with finishTriangleMaterial.
zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::newTriangleEffect(KRZvlEffectOptions const& options) const
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    addRenderStatesForTwoSidedLighting(eff.p(), options);
    return eff;
}

// Callers set the material's ambient and diffuse colours first; this adds what the options ask for
// and then hands the material to the effect. An opaque, unhighlighted part with another normal
// mode than flat gets just the material.
void KRZvlEffectFactorySoftware::finishTriangleMaterial(zvl::Effect* eff, zvl::RenderStateMaterial_FF* material,
                                                        KRZvlEffectOptions const& options) const
{
    // Blending and the material's alpha go together: blending needs the alpha to know how much
    // shows through. With alpha 0.4 the material is set to 0.4; for an opaque part options.alpha()
    // is not read at all.
    if (options.transparent())
    {
        addRenderStatesForTransparent(eff);
        material->setAlpha(options.alpha());
    }
    if (options.highlight())
        material->setEmission(m_highlightColor);
    // NORMAL_INTERPOLATION_FLAT is the one mode that adds a state here.
    // SHADER_COMPUTED_FLAT_NORMALS leaves the shade model as it is, since these effects have no
    // program to compute normals.
    if (options.triangleNormalMode() == KRZvlEffectOptions::NORMAL_INTERPOLATION_FLAT)
        eff->setRenderState(new zvl::RenderStateShadeModel_FF(zvl::RenderStateShadeModel_FF::FLAT));
    eff->setRenderState(material);
}

zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createNormalTriangles(KRRGBColor const& color,
                                                                        float specularIntensity,
                                                                        KRZvlEffectOptions const& options)
{
    // Nothing shared is needed for a plain colour, so both variants can use the const code.
    return createNormalTrianglesConst(color, specularIntensity, options);
}

// The specular intensity is ignored: the material gets ambient and diffuse colours but no specular
// one, so two calls that differ in intensity alone build equal effects.
zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createNormalTrianglesConst(KRRGBColor const& color,
                                                                             float /*specularIntensity*/,
                                                                             KRZvlEffectOptions const& options) const
{
    zvl::ref<zvl::Effect> eff = newTriangleEffect(options);
    zvl::ref<zvl::RenderStateMaterial_FF> material = new zvl::RenderStateMaterial_FF;
    material->setAmbientAndDiffuse(KRZvlConvertApi::toColor3f(color));
    finishTriangleMaterial(eff.p(), material.p(), options);
    return eff;
}

zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createTwoSidedNormalTriangles(KRRGBColor const& frontColor,
                                                                                KRRGBColor const& backColor,
                                                                                float /*specularIntensity*/,
                                                                                KRZvlEffectOptions const& options)
{
    zvl::ref<zvl::Effect> eff = newTriangleEffect(options);
    zvl::ref<zvl::RenderStateMaterial_FF> material = new zvl::RenderStateMaterial_FF;
    // One material holds both colours, and the two-sided lighting from newTriangleEffect lets the
    // back faces use theirs. Alpha and emission are then set once for the whole material.
    material->setFrontAndBackAmbientAndDiffuse(KRZvlConvertApi::toColor3f(frontColor),
                                               KRZvlConvertApi::toColor3f(backColor));
    finishTriangleMaterial(eff.p(), material.p(), options);
    return eff;
}

zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createScalarFringesTriangles(KRColorLegend* pLegend,
                                                                               KRZvlEffectOptions const& options)
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    zvl::ref<zvl::Effect> eff = newTriangleEffect(options);
    // This call needs a mutable legend, which is why this creator cannot be const. A null result
    // is tolerated: the effect then has no texture mapping.
    zvl::RenderStateTextureMapping_FF* textureMapping = pLegend->gocLegendTextureMappingFF();
    if (textureMapping)
        eff->setRenderState(textureMapping);
    zvl::ref<zvl::RenderStateMaterial_FF> material = new zvl::RenderStateMaterial_FF;
    // A white material leaves the legend's colours untinted, so that the lighting alone shades
    // them.
    material->setAmbientAndDiffuse(zvl::Color3f(1.0f, 1.0f, 1.0f));
    finishTriangleMaterial(eff.p(), material.p(), options);
    return eff;
}

// Differs from the non-const creator in where the mapping comes from: GetLegendTextureMappingFF is
// called on a const legend, so the mapping has to be there already.
zvl::ref<zvl::Effect>
KRZvlEffectFactorySoftware::createScalarFringesTrianglesConst(KRColorLegend const* pLegend,
                                                              KRZvlEffectOptions const& options) const
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    zvl::ref<zvl::Effect> eff = newTriangleEffect(options);
    // The legend's shared state goes into the effect as it is; the effect
    // only reads it.
    const zvl::ref<zvl::RenderStateTextureMapping_FF> textureMappingFF =
        const_cast<zvl::RenderStateTextureMapping_FF*>(pLegend->GetLegendTextureMappingFF());
    ZVL_ASSERT(textureMappingFF.notNull());
    // The test is repeated after the assertion so that a missing mapping is never passed on; the
    // effect then shows plain white triangles.
    if (textureMappingFF.notNull())
        eff->setRenderState(textureMappingFF.p());
    zvl::ref<zvl::RenderStateMaterial_FF> material = new zvl::RenderStateMaterial_FF;
    material->setAmbientAndDiffuse(zvl::Color3f(1.0f, 1.0f, 1.0f));
    finishTriangleMaterial(eff.p(), material.p(), options);
    return eff;
}

// The texture attributes must be non-null and have an image, or an effect without states is
// returned. The image's texture is configured first, then wrapped in a mapping that belongs to
// this effect.
zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createTexturedTriangles(KRRGBColor const& color,
                                                                          KRTextureAttributes* textureAttr,
                                                                          KRZvlEffectOptions const& options)
{
    ZVL_ASSERT_RETURN(textureAttr, zvl::ref<zvl::Effect>(new zvl::Effect));
    ZVL_ASSERT(textureAttr->IsEnabled());
    KRRGBImage* rgbImage = textureAttr->GetImage();
    ZVL_ASSERT_RETURN(rgbImage, zvl::ref<zvl::Effect>(new zvl::Effect));

    zvl::ref<zvl::Effect> eff = newTriangleEffect(options);

    // The image's texture is shared: the latest call decides its filters and
    // wrap mode for every effect that maps the image.
    zvl::Texture2D_FF* texture = rgbImage->gocTexture2dFF();
    // One choice serves both minifying and magnifying.
    const zvl::Texture2D_FF::Filter filter =
        textureAttr->GetFilterNearest() ? zvl::Texture2D_FF::NEAREST : zvl::Texture2D_FF::LINEAR;
    texture->setMinFilter(filter);
    texture->setMagFilter(filter);
    // REPEAT is the one wrap mode told apart; any other mode, clamp to edge included, becomes
    // CLAMP.
    texture->setWrapMode(textureAttr->GetTextureWrapMode() == KR_TEXTURE_WM_REPEAT ? zvl::Texture2D_FF::REPEAT
                                                                                   : zvl::Texture2D_FF::CLAMP);

    const bool environmentMapping = textureAttr->GetEnvironmentMapping();
    const bool decal = textureAttr->GetDecal();
    zvl::ref<zvl::RenderStateTextureMapping_FF> textureMapping = new zvl::RenderStateTextureMapping_FF(texture);
    // Environment mapping wins over decal when both are set, and the texture function is then not
    // touched. Without either, the texture is modulated by the material colour.
    if (environmentMapping)
        textureMapping->setEnvironmentMapping(true);
    else if (decal)
        textureMapping->setTextureFunction(zvl::RenderStateTextureMapping_FF::DECAL);
    else
        textureMapping->setTextureFunction(zvl::RenderStateTextureMapping_FF::MODULATE);
    eff->setRenderState(textureMapping.p());

    zvl::ref<zvl::RenderStateMaterial_FF> material = new zvl::RenderStateMaterial_FF;
    // The caller's colour counts only when modulating: a red part with a decal texture gets a
    // white material, the same part without decal or environment mapping a red one.
    material->setAmbientAndDiffuse(environmentMapping || decal ? zvl::Color3f(1.0f, 1.0f, 1.0f)
                                                               : KRZvlConvertApi::toColor3f(color));
    finishTriangleMaterial(eff.p(), material.p(), options);
    return eff;
}

// With colour writes masked off the triangles leave no visible pixels but can still fill the depth
// buffer. No depth state is set, so depth testing and writing stay at their defaults.
zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createZBufferOnlyTriangles()
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setRenderState(new zvl::RenderStateColorMask(false));
    return eff;
}

zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createNormalLines(KRRGBColor const& color, int lineWidth)
{
    return createNormalLinesConst(color, lineWidth);
}

zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createNormalLinesConst(KRRGBColor const& color, int lineWidth) const
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    // Lines are drawn unlit so that their colour does not change with their direction to the
    // light.
    eff->setRenderState(new zvl::RenderStateLighting_FF(false));
    zvl::ref<zvl::RenderStateMaterial_FF> material = new zvl::RenderStateMaterial_FF;
    material->setAmbientAndDiffuse(KRZvlConvertApi::toColor3f(color));
    eff->setRenderState(material.p());
    eff->setRenderState(new zvl::RenderStateLine(static_cast<float>(lineWidth)));
    return eff;
}

// Shared by both fringe line creators. It adds no material, and a null mapping is skipped, which
// leaves an unlit effect with a line width alone.
zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::buildFringeLines(zvl::RenderStateTextureMapping_FF* textureMapping,
                                                                   int lineWidth) const
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    if (textureMapping)
        eff->setRenderState(textureMapping);
    eff->setRenderState(new zvl::RenderStateLighting_FF(false));
    eff->setRenderState(new zvl::RenderStateLine(static_cast<float>(lineWidth)));
    return eff;
}

zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createScalarFringesLines(KRColorLegend* pLegend, int lineWidth)
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    // The mapping may be null here without harm, because buildFringeLines tests it.
    return buildFringeLines(pLegend->gocLegendTextureMappingFF(), lineWidth);
}

zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createScalarFringesLinesConst(KRColorLegend const* pLegend,
                                                                                int lineWidth) const
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    // The const_cast is needed because setRenderState is given a mutable pointer; this method
    // changes nothing in the mapping.
    const zvl::ref<zvl::RenderStateTextureMapping_FF> textureMappingFF =
        const_cast<zvl::RenderStateTextureMapping_FF*>(pLegend->GetLegendTextureMappingFF());
    ZVL_ASSERT(textureMappingFF.notNull());
    return buildFringeLines(textureMappingFF.p(), lineWidth);
}

zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createNormalPoints(KRRGBColor const& color, int pointSize)
{
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    eff->setRenderState(new zvl::RenderStateLighting_FF(false));
    zvl::ref<zvl::RenderStateMaterial_FF> material = new zvl::RenderStateMaterial_FF;
    material->setAmbientAndDiffuse(KRZvlConvertApi::toColor3f(color));
    eff->setRenderState(material.p());
    // The size comes from the render state, as there is no program to set it: a pointSize of 5 is
    // stored as 5.0.
    zvl::ref<zvl::RenderStatePoint> point = new zvl::RenderStatePoint(zvl::RenderStatePoint::FIXED_SIZE);
    point->setSize(static_cast<float>(pointSize));
    eff->setRenderState(point.p());
    return eff;
}

// Built like the fringe lines, with a point state in place of the line state: legend mapping if
// present, lighting off, fixed size.
zvl::ref<zvl::Effect> KRZvlEffectFactorySoftware::createScalarFringesPoints(KRColorLegend* pLegend, int pointSize)
{
    ZVL_ASSERT_RETURN(pLegend, zvl::ref<zvl::Effect>(new zvl::Effect));
    zvl::ref<zvl::Effect> eff = new zvl::Effect;
    zvl::RenderStateTextureMapping_FF* textureMapping = pLegend->gocLegendTextureMappingFF();
    if (textureMapping)
        eff->setRenderState(textureMapping);
    eff->setRenderState(new zvl::RenderStateLighting_FF(false));
    zvl::ref<zvl::RenderStatePoint> point = new zvl::RenderStatePoint(zvl::RenderStatePoint::FIXED_SIZE);
    point->setSize(static_cast<float>(pointSize));
    eff->setRenderState(point.p());
    return eff;
}
