/*
 * Binds the held buffer to its own target, and clears the array and element-array bindings,
 * through the function table of the context passed in. With no context or no table, both calls do
 * nothing.
 */
#include "zvlBufferObjectManaged.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

BufferObjectManaged::BufferObjectManaged(unsigned int target, unsigned int bufferOglId, size_t sizeInBytes)
    : m_target(target), m_bufferOglId(bufferOglId), m_sizeInBytes(sizeInBytes)
{
}

BufferObjectManaged::~BufferObjectManaged() = default;

void BufferObjectManaged::bindBuffer(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (gl) gl->glBindBuffer(m_target, m_bufferOglId);
}

void BufferObjectManaged::unbindAllBuffers(OpenGLContext* oglContext)
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace zvl
