#pragma once

// PartSurfaceElementGenerator: turns what a display part draws back into
// finite elements over the drawn vertices, so that a display-model-only case
// still carries elements that results map onto. Every drawn element face
// becomes one surface element (Triangle, Triangle_6, Quad, Quad_8, or a
// one-face Polyhedron), every drawn segment a Beam and every drawn point a
// Point; the index arrays lead back to the part's nodes, elements, element
// nodes and element faces.
//
// Strategy: one pass over the drawn triangles. Consecutive triangles of one
// element face fill a 256-entry face table (face node position -> vertex)
// that is emitted as one element when the face changes; the table is reused
// from face to face, and every output is a contiguous array appended to, so
// nothing is allocated per face. A flat-shaded part, or one whose fringes
// are not per node, is first rebuilt as surface triangles whose vertices are
// split at sharp edges: nodes are then shared only where the surface is
// smooth. Created on the stack for one part; every query runs the pass once.

#include "zvlRef.h"

#include <cstddef>
#include <map>
#include <vector>

#include "Foundation/KROFEMElement.h"
#include "Foundation/KROIntArray.h"

#include "zvlObject.h"

class KRDataFEMElements;
class KRFxElementBlock;
class KRFxNodeBlock;
class KRMatrix4;
class KRPart;
class KRVizDataIFS;
class KRVizDataVertices;

class PartSurfaceElementGenerator
{
public:
    // One output element group while the element block is built.
    class GroupData : public zvl::Object
    {
    public:
        int elementCount = 0;
        std::vector<int> connectivity;
        std::vector<int> elementIDs;
        std::vector<int> elementIndices;
        std::vector<int> polyhedronNodeCounts;
        std::vector<int> polyhedronFaceCounts;
        std::vector<int> polyhedronFaceLocalNodes;
        std::vector<int> polyhedronFaceNodeCounts;
    };
    typedef std::map<KRFEMElementType, zvl::ref<GroupData>> GroupMap;

    explicit PartSurfaceElementGenerator(const KRPart* part);
    ~PartSurfaceElementGenerator();
    PartSurfaceElementGenerator(const PartSurfaceElementGenerator&) = delete;
    PartSurfaceElementGenerator& operator=(const PartSurfaceElementGenerator&) = delete;

    void processPart();
    unsigned int elementCount();
    unsigned int elementNodeCount();
    // Per output vertex, the part node it shows.
    void setNodeIndices(KRIntArray* nodeIndices);
    // Per generated element, its source element.
    void setElementIndices(KRIntArray* elementIndices);
    // Per generated element node, the connectivity position of that node in
    // the source element (-1 when the element does not hold it).
    void setElementNodeIndices(KRIntArray* elementNodeIndices);
    // Per generated element, the running face number of its source face.
    void setElementSurfaceIndices(KRIntArray* elementSurfaceIndices, const KRDataFEMElements* elements);
    // One node per output vertex at its node's undeformed position.
    void addNodeBlock(KRFxNodeBlock* nodeBlock, const KRIntArray* nodeIDs, KRMatrix4* transform);
    // The generated elements, one group per element type, types ascending.
    void addElementBlocks(KRFxElementBlock* elementBlock);

private:
    void generateSharpEdgeVerticesIfNeeded();
    // Emits one face from the face table; a face missing a corner is dropped.
    void addSurface(unsigned int* faceVertexTable, const KRIntArray& faceNodes, int sourceElement, int localFace);
    static void copyData(KRIntArray* target, const std::vector<int>& source);
    // The triangle index and vertex data the elements are built on: the
    // split data when made, else the part's own.
    const KRVizDataIFS* triangleIFS() const;
    const KRVizDataVertices* triangleVertices() const;
    size_t triangleVertexCount() const;
    // Appends one generated element and its first element-node index slot.
    void beginElement(int sourceElement, unsigned char localFace, unsigned char nodeCount);

    const KRPart* m_part;
    bool m_processed;
    std::vector<int> m_sourceElementIndices;
    std::vector<int> m_elementNodeIndices;
    std::vector<unsigned char> m_surfaceIndices;
    std::vector<unsigned int> m_elementVertices;
    std::vector<size_t> m_elementStarts;
    std::vector<unsigned char> m_nodeCounts;
    zvl::ref<KRVizDataIFS> m_splitIFS;
    zvl::ref<KRVizDataVertices> m_splitVertices;
};
