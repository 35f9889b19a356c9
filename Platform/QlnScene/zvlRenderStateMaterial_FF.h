#pragma once

// Fixed-function material: ambient and diffuse colour and alpha of the front
// and back faces, a material identifier (0: the plain material), and
// whether the vertex colour drives it.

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
        : RenderState(MATERIAL_FF), m_colorMaterial(false), m_front(color), m_back(color)
    {
    }
    // A material of that identifier with the default colours.
    explicit RenderStateMaterial_FF(int materialId) : RenderState(MATERIAL_FF), m_colorMaterial(false), m_materialId(materialId) {}

    void setFrontAndBackAmbientAndDiffuse(const Color3f& front, const Color3f& back) { m_front = front; m_back = back; }
    void setFrontAndBackAlpha(float front, float back) { m_frontAlpha = front; m_backAlpha = back; }
    // Both sides.
    void setAlpha(float alpha) { m_frontAlpha = alpha; m_backAlpha = alpha; }
    const Color3f& frontAmbientDiffuse() const { return m_front; }
    const Color3f& backAmbientDiffuse() const { return m_back; }
    float frontAlpha() const { return m_frontAlpha; }
    float backAlpha() const { return m_backAlpha; }
    int materialId() const { return m_materialId; }


    // Colour from the current vertex colour (ambient and diffuse).
    void enableColorMaterial(bool enable) { m_colorMaterial = enable; }
    ~RenderStateMaterial_FF() override;

    void applyOpenGL(OpenGLContext* oglContext) const;

    bool isColorMaterialEnabled() const { return m_colorMaterial; }

private:
    bool m_colorMaterial;
    Color3f m_front = Color3f(0.2f, 0.2f, 0.2f);
    Color3f m_back = Color3f(0.2f, 0.2f, 0.2f);
    float m_frontAlpha = 1.0f;
    float m_backAlpha = 1.0f;
    int m_materialId = 0;
};

} // namespace zvl
