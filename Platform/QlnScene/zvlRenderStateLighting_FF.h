#pragma once

// Fixed-function lighting on or off, and whether back faces are lit with
// their own side's material.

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
    void enableTwoSided(bool enable) { m_twoSided = enable; }
    bool isTwoSidedEnabled() const { return m_twoSided; }

private:
    bool m_enabled;
    bool m_twoSided = false;
};

} // namespace zvl
