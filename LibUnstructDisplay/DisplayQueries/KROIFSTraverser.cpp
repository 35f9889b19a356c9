// Surface walker. Each step starts from a reference mesh node (the node the
// walker stands on, or one end of the edge it stands on) and its adjacency:
// the polygons at that node and, per polygon, the next and previous corner.
// First choice is a mesh edge within 3.5 degrees of the direction to the
// target (the walk then ends on that edge's far node); else the walk crosses
// one of the candidate polygons along the direction projected into its plane
// and ends on the edge it leaves through, snapped to that edge's nearer end
// when it lies within 2% of the edge length. Both found: the one nearer to the
// target wins. Cycles, stalls and dead ends end the walk with an error code.
//
// The cycle test only sees a walk going straight back to the node it came
// from; a walk can also circle (bouncing across one triangle whose exit edge
// ends on a different node each round, say). Every step therefore counts
// against a limit derived from the surface's size (StepLimit), and a walk
// beyond it fails with its own error code.
//
// The adjacency comes from two tables built once by counting (corners per
// polygon, polygons per node, in polygon order), so a step costs the size of
// the node's neighbourhood, not of the surface.

#include "DisplayQueries/KROIFSTraverser.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROPlane.h"
#include "DisplayQueries/KROSP_FeatureExtractionResultIFS.h"
#include "DisplayQueries/KROSP_PartIFS.h"
#include "Foundation/KROVectorArray.h"
#include "DisplayQueries/KROSP_IFS.h"
#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Single-precision literals of the walker's tolerances, widened.
constexpr double kTraverserTargetEps = static_cast<double>(1e-4f);
// Used as an absolute distance when points are compared, but scaled by the part's largest extent
// when PointElementSurfaceIndex measures the distance to a plane.
constexpr double kTraverserNodeEps = static_cast<double>(1e-6f);
constexpr double kTraverserSnapFraction = static_cast<double>(0.02f);
// Compared with 1 minus the cosine between two unit vectors: 3 degrees gives 0.00137 and passes, 4
// degrees gives 0.00244 and does not.
constexpr double kTraverserAlignTolerance = static_cast<double>(0.0018652016f); // 1 - cos 3.5 degrees

KRVector KRTraverserNormalized(const KRVector& v)
{
    KRVector r = v;
    r.Normalize();
    return r;
}
} // namespace

// The start node comes in the surface's original numbering and is converted to the welded one,
// which the rest of the walk uses. Start and target point must be in transformed space, because
// they are compared with nodes that have gone through TransformNode.
KRIFSTraverser::KRIFSTraverser(const KRSP_IFS* pIFS, int iStartNodeIdx, int iStartPolygon, const KRVector& startPoint,
                               const KRVector& targetPoint, bool bReversed)
    : m_pIFS(pIFS), m_bReversed(bReversed), m_startPoint(startPoint)
{
    m_logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
    ZVL_ASSERT(m_pIFS);
    m_iCurrentNodeIdx = m_pIFS ? m_pIFS->OrigToWeldedIndex(iStartNodeIdx) : -1;
    // No valid node has this index, so the first step from a valid start node sees a changed
    // reference node and collects its adjacency.
    m_iPreviousNodeIdx = -1;
    m_iCurrentPolygon = iStartPolygon;
    const KRMatrix4* pMatrix = m_pIFS ? m_pIFS->GetTransformationMatrix() : nullptr;
    if (pMatrix && !pMatrix->IsIdentity())
    {
        m_bTransform = true;
        m_transform = *pMatrix;
    }
    else
    {
        m_bTransform = false;
        m_transform.LoadIdentity();
    }
    m_pNodes = m_pIFS ? m_pIFS->GetNodePtr() : nullptr;
    m_iNumNodes = m_pIFS && m_pNodes ? m_pIFS->GetNumNodes() : 0;
    ZVL_ASSERT_AS(m_iCurrentNodeIdx >= 0, "iStartNodeIdx >= 0");
    ZVL_ASSERT_AS(m_iCurrentNodeIdx < m_iNumNodes, "iStartNodeIdx < m_pIFS->GetNumNodes()");
    m_bOnNode = false;
    // A start node out of range has no polygons: the first step fails with
    // "No adjacent entities found".
    if (m_iCurrentNodeIdx >= 0 && m_iCurrentNodeIdx < m_iNumNodes)
    {
        KRVector tmp;
        // If the start point coincides with the start node, the walk begins on that node and the
        // start polygon is dropped, as AddCurrentNode expects no polygon there. Otherwise the
        // walker stands inside the start polygon and the node serves only as reference for the
        // adjacency.
        if (KRSurfacePathUtil::VectorEquality(startPoint, TransformNode(m_pNodes[m_iCurrentNodeIdx], tmp),
                                              kTraverserNodeEps))
        {
            m_bOnNode = true;
            m_iCurrentPolygon = -1;
        }
    }
    // Must be set before the target, since SetTargetNode derives the direction from the current
    // point.
    m_currentPoint = startPoint;
    SetTargetNode(targetPoint);
}

KRIFSTraverser::~KRIFSTraverser() = default;

const KRPart* KRIFSTraverser::GetPart() const
{
    return m_pIFS ? m_pIFS->GetPart() : nullptr;
}

bool KRIFSTraverser::IsPartBased() const
{
    return m_pIFS && m_pIFS->IsPartBased();
}

// Returns either the node itself or the caller's scratch vector, so the result is valid only while
// that vector lives and is not reused. Code that holds two results at once needs two scratch
// vectors, as KRMyIntersectPolygonEdge does with ta and tb.
const KRVector& KRIFSTraverser::TransformNode(const KRVector& node, KRVector& transformed) const
{
    if (!m_bTransform)
        return node;
    transformed = node;
    transformed.TransformPoint(m_transform);
    return transformed;
}

// Can also redirect a walk under way: position, path and counters stay, only the direction is
// worked out anew.
void KRIFSTraverser::SetTargetNode(const KRVector& target)
{
    m_targetPoint = target;
    UpdateTraversalDirection();
}

// Sets the unit direction to the target, or the exact zero vector as the sign of arrival, which
// TraverseStep tests for. It reads the current point and the last recorded one, so both must be up
// to date before the call.
void KRIFSTraverser::UpdateTraversalDirection()
{
    if (KRSurfacePathUtil::VectorEquality(m_targetPoint, m_currentPoint, kTraverserTargetEps))
    {
        m_direction = KRVector(0, 0, 0);
        return;
    }
    if (m_path.avPoints.GetNumItems() > 0)
    {
        // The last recorded point is the one the walker has just left, because the accept methods
        // record before they move. A last step of 50 with 0.04 still to go gives 1250 and counts
        // as arrived. Coinciding points returned above, so b is not zero.
        const double a = (m_path.avPoints[m_path.avPoints.GetNumItems() - 1] - m_currentPoint).Length();
        const double b = (m_targetPoint - m_currentPoint).Length();
        // The target is a thousand times closer than the last step was long.
        if (a / b > 1000.0)
        {
            m_direction = KRVector(0, 0, 0);
            return;
        }
    }
    m_direction = KRTraverserNormalized(m_targetPoint - m_currentPoint);
}

// Builds two tables in compressed form: the corners of polygon p lie from m_aiCornerStart[p] up to
// m_aiCornerStart[p + 1], and the polygons of a node are addressed the same way through
// m_aiNodeStart. Both start tables need one entry more than there are items, so that the last
// range has an end.
void KRIFSTraverser::BuildPolygonTables()
{
    m_bTablesBuilt = true;
    const int iNumPolygons = m_pIFS ? m_pIFS->GetNumPolygons() : 0;
    m_aiCornerStart.Alloc(iNumPolygons + 1, -1, true);
    m_aiCornerStart[0] = 0;
    m_aiCorners.SetNumItems(0);
    for (int p = 0; p < iNumPolygons; ++p)
    {
        const KRIntArray aiConn = m_pIFS->GetPolygonConnects(p);
        bool bValid = true;
        for (int j = 0; j < aiConn.GetNumItems(); ++j)
            bValid = bValid && aiConn[j] >= 0 && aiConn[j] < m_iNumNodes;
        // A polygon with a node out of range keeps its index but gets an empty range. With 4
        // nodes, the polygons (0,1,2), (2,1,99), (1,3,2) give the starts 0, 3, 3, 6. Later code
        // can therefore index nodes by corner without checking.
        if (bValid)
            m_aiCorners.AddGrow(aiConn);
        m_aiCornerStart[p + 1] = m_aiCorners.GetNumItems();
    }
    // Count, then fill: entries of a node come in polygon order, one per
    // polygon (its first corner with that node).
    m_aiNodeStart.Alloc(m_iNumNodes + 1, -1, true);
    int* piStart = m_aiNodeStart.GetDataPtr();
    for (int i = 0; i <= m_iNumNodes; ++i)
        piStart[i] = 0;
    const int* piCorners = m_aiCorners.GetDataPtr();
    // Tells whether corner j is the first one of polygon p with its node. A polygon that names a
    // node twice, such as (5,5,7), is then entered once for node 5. The counting and the filling
    // pass must use the same test, or the slots would not match the counts.
    auto firstCornerOf = [&](int p, int j) {
        for (int k = m_aiCornerStart[p]; k < m_aiCornerStart[p] + j; ++k)
            if (piCorners[k] == piCorners[m_aiCornerStart[p] + j])
                return false;
        return true;
    };
    // Counts go one place to the right, so that the running sum turns them into start offsets in
    // place. The polygons (0,1,2) and (1,3,2) give the counts 1, 2, 2, 1 for nodes 0 to 3 and the
    // starts 0, 1, 3, 5, 6.
    for (int p = 0; p < iNumPolygons; ++p)
        for (int j = 0; j < NumCorners(p); ++j)
            if (firstCornerOf(p, j))
                ++piStart[piCorners[m_aiCornerStart[p] + j] + 1];
    for (int i = 0; i < m_iNumNodes; ++i)
        piStart[i + 1] += piStart[i];
    const int iNumEntries = piStart[m_iNumNodes];
    m_aiNodePolygons.Alloc(iNumEntries, -1, true);
    m_aiNodeCorner.Alloc(iNumEntries, -1, true);
    // The next free slot per node, advanced while filling; a copy, because the start table itself
    // must stay unchanged.
    KRIntArray aiFill;
    aiFill.Alloc(m_iNumNodes, -1, true);
    for (int i = 0; i < m_iNumNodes; ++i)
        aiFill[i] = piStart[i];
    for (int p = 0; p < iNumPolygons; ++p)
        for (int j = 0; j < NumCorners(p); ++j)
            if (firstCornerOf(p, j))
            {
                const int iNode = piCorners[m_aiCornerStart[p] + j];
                const int iSlot = aiFill[iNode]++;
                m_aiNodePolygons[iSlot] = p;
                m_aiNodeCorner[iSlot] = j;
            }

    // Every step that does not end the walk records one point, on a mesh node
    // or on a mesh edge. A walk that does not circle stands on each node at
    // most once and crosses each edge at most once from either side; the
    // surface has no more edges than polygon corners. Steps that keep their
    // reference node are further capped by the step budget (512), and the
    // first and the last step add one each. So no walk that ends needs more
    // than 2 * (nodes + corners) + 512 + 2 steps; counted in 64 bits.
    const long long llLimit = 2LL * (static_cast<long long>(m_iNumNodes) + m_aiCorners.GetNumItems()) + 512 + 2;
    // Clamped before the cast, so a huge surface gets the largest int and not a wrapped value. A
    // surface of 4 nodes and 6 corners gets 2 * 10 + 514 = 534 steps.
    m_iStepLimit = static_cast<int>(std::min<long long>(llLimit, INT_MAX));
}

// The limit depends on the corner table, so the first call builds the tables when no step has done
// so yet.
int KRIFSTraverser::GetStepLimit()
{
    if (!m_bTablesBuilt)
        BuildPolygonTables();
    return m_iStepLimit;
}

// Gives 0 for an index out of range as well as for a polygon whose range was left empty. Corners
// does no such check, so a count above 0 has to be established before its pointer is read.
int KRIFSTraverser::NumCorners(int iPolygon) const
{
    if (iPolygon < 0 || iPolygon + 1 >= m_aiCornerStart.GetNumItems())
        return 0;
    return m_aiCornerStart[iPolygon + 1] - m_aiCornerStart[iPolygon];
}

const int* KRIFSTraverser::Corners(int iPolygon) const
{
    return m_aiCorners.GetDataPtr() + m_aiCornerStart[iPolygon];
}

// Cross product of the edges from corner 0 to corner 1 and to the last corner, not normalized. Its
// length grows with the area these edges span, so a larger polygon weighs more when
// FindAlignedEdge adds two normals. Callers first rule out polygons with two or fewer corners.
KRVector KRIFSTraverser::PolygonNormal(int iPolygon) const
{
    const int n = NumCorners(iPolygon);
    const int* pi = Corners(iPolygon);
    const KRVector& p0 = m_pNodes[pi[0]];
    return (m_pNodes[pi[1]] - p0) ^ (m_pNodes[pi[n - 1]] - p0);
}

// Refills the three adjacency lists for the current reference node. Each polygon adds two entries,
// its next and its previous corner, so a neighbour across an edge shared by two polygons is listed
// twice, once per polygon. FindAlignedEdge, FindPolygonEdgePiercing and AddCurrentNode rely on
// this to find the polygons on both sides of an edge.
bool KRIFSTraverser::FindAdjacentPolygonsAndNodes()
{
    if (!m_bTablesBuilt)
        BuildPolygonTables();
    m_aiAdjacentNodes.SetNumItems(0);
    m_aiAdjacentPolygons.SetNumItems(0);
    m_aiNodeAssociatedPolygons.SetNumItems(0);
    m_aiAdjacentNodes.ReserveCapacity(8);
    m_aiAdjacentPolygons.ReserveCapacity(8);
    m_aiNodeAssociatedPolygons.ReserveCapacity(8);
    if (m_iCurrentNodeIdx >= 0 && m_iCurrentNodeIdx < m_iNumNodes)
    {
        for (int e = m_aiNodeStart[m_iCurrentNodeIdx]; e < m_aiNodeStart[m_iCurrentNodeIdx + 1]; ++e)
        {
            const int p = m_aiNodePolygons[e];
            const int j = m_aiNodeCorner[e];
            const int n = NumCorners(p);
            const int* pi = Corners(p);
            m_aiAdjacentPolygons.AddGrow(p);
            // For the polygon (4,7,9) and current node 7, j is 1: the next corner is 9 and the
            // previous one 4.
            m_aiAdjacentNodes.AddGrow(pi[(j + 1) % n]);
            m_aiNodeAssociatedPolygons.AddGrow(p);
            // Adding n before the remainder keeps the index from going negative when j is 0.
            m_aiAdjacentNodes.AddGrow(pi[(j + n - 1) % n]);
            m_aiNodeAssociatedPolygons.AddGrow(p);
        }
    }
    ZVL_ASSERT(m_aiAdjacentPolygons.GetNumItems() > 0);
    ZVL_ASSERT(m_aiAdjacentNodes.GetNumItems() == m_aiNodeAssociatedPolygons.GetNumItems());
    return m_aiAdjacentPolygons.GetNumItems() > 0;
}

// Returns an index into m_aiAdjacentNodes, not a node, or -1 when no edge fits. Mesh edges can
// only be followed from a node, so a walker on an edge or inside a polygon gets -1 at once.
int KRIFSTraverser::FindAlignedEdge() const
{
    if (!m_bOnNode)
        return -1;
    const int iNum = m_aiAdjacentNodes.GetNumItems();
    int iBest = -1;
    // Lies above -DBL_MAX, the score of an entry that failed the test, so such an entry can never
    // become the best one.
    double fBest = -1e300;
    KRVector tmp;
    for (int i = 0; i < iNum; ++i)
    {
        const int iAdj = m_aiAdjacentNodes[i];
        const KRVector u = KRTraverserNormalized(TransformNode(m_pNodes[iAdj], tmp) - m_currentPoint);
        // An edge that points at the target within the tolerance is taken at once, in list order,
        // without looking for a better one.
        if (std::fabs(u * m_direction - 1.0) <= kTraverserAlignTolerance)
            return i;
        const int iPoly = m_aiNodeAssociatedPolygons[i];
        double fScore = -DBL_MAX;
        // A polygon of two corners is a line and spans no plane. It is scored by its cosine alone,
        // without the angle limit, so the walk can follow lines that do not point straight at the
        // target.
        if (NumCorners(iPoly) <= 2)
            fScore = u * m_direction;
        else
        {
            // The plane of the edge: this polygon's normal plus that of the
            // polygon on the other side of the same edge.
            KRVector n = PolygonNormal(iPoly);
            for (int j = 0; j < iNum; ++j)
                if (j != i && m_aiAdjacentNodes[j] == iAdj && NumCorners(m_aiNodeAssociatedPolygons[j]) > 2)
                {
                    n += PolygonNormal(m_aiNodeAssociatedPolygons[j]);
                    break;
                }
            n.Normalize();
            KRVector dProj = m_direction;
            if (KRSurfacePathUtil::ProjectVectorOntoPlane(dProj, n, kTraverserNodeEps))
            {
                // The angle is measured again inside the surface, so an edge can qualify although
                // the target lies well above or below it. The score still uses the unprojected
                // direction, which ranks the qualifying edges by how well they really head for the
                // target.
                dProj.Normalize();
                if (std::fabs(u * dProj - 1.0) <= kTraverserAlignTolerance)
                    fScore = u * m_direction;
            }
        }
        if (fScore > fBest)
        {
            fBest = fScore;
            iBest = i;
        }
    }
    return iBest;
}

// On a mesh edge the reference node is one of the edge's two ends, as AcceptEdgePiercing sets it.
// The other end picks out, from the node's adjacency, the polygons that share the edge.
int KRIFSTraverser::OtherEndOfPiercedEdge() const
{
    if (m_piCurrentPiercedEdge[0] == m_iCurrentNodeIdx)
        return m_piCurrentPiercedEdge[1];
    if (m_piCurrentPiercedEdge[1] == m_iCurrentNodeIdx)
        return m_piCurrentPiercedEdge[0];
    ZVL_FAIL_MSG("Unexpected program flow");
    return -1;
}

// Collects the polygons the walker may cross: all around its node, the one it stands in, or those
// sharing its edge. Each is crossed along the direction projected into its plane, and the best
// exit is returned. An iFirstNode of -1 in the result means that no polygon could be crossed.
KRNodeOnEdge KRIFSTraverser::FindPolygonEdgePiercing() const
{
    KRIntArray aiPolygons;
    if (m_bOnNode)
        aiPolygons = m_aiAdjacentPolygons;
    else if (m_piCurrentPiercedEdge[0] == -1)
        aiPolygons.AddGrow(m_iCurrentPolygon);
    else
    {
        const int k = OtherEndOfPiercedEdge();
        for (int i = 0; i < m_aiAdjacentNodes.GetNumItems(); ++i)
            if (m_aiAdjacentNodes[i] == k)
            {
                const int p = m_aiNodeAssociatedPolygons[i];
                // A polygon of two corners has the same node as next and previous corner and so
                // appears twice for one edge.
                bool bSeen = false;
                for (int j = 0; j < aiPolygons.GetNumItems() && !bSeen; ++j)
                    bSeen = aiPolygons[j] == p;
                if (!bSeen)
                    aiPolygons.AddGrow(p);
            }
        ZVL_ASSERT(aiPolygons.GetNumItems() == 1 || aiPolygons.GetNumItems() == 2);
    }
    KRNodeOnEdge best;
    for (int c = 0; c < aiPolygons.GetNumItems(); ++c)
    {
        const int p = aiPolygons[c];
        const int n = NumCorners(p);
        // Without an area there is nothing to cross; FindAlignedEdge deals with lines.
        if (n <= 2)
            continue;
        KRVector normal = PolygonNormal(p);
        normal.Normalize();
        KRVector dProj = m_direction;
        if (!KRSurfacePathUtil::ProjectVectorOntoPlane(dProj, normal, kTraverserNodeEps))
            continue;
        dProj.Normalize();
        KRVector q;
        int iC0 = -1, iC1 = -1;
        if (!KRMyIntersectPolygonEdge(m_currentPoint, dProj, Corners(p), n, m_pNodes, m_piCurrentPiercedEdge, &q,
                                      &iC0, &iC1))
            continue;
        // The cosine between the present direction and the one left from the exit to the target.
        // With the walker at 0 and the target at 10 on a line, an exit at 4 scores 1 and an exit
        // at 12, past the target, scores -1.
        const double s = KRTraverserNormalized(m_targetPoint - q) * m_direction;
        // Strictly greater, so among equal scores the polygon listed first wins.
        if (s > best.fScore)
        {
            best.iFirstNode = Corners(p)[iC0];
            best.iSecondNode = Corners(p)[iC1];
            best.point = q;
            best.fScore = s;
        }
    }
    return best;
}

// Finds the first edge, in corner order, that a ray from the origin leaves through, skipping the
// excluded one. The outputs are written only when the result is true; the corners come back as
// positions in the polygon, which the caller turns into nodes.
bool KRIFSTraverser::KRMyIntersectPolygonEdge(const KRVector& origin, const KRVector& dir, const int* piCorners,
                                              int iNumCorners, const KRVector* pNodes, const int* piExcludedEdge,
                                              KRVector* pPoint, int* piCorner0, int* piCorner1) const
{
    KRVector ta, tb;
    for (int c = 0; c < iNumCorners; ++c)
    {
        const int c1 = (c + 1) % iNumCorners;
        const int i0 = piCorners[c];
        const int i1 = piCorners[c1];
        // The walker stands on this edge and must not leave through it again. Both orders are
        // compared because neighbouring polygons may list a shared edge in opposite directions.
        // The pair (-1, -1) excludes nothing, since stored corners are never negative.
        if ((i0 == piExcludedEdge[0] && i1 == piExcludedEdge[1]) || (i0 == piExcludedEdge[1] && i1 == piExcludedEdge[0]))
            continue;
        const KRVector& a = TransformNode(pNodes[i0], ta);
        const KRVector& b = TransformNode(pNodes[i1], tb);
        // An edge that starts or ends at the origin touches the ray there without being an exit.
        // From a corner of a triangle only the opposite edge is left.
        if (KRSurfacePathUtil::VectorEquality(a, origin, kTraverserNodeEps) ||
            KRSurfacePathUtil::VectorEquality(b, origin, kTraverserNodeEps))
            continue;
        const KRVector ca = KRTraverserNormalized(a - origin);
        const KRVector cb = KRTraverserNormalized(b - origin);
        const KRVector w = KRTraverserNormalized(ca + cb);
        // By the half-angle formula this is the cosine of half the angle under which the edge is
        // seen, and w is the bisector. The ray hits the edge when it is no further from w than
        // that. An edge seen at 90 degrees gives 0.707, so directions up to 45 degrees to either
        // side pass.
        const double h = std::sqrt((1.0 + ca * cb) / 2.0);
        // Written as a negated comparison so that a NaN, say from a root of a value rounded below
        // zero, rejects the edge.
        if (!(w * dir >= h))
            continue;
        const KRVector e = KRTraverserNormalized(b - a);
        double t = 0.0;
        if (!KRSurfacePathUtil::Intersect(a, e, origin, dir, &t, nullptr))
        {
            ZVL_FAIL_MSG("Unexpected program flow");
            return false;
        }
        *pPoint = a + t * e;
        *piCorner0 = c;
        *piCorner1 = c1;
        return true;
    }
    return false;
}

// Appends the present position to the path, so it has to run before the walker moves and while the
// adjacency lists still belong to the reference node. The point is recorded as on a node, inside a
// polygon or on an edge, and each case adds one node entry and two edge entries, the proportion
// KRIFSPathData::Reverse checks for.
void KRIFSTraverser::AddCurrentNode()
{
    m_path.avPoints.AddGrow(m_currentPoint);
    // Taken before anything is appended, so it is the offset of this point's first polygon. It
    // follows the list's real length and stays right after PopLastPoint has left unused entries
    // behind.
    const int iFirst = m_path.aiAssociatedPolygons.GetNumItems();
    auto addAssociated = [&](int p) {
        m_path.aiAssociatedPolygons.AddGrow(p);
        m_path.aiAssociatedElements.AddGrow(m_pIFS->GetElementFromPolygon(p));
    };
    int iCount = 0;
    if (m_bOnNode)
    {
        ZVL_ASSERT(m_iCurrentPolygon == -1);
        ZVL_ASSERT(m_piCurrentPiercedEdge[0] == -1);
        ZVL_ASSERT(m_piCurrentPiercedEdge[1] == -1);
        m_path.aiNodeIndices.AddGrow(m_iCurrentNodeIdx);
        m_path.aiEdgeIndices.AddGrow(-1);
        m_path.aiEdgeIndices.AddGrow(-1);
        for (int i = 0; i < m_aiAdjacentPolygons.GetNumItems(); ++i, ++iCount)
            addAssociated(m_aiAdjacentPolygons[i]);
    }
    else if (m_piCurrentPiercedEdge[0] == -1)
    {
        if (m_iCurrentPolygon == -1)
            ZVL_FAIL_MSG("Unexpected program flow");
        ZVL_ASSERT(m_piCurrentPiercedEdge[1] == -1);
        m_path.aiNodeIndices.AddGrow(-1);
        m_path.aiEdgeIndices.AddGrow(-1);
        m_path.aiEdgeIndices.AddGrow(-1);
        addAssociated(m_iCurrentPolygon);
        iCount = 1;
    }
    else
    {
        ZVL_ASSERT(m_iCurrentPolygon == -1);
        m_path.aiNodeIndices.AddGrow(-1);
        m_path.aiEdgeIndices.AddGrow(m_piCurrentPiercedEdge[0]);
        m_path.aiEdgeIndices.AddGrow(m_piCurrentPiercedEdge[1]);
        // Only the polygons on either side of the edge belong to this point, not all those around
        // the reference node.
        const int k = OtherEndOfPiercedEdge();
        for (int i = 0; i < m_aiAdjacentNodes.GetNumItems(); ++i)
            if (m_aiAdjacentNodes[i] == k)
            {
                addAssociated(m_aiNodeAssociatedPolygons[i]);
                ++iCount;
            }
        const int iNumElementsAdded = iCount;
        ZVL_ASSERT(iNumElementsAdded == 2 || iNumElementsAdded == 1);
    }
    m_path.aiFirstAssociated.AddGrow(iFirst);
    m_path.aiNumAssociatedPolygons.AddGrow(iCount);
}

// Fills the placeholders in order: reason, first number, second number if bTwoArgs is set, and the
// part's id last. The format therefore needs four placeholders with two numbers and three with
// one. Without a part the id is -1.
void KRIFSTraverser::LogFailure(const char* pszFormat, const char* pszReason, int iArg0, int iArg1,
                                bool bTwoArgs) const
{
    if (!m_logger || !m_logger->isErrorEnabled())
        return;
    const KRPart* pPart = GetPart();
    const int iPartID = pPart ? pPart->GetID().iID : -1;
    zvl::String message = zvl::String(pszFormat).arg(zvl::String(pszReason)).arg(iArg0);
    if (bTwoArgs)
        message = message.arg(iArg1);
    m_logger->error(message.arg(iPartID), ZVL_CODE_LOCATION);
}

KRIFSTraverser::KRIFSTraversalStatus KRIFSTraverser::AcceptAlignedEdge(int iEntry)
{
    // Records the point being left, not the one being reached; the end point is added by the step
    // that finds the target.
    AddCurrentNode();
    const int n = m_aiAdjacentNodes[iEntry];
    // Counts moves straight back to the node the walker came from. Swinging between A and B, the
    // walk fails on the fifth return in a row; any other move sets the count back to 0. The second
    // condition leaves out steps that kept their reference node, which the stuck counter handles.
    if (n == m_iPreviousNodeIdx && m_iCurrentNodeIdx != m_iPreviousNodeIdx)
    {
        if (++m_iCycleCounter >= 5)
        {
            LogFailure("%1 at node %2 in part %3", "Detected traversal cycle", m_iCurrentNodeIdx, -1, false);
            m_iErrorCode = kErrorCycle;
            return KR_TRAVERSAL_FAILED;
        }
    }
    else
        m_iCycleCounter = 0;
    m_iPreviousNodeIdx = m_iCurrentNodeIdx;
    m_iCurrentNodeIdx = n;
    KRVector tmp;
    m_currentPoint = TransformNode(m_pNodes[n], tmp);
    m_iCurrentPolygon = -1;
    // Has to follow the change of the current point, and the recording above, because it compares
    // the two.
    UpdateTraversalDirection();
    m_bOnNode = true;
    m_piCurrentPiercedEdge[0] = m_piCurrentPiercedEdge[1] = -1;
    return KR_TRAVERSAL_CONTINUE;
}

// Moves the walker to the crossing point and makes the nearer end of the crossed edge its
// reference node. The next step then looks at the polygons around that end, which include those on
// both sides of the edge.
KRIFSTraverser::KRIFSTraversalStatus KRIFSTraverser::AcceptEdgePiercing(const KRNodeOnEdge& edge)
{
    AddCurrentNode();
    KRVector t0, t1;
    const KRVector p0 = TransformNode(m_pNodes[edge.iFirstNode], t0);
    const KRVector p1 = TransformNode(m_pNodes[edge.iSecondNode], t1);
    const KRVector d0 = edge.point - p0;
    const KRVector d1 = edge.point - p1;
    // Squared distances are enough for the comparison; at the exact middle the first node is
    // taken.
    const bool bFirst = d0 * d0 <= d1 * d1;
    const int k = bFirst ? edge.iFirstNode : edge.iSecondNode;
    const KRVector& pk = bFirst ? p0 : p1;
    if (k == m_iPreviousNodeIdx && m_iCurrentNodeIdx != m_iPreviousNodeIdx)
    {
        if (++m_iCycleCounter >= 5)
        {
            LogFailure("%1 at edge (%2|%3) in part %4.", "Detected traversal cycle", edge.iFirstNode,
                       edge.iSecondNode, true);
            m_iErrorCode = kErrorCycle;
            return KR_TRAVERSAL_FAILED;
        }
    }
    else
        m_iCycleCounter = 0;
    m_iPreviousNodeIdx = m_iCurrentNodeIdx;
    m_iCurrentNodeIdx = k;
    m_iCurrentPolygon = -1;
    // On an edge of length 10 a point 0.15 from the end is moved onto the node, as the limit is
    // 0.2; at 0.3 it stays on the edge. Snapping avoids tiny steps around a node and lets the next
    // step follow mesh edges.
    if ((edge.point - pk).Length() < kTraverserSnapFraction * (p0 - p1).Length())
    {
        m_currentPoint = pk;
        m_bOnNode = true;
        m_piCurrentPiercedEdge[0] = m_piCurrentPiercedEdge[1] = -1;
    }
    else
    {
        m_currentPoint = edge.point;
        m_bOnNode = false;
        m_piCurrentPiercedEdge[0] = edge.iFirstNode;
        m_piCurrentPiercedEdge[1] = edge.iSecondNode;
    }
    UpdateTraversalDirection();
    // The walk turns around a single node when successive crossings have the same nearer end. This
    // is normal for a few polygons of a fan, so it is only counted here and judged in the next
    // step.
    if (m_iPreviousNodeIdx == m_iCurrentNodeIdx)
        ++m_iStuckCounter;
    else
        m_iStuckCounter = 0;
    return KR_TRAVERSAL_CONTINUE;
}

// Performs one step. Its checks run in a fixed order: step limit, adjacency, arrival, standstill,
// and only then the choice of a way on. The caller repeats it while it returns
// KR_TRAVERSAL_CONTINUE; a failure leaves its reason in m_iErrorCode, which CleanupAbortedPath
// reads.
KRIFSTraverser::KRIFSTraversalStatus KRIFSTraverser::TraverseStep()
{
    // Counting comes first, so exactly the limit's number of steps is allowed. GetStepLimit also
    // builds the tables if needed, so m_iStepLimit is set when the message uses it.
    if (++m_iNumSteps > GetStepLimit())
    {
        LogFailure("%1 after %2 steps near node %3 in part %4.", "Walk did not end", m_iStepLimit, m_iCurrentNodeIdx,
                   true);
        m_iErrorCode = kErrorStepLimit;
        return KR_TRAVERSAL_FAILED;
    }
    // While the reference node stays the same its lists are still valid and are not collected
    // again.
    if (m_iCurrentNodeIdx != m_iPreviousNodeIdx && !FindAdjacentPolygonsAndNodes())
    {
        LogFailure("%1 %2 in part %3 found.", "No adjacent entities found for node", m_iCurrentNodeIdx, -1, false);
        m_iErrorCode = kErrorNoAdjacency;
        return KR_TRAVERSAL_FAILED;
    }
    // Tested after the adjacency is collected, because recording the end point needs the polygons
    // around it.
    if (m_direction == KRVector(0, 0, 0))
    {
        AddCurrentNode();
        return KR_TRAVERSAL_TARGET_REACHED;
    }
    if (m_iPreviousNodeIdx == m_iCurrentNodeIdx)
    {
        // Two limits apply to steps that keep their reference node: more than four in a row, or
        // the whole budget used up. The budget is not refilled when the node changes, so it covers
        // the walk as a whole.
        --m_iStepBudget;
        if (m_iStuckCounter > 4 || m_iStepBudget <= 0)
        {
            LogFailure("%1 %2 in part %3.", "Caught next to node", m_iCurrentNodeIdx, -1, false);
            m_iErrorCode = kErrorStuck;
            return KR_TRAVERSAL_FAILED;
        }
    }
    const int i = FindAlignedEdge();
    const KRNodeOnEdge e = FindPolygonEdgePiercing();
    const bool bEdge = e.iFirstNode != -1;
    if (i >= 0 && !bEdge)
        return AcceptAlignedEdge(i);
    if (i < 0 && bEdge)
        return AcceptEdgePiercing(e);
    if (i < 0)
    {
        // At a dead end the position reached is normally recorded too, so the path shows how far
        // the walk came.
        if (!(m_bOnNode && m_iCurrentNodeIdx == m_iPreviousNodeIdx))
            AddCurrentNode();
        LogFailure("%1 near node %2 in part %3.", "No edge or node found for traversal", m_iCurrentNodeIdx, -1, false);
        m_iErrorCode = kErrorNoContinuation;
        return KR_TRAVERSAL_FAILED;
    }
    const KRVector dn = m_targetPoint - m_pNodes[m_aiAdjacentNodes[i]];
    const KRVector de = m_targetPoint - e.point;
    // Ties go to the node.
    if (de * de < dn * dn)
        return AcceptEdgePiercing(e);
    return AcceptAlignedEdge(i);
}

// Removes the trailing points that an aborted walk added while going back and forth or standing
// still; other errors leave the path as it is. A swing A B A B A B fails with a count of 5 and is
// cut back to the first A. Call it once per walk, since the counters are not cleared and a second
// call would remove more points.
void KRIFSTraverser::CleanupAbortedPath()
{
    int iPop = 0;
    if (m_iErrorCode == kErrorCycle)
        iPop = m_iCycleCounter;
    else if (m_iErrorCode == kErrorStuck)
        iPop = m_iStuckCounter;
    for (int i = 0; i < iPop; ++i)
        m_path.PopLastPoint();
}

// Rewrites a path over a cut result in terms of the part that was cut: elements become the part's
// elements, and nodes and edges are found again by position. A surface that comes straight from a
// part already has such indices and is left alone.
void KRIFSTraverser::ConvertPathNodeIndicesToPartNodeIndices()
{
    if (IsPartBased())
        return;
    const KRSP_FeatureExtractionResultIFS* pIFS = dynamic_cast<const KRSP_FeatureExtractionResultIFS*>(m_pIFS);
    ZVL_ASSERT(pIFS);
    if (!pIFS)
        return;
    KRIntArray& aiElements = m_path.aiAssociatedElements;
    const KRIntArray& aiPolygons = m_path.aiAssociatedPolygons;
    // Must come before the loop over the points, which looks up each point's elements through
    // these new indices.
    for (int k = 0; k < aiElements.GetNumItems() && k < aiPolygons.GetNumItems(); ++k)
        aiElements[k] = pIFS->GetPartElementFromPolygon(aiPolygons[k]);

    // The cut part's elements and its undeformed nodes. Indices come from
    // files: elements and element nodes out of range are passed over.
    const KRPart* pPart = pIFS->GetPart();
    const KRDataFEMPart* pDataPart = pPart ? pPart->GetDataPart() : nullptr;
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
    const int iNumElements = pElements ? pElements->GetNumElements() : 0;
    const int iNumNodes = pNodes ? pNodes->GetNumNodes() : 0;
    const KRVector* pPositions = pNodes ? pNodes->GetNodePtr() : nullptr;
    const int iNumPoints = m_path.avPoints.GetNumItems();
    for (int i = 0; i < iNumPoints; ++i)
    {
        // The old entries refer to nodes of the cut surface and mean nothing in the part. A point
        // for which neither node nor edge is found keeps -1 throughout and counts as lying inside
        // an element.
        m_path.aiNodeIndices[i] = -1;
        m_path.aiEdgeIndices[2 * i] = m_path.aiEdgeIndices[2 * i + 1] = -1;
        const KRVector& point = m_path.avPoints[i];
        const int iFirst = m_path.aiFirstAssociated[i];
        for (int k = iFirst; k < iFirst + m_path.aiNumAssociatedPolygons[i] && k < aiElements.GetNumItems(); ++k)
        {
            const int e = aiElements[k];
            if (!pPositions || e < 0 || e >= iNumElements)
                continue;
            const int* piNodes = pElements->GetElementNodes(e);
            const int iCount = pElements->GetNumElementNodes(e);
            auto validNode = [&](int n) { return n >= 0 && n < iNumNodes; };
            for (int j = 0; j < iCount; ++j)
                if (validNode(piNodes[j]) && KRVectorsEqual(pPositions[piNodes[j]], point))
                {
                    m_path.aiNodeIndices[i] = piNodes[j];
                    break;
                }
            const KRFEMElementType eType = pElements->GetElementType(e);
            // Edges are tried only if no node has matched, so that a point at an edge's end is
            // assigned to the node. Polyhedrons are left out along with types that are not valid,
            // as the edges below are looked up by element type.
            if (m_path.aiNodeIndices[i] != -1 || eType == KRFEM_POLYHEDRONS || !KRFEMIsValidElementType(eType))
                continue;
            const int iNumEdges = KRFEMGetNumElementEdges(eType);
            for (int j = 0; j < iNumEdges; ++j)
            {
                const KRFEMElementEdge* pEdge = KRFEMGetElementEdge(eType, static_cast<unsigned char>(j));
                // An element may list fewer nodes than its type's edges refer to; such an edge is
                // skipped rather than read past the end of the node list.
                if (!pEdge || pEdge->aubNodes[0] >= iCount || pEdge->aubNodes[1] >= iCount)
                    continue;
                const int a = piNodes[pEdge->aubNodes[0]];
                const int b = piNodes[pEdge->aubNodes[1]];
                if (validNode(a) && validNode(b) && KRPointOnLineSegment(pPositions[a], pPositions[b], point))
                {
                    m_path.aiEdgeIndices[2 * i] = a;
                    m_path.aiEdgeIndices[2 * i + 1] = b;
                    break;
                }
            }
        }
    }
}

// Finds the element face on which a path point lies and returns its index counted over all
// elements of the part, or -1. The stored elements are looked up in the part, so a path over a cut
// has to go through ConvertPathNodeIndicesToPartNodeIndices first. The first matching face wins,
// in the order of the point's elements.
int KRIFSTraverser::PointElementSurfaceIndex(int iPointIndex) const
{
    const KRPart* pPart = GetPart();
    const KRDataFEMPart* pDataPart = pPart ? pPart->GetDataPart() : nullptr;
    const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    const KRNodes* pNodes = pDataPart ? pDataPart->GetNodes() : nullptr;
    if (!pElements || !pNodes || iPointIndex < 0 || iPointIndex >= m_path.avPoints.GetNumItems())
        return -1;
    KRBox box;
    if (!KRSP_PartIFS::PartBoundingBox(pPart, &box))
        return -1;
    const KRVector extent = box.Extent();
    // Makes the distance tolerance relative to the part's size: with a largest extent of 200 a
    // point may be up to 0.0002 away from the plane.
    const double fScale = std::max(extent.x, std::max(extent.y, extent.z));
    const KRVector& point = m_path.avPoints[iPointIndex];
    const int iNumElements = pElements->GetNumElements();
    const int iNumNodes = pNodes->GetNumNodes();
    const KRVector* pPositions = pNodes->GetNodePtr();
    const int iFirst = m_path.aiFirstAssociated[iPointIndex];
    const int iEnd = std::min(iFirst + m_path.aiNumAssociatedPolygons[iPointIndex],
                              m_path.aiAssociatedElements.GetNumItems());
    KRIntArray aiSurface;
    KRVectorArray avCorners;
    KRVector tmp;
    for (int k = iFirst; k < iEnd; ++k)
    {
        const int e = m_path.aiAssociatedElements[k];
        if (e < 0 || e >= iNumElements)
            continue;
        const int iNumSurfaces = pElements->GetNumElementSurfaces(e);
        for (int s = 0; s < iNumSurfaces; ++s)
        {
            aiSurface.SetNumItems(0);
            // Fewer than three nodes do not define a plane.
            if (!pElements->GetElementSurface(e, static_cast<unsigned char>(s), &aiSurface) ||
                aiSurface.GetNumItems() < 3)
                continue;
            avCorners.SetNumItems(0);
            bool bValid = true;
            for (int j = 0; j < aiSurface.GetNumItems() && bValid; ++j)
            {
                bValid = aiSurface[j] >= 0 && aiSurface[j] < iNumNodes;
                if (bValid)
                    avCorners.AddGrow(TransformNode(pPositions[aiSurface[j]], tmp));
            }
            KRPlane plane;
            // The negated comparison also turns away a distance that is NaN.
            if (!bValid || !plane.SetFromPolygon(avCorners) ||
                !(std::fabs(plane.GetDistance(point)) < kTraverserNodeEps * fScale))
                continue;
            KRVector normal;
            KRComputePolygonNormal(nullptr, avCorners.GetNumItems(), avCorners.GetDataPtr(), &normal);
            // Being in the plane is not enough, as the plane runs on beyond the face; the point
            // must also lie within its outline. If the element's faces start at 12, a match on
            // face 2 returns 14.
            if (KRPointInPolygonFast(normal, avCorners.GetDataPtr(), avCorners.GetNumItems(), point))
                return pElements->GetElementSurfaceStart(e) + s;
        }
    }
    return -1;
}

// After the conversion for a cut the answer refers to the part's mesh, before it to the walked
// surface. A position outside the lists gives false.
bool KRIFSTraverser::IsPointOnMeshNode(int iPointIndex) const
{
    ZVL_ASSERT(iPointIndex < m_path.aiNodeIndices.GetNumItems());
    ZVL_ASSERT(iPointIndex * 2 < m_path.aiEdgeIndices.GetNumItems());
    if (iPointIndex < 0 || iPointIndex >= m_path.aiNodeIndices.GetNumItems() ||
        iPointIndex * 2 + 1 >= m_path.aiEdgeIndices.GetNumItems())
        return false;
    // The edge pair must be unset as well, which keeps this answer and that of IsPointOnMeshEdge
    // from both being true.
    return m_path.aiNodeIndices[iPointIndex] != -1 && m_path.aiEdgeIndices[2 * iPointIndex] == -1 &&
           m_path.aiEdgeIndices[2 * iPointIndex + 1] == -1;
}

bool KRIFSTraverser::IsPointOnMeshEdge(int iPointIndex) const
{
    ZVL_ASSERT(iPointIndex < m_path.aiNodeIndices.GetNumItems());
    ZVL_ASSERT(iPointIndex * 2 < m_path.aiEdgeIndices.GetNumItems());
    // Both entries of the pair are read below, so the second one, at 2 * index + 1, has to exist.
    if (iPointIndex < 0 || iPointIndex >= m_path.aiNodeIndices.GetNumItems() ||
        iPointIndex * 2 + 1 >= m_path.aiEdgeIndices.GetNumItems())
        return false;
    return m_path.aiNodeIndices[iPointIndex] == -1 && m_path.aiEdgeIndices[2 * iPointIndex] != -1 &&
           m_path.aiEdgeIndices[2 * iPointIndex + 1] != -1;
}

bool KRIFSTraverser::IsPointOnMeshElementSurface(int iPointIndex) const
{
    // Until the surface list has been filled it is empty, and the answer is false for every point.
    if (iPointIndex < 0 || iPointIndex >= m_path.aiElementSurfaceIndices.GetNumItems())
        return false;
    // Index 0 is a real surface; a negative value marks a point for which none was found.
    return m_path.aiElementSurfaceIndices[iPointIndex] >= 0;
}
