// Mirror copies. A reflection across a plane is built by turning the plane's
// normal onto the z axis, mirroring z about the plane's height there and
// turning back; passes combine such reflections with rotations about the
// line where the two mirror planes meet, through a point of that line.

#include "DisplayModel/KROMirrorHandler.h"

#include "Foundation/KROMath.h"
#include "Foundation/KROMatrix4.h"
#include "zvlAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// Both angle constants are single-precision values widened to double, so results built on them
// agree with pi only to float accuracy.
constexpr double kMirrorHalfPi = static_cast<double>(1.57079637f);
constexpr double kMirrorTwoPi = static_cast<double>(6.28318548f);
// So small that in practice only exact zeros fall below it; a normal of length 1e-30 still counts
// as a direction.
constexpr double kMirrorZero = 1e-60;

// Adds a rotation after what the matrix already does. A zero angle or a zero axis, such as the
// cross product of parallel normals, leaves the matrix unchanged.
void KRMirrorRotate(KRMatrix4* pMatrix, const KRVector& axis, double fAngle)
{
    if (std::fabs(fAngle) < kMirrorZero || axis.IsZero(true))
        return;
    pMatrix->RotateAxisAngle(axis, fAngle);
}

KRVector KRMirrorNormalOf(const KRPlane& plane)
{
    return KRVector(plane.A, plane.B, plane.C);
}

} // namespace

KRMirrorHandler::KRMirrorHandler() : m_orientationMasterPlane(KR_XAXIS_VEC)
{
    // ResetAll leaves the master plane's orientation alone, which is why the initialiser list sets
    // it.
    ResetAll();
}

void KRMirrorHandler::ResetAll()
{
    m_bReflect = true;
    m_bEnabled = false;
    m_iNumPasses = 0;
    m_bShowPlane1 = false;
    m_bShowPlane2 = false;
    m_plane1 = KR_YZ_PLANE;
    m_plane2 = KR_XY_PLANE;
    m_orientation1 = KR_YAXIS_VEC;
    m_orientation2 = KR_XAXIS_VEC;
    // A zero normal is the mark for having no master plane; GetMasterPlaneMatrix tests for it.
    m_masterPlane = KRPlane(0.0, 0.0, 0.0, 0.0);
    m_bShowMasterPlane = false;
}

void KRMirrorHandler::SetPlane(int iPlane, const KRPlane& plane)
{
    KRPlane& target = iPlane == 1 ? m_plane1 : m_plane2;
    target = plane;
    KRVector orientation;
    // The default orientation is derived from the plane just stored. A caller wanting its own
    // orientation must set it after SetPlane, or it is overwritten.
    target.GetDefaultOrientation(&orientation);
    SetOrientation(iPlane, orientation);
}

void KRMirrorHandler::SetOrientation(int iPlane, const KRVector& orientation)
{
    (iPlane == 1 ? m_orientation1 : m_orientation2) = orientation;
}

void KRMirrorHandler::SetShowPlane(int iPlane, bool bShow)
{
    if (iPlane == 0 || iPlane == 1)
        m_bShowPlane1 = bShow;
    if (iPlane == 0 || iPlane == 2)
        m_bShowPlane2 = bShow;
}

void KRMirrorHandler::SetMasterPlane(const KRPlane& plane)
{
    m_masterPlane = plane;
    m_masterPlane.GetDefaultOrientation(&m_orientationMasterPlane);
}

int KRMirrorHandler::GetMaxNumRepeatsFromPlanes() const
{
    const KRVector a = KRMirrorNormalOf(m_plane1);
    // Plane 2's normal is flipped so that the angle between the vectors is the sector's angle.
    // SetRotationAngle stores that normal negated to match: a 30 degree turn is measured as 30,
    // not 150.
    const KRVector b = KRMirrorNormalOf(m_plane2) * -1.0;
    const bool bZeroA = a.Length() < kMirrorZero;
    const bool bZeroB = b.Length() < kMirrorZero;
    if (bZeroA && bZeroB)
        return 0;
    if (!bZeroA && bZeroB)
        return 1;
    const double fTheta = KRVectorGetAngle(a, b, false);
    if (std::fabs(fTheta) < kMirrorZero)
        return 0;
    // The original sector fills one share of the turn, hence the minus one. Planes at 90 degrees
    // give 4 - 1 = 3 copies, at 60 degrees 6 - 1 = 5. Rounding picks the nearest whole count when
    // the angle does not divide the turn.
    return static_cast<int>(KRRound(kMirrorTwoPi / fTheta)) - 1;
}

void KRMirrorHandler::GetRotationAngles(KRVector normal, double* pfAlpha, double* pfBeta) const
{
    ZVL_ASSERT_RETURN(pfAlpha && pfBeta, );
    double fAlpha = 0.0;
    // These starting values serve a normal along x, where y and z are zero and the quotient below
    // would divide by zero.
    double fBeta = kMirrorHalfPi;
    if (std::fabs(normal.y) >= kMirrorZero || std::fabs(normal.z) >= kMirrorZero)
    {
        // The clamp keeps rounding from pushing the quotient just past 1, where acos would return
        // NaN.
        const double c = std::clamp(normal.z / std::sqrt(normal.y * normal.y + normal.z * normal.z), -1.0, 1.0);
        fAlpha = std::acos(c);
        if (normal.y < 0.0)
            fAlpha = -fAlpha;
        // This is the normal's z after the turn about x, the length of its y-z part. For (1, 1,
        // 0), alpha is 90 degrees, t is 1 and beta is 45 degrees, negated below because x is
        // positive.
        const double t = normal.y * std::sin(fAlpha) + normal.z * c;
        fBeta = std::acos(std::clamp(t / std::sqrt(normal.x * normal.x + t * t), -1.0, 1.0));
    }
    if (normal.x > 0.0)
        fBeta = -fBeta;
    *pfAlpha = fAlpha;
    *pfBeta = fBeta;
}

// The normal is used as given, not turned by the incoming matrix, so that matrix may hold a
// translation but no rotation. The callers pass an identity or a pure translation.
void KRMirrorHandler::ApplyReflection(const KRVector& normal, const KRVector& point, KRMatrix4* pMatrix) const
{
    double fAlpha = 0.0, fBeta = 0.0;
    GetRotationAngles(normal, &fAlpha, &fBeta);
    KRMirrorRotate(pMatrix, KR_XAXIS_VEC, fAlpha);
    KRMirrorRotate(pMatrix, KR_YAXIS_VEC, fBeta);
    KRVector q = point;
    // The point goes through the whole matrix so far, including the caller's translation, so z0 is
    // the plane's height in the turned frame. For the plane x = 2, z0 is 2, and a point at x = 5
    // goes 5, 3, -3, -1.
    q.TransformPoint(*pMatrix);
    const double z0 = q.z;
    pMatrix->Translate(0.0, 0.0, -z0);
    pMatrix->Scale(1.0, 1.0, -1.0);
    pMatrix->Translate(0.0, 0.0, z0);
    // The turns are undone in reverse order with opposite signs; any other order would leave the
    // copy tilted.
    KRMirrorRotate(pMatrix, KR_YAXIS_VEC, -fBeta);
    KRMirrorRotate(pMatrix, KR_XAXIS_VEC, -fAlpha);
}

bool KRMirrorHandler::GetMasterPlaneMatrix(KRMatrix4* pMatrix) const
{
    ZVL_ASSERT_RETURN(pMatrix, false);
    pMatrix->LoadIdentity();
    const KRVector normal = KRMirrorNormalOf(m_masterPlane);
    if (normal.IsZero(true))
        return false;
    KRVector point;
    m_masterPlane.GetPoint(&point);
    ApplyReflection(normal, point, pMatrix);
    return true;
}

bool KRMirrorHandler::GetTransformationMatrix(int iPass, KRMatrix4* pMatrix) const
{
    if (!pMatrix)
        return false;
    pMatrix->LoadIdentity();
    KRVector p(0.0, 0.0, 0.0);
    // Parallel planes have no common line to rotate about. Only the first pass with reflection on
    // can still be built, since it is a plain mirror across plane 1 with no rotation.
    if (!m_plane1.Intersect(m_plane2, &p))
    {
        p = KRVector(0.0, 0.0, 0.0);
        if (!(iPass <= 0 && m_bReflect))
            return false;
    }
    const KRVector a = KRMirrorNormalOf(m_plane1);
    const KRVector b = KRMirrorNormalOf(m_plane2) * -1.0;
    const double fTheta = KRVectorGetAngle(a, b, false);
    const KRVector axis = a ^ b;
    // Passes come in pairs: h numbers the pair, r picks its side. With reflection on, passes 0 and
    // 1 mirror across plane 1 and plane 2, 2 and 3 rotate by -2 and +2 sector angles, and 4 and 5
    // mirror and then rotate by the same amounts.
    const int h = iPass / 2;
    const int r = iPass % 2;
    double fPsi = 0.0;
    // Moves the common line through the origin, because the rotation turns about an axis there;
    // the last translation moves it back.
    pMatrix->Translate(p * -1.0);
    if (!m_bReflect)
    {
        // Without reflection each pass turns one sector further: at 90 degrees, passes 0 to 2 turn
        // by -90, -180 and -270.
        fPsi = -fTheta * (iPass + 1);
    }
    else if (h % 2 == 0)
    {
        KRVector q;
        if (r == 0)
        {
            m_plane1.GetPoint(&q);
            ApplyReflection(a, q, pMatrix);
        }
        else
        {
            m_plane2.GetPoint(&q);
            ApplyReflection(b, q, pMatrix);
        }
        fPsi = r == 0 ? -fTheta * h : fTheta * h;
    }
    else
    {
        fPsi = r == 0 ? -fTheta * (h + 1) : fTheta * (h + 1);
    }
    KRMirrorRotate(pMatrix, axis, fPsi);
    pMatrix->Translate(p);
    return true;
}

bool KRMirrorHandler::SetRotationAngle(float fAngleDegrees, const KRVector& axis, const KRVector& point)
{
    const float fPhi = fAngleDegrees / 180.0f * 3.14159274f;
    KRMatrix4 rotation;
    rotation.LoadIdentity();
    KRMirrorRotate(&rotation, axis, -static_cast<double>(fPhi));
    KRVector normal = KRMirrorNormalOf(m_plane1);
    normal.TransformVector(rotation);
    normal = normal * -1.0;
    // The last term is minus the dot product of normal and point, which makes the plane pass
    // through the point. SetPlane also resets plane 2's orientation; the pass count and the
    // enabled switch stay as they are.
    SetPlane(2, KRPlane(normal.x, normal.y, normal.z, -(normal * point)));
    return true;
}

void KRMirrorHandler::SetSinglePlaneMirror(KRPlane plane, float fOffset)
{
    // The offset is added to D, so a positive one moves the plane against its normal: x = 0 with
    // offset 2 becomes x + 2 = 0. Plane 2 and the reflection switch are not changed.
    plane.D += fOffset;
    m_plane1 = plane;
    m_plane1.GetDefaultOrientation(&m_orientation1);
    m_bEnabled = true;
    m_iNumPasses = 1;
}

// Builds a readable text of the switches and the two mirror planes, numbered from 1; the pass
// count and the master plane are not included.
KRString KRMirrorHandler::GetInfo() const
{
    KRString info("Mirror settings:\n - Mirror drawing: ");
    info += KRString(m_bEnabled ? "ON\n" : "OFF\n");
    info += KRString(" - Reflection symmetry: ");
    info += KRString(m_bReflect ? "ON\n" : "OFF\n");
    const KRPlane* apPlanes[2] = {&m_plane1, &m_plane2};
    const KRVector* apOrientations[2] = {&m_orientation1, &m_orientation2};
    const bool abShow[2] = {m_bShowPlane1, m_bShowPlane2};
    for (int i = 0; i < 2; ++i)
    {
        const KRPlane& plane = *apPlanes[i];
        info += KRString::MakeForm(" - Plane %d : %gx + %gy + %gz + %g = 0\n - Plane %d preview: ", i + 1, plane.A,
                                   plane.B, plane.C, plane.D, i + 1);
        info += KRString(abShow[i] ? "ON\n" : "OFF\n");
        const KRVector& o = *apOrientations[i];
        info += KRString::MakeForm(" - Plane %d orientation: <%g %g %g>\n", i + 1, o.x, o.y, o.z);
    }
    return info;
}
