#pragma once

// KRZvlTriangleVertexSplitter: the engine's crease-angle vertex splitter over
// a node set. The split is the framework splitter's, on the nodes' positions
// taken in single precision; optionally it hands out every triangle's unit
// normal as well. Gives the renumbered triangles, the output vertex
// positions, for each output vertex the node it copies, and the per-vertex
// normals.
//
// The caller keeps the indices, the nodes and the normal list alive while the
// splitter lives; the split runs once, on the first query.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlTriangleVertexSplitCore.h"
#include "zvlVector3.h"

#include <vector>

class KRNodes;

class KRZvlTriangleVertexSplitter
{
public:
    // creaseAngle in radians; three node indices per triangle. When
    // pTriangleNormals is not null, the split appends each whole triangle's
    // unit normal to it, in triangle order (the zero vector for a degenerate
    // triangle or one with a node index outside the nodes).
    KRZvlTriangleVertexSplitter(double creaseAngle, zvl::Array<unsigned int> const& triangleIndices,
                                KRNodes const* pNodes, std::vector<zvl::Vec3f>* pTriangleNormals);
    ~KRZvlTriangleVertexSplitter();

    KRZvlTriangleVertexSplitter(KRZvlTriangleVertexSplitter const&) = delete;
    KRZvlTriangleVertexSplitter& operator=(KRZvlTriangleVertexSplitter const&) = delete;

    // As the framework splitter's: the triangle array is the splitter's own,
    // shared; the others are new arrays, one entry per output vertex.
    zvl::ref<zvl::Array<unsigned int>> triangleIndices();
    zvl::ref<zvl::Array<zvl::Vec3f>> vertexArray();
    zvl::ref<zvl::Array<unsigned int>> perVertexOriginalIndices();
    zvl::ref<zvl::Array<zvl::Vec3f>> vertexNormals();

private:
    void splitVertices();

    zvl::Array<unsigned int> const& m_origTriangleIndices;
    KRNodes const* m_pNodes;
    std::vector<zvl::Vec3f>* m_pTriangleNormals;
    zvl::TriangleVertexSplitCore m_split;
};
