#pragma once

// Walks over the polygons of one surface (seen through KRSP_IFS) from a start
// point toward a target point and records the polyline it follows, each
// point with the mesh node or mesh edge it lies on and the polygons around it.
// A step either follows a mesh edge that points at the target (within 3.5
// degrees) or crosses a polygon toward it; the surface path runs two of
// these toward each other and re-aims them before every step.

#include "DisplayQueries/KROIFSPathData.h"
#include "Foundation/KROMatrix4.h"

#include "zvlRef.h"

class KRPart;
class KRSP_IFS;
namespace zvl { class Logger; }

class KRIFSTraverser
{
public:
    enum KRIFSTraversalStatus
    {
        KR_TRAVERSAL_TARGET_REACHED = 0,
        KR_TRAVERSAL_CONTINUE = 1,
        KR_TRAVERSAL_FAILED = 2
    };

    // Error codes of a failed walk.
    static constexpr int kErrorNoAdjacency = 94000;
    static constexpr int kErrorStuck = 94001;
    static constexpr int kErrorCycle = 94002;
    static constexpr int kErrorNoContinuation = 94003;
    // The walk took more steps than any walk over its surface can need
    // (StepLimit): it circles without going straight back.
    static constexpr int kErrorStepLimit = 94004;

    KRIFSTraverser(const KRSP_IFS* pIFS, int iStartNodeIdx, int iStartPolygon, const KRVector& startPoint,
                   const KRVector& targetPoint, bool bReversed);
    ~KRIFSTraverser();
    KRIFSTraverser(const KRIFSTraverser&) = delete;
    KRIFSTraverser& operator=(const KRIFSTraverser&) = delete;

    void SetTargetNode(const KRVector& target);
    const KRVector& GetCurrentNode() const { return m_currentPoint; }
    KRIFSTraversalStatus TraverseStep();
    int GetErrorCode() const { return m_iErrorCode; }
    void CleanupAbortedPath();
    bool IsReversed() const { return m_bReversed; }

    KRSP_IFS* GetIFS() { return const_cast<KRSP_IFS*>(m_pIFS); }
    const KRSP_IFS* GetIFS() const { return m_pIFS; }
    const KRPart* GetPart() const;
    bool IsPartBased() const;
    const KRVector& TransformNode(const KRVector& node, KRVector& transformed) const;

    // Steps a walk over this traverser's surface may take before it fails
    // with kErrorStepLimit.
    int GetStepLimit();

    // Feature surfaces only: the recorded elements become the cut part's
    // elements, and node and edge indices the cut part's nodes where a point
    // lies on an element node or edge (else -1).
    void ConvertPathNodeIndicesToPartNodeIndices();
    // The running element-surface index of the part's element surface that
    // holds the point, or -1.
    int PointElementSurfaceIndex(int iPointIndex) const;

    bool IsPointOnMeshNode(int iPointIndex) const;
    bool IsPointOnMeshEdge(int iPointIndex) const;
    bool IsPointOnMeshElementSurface(int iPointIndex) const;

    KRIFSPathData m_path;

private:
    void UpdateTraversalDirection();
    bool FindAdjacentPolygonsAndNodes();
    int FindAlignedEdge() const;
    KRNodeOnEdge FindPolygonEdgePiercing() const;
    bool KRMyIntersectPolygonEdge(const KRVector& origin, const KRVector& dir, const int* piCorners, int iNumCorners,
                                  const KRVector* pNodes, const int* piExcludedEdge, KRVector* pPoint,
                                  int* piCorner0, int* piCorner1) const;
    void AddCurrentNode();
    KRIFSTraversalStatus AcceptAlignedEdge(int iEntry);
    KRIFSTraversalStatus AcceptEdgePiercing(const KRNodeOnEdge& edge);

    // Corners of every polygon and the polygons at every node, built once by
    // counting: the walk looks up the polygons around a node instead of
    // rescanning the whole surface each time its reference node changes.
    void BuildPolygonTables();
    int NumCorners(int iPolygon) const;
    const int* Corners(int iPolygon) const;
    KRVector PolygonNormal(int iPolygon) const;
    int OtherEndOfPiercedEdge() const;
    // Reason, one or two numbers, then the part's id.
    void LogFailure(const char* pszFormat, const char* pszReason, int iArg0, int iArg1, bool bTwoArgs) const;

    int m_iErrorCode = 0;
    zvl::ref<zvl::Logger> m_logger;
    const KRSP_IFS* m_pIFS = nullptr;
    const KRVector* m_pNodes = nullptr;
    int m_iNumNodes = 0;
    bool m_bReversed = false;
    bool m_bTransform = false;
    KRMatrix4 m_transform;
    KRVector m_startPoint;
    KRVector m_targetPoint;
    KRVector m_direction;
    KRIntArray m_aiAdjacentNodes;
    KRIntArray m_aiAdjacentPolygons;
    KRIntArray m_aiNodeAssociatedPolygons;
    KRVector m_currentPoint;
    int m_iCurrentNodeIdx = -1;
    int m_iPreviousNodeIdx = -1;
    int m_piCurrentPiercedEdge[2] = {-1, -1};
    int m_iCurrentPolygon = -1;
    bool m_bOnNode = false;
    int m_iCycleCounter = 0;
    int m_iStuckCounter = 0;
    int m_iStepBudget = 512;
    int m_iNumSteps = 0;
    int m_iStepLimit = 0;

    bool m_bTablesBuilt = false;
    KRIntArray m_aiCornerStart;   // per polygon + 1
    KRIntArray m_aiCorners;       // node of every corner; a polygon with a node out of range has none
    KRIntArray m_aiNodeStart;     // per node + 1
    KRIntArray m_aiNodePolygons;  // polygons at each node, ascending
    KRIntArray m_aiNodeCorner;    // the node's first corner in that polygon
};
