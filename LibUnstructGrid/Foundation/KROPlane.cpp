/*
 * Builds infinite planes from points, normals or polygons and answers distance, projection and
 * intersection queries on them. The distance methods divide by the normal's length, so they also
 * work on planes that were never normalised. GetNormal and GetPoint turn the coefficients into a
 * unit vector and a point, and Transform and ProjectPoint work on those. ProjectPoint also depends
 * on the return value of ProjectVector.
 */
#include "Foundation/KROPlane.h"

#include "Foundation/KROMath.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <cfloat>
#include <cmath>

double KRPlane::NormalLength() const
{
    return std::sqrt(A * A + B * B + C * C);
}

// Normalize leaves a zero normal unscaled, so two such planes are compared by their raw D values.
bool KRPlane::operator==(KRPlane const& other) const
{
    KRPlane a(*this);
    KRPlane b(other);
    a.Normalize();
    b.Normalize();
    return KRFeq(a.A, b.A, KR_DOUBLE_TOLERANCE) && KRFeq(a.B, b.B, KR_DOUBLE_TOLERANCE) &&
           KRFeq(a.C, b.C, KR_DOUBLE_TOLERANCE) && KRFeq(a.D, b.D, KR_DOUBLE_TOLERANCE);
}

// D is divided too, which keeps the plane's points: (0, 0, 2, -6) becomes (0, 0, 1, -3), still z =
// 3.
void KRPlane::Normalize()
{
    const double fLength = NormalLength();
    if (fLength > 0.0)
    {
        A /= fLength;
        B /= fLength;
        C /= fLength;
        D /= fLength;
    }
}

// Negating all four keeps the same points but swaps the positive side, so signed distances change
// sign.
void KRPlane::Flip()
{
    A = -A;
    B = -B;
    C = -C;
    D = -D;
}

void KRPlane::Transform(KRMatrix4 const& m)
{
    KRVector normal;
    KRVector point;
    GetNormal(&normal);
    GetPoint(&point);
    normal.TransformVector(m);
    point.TransformPoint(m);
    SetFromPointAndNormal(point, normal);
}

void KRPlane::GetNormal(KRVector* pNormal) const
{
    ZVL_ASSERT_RETURN(pNormal, );
    pNormal->Set(A, B, C);
    pNormal->Normalize();
}

void KRPlane::GetPoint(KRVector* pPoint) const
{
    ZVL_ASSERT_RETURN(pPoint, );
    // The negated comparison also catches a NaN length. Past this test GetDistanceToOrigin cannot
    // answer DBL_MAX.
    if (!(NormalLength() > 0.0))
    {
        pPoint->SetZero();
        return;
    }
    GetNormal(pPoint);
    *pPoint *= GetDistanceToOrigin();
}

double KRPlane::GetDistanceToOrigin() const
{
    const double fLength = NormalLength();
    // For (0, 0, 2, -6) this is 6 / 2 = 3, and GetPoint gives (0, 0, 3).
    return fLength > 0.0 ? -D / fLength : DBL_MAX;
}

void KRPlane::SetFromPointAndNormal(KRVector const& point, KRVector const& normal)
{
    KRVector unit(normal);
    unit.Normalize();
    A = unit.x;
    B = unit.y;
    C = unit.z;
    D = -(unit * point);
}

void KRPlane::SetFromPoints(KRVector const& p1, KRVector const& p2, KRVector const& p3)
{
    const KRVector normal = (p2 - p1) ^ (p3 - p1);
    A = normal.x;
    B = normal.y;
    C = normal.z;
    D = -(normal * p1);
}

bool KRPlane::SetFromPolygon(KRVectorArray const& aPoints)
{
    A = B = C = D = 0.0;
    const int iNumPoints = aPoints.GetNumItems();
    if (iNumPoints <= 0)
        return false;
    const KRVector* p = aPoints.GetDataPtr();
    KRVector normal(KR_ZERO_VEC);
    KRVector sum(KR_ZERO_VEC);
    for (int i = 0; i < iNumPoints; ++i)
    {
        KRVector const& pi = p[i];
        // The last point pairs with the first, so the input need not repeat its first point to be
        // closed.
        KRVector const& pj = p[i + 1 < iNumPoints ? i + 1 : 0];
        normal.x += (pi.y - pj.y) * (pi.z + pj.z);
        normal.y += (pi.z - pj.z) * (pi.x + pj.x);
        normal.z += (pi.x - pj.x) * (pi.y + pj.y);
        sum += pi;
    }
    // A unit square at z = 3, counterclockwise seen from above, gives normal (0, 0, 2) and sum.z =
    // 12, so D = -(12 * 2) / (4 * 2) = -3.
    const double fLength = normal.Length();
    if (!(fLength > 0.0))
        return false;
    A = normal.x / fLength;
    B = normal.y / fLength;
    C = normal.z / fLength;
    D = -(sum * normal) / (iNumPoints * fLength);
    return true;
}

double KRPlane::GetDistance(KRVector const& point) const
{
    const double fLength = NormalLength();
    return fLength > 0.0 ? GetDistanceSignOnly(point) / fLength : DBL_MAX;
}

double KRPlane::GetDistanceSignOnly(KRVector const& point) const
{
    // The result is scaled by the normal's length; GetDistance divides that out.
    return A * point.x + B * point.y + C * point.z + D;
}

void KRPlane::GetDefaultOrientation(KRVector* pOrientation) const
{
    ZVL_ASSERT_RETURN(pOrientation, );
    // A zero normal also takes this branch and gets the y axis.
    if (KRFeqZero(B) && KRFeqZero(C))
        *pOrientation = KR_YAXIS_VEC;
    else
        static_cast<void>(ProjectVector(KR_XAXIS_VEC, pOrientation)); // the x axis is off the normal here
}

bool KRPlane::ProjectVector(KRVector const& vec, KRVector* pProjected) const
{
    ZVL_ASSERT_RETURN(pProjected, false);
    KRVector normal;
    GetNormal(&normal);
    // The double cross product removes the part along the normal. With normal (0, 0, 1) and vec
    // (3, 4, 5), w is (3, 4, 0) of length 5; scaled to (0.6, 0.8, 0) and multiplied by vec * w = 5
    // it gives (3, 4, 0).
    KRVector w = (normal ^ vec) ^ normal;
    const double fLength = w.Length();
    if (KRFeqZero(fLength))
        return false;
    w /= fLength;
    *pProjected = w * (vec * w);
    return true;
}

void KRPlane::ProjectPoint(KRVector const& point, KRVector* pProjected) const
{
    KRVector planePoint;
    GetPoint(&planePoint);
    // On failure the offset has no in-plane part, so the plane point itself is the projection. A
    // null output fails there as well, hence the check below.
    if (ProjectVector(point - planePoint, pProjected))
        *pProjected += planePoint;
    else if (pProjected)
        *pProjected = planePoint;
}

bool KRPlane::Intersect(KRPlane const& other, KRVector* pPoint, KRVector* pDirection) const
{
    ZVL_ASSERT_RETURN(pPoint, false);
    KRVector n1;
    KRVector n2;
    GetNormal(&n1);
    other.GetNormal(&n2);
    KRVector dir = n1 ^ n2;
    const double sx = dir.x * dir.x;
    const double sy = dir.y * dir.y;
    const double sz = dir.z * dir.z;
    KRPlane const& p1 = *this;
    KRPlane const& p2 = other;
    // The coordinate of the dominant direction component is 0 on the point.
    if (sz > sy && sz > sx && !(sz < 1e-60))
    {
        pPoint->Set((p1.B * p2.D - p2.B * p1.D) / dir.z, (p2.A * p1.D - p1.A * p2.D) / dir.z, 0.0);
    }
    else if (sy > sx && !(sy < 1e-60))
    {
        pPoint->Set((p2.C * p1.D - p1.C * p2.D) / dir.y, 0.0, (p1.A * p2.D - p2.A * p1.D) / dir.y);
    }
    else
    {
        if (sx < 1e-60)
            return false;   // parallel planes
        pPoint->Set(0.0, (p1.C * p2.D - p2.C * p1.D) / dir.x, (p2.B * p1.D - p1.B * p2.D) / dir.x);
    }
    if (pDirection)
    {
        dir.Normalize();
        *pDirection = dir;
    }
    return true;
}

double KRPlane::Evaluate(KRVector const& normal, KRVector const& planePoint, KRVector const& point)
{
    return normal * (point - planePoint);
}
