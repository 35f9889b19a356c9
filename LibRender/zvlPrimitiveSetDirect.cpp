/*
 * Draws a run of consecutive vertices straight from the bound vertex arrays, and answers index
 * queries by computing what an index array would have held.
 */
#include "zvlPrimitiveSetDirect.h"

#include "zvlAssert.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLError.h"
#include "zvlOpenGLFunctions.h"

namespace zvl {

PrimitiveSetDirect::PrimitiveSetDirect(PrimitiveType primitiveType)
    : PrimitiveSet(primitiveType), m_startIndex(0), m_indexCount(0)
{
}

PrimitiveSetDirect::~PrimitiveSetDirect() = default;

void PrimitiveSetDirect::render(OpenGLContext* oglContext)
{
    // Comes before the context check, so an empty run may be rendered with a null context.
    if (m_indexCount == 0) return;
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    ZVL_ASSERT_RETURN(gl, );
    gl->glDrawArrays(primitiveTypeOpenGL(), static_cast<GLint>(m_startIndex), static_cast<GLsizei>(m_indexCount));
    ZVL_CHECK_OGL(oglContext);
}

void PrimitiveSetDirect::createUploadBufferObjectsGPU(OpenGLContext*) {}

void PrimitiveSetDirect::releaseBufferObjectsGPU() {}

// Start 100 and count 4 give 100 to 103; i = 4 fails the check and returns 0.
unsigned int PrimitiveSetDirect::index(size_t i) const
{
    ZVL_ASSERT_RETURN(i < m_indexCount, 0u);
    return static_cast<unsigned int>(m_startIndex + i);
}

} // namespace zvl
