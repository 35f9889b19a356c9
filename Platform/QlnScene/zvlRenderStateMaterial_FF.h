#pragma once

// Fixed-function material: ambient and diffuse colour and alpha of the front
// and back faces, emission, a material identifier (0: the plain material),
// and whether the vertex colour drives it.

#include "zvlColor3.h"
#include "zvlRenderState.h"

namespace zvl {

class OpenGLContext;

class RenderStateMaterial_FF : public RenderState
{
public:
    RenderStateMaterial_FF() : RenderState(MATERIAL_FF), m_colorMaterial(false) {}
    // Both sides the colour.
    explicit RenderStateMaterial_FF(const Color3f& color)
        : RenderState(MATERIAL_FF), m_colorMaterial(false), m_frontAmbientDiffuse(color), m_backAmbientDiffuse(color)
    {
    }
    // A material of that identifier with the default colours.
    explicit RenderStateMaterial_FF(int materialId)
        : RenderState(MATERIAL_FF), m_colorMaterial(false), m_materialId(materialId)
    {
    }
    ~RenderStateMaterial_FF() override;

    // Colour from the current vertex colour (ambient and diffuse).
    void enableColorMaterial(bool enable) { m_colorMaterial = enable; }
    bool isColorMaterialEnabled() const { return m_colorMaterial; }

    void applyOpenGL(OpenGLContext* oglContext) const;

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
    void setFrontAndBackAlpha(float front, float back)
    {
        m_frontAlpha = front;
        m_backAlpha = back;
    }
    // Both sides.
    void setAlpha(float alpha) { setFrontAndBackAlpha(alpha, alpha); }
    void setEmission(const Color3f& emission) { m_emission = emission; }

    const Color3f& frontAmbientAndDiffuse() const { return m_frontAmbientDiffuse; }
    const Color3f& backAmbientAndDiffuse() const { return m_backAmbientDiffuse; }
    float frontAlpha() const { return m_frontAlpha; }
    float backAlpha() const { return m_backAlpha; }
    // The front face's, which is both faces' unless they were set apart.
    float alpha() const { return m_frontAlpha; }
    const Color3f& emission() const { return m_emission; }
    int materialId() const { return m_materialId; }

private:
    bool m_colorMaterial;
    // The fixed-function defaults: grey ambient and diffuse, opaque, black emission.
    Color3f m_frontAmbientDiffuse = Color3f(0.8f, 0.8f, 0.8f);
    Color3f m_backAmbientDiffuse = Color3f(0.8f, 0.8f, 0.8f);
    float m_frontAlpha = 1.0f;
    float m_backAlpha = 1.0f;
    Color3f m_emission;
    int m_materialId = 0;
};

} // namespace zvl
