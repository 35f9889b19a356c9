#pragma once

// KRVizDataVertices: the render vertex data of a display part: positions of
// its triangle, line and point vertices, the triangle vertex normals, and
// the undisplaced copies that shader-based mode-shape animation blends from.
// Shared between the equal parts of frames as whole objects or, through
// reuseTriangleDataFrom, array by array.

#include "zvlArray.h"
#include "zvlBoundingBox.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlVector3.h"

class KRNodes;
class KRVizDataIFS;

class KRVizDataVertices : public zvl::Object
{
public:
    typedef zvl::Array<zvl::Vector3<float>> VertexArray;

    KRVizDataVertices();
    ~KRVizDataVertices() override;

    // Holds the array and fits the triangle box around it.
    void setTrianglesVertexArray(VertexArray* vertices);
    VertexArray* trianglesVertexArray() const { return m_trianglesVertexArray.p(); }
    const zvl::BoundingBox& trianglesBoundingBox() const { return m_trianglesBoundingBox; }
    size_t totalVertexCount() const;

    // Per vertex the mean of the unit normals of the triangles using it (not
    // normalised again); an unused vertex keeps the zero vector.
    void computeTriangleNormals(const zvl::Array<unsigned int>* triangleIndices);
    void computeUndisplacedTriangleNormals(const zvl::Array<unsigned int>* triangleIndices);
    // The undisplaced arrays from the nodes each vertex came from.
    void updateUndisplacedVertexData(const KRNodes& nodes, const KRVizDataIFS& ifs);

    void reuseTriangleDataFrom(const KRVizDataVertices* other);

    zvl::ref<VertexArray> trianglesVertexNormals;
    zvl::ref<VertexArray> linesVertexArray;
    zvl::ref<VertexArray> pointsVertexArray;
    zvl::ref<VertexArray> undisplacedTrianglesVertexArray;
    zvl::ref<VertexArray> undisplacedTrianglesNormalArray;
    zvl::ref<VertexArray> undisplacedLinesVertexArray;
    zvl::ref<VertexArray> undisplacedPointsVertexArray;

private:
    zvl::ref<VertexArray> m_trianglesVertexArray;
    zvl::BoundingBox m_trianglesBoundingBox;
};
