#pragma once

// The crease-angle vertex split that the framework's and the engine's
// triangle vertex splitters share; they differ only in where the indices and
// positions come from. The split renumbers a copy of the triangle indices in
// place and keeps, per output vertex, the input vertex it copies and the sum
// of the unit normals of its triangles.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlVector3.h"

#include <cstddef>
#include <vector>

namespace zvl {

class TriangleVertexSplitCore
{
public:
    // creaseAngle in radians.
    explicit TriangleVertexSplitCore(double creaseAngle);
    ~TriangleVertexSplitCore();

    TriangleVertexSplitCore(const TriangleVertexSplitCore&) = delete;
    TriangleVertexSplitCore& operator=(const TriangleVertexSplitCore&) = delete;

    bool isComputed() const { return m_isComputed; }

    // Runs the split, once: triangleIndices is the output array, holding a
    // copy of the input indices (three per triangle; the ones after the last
    // whole triangle keep their values). positions holds numVertices entries
    // and stays alive and unchanged while the core lives: either the
    // caller's or positionStore(). Each triangle's unit normal is appended to
    // triangleNormals when it is not null. A triangle with a corner at or
    // beyond numVertices is a caller error (asserted once per split): its
    // corners become UNDEFINED_UINT and its normal the zero vector.
    void split(const ref<Array<unsigned int>>& triangleIndices, const Vec3f* positions, size_t numVertices,
               std::vector<Vec3f>* triangleNormals);

    // Room for the front end's single-precision copy of positions that it
    // cannot lend in place.
    std::vector<Vec3f>& positionStore() { return m_positionStore; }

    // For a front end that copies its positions: renumbers the corners (a
    // copy of the input indices, three per triangle) to the input vertices
    // they use, in ascending order, so that only those need a position, and
    // returns how many there are. Corners at or beyond numVertices become
    // UNDEFINED_UINT (the split rejects their triangles, as it would have).
    // The split then runs over the compacted vertices, whose input vertices
    // inputVertex(k) gives, and perVertexOriginalIndices answers input
    // vertices again: every output is the one of the split over all input
    // vertices. Before split, at most once.
    size_t compactCorners(Array<unsigned int>& corners, size_t numVertices);
    unsigned int inputVertex(size_t k) const { return m_inputVertices[k]; }

    // The results; the triangle array is shared, the others are new arrays
    // with one entry per output vertex (empty before the split).
    ref<Array<unsigned int>> triangleIndices() const { return m_triangleIndices; }
    ref<Array<Vec3f>> vertexArray() const;
    ref<Array<unsigned int>> perVertexOriginalIndices() const;
    ref<Array<Vec3f>> vertexNormals() const;

private:
    unsigned int processVertex(unsigned int v, const Vec3f& n);
    // processVertex for a vertex whose triangles all lay in the cone of no
    // crease: its first copy takes the corner.
    unsigned int joinFirstCopy(unsigned int v, const Vec3f& n);
    unsigned int addCopy(unsigned int v, const Vec3f& n);

    double m_cosCreaseAngle;
    // Triangle normals at least this near the cone's axis (as a cosine)
    // leave no crease among them; above 1 when no cone can be trusted.
    double m_cosNoCrease;
    bool m_isComputed;
    ref<Array<unsigned int>> m_triangleIndices;
    const Vec3f* m_positions;
    std::vector<Vec3f> m_positionStore;
    // Per compacted vertex the input vertex (empty without compaction).
    std::vector<unsigned int> m_inputVertices;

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
