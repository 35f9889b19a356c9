/*
 * Turns a set's primitive type and indices into OpenGL draws and into face and triangle lookups.
 * The subclasses supply indexCount() and index(), on which the counting rests, and call
 * drawIndexed() from render(). uploadIndices() makes the buffer that drawIndexed() prefers;
 * without one, drawing goes from memory.
 */
#include "zvlPrimitiveSet.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLError.h"
#include "zvlOpenGLFunctions.h"
#include "zvlOpenGLResourceManager.h"

namespace zvl {

PrimitiveSet::~PrimitiveSet() = default;
PrimitiveSetIndexedUIntScoped::~PrimitiveSetIndexedUIntScoped() = default;
PrimitiveSetIndexedUShortScoped::~PrimitiveSetIndexedUShortScoped() = default;
PrimitiveSetIndexedUInt::~PrimitiveSetIndexedUInt() = default;
PrimitiveSetIndexedUShort::~PrimitiveSetIndexedUShort() = default;

size_t PrimitiveSet::faceCount() const
{
    const size_t n = indexCount();
    switch (m_primitiveType)
    {
    case PT_POINTS: return n;
    case PT_LINES: return n / 2;
    // A strip of n points has n - 1 segments; the test keeps an empty strip from wrapping around
    // to a huge unsigned count.
    case PT_LINE_STRIP: return n > 1 ? n - 1 : 0;
    default: return triangleCount();
    }
}

unsigned int PrimitiveSet::primitiveTypeOpenGL() const
{
    switch (m_primitiveType)
    {
    case PT_POINTS: return GL_POINTS;
    case PT_LINES: return GL_LINES;
    case PT_LINE_STRIP: return GL_LINE_STRIP;
    case PT_TRIANGLES: return GL_TRIANGLES;
    case PT_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLE_FAN: return GL_TRIANGLE_FAN;
    }
    // Reached only by a value outside the enumeration.
    return GL_POINTS;
}

void PrimitiveSet::drawIndexed(OpenGLContext* oglContext, const BufferObjectManaged* buffer, const void* indexData,
                               size_t indexSize, size_t firstIndex, size_t count) const
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    ZVL_ASSERT_RETURN(gl, );
    // Any size other than 2 is drawn as 32-bit indices, so indexSize must be 2 or 4.
    const GLenum type = indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    // The offset counts from the start of the whole array, which is also what the subclasses
    // upload, so it serves both branches: first index 6 of 2-byte indices gives byte 12.
    const size_t byteOffset = firstIndex * indexSize;
    if (buffer && buffer->isUploaded())
    {
        buffer->bindBuffer(oglContext);
        gl->glDrawElements(primitiveTypeOpenGL(), static_cast<GLsizei>(count), type,
                           reinterpret_cast<const void*>(byteOffset));
    }
    else
    {
        // glDrawElements reads its last argument as an offset while an element buffer is bound and
        // as an address otherwise, so a binding left by an earlier draw must be cleared first.
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl->glDrawElements(primitiveTypeOpenGL(), static_cast<GLsizei>(count), type,
                           static_cast<const unsigned char*>(indexData) + byteOffset);
    }
    ZVL_CHECK_OGL(oglContext);
}

ref<BufferObjectManaged> PrimitiveSet::uploadIndices(OpenGLContext* oglContext, const void* indexData,
                                                     size_t byteCount)
{
    // The null reference returned here leaves the set drawing from memory.
    if (!oglContext || byteCount == 0) return ref<BufferObjectManaged>();
    return oglContext->resourceManager()->getOrCreateManagedBufferObject(oglContext, GL_ELEMENT_ARRAY_BUFFER,
                                                                         byteCount, indexData);
}

size_t PrimitiveSet::triangleCount() const
{
    const size_t n = indexCount();
    switch (m_primitiveType)
    {
    case PT_TRIANGLES: return n / 3;
    case PT_TRIANGLE_STRIP:
    case PT_TRIANGLE_FAN: return n > 2 ? n - 2 : 0;
    default: return 0;
    }
}

void PrimitiveSet::triangleCorners(size_t t, unsigned int corners[3]) const
{
    // Set before the check, so a refused t still leaves defined corners.
    corners[0] = corners[1] = corners[2] = 0;
    ZVL_ASSERT_RETURN(t < triangleCount(), );
    switch (m_primitiveType)
    {
    case PT_TRIANGLES:
        for (int c = 0; c < 3; ++c) corners[c] = index(3 * t + static_cast<size_t>(c));
        break;
    case PT_TRIANGLE_FAN:
        corners[0] = index(0);
        corners[1] = index(t + 1);
        corners[2] = index(t + 2);
        break;
    case PT_TRIANGLE_STRIP:
        // For t = 0 the positions are 0, 1, 2 and for t = 1 they are 2, 1, 3. Without the swap
        // every second triangle would face the other way.
        corners[0] = index((t % 2 == 0) ? t : t + 1);
        corners[1] = index((t % 2 == 0) ? t + 1 : t);
        corners[2] = index(t + 2);
        break;
    default: break;
    }
}

} // namespace zvl
