#pragma once

// The double-precision crease-angle splitter: where the triangles that meet
// at a shared vertex differ in orientation by the crease angle or more, the
// vertex is copied so that each group of similarly oriented triangles gets
// its own copy, with the averaged normal of its group. Gives the renumbered
// triangles, the output positions, per output vertex its normal and the
// input vertex it copies.
//
// Only references to the inputs are kept: the caller keeps both alive and
// unchanged while the splitter lives. The split runs once, on the first
// query; every query answers the same afterwards.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlValueArray.h"
#include "zvlVector3.h"

#include <vector>

namespace zvl {

class TriangleVertexSplitterDouble
{
public:
    // creaseAngle in radians; three indices per triangle (indices after the
    // last whole triangle are carried over unchanged).
    TriangleVertexSplitterDouble(double creaseAngle, const ValueArray<unsigned int>& triangleIndices,
                                 const ValueArray<Vector3<double>>& vertices);
    ~TriangleVertexSplitterDouble();

    TriangleVertexSplitterDouble(const TriangleVertexSplitterDouble&) = delete;
    TriangleVertexSplitterDouble& operator=(const TriangleVertexSplitterDouble&) = delete;

    // The triangles over the output vertices, in input order; the splitter's
    // own array, shared. A triangle with a corner outside the input vertices
    // gets UNDEFINED_UINT corners (asserted).
    ref<Array<unsigned int>> triangleIndices();
    // New arrays, one entry per output vertex, numbered in the order the
    // triangles first reach them.
    ref<Array<Vector3<double>>> vertexArray();
    ref<Array<Vector3<double>>> vertexNormals();
    ref<Array<unsigned int>> perVertexOriginalIndices();

private:
    void computeIfNeeded();
    void splitVertices();
    unsigned int processVertex(unsigned int inputIndex, const Vector3<double>& faceNormal);
    unsigned int appendCopy(unsigned int inputIndex, const Vector3<double>& faceNormal);
    // Whether a triangle of this unit (not zero) normal joins the copy
    // whose triangles' normals sum to accumulated.
    bool joinsCopy(const Vector3<double>& faceNormal, const Vector3<double>& accumulated) const;
    bool isNormalDifferenceBelowThreshold(const Vector3<double>& a, const Vector3<double>& b) const;

    double m_creaseAngle;
    double m_cosCreaseAngle;
    // Cosines beyond which the unnormalized test decides alone.
    double m_fastJoinCosine;
    double m_fastSplitCosine;
    const ValueArray<unsigned int>& m_inputTriangleIndices;
    const ValueArray<Vector3<double>>& m_inputVertices;
    bool m_isComputed;
    ref<Array<unsigned int>> m_triangleIndices;

    // The input positions, read in place when the input is a framework
    // array, else copied once so the split reads them without a virtual call.
    const Vector3<double>* m_positions = nullptr;
    std::vector<Vector3<double>> m_positionCopy;

    // Per input vertex: its first output copy, or UNDEFINED_UINT.
    std::vector<unsigned int> m_firstCopy;
    // Per output vertex: the next copy of the same input vertex (a chain in
    // creation order), the input vertex it copies (its position is read
    // from the input when asked for) and the sum of the unit normals of its
    // triangles. The chains are left intact, so the input indices can be
    // asked for any number of times.
    std::vector<unsigned int> m_nextCopy;
    std::vector<unsigned int> m_originalIndex;
    std::vector<Vector3<double>> m_accumulatedNormals;
};

} // namespace zvl
