#pragma once

// Primitive sets: which vertices of a drawable are drawn, and as what. The
// scoped indexed sets draw a window (first index, index count) out of an
// index array, so a drawable can show a growing part of a fixed mesh by
// moving the window alone. A set draws itself in an OpenGL context with the
// drawable's vertex attributes already set up, from its index array in
// memory or from a buffer object it uploaded.

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlBufferObjectManaged.h"
#include "zvlObject.h"
#include "zvlRef.h"

#include <cstddef>

namespace zvl {

class OpenGLContext;

// The scene library's own numbers for the kinds of primitive.
enum PrimitiveType
{
    PT_POINTS = 100,
    PT_LINES = 101,
    PT_LINE_STRIP = 103,
    PT_TRIANGLES = 104,
    PT_TRIANGLE_STRIP = 105,
    PT_TRIANGLE_FAN = 106,
};

class PrimitiveSet : public Object
{
public:
    explicit PrimitiveSet(PrimitiveType primitiveType) : m_primitiveType(primitiveType) {}
    ~PrimitiveSet() override;

    PrimitiveType primitiveType() const { return m_primitiveType; }
    // The OpenGL mode of the primitive type (GL_TRIANGLES for 104...).
    unsigned int primitiveTypeOpenGL() const;

    // Draws the set; the drawable has set up its vertex attributes.
    virtual void render(OpenGLContext* oglContext) = 0;
    // Uploads the set's own indices, if it has any, to a buffer object that
    // render() then draws from; release drops it.
    virtual void createUploadBufferObjectsGPU(OpenGLContext* oglContext) = 0;
    virtual void releaseBufferObjectsGPU() = 0;

    // The vertex indices drawn, in order.
    virtual size_t indexCount() const = 0;
    virtual unsigned int index(size_t i) const = 0;

    // Faces drawn: each triangle, line segment or point counts one.
    size_t faceCount() const;
    // Triangles drawn; 0 for lines and points.
    size_t triangleCount() const;
    // The corners of triangle t (below triangleCount()): a list takes three
    // indices a triangle; a fan 0, t + 1, t + 2; a strip t, t + 1, t + 2,
    // with the first two swapped for odd t so every triangle keeps the
    // strip's winding.
    void triangleCorners(size_t t, unsigned int corners[3]) const;

protected:
    // Draws count indices of indexSize bytes each, starting at firstIndex,
    // from the buffer object when it is uploaded, else from indexData in
    // memory; ends with the OpenGL error check.
    void drawIndexed(OpenGLContext* oglContext, const BufferObjectManaged* buffer, const void* indexData,
                     size_t indexSize, size_t firstIndex, size_t count) const;
    static ref<BufferObjectManaged> uploadIndices(OpenGLContext* oglContext, const void* indexData, size_t byteCount);

private:
    PrimitiveType m_primitiveType;
};

// The scoped set over an index array of IndexT. The scope always lies inside
// the index array: a scope that does not is refused and the old one kept.
template <typename IndexT>
class PrimitiveSetIndexedScoped : public PrimitiveSet
{
public:
    explicit PrimitiveSetIndexedScoped(PrimitiveType primitiveType)
        : PrimitiveSet(primitiveType), m_first(0), m_count(0)
    {
    }

    // Takes the index array (null: none) with the scope drawn from it.
    void setIndices(Array<IndexT>* indices, size_t firstIndex, size_t indexCount)
    {
        m_indices = indices;
        m_buffer = nullptr;
        m_first = 0;
        m_count = 0;
        setScope(firstIndex, indexCount);
    }

    void setScope(size_t firstIndex, size_t indexCount)
    {
        const size_t size = m_indices.notNull() ? m_indices->size() : 0;
        ZVL_ASSERT_RETURN(firstIndex <= size && indexCount <= size - firstIndex, );
        m_first = firstIndex;
        m_count = indexCount;
    }

    const Array<IndexT>* indices() const { return m_indices.p(); }
    size_t scopeFirstIndex() const { return m_first; }
    size_t scopeIndexCount() const { return m_count; }

    size_t indexCount() const override { return m_count; }
    unsigned int index(size_t i) const override
    {
        ZVL_ASSERT_RETURN(i < m_count, 0u);
        return static_cast<unsigned int>(m_indices->get(m_first + i));
    }

    void render(OpenGLContext* oglContext) override
    {
        if (m_count == 0) return;
        drawIndexed(oglContext, m_buffer.p(), m_indices->ptr(), sizeof(IndexT), m_first, m_count);
    }
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override
    {
        if ((m_buffer.notNull() && m_buffer->isUploaded()) || m_indices.isNull()) return;
        m_buffer = uploadIndices(oglContext, m_indices->ptr(), m_indices->size() * sizeof(IndexT));
    }
    void releaseBufferObjectsGPU() override { m_buffer = nullptr; }

private:
    ref<Array<IndexT>> m_indices;
    ref<BufferObjectManaged> m_buffer;
    size_t m_first;
    size_t m_count;
};

class PrimitiveSetIndexedUIntScoped : public PrimitiveSetIndexedScoped<unsigned int>
{
public:
    using PrimitiveSetIndexedScoped<unsigned int>::PrimitiveSetIndexedScoped;
    ~PrimitiveSetIndexedUIntScoped() override;
};

class PrimitiveSetIndexedUShortScoped : public PrimitiveSetIndexedScoped<unsigned short>
{
public:
    using PrimitiveSetIndexedScoped<unsigned short>::PrimitiveSetIndexedScoped;
    ~PrimitiveSetIndexedUShortScoped() override;
};

// The set over a whole index array of IndexT; the array can be replaced
// (which drops an uploaded buffer). It keeps the smallest and largest index
// of its array, which range-limited draws pass on.
template <typename IndexT>
class PrimitiveSetIndexed : public PrimitiveSet
{
public:
    explicit PrimitiveSetIndexed(PrimitiveType primitiveType) : PrimitiveSet(primitiveType), m_min(0), m_max(0) {}

    void setIndices(Array<IndexT>* indices)
    {
        m_indices = indices;
        m_buffer = nullptr;
        updateRange();
    }
    // For a maker that found the range while writing the indices: spares a
    // second pass over millions of them. The range must be the array's.
    void setIndicesWithRange(Array<IndexT>* indices, unsigned int minIndex, unsigned int maxIndex)
    {
        m_indices = indices;
        m_buffer = nullptr;
        const bool bEmpty = indexCount() == 0;
        m_min = bEmpty ? 0 : minIndex;
        m_max = bEmpty ? 0 : maxIndex;
    }
    const Array<IndexT>* indices() const { return m_indices.p(); }
    Array<IndexT>* indices() { return m_indices.p(); }

    // Over the array as it was given to setIndices(); 0 and 0 when empty.
    unsigned int minIndex() const { return m_min; }
    unsigned int maxIndex() const { return m_max; }

    size_t indexCount() const override { return m_indices.notNull() ? m_indices->size() : 0; }
    unsigned int index(size_t i) const override
    {
        ZVL_ASSERT_RETURN(i < indexCount(), 0u);
        return static_cast<unsigned int>(m_indices->get(i));
    }

    void render(OpenGLContext* oglContext) override
    {
        const size_t count = indexCount();
        if (count == 0) return;
        drawIndexed(oglContext, m_buffer.p(), m_indices->ptr(), sizeof(IndexT), 0, count);
    }
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override
    {
        if ((m_buffer.notNull() && m_buffer->isUploaded()) || indexCount() == 0) return;
        m_buffer = uploadIndices(oglContext, m_indices->ptr(), m_indices->size() * sizeof(IndexT));
    }
    void releaseBufferObjectsGPU() override { m_buffer = nullptr; }

private:
    void updateRange()
    {
        m_min = 0;
        m_max = 0;
        const size_t count = indexCount();
        if (count == 0) return;
        const IndexT* p = m_indices->ptr();
        // Eight independent running extremes: the block loop vectorizes,
        // which a single running pair does not (millions of indices).
        IndexT lo[8], hi[8];
        for (int k = 0; k < 8; ++k) lo[k] = hi[k] = p[0];
        size_t i = 0;
        for (; i + 8 <= count; i += 8)
        {
            for (int k = 0; k < 8; ++k)
            {
                const IndexT v = p[i + k];
                lo[k] = v < lo[k] ? v : lo[k];
                hi[k] = v > hi[k] ? v : hi[k];
            }
        }
        for (; i < count; ++i)
        {
            lo[0] = p[i] < lo[0] ? p[i] : lo[0];
            hi[0] = p[i] > hi[0] ? p[i] : hi[0];
        }
        for (int k = 1; k < 8; ++k)
        {
            lo[0] = lo[k] < lo[0] ? lo[k] : lo[0];
            hi[0] = hi[k] > hi[0] ? hi[k] : hi[0];
        }
        m_min = lo[0];
        m_max = hi[0];
    }

    ref<Array<IndexT>> m_indices;
    ref<BufferObjectManaged> m_buffer;
    unsigned int m_min;
    unsigned int m_max;
};

class PrimitiveSetIndexedUInt : public PrimitiveSetIndexed<unsigned int>
{
public:
    using PrimitiveSetIndexed<unsigned int>::PrimitiveSetIndexed;
    ~PrimitiveSetIndexedUInt() override;
};

class PrimitiveSetIndexedUShort : public PrimitiveSetIndexed<unsigned short>
{
public:
    using PrimitiveSetIndexed<unsigned short>::PrimitiveSetIndexed;
    ~PrimitiveSetIndexedUShort() override;
};

} // namespace zvl
