#pragma once

// Duplicates the shared vertices of a triangle mesh where the triangles that
// meet at them fold by more than a crease angle, so that each side can carry
// its own smooth normal. Gives the renumbered triangles, the output vertex
// positions, for each output vertex the input vertex it copies, and per output
// vertex the normalised sum of the unit normals of its triangles.
//
// The caller keeps both input arrays alive and unchanged while the splitter
// lives; the split runs once, on the first query.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlTriangleVertexSplitCore.h"
#include "zvlValueArray.h"
#include "zvlVector3.h"

namespace zvl {

class TriangleVertexSplitter
{
public:
    // creaseAngle in radians; three indices per triangle.
    TriangleVertexSplitter(double creaseAngle, const ValueArray<unsigned int>& triangleIndices,
                           const ValueArray<Vec3f>& vertexArray);
    ~TriangleVertexSplitter();

    TriangleVertexSplitter(const TriangleVertexSplitter&) = delete;
    TriangleVertexSplitter& operator=(const TriangleVertexSplitter&) = delete;

    // The triangles over the output vertices, same triangles in the same
    // order; the splitter's own array, shared with the caller. A triangle
    // with a corner outside the input vertices gets UNDEFINED_UINT corners.
    ref<Array<unsigned int>> triangleIndices();
    // New arrays, one entry per output vertex; every call answers the same.
    ref<Array<Vec3f>> vertexArray();
    ref<Array<unsigned int>> perVertexOriginalIndices();
    ref<Array<Vec3f>> vertexNormals();

private:
    void splitVertices();

    const ValueArray<unsigned int>& m_origTriangleIndices;
    const ValueArray<Vec3f>& m_origVertexArray;
    TriangleVertexSplitCore m_split;
};

} // namespace zvl
