#pragma once

// Primitive sets: which vertices of a drawable are drawn, and as what. The
// scoped indexed sets draw a window (first index, index count) out of an
// index array, so a drawable can show a growing part of a fixed mesh by
// moving the window alone.

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlObject.h"
#include "zvlRef.h"

#include <cstddef>

namespace zvl {

// The scene library's own numbers for the kinds of primitive.
enum PrimitiveType
{
    PT_POINTS = 100,
    PT_LINES = 101,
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

private:
    ref<Array<IndexT>> m_indices;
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

// The set over a whole index array of IndexT; the array can be replaced.
template <typename IndexT>
class PrimitiveSetIndexed : public PrimitiveSet
{
public:
    explicit PrimitiveSetIndexed(PrimitiveType primitiveType) : PrimitiveSet(primitiveType) {}

    void setIndices(Array<IndexT>* indices) { m_indices = indices; }
    const Array<IndexT>* indices() const { return m_indices.p(); }
    Array<IndexT>* indices() { return m_indices.p(); }

    size_t indexCount() const override { return m_indices.notNull() ? m_indices->size() : 0; }
    unsigned int index(size_t i) const override
    {
        ZVL_ASSERT_RETURN(i < indexCount(), 0u);
        return static_cast<unsigned int>(m_indices->get(i));
    }

private:
    ref<Array<IndexT>> m_indices;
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
