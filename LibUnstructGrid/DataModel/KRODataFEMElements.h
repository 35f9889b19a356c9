#pragma once

// KRDataFEMElements: the element block of one part. Per element it keeps the
// type and the node indices into the part's node array, element after
// element in one connectivity array with one start position per element;
// optionally user ids, global indices, up to three integer user properties,
// the faces of polyhedron elements, the neighbour across every face of the
// volume elements, and the beam expansion manager of the part's beams.
//
// Everything per element lives in contiguous arrays: no per-element objects.
//
// Blocks are filled from files. Starts, counts, types, polyhedron lists and
// indices may be anything, so every reader of the block works from checked
// ranges: an element whose start, node count or type does not fit the data
// is reported where a caller asks for it directly and is treated as having
// no nodes (no faces, no neighbours) by the whole-block loops, which never
// read or write outside the arrays.
//
// Blocks from files are checked once by their reader (CheckConsistency):
// node indices below the node count, starts ascending inside the
// connectivity, node counts that fit the types, polyhedron lists that add
// up. A reader refuses a block that fails; the checks above keep every other
// path safe on such data all the same.
//
// Two lookups that callers repeat per item are cached, built on first use
// and dropped by every change that could make them wrong: element ids to the
// first element holding them (Find, FindIndices), and node indices to the
// elements listing them (GetElementsFromNode, GetElementsFromEdge). A third,
// the corner runs of a block of one type (GetCornerRuns), lets a whole-part
// cut pass over chunks of elements; it is dropped with the node lookup.
//
// The source is split by concern: KRODataFEMElements.cpp (storage, records,
// types, ids, user properties, polyhedra), KRODataFEMElementsTopology.cpp
// (faces, edges, surface numbering, neighbours, visibility),
// KRODataFEMElementsOuterFaces.cpp (the outer surfaces without the
// neighbour table) and KRODataFEMElementsLookup.cpp (the cached lookups and
// the consistency check).

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROElement.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROIntMultiMap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KRElementCornerRuns;
struct KRElementCornerRunsSlot;
struct KRNeighbourTablesSlot;
struct KROuterWalkRange;
class KRElementExpansionManager;
class KRHash;
class KRIFS;
class KRString;
struct KRHashElement;

namespace zvl {
template <typename T>
class FunctorRange;
}

// For the spatial queries (KRODataFEMElementsSpatial.cpp).
class KRBox;
class KRMatrix4;
class KRVector;
class KRVectorArray;

class KRDataFEMElements : public KRRefCountClass
{
public:
    KRDataFEMElements();
    // Creates the optional arrays, empty: per-element types, ids, global
    // indices and the first iNumUserProperties user-property slots.
    KRDataFEMElements(bool bElementTypes, bool bIDs, bool bGlobalIndices, int iNumUserProperties);
    ~KRDataFEMElements() override;

    KRDataFEMElements(const KRDataFEMElements&) = delete;
    KRDataFEMElements& operator=(const KRDataFEMElements&) = delete;

    // FreeMembers and one more version step.
    virtual void Deallocate();
    // A deep copy without the expansion manager; null when memory runs out.
    virtual KRDataFEMElements* Clone() const;

    // ------------------------------------------------------------------
    // Sizing and copying

    // Frees the block and allocates n elements and m connectivity entries
    // with the optional arrays asked for; entries are not initialised (the
    // caller writes every start, node, type and id). With bSetNumItems the
    // counts are the sizes, else 0.
    [[nodiscard]] bool Allocate(int iNumElements, int iNumElementNodes, bool bElementTypes, bool bIDs,
                                bool bGlobalIndices, int iNumUserProperties, bool bSetNumItems);
    // Empties everything but the expansion manager (an id array stays, empty).
    void FreeMembers();
    // Reallocates the per-element arrays to n entries, keeping their values.
    void ReallocNumElementSizeArrays(int iNumElements);
    void Reserve(int iNumElements, int iNumElementNodes);
    void SetNumElements(int iNumElements);
    void SetNumElementNodes(int iNumElementNodes);
    // Deep copy of every member but the expansion manager; the version is
    // copied. False (and an empty block) when memory runs out.
    [[nodiscard]] bool CopyMembers(const KRDataFEMElements& other);

    unsigned int IncreaseVersion() { return ++m_iVersion; }
    unsigned int GetVersion() const { return m_iVersion; }

    // Whether the block is what a reader may hand on: element types from the
    // table, starts from 0 ascending inside the connectivity, each element
    // holding its type's node count (a polyhedron up to 255), every node
    // index in 0 .. iNumNodes - 1, and polyhedron lists that add up (one
    // polyhedron per polyhedron element, face and node counts matching the
    // lists, local nodes inside their element). False with the first problem
    // in psError (when given). bNodesChecked: the reader has already seen
    // every node index to lie in 0 .. iNumNodes - 1 (a pass over the
    // connectivity, tens of megabytes, is then saved).
    [[nodiscard]] bool CheckConsistency(int iNumNodes, KRString* psError, bool bNodesChecked = false) const;

    // ------------------------------------------------------------------
    // Element records

    [[nodiscard]] bool AddElement(KRFEMElementType elementType, const int* piNodes, int iNumElementNodes, int iID,
                                  int iGlobalIndex);
    [[nodiscard]] bool AddElement(const KRElement& element);
    [[nodiscard]] bool AddElements(const KRElement* pElements, int iNumElements);
    [[nodiscard]] bool GetElement(int iIndex, KRElement* pElement) const;
    [[nodiscard]] bool SetElement(int iIndex, const KRElement& element);
    bool DeleteElement(int iIndex);
    // Deletes from the last of the run down to the first.
    bool DeleteElements(int iFirst, int iCount);

    // ------------------------------------------------------------------
    // Connectivity (positions index the connectivity array)

    int GetNumElements() const { return m_aiStartNodes.GetNumItems(); }
    int GetNumAllocatedElements() const { return m_aiStartNodes.GetNumAllocated(); }
    int GetNumElementNodes() const { return m_aiElementNodes.GetNumItems(); }
    int GetNumAllocatedElementNodes() const { return m_aiElementNodes.GetNumAllocated(); }

    // The writable connectivity drops the node-to-element lookup, since the
    // caller may change it.
    KRIntArray& GetElementNodes()
    {
        DropNodeAdjacency();
        return m_aiElementNodes;
    }
    const KRIntArray& GetElementNodes() const { return m_aiElementNodes; }
    // Element iIndex's first node index; null when its start lies outside the
    // connectivity. For reading: loops that also ask for the elements around
    // a node call it per element, so it keeps the lookup; nodes are changed
    // through SetElementNode(s) or the connectivity array, which drop it.
    int* GetElementNodes(int iIndex);
    const int* GetElementNodes(int iIndex) const;
    int GetElementStart(int iIndex) const;
    void SetElementStart(int iIndex, int iPosition);
    // The starts of elements of iNodesPerElement nodes each, one after the
    // other: element i at i * iNodesPerElement, for every element counted.
    // False (nothing set) for a negative count or starts no int holds.
    [[nodiscard]] bool SetEvenElementStarts(int iNodesPerElement);
    // Node count of element iIndex (the distance to the next start); the
    // connectivity count for a negative index.
    int GetNumElementNodes(int iIndex) const;
    int GetNumElementNodesRange(int iFirst, int iLast) const;
    int GetElementNode(int iElementNodeIndex) const;
    void SetElementNode(int iElementNodeIndex, int iNode);
    int GetElementNode(int iIndex, int iLocalNode) const;
    void SetElementNode(int iIndex, int iLocalNode, int iNode);
    void SetElementNodes(int iElementIndex, int iNumValues, const int* piValues);
    // The connectivity borrows the caller's buffer.
    void SetSharedElementNodes(int* piBuffer, int iNumItems);
    // The connectivity position at which element iIndex holds the node, -1.
    int GetElementNodeFromElementAndNodeIndex(int iIndex, int iNode) const;
    int GetNumElementPrimaryNodes(int iIndex) const;

    // ------------------------------------------------------------------
    // Types

    KRFEMElementType GetElementType(int iIndex) const;
    KRFEMElementType* GetElementTypes() { return m_pElementTypes; }
    const KRFEMElementType* GetElementTypes() const { return m_pElementTypes; }
    // Takes ownership of an array (new[]) of the allocated element count.
    void SetElementTypes(KRFEMElementType* pElementTypes);
    void SetElementType(int iIndex, KRFEMElementType type);
    KRFEMElementType GetSingleElementType() const { return m_singleElementType; }
    void SetSingleElementType(KRFEMElementType type);
    [[nodiscard]] bool HasElementType(KRFEMElementType type) const;
    [[nodiscard]] bool HasVolumeElements() const;

    // ------------------------------------------------------------------
    // Ids and global indices

    int GetElementID(int iIndex) const;
    void SetElementID(int iIndex, int iID);
    // The writable form drops the id lookup (the caller may change ids).
    KRIntArray* GetIDArray()
    {
        DropIDMap();
        return m_paiIDs;
    }
    const KRIntArray* GetIDArray() const { return m_paiIDs; }
    // The index of the first element with the id, -1 when none or without ids.
    int Find(int iID) const;
    // Converts iNumIDs ids at once: piIndices[i] becomes Find(piIDs[i]).
    // Returns how many were found.
    int FindIndices(const int* piIDs, int iNumIDs, int* piIndices) const;
    int GetGlobalIndex(int iIndex) const;
    void SetGlobalIndex(int iIndex, int iGlobalIndex);

    // ------------------------------------------------------------------
    // User properties (slot 0 .. KR_NUM_ELEMENT_USER_PROPERTIES - 1)

    int GetNumUserProperties() const;
    [[nodiscard]] bool AddUserProperty(const KRIntArray& aiValues);
    void SetNumUserProperties(int iNumProperties);
    KRIntArray* GetUserPropertiesArray(int iProperty);
    const KRIntArray* GetUserPropertiesArray(int iProperty) const;
    int* GetUserPropertiesPtr(int iProperty);
    const int* GetUserPropertiesPtr(int iProperty) const;
    int GetUserProperty(int iProperty, int iIndex) const;
    [[nodiscard]] bool GetUserPropertyByID(int iProperty, int iElementID, int* piValue) const;
    void SetUserProperty(int iProperty, int iIndex, int iValue);
    [[nodiscard]] bool SetUserPropertyByID(int iProperty, int iElementID, int iValue);

    // ------------------------------------------------------------------
    // Beam expansion manager (owned)

    KRElementExpansionManager* GetExpansionManager() { return m_pExpansionManager; }
    const KRElementExpansionManager* GetExpansionManager() const { return m_pExpansionManager; }
    void SetExpansionManager(KRElementExpansionManager* pManager);
    // The caller owns the manager from here on.
    KRElementExpansionManager* StealExpansionManager();

    // ------------------------------------------------------------------
    // Polyhedra: faces as node indices local to the element's node list

    void SetNumPolyhedrons(int iNumPolyhedrons);
    void SetElementPolyhedronIndices(const std::vector<int>& polyhedronIndices);
    void SetElementPolyhedronIndex(int iElementIndex, int iPolyhedronIndex);
    int GetNumPolyhedrons() const { return static_cast<int>(m_polyhedronFaceCounts.size()); }
    int GetPolyhedronIndexFromElementIndex(int iElementIndex) const;
    void SetPolyhedronFaceCounts(const std::vector<unsigned char>& faceCounts);
    void SetPolyhedronFaceLocalNodes(const std::vector<unsigned char>& faceLocalNodes);
    void SetPolyhedronFaceNodeCounts(const std::vector<unsigned char>& faceNodeCounts);
    const std::vector<unsigned char>& GetPolyhedronFaceCounts() const { return m_polyhedronFaceCounts; }
    const std::vector<unsigned char>& GetPolyhedronFaceLocalNodes() const { return m_polyhedronFaceLocalNodes; }
    const std::vector<int>& GetPolyhedronFaceLocalNodesStart() const { return m_polyhedronFaceLocalNodesStart; }
    const std::vector<unsigned char>& GetPolyhedronFaceNodeCounts() const { return m_polyhedronFaceNodeCounts; }
    const std::vector<int>& GetPolyhedronFaceNodeCountsStart() const { return m_polyhedronFaceNodeCountsStart; }
    const std::vector<unsigned char>& GetPolyhedronEdgeCounts() const { return m_polyhedronEdgeCounts; }
    const std::vector<unsigned char>& GetPolyhedronEdgeLocalNodes() const { return m_polyhedronEdgeLocalNodes; }
    const std::vector<int>& GetPolyhedronEdgeLocalNodesStart() const { return m_polyhedronEdgeLocalNodesStart; }
    // The local nodes of one face of a polyhedron element and their count;
    // null (count 0) when the face is not in the block's lists or names a node
    // the element does not have.
    const unsigned char* GetPolyhedronFaceLocalNodes(int iElementIndex, unsigned char ubFace,
                                                     unsigned char* pubNumNodes) const;
    // Derives the start arrays and the edge lists from the face lists.
    [[nodiscard]] bool ComputeDerivedPolyhedronData();

    // ------------------------------------------------------------------
    // Topology: counts (surface = face of an element; 255 = no surface)

    int GetNumElementSurfaces(int iElementIndex, KRFEMElementType type) const;
    // A negative index gives the total over the block.
    int GetNumElementSurfaces(int iElementIndex) const;
    int GetNumElementEdges(int iElementIndex, KRFEMElementType type) const;
    int GetNumElementEdges(int iElementIndex) const;

    // Surfaces, triangles and edges of one element, as global node indices.
    [[nodiscard]] bool GetElementSurface(int iElementIndex, unsigned char ubSurface, KRIntArray* paiConnects) const;
    // The buffer must be larger than the surface's node count.
    [[nodiscard]] bool GetElementSurface(int elementIndex, unsigned char surfaceIndex, int* connectArr,
                                         int connectArrSize, int* numConnects, bool firstOrder) const;
    // New array (the caller deletes it) of three nodes per triangle.
    KRIntArray* GetElementSurfaceTriangles(int iElementIndex, unsigned char ubSurface) const;
    [[nodiscard]] bool GetElementSurfaceTriangles(int elementIndex, unsigned char surfaceIndex,
                                                  int* surfaceTriangleIndices, int surfaceTriangleIndicesSize,
                                                  int* numIndices) const;
    // The two local nodes of edge k; false (both 0) when there is no such edge.
    [[nodiscard]] bool GetElementEdge(int iElementIndex, unsigned char ubEdge, unsigned char* pubNodeA,
                                      unsigned char* pubNodeB) const;
    // New array (the caller deletes it) of two nodes per edge.
    KRIntArray* GetElementEdges(int iElementIndex) const;
    // Polygons and node indices that CreateIFSFromElement adds for surface
    // iSurf (-1: the whole element); a polyhedron face of m nodes gives its
    // fan of m - 2 triangles.
    void GetPolygonInfoFromElement(int iElementIndex, KRFEMElementType type, int iSurf, int* piNumPolys,
                                   int* piNumConnects, bool bFirstOrder) const;
    // Adds the polygons of one element (piNodeIndices: its node list) or of
    // one of its surfaces to the face set, with the element as source index
    // and the surface as sub-index; false when an append fails.
    [[nodiscard]] bool CreateIFSFromElement(int iElementIndex, KRFEMElementType type, const int* piNodeIndices,
                                            KRIFS* pIFS, int iSurf, bool bFirstOrder) const;
    // Appends the fan triangles of a polyhedron face; the number appended.
    int AddTrianglesFromPolyhedronSurface(std::vector<unsigned int>* pTrianglesIndices, const int* piNodeIndices,
                                          int iElementIndex, int iSurf) const;

    // ------------------------------------------------------------------
    // Running numbering of the surfaces of all elements

    int GetElementSurfaceStart(int iElementIndex) const;
    void GetElementAndSurfaceFromElementSurfaceIndex(int iElementSurfaceIndex, int* piElementIndex,
                                                     unsigned char* pubSurface) const;
    int GetNumElementSurfaceNodes(int iElementIndex) const;
    int GetElementSurfaceNodeStart(int iElementIndex, unsigned char ubSurface) const;
    void ComputeElementSurfaceNodeStartArray(KRIntArray* paiElementSurfaceNodeStart) const;

    // ------------------------------------------------------------------
    // Neighbours across the faces of volume elements

    // Finds the surfaces without a neighbour (the outer surfaces, listed
    // below) at once; the neighbour table and the surface starts it stands
    // for are built from the block when first asked for (GetNeighbour,
    // GetNeighbours, GetElementSurfaceStarts, IsSurfaceVisible, a face set of
    // visible surfaces, and the starts of a block of several types), under a
    // lock, so that showing a solid's outer surface costs neither: the table
    // alone holds four bytes per element face.
    void ComputeNeighbourInformation();
    [[nodiscard]] bool IsNeighbourInformationComputed() const { return m_bNeighbourInformation || m_bNoVolumeElements; }
    void DeleteNeighbourInformation();
    // The element across surface iSurfaceIndex (-1 none) and, when asked, the
    // index of the shared surface in it; false without neighbour information.
    [[nodiscard]] bool GetNeighbour(int iElementIndex, int iSurfaceIndex, int* piNeighbourElementIndex,
                                    int* piNeighbourSurfaceIndex = nullptr) const;
    // The neighbour of every surface by running surface index, and the
    // running index of every element's first surface (-1 for an element
    // without surfaces); null without neighbour information and for a block
    // without volume elements.
    const KRIntArray* GetNeighbours() const;
    const KRIntArray* GetElementSurfaceStarts() const;
    // Whether the outer-surface lists below are those of the block (its
    // neighbour information computed, for a block with volume elements).
    [[nodiscard]] bool HasOuterSurfaceLists() const { return m_bNeighbourInformation; }
    // The surfaces without a neighbour (outer surfaces of a solid mesh) in
    // element and surface order: element indices and, at the same position,
    // surface indices. Made with the neighbour information and dropped with
    // it, so that loops over a mesh's outer surfaces need not sweep the
    // table; empty without it.
    const std::vector<int>& GetOuterSurfaceElements() const { return m_outerSurfaceElements; }
    const std::vector<unsigned char>& GetOuterSurfaceIndices() const { return m_outerSurfaceIndices; }

    // The steps of the neighbour computation. The bucket of a surface is the
    // sum of its global node indices (taken in 64 bits) modulo the bucket
    // count, so equal faces meet in one bucket and it lies in 0 .. B - 1.
    int HashSurface(int iElementIndex, unsigned char ubSurface, int iNumBuckets) const;
    // Pairs the faces of one chained bucket (newest first) during a
    // computation; the computation itself keeps its buckets flat and pairs
    // them the same way.
    void ProcessBucket(const KRHashElement* pFirst);
    // Same node count and the same nodes (order and orientation aside).
    [[nodiscard]] bool SurfacesEqual(int iElement1, int iSurface1, int iElement2, int iSurface2) const;

    // The connectivity start of every element, for whole-block loops that
    // check each start against the connectivity themselves.
    const int* GetElementStartsPtr() const { return m_aiStartNodes.GetDataPtr(); }

    // Where the corners of a block of one element type (no type per
    // element, not polyhedra) lie in the node numbering, chunk by chunk
    // (DataModel/KROElementCornerRuns.h): built on first use, under a lock,
    // since parts sharing a block may be cut side by side, and dropped by
    // every change of the connectivity or the starts, as the node-to-element
    // lookup is. Null for other blocks, and for runs that no longer match
    // the block's counts or corner count.
    const KRElementCornerRuns* GetCornerRuns() const;
    // The runs when they are built already (never builds them).
    const KRElementCornerRuns* GetReadyCornerRuns() const;
    // For a cut that builds the runs chunk by chunk as it scans: runs of no
    // chunk yet for this block (null when the block has none), and the
    // handing over of the runs once complete (kept unless runs were built
    // meanwhile, or they no longer match the block).
    std::unique_ptr<KRElementCornerRuns> StartCornerRuns() const;
    void KeepCornerRuns(std::unique_ptr<KRElementCornerRuns> pRuns) const;

    // The type, connectivity start and node list of element iIndex, and its
    // primary (corner) node count, without reports, for the loops that visit
    // every element of a block; false when the index is out of range, the
    // type is not in the table or the node list is shorter than the corners.
    [[nodiscard]] bool GetElementCorners(int iIndex, KRFEMElementType* pType, int* piStart, const int** ppiNodes,
                                         int* piNumCorners) const
    {
        int iStart = 0;
        int iNumNodes = 0;
        if (!ElementRange(iIndex, &iStart, &iNumNodes))
            return false;
        const KRFEMElementType type = TypeAt(iIndex);
        if (!KRFEMIsValidElementType(type))
            return false;
        const int iNumCorners =
            type == KRFEM_POLYHEDRONS ? iNumNodes : KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumPrimaryNodes;
        if (iNumCorners > iNumNodes || iNumCorners > 255)
            return false;
        *pType = type;
        *piStart = iStart;
        *ppiNodes = m_aiElementNodes.GetDataPtr() + iStart;
        *piNumCorners = iNumCorners;
        return true;
    }

    // ------------------------------------------------------------------
    // Visibility under per-element flags: visible when there are no flags or
    // (flags[e] & mask) == value.

    [[nodiscard]] bool IsElementVisible(int iIndex, const unsigned char* pubFlags, unsigned char ubMask,
                                        unsigned char ubValue) const;
    // True for an outer surface, or when the neighbour across it is hidden.
    [[nodiscard]] bool IsSurfaceVisible(int iElementIndex, int iSurfaceIndex, const unsigned char* pubFlags,
                                        unsigned char ubMask, unsigned char ubValue) const;

    // The face set of the visible elements (computing the neighbours first):
    // every surface, or with bVisibleSurfacesOnly those not covered by a
    // visible neighbour; lines and points of elements without surfaces. Each
    // element's source flag is 1 when it gave no polygon, OR its flag byte.
    // False (and the face set freed) when a polygon cannot be added; the face
    // set is left alone when there is nothing to add.
    [[nodiscard]] bool CreateIFS(KRIFS* pIFS, const unsigned char* pubFlags, unsigned char ubMask,
                                 unsigned char ubValue, bool bVisibleSurfacesOnly, bool bFirstOrder);

    // ------------------------------------------------------------------
    // Elements around a node or an edge (appended; out is not cleared)

    [[nodiscard]] bool GetElementsFromNode(int iNode, KRIntArray* paiElementIndices) const;
    [[nodiscard]] bool GetElementsFromEdge(int iNodeA, int iNodeB, KRIntArray* paiElementIndices) const;

    // ------------------------------------------------------------------
    // Spatial queries over the part's node positions, which are passed in so
    // that displaced node sets answer too. Tolerances are lengths.
    // (KRODataFEMElementsSpatial.cpp)

    void GetElementCentroid(int iElementIndex, const KRNodes* pNodes, KRVector* pCentroid) const;
    // Surface 255: the element centroid. With pfShrink each surface node is
    // first moved towards the element centroid by that factor.
    void GetElementSurfaceCentroid(int iElementIndex, unsigned char ubSurface, const KRNodes* pNodes,
                                   KRVector* pCentroid, const double* pfShrink) const;
    // Widens the box (not reset first) by the element's nodes; whether it grew.
    bool GetBoundingBox(int iElementIndex, const KRNodes* pNodes, KRBox* pBox) const;
    // From the outward face triangles; 0 for an element of no volume type.
    double GetElementVolume(int iElementIndex, const KRNodes* nodes) const;
    // Box widened by the tolerance, then the exact test for volume elements.
    [[nodiscard]] bool PointInElement(int iElementIndex, const KRVector& point, const KRNodes* pNodes,
                                      int* piSurfaceIndex, const double& fTolerance) const;
    // The exact test of one volume element given its node list (piNodes, all
    // within pNodes): inside, or within the tolerance outside, every face.
    // *piSurfaceIndex: -1 inside, else the face the point lies farthest
    // outside of; *pfDistance (optional): 0 inside, else that distance.
    [[nodiscard]] bool CheckPointInsideElementBox(const KRVector& point, const KRVector* pNodes, const int* piNodes,
                                                  int iNumNodes, KRFEMElementType type, int iElementIndex,
                                                  int* piSurfaceIndex, const double& fTolerance,
                                                  double* pfDistance) const;
    // The first volume element in index order that contains the point; else
    // the element and face whose face plane lies nearest within the tolerance
    // among the elements whose widened box holds the point.
    [[nodiscard]] bool FindElementFromPoint(const KRVector& point, const KRNodes* pNodes, int* piElementIndex,
                                            int* piSurfaceIndex, double fTolerance, double* pfDistance) const;
    // Per point (transformed by the matrix when given): the lowest index of a
    // volume element holding it within 1e-12, -1 for none, -999 outside the
    // node set's box.
    void FindElementsFromPoints(const KRVectorArray* pPoints, const KRMatrix4* pMatrix, const KRNodes* pNodes,
                                KRIntArray* paiElementIndices) const;

private:
    // The element's node list when every node lies among iNumPositions
    // positions, else null. No report.
    const int* NodesWithin(int iIndex, int iNumPositions, int* piNumNodes) const;
    // The same for a volume element of more than two nodes, else null.
    const int* VolumeNodes(int iIndex, int iNumPositions, int* piNumNodes) const;
    // Whether volume element iIndex holds the point within the tolerance:
    // box, then exact test, as the whole-block point location does it.
    [[nodiscard]] bool TakesPoint(int iIndex, const KRVector& point, const KRVector* pPositions, int iNumPositions,
                                  double fTolerance) const;
    // Point location by visiting every element once for the points listed
    // (entries -1 in piResult).
    void ScanForPoints(const KRVector* pPoints, const std::vector<int>& indices, const KRVector* pPositions,
                       int iNumPositions, int* piResult) const;

private:
    // The cached lookups; dropped by every change they depend on.
    void DropIDMap()
    {
        if (m_idToIndex.IsBuilt())
            m_idToIndex.Clear();
    }
    void DropNodeAdjacency()
    {
        if (m_nodeToElements.IsBuilt())
            m_nodeToElements.Clear();
        DropCornerRuns();
    }
    void DropCornerRuns();
    const KRIntMultiMap& IDMap() const;
    const KRIntMultiMap& NodeAdjacency() const;
    // Room for iNumElements in every per-element array, reserved with
    // geometric headroom, so that appending one element at a time moves
    // memory only O(log n) times while the allocated count follows the
    // engine's step.
    void GrowForAppend(int iNumElements);
    // The per-element int arrays sized to the allocated element count: the
    // starts, then ids, global indices and user-property slots (null where
    // absent).
    std::array<KRIntArray*, 3 + KR_NUM_ELEMENT_USER_PROPERTIES> PerElementIntArrays();
    // Creates a per-element array (allocated to the allocated element count,
    // n entries of iFill) when missing, else brings its count to n.
    KRIntArray* EnsurePerElementArray(KRIntArray*& paiArray, int iFill);
    // The per-element type array, created when missing with the single type
    // in every entry, and large enough for the allocated element count.
    void EnsureElementTypeArray();
    void DeleteElementTypes();
    void DeleteUserProperties();
    void ClearPolyhedra();
    // The starts, types, node counts and node indices CheckConsistency
    // wants, tested in one pass without reports; *pbAnyPolyhedron: whether
    // some element is a polyhedron (as HasElementType answers).
    [[nodiscard]] bool ElementsFitQuickly(int iNumNodes, bool bNodesChecked, bool* pbAnyPolyhedron) const;
    // The element walk of CheckConsistency: false with the first problem of
    // the starts, types, node counts or node indices named.
    [[nodiscard]] bool ReportElementMisfit(int iNumNodes, KRString* psError) const;
    // The connectivity range of element iIndex; false (and nothing written)
    // when the start or the end lies outside the connectivity or before the
    // start. No report.
    [[nodiscard]] bool ElementRange(int iIndex, int* piStart, int* piNumNodes) const;
    // The polyhedron element iIndex refers to, -1 when none or out of range.
    int PolyhedronOf(int iIndex) const;
    // Where face iFace of polyhedron iPoly lies in the face lists: its first
    // local node and its node count; false when the lists do not hold it.
    [[nodiscard]] bool PolyhedronFace(int iPoly, int iFace, int* piLocalStart, int* piNumNodes) const;
    // The local nodes of surface iSurface of an element with iNumElementNodes
    // nodes (a polyhedron face, else the first-order or full table surface);
    // the count, or -1 when there is no such surface or it names a node the
    // element does not have. No report: the whole-block loops call it.
    int SurfaceLocalNodes(int iIndex, KRFEMElementType type, int iSurface, bool bFirstOrder, int iNumElementNodes,
                          const unsigned char** ppubLocalNodes) const;
    int PolyhedronSurfaceLocalNodes(int iIndex, int iSurface, int iNumElementNodes,
                                    const unsigned char** ppubLocalNodes) const;
    // The same as global node indices, written to piNodes (room for 255).
    int SurfaceGlobalNodes(int iIndex, int iSurface, bool bFirstOrder, int* piNodes) const;
    // Pairs the equal surfaces of one bucket, given newest first by a cursor
    // over a hash chain (ProcessBucket) or over the bucket-sorted surfaces
    // of the neighbour computation.
    template <class BucketCursor>
    void PairBucketSurfaces(BucketCursor first, int* piNeighbours, int iNumEntries, const int* piSurfaceStart) const;
    // The outer-surface lists of ComputeNeighbourInformation, found without
    // the neighbour table (KRODataFEMElementsOuterFaces.cpp); false when an
    // element's node list does not fit its type (it then keeps its
    // surfaces, as the table leaves them unpaired).
    [[nodiscard]] bool FindOuterSurfaces();
    // The walk of FindOuterSurfaces: the outer surfaces as element << 8 |
    // surface, in any order; false when the block's node indices do not
    // suit it (negative, or far beyond the connectivity's size).
    [[nodiscard]] bool WalkOuterSurfaces(std::vector<uint64_t>* pOuter, bool* pbElementNodesMatchTypes) const;
    // The walk over iRanges contiguous ranges of elements side by side (one
    // range: the whole block on the calling thread): 1 walked, 0 node
    // indices that do not suit it, -1 too much left to the ranges' seams
    // (the caller walks again in one range).
    int WalkOuterSurfacesInRanges(int iRanges, std::vector<uint64_t>* pOuter,
                                  bool* pbElementNodesMatchTypes) const;
    // The walk of one range of a block of any types (a block of one table
    // type has a walk of its own), given each node's last element.
    void WalkOuterSurfaceRange(const int* piLastElement, KROuterWalkRange& range) const;
    // Whether two faces of iNumNodes nodes (more than four) have the same
    // nodes, sorted into the scratch lists (room for 256 each).
    bool SameOuterFaceNodes(int iElementA, int iSurfaceA, int iElementB, int iSurfaceB, int iNumNodes,
                            int* piScratchA, int* piScratchB) const;
    // The lists from the neighbour table, built for them and dropped.
    [[nodiscard]] bool OuterSurfacesFromTable();
    // The tables of the neighbour information, built on first use under
    // the slot's lock (null as GetNeighbours says).
    const KRIntArray* NeighbourTable() const;
    const KRIntArray* SurfaceStartTable() const;
    void BuildSurfaceStartTable() const;
    // The running surface count from the per-element counts; 0 when none or
    // past an int (the tables then stay empty).
    int RunningSurfaceTotal() const;
    void BuildNeighbourTable() const;
    // The element's surface count without reports: 0 for a type outside the
    // table and for a polyhedron outside the lists.
    int SurfaceCount(int iIndex, KRFEMElementType type) const;
    // The element's node list when it holds at least its type's nodes (any
    // count for a polyhedron), else null. No report.
    const int* CheckedElementNodes(int iIndex, KRFEMElementType type, int* piNumNodes) const;
    // The type of element iIndex without reports (index known valid).
    KRFEMElementType TypeAt(int iIndex) const
    {
        return (m_pElementTypes && iIndex < m_iNumElementTypes) ? m_pElementTypes[iIndex] : m_singleElementType;
    }

    KRIntArray m_aiElementNodes;
    KRIntArray m_aiStartNodes;
    KRIntArray* m_paiIDs = nullptr;
    KRIntArray* m_paiGlobalIndices = nullptr;
    KRFEMElementType* m_pElementTypes = nullptr;
    int m_iNumElementTypes = 0;   // entries of m_pElementTypes
    int m_iElementTypesCapacity = 0;   // real slots of m_pElementTypes
    KRFEMElementType m_singleElementType = KRFEM_NULL_ELEMENT;
    // The neighbour information: computed (with the outer-surface lists),
    // and its two tables once built (see ComputeNeighbourInformation).
    bool m_bNeighbourInformation = false;
    mutable KRIntArray* m_paiNeighbours = nullptr;
    mutable KRIntArray* m_paiElementSurfaceStart = nullptr;
    bool m_bNoVolumeElements = false;
    std::vector<int> m_outerSurfaceElements;
    std::vector<unsigned char> m_outerSurfaceIndices;
    KRIntArray* m_paiUserProperties[KR_NUM_ELEMENT_USER_PROPERTIES] = {};
    unsigned int m_iVersion = 0;
    KRElementExpansionManager* m_pExpansionManager = nullptr;
    std::vector<int> m_elementPolyhedronIndexArray;
    std::vector<unsigned char> m_polyhedronFaceCounts;
    std::vector<unsigned char> m_polyhedronFaceLocalNodes;
    std::vector<int> m_polyhedronFaceLocalNodesStart;
    std::vector<unsigned char> m_polyhedronFaceNodeCounts;
    std::vector<int> m_polyhedronFaceNodeCountsStart;
    std::vector<unsigned char> m_polyhedronEdgeCounts;
    std::vector<unsigned char> m_polyhedronEdgeLocalNodes;
    std::vector<int> m_polyhedronEdgeLocalNodesStart;
    // Caches of const lookups (the block is used by one thread at a time).
    mutable KRIntMultiMap m_idToIndex;
    mutable KRIntMultiMap m_nodeToElements;
    // The corner runs and the lock of their build; the slot lives as long
    // as the block.
    std::unique_ptr<KRElementCornerRunsSlot> m_pCornerRuns;
    // The lock of the neighbour tables' builds and whether each is built.
    std::unique_ptr<KRNeighbourTablesSlot> m_pNeighbourTables;
};

// The bucket loop over a chained hash of faces: hands the first surface of
// every non-empty bucket of a range, in ascending bucket order, to
// KRDataFEMElements::ProcessBucket. Written over ranges so that ranges could
// run side by side. (The block's own computation walks its flat buckets in
// the same order on the calling thread.)
class KRProcessHashBucketsFunctor
{
public:
    KRProcessHashBucketsFunctor(KRDataFEMElements& elements, const KRHash& hash) : m_elements(elements), m_hash(hash) {}
    void operator()(const zvl::FunctorRange<int>& range) const;

private:
    KRDataFEMElements& m_elements;
    const KRHash& m_hash;
};

// ---------------------------------------------------------------------------
// The quiet accessors every whole-block loop calls per element or face;
// inline so that those loops do not pay a call per face.

inline bool KRDataFEMElements::ElementRange(int iIndex, int* piStart, int* piNumNodes) const
{
    const int iNumElements = GetNumElements();
    if (iIndex < 0 || iIndex >= iNumElements)
        return false;
    const int* piStarts = m_aiStartNodes.GetDataPtr();
    const int iStart = piStarts[iIndex];
    const int iEnd = iIndex + 1 < iNumElements ? piStarts[iIndex + 1] : m_aiElementNodes.GetNumItems();
    if (iStart < 0 || iEnd < iStart || iEnd > m_aiElementNodes.GetNumItems())
        return false;
    *piStart = iStart;
    *piNumNodes = iEnd - iStart;
    return true;
}

inline int KRDataFEMElements::PolyhedronOf(int iIndex) const
{
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= m_elementPolyhedronIndexArray.size())
        return -1;
    const int iPoly = m_elementPolyhedronIndexArray[static_cast<size_t>(iIndex)];
    return (iPoly >= 0 && iPoly < GetNumPolyhedrons()) ? iPoly : -1;
}

inline int KRDataFEMElements::SurfaceCount(int iIndex, KRFEMElementType type) const
{
    if (type == KRFEM_POLYHEDRONS)
    {
        const int iPoly = PolyhedronOf(iIndex);
        return iPoly >= 0 ? m_polyhedronFaceCounts[static_cast<size_t>(iPoly)] : 0;
    }
    return KRFEMIsValidElementType(type) ? KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumSurfaces : 0;
}

inline int KRDataFEMElements::SurfaceLocalNodes(int iIndex, KRFEMElementType type, int iSurface, bool bFirstOrder,
                                                int iNumElementNodes, const unsigned char** ppubLocalNodes) const
{
    if (iSurface < 0)
        return -1;
    if (type == KRFEM_POLYHEDRONS)
        return PolyhedronSurfaceLocalNodes(iIndex, iSurface, iNumElementNodes, ppubLocalNodes);
    if (!KRFEMIsValidElementType(type))
        return -1;
    const KRFEMElementDescription& description = KRFEM_ELEMENT_DESCRIPTIONS[type];
    if (iSurface >= description.ubNumSurfaces || iNumElementNodes < description.ubNumNodes)
        return -1;
    const KRFEMElementSurface& surface = (bFirstOrder ? description.pFirstOrderSurfaces : description.pSurfaces)[iSurface];
    *ppubLocalNodes = surface.aubNodes;
    return surface.ubNumNodes;
}
