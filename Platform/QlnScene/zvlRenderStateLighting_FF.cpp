/*
 * Switches fixed-function lighting in a context to match the stored flag.
 */
#include "zvlRenderStateLighting_FF.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

RenderStateLighting_FF::~RenderStateLighting_FF() = default;

void RenderStateLighting_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    // A context without the fixed-function interface has no lighting switch, so the state is
    // skipped silently.
    if (!gl->fixedFunction()) return;
    if (m_enabled) gl->glEnable(GL_LIGHTING);
    else gl->glDisable(GL_LIGHTING);
}

} // namespace zvl
