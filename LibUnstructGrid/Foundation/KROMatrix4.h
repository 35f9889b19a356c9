#pragma once

// The engine's 4×4 transformation matrix of doubles, stored column by column:
// the element of row r and column c is v[4·c + r]. Points are column vectors
// multiplied from the right (p' = M·p), so the translation sits in v[12..14]
// and in the product A·B the matrix B acts first.

#include "Foundation/KROBaseTypes.h"

class KRVector;
class KRVector4;

class KRMatrix4
{
public:
    double v[16];

    KRMatrix4() {}
    constexpr explicit KRMatrix4(double fValue) : v{}
    {
        for (double& e : v)
            e = fValue;
    }
    // Plain copies keep the matrix trivially copyable, so arrays move it as
    // raw bytes; Set reports copying a matrix onto itself.
    KRMatrix4(KRMatrix4 const&) = default;
    KRMatrix4& operator=(KRMatrix4 const&) = default;
    void Set(KRMatrix4 const& m);

    void SetZero() { SetAllElements(0.0); }
    void SetAllElements(double fValue);
    void LoadIdentity();
    [[nodiscard]] bool IsIdentity() const;
    void SetUndefined() { SetAllElements(KR_UNDEFINED_REAL); }
    [[nodiscard]] bool IsUndefined() const { return KRIsUndefined(v[0]); }

    double* GetPtr() { return v; }
    double const* GetPtr() const { return v; }
    double const* operator~() const { return v; }
    // The four elements of column i; column 0 after a failed index assertion.
    double* operator[](int i);
    double const* operator[](int i) const;

    void SetFromArray(double const* pfM);
    void GetAsArray(double* pfM) const;

    bool operator==(KRMatrix4 const& m) const;
    bool operator!=(KRMatrix4 const& m) const { return !(*this == m); }

    KRMatrix4& operator+=(KRMatrix4 const& m);
    KRMatrix4& operator-=(KRMatrix4 const& m);
    KRMatrix4& operator*=(double fS);
    KRMatrix4& operator/=(double fS);
    // this = this·m.
    KRMatrix4& operator*=(KRMatrix4 const& m);
    KRMatrix4 operator+() const { return *this; }
    KRMatrix4 operator-() const;

    // this = T·this: the translation applies after the current transformation.
    void Translate(double fX, double fY, double fZ);
    void Translate(KRVector const& t);
    // this = this·T: the translation applies before the current transformation.
    void TranslatePost(double fX, double fY, double fZ);
    // this = S·this.
    void Scale(double fX, double fY, double fZ);
    // this = R·this, R the right-handed rotation by the angle (radians) about the axis.
    void RotateAxisAngle(double fAxisX, double fAxisY, double fAxisZ, double fAngle);
    void RotateAxisAngle(KRVector const& axis, double fAngle);
    // As RotateAxisAngle with the transposed rotation: rotates by the opposite angle.
    void Rotate_Deprecated(double fAxisX, double fAxisY, double fAxisZ, double fAngle);
    void Rotate_Deprecated(KRVector const& axis, double fAngle);

    // Quaternions are (x, y, z, w) with w the scalar part. A quaternion that
    // is not of unit length is normalised; the zero quaternion gives the identity.
    void SetFromRotationQuat(KRVector4 const& rotQuat);
    void SetFromRotQuat_Deprecated(KRVector4 const& rotQuat);
    void GetRotationQuat(KRVector4* pRotQuat) const;
    void GetRotQuat_Deprecated(KRVector4* pRotQuat) const;

    void SetFromAxes(KRVector const& xAxis, KRVector const& yAxis, KRVector const& zAxis);
    void GetAsAxes(KRVector* pXAxis, KRVector* pYAxis, KRVector* pZAxis) const;
    // Maps coordinates given in the second frame (x2, y2) to the first (x1, y1)
    // when both frames are orthonormal.
    void SetToCoordSysTransformation(KRVector const& x1, KRVector const& y1, KRVector const& x2,
                                     KRVector const& y2);

    // Blocks are read and written column by column: element (i, j) of the
    // block (column i, row j) is pfSub[i·iNumRows + j].
    void SetSubMatrix(double const* pfSub, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows);
    void SetSubMatrix(double fValue, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows);
    void GetSubMatrix(double* pfSub, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows) const;

    void Transpose();
    KRMatrix4 GetTransposed() const;
    double Determinant() const;
    // Unchanged and false when singular.
    [[nodiscard]] bool Invert();
    // All zeros when singular.
    KRMatrix4 GetInverse() const;
};

static_assert(sizeof(KRMatrix4) == 16 * sizeof(double), "KRMatrix4 is a flat array of 16 doubles");

constexpr KRMatrix4 KR_UNDEFINED_MATRIX4(KR_UNDEFINED_REAL);

KRMatrix4 operator+(KRMatrix4 const& a, KRMatrix4 const& b);
KRMatrix4 operator-(KRMatrix4 const& a, KRMatrix4 const& b);
KRMatrix4 operator*(KRMatrix4 const& a, double fS);
KRMatrix4 operator*(double fS, KRMatrix4 const& a);
KRMatrix4 operator/(KRMatrix4 const& a, double fS);
KRMatrix4 operator*(KRMatrix4 const& a, KRMatrix4 const& b);

// *pM = A·B; the output may be A or B.
void KRMatrixMultiply(KRMatrix4 const& a, KRMatrix4 const& b, KRMatrix4* pM);
// bExact: all 16 pairs equal; otherwise KRFeq with KR_DOUBLE_TOLERANCE for each pair.
[[nodiscard]] bool KRMatrixEqual(KRMatrix4 const& a, KRMatrix4 const& b, bool bExact);
// False and the output untouched when |det| < 1e-60; the output may be the input.
[[nodiscard]] bool KRMatrixInverse(KRMatrix4 const& a, KRMatrix4* pOut);
// The adjugate (transposed cofactor matrix); the output may be the input.
void KRMatrixAdjoint(KRMatrix4 const& a, KRMatrix4* pOut);
double KRDet3x3(double a1, double a2, double a3, double b1, double b2, double b3, double c1, double c2, double c3);
double KRDet2x2(double a, double b, double c, double d);
