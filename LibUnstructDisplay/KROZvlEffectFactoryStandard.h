/*
 * Declares a concrete effect factory that turns colours, legends and option sets into zvl effects.
 * Creation comes in two forms: the plain creators may change the factory, while those ending in
 * Const are const methods. The build helpers are const and take the program as an argument, so
 * either form can hand them one it has obtained. The highlight switch and the two mode-shape
 * uniforms are state shared between requests, set from outside through the public setters.
 */
#pragma once

// KRZvlEffectFactoryStandard: the effect factory of the shader pipeline.
// Each creator takes its program from the program factory, picking the
// variant from the options (unlit, flat, shader-computed flat), and puts
// colours, alpha, highlight and specular into uniforms. The frame set's two
// shared mode-shape uniforms, when given, go into the effects as the same
// objects, so a new frame's factor reaches them without a rebuild.

#include "KROZvlEffectFactory.h"
#include "zvlColor3.h"

class KRZvlShaderProgramFactory;

namespace zvl {
class RenderState;
class ShaderProgram;
class UniformFloat;
} // namespace zvl

class KRZvlEffectFactoryStandard : public KRZvlEffectFactory
{
public:
    explicit KRZvlEffectFactoryStandard(KRZvlShaderProgramFactory* shaderProgramFactory);
    ~KRZvlEffectFactoryStandard() override;

    // Only stores the switch; this call does not touch effects that were created earlier.
    void enableBasicHighlight(bool enable) { m_enableBasicHighlight = enable; }
    bool isBasicHighlightEnabled() const { return m_enableBasicHighlight; }
    void setModeShapeFactorUniform(zvl::UniformFloat* uniform);
    void setModeShapeFactorScalarUniform(zvl::UniformFloat* uniform);


    zvl::ref<zvl::Effect> createNormalTriangles(KRRGBColor const& color, float specularIntensity,
                                                KRZvlEffectOptions const& options) override;
    zvl::ref<zvl::Effect> createTwoSidedNormalTriangles(KRRGBColor const& frontColor, KRRGBColor const& backColor,
                                                        float specularIntensity,
                                                        KRZvlEffectOptions const& options) override;
    // Unlike the normal triangles, this takes no specular intensity; the lit fringe programs carry
    // a default of 0.1 from the program table.
    zvl::ref<zvl::Effect> createScalarFringesTriangles(KRColorLegend* legend,
                                                       KRZvlEffectOptions const& options) override;
    zvl::ref<zvl::Effect> createTexturedTriangles(KRRGBColor const& color, KRTextureAttributes* textureAttr,
                                                  KRZvlEffectOptions const& options) override;
    zvl::ref<zvl::Effect> createZBufferOnlyTriangles() override;
    zvl::ref<zvl::Effect> createNormalLines(KRRGBColor const& color, int lineWidth) override;
    zvl::ref<zvl::Effect> createScalarFringesLines(KRColorLegend* legend, int lineWidth) override;
    zvl::ref<zvl::Effect> createNormalPoints(KRRGBColor const& color, int pointSize) override;
    zvl::ref<zvl::Effect> createScalarFringesPoints(KRColorLegend* legend, int pointSize) override;
    // The const lookups of the program factory, such as normalTriangles(), return null until the
    // matching goc method has run, so a program reached that way has to be built beforehand.
    zvl::ref<zvl::Effect> createNormalTrianglesConst(KRRGBColor const& color, float specularIntensity,
                                                     KRZvlEffectOptions const& options) const override;
    zvl::ref<zvl::Effect> createScalarFringesTrianglesConst(KRColorLegend const* legend,
                                                            KRZvlEffectOptions const& options) const override;
    zvl::ref<zvl::Effect> createNormalLinesConst(KRRGBColor const& color, int lineWidth) const override;
    zvl::ref<zvl::Effect> createScalarFringesLinesConst(KRColorLegend const* legend, int lineWidth) const override;

private:
    // Non-const, like the goc methods of the program factory, which may build and cache a program.
    // That factory has four fringe triangle programs: smooth, flat, shader-computed flat and
    // unlit.
    zvl::ref<zvl::ShaderProgram> gocFringeTrianglesProgram(KRZvlEffectOptions const& options);
    void addAlphaUniforms(zvl::Effect* eff, KRZvlEffectOptions const& options) const;
    void addHighlightUniform(zvl::Effect* eff, KRZvlEffectOptions const& options) const;
    void addModeShapeFactorUniform(zvl::Effect* eff) const;
    void addFringeModeShapeUniforms(zvl::Effect* eff, KRColorLegend const* legend) const;
    zvl::ref<zvl::Effect> buildNormalLines(zvl::ShaderProgram* prog, KRRGBColor const& color, int lineWidth) const;
    // The legend is const and the texture bindings arrive as their own argument, so const and
    // non-const creators can both use this.
    zvl::ref<zvl::Effect> buildScalarFringesTriangles(zvl::ShaderProgram* prog, zvl::RenderState* textureBindings,
                                                      KRColorLegend const* legend,
                                                      KRZvlEffectOptions const& options) const;
    zvl::ref<zvl::Effect> buildScalarFringesLines(zvl::ShaderProgram* prog, zvl::RenderState* textureBindings,
                                                  KRColorLegend const* legend, int lineWidth) const;

    zvl::ref<KRZvlShaderProgramFactory> m_shaderProgramFactory;
    bool m_enableBasicHighlight;
    zvl::Color3f m_highlightColor;
    // Both uniforms are held by reference, so they outlive a frame set that lets go of them first.
    zvl::ref<zvl::UniformFloat> m_modeShapeFactorUniform;
    zvl::ref<zvl::UniformFloat> m_modeShapeFactorScalarUniform;
};
