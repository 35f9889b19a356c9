#pragma once

// Collects a triangle mesh: a vertex list and three vertex indices per
// triangle, the form the geometry generators (zvlGeometryUtils.h) write into.
// Indices count from the builder's first vertex. clear() keeps the storage, so
// one builder can serve many small solids without allocating again.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlVector3.h"

#include <cstddef>

namespace zvl {

class GeometryBuilderTriangles
{
public:
    GeometryBuilderTriangles();
    ~GeometryBuilderTriangles();

    // Appends the vertices; returns the index of the first one.
    unsigned int addVertices(const Vec3f* vertices, size_t count);
    unsigned int addVertex(const Vec3f& vertex);

    // Indices must name vertices already added.
    void addTriangle(unsigned int i0, unsigned int i1, unsigned int i2);
    // The triangles (i0, i1, i2) and (i0, i2, i3): wound as the quad.
    void addQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3);

    size_t vertexCount() const { return m_vertices->size(); }
    size_t triangleCount() const { return m_triangles->size() / 3; }

    const Array<Vec3f>& vertices() const { return *m_vertices; }
    // Three indices per triangle.
    const Array<unsigned int>& triangles() const { return *m_triangles; }

    // The triangles as 16-bit indices, for glyphs and other small meshes
    // drawn many times; false (the array emptied) when a vertex index does
    // not fit in 16 bits.
    bool trianglesUShort(Array<unsigned short>* indices) const;

    // Room for at least this many vertices and triangles in all; the storage
    // grows at least twofold, so repeated reservations stay linear.
    void reserve(size_t vertexCount, size_t triangleCount);
    // Empties the mesh and keeps the storage.
    void clear();

private:
    GeometryBuilderTriangles(const GeometryBuilderTriangles&) = delete;
    GeometryBuilderTriangles& operator=(const GeometryBuilderTriangles&) = delete;

    ref<Array<Vec3f>> m_vertices;
    ref<Array<unsigned int>> m_triangles;
};

} // namespace zvl
