#pragma once

// KRFxDataFEMPartSurfaceGnerator: a data part reduced to its exterior, for
// the whole-database writer's surface-only export. Every element face that
// has no neighbouring element becomes one surface element (point, beam,
// triangle, quadrilateral, their quadratic forms, or a polyhedron of one
// face); the nodes shrink to those the faces use, numbered by first use;
// and index maps lead from the surface nodes, surface elements, their node
// entries and their faces back to the part's nodes, elements, element nodes
// and element faces, so that result values can be written in the order of
// the written geometry.
//
// The surface is collected lazily, once, on the first request that needs it.
// The part is not owned and must stay alive and unchanged while the
// generator is used; collecting adds neighbour information to the part's
// element set, which later users of the part share. A value type: the
// writer keeps one and moves a new one in for every part.

#include "Foundation/KROFEMElement.h"
#include "Foundation/KROFEMResultTypes.h"

#include <cstddef>
#include <vector>

class KRDataFEMPart;
class KRFxElementBlock;
class KRFxNodeBlock;
class KRIntArray;
class KRMatrix4;

class KRFxDataFEMPartSurfaceGnerator
{
public:
    KRFxDataFEMPartSurfaceGnerator() = default;
    explicit KRFxDataFEMPartSurfaceGnerator(KRDataFEMPart* pPart);
    KRFxDataFEMPartSurfaceGnerator(KRFxDataFEMPartSurfaceGnerator&&) = default;
    KRFxDataFEMPartSurfaceGnerator& operator=(KRFxDataFEMPartSurfaceGnerator&&) = default;
    KRFxDataFEMPartSurfaceGnerator(const KRFxDataFEMPartSurfaceGnerator&) = delete;
    KRFxDataFEMPartSurfaceGnerator& operator=(const KRFxDataFEMPartSurfaceGnerator&) = delete;

    // Collects the surface once; every operation below calls it first.
    void processPart();
    // Records one face of part element iElement (its face ubFace), after the
    // collected ones: the face's nodes as part node indices, in the order of
    // the element's face table.
    // A face of a node count that no surface element type takes (5, 7, or 10
    // and more nodes of an element other than a polyhedron) is refused by
    // assertion and not recorded, so the lists stay aligned.
    void addSurface(const KRIntArray& aiFaceNodes, int iElement, unsigned char ubFace);
    // Fills the map with, per written value of that mapping, the index of
    // the source value: part node of each surface node (nodes), part element
    // of each surface element (elements), element-node index of each
    // connectivity entry (element nodes), element-face index of each surface
    // element (element surfaces). Empty lists leave the map untouched.
    void populateMap(KRIntArray* paiMap, KRFEMResultMappingType mapping);
    // The surface nodes at their untransformed part positions, with the
    // part's node IDs when the ID array is given; the matrix is not used.
    void addNodeBlock(KRFxNodeBlock* pNodeBlock, const KRIntArray* paiNodeIDs, const KRMatrix4* pMatrix);
    // One group per surface element type, types ascending, carrying the
    // surface elements' positions in generator order as element indices.
    void addElementBlocks(KRFxElementBlock* pElementBlock);
    int elementCount();
    int elementNodeCount();
    // A non-empty list into the array from index 0; an empty one leaves the
    // array unchanged.
    static void copyData(KRIntArray* paiTarget, const std::vector<int>& values);

    // The surface element type of a face of iNumNodes entries of an element
    // of that type; KRFEM_UNKNOWN_ELEMENT when no surface type takes it.
    static KRFEMElementType SurfaceElementType(int iNumNodes, KRFEMElementType partElementType);

private:
    // addSurface on a plain node list.
    void AddFace(const int* piFaceNodes, int iNumNodes, int iElement, unsigned char ubFace);

    KRDataFEMPart* m_pPart = nullptr;
    bool m_bProcessed = false;
    std::vector<int> m_surfaceNodes;
    std::vector<int> m_surfaceElements;
    std::vector<int> m_elementNodes;
    std::vector<unsigned char> m_faceIndices;
    std::vector<unsigned int> m_connectivity;
    std::vector<size_t> m_faceStarts;
    std::vector<unsigned char> m_nodeCounts;
    // Per part node its surface node, -1 for none yet.
    std::vector<int> m_surfaceNodeOf;
};
