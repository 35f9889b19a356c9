/*
 * Drains the error queue of a context and traces each error with its name, its hexadecimal code
 * and the caller's location.
 */
#include "zvlOpenGLError.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlTrace.h"

namespace zvl {

namespace {

const char* openGLErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: return "unknown OpenGL error";
    }
}

} // namespace

bool OpenGLError::zvl_check_ogl(OpenGLContext* oglContext, const CodeLocation& codeLocation)
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    // Without a context or table there is nothing to ask, which counts as no error.
    if (!gl) return true;
    bool clean = true;
    // One glGetError call takes one error, so reading goes on until GL_NO_ERROR; the limit ends it
    // when errors keep coming.
    for (int reads = 0; reads < 16; ++reads)
    {
        const GLenum error = gl->glGetError();
        if (error == GL_NO_ERROR) break;
        clean = false;
        // A missing name becomes an empty string, as %s must not get null.
        Trace::show("OGL(ERROR) %s (0x%x) in %s at %s:%d", openGLErrorName(error), static_cast<unsigned int>(error),
                    codeLocation.shortFunctionName() ? codeLocation.shortFunctionName() : "",
                    codeLocation.shortFileName() ? codeLocation.shortFileName() : "", codeLocation.lineNumber());
    }
    return clean;
}

} // namespace zvl
