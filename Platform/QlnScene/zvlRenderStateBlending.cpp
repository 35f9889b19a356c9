/*
 * Switches GL blending on or off through the context's functions, and does nothing when the
 * context or its functions are null.
 */
#include "zvlRenderStateBlending.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

RenderStateBlending::~RenderStateBlending() = default;

void RenderStateBlending::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    if (m_enabled) enableTransparencyBlending(oglContext);
    else gl->glDisable(GL_BLEND);
}

void RenderStateBlending::enableTransparencyBlending(OpenGLContext* oglContext)
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    gl->glEnable(GL_BLEND);
    // Source alpha 0.5 over destination alpha 1 gives 0.5 * 1 + 1 * 0.5 = 1, still opaque.
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace zvl
