/*
 * Passes the stored line width to a context, or does nothing without one.
 */
#include "zvlRenderStateLine.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

RenderStateLine::~RenderStateLine() = default;

void RenderStateLine::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    // The width must be above zero: OpenGL answers others with GL_INVALID_VALUE and keeps the
    // former width.
    gl->glLineWidth(m_lineWidth);
}

} // namespace zvl
