/*
 * Switches colour material in a context, so that vertex colours drive the fixed-function material
 * or leave it alone.
 */
#include "zvlRenderStateMaterial_FF.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

RenderStateMaterial_FF::~RenderStateMaterial_FF() = default;

void RenderStateMaterial_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    OpenGLFunctionsFF* ff = gl->fixedFunction();
    if (!ff) return;
    if (m_colorMaterial)
    {
        // The faces and parameters are chosen before enabling, because enabling at once copies the
        // current colour into whichever parameters are selected.
        ff->glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        gl->glEnable(GL_COLOR_MATERIAL);
    }
    else
    {
        gl->glDisable(GL_COLOR_MATERIAL);
    }
}

} // namespace zvl
