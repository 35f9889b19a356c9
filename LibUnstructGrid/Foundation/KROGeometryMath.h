#pragma once

// Geometry on node positions: triangle and polygon normals, polygon
// centroids, merging of coincident nodes in a connectivity list and removal
// of repeated indices from collapsed polygons.
//
// Connectivity is a flat int array of node indices, polygon after polygon,
// with a parallel unsigned char array of vertex counts (at most 255 per
// polygon). Node indices address an array of KRVector positions.

class KRVector;

// Normal (p1 - p0) × (p2 - p0), scaled to unit length with bNormalize. A
// degenerate triangle (squared length not above the single-precision 1e-25)
// gives (0, 0, 1) and false.
bool KRComputeTriangleNormal(int const* piNodes, KRVector const* pNodes, KRVector* pNormal, bool bNormalize);
bool KRComputeTriangleNormal(KRVector const& p0, KRVector const& p1, KRVector const& p2, KRVector* pNormal,
                             bool bNormalize);

// Unit normal of the largest triangle of the fan from the first vertex, or
// (0, 0, 1) for a degenerate polygon. Polygons of 6 and 8 nodes are taken as
// quadratic triangles and quadrilaterals: only their corner nodes (the even
// positions) span the fan. A null index array takes the positions in order.
void KRComputePolygonNormal(int const* piNodes, int iNumNodes, KRVector const* pNodes, KRVector* pNormal);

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
bool KRCleanCollapsedPolygons(int* piConn, int iNumConnects, unsigned char* pubNumPolyVerts, int iNumPolygons,
                              bool bRemoveRepeats, int* piNumRetConnects, int* piNumRetPolygons);
