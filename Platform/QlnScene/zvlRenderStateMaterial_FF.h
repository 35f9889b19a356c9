#pragma once

// Fixed-function material: whether the vertex colour drives it.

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

private:
    bool m_colorMaterial;
};

} // namespace zvl
