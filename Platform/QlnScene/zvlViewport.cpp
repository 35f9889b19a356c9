/*
 * Keeps a pixel rectangle and hands it to OpenGL, clearing buffers on request; without a context
 * or its functions, applying it does nothing.
 */
#include "zvlViewport.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

void Viewport::set(int x, int y, unsigned int width, unsigned int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void Viewport::applyOpenGL(OpenGLContext* oglContext, int clearMode) const
{
    if (!oglContext || !oglContext->functions()) return;
    OpenGLFunctions* gl = oglContext->functions();
    gl->glViewport(m_x, m_y, glSize(m_width), glSize(m_height));
    GLbitfield mask = 0;
    if (clearMode & CLEAR_COLOR) mask |= GL_COLOR_BUFFER_BIT;
    if (clearMode & CLEAR_DEPTH) mask |= GL_DEPTH_BUFFER_BIT;
    // glClear ignores the viewport set above; the scissor box limits it.
    if (mask != 0) gl->glClear(mask);
}

} // namespace zvl
