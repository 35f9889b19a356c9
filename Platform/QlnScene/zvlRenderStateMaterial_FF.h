#pragma once

// Fixed-function material: ambient and diffuse colours of the front and back
// faces, opacity, emission, and whether the vertex colour drives it.

#include "zvlColor3.h"
#include "zvlRenderState.h"

namespace zvl {

class OpenGLContext;

class RenderStateMaterial_FF : public RenderState
{
public:
    RenderStateMaterial_FF() : RenderState(MATERIAL_FF), m_colorMaterial(false) {}

    // Colour from the current vertex colour (ambient and diffuse).
    void enableColorMaterial(bool enable) { m_colorMaterial = enable; }
    ~RenderStateMaterial_FF() override;

    void applyOpenGL(OpenGLContext* oglContext) const;

    bool isColorMaterialEnabled() const { return m_colorMaterial; }

    // Ambient and diffuse of both faces at once.
    void setAmbientAndDiffuse(const Color3f& color)
    {
        m_frontAmbientDiffuse = color;
        m_backAmbientDiffuse = color;
    }
    void setFrontAndBackAmbientAndDiffuse(const Color3f& front, const Color3f& back)
    {
        m_frontAmbientDiffuse = front;
        m_backAmbientDiffuse = back;
    }
    void setAlpha(float alpha) { m_alpha = alpha; }
    void setEmission(const Color3f& emission) { m_emission = emission; }
    const Color3f& frontAmbientAndDiffuse() const { return m_frontAmbientDiffuse; }
    const Color3f& backAmbientAndDiffuse() const { return m_backAmbientDiffuse; }
    float alpha() const { return m_alpha; }
    const Color3f& emission() const { return m_emission; }

private:
    bool m_colorMaterial;
    // The fixed-function defaults: grey ambient and diffuse, opaque, black emission.
    Color3f m_frontAmbientDiffuse = Color3f(0.8f, 0.8f, 0.8f);
    Color3f m_backAmbientDiffuse = Color3f(0.8f, 0.8f, 0.8f);
    float m_alpha = 1.0f;
    Color3f m_emission;
};

} // namespace zvl
