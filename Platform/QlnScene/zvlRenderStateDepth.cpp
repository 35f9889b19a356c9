/*
 * Writes the depth test, its comparison and the depth write mask to a context, and does nothing
 * without a context or its functions.
 */
#include "zvlRenderStateDepth.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

RenderStateDepth::~RenderStateDepth() = default;

void RenderStateDepth::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    if (m_depthTest)
    {
        gl->glEnable(GL_DEPTH_TEST);
        // OpenGL numbers its eight comparisons consecutively from GL_NEVER, so 3 gives GL_LEQUAL.
        // The mask keeps the sum in that range: 9 becomes 1, GL_LESS.
        gl->glDepthFunc(static_cast<GLenum>(GL_NEVER + (m_function & 7)));
    }
    else
    {
        gl->glDisable(GL_DEPTH_TEST);
    }
    // Set in both cases, since the mask is separate state that also governs clearing the depth
    // buffer.
    gl->glDepthMask(m_enableDepthWrite ? GL_TRUE : GL_FALSE);
}

} // namespace zvl
