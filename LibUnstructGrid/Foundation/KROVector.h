#pragma once

// The engine's 3D vector of doubles (points, directions, normals), its
// single-precision twin for storage, the four-component vector used for
// homogeneous points and rotation quaternions, and the free vector and
// quaternion functions. All three are plain values: no virtual functions, no
// heap memory, copied bitwise, fields uninitialised by the default constructor.

#include "Foundation/KROBaseTypes.h"

#include <cmath>

class KRMatrix4;
class KRVector4;

class KRVector
{
public:
    // Below this squared length a vector has no direction.
    static constexpr double kMinSquaredLength = 1e-60;

    double x, y, z;

    KRVector() {}
    constexpr KRVector(double fX, double fY, double fZ) : x(fX), y(fY), z(fZ) {}
    KRVector(KRVector const&) = default;
    KRVector& operator=(KRVector const&) = default;

    void Set(double fX, double fY, double fZ)
    {
        x = fX;
        y = fY;
        z = fZ;
    }
    void Set(KRVector const& v) { *this = v; }
    void SetZero() { Set(0.0, 0.0, 0.0); }
    void SetUndefined();
    [[nodiscard]] bool IsUndefined() const
    {
        return KRIsAboveUndefined(x) || KRIsAboveUndefined(y) || KRIsAboveUndefined(z);
    }

    double* GetPtr() { return &x; }
    double const* GetPtr() const { return &x; }
    double const* operator~() const { return &x; }

    // Index 1 is y, 2 is z and every other index is x, so a bad index never
    // reaches outside the vector.
    double& operator[](int i) { return i == 1 ? y : (i == 2 ? z : x); }
    double const& operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }

    bool operator==(KRVector const& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(KRVector const& v) const { return !(*this == v); }

    // bExact: all components exactly 0; otherwise each below the zero tolerance.
    [[nodiscard]] bool IsZero(bool bExact) const;

    double Length() const { return std::sqrt(x * x + y * y + z * z); }
    double L2Norm() const { return x * x + y * y + z * z; }
    // Inline: the cut polygons normalise several vectors each.
    bool Normalize()
    {
        const double s = x * x + y * y + z * z;
        if (s > kMinSquaredLength)
        {
            Scale(1.0 / std::sqrt(s));
            return true;
        }
        SetZero();
        return false;
    }
    KRVector GetNormalized() const;
    [[nodiscard]] bool SetLength(double fLength);
    void Round();

    double MaxComponent(int* piIndex = nullptr) const;
    int FindClosestAxis() const;

    void Scale(double fS)
    {
        x *= fS;
        y *= fS;
        z *= fS;
    }
    KRVector& operator*=(double fS)
    {
        Scale(fS);
        return *this;
    }
    KRVector& operator/=(double fS)
    {
        x /= fS;
        y /= fS;
        z /= fS;
        return *this;
    }
    void Add(double fX, double fY, double fZ)
    {
        x += fX;
        y += fY;
        z += fZ;
    }
    void Add(KRVector const& v) { Add(v.x, v.y, v.z); }
    KRVector& operator+=(KRVector const& v)
    {
        Add(v);
        return *this;
    }
    void Subtract(KRVector const& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    KRVector& operator-=(KRVector const& v)
    {
        Subtract(v);
        return *this;
    }
    KRVector operator-() const { return KRVector(-x, -y, -z); }

    // Right-handed rotations in place by an angle in radians.
    void RotateVectorX(double fAngle);
    void RotateVectorY(double fAngle);
    void RotateVectorZ(double fAngle);
    [[nodiscard]] bool RotateVector(KRVector axis, double fAngle);
    [[nodiscard]] bool RotateVector(KRVector4 const& rotQuat);

    [[nodiscard]] bool ProjectVectorOntoPlane(KRVector const& normal);
    KRVector GetPerpendicularVector() const;

    // Affine: the bottom row of the matrix is ignored, nothing is divided by w.
    void TransformPoint(KRMatrix4 const& m);
    // As TransformPoint without the translation.
    void TransformVector(KRMatrix4 const& m);
};

static_assert(sizeof(KRVector) == 3 * sizeof(double), "KRVector fields must be contiguous");

constexpr KRVector KR_ZERO_VEC(0.0, 0.0, 0.0);
constexpr KRVector KR_UNIT_VEC(1.0, 1.0, 1.0);
constexpr KRVector KR_XAXIS_VEC(1.0, 0.0, 0.0);
constexpr KRVector KR_YAXIS_VEC(0.0, 1.0, 0.0);
constexpr KRVector KR_ZAXIS_VEC(0.0, 0.0, 1.0);
constexpr KRVector KR_NEG_XAXIS_VEC(-1.0, 0.0, 0.0);
constexpr KRVector KR_NEG_YAXIS_VEC(0.0, -1.0, 0.0);
constexpr KRVector KR_NEG_ZAXIS_VEC(0.0, 0.0, -1.0);
constexpr KRVector KR_UNDEFINED_VECTOR(KR_UNDEFINED_REAL, KR_UNDEFINED_REAL, KR_UNDEFINED_REAL);

inline void KRVector::SetUndefined()
{
    *this = KR_UNDEFINED_VECTOR;
}

inline KRVector operator+(KRVector const& a, KRVector const& b)
{
    return KRVector(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline KRVector operator-(KRVector const& a, KRVector const& b)
{
    return KRVector(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline KRVector operator*(KRVector const& a, double fS)
{
    return KRVector(a.x * fS, a.y * fS, a.z * fS);
}
inline KRVector operator*(double fS, KRVector const& a)
{
    return KRVector(a.x * fS, a.y * fS, a.z * fS);
}
inline KRVector operator/(KRVector const& a, double fS)
{
    return KRVector(a.x / fS, a.y / fS, a.z / fS);
}
// Cross product.
inline KRVector operator^(KRVector const& a, KRVector const& b)
{
    return KRVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Dot product.
inline double operator*(KRVector const& a, KRVector const& b)
{
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

[[nodiscard]] bool KRVectorsEqual(KRVector const& a, KRVector const& b);
// Whether a = k·b for some factor k (negative and zero included).
[[nodiscard]] bool KRVectorsParallell(KRVector const& a, KRVector const& b);
double KRVectorGetAngle(KRVector const& a, KRVector const& b, bool bDegrees);
double KRPointDist(KRVector const& a, KRVector const& b);
double KRPointL2Dist(KRVector const& a, KRVector const& b);

// Rotations about the coordinate axes by the cosine and sine of the angle.
void KRRotateX(KRVector* pV, double fCos, double fSin);
void KRRotateY(KRVector* pV, double fCos, double fSin);
void KRRotateZ(KRVector* pV, double fCos, double fSin);

// Squared distance from p to the infinite line through a and b.
double KRLinePointL2Dist(KRVector const& a, KRVector const& b, KRVector const& p);
double KRLinePointDist(KRVector const& a, KRVector const& b, KRVector const& p);

class KRVectorFloat
{
public:
    float x, y, z;

    KRVectorFloat() {}
    constexpr KRVectorFloat(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}
    KRVectorFloat(KRVector const& v)
        : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z))
    {
    }
    KRVectorFloat(KRVectorFloat const&) = default;
    KRVectorFloat& operator=(KRVectorFloat const&) = default;

    void Set(float fX, float fY, float fZ)
    {
        x = fX;
        y = fY;
        z = fZ;
    }
    void SetZero() { Set(0.0f, 0.0f, 0.0f); }
    [[nodiscard]] bool IsUndefined() const
    {
        return KRIsAboveUndefined(x) || KRIsAboveUndefined(y) || KRIsAboveUndefined(z);
    }
    float Length() const;
    KRVector GetAsKRVector() const { return KRVector(x, y, z); }

    // As KRVector::TransformPoint, in single precision.
    void TransformPoint(KRMatrix4 const& m);
};

static_assert(sizeof(KRVectorFloat) == 3 * sizeof(float), "KRVectorFloat fields must be contiguous");

// Homogeneous point, or rotation quaternion read as (x, y, z, w) with w the
// scalar part: a rotation by θ about the unit axis a is (a·sin(θ/2), cos(θ/2)).
class KRVector4
{
public:
    double x, y, z, w;

    KRVector4() {}
    constexpr KRVector4(double fX, double fY, double fZ, double fW) : x(fX), y(fY), z(fZ), w(fW) {}
    KRVector4(KRVector4 const&) = default;
    KRVector4& operator=(KRVector4 const&) = default;

    void Set(double fX, double fY, double fZ, double fW)
    {
        x = fX;
        y = fY;
        z = fZ;
        w = fW;
    }
    bool operator==(KRVector4 const& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(KRVector4 const& v) const { return !(*this == v); }

    // The stored w is not read: the input is the point (x, y, z, 1).
    void TransformPoint(KRMatrix4 const& m);
};

static_assert(sizeof(KRVector4) == 4 * sizeof(double), "KRVector4 fields must be contiguous");

// Quaternions of rotations. The axis is normalised; a zero axis gives (0, 0, 0, cos(θ/2)).
void KRAxisToQuat(KRVector axis, double fAngle, KRVector4* pQuat);
void KRAxisToQuat(double fAxisX, double fAxisY, double fAxisZ, double fAngle, KRVector4* pQuat);
// Axis and angle of a unit quaternion; no rotation gives the angle 0.
void KRQuatToAxis(KRVector4 const& quat, KRVector* pAxis, double* pfAngle);
// Scales to unit length; a quaternion of (nearly) zero length is left as it is.
void KRNormalizeQuat(KRVector4* pQuat);
// The normalised Hamilton product q1·q2; the output may be either input.
void KRMultiplyQuats(KRVector4 const& q1, KRVector4 const& q2, KRVector4* pOut);
