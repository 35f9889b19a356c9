/*
 * Keeps a growing mesh in two arrays, the vertices and a flat list of triangle indices. Each add
 * call for vertices returns the vertex count from before it, and the triangle calls accept such
 * indices only once their vertices are in. The 16-bit conversion reads these same arrays, and
 * after a clear the numbering starts at 0 again.
 */
#include "zvlGeometryBuilderTriangles.h"

#include "zvlAssert.h"

#include <cstring>

namespace zvl {

GeometryBuilderTriangles::GeometryBuilderTriangles()
    : m_vertices(new Array<Vec3f>), m_triangles(new Array<unsigned int>)
{
}

GeometryBuilderTriangles::~GeometryBuilderTriangles() = default;

unsigned int GeometryBuilderTriangles::addVertices(const Vec3f* vertices, size_t count)
{
    const size_t first = m_vertices->size();
    ZVL_ASSERT_RETURN(vertices || count == 0, static_cast<unsigned int>(first));
    if (count == 0)
        return static_cast<unsigned int>(first);
    m_vertices->resize(first + count);
    std::memcpy(static_cast<void*>(m_vertices->ptr() + first), static_cast<const void*>(vertices),
                count * sizeof(Vec3f));
    return static_cast<unsigned int>(first);
}

unsigned int GeometryBuilderTriangles::addVertex(const Vec3f& vertex)
{
    const size_t index = m_vertices->size();
    m_vertices->add(vertex);
    return static_cast<unsigned int>(index);
}

void GeometryBuilderTriangles::addTriangle(unsigned int i0, unsigned int i1, unsigned int i2)
{
    const size_t n = m_vertices->size();
    // All three indices are checked before the first add, so a bad one cannot leave a partial
    // triangle that would shift every later group of three.
    ZVL_ASSERT_RETURN(i0 < n && i1 < n && i2 < n, );
    m_triangles->add(i0);
    m_triangles->add(i1);
    m_triangles->add(i2);
}

void GeometryBuilderTriangles::addQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3)
{
    addTriangle(i0, i1, i2);
    addTriangle(i0, i2, i3);
}

bool GeometryBuilderTriangles::trianglesUShort(Array<unsigned short>* indices) const
{
    ZVL_ASSERT_RETURN(indices, false);
    indices->resize(0);
    // 65535 vertices still pass, their highest index being 65534; 65536 vertices return false.
    if (m_vertices->size() > 0xFFFFu)
        return false;
    const size_t count = m_triangles->size();
    indices->resize(count);
    const unsigned int* in = m_triangles->ptr();
    unsigned short* out = indices->ptr();
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned short>(in[i]);
    return true;
}

namespace {

// Room for at least `count` items, growing at least twofold, so that many
// small reservations in a row stay linear overall.
template <typename T>
void ReserveGrowing(Array<T>& array, size_t count)
{
    if (count <= array.capacity())
        return;
    // With a capacity of 100, a request for 101 reserves 200 and a request for 250 reserves 250.
    const size_t doubled = 2 * array.capacity();
    array.reserve(count > doubled ? count : doubled);
}

} // namespace

void GeometryBuilderTriangles::reserve(size_t vertexCount, size_t triangleCount)
{
    ReserveGrowing(*m_vertices, vertexCount);
    ReserveGrowing(*m_triangles, 3 * triangleCount);
}

void GeometryBuilderTriangles::clear()
{
    // Both arrays must be emptied together, since the indices refer to the vertices.
    m_vertices->resize(0);
    m_triangles->resize(0);
}

} // namespace zvl
