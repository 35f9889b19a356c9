#pragma once

// Blending of fragments with the framebuffer; a default state means none.

#include "zvlRenderState.h"

namespace zvl {

class OpenGLContext;

class RenderStateBlending : public RenderState
{
public:
    // A default state draws without blending.
    RenderStateBlending() : RenderState(BLENDING), m_enabled(false) {}

    // Standard transparency: source alpha over one minus source alpha.
    void configureTransparencyBlending() { m_enabled = true; }
    ~RenderStateBlending() override;

    void applyOpenGL(OpenGLContext* oglContext) const;

    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled;
};

} // namespace zvl
