#pragma once

// KRVizDataIFS: the render index data of a display part: which vertices
// form its triangles, line segments and points, where each primitive came
// from (element, element surface), which node each vertex came from, and the
// element-mesh and outline-mesh edge lists. Parts of different frames share
// whole objects, or single arrays through the reuse operations; every array
// is reference counted, so it lives as long as any holder.
//
// Index lists whose vertex indices all fit below 65535 get a 16-bit copy
// that renderers prefer.

#include "zvlArray.h"
#include "zvlObject.h"
#include "zvlRef.h"

class KRDataFEMElements;
class KRNodes;

// What the triangle data was built from; compared field by field by the
// update that decides whether it may reuse the data.
struct KRVizDataPartContext
{
    const KRDataFEMElements* elements = nullptr;
    int elementsVersion = 0;
    bool elementFilterApplied = false;
    const KRNodes* nodes = nullptr;
    int nodesVersion = 0;
    double displacementScaleFactor = 1.0;
    double outlineCreaseAngle = 1.0;
    bool splitPerElementFace = false;
    bool flatShading = false;
    bool textured = false;
    bool removeInnerSurfaces = false;
    bool useFirstOrderSurfaces = false;
};

class KRVizDataIFS : public zvl::Object
{
public:
    // Marks the vertex that owns its element surface's flat normal.
    static constexpr unsigned int UNDEFINED_UINT = 0xFFFFFFFFu;

    KRVizDataIFS();
    ~KRVizDataIFS() override;

    // The largest vertex index the list may hold decides the 16-bit copy:
    // below 65535 a copy is made (also of an empty list).
    void setTriangleIndices(zvl::Array<unsigned int>* indices, unsigned long maxVertexIndex);
    // The largest value of the list decides; an empty list gets no copy.
    void setElementMeshIndices(zvl::Array<unsigned int>* indices);
    void setOutlineMeshIndices(zvl::Array<unsigned int>* indices);

    zvl::Array<unsigned int>* trianglesIndices() const { return m_trianglesIndices.p(); }
    zvl::Array<unsigned short>* trianglesIndicesUShort() const { return m_trianglesIndicesUShort.p(); }
    unsigned long triangleMaxVertexIndex() const { return m_triangleMaxVertexIndex; }
    zvl::Array<unsigned int>* elementMeshIndices() const { return m_elementMeshIndices.p(); }
    zvl::Array<unsigned short>* elementMeshIndicesUShort() const { return m_elementMeshIndicesUShort.p(); }
    unsigned long elementMeshMaxVertexIndex() const { return m_elementMeshMaxVertexIndex; }
    zvl::Array<unsigned int>* outlineMeshIndices() const { return m_outlineMeshIndices.p(); }
    zvl::Array<unsigned short>* outlineMeshIndicesUShort() const { return m_outlineMeshIndicesUShort.p(); }
    unsigned long outlineMeshMaxVertexIndex() const { return m_outlineMeshMaxVertexIndex; }

    size_t triangleCount() const { return m_trianglesIndices.notNull() ? m_trianglesIndices->size() / 3 : 0; }
    size_t lineCount() const { return linesIndices.notNull() ? linesIndices->size() / 2 : 0; }
    size_t pointCount() const { return pointsIndices.notNull() ? pointsIndices->size() : 0; }
    bool hasTriangles() const { return m_trianglesIndices.notNull() && !m_trianglesIndices->empty(); }
    bool hasLines() const { return linesIndices.notNull() && !linesIndices->empty(); }
    bool hasPoints() const { return pointsIndices.notNull() && !pointsIndices->empty(); }
    size_t totalIndexCount() const;

    // Take over the other's arrays by reference (nothing is copied).
    void reuseTriangleDataFrom(const KRVizDataIFS* other);
    void reuseElementMeshDataFrom(const KRVizDataIFS* other);
    void reuseOutlineMeshDataFrom(const KRVizDataIFS* other);

    zvl::ref<zvl::Array<unsigned int>> linesIndices;
    zvl::ref<zvl::Array<unsigned int>> pointsIndices;
    zvl::ref<zvl::Array<unsigned int>> trianglesSourceElementIndices;
    zvl::ref<zvl::Array<unsigned char>> trianglesSourceElementSurfaceLocalIndices;
    zvl::ref<zvl::Array<unsigned int>> linesSourceElementIndices;
    zvl::ref<zvl::Array<unsigned int>> pointsSourceElementIndices;
    zvl::ref<zvl::Array<unsigned int>> trianglesFlatNormalSourceIndices;
    zvl::ref<zvl::Array<unsigned int>> trianglesVertexOrigIndices;
    zvl::ref<zvl::Array<unsigned int>> linesVertexOrigIndices;
    zvl::ref<zvl::Array<unsigned int>> pointsVertexOrigIndices;
    KRVizDataPartContext partContext;

private:
    zvl::ref<zvl::Array<unsigned int>> m_trianglesIndices;
    zvl::ref<zvl::Array<unsigned short>> m_trianglesIndicesUShort;
    unsigned long m_triangleMaxVertexIndex;
    zvl::ref<zvl::Array<unsigned int>> m_elementMeshIndices;
    zvl::ref<zvl::Array<unsigned short>> m_elementMeshIndicesUShort;
    unsigned long m_elementMeshMaxVertexIndex;
    zvl::ref<zvl::Array<unsigned int>> m_outlineMeshIndices;
    zvl::ref<zvl::Array<unsigned short>> m_outlineMeshIndicesUShort;
    unsigned long m_outlineMeshMaxVertexIndex;
};
