// The 4×4 transformation matrix and its free functions.
//
// Storage is column-major (row r, column c at v[4·c + r]) and points multiply
// from the right, so every composition here is written as "new = X·old" or
// "old·X" explicitly. In-place products copy only the aliased input. The
// inverse is the adjugate divided by the determinant: the matrices are small
// and mostly rigid transformations, where that is exact enough and branch-free.

#include "Foundation/KROMatrix4.h"

#include "Foundation/KROMath.h"
#include "Foundation/KROVector.h"
#include "zvlAssert.h"

#include <cmath>

namespace {

// Below this determinant a matrix counts as singular.
const double kMinDeterminant = 1e-60;

// Element of row r and column c.
inline double At(KRMatrix4 const& m, int r, int c)
{
    return m.v[4 * c + r];
}

// Determinant of the 3×3 block left after removing row iSkipRow and column iSkipCol.
double Minor(KRMatrix4 const& m, int iSkipRow, int iSkipCol)
{
    int aiRow[3], aiCol[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != iSkipRow)
            aiRow[n++] = i;
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != iSkipCol)
            aiCol[n++] = i;
    return KRDet3x3(At(m, aiRow[0], aiCol[0]), At(m, aiRow[0], aiCol[1]), At(m, aiRow[0], aiCol[2]),
                    At(m, aiRow[1], aiCol[0]), At(m, aiRow[1], aiCol[1]), At(m, aiRow[1], aiCol[2]),
                    At(m, aiRow[2], aiCol[0]), At(m, aiRow[2], aiCol[1]), At(m, aiRow[2], aiCol[2]));
}

// A block condition, reported under the text it is known by: the count checks
// are written so that they cannot overflow, yet read like the sums they stand
// for.
bool BlockCheck(bool bOk, const char* pszText)
{
    ZVL_ASSERT_AS(bOk, pszText);
    return bOk;
}

// Checks a block against the matrix; false (after the assertion) when any
// part of it would lie outside the 16 elements. A check runs only when those
// before it passed.
bool BlockInside(bool bHaveArray, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows)
{
    return BlockCheck(bHaveArray, "pfSub") &&
           BlockCheck((iOrigCol >= 0) && (iOrigCol < 4), "(iOrigCol >= 0) && (iOrigCol < 4)") &&
           BlockCheck((iOrigRow >= 0) && (iOrigRow < 4), "(iOrigRow >= 0) && (iOrigRow < 4)") &&
           BlockCheck(iNumCols <= 4 - iOrigCol, "(iOrigCol + iNumCols) <= 4") &&
           BlockCheck(iNumRows <= 4 - iOrigRow, "(iOrigRow + iNumRows) <= 4");
}

// Quaternion of the rotation in the upper 3×3 block. The deprecated
// convention belongs to the transposed matrix: the off-diagonal differences
// change sign, its first branch accepts any trace above -1 and its fallback
// only refuses a zero root. Without a usable root q stays (0, 0, 0, 1).
void QuatFromRotation(double const* v, bool bDeprecated, KRVector4* pQ)
{
    pQ->Set(0.0, 0.0, 0.0, 1.0);
    const double sign = bDeprecated ? -1.0 : 1.0;
    const double diff[3] = {sign * (v[6] - v[9]), sign * (v[8] - v[2]), sign * (v[1] - v[4])};

    const double trace = v[0] + v[5] + v[10];
    if (bDeprecated ? trace + 1.0 > 0.0 : trace > static_cast<double>(1e-8f))
    {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        pQ->Set(diff[0] * s, diff[1] * s, diff[2] * s, 0.25 / s);
        return;
    }

    // Near a half turn: start from the largest diagonal element, where the
    // square root is well away from zero.
    int i = 0;
    if (v[5] > v[0])
        i = 1;
    if (v[10] > v[5 * i])
        i = 2;
    const int j = i == 0 ? 1 : 0;
    const int k = i == 2 ? 1 : 2;
    const double s = 2.0 * std::sqrt(1.0 + v[5 * i] - v[5 * j] - v[5 * k]);
    if (bDeprecated ? KRFeqZero(s) : !(s > 0.0))
        return;
    double q[3];
    q[i] = 0.25 * s;
    q[j] = (v[4 * i + j] + v[4 * j + i]) / s;
    q[k] = (v[4 * i + k] + v[4 * k + i]) / s;
    pQ->Set(q[0], q[1], q[2], diff[i] / s);
}

// m = R·m with R the rotation about the axis by the angle; the deprecated
// form uses the transposed rotation, i.e. the opposite angle.
void PreRotate(KRMatrix4* pM, KRVector const& axis, double fAngle, bool bDeprecated)
{
    KRVector4 q;
    KRAxisToQuat(axis, fAngle, &q);
    KRMatrix4 rot;
    if (bDeprecated)
        rot.SetFromRotQuat_Deprecated(q);
    else
        rot.SetFromRotationQuat(q);
    KRMatrixMultiply(rot, *pM, pM);
}

} // namespace

void KRMatrix4::Set(KRMatrix4 const& m)
{
    // Reported as misuse; copying onto itself would change nothing.
    ZVL_ASSERT_AS(this != &m, "v != m.v");
    if (this == &m)
        return;
    *this = m;
}

void KRMatrix4::SetAllElements(double fValue)
{
    for (double& e : v)
        e = fValue;
}

void KRMatrix4::LoadIdentity()
{
    SetZero();
    v[0] = v[5] = v[10] = v[15] = 1.0;
}

bool KRMatrix4::IsIdentity() const
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            const double e = v[4 * c + r];
            if (r == c ? !KRFeq(e, 1.0, KR_DOUBLE_TOLERANCE) : !KRFeqZero(e))
                return false;
        }
    return true;
}

double* KRMatrix4::operator[](int i)
{
    ZVL_ASSERT_RETURN(i >= 0 && i < 4, v);
    return v + 4 * i;
}

double const* KRMatrix4::operator[](int i) const
{
    ZVL_ASSERT_RETURN(i >= 0 && i < 4, v);
    return v + 4 * i;
}

void KRMatrix4::SetFromArray(double const* pfM)
{
    ZVL_ASSERT_RETURN(pfM, );
    for (int i = 0; i < 16; ++i)
        v[i] = pfM[i];
}

void KRMatrix4::GetAsArray(double* pfM) const
{
    ZVL_ASSERT_RETURN(pfM, );
    for (int i = 0; i < 16; ++i)
        pfM[i] = v[i];
}

bool KRMatrix4::operator==(KRMatrix4 const& m) const
{
    return KRMatrixEqual(*this, m, true);
}

KRMatrix4& KRMatrix4::operator+=(KRMatrix4 const& m)
{
    for (int i = 0; i < 16; ++i)
        v[i] += m.v[i];
    return *this;
}

KRMatrix4& KRMatrix4::operator-=(KRMatrix4 const& m)
{
    for (int i = 0; i < 16; ++i)
        v[i] -= m.v[i];
    return *this;
}

KRMatrix4& KRMatrix4::operator*=(double fS)
{
    for (double& e : v)
        e *= fS;
    return *this;
}

KRMatrix4& KRMatrix4::operator/=(double fS)
{
    ZVL_ASSERT(fS != 0.0f);
    for (double& e : v)
        e /= fS;
    return *this;
}

KRMatrix4& KRMatrix4::operator*=(KRMatrix4 const& m)
{
    KRMatrixMultiply(*this, m, this);
    return *this;
}

KRMatrix4 KRMatrix4::operator-() const
{
    KRMatrix4 r(*this);
    r *= -1.0;
    return r;
}

void KRMatrix4::Translate(double fX, double fY, double fZ)
{
    for (int c = 0; c < 4; ++c)
    {
        double* col = v + 4 * c;
        col[0] += fX * col[3];
        col[1] += fY * col[3];
        col[2] += fZ * col[3];
    }
}

void KRMatrix4::Translate(KRVector const& t)
{
    Translate(t.x, t.y, t.z);
}

void KRMatrix4::TranslatePost(double fX, double fY, double fZ)
{
    for (int r = 0; r < 4; ++r)
        v[12 + r] += fX * v[r] + fY * v[4 + r] + fZ * v[8 + r];
}

void KRMatrix4::Scale(double fX, double fY, double fZ)
{
    for (int c = 0; c < 4; ++c)
    {
        v[4 * c] *= fX;
        v[4 * c + 1] *= fY;
        v[4 * c + 2] *= fZ;
    }
}

void KRMatrix4::RotateAxisAngle(double fAxisX, double fAxisY, double fAxisZ, double fAngle)
{
    RotateAxisAngle(KRVector(fAxisX, fAxisY, fAxisZ), fAngle);
}

void KRMatrix4::RotateAxisAngle(KRVector const& axis, double fAngle)
{
    PreRotate(this, axis, fAngle, false);
}

void KRMatrix4::Rotate_Deprecated(double fAxisX, double fAxisY, double fAxisZ, double fAngle)
{
    Rotate_Deprecated(KRVector(fAxisX, fAxisY, fAxisZ), fAngle);
}

void KRMatrix4::Rotate_Deprecated(KRVector const& axis, double fAngle)
{
    PreRotate(this, axis, fAngle, true);
}

void KRMatrix4::SetFromRotationQuat(KRVector4 const& q)
{
    const double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const double f = n > 0.0 ? 2.0 / n : 0.0;
    const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;

    v[0] = 1.0 - f * (yy + zz);
    v[1] = f * (xy + wz);
    v[2] = f * (xz - wy);
    v[4] = f * (xy - wz);
    v[5] = 1.0 - f * (xx + zz);
    v[6] = f * (yz + wx);
    v[8] = f * (xz + wy);
    v[9] = f * (yz - wx);
    v[10] = 1.0 - f * (xx + yy);
    v[3] = v[7] = v[11] = v[12] = v[13] = v[14] = 0.0;
    v[15] = 1.0;
}

void KRMatrix4::SetFromRotQuat_Deprecated(KRVector4 const& q)
{
    SetFromRotationQuat(q);
    for (int c = 0; c < 3; ++c)
        for (int r = c + 1; r < 3; ++r)
        {
            const double e = v[4 * c + r];
            v[4 * c + r] = v[4 * r + c];
            v[4 * r + c] = e;
        }
}

void KRMatrix4::GetRotationQuat(KRVector4* pRotQuat) const
{
    ZVL_ASSERT_RETURN(pRotQuat, );
    QuatFromRotation(v, false, pRotQuat);
}

void KRMatrix4::GetRotQuat_Deprecated(KRVector4* pRotQuat) const
{
    ZVL_ASSERT_RETURN(pRotQuat, );
    QuatFromRotation(v, true, pRotQuat);
}

void KRMatrix4::SetFromAxes(KRVector const& xAxis, KRVector const& yAxis, KRVector const& zAxis)
{
    KRVector const* apAxes[3] = {&xAxis, &yAxis, &zAxis};
    for (int c = 0; c < 3; ++c)
    {
        v[4 * c] = apAxes[c]->x;
        v[4 * c + 1] = apAxes[c]->y;
        v[4 * c + 2] = apAxes[c]->z;
        v[4 * c + 3] = 0.0;
    }
    v[12] = v[13] = v[14] = 0.0;
    v[15] = 1.0;
}

void KRMatrix4::GetAsAxes(KRVector* pXAxis, KRVector* pYAxis, KRVector* pZAxis) const
{
    KRVector* apAxes[3] = {pXAxis, pYAxis, pZAxis};
    for (int c = 0; c < 3; ++c)
        if (apAxes[c])
            apAxes[c]->Set(v[4 * c], v[4 * c + 1], v[4 * c + 2]);
}

void KRMatrix4::SetToCoordSysTransformation(KRVector const& x1, KRVector const& y1, KRVector const& x2,
                                            KRVector const& y2)
{
    const KRVector a = x1.GetNormalized();
    const KRVector b = y1.GetNormalized();
    const KRVector c = (a ^ b).GetNormalized();
    const KRVector d = x2.GetNormalized();
    const KRVector e = y2.GetNormalized();
    const KRVector f = (d ^ e).GetNormalized();

    KRVector const* apTo[3] = {&d, &e, &f};
    for (int col = 0; col < 3; ++col)
    {
        v[4 * col] = a * *apTo[col];
        v[4 * col + 1] = b * *apTo[col];
        v[4 * col + 2] = c * *apTo[col];
        v[4 * col + 3] = 0.0;
    }
    v[12] = v[13] = v[14] = 0.0;
    v[15] = 1.0;
}

void KRMatrix4::SetSubMatrix(double const* pfSub, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows)
{
    if (!BlockInside(pfSub != nullptr, iOrigCol, iOrigRow, iNumCols, iNumRows))
        return;
    for (int i = 0; i < iNumCols; ++i)
        for (int j = 0; j < iNumRows; ++j)
            v[4 * (iOrigCol + i) + iOrigRow + j] = pfSub[i * iNumRows + j];
}

void KRMatrix4::SetSubMatrix(double fValue, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows)
{
    if (!BlockInside(true, iOrigCol, iOrigRow, iNumCols, iNumRows))
        return;
    for (int i = 0; i < iNumCols; ++i)
        for (int j = 0; j < iNumRows; ++j)
            v[4 * (iOrigCol + i) + iOrigRow + j] = fValue;
}

void KRMatrix4::GetSubMatrix(double* pfSub, int iOrigCol, int iOrigRow, int iNumCols, int iNumRows) const
{
    if (!BlockInside(pfSub != nullptr, iOrigCol, iOrigRow, iNumCols, iNumRows))
        return;
    for (int i = 0; i < iNumCols; ++i)
        for (int j = 0; j < iNumRows; ++j)
            pfSub[i * iNumRows + j] = v[4 * (iOrigCol + i) + iOrigRow + j];
}

void KRMatrix4::Transpose()
{
    for (int c = 0; c < 4; ++c)
        for (int r = c + 1; r < 4; ++r)
        {
            const double e = v[4 * c + r];
            v[4 * c + r] = v[4 * r + c];
            v[4 * r + c] = e;
        }
}

KRMatrix4 KRMatrix4::GetTransposed() const
{
    KRMatrix4 m(*this);
    m.Transpose();
    return m;
}

double KRMatrix4::Determinant() const
{
    return v[0] * KRDet3x3(v[5], v[9], v[13], v[6], v[10], v[14], v[7], v[11], v[15]) -
           v[1] * KRDet3x3(v[4], v[8], v[12], v[6], v[10], v[14], v[7], v[11], v[15]) +
           v[2] * KRDet3x3(v[4], v[8], v[12], v[5], v[9], v[13], v[7], v[11], v[15]) -
           v[3] * KRDet3x3(v[4], v[8], v[12], v[5], v[9], v[13], v[6], v[10], v[14]);
}

bool KRMatrix4::Invert()
{
    return KRMatrixInverse(*this, this);
}

KRMatrix4 KRMatrix4::GetInverse() const
{
    KRMatrix4 inv(0.0);
    // A singular matrix has no inverse: the zero matrix stands for it.
    static_cast<void>(KRMatrixInverse(*this, &inv));
    return inv;
}

KRMatrix4 operator+(KRMatrix4 const& a, KRMatrix4 const& b)
{
    KRMatrix4 r(a);
    r += b;
    return r;
}

KRMatrix4 operator-(KRMatrix4 const& a, KRMatrix4 const& b)
{
    KRMatrix4 r(a);
    r -= b;
    return r;
}

KRMatrix4 operator*(KRMatrix4 const& a, double fS)
{
    KRMatrix4 r(a);
    r *= fS;
    return r;
}

KRMatrix4 operator*(double fS, KRMatrix4 const& a)
{
    return a * fS;
}

KRMatrix4 operator/(KRMatrix4 const& a, double fS)
{
    KRMatrix4 r(a);
    r /= fS;
    return r;
}

KRMatrix4 operator*(KRMatrix4 const& a, KRMatrix4 const& b)
{
    KRMatrix4 r;
    KRMatrixMultiply(a, b, &r);
    return r;
}

void KRMatrixMultiply(KRMatrix4 const& a, KRMatrix4 const& b, KRMatrix4* pM)
{
    ZVL_ASSERT_RETURN(pM, );
    // Copy only an input that the output overwrites.
    KRMatrix4 copyA, copyB;
    double const* pA = a.v;
    double const* pB = b.v;
    if (pM == &a)
    {
        copyA = a;
        pA = copyA.v;
    }
    if (pM == &b)
    {
        copyB = b;
        pB = copyB.v;
    }
    double* out = pM->v;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += pA[4 * k + r] * pB[4 * c + k];
            out[4 * c + r] = sum;
        }
}

bool KRMatrixEqual(KRMatrix4 const& a, KRMatrix4 const& b, bool bExact)
{
    for (int i = 0; i < 16; ++i)
    {
        if (bExact ? !(a.v[i] == b.v[i]) : !KRFeq(a.v[i], b.v[i], KR_DOUBLE_TOLERANCE))
            return false;
    }
    return true;
}

bool KRMatrixInverse(KRMatrix4 const& a, KRMatrix4* pOut)
{
    ZVL_ASSERT_RETURN(pOut, false);
    const double det = a.Determinant();
    if (std::fabs(det) < kMinDeterminant)
        return false;
    KRMatrixAdjoint(a, pOut);
    for (double& e : pOut->v)
        e /= det;
    return true;
}

void KRMatrixAdjoint(KRMatrix4 const& a, KRMatrix4* pOut)
{
    ZVL_ASSERT_RETURN(pOut, );
    // Built apart first: the output may be the input.
    KRMatrix4 adj;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            // Adjugate element (r, c) is the cofactor of element (c, r).
            const double fMinor = Minor(a, c, r);
            adj.v[4 * c + r] = ((r + c) % 2 == 0) ? fMinor : -fMinor;
        }
    for (int i = 0; i < 16; ++i)
        pOut->v[i] = adj.v[i];
}

double KRDet3x3(double a1, double a2, double a3, double b1, double b2, double b3, double c1, double c2, double c3)
{
    return a1 * KRDet2x2(b2, b3, c2, c3) - b1 * KRDet2x2(a2, a3, c2, c3) + c1 * KRDet2x2(a2, a3, b2, b3);
}

double KRDet2x2(double a, double b, double c, double d)
{
    return a * d - b * c;
}
