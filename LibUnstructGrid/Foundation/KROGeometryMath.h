#pragma once

// Geometry on node positions: triangle and polygon normals, polygon
// centroids, merging of coincident nodes in a connectivity list, removal of
// repeated indices from collapsed polygons, and intersections of rays and
// lines with planes, polygons, discs, spheres, thick lines and cylinders.
//
// Connectivity is a flat int array of node indices, polygon after polygon,
// with a parallel unsigned char array of vertex counts (at most 255 per
// polygon). Node indices address an array of KRVector positions.

class KRPlane;
class KRVector;
class KRVectorArray;

// Normal (p1 - p0) × (p2 - p0), scaled to unit length with bNormalize. A
// degenerate triangle (squared length not above the single-precision 1e-25)
// gives (0, 0, 1) and false.
[[nodiscard]] bool KRComputeTriangleNormal(int const* piNodes, KRVector const* pNodes, KRVector* pNormal,
                                           bool bNormalize);
[[nodiscard]] bool KRComputeTriangleNormal(KRVector const& p0, KRVector const& p1, KRVector const& p2,
                                           KRVector* pNormal, bool bNormalize);

// Unit normal of the largest triangle of the fan from the first vertex, or
// (0, 0, 1) for a degenerate polygon. Polygons of 6 and 8 nodes are taken as
// quadratic triangles and quadrilaterals: only their corner nodes (the even
// positions) span the fan. A null index array takes the positions in order.
void KRComputePolygonNormal(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector* pNormal);
// Whether that normal points against direction (their dot product below 0),
// decided on the very values KRComputePolygonNormal and the dot product
// give; the indices are required (the polygon is pNodes[piNodes[i]]).
[[nodiscard]] bool KRPolygonNormalOpposes(int const* piNodes, int iNumNodes, KRVector const* pNodes,
                                          KRVector const& direction);

// A unit normal of a point set that need not be ordered: the axis from the
// first point to the farthest one, crossed with the vector to the farthest
// other point that is not on that axis (distances sorted stably, so of
// equals the later point counts as the farther). False, *pNormal untouched,
// when all points lie on one line or there are fewer than two.
[[nodiscard]] bool KRNormalFromPoints(KRVector const* pPoints, int iNumPoints, KRVector* pNormal);
// KRNormalFromPoints' first try: the two farthest points, for at most 32
// points whose distances from the first are all finite. True with the
// normal KRNormalFromPoints gives when that try settles it, and then every
// offset pOffsets[i] = pPoints[i] - pPoints[0] written (room for
// iNumPoints); false, *pNormal untouched, when only its sorted search can
// tell.
[[nodiscard]] bool KRNormalFromFarthestPair(KRVector const* pPoints, int iNumPoints, KRVector* pOffsets,
                                            KRVector* pNormal);

// Average of the positions of the polygon's nodes, each index looked up
// through piIndexMap first when one is given. The count must be positive.
void KRGetPolyCenteroid(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector* pCentroid,
                        int const* piIndexMap = nullptr);

// Replaces connectivity entries of coincident nodes by one representative:
// the nodes are sorted by position once and only neighbours in that order are
// compared, so a run of equal nodes maps to its first node in sorted order.
// The first form compares with the relative tolerance (KRVectorsEqual), the
// second with an absolute distance (strictly below fTolerance) after sorting
// by the given axis order. Entries outside 0..iNumNodes-1 are left alone.
void KRRemoveDuplicatedNodes(int* piPolygons, int iNumConnects, KRVector const* pNodes, int iNumNodes);
void KRRemoveDuplicatedNodes(int* piPolygons, int iNumConnects, KRVector const* pNodes, int iNumNodes,
                             double fTolerance, int const* piSortOrder);

// Writes the polygon's indices without repeats (bRemoveRepeats: consecutive
// repeats and a last run equal to the first vertex are dropped) and returns
// their count; 0 for a polygon that collapsed to a single node. The output
// may be the input array or lie before it.
int KRCleanCollapsedPolygon(int const* piConn, int iNumConn, bool bRemoveRepeats, int* piRetConn);
// Cleans every polygon in place and drops collapsed ones; the new
// connectivity length and polygon count are written. True when anything was
// removed.
[[nodiscard]] bool KRCleanCollapsedPolygons(int* piConn, int iNumConnects, unsigned char* pubNumPolyVerts,
                                            int iNumPolygons, bool bRemoveRepeats, int* piNumRetConnects,
                                            int* piNumRetPolygons);

// Intersections. A ray is an origin o and a direction d with the points
// o + t·d; d need not be unit and t is not required to be positive unless a
// function says so. A line through p1 and p2 has the points p1 + s·(p2 - p1).
// Outputs named optional may be null; on a false result, outputs not yet
// written stay unchanged.

// Ray and the plane through p0 with normal n; false when |n·d| < 1e-60.
// Hit point and parameter optional.
[[nodiscard]] bool KRPlaneRayIntersect(KRVector const& normal, KRVector const& planePoint, KRVector const& origin,
                                       KRVector const& dir, KRVector* pHit, double* pT);
// The first plane's point lies on the second plane and the normals are
// parallel.
[[nodiscard]] bool KRPlanesEqual(KRVector const& point1, KRVector const& normal1, KRVector const& point2,
                                 KRVector const& normal2);

// Crossing-number test in the coordinate plane the normal is closest to.
[[nodiscard]] bool KRPointInPolygonFast(KRVector const& normal, KRVector const* pVerts, int iNumVerts,
                                        KRVector const& point);
[[nodiscard]] bool KRPointInIndexedPolygonFast(KRVector const& normal, KRVector const* pNodes, int const* piVerts,
                                               int iNumVerts, KRVector const& point);
// True for the two ends and points strictly between them.
[[nodiscard]] bool KRPointOnLineSegment(KRVector const& a, KRVector const& b, KRVector const& point);

// Ray and triangle (hit at t >= 0 inside the triangle); both outputs required.
[[nodiscard]] bool KRRayTriangleIntersect(KRVector const* pVerts, KRVector const& normal, KRVector const& origin,
                                          KRVector const& dir, KRVector* pHit, double* pT);
[[nodiscard]] bool KRRayIndexedTriangleIntersect(KRVector const* pNodes, int const* piVerts, KRVector const& normal,
                                                 KRVector const& origin, KRVector const& dir, KRVector* pHit,
                                                 double* pT);
// The first triangle of the polygon's fan that the ray hits (in fan order,
// not the nearest); degenerate fan triangles are skipped.
[[nodiscard]] bool KRRayIndexedPolygonIntersect(KRVector const* pNodes, int const* piVerts, int iNumVerts,
                                                KRVector const& origin, KRVector const& dir, KRVector* pHit,
                                                double* pT);
// The parameter (optional) is written once the disc's plane is hit, even when
// the disc is then missed; the rim counts as hit.
[[nodiscard]] bool KRRayDiscIntersect(KRVector const& centre, KRVector const& normal, double fRadius,
                                      KRVector const& origin, KRVector const& dir, KRVector* pHit, double* pT);
// Entry point of the ray into the sphere; the radius grows by fRadiusGrowth
// per unit distance from the origin to the centre. Outputs optional.
[[nodiscard]] bool KRRaySphereIntersect(KRVector const& centre, double fRadius, KRVector const& origin,
                                        KRVector const& dir, double fRadiusGrowth, KRVector* pHit, double* pT);
// Number of points (0, 1 or 2) where the infinite line meets the sphere,
// appended to the optional array after emptying it.
int KRLineSphereIntersect(KRVector const& p1, KRVector const& p2, KRVector const& centre, double fRadius,
                          KRVectorArray* paPoints);
// Closest points of the line and the ray (both required), with the line and
// ray parameters (optional, not clamped); false for parallel lines or a zero
// direction.
[[nodiscard]] bool KRLineRayIntersect(KRVector const& p1, KRVector const& p2, KRVector const& origin,
                                      KRVector const& dir, KRVector* pLinePoint, KRVector* pRayPoint, double* pS,
                                      double* pT);
[[nodiscard]] bool KRLineLineIntersect(KRVector const& p1, KRVector const& p2, KRVector const& q1, KRVector const& q2,
                                       KRVector* pLinePoint1, KRVector* pLinePoint2, double* pS, double* pT);
// Ray and the segment p1-p2 thickened to a radius (growing by fRadiusGrowth
// per unit of ray length); the hit point (optional) is the closest point on
// the segment, the parameter (required) the closest approach less the radius.
[[nodiscard]] bool KRRayThickLineIntersect(KRVector const& p1, KRVector const& p2, double fRadius,
                                           KRVector const& origin, KRVector const& dir, double fRadiusGrowth,
                                           KRVector* pHit, double* pT);
// Ray and the infinite cylinder around a unit axis; entry and exit
// parameters required. A ray along the axis inside gets -1e30 and +1e30.
[[nodiscard]] bool KRRayInfCylinderIntersect(KRVector const& origin, KRVector const& dir, KRVector const& axisPoint,
                                             KRVector const& axisDir, double fRadius, double* pTIn, double* pTOut);
// Clips the entry and exit of an infinite object with two planes whose normals
// point out of the kept region. Surface codes: 0 the object, 1 the bottom
// plane, 2 the top plane. All outputs required.
[[nodiscard]] bool KRClipInfObjWithBoundingPlanes(KRVector const& origin, KRVector const& dir, KRPlane const& bottom,
                                                  KRPlane const& top, double fTIn, double fTOut, double* pTIn,
                                                  double* pTOut, int* piSurfIn, int* piSurfOut);
// Ray and the capped cylinder from p1 to p2; outputs optional. The parameter
// is negative when the origin lies inside.
[[nodiscard]] bool KRRayCylinderIntersect(KRVector const& p1, KRVector const& p2, double fRadius,
                                          KRVector const& origin, KRVector const& dir, KRVector* pHit, double* pT);
// The polygon edge whose plane (spanned by the edge and spanDir) the ray
// crosses farthest along it (t > 0) within the edge; the point on the edge and
// the positions of the edge's ends in the index list are written.
[[nodiscard]] bool KRIntersectPolygonEdge(KRVector origin, KRVector dir, KRVector spanDir, int const* piVerts,
                                          int iNumVerts, KRVector const* pNodes, KRVector* pEdgePoint, int* piEdgeStart,
                                          int* piEdgeEnd);

// The node (from the index list) or the position in the array closest to the
// point; the first of equally close ones; -1 when none.
int KRFindClosestNode(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector const& point);
int KRFindClosestNode(KRVector const* pPositions, int iNumPositions, KRVector const& point);
// The edge of the closed polygon whose infinite line is closest to the point:
// edge i joins vertex i and i + 1, edge n - 1 closes the polygon and wins
// ties. Needs at least 2 vertices.
int KRFindClosestEdge(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector const& point);
