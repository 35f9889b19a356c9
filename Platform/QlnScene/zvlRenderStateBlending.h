#pragma once

// Blending of fragments with the framebuffer; a default state means none.
//
// Transparency blending lays the colour over what is drawn by the source's
// alpha, and the alpha as the coverage of both ("over": source alpha plus
// what the destination's alpha leaves uncovered). An opaque picture so stays
// opaque where translucent text, images or parts are drawn on it, and one
// drawn on a transparent window keeps the coverage a compositor needs;
// blending the alpha like the colour would lower it (a glyph's edge over an
// opaque background to 191 of 255).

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
    // Switches transparency blending on in the context, as an enabled state
    // does.
    static void enableTransparencyBlending(OpenGLContext* oglContext);

    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled;
};

} // namespace zvl
