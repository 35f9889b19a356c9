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
// each a chain of output vertices, newest first, kept in flat arrays (the
// vertices' positions with their nodes and next links, and a head per slot
// of a hash of the nodes), so filing or finding a vertex is one indexed
// load and allocates nothing. The slots are sized to the vertices filed
// (at least twice as many, doubled as the vertices come), not to the
// part's nodes: a cut files a few vertices over millions of nodes, and a
// table per node touched pages all over its numbering, while the slots of
// the filed vertices stay few and in the cache. A slot's chain holds the
// vertices of every node that falls in it, newest first, so the walk of a
// node's bucket skips the others' and meets its own in the same order as
// a chain of its own. On leaving, the table hands its room to the
// thread's spare, where the next table takes it. The merge walks a range's
// entries inside the table (Merge), its arrays held in locals, and appends
// each output in one copy after the walk.

#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Appends the values in one copy over room that grows geometrically (the
// engine's own step would copy a growing output over and over).
template <class Array, class T>
void KRAppendValues(Array* pArray, const T* pValues, int iNumValues)
{
    const int iNumItems = pArray->GetNumItems();
    if (iNumValues <= 0 || iNumValues > INT_MAX - iNumItems)
        return;
    pArray->ReserveCapacity(iNumItems + iNumValues);
    pArray->CopyData(pValues, iNumValues, iNumItems);
}

class KRIsecVertexBuckets
{
public:
    KRIsecVertexBuckets() = default;
    ~KRIsecVertexBuckets();
    KRIsecVertexBuckets(const KRIsecVertexBuckets&) = delete;
    KRIsecVertexBuckets& operator=(const KRIsecVertexBuckets&) = delete;

    // Empty buckets for nodes 0 .. iNumNodes - 1.
    void Init(int iNumNodes);
    // The first output vertex, newest first in the bucket of iNearNode and
    // then of iFarNode, within the squared distance of the point; -1 when
    // none is.
    int Find(int iNearNode, int iFarNode, const KRVector& point, double fSquaredDistance) const;
    // Files output vertex iVertex at the position in the bucket of the node
    // (ignored for a node outside the table).
    void Insert(int iNode, int iVertex, const KRVector& position);
    // Asks the memory system for the node's slot, so that a merge that
    // knows its next vertices does not wait on each head in turn (a hint:
    // nothing is read, a node outside the table is skipped). Always
    // inlined: as a call the compiler takes it for a pure function and
    // drops it.
    __attribute__((always_inline)) void Prefetch(int iNode) const
    {
        if (static_cast<unsigned int>(iNode) < static_cast<unsigned int>(m_iNumNodes))
            __builtin_prefetch(m_heads.data() + Slot(iNode));
    }

private:
    friend class KRIsecSurfBuffer;
    int FindIn(int iNode, const KRVector& point, double fSquaredDistance) const;
    // Insert of the merge's next vertex, filed at once while the table need
    // not grow; FileOther files any other vertex.
    void FileNext(int iNode, int iVertex, const KRVector& position);
    void FileOther(int iNode, int iVertex, const KRVector& position);
    // The merge's walk over a range's entries (see ExtractPolygonsNoDups):
    // per entry of a vertex below iNumVertices its output vertex, the new
    // ones numbered from iFirstNew and filed; the buffer vertices of the new
    // ones in piNewSources. Returns how many are new.
    int Merge(const int* piConn, int iNumConn, const KRVector* pNodes, const int* piKeys, const int* piFarKeys,
              int iNumVertices, double fSquaredDistance, int iFirstNew, int* piOutConn, int* piNumOutConn,
              int* piNewSources);
    size_t Slot(int iNode) const
    {
        return static_cast<size_t>((static_cast<uint32_t>(iNode) * 0x9E3779B1u) >> m_iSlotShift);
    }
    // Files the vertex at the head of its node's slot.
    void File(int iVertex);
    // Twice the slots, the filed vertices filed again in the order they
    // came, so that every chain keeps its newest-first order.
    void Grow();
    // Empties the table and hands its room to the thread's spare (when it
    // is worth keeping).
    void Release();
    struct Spare;
    static Spare& ThreadSpare();

    int m_iNumNodes = 0;
    // Per slot the newest vertex of its chain plus one, 0 for none; the
    // slots are 2^(32 - m_iSlotShift).
    std::vector<int> m_heads;
    int m_iSlotShift = 32;
    // The filed vertices in the order they were filed.
    std::vector<int> m_filed;
    // Per output vertex: its position, the next older vertex of its slot
    // and its node (-1 for one not filed), side by side, so that a chain
    // walk reads one place per step.
    struct Entry
    {
        KRVector position;
        int iNext;
        int iNode;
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

    // Appends whole polygons' vertices through raw pointers: room for a
    // polygon is made once (MakeRoom) and its vertices written at the
    // arrays' ends, the arrays' item counts set only by Commit (and on
    // leaving), so that a vertex costs a few stores instead of a growth
    // check and a count per array. Between a write and Commit nothing else
    // may append to the vertex arrays or read their counts.
    class VertexAppender
    {
    public:
        explicit VertexAppender(KRIsecSurfBuffer* pBuffer);
        ~VertexAppender() { Commit(); }
        VertexAppender(const VertexAppender&) = delete;
        VertexAppender& operator=(const VertexAppender&) = delete;

        // Room for iNumVertices more vertices and their connectivity
        // entries, the arrays grown when they lack it; false when they
        // cannot be grown.
        bool MakeRoom(int iNumVertices)
        {
            return iNumVertices <= m_iRoom - m_iNumAdded || Grow(iNumVertices);
        }
        // The buffer's index of the next vertex.
        int NextVertex() const { return m_iFirstVertex + m_iNumAdded; }
        // Counts iNumVertices written vertices (and as many connectivity
        // entries) after those before.
        void Added(int iNumVertices) { m_iNumAdded += iNumVertices; }
        // Sets the arrays' item counts to what was written.
        void Commit();

        // The next slot of each array (null for an array the buffer lacks).
        KRVector* Nodes() const { return m_pNodes + m_iNumAdded; }
        int* Keys() const { return m_piKeys + m_iNumAdded; }
        int* FarKeys() const { return m_piFarKeys + m_iNumAdded; }
        int* Conn() const { return m_piConn + m_iNumAdded; }
        double* Scalars() const { return m_pfScalars ? m_pfScalars + m_iNumAdded : nullptr; }
        KRVector* Vectors() const { return m_pVectors ? m_pVectors + m_iNumAdded : nullptr; }
        double* Contours() const { return m_pfContours ? m_pfContours + m_iNumAdded : nullptr; }

    private:
        // Takes the arrays' ends and the room after them.
        void Open();
        bool Grow(int iNumVertices);

        KRIsecSurfBuffer* m_pBuffer;
        int m_iFirstVertex = 0;
        int m_iNumAdded = 0;
        int m_iRoom = 0;
        KRVector* m_pNodes = nullptr;
        int* m_piKeys = nullptr;
        int* m_piFarKeys = nullptr;
        int* m_piConn = nullptr;
        double* m_pfScalars = nullptr;
        KRVector* m_pVectors = nullptr;
        double* m_pfContours = nullptr;
    };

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
