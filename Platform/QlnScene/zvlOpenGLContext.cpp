/*
 * Builds a context around a borrowed function table; the atomic counter is raised before use, so
 * ids start at 1.
 */
#include "zvlOpenGLContext.h"

#include "zvlOpenGLResourceManager.h"

#include <atomic>

namespace zvl {

namespace {

std::atomic<unsigned long long> g_openGLContextLastId(0);

} // namespace

OpenGLContext::OpenGLContext(OpenGLFunctions* functions)
    : m_functions(functions), m_resourceManager(new OpenGLResourceManager), m_uniqueId(++g_openGLContextLastId)
{
}

OpenGLContext::~OpenGLContext() = default;

} // namespace zvl
