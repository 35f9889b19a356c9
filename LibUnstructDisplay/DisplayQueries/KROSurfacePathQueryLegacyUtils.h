#pragma once

// Plain double-precision geometry of the surface path: tolerant equality,
// the closest points of two lines, projection onto a plane, cotangents and
// barycentric coordinates in triangles and polygons. The walker, the surface
// adapters and the value interpolation along a path all take their geometry
// from here, so that they agree on every tolerance.

#include "KROVector.h"

class KRVectorArray;
class KRRealArray;

class KRSurfacePathUtil
{
public:
    // eps * |a| >= |a - b|: the tolerance scales with the first value.
    static bool FloatEquality(double fA, double fB, double fEpsilon);
    static bool VectorEquality(const KRVector& a, const KRVector& b, double fEpsilon);

    // Parameters s and t of the closest points of the lines p0 + s*d0 and
    // p1 + t*d1 (unit directions); false, outputs untouched, when parallel.
    static bool Intersect(const KRVector& p0, const KRVector& d0, const KRVector& p1, const KRVector& d1,
                          double* pfS, double* pfT);

    // Replaces v by its component in the plane with normal n; false, v kept,
    // when that component is shorter than eps.
    static bool ProjectVectorOntoPlane(KRVector& v, const KRVector& n, double fEpsilon);

    // Cotangent of the angle at b between a - b and c - b.
    static double Cotangent(const KRVector& a, const KRVector& b, const KRVector& c);

    static KRVector TriangleBarycentricCoordinates(const KRVector& a, const KRVector& b, const KRVector& c,
                                                   const KRVector& p);
    static bool PointInTriangle(const KRVector& a, const KRVector& b, const KRVector& c, const KRVector& p,
                                double fEpsilon);

    // Generalized (cotangent) barycentric coordinates of p in a planar
    // polygon. A point on a corner takes weight 1 there and 0 elsewhere.
    static void BarycentricCoordinates(const KRVector& p, const KRVectorArray& polygon, KRRealArray& afWeights);
};
