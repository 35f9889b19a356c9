#pragma once

// The mesh lines of a triangulated surface with one key per triangle (the
// face each triangle was cut from): the edges between triangles of different
// keys and the edges that only one triangle has. The diagonals inside a
// triangulated face are dropped. Built on the caller's stack, given its
// triangles once, asked, dropped.

#include "zvlArray.h"
#include "zvlRef.h"

#include <cstdint>
#include <vector>

namespace zvl {

class TriangleMeshEdgeExtractor
{
public:
    TriangleMeshEdgeExtractor();
    ~TriangleMeshEdgeExtractor();

    TriangleMeshEdgeExtractor(const TriangleMeshEdgeExtractor&) = delete;
    TriangleMeshEdgeExtractor& operator=(const TriangleMeshEdgeExtractor&) = delete;

    // Three indices per triangle (trailing ones ignored), one key per
    // triangle. Triangles without a key are a caller error (asserted) and
    // add nothing. A further call replaces the triangles.
    void setTriangles(const Array<unsigned int>& triangleIndices, const Array<unsigned int>& triangleKeys);

    // A new array of the kept edges in order of first appearance; empty
    // (never null) without any.
    ref<Array<unsigned int>> lineIndices() const;

private:
    void addEdge(unsigned int a, unsigned int b, unsigned int triangleKey);
    unsigned int addEdgeToBucket(int64_t key, unsigned int triangleKey, unsigned int bucket);

    // Edges hashed by their smaller index modulo the triangle count, chains
    // threaded through m_next with the newest edge first. m_triKeys holds
    // the key of an edge's first triangle, or UNDEFINED_UINT once a later
    // triangle of the same key has added the edge.
    unsigned int m_numBuckets;
    std::vector<unsigned int> m_first;
    std::vector<unsigned int> m_next;
    std::vector<int64_t> m_edgeKeys;
    std::vector<unsigned int> m_triKeys;
};

} // namespace zvl
