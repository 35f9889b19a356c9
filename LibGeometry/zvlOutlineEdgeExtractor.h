#pragma once

// Keeps the outline of a surface: the edges that only one face has, and the
// edges whose two faces meet at an angle larger than a crease angle (and,
// when a maximum angle is set, smaller than it). A third face on an edge is
// compared with the edge's first face only. Angles in radians.
//
// The vertex positions are referenced, not copied: the caller keeps them
// alive and unchanged while the extractor lives. Built on the caller's
// stack, fed, asked, dropped.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlValueArray.h"
#include "zvlVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvl {

// The type of an edge that only one face has added so far.
constexpr unsigned char OEE_INITIAL_OUTLINE_EDGE = 2;

class OutlineEdgeExtractor
{
public:
    OutlineEdgeExtractor(double creaseAngle, const ValueArray<Vec3f>& vertexArray);
    ~OutlineEdgeExtractor();

    OutlineEdgeExtractor(const OutlineEdgeExtractor&) = delete;
    OutlineEdgeExtractor& operator=(const OutlineEdgeExtractor&) = delete;

    // Affects only the edges classified after the call: set it first.
    void setMaxAngleForOutlineEdge(double maxAngle);

    // floor(indexCount / verticesPerPrimitive) primitives; faceNormalList,
    // when given, holds the unit normal of each primitive of this call (an
    // entry missing throws std::out_of_range), else the normals are
    // computed. A primitive with an index outside the vertex array is a
    // caller error (asserted): it counts as a face with the zero normal and
    // adds no edges.
    void addPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices, size_t indexCount,
                       const std::vector<Vec3f>* faceNormalList);
    void addPrimitives(unsigned int verticesPerPrimitive, const Array<unsigned int>& indices,
                       const std::vector<Vec3f>* faceNormalList);
    void addFaceList(const Array<unsigned int>& faceList);

    // A new array of the outline edges in order of first appearance;
    // empty (never null) without edges.
    ref<Array<unsigned int>> lineIndices() const;
    // One normal per face added, in order.
    const std::vector<Vec3f>& faceNormals() const { return m_faceNormals; }

private:
    Vec3f computeFaceNormal(const unsigned int* indices, unsigned int numIndices) const;
    Vec3f position(unsigned int index) const { return m_positions ? m_positions[index] : m_vertexArray.val(index); }
    void addEdge(unsigned int a, unsigned int b, unsigned int faceIndex);
    unsigned int locateEdgeInBucket(int64_t key, unsigned int bucket) const;
    unsigned int addEdgeToBucket(int64_t key, unsigned int faceIndex, unsigned int bucket);

    double m_cosCreaseAngle;
    double m_cosMaxAngle;
    const ValueArray<Vec3f>& m_vertexArray;
    // The positions in place when the vertex array is a framework array.
    const Vec3f* m_positions;
    size_t m_numVertices;

    // Edges hashed by their smaller index, one bucket per vertex, chains
    // threaded through m_next with the newest edge first; per-edge data in
    // parallel flat vectors indexed by edge number (order of appearance).
    unsigned int m_numBuckets;
    std::vector<unsigned int> m_first;
    std::vector<unsigned int> m_next;
    std::vector<int64_t> m_edgeKeys;
    std::vector<unsigned int> m_edgePrimIndex;
    std::vector<unsigned char> m_edgeType;
    std::vector<Vec3f> m_faceNormals;
};

} // namespace zvl
