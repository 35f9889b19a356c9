#pragma once

// KRZvlEffectFactorySoftware: the effect factory of the fixed-function
// pipeline. Its effects carry render states only (two-sided lighting,
// material, shade model, texture mapping, line, point, blending, depth,
// colour mask) and no program.

#include "KROZvlEffectFactory.h"
#include "zvlColor3.h"

namespace zvl {
class RenderStateMaterial_FF;
class RenderStateTextureMapping_FF;
} // namespace zvl

class KRZvlEffectFactorySoftware : public KRZvlEffectFactory
{
public:
    KRZvlEffectFactorySoftware();
    ~KRZvlEffectFactorySoftware() override;

    // Both faces lit; lighting on or off as the options say.
    static void addRenderStatesForTwoSidedLighting(zvl::Effect* eff, KRZvlEffectOptions const& options);

    zvl::ref<zvl::Effect> createNormalTriangles(KRRGBColor const& color, float specularIntensity,
                                                KRZvlEffectOptions const& options) override;
    zvl::ref<zvl::Effect> createTwoSidedNormalTriangles(KRRGBColor const& frontColor, KRRGBColor const& backColor,
                                                        float specularIntensity,
                                                        KRZvlEffectOptions const& options) override;
    zvl::ref<zvl::Effect> createScalarFringesTriangles(KRColorLegend* legend,
                                                       KRZvlEffectOptions const& options) override;
    zvl::ref<zvl::Effect> createTexturedTriangles(KRRGBColor const& color, KRTextureAttributes* textureAttr,
                                                  KRZvlEffectOptions const& options) override;
    zvl::ref<zvl::Effect> createZBufferOnlyTriangles() override;
    zvl::ref<zvl::Effect> createNormalLines(KRRGBColor const& color, int lineWidth) override;
    zvl::ref<zvl::Effect> createScalarFringesLines(KRColorLegend* legend, int lineWidth) override;
    zvl::ref<zvl::Effect> createNormalPoints(KRRGBColor const& color, int pointSize) override;
    zvl::ref<zvl::Effect> createScalarFringesPoints(KRColorLegend* legend, int pointSize) override;
    zvl::ref<zvl::Effect> createNormalTrianglesConst(KRRGBColor const& color, float specularIntensity,
                                                     KRZvlEffectOptions const& options) const override;
    zvl::ref<zvl::Effect> createScalarFringesTrianglesConst(KRColorLegend const* legend,
                                                            KRZvlEffectOptions const& options) const override;
    zvl::ref<zvl::Effect> createNormalLinesConst(KRRGBColor const& color, int lineWidth) const override;
    zvl::ref<zvl::Effect> createScalarFringesLinesConst(KRColorLegend const* legend, int lineWidth) const override;

private:
    zvl::ref<zvl::Effect> newTriangleEffect(KRZvlEffectOptions const& options) const;
    // The material steps shared by the triangle creators: alpha and the
    // transparency pair, emission, the flat shade model, then the material.
    void finishTriangleMaterial(zvl::Effect* eff, zvl::RenderStateMaterial_FF* material,
                                KRZvlEffectOptions const& options) const;
    zvl::ref<zvl::Effect> buildFringeLines(zvl::RenderStateTextureMapping_FF* textureMapping, int lineWidth) const;

    zvl::Color3f m_highlightColor;
};
