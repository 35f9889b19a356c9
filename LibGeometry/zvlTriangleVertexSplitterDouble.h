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
//
// The split itself is also a static routine over plain arrays (split()),
// for callers that read positions of another type or keep the results in
// arrays of their own; the class runs the same routine.

#include "zvlArray.h"
#include "zvlRef.h"
#include "zvlValueArray.h"
#include "zvlVector3.h"

#include <cstddef>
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

    // What the split keeps about the output vertices.
    struct Records
    {
        // Per input vertex: its first output copy, or UNDEFINED_UINT.
        std::vector<unsigned int> firstCopy;
        // Per output vertex: the next copy of the same input vertex (a
        // chain in creation order), the input vertex it copies and the sum
        // of the unit normals of its triangles.
        std::vector<unsigned int> nextCopy;
        std::vector<unsigned int> originalIndex;
        std::vector<Vector3<double>> accumulatedNormals;
    };

    // The crease angle and the cosines the split's tests compare with.
    struct Angle
    {
        explicit Angle(double creaseAngle);
        double creaseAngle;
        double cosCreaseAngle;
        // Beyond these the unnormalized test decides alone.
        double fastJoinCosine;
        double fastSplitCosine;
    };

    // The split over plain arrays. positionAt(i) gives the position of input
    // vertex i < vertexCount as a Vector3<double>. outIndices has indexCount
    // entries and may be the indices array itself (each triangle is read
    // before it is written); records are filled anew.
    template <typename PositionAt>
    static void split(double creaseAngle, const unsigned int* indices, size_t indexCount, size_t vertexCount,
                      const PositionAt& positionAt, unsigned int* outIndices, Records* records);

private:
    void computeIfNeeded();
    void splitVertices();

    // Empties the records and reserves them for up to two copies per input
    // vertex.
    static void prepareRecords(size_t vertexCount, size_t triangleCount, Records* records);
    // Reports a corner outside the input vertices; the triangle's corners
    // become UNDEFINED_UINT.
    static void refuseTriangle(unsigned int* triangle);
    // Replaces the three input corners of the triangle by their copies.
    static void processTriangle(const Angle& angle, const Vector3<double>& faceNormal, unsigned int* triangle,
                                Records* records);

    double m_creaseAngle;
    const ValueArray<unsigned int>& m_inputTriangleIndices;
    const ValueArray<Vector3<double>>& m_inputVertices;
    bool m_isComputed;
    ref<Array<unsigned int>> m_triangleIndices;

    // The input positions, read in place when the input is a framework
    // array, else copied once so the split reads them without a virtual call.
    const Vector3<double>* m_positions = nullptr;
    std::vector<Vector3<double>> m_positionCopy;

    // The chains are left intact, so the input indices can be asked for
    // any number of times.
    Records m_records;
};

template <typename PositionAt>
void TriangleVertexSplitterDouble::split(double creaseAngle, const unsigned int* indices, size_t indexCount,
                                         size_t vertexCount, const PositionAt& positionAt, unsigned int* outIndices,
                                         Records* records)
{
    const Angle angle(creaseAngle);
    const size_t triangleCount = indexCount / 3;
    prepareRecords(vertexCount, triangleCount, records);
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const unsigned int a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        unsigned int* triangle = outIndices + 3 * t;
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
        {
            refuseTriangle(triangle);
            continue;
        }
        triangle[0] = a;
        triangle[1] = b;
        triangle[2] = c;
        const Vector3<double> pa = positionAt(a);
        Vector3<double> n = (positionAt(b) - pa).cross(positionAt(c) - pa);
        if (!n.normalize()) n = Vector3<double>();
        processTriangle(angle, n, triangle, records);
    }
    for (size_t i = 3 * triangleCount; i < indexCount; ++i) outIndices[i] = indices[i];
}

} // namespace zvl
