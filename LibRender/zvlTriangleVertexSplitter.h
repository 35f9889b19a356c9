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
#include "zvlValueArray.h"
#include "zvlVector3.h"

#include <vector>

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
    // New arrays, one entry per output vertex.
    ref<Array<Vec3f>> vertexArray();
    ref<Array<unsigned int>> perVertexOriginalIndices();
    ref<Array<Vec3f>> vertexNormals();

private:
    void computeIfNeeded();
    void splitVertices();
    unsigned int processVertex(unsigned int v, const Vec3f& n);
    unsigned int addCopy(unsigned int v, const Vec3f& n);

    double m_cosCreaseAngle;
    const ValueArray<unsigned int>& m_origTriangleIndices;
    const ValueArray<Vec3f>& m_origVertexArray;
    bool m_isComputed;
    ref<Array<unsigned int>> m_triangleIndices;

    // The input positions, read in place when the input is a framework array,
    // else copied once so the split reads them without a virtual call.
    const Vec3f* m_positions;
    std::vector<Vec3f> m_positionCopy;

    // Per input vertex: its first output copy, or UNDEFINED_UINT.
    std::vector<unsigned int> m_firstSplit;
    // Per output vertex: the next copy of the same input vertex (the copies
    // form a chain in creation order), the input vertex it copies, and the
    // sum of the unit normals of its triangles.
    std::vector<unsigned int> m_nextSplit;
    std::vector<unsigned int> m_originalIndex;
    std::vector<Vec3f> m_vertexNormals;
};

} // namespace zvl
