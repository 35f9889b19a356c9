#pragma once

// Convex ordering of the corner points of a cut polygon. When a plane cuts an
// element in more than three edges, the crossing points arrive in edge order,
// not polygon order; the cut orders them as their convex hull in the plane of
// the cut (points inside the hull or on a hull edge are dropped).
//
// The cut runs this once per such element, so it works in fixed buffers: the
// plane points live on the stack (a heap buffer only for polygons of more
// than kGrahamFixedPoints corners, which only large polyhedra give), and the
// scan keeps its stack inside the sorted point buffer.

#include <cstdint>

class KRIntArray;
class KRVector;

namespace krgraham {

// One point of the scan: its index in the input and its plane coordinates.
struct Point2D
{
    int64_t index;
    double x;
    double y;
};

// Corner counts up to this many are ordered without touching the heap.
constexpr int kGrahamFixedPoints = 128;
// Corner counts up to this many (most cut polygons have 4 to 6) take the
// small-set path: plane coordinates in plain arrays and a sort of small
// indices instead of moving points; it gives the general path's hull.
constexpr int kGrahamSmallPoints = 16;

// Projects the points onto plane coordinates: the origin at nodes[0], the
// first axis towards the first node that differs from it, the second axis
// (first x normal). planePoints gets numNodes points. False when the points
// all coincide or the axes degenerate; asserts the pointers, at least three
// nodes and a unit normal.
[[nodiscard]] bool convertToPlanePolygon(const KRVector* nodes, int numNodes, const KRVector& normal,
                                         Point2D* planePoints);

// 0 collinear (|cross| < eps), 1 clockwise, 2 counter-clockwise.
int orientation(const Point2D& p, const Point2D& q, const Point2D& r, double eps);
double distSq(const Point2D& a, const Point2D& b);
// -1 when p1 comes before p2 around the anchor: counter-clockwise first,
// collinear points nearest first.
int compare(const Point2D& p1, const Point2D& p2, const Point2D& anchor, double eps);
// Stable insertion sort of points 1 .. n - 1 by compare around points[0].
void insertionSort(Point2D* points, int n, double eps);

// The scan, in place over the n points (they are reordered). Writes the input
// indices of the hull points into piHull, from the last hull point back to
// the anchor (the bottom-most, leftmost point), and returns their number; 0
// when they form no hull of at least three points. piHull needs room for n.
int convexHull(Point2D* points, int n, int* piHull);

// Projection and scan: the hull indices in piHull (room for iNumPoints) in
// counter-clockwise order about the normal, ending with the anchor; returns
// their number, 0 when the points cannot be projected or form no hull.
int GrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal, int* piHull);
// The same as a new array (empty for no hull).
KRIntArray GrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal);

// The small-set path of GrahamScan for 3 .. kGrahamSmallPoints points and a
// unit normal (the caller has checked both); the same hull.
int SmallGrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal, int* piHull);
// The general path of GrahamScan, whatever the count (the projection and
// convexHull over Point2D).
int GeneralGrahamScan(const KRVector* pPoints, int iNumPoints, const KRVector& normal, int* piHull);

// The order of a cut polygon's corners: the hull of GrahamScan about
// *pFixedNormal or, when that is null, about KRNormalFromPoints' normal of
// the points; 0 when that normal or the hull cannot be had. The points'
// offsets from the first one serve both the normal and the projection.
int OrderCutPolygon(const KRVector* pPoints, int iNumPoints, const KRVector* pFixedNormal, int* piHull);

} // namespace krgraham
