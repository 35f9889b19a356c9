/*
 * Carries one lighting switch, given at construction and without a setter, which applyOpenGL
 * writes to the context it is handed.
 */
#pragma once

// Fixed-function lighting on or off.

#include "zvlRenderState.h"

namespace zvl {

class OpenGLContext;

class RenderStateLighting_FF : public RenderState
{
public:
    explicit RenderStateLighting_FF(bool enableLighting = true) : RenderState(LIGHTING_FF), m_enabled(enableLighting) {}
    ~RenderStateLighting_FF() override;

    void applyOpenGL(OpenGLContext* oglContext) const;

    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled;
};

} // namespace zvl
