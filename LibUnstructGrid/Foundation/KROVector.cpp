// Vector arithmetic, rotations and rotation quaternions.
//
// Every transform computes all new components from the old ones before it
// stores any, so the operations work in place. Tolerant tests go through
// KRFeq/KRFeqZero so that vectors compare like every other engine value.

#include "Foundation/KROVector.h"

#include "Foundation/KROMath.h"
#include "Foundation/KROMatrix4.h"
#include "zvlAssert.h"

#include <cmath>

namespace {

// Single-precision values of 0.999999 and π: the angle between two vectors
// snaps to 0 or π beyond this cosine.
const double kAngleCosineLimit = static_cast<double>(0.999999f);
const double kPiSingle = static_cast<double>(3.14159265358979323846f);

// p' = M·p for the components x, y, z, affine (the bottom row
// is ignored); without translation for directions. All three new components
// come from the old ones.
template <typename T>
void TransformXYZ(T const* v, T& x, T& y, T& z, bool bTranslate)
{
    const T fX = x, fY = y, fZ = z;
    x = v[0] * fX + v[4] * fY + v[8] * fZ;
    y = v[1] * fX + v[5] * fY + v[9] * fZ;
    z = v[2] * fX + v[6] * fY + v[10] * fZ;
    if (bTranslate)
    {
        x += v[12];
        y += v[13];
        z += v[14];
    }
}

// Right-handed rotation in the plane of two components (a, b), taken in the
// cyclic order x → y → z → x: a' = a·c − b·s, b' = a·s + b·c.
inline void RotatePair(double& a, double& b, double fCos, double fSin)
{
    const double fA = a, fB = b;
    a = fA * fCos - fB * fSin;
    b = fA * fSin + fB * fCos;
}

} // namespace

bool KRVector::IsZero(bool bExact) const
{
    if (bExact)
        return x == 0.0 && y == 0.0 && z == 0.0;
    return KRFeqZero(x) && KRFeqZero(y) && KRFeqZero(z);
}

KRVector KRVector::GetNormalized() const
{
    KRVector v(*this);
    v.Normalize();
    return v;
}

bool KRVector::SetLength(double fLength)
{
    ZVL_ASSERT(fLength >= 0);
    const double s = x * x + y * y + z * z;
    if (s < kMinSquaredLength || fLength == 0.0)
    {
        SetZero();
        return fLength == 0.0;
    }
    *this /= std::sqrt(s) / fLength;
    return true;
}

void KRVector::Round()
{
    x = KRRound(x);
    y = KRRound(y);
    z = KRRound(z);
}

double KRVector::MaxComponent(int* piIndex) const
{
    int iMax = 0;
    if (y > (*this)[iMax])
        iMax = 1;
    if (z > (*this)[iMax])
        iMax = 2;
    if (piIndex)
        *piIndex = iMax;
    return (*this)[iMax];
}

int KRVector::FindClosestAxis() const
{
    int iMax = 0;
    if (std::fabs(y) > std::fabs((*this)[iMax]))
        iMax = 1;
    if (std::fabs(z) > std::fabs((*this)[iMax]))
        iMax = 2;
    return iMax;
}

void KRVector::RotateVectorX(double fAngle)
{
    KRRotateX(this, std::cos(fAngle), std::sin(fAngle));
}

void KRVector::RotateVectorY(double fAngle)
{
    KRRotateY(this, std::cos(fAngle), std::sin(fAngle));
}

void KRVector::RotateVectorZ(double fAngle)
{
    KRRotateZ(this, std::cos(fAngle), std::sin(fAngle));
}

bool KRVector::RotateVector(KRVector axis, double fAngle)
{
    if (!axis.Normalize())
        return false;

    // Rodrigues' rotation matrix, right-handed.
    const double c = std::cos(fAngle);
    const double s = std::sin(fAngle);
    const double t = 1.0 - c;
    const double ax = axis.x, ay = axis.y, az = axis.z;
    const KRVector v(*this);
    x = (ax * ax * t + c) * v.x + (ax * ay * t - az * s) * v.y + (ax * az * t + ay * s) * v.z;
    y = (ax * ay * t + az * s) * v.x + (ay * ay * t + c) * v.y + (ay * az * t - ax * s) * v.z;
    z = (ax * az * t - ay * s) * v.x + (ay * az * t + ax * s) * v.y + (az * az * t + c) * v.z;
    return true;
}

bool KRVector::RotateVector(KRVector4 const& rotQuat)
{
    KRVector axis;
    double fAngle;
    KRQuatToAxis(rotQuat, &axis, &fAngle);
    return RotateVector(axis, fAngle);
}

bool KRVector::ProjectVectorOntoPlane(KRVector const& normal)
{
    // In-plane direction of this vector; zero when it is parallel to the normal.
    KRVector u = (normal ^ *this) ^ normal;
    const double fLen = u.Length();
    if (KRFeqZero(fLen))
        return false;
    u *= 1.0 / fLen;
    *this = u * (*this * u);
    return true;
}

KRVector KRVector::GetPerpendicularVector() const
{
    if (z != 0.0)
        return KRVector(1.0, 0.0, -x / z);
    if (y != 0.0)
        return KRVector(1.0, -x / y, 0.0);
    return KRVector(0.0, 1.0, 0.0);
}

void KRVector::TransformPoint(KRMatrix4 const& m)
{
    TransformXYZ(m.v, x, y, z, true);
}

void KRVector::TransformVector(KRMatrix4 const& m)
{
    TransformXYZ(m.v, x, y, z, false);
}

bool KRVectorsEqual(KRVector const& a, KRVector const& b)
{
    return KRFeq(a.x, b.x, KR_DOUBLE_TOLERANCE) && KRFeq(a.y, b.y, KR_DOUBLE_TOLERANCE) &&
           KRFeq(a.z, b.z, KR_DOUBLE_TOLERANCE);
}

bool KRVectorsParallell(KRVector const& a, KRVector const& b)
{
    // The factor k of a = k·b comes from the first component where b is not
    // zero; every earlier component of a must then be zero as well.
    double k = 0.0;
    bool bFound = false;
    for (int i = 0; i < 3 && !bFound; ++i)
    {
        if (!KRFeqZero(b[i]))
        {
            k = a[i] / b[i];
            bFound = true;
        }
        else if (!KRFeqZero(a[i]))
        {
            return false;
        }
    }
    return KRFeq(k * b.x, a.x, KR_DOUBLE_TOLERANCE) && KRFeq(k * b.y, a.y, KR_DOUBLE_TOLERANCE) &&
           KRFeq(k * b.z, a.z, KR_DOUBLE_TOLERANCE);
}

double KRVectorGetAngle(KRVector const& a, KRVector const& b, bool bDegrees)
{
    const double d = std::sqrt(a.L2Norm() * b.L2Norm());
    if (KRFeqZero(d))
        return 0.0;

    const double fCos = (a * b) / d;
    double fAngle;
    if (fCos < -kAngleCosineLimit)
        fAngle = kPiSingle;
    else if (fCos > kAngleCosineLimit)
        fAngle = 0.0;
    else
        fAngle = std::acos(fCos);
    return bDegrees ? 180.0 * fAngle / kPiSingle : fAngle;
}

double KRPointDist(KRVector const& a, KRVector const& b)
{
    return (a - b).Length();
}

double KRPointL2Dist(KRVector const& a, KRVector const& b)
{
    return (a - b).L2Norm();
}

void KRRotateX(KRVector* pV, double fCos, double fSin)
{
    if (pV)
        RotatePair(pV->y, pV->z, fCos, fSin);
}

void KRRotateY(KRVector* pV, double fCos, double fSin)
{
    if (pV)
        RotatePair(pV->z, pV->x, fCos, fSin);
}

void KRRotateZ(KRVector* pV, double fCos, double fSin)
{
    if (pV)
        RotatePair(pV->x, pV->y, fCos, fSin);
}

double KRLinePointL2Dist(KRVector const& a, KRVector const& b, KRVector const& p)
{
    const KRVector d = b - a;
    if (d.IsZero(true))
        return KRPointL2Dist(p, a);
    const double t = ((p - a) * d) / (d * d);
    return KRPointL2Dist(p, a + t * d);
}

double KRLinePointDist(KRVector const& a, KRVector const& b, KRVector const& p)
{
    return std::sqrt(KRLinePointL2Dist(a, b, p));
}

float KRVectorFloat::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void KRVectorFloat::TransformPoint(KRMatrix4 const& m)
{
    float v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = static_cast<float>(m.v[i]);
    TransformXYZ(v, x, y, z, true);
}

void KRVector4::TransformPoint(KRMatrix4 const& m)
{
    // w' from the old x, y, z before they are overwritten.
    const double* v = m.v;
    const double fW = v[3] * x + v[7] * y + v[11] * z + v[15];
    TransformXYZ(v, x, y, z, true);
    w = fW;
}

void KRAxisToQuat(KRVector axis, double fAngle, KRVector4* pQuat)
{
    ZVL_ASSERT_RETURN(pQuat, );
    axis.Normalize();
    const double s = std::sin(fAngle / 2.0);
    pQuat->Set(axis.x * s, axis.y * s, axis.z * s, std::cos(fAngle / 2.0));
}

void KRAxisToQuat(double fAxisX, double fAxisY, double fAxisZ, double fAngle, KRVector4* pQuat)
{
    KRAxisToQuat(KRVector(fAxisX, fAxisY, fAxisZ), fAngle, pQuat);
}

void KRQuatToAxis(KRVector4 const& quat, KRVector* pAxis, double* pfAngle)
{
    ZVL_ASSERT_RETURN(pAxis && pfAngle, );
    // A quaternion that is clearly not of unit length is read as the rotation
    // it stands for (as the matrix conversion does): normalise a copy. Rounding
    // can still push w of a unit quaternion just past ±1, where arccos and the
    // square root have no value, so w is clamped as well.
    KRVector4 q(quat);
    const double fNorm2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (std::fabs(fNorm2 - 1.0) > 1e-12)
        KRNormalizeQuat(&q);
    const double w = std::fmax(-1.0, std::fmin(1.0, q.w));
    *pfAngle = 2.0 * std::acos(w);
    double s = std::sqrt(1.0 - w * w);
    if (std::fabs(s) < 0.0005)
        s = 1.0;
    pAxis->Set(q.x / s, q.y / s, q.z / s);
}

void KRNormalizeQuat(KRVector4* pQuat)
{
    ZVL_ASSERT_RETURN(pQuat, );
    KRVector4& q = *pQuat;
    const double fLen = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (KRFeqZero(fLen))
        return;
    q.Set(q.x / fLen, q.y / fLen, q.z / fLen, q.w / fLen);
}

void KRMultiplyQuats(KRVector4 const& q1, KRVector4 const& q2, KRVector4* pOut)
{
    ZVL_ASSERT_RETURN(pOut, );
    // Into a temporary first: the output may be either input.
    const KRVector4 r(q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y,
                      q1.w * q2.y + q1.y * q2.w + q1.z * q2.x - q1.x * q2.z,
                      q1.w * q2.z + q1.z * q2.w + q1.x * q2.y - q1.y * q2.x,
                      q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z);
    *pOut = r;
    KRNormalizeQuat(pOut);
}
