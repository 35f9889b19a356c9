#include "zvlRenderStateBlending.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

RenderStateBlending::~RenderStateBlending() = default;

void RenderStateBlending::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    if (m_enabled)
    {
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    else
    {
        gl->glDisable(GL_BLEND);
    }
}

} // namespace zvl
