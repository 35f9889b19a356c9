// Geometry helpers of the surface path. Tolerances are relative to the first
// operand, so the same constant serves models in millimetres and in metres.
// The generalized barycentric coordinates use the cotangent form (Meyer, Barr,
// Lee, Desbrun): positive inside convex polygons and exact at the centroid of
// regular ones; a point on a corner, where the form divides by zero, is
// answered directly with that corner alone.

#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <cmath>

namespace
{
// The engine's "tiny" threshold is a single-precision literal; keep its
// widened value so squared distances compare exactly as intended.
constexpr double kSurfacePathTinyFloat = static_cast<double>(1e-30f);
} // namespace

bool KRSurfacePathUtil::FloatEquality(double fA, double fB, double fEpsilon)
{
    ZVL_ASSERT(fEpsilon > 0.0f);
    return fEpsilon * std::fabs(fA) >= std::fabs(fA - fB);
}

bool KRSurfacePathUtil::VectorEquality(const KRVector& a, const KRVector& b, double fEpsilon)
{
    return FloatEquality(a.x, b.x, fEpsilon) && FloatEquality(a.y, b.y, fEpsilon) && FloatEquality(a.z, b.z, fEpsilon);
}

bool KRSurfacePathUtil::Intersect(const KRVector& p0, const KRVector& d0, const KRVector& p1, const KRVector& d1,
                                  double* pfS, double* pfT)
{
    const double a = -(d0 * d1);
    const double det = std::fabs(1.0 - a * a);
    if (det < 1e-6)
        return false;
    const KRVector e = p0 - p1;
    const double b = e * d0;
    const double c = -(e * d1);
    if (pfS)
        *pfS = (a * c - b) / det;
    if (pfT)
        *pfT = (a * b - c) / det;
    return true;
}

bool KRSurfacePathUtil::ProjectVectorOntoPlane(KRVector& v, const KRVector& n, double fEpsilon)
{
    KRVector u = (n ^ v) ^ n;
    const double fLen = u.Length();
    if (fEpsilon > fLen)
        return false;
    u /= fLen;
    v = u * (v * u);
    return true;
}

double KRSurfacePathUtil::Cotangent(const KRVector& a, const KRVector& b, const KRVector& c)
{
    const KRVector ba = a - b;
    const KRVector bc = c - b;
    const double fResult = (bc * ba) / (bc ^ ba).Length();
    ZVL_ASSERT(fResult < KR_UNDEFINED_REAL);
    return fResult;
}

KRVector KRSurfacePathUtil::TriangleBarycentricCoordinates(const KRVector& a, const KRVector& b, const KRVector& c,
                                                           const KRVector& p)
{
    // Signed areas against the triangle's own normal: inside the triangle they
    // equal the plain area ratios; outside, the coordinate of the corner facing
    // the crossed edge turns negative. Unsigned areas would take points far
    // beyond an edge for points inside.
    const KRVector n = (b - a) ^ (c - a);
    const double fArea2 = n * n;
    const double u = (((b - p) ^ (c - p)) * n) / fArea2;
    const double v = (((c - p) ^ (a - p)) * n) / fArea2;
    return KRVector(u, v, 1.0 - u - v);
}

bool KRSurfacePathUtil::PointInTriangle(const KRVector& a, const KRVector& b, const KRVector& c, const KRVector& p,
                                        double fEpsilon)
{
    const KRVector w = TriangleBarycentricCoordinates(a, b, c, p);
    // Written so that NaN (a degenerate triangle) counts as outside.
    for (int i = 0; i < 3; ++i)
        if (!(w[i] >= -fEpsilon && w[i] <= 1.0 + fEpsilon))
            return false;
    return true;
}

void KRSurfacePathUtil::BarycentricCoordinates(const KRVector& p, const KRVectorArray& polygon, KRRealArray& afWeights)
{
    const int n = polygon.GetNumItems();
    afWeights.SetNumItems(0);
    afWeights.ReserveCapacity(n);
    for (int i = 0; i < n; ++i)
    {
        const KRVector d = p - polygon[i];
        if (d * d <= kSurfacePathTinyFloat)
        {
            for (int j = 0; j < n; ++j)
                afWeights.AddGrow(j == i ? 1.0 : 0.0);
            return;
        }
    }
    double fSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const KRVector& vi = polygon[i];
        const KRVector& vPrev = polygon[(i + n - 1) % n];
        const KRVector& vNext = polygon[(i + 1) % n];
        const KRVector d = p - vi;
        const double fL2Norm = d * d;
        ZVL_ASSERT(fL2Norm > kSurfacePathTinyFloat);
        const double fWeight = (Cotangent(p, vi, vPrev) + Cotangent(p, vi, vNext)) / fL2Norm;
        ZVL_ASSERT(fWeight < KR_UNDEFINED_REAL);
        afWeights.AddGrow(fWeight);
        fSum += fWeight;
    }
    if (!(fSum > kSurfacePathTinyFloat))
    {
        for (int i = 0; i < n; ++i)
            afWeights[i] = 0.0;
        return;
    }
    for (int i = 0; i < n; ++i)
        afWeights[i] /= fSum;
}
