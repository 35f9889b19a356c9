#pragma once

// The check that ends a drawing pass: every error OpenGL has queued since
// the last check is read and reported on the trace output with the code
// location that asked, so a fault shows where the pass that caused it ends.

#include "zvlCodeLocation.h"

namespace zvl {

class OpenGLContext;

class OpenGLError
{
public:
    // True when no error was queued. Reads the queue empty (a context lost
    // for good stops after a bounded number of reads).
    static bool zvl_check_ogl(OpenGLContext* oglContext, const CodeLocation& codeLocation);
};

} // namespace zvl

#define ZVL_CHECK_OGL(oglContext) ::zvl::OpenGLError::zvl_check_ogl(oglContext, ZVL_CODE_LOCATION)
