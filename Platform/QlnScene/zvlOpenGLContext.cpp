#include "zvlOpenGLContext.h"

#include "zvlOpenGLResourceManager.h"

namespace zvl {

OpenGLContext::OpenGLContext(OpenGLFunctions* functions)
    : m_functions(functions), m_resourceManager(new OpenGLResourceManager)
{
}

OpenGLContext::~OpenGLContext() = default;

} // namespace zvl
