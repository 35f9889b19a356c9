#pragma once

// KRZvlEffectFactory: builds the effects the display model draws its parts
// with, for a primitive kind and a colouring. Every call returns a new
// effect that the caller owns and may extend; a factory holds only its
// configuration. The shader pipeline's implementation is
// KRZvlEffectFactoryStandard, the fixed-function one
// KRZvlEffectFactorySoftware.
//
// The const creators create nothing shared: the legend's texture state (and
// on the shader pipeline the program) must exist before.

#include "KROZvlEffectOptions.h"
#include "zvlObject.h"
#include "zvlRef.h"

class KRColorLegend;
class KRRGBColor;
class KRTextureAttributes;

namespace zvl {
class Effect;
}

class KRZvlEffectFactory : public zvl::Object
{
public:
    ~KRZvlEffectFactory() override;

    // Blending for transparency, depth tested but not written. One setting
    // for both pipelines.
    static void addRenderStatesForTransparent(zvl::Effect* eff);

    virtual zvl::ref<zvl::Effect> createNormalTriangles(KRRGBColor const& color, float specularIntensity,
                                                        KRZvlEffectOptions const& options) = 0;
    virtual zvl::ref<zvl::Effect> createTwoSidedNormalTriangles(KRRGBColor const& frontColor,
                                                                KRRGBColor const& backColor, float specularIntensity,
                                                                KRZvlEffectOptions const& options) = 0;
    virtual zvl::ref<zvl::Effect> createScalarFringesTriangles(KRColorLegend* legend,
                                                               KRZvlEffectOptions const& options) = 0;
    virtual zvl::ref<zvl::Effect> createTexturedTriangles(KRRGBColor const& color, KRTextureAttributes* textureAttr,
                                                          KRZvlEffectOptions const& options) = 0;
    virtual zvl::ref<zvl::Effect> createZBufferOnlyTriangles() = 0;
    virtual zvl::ref<zvl::Effect> createNormalLines(KRRGBColor const& color, int lineWidth) = 0;
    virtual zvl::ref<zvl::Effect> createScalarFringesLines(KRColorLegend* legend, int lineWidth) = 0;
    virtual zvl::ref<zvl::Effect> createNormalPoints(KRRGBColor const& color, int pointSize) = 0;
    virtual zvl::ref<zvl::Effect> createScalarFringesPoints(KRColorLegend* legend, int pointSize) = 0;
    virtual zvl::ref<zvl::Effect> createNormalTrianglesConst(KRRGBColor const& color, float specularIntensity,
                                                             KRZvlEffectOptions const& options) const = 0;
    virtual zvl::ref<zvl::Effect> createScalarFringesTrianglesConst(KRColorLegend const* legend,
                                                                    KRZvlEffectOptions const& options) const = 0;
    virtual zvl::ref<zvl::Effect> createNormalLinesConst(KRRGBColor const& color, int lineWidth) const = 0;
    virtual zvl::ref<zvl::Effect> createScalarFringesLinesConst(KRColorLegend const* legend, int lineWidth) const = 0;
};
