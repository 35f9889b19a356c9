#pragma once

// KRIsecSurfBuffer collects the cut polygons of one range of elements before
// they are merged into the output of a part's intersection surface. Every
// vertex is appended with exactly one connectivity entry, so a polygon's
// entries are its own vertex indices until it is reordered or reversed.
//
// Each vertex carries two keys: the node of its cut edge nearer to it (where
// the merge files it) and the edge's other node. A crossing on the middle of
// an edge gets different near nodes in two elements that run the edge in
// opposite directions, so the merge looks in the buckets of both ends; a
// vertex then finds its twin whichever way its element ran the edge.
//
// KRIsecVertexBuckets is the merge's table: one bucket per node of the part,
// each a chain of output vertices, newest first, kept in two flat arrays
// (bucket heads and next links with the vertices' positions), so filing a
// vertex allocates nothing.

#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"

#include <vector>

// Appends the values one by one, so that the array grows geometrically.
template <class Array, class T>
void KRAppendValues(Array* pArray, const T* pValues, int iNumValues)
{
    for (int i = 0; i < iNumValues; ++i)
        pArray->AddGrow(pValues[i]);
}

class KRIsecVertexBuckets
{
public:
    // Empty buckets for nodes 0 .. iNumNodes - 1.
    void Init(int iNumNodes);
    // The first output vertex, newest first in the bucket of iNearNode and
    // then of iFarNode, within the squared distance of the point; -1 when
    // none is.
    int Find(int iNearNode, int iFarNode, const KRVector& point, double fSquaredDistance) const;
    // Files output vertex iVertex at the position in the bucket of the node
    // (ignored for a node outside the table).
    void Insert(int iNode, int iVertex, const KRVector& position);

private:
    int FindIn(int iNode, const KRVector& point, double fSquaredDistance) const;
    // The slot of the node in the open-addressed table of bucket heads: the
    // slot that holds it, or the empty slot where it would go.
    size_t Slot(int iNode) const;
    void Grow();

    // Only the nodes that a cut touches get a bucket, a small share of all
    // nodes, so the heads live in a hash table sized by use (pairs of node
    // and newest vertex, node -1 for an empty slot) rather than in an array
    // over every node of the part.
    std::vector<std::pair<int, int>> m_heads;
    size_t m_uiNumUsed = 0;
    int m_iNumNodes = 0;
    // Per output vertex: its position and the next older vertex of its
    // bucket, side by side, so that a chain walk reads one place per step.
    struct Entry
    {
        KRVector position;
        int iNext;
    };
    std::vector<Entry> m_entries;
};

class KRIsecSurfBuffer
{
public:
    KRIsecSurfBuffer();
    ~KRIsecSurfBuffer();

    KRIsecSurfBuffer(const KRIsecSurfBuffer&) = delete;
    KRIsecSurfBuffer& operator=(const KRIsecSurfBuffer&) = delete;

    // Creates each optional array that is asked for and missing.
    void Configure(bool bScalars, bool bVectors, bool bContours);
    // Polygon and vertex capacities (each at least 1); contents discarded.
    void Alloc(int iNumPolygons, int iNumVertices);
    void SetNumItemsZero();

    // Appends the polygons to the outputs, merging each vertex with an
    // earlier output vertex of the same edge ends that lies within the merge
    // distance (fSquaredDistance is its square).
    void ExtractPolygonsNoDups(KRIsecVertexBuckets* pBuckets, double fSquaredDistance, KRVectorArray* paRetNodes,
                               KRIntArray* paiRetConn, KRUbyteArray* paubRetNumVertsInPoly,
                               KRIntArray* paiRetSourcElIndices, KRFEMResultMappingType scalarMapping,
                               KRRealArray* pafRetScalars, KRFEMResultMappingType vectorMapping,
                               KRVectorArray* paRetVectors, KRFEMResultMappingType contourMapping,
                               KRRealArray* pafRetContours) const;
    // Appends every vertex as a new output vertex, without merging.
    void ExtractPolygons(KRVectorArray* paRetNodes, KRIntArray* paiRetConn, KRUbyteArray* paubRetNumVertsInPoly,
                         KRIntArray* paiRetSourcElIndices, KRRealArray* pafRetScalars, KRVectorArray* paRetVectors,
                         KRRealArray* pafRetContours) const;

    KRVectorArray m_aNodes;
    KRIntArray m_aiKeys;
    KRIntArray m_aiFarKeys;
    KRIntArray m_aiConn;
    KRUbyteArray m_aubNumVertsInPoly;
    KRIntArray m_aiSourceElements;
    KRRealArray* m_pafScalars;
    KRVectorArray* m_paVectors;
    KRRealArray* m_pafContours;
};
