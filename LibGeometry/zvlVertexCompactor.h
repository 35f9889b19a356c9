#pragma once

// Keeps only the vertices that an index array uses: the indices renumbered
// to the kept vertices, the kept vertices' positions, and for each kept
// vertex its index in the input vertex array (the same three outputs as the
// triangle vertex splitter, without any split).
//
// The caller keeps both input arrays alive and unchanged while the compactor
// lives; the compaction runs once, on the first query.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlValueArray.h"
#include "zvlVector3.h"

namespace zvl {

class VertexCompactor
{
public:
    VertexCompactor(const ValueArray<unsigned int>& indices, const ValueArray<Vec3f>& vertexArray);
    ~VertexCompactor();

    VertexCompactor(const VertexCompactor&) = delete;
    VertexCompactor& operator=(const VertexCompactor&) = delete;

    // The compactor's own arrays, shared with the caller: one new index per
    // input index (UNDEFINED_UINT for an index outside the vertex array, a
    // caller error), and one input vertex index per kept vertex, in order of
    // first use.
    ref<Array<unsigned int>> indices();
    ref<Array<unsigned int>> perVertexOriginalIndices();
    // A new array each call: the input positions of the kept vertices.
    ref<Array<Vec3f>> vertexArray();

private:
    void computeCompactedIndices();

    const ValueArray<unsigned int>& m_origIndices;
    const ValueArray<Vec3f>& m_origVertexArray;
    ref<Array<unsigned int>> m_newIndices;
    ref<Array<unsigned int>> m_newToOldVertexIndexMapping;
};

} // namespace zvl
