#pragma once

// KRDataFEMPart: one part of a geometry: an element block over a node array,
// or a polygon surface given as an indexed face set, with an optional
// transformation. The part holds counted references on its block, nodes and
// face set, which several parts and states may share; its geometry holds it
// and is named by a back pointer that the geometry sets and clears.
//
// Version counters: the part counts changes of its node array, element block
// and face set (the setters and the geometry's displace and scale
// operations raise them). Whatever derives data from a part records them and
// rebuilds when they differ. The element search tree also records the
// block's and the node array's own versions, because changes made through
// the block or the node array (a reader refilling connectivity, positions
// moved in place) do not pass through the part's counters.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "zvlRef.h"

class KRAABBFEMElementsTree;
class KRCutPlaneParameters;
struct KRCutSurfaceResult;
class KRDataPartScalarResult;
class KRDataPartVectorResult;
class KRFeatureExtractionResult;
class KRIsecSurfBuffer;
class KRIsoSurfaceParameters;
class KRIsoVolumeParameters;
class KRRealArray;
class KRSurfaceIntersector;
class KRUbyteArray;
class KRVectorArray;
class KRDataFEMElements;
class KRDataFEMGeometry;
class KRElementCornerRuns;
class KRDataSet;
class KRElement;
class KRIFS;
class KRIntArray;
class KRMatrix4;
class KRNode;
class KRNodes;
class KRPartitioner;
class KRVector;

// Ties a part to the file blocks it was read from; the readers match result,
// set and transformation blocks to parts through it. All -1 when unset.
struct KRPartInterfaceInfo
{
    int iElementBlockID = -1;
    int iIFSBlockID = -1;
    int iNodeBlockID = -1;
    int iSpare1 = -1;
    int iSpare2 = -1;
};

class KRDataFEMPart : public KRRefCountClass
{
public:
    KRDataFEMPart();
    ~KRDataFEMPart() override;

    KRDataFEMPart(const KRDataFEMPart&) = delete;
    KRDataFEMPart& operator=(const KRDataFEMPart&) = delete;

    // ------------------------------------------------------------------
    // Identity and owner

    int GetID() const { return m_iID; }
    void SetID(int iID);
    // (owner geometry id or -1, part id).
    KRPartID GetPartID() const;
    // The owner's id; -1 (asserted) without an owner.
    int GetGeometryID() const;
    // This part's slot in its owner; -1 (asserted) without an owner or when
    // the owner does not hold it.
    int GetFEMGeoPartIndex() const;
    KRDataFEMGeometry* GetOwnerGeometry() const { return m_pParentGeometry; }
    // Called by the geometry only.
    void SetOwnerGeometry(KRDataFEMGeometry* pGeometry) { m_pParentGeometry = pGeometry; }

    // ------------------------------------------------------------------
    // Content. Each setter references the new object, releases the old one
    // and raises its counter, also when the same object is set again.

    KRDataFEMElements* GetElements() { return m_pElements; }
    const KRDataFEMElements* GetElements() const { return m_pElements; }
    int GetNumElements() const;
    void SetElements(KRDataFEMElements* pElements);

    KRNodes* GetNodes() { return m_pNodes; }
    const KRNodes* GetNodes() const { return m_pNodes; }
    int GetNumNodes() const;
    void SetNodes(KRNodes* pNodes);

    KRIFS* GetIFS() { return m_pIFS; }
    const KRIFS* GetIFS() const { return m_pIFS; }
    void SetIFS(KRIFS* pIFS);

    void IncreaseElementVersion() { ++m_iElementVersion; }
    void IncreaseNodeVersion() { ++m_iNodeVersion; }
    void IncreaseIFSVersion() { ++m_iIFSVersion; }
    int GetNodeVersion() const { return m_iNodeVersion; }
    void SetNodeVersion(int iVersion) { m_iNodeVersion = iVersion; }
    int GetElementVersion() const { return m_iElementVersion; }
    void SetElementVersion(int iVersion) { m_iElementVersion = iVersion; }
    int GetIFSVersion() const { return m_iIFSVersion; }
    void SetIFSVersion(int iVersion) { m_iIFSVersion = iVersion; }

    // Null while the part is not transformed. The first set creates the
    // part's own matrix; it is never removed again.
    const KRMatrix4* GetTransformationMatrix() const { return m_pTransformationMatrix; }
    void SetTransformationMatrix(const KRMatrix4& matrix);

    KRPartInterfaceInfo GetInterfaceInfo() const { return m_interfaceInfo; }
    void SetInterfaceInfo(KRPartInterfaceInfo info) { m_interfaceInfo = info; }

    // ------------------------------------------------------------------
    // Element search tree over the part's block and a given node array (the
    // part's own or displaced positions).

    // Null until built.
    KRAABBFEMElementsTree* GetSearchTree() { return m_pSearchTree; }
    const KRAABBFEMElementsTree* GetSearchTree() const { return m_pSearchTree; }
    // Keeps the tree while it was built over the same node array and nothing
    // it was built from changed since; otherwise builds it anew. True.
    bool CreateSearchTree(const KRNodes* pNodes);
    // Deletes the tree; the next CreateSearchTree builds.
    void DeleteSearchTree();

    // ------------------------------------------------------------------
    // Records

    // Type, connectivity, id, global index and user properties of element
    // iIndex; with bNodeIDs the connectivity holds node ids (-1 where the
    // nodes carry none), else with bNodeRecords the element holds copies of
    // its nodes. False without elements or nodes.
    [[nodiscard]] bool GetElement(int iIndex, KRElement* pElement, bool bNodeIDs, bool bNodeRecords) const;
    // Position, id and source index of node iIndex; false without nodes.
    [[nodiscard]] bool GetNode(int iIndex, KRNode* pNode) const;

    // ------------------------------------------------------------------
    // Set extraction (Algorithms/KRODataFEMPartExtractSet.cpp: beside the
    // partitioners it drives)

    // Appends to the element set, in index order and without sorting or a
    // duplicate check (the owner sorts the set afterwards), every element
    // that lies in the partitioner's region: the elements that the flags let
    // through ((flag & mask) == criterion; all without flags), tested at the
    // given node positions (the part's own nodes when null). True.
    [[nodiscard]] bool ExtractSet(const KRPartitioner* pPartitioner, KRDataSet* pSet, const unsigned char* pubFlags,
                                  unsigned char ubMask, unsigned char ubCriterion, const KRNodes* pNodes) const;

    // ------------------------------------------------------------------
    // Intersection surfaces (Algorithms/KRODataFEMPartIntersect.cpp: beside
    // the intersectors and the feature record it drives)

    // The cut of the part by a plane at the given node positions, with the
    // scalars, vectors and contour values mapped onto it (each optional):
    // a new result the caller owns, or null when there is no node array or
    // the plane cuts nothing.
    KRFeatureExtractionResult* ComputeCutPlane(const KRCutPlaneParameters& params,
                                               KRFEMResultMappingType scalarMapping,
                                               KRFEMResultMappingType vectorMapping, const KRNodes& nodes,
                                               const unsigned char* pubElementFlags, const KRRealArray* pafScalars,
                                               const KRVectorArray* paVectors, KRFEMResultMappingType contourMapping,
                                               const KRRealArray* pafContours) const;
    // Fills the result with the surface the intersector describes over the
    // elements that the flags let through; true when a polygon resulted.
    [[nodiscard]] bool ComputeIntersectionSurface(KRFeatureExtractionResult* pExtRes,
                                                  const KRSurfaceIntersector* pIntersector,
                                                  const unsigned char* pubElementFlags, unsigned char ubMask,
                                                  unsigned char ubValue) const;
    // The merged polygon lists of the whole part; false when a range fails.
    [[nodiscard]] bool FindIntersectionsAndGenSurf(const KRSurfaceIntersector& intersector,
                                                   const unsigned char* pubElementFlags, unsigned char ubMask,
                                                   unsigned char ubValue, KRVectorArray* paRetNodes,
                                                   KRIntArray* paiRetConn, KRUbyteArray* paubRetNumVertsInPoly,
                                                   KRIntArray* paiRetSourcElIndices, KRRealArray* pafRetScalars,
                                                   KRVectorArray* paRetVectors, KRRealArray* pafRetContours) const;
    // Appends the polygons of elements iFirstElIdx to iLastElIdx (inclusive)
    // to a buffer.
    [[nodiscard]] bool FindIntersectionsAndGenSurfElementRange(const KRSurfaceIntersector& intersector, int iFirstElIdx,
                                                               int iLastElIdx, const unsigned char* pubElementFlags,
                                                               unsigned char ubMask, unsigned char ubValue,
                                                               KRIsecSurfBuffer* pBuffer,
                                                               int* piMaxNumEdgesIntersected) const;
    // Appends the polygon of one element to a buffer: its vertex count, or 0
    // when it yields none.
    int CreateIntersectionPolyOneElement(int iMinNumVertices, const KRSurfaceIntersector& intersector,
                                         int iElementIdx, const KRUbyteArray* paubEdgesIntersected,
                                         int iHardTabIndex, KRIsecSurfBuffer* pBuffer) const;

    // ------------------------------------------------------------------
    // Isosurfaces (Algorithms/KRODataFEMPartIsoSurface.cpp)

    // The part's share of an isosurface: a new result the caller owns, or
    // null (see the source for when).
    KRFeatureExtractionResult* ComputeIsoSurface(const KRIsoSurfaceParameters& params,
                                                 KRFEMResultMappingType computeScalarMapping,
                                                 KRFEMResultMappingType mapScalarMapping,
                                                 KRFEMResultMappingType vectorMapping, const KRNodes& nodes,
                                                 const KRRealArray* pafIsoSclField,
                                                 const unsigned char* pubElementFlags,
                                                 const KRRealArray* pafScalars, const KRVectorArray* paVectors,
                                                 KRFEMResultMappingType contourMapping,
                                                 const KRRealArray* pafContours) const;
    // The isosurface of per-element values, made of the element faces
    // between elements on opposite sides of the iso value.
    void ComputePerElementIsoSurface(KRFeatureExtractionResult* pExtRes, const KRIsoSurfaceParameters& params,
                                     KRFEMResultMappingType computeScalarMapping,
                                     KRFEMResultMappingType mapScalarMapping, KRFEMResultMappingType vectorMapping,
                                     const KRNodes& nodes, const KRRealArray* pafIsoSclField,
                                     const unsigned char* pubElementFlags, const KRRealArray* pafScalars,
                                     const KRVectorArray* paVectors) const;

    // ------------------------------------------------------------------
    // Isovolume hulls (KRODataFEMPartHull.cpp)

    // The value of an array under a mapping for an element and a global node
    // index; DBL_MAX when the array lacks it (also when the position lies past
    // the array) or the mapping is not nodes, elements or element nodes.
    double GetScalarValue(KRFEMResultMappingType mapping, const KRRealArray* pafValues, int iElementIndex,
                          int iNodeIndex) const;
    // The same for vectors; the undefined vector where there is none.
    KRVector GetVectorValue(KRFEMResultMappingType mapping, const KRVectorArray* paVectors, int iElementIndex,
                            int iNodeIndex) const;
    // The point on the edge a-b of the element where the iso field takes the
    // target value (t unclamped, from the node with the lower value), and
    // the mapped scalar and vector blended alike into the optional outputs.
    KRVector InterpolateNode(KRFEMResultMappingType isoMapping, const KRRealArray* pafIsoSclField,
                             const KRNodes& nodes, int iElementIndex, int iNodeA, int iNodeB, double fValue,
                             KRFEMResultMappingType mapScalarMapping, const KRRealArray* pafScalars,
                             double* pfScalar, KRFEMResultMappingType vectorMapping, const KRVectorArray* paVectors,
                             KRVector* pVector) const;
    // The element faces, or clipped pieces of the outer faces, that lie in
    // [fLower, fUpper] of the iso field: three positions, the mapped values
    // and one source element per triangle. True when a triangle was made;
    // empty outputs stay untouched.
    [[nodiscard]] bool GenerateHullTriangles(const KRNodes& nodes, double fLower, double fUpper,
                                             KRFEMResultMappingType isoMapping, const KRRealArray* pafIsoSclField,
                                             KRFEMResultMappingType mapScalarMapping, const KRRealArray* pafScalars,
                                             KRFEMResultMappingType vectorMapping, const KRVectorArray* paVectors,
                                             const unsigned char* pubElementFlags, unsigned char ubMask,
                                             unsigned char ubCriterion, KRVectorArray* pHullTriangleNodes,
                                             KRRealArray* pHullMapScalarArray, KRVectorArray* pHullMapVectorArray,
                                             KRIntArray* pHullSourceIndices) const;

    // (Algorithms/KRODataFEMPartIsoVolume.cpp)
    // The part's share of an isovolume: the isosurfaces at the two bounds
    // (not for element values) and the hull triangles, in that order, with
    // the mapped values; no line segments. A new result the caller owns, or
    // null when nothing resulted or the inputs give nothing to cut.
    KRFeatureExtractionResult* ComputeIsoVolume(const KRIsoVolumeParameters& params,
                                                KRFEMResultMappingType computeScalarMapping,
                                                KRFEMResultMappingType mapScalarMapping,
                                                KRFEMResultMappingType vectorMapping, const KRNodes& nodes,
                                                const KRRealArray* pafIsoSclField,
                                                const unsigned char* pubElementFlags, const KRRealArray* pafScalars,
                                                const KRVectorArray* paVectors) const;

    // ------------------------------------------------------------------
    // Resampling onto cut surfaces (KRODataFEMPartResample.cpp)

    // Writes the part's scalar and vector results (each optional), sampled
    // at the cut surface's nodes (taken into the part's coordinates by the
    // matrix when given), into the cut surface's fringes and vectors, sized
    // to its node count first. Nodes in no element of the part keep their
    // values. The element nodes are pFEMPartNodes when given, else the
    // part's own. False without elements.
    [[nodiscard]] bool ResampleResults(KRCutSurfaceResult* pCutSurface, const KRMatrix4* pMatrix,
                                       const KRDataPartScalarResult* pScalarResult,
                                       const KRDataPartVectorResult* pVectorResult, const KRNodes* pFEMPartNodes) const;

    // The corner points of a cut polygon in convex order about the unit
    // normal of the cut (krgraham::GrahamScan); empty when they form no hull.
    static KRIntArray GrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal);

private:
    // FindIntersectionsAndGenSurfElementRange with the corner runs a
    // whole-part computation builds as it scans (null: the block's own).
    [[nodiscard]] bool IntersectElementRange(const KRSurfaceIntersector& intersector, int iFirstElIdx, int iLastElIdx,
                                             const unsigned char* pubElementFlags, unsigned char ubMask,
                                             unsigned char ubValue, KRIsecSurfBuffer* pBuffer,
                                             int* piMaxNumEdgesIntersected, KRElementCornerRuns* pBuilding) const;
    // Whether the tree matches the given node array and what the part, its
    // block and that array look like now.
    [[nodiscard]] bool SearchTreeIsCurrent(const KRNodes* pNodes) const;

    int m_iID;
    KRDataFEMGeometry* m_pParentGeometry;
    KRMatrix4* m_pTransformationMatrix;
    KRDataFEMElements* m_pElements;
    KRNodes* m_pNodes;
    KRIFS* m_pIFS;
    KRPartInterfaceInfo m_interfaceInfo;
    int m_iNodeVersion;
    int m_iElementVersion;
    int m_iIFSVersion;
    KRAABBFEMElementsTree* m_pSearchTree;
    int m_iSearchTreeNodeVersion;
    int m_iSearchTreeElementVersion;
    zvl::cref<KRNodes> m_searchTreeNodes;
    // What the tree was built from beyond the part's counters: the block (held,
    // since the tree reads it through a plain pointer) and the own versions of
    // the block and the node array.
    zvl::cref<KRDataFEMElements> m_searchTreeElements;
    unsigned int m_uiSearchTreeBlockVersion;
    int m_iSearchTreeNodesVersion;
};

// Positions within a face's node list of the corners 0, 1 and 2 of triangle
// iTriangle of a face of iNumFaceNodes nodes: the fixed splits of six- and
// eight-node faces, else a fan from the first node.
void GetTriangleLocalCoords(int iTriangle, int iNumFaceNodes, int* piCorner0, int* piCorner1, int* piCorner2);
