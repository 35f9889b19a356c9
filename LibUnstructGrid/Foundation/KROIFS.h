#pragma once

// KRIFS: an indexed face set: polygons of 1 to 255 vertices given as indices
// into a separate node set (a polygon of one vertex is a point, of two a line
// segment). All node indices sit in one contiguous array, polygon after
// polygon; optional per-polygon arrays give each polygon's start in it and its
// vertex count, its source index (the element it came from, -1 for none) and
// source sub-index (for instance the element face, 255 for none). A set whose
// polygons all have the same count of 1 to 4 needs no per-polygon arrays: the
// polygon type alone fixes the layout (polygon i starts at i * type).
//
// Face sets come from files: starts, counts and node indices may disagree
// with each other. A reader checks a set it made once (CheckConsistency) and
// refuses one that fails; every reader of polygons goes through GetPolygonExtent,
// which answers only polygons whose node indices lie inside the node-index
// array, and every non-growing append checks the room of all arrays before it
// writes anything, so a refused polygon leaves the set unchanged.
//
// The per-polygon arrays are kept in step with the polygons: an append with a
// negative source index stores -1 when the set keeps source indices, an
// append without a sub-index stores 255 when the set keeps sub-indices, and
// growing appends to a fixed-type set first give the existing polygons their
// starts and counts.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROUbyteArray.h"

class KRBox;
class KRNodes;
class KRPolygon;
class KRString;
class KRIFS;
struct KRHashElement;
template <class TYPE, class ARG_TYPE>
class KROArray;

// Face sets merged by KRIFS::MergeMultiple (null entries allowed).
using KRIFSConstPtrArray = KROArray<const KRIFS*, const KRIFS*>;

enum KRPolygonType : int
{
    KR_POLYTYPE_UNKNOWN = 0,   // not computed yet
    KR_POLYTYPE_POINTS = 1,
    KR_POLYTYPE_LINES = 2,
    KR_POLYTYPE_TRIANGLES = 3,
    KR_POLYTYPE_QUADS = 4,
    KR_POLYTYPE_MIXED = 255,   // counts differ, all above 4, or no polygon
};

class KRIFS : public KRRefCountClass
{
public:
    KRIFS();
    KRIFS(const KRIFS& other);
    KRIFS& operator=(const KRIFS&) = delete;
    ~KRIFS() override;

    bool Copy(const KRIFS& other);
    // Room for iNumPolygons polygons and iNumConnects node indices, to be
    // filled by AddPolygon, AddElementPolygon or AddPolygonFilterCollapsed.
    // The node indices and the per-polygon arrays restart empty; the
    // sub-index array exists afterwards exactly when bWithSourceSubIndices
    // (which needs bWithSourceIndices) is set. iNumSourceFlags > 0 replaces
    // the flags by that many zero bytes.
    [[nodiscard]] bool Allocate(int iNumPolygons, int iNumConnects, bool bWithSourceIndices = false,
                                int iNumSourceFlags = 0, bool bWithSourceSubIndices = false,
                                bool bNoPolygonArrays = false, bool bSetNumPolygons = false);
    // Room for iNumPolygons polygons in the per-polygon arrays (created when
    // missing), contents kept.
    [[nodiscard]] bool ReallocGrow(int iNumPolygons);
    // Empties the set; the polygon type stays.
    void Free();

    // Appending. The non-growing forms need the room that Allocate made; in a
    // set without per-polygon arrays the first polygon fixes the type and
    // later ones must match it.
    [[nodiscard]] bool AddPolygon(const int* piConnects, unsigned char iNumVerticesInPolygon, int iSourceIndex = -1);
    // Node k of the polygon is piNodes[piVertices[k]].
    [[nodiscard]] bool AddElementPolygon(const int* piNodes, const unsigned char* piVertices,
                                         unsigned char iNumVerticesInPolygon, int iSourceIndex,
                                         unsigned char ubSourceSubIndex);
    // Appends the polygon cleaned of collapsed parts, when it survives; a
    // polygon that collapses to a segment survives only with
    // bKeepCollapsedToLine (or when it was given as a segment).
    [[nodiscard]] bool AddPolygonFilterCollapsed(bool bRemoveRepeatedVertices, bool bKeepCollapsedToLine,
                                                 const int* piConnects, unsigned char ubNumVerticesInPolygon,
                                                 int iSourceIndex = -1);
    [[nodiscard]] bool AddGrowPolygon(const int* piConnects, unsigned char iNumVerticesInPolygon,
                                      int iSourceIndex = -1);
    // Growing appends of polygon values; return the new polygon count. They
    // turn the type mixed when a count differs from it.
    int AddPolygon(const KRPolygon& polygon);
    int AddPolygons(const KRPolygon* pPolygons, int iNumPolygons);

    // Access.
    int GetNumPolygons() const { return m_iNumPolygons; }
    // Unchecked: the producer that sets the count answers for the arrays.
    void SetNumPolygons(int iNumPolygons) { m_iNumPolygons = iNumPolygons; }
    int GetNumConnects() const { return m_aiConnects.GetNumItems(); }
    // The node-index array (never null).
    KRIntArray* GetConnects() { return &m_aiConnects; }
    const KRIntArray* GetConnects() const { return &m_aiConnects; }
    void SetConnects(const KRIntArray& aiConnects);
    // The first node index of polygon i; null when the polygon does not lie
    // inside the node-index array.
    int* GetConnects(int iPolyIndex);
    const int* GetConnects(int iPolyIndex) const;
    // Start and vertex count of polygon i; 0 after a failed check.
    int GetPolygonStart(int iPolyIndex) const;
    int GetNumPolygonVertices(int iPolyIndex) const;
    // Start and vertex count of polygon i when its index is valid and its
    // node indices lie inside the node-index array; false (and no report)
    // otherwise. The one safe way to read a set made from file data.
    [[nodiscard]] bool GetPolygonExtent(int iPolyIndex, int* piStart, int* piNumVertices) const;
    KRIntArray* GetPolygonStart() { return m_paiPolygonStart; }
    const KRIntArray* GetPolygonStart() const { return m_paiPolygonStart; }
    // Takes ownership (null allowed); the polygon count becomes its item
    // count. Follow with ComputeNumPolygonVertices.
    void SetPolygonStart(KRIntArray* paiPolygonStart);
    // Takes ownership (null allowed) of one vertex count per polygon, as
    // ComputeNumPolygonVertices gives them: for a producer that counted the
    // vertices already, in place of that computation.
    void SetNumPolygonVertices(KRUbyteArray* paubNumVertices);
    KRPolygonType GetPolygonType() const { return m_polygonType; }
    void SetPolygonType(KRPolygonType polygonType) { m_polygonType = polygonType; }

    KRIntArray* GetSourceIndices() { return m_paiSourceIndices; }
    const KRIntArray* GetSourceIndices() const { return m_paiSourceIndices; }
    // Takes ownership (null allowed).
    void SetSourceIndices(KRIntArray* paiSourceIndices);
    // -1 without source indices.
    int GetSourceIndex(int iPolyIndex) const;
    const unsigned char* GetSourceSubIndices() const;
    // 255 without sub-indices.
    unsigned char GetSourceSubIndex(int iPolyIndex) const;

    int GetNumSourceFlags() const { return m_paubSourceFlags ? m_paubSourceFlags->GetNumItems() : 0; }
    unsigned char* GetSourceFlags() { return m_paubSourceFlags ? m_paubSourceFlags->GetDataPtr() : nullptr; }
    const unsigned char* GetSourceFlags() const
    {
        return m_paubSourceFlags ? m_paubSourceFlags->GetDataPtr() : nullptr;
    }
    // Takes ownership of a buffer of iNumFlags bytes (array new).
    void SetSourceFlags(unsigned char* pubFlags, int iNumFlags);
    void SetSourceFlag(int iIndex, unsigned char ubValue);

    [[nodiscard]] bool GetPolygon(int iIndex, KRPolygon* pPolygon) const;
    // counts[v] = number of polygons of v vertices; length = largest v + 1.
    [[nodiscard]] bool GetPolygonCounts(KRIntArray* paiPolyCounts) const;

    // Editing.
    [[nodiscard]] bool SetPolygon(int iIndex, const KRPolygon& polygon);
    [[nodiscard]] bool DeletePolygon(int iIndex);
    [[nodiscard]] bool DeletePolygons(int iStartIndex, int iNumPolygons);

    // Whether the set is what a reader may hand on: every node index in
    // 0 .. iNumNodes - 1; polygons contiguous in order from 0 to the end of
    // the node indices, with starts and vertex counts one per polygon and in
    // agreement (or, without them, a fixed type of 1 to 4 vertices that
    // covers the node indices exactly); source indices and sub-indices one
    // per polygon. False with the first problem in psError (when given).
    [[nodiscard]] bool CheckConsistency(int iNumNodes, KRString* psError) const;

    // Derived arrays and boxes.
    [[nodiscard]] bool ComputePolygonType();
    // Computes the type once, when it is unknown.
    [[nodiscard]] bool Prepare();
    [[nodiscard]] bool ComputePolygonStart();
    [[nodiscard]] bool ComputeNumPolygonVertices();
    // The box around every node the set uses; node indices outside the
    // nodes are reported and skipped (result false).
    [[nodiscard]] bool ComputeBoundingBox(const KRNodes* pNodes, KRBox* pBox) const;
    // Widens the box by the nodes of polygon i; whether it changed.
    [[nodiscard]] bool GetBoundingBox(int iPolyIndex, const KRNodes* pNodes, KRBox* pBox) const;

    // Whole-set operations (KROIFSMerge.cpp). Each checks every polygon it
    // reads first; a false result leaves the set as it was (but for the
    // renumbering of RemoveUnusedNodes when the used node set cannot be
    // sized). The per-polygon arrays keep one entry per polygon: source
    // index -1 and sub-index 255 where a polygon has none.
    //
    // Appends the other set's polygons, each node index plus the offset.
    [[nodiscard]] bool Merge(const KRIFS& other, int iNodeOffset);
    // The same for several sets at once, one offset per set; false for no
    // set or a count mismatch.
    [[nodiscard]] bool MergeMultiple(const KRIFSConstPtrArray& apIFS, const KRIntArray& aiNodeOffsets);
    // Entry k names the old polygon that moves to position k; false unless
    // the order names every polygon once.
    [[nodiscard]] bool ReorderPolygons(const KRIntArray* paiNewOrder);
    // Points, segments, triangles, quadrilaterals, then larger polygons.
    [[nodiscard]] bool ReorderPolygonsByType();
    // Removes every polygon that occurs more than once (the same nodes in
    // any order); false, unchanged, when nothing would remain.
    [[nodiscard]] bool RemoveInteriorPolygons();
    // Drops collapsed polygons and, with the flag, repeated vertices.
    [[nodiscard]] bool CleanCollapsedPolygons(bool bRemoveRepeatedVertices);
    // Renumbers the node indices onto the nodes in use (in ascending order
    // of their old index) and fills pUsedNodes (which may be &nodes) with
    // those nodes.
    [[nodiscard]] bool RemoveUnusedNodes(const KRNodes& nodes, KRNodes* pUsedNodes);
    // The steps of RemoveInteriorPolygons: the bucket of a polygon (its node
    // index sum modulo the bucket count), the marking of one bucket's
    // polygons (1 kept alone, 0 repeated), and the equality of two polygons.
    int HashPolygon(int iPolyIndex, int iNumBuckets) const;
    void ProcessBucket(KRUbyteArray* paubVisiblePolys, const KRHashElement* pFirst) const;
    [[nodiscard]] bool PolygonsEqual(int iPolyIndex1, int iPolyIndex2) const;

private:
    // The helpers of the whole-set operations.
    struct WholeSetOps;

    void DeleteOptionalArrays();
    // The count of a fixed polygon type (1 to 4), else 0.
    int GetFixedVertexCount() const;
    // Makes both per-polygon arrays exist with one entry per polygon.
    [[nodiscard]] bool EnsurePolygonArrays();
    // Room in every per-polygon array for one more polygon (non-growing
    // appends); reports each full array.
    [[nodiscard]] bool HasPolygonRoom() const;
    // Without per-polygon arrays: whether a polygon of iNumVertices fits the
    // fixed type (the first polygon of an empty set sets it).
    [[nodiscard]] bool FitsFixedLayout(int iNumVertices);
    // Appends one polygon whose node indices are already in place after the
    // used ones; the room was checked.
    void CommitPolygon(int iNumVertices, int iSourceIndex, unsigned char ubSourceSubIndex);
    // Appends the per-polygon entries of one polygon, growing.
    void AddGrowPolygonEntries(int iStart, int iNumVertices, int iSourceIndex);
    [[nodiscard]] bool DeleteRange(int iStartIndex, int iNumPolygons);

    int m_iNumPolygons;
    KRIntArray m_aiConnects;
    KRPolygonType m_polygonType;
    KRIntArray* m_paiPolygonStart;
    KRUbyteArray* m_paubNumVerticesInPolygon;
    KRIntArray* m_paiSourceIndices;
    KRUbyteArray* m_paubSourceSubIndices;
    KRUbyteArray* m_paubSourceFlags;
};
