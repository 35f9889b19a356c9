#include "Foundation/KROTensorMath.h"

// Principal values come from the closed-form (trigonometric) solution of the
// characteristic cubic of the deviator: no iteration, a fixed cost per tensor,
// which matters when a result is derived for millions of elements. The two
// angle constants are single-precision values, so the values carry an error of
// about 1e-7 of the deviatoric size; stored results were computed that way.
//
// Directions are the cofactor eigenvectors of each value. That method gives no
// unique answer for a repeated value (every cofactor of a rank-one matrix is
// zero up to rounding), so a set of 3D directions that is not orthonormal is
// rebuilt around the direction of the most separated value, which is always
// well determined.

#include "Foundation/KROMath.h"
#include "Foundation/KROVector.h"
#include "zvlAssert.h"

#include <cmath>
#include <utility>

namespace {

// The angles 2π/3 and 4π/3 in single precision, widened.
const double kTwoThirdsPi = 2.094395160675049;
const double kFourThirdsPi = 4.188790321350098;

// Largest |dot| two directions may have and still count as orthogonal; the
// cofactor directions of well separated values are orthogonal to about 1e-7.
const double kOrthogonalityTolerance = 1e-6;

struct Tensor3D
{
    double xx, yy, zz, xy, yz, zx;
};

bool hasUndefinedComponent(double const* pfData, int iDim)
{
    for (int i = 0; i < iDim; ++i)
    {
        if (KRIsUndefined(pfData[i]))
            return true;
    }
    return false;
}

Tensor3D widenTo3D(double const* pfData, int iDim)
{
    if (iDim == 3)
        return Tensor3D{pfData[0], pfData[1], 0.0, pfData[2], 0.0, 0.0};
    return Tensor3D{pfData[0], pfData[1], pfData[2], pfData[3], pfData[4], pfData[5]};
}

// The unit vector of (x, y, 0); hypot keeps tiny and huge components from
// underflowing or overflowing. (x, y) must not be the zero vector.
KRVector unitXY(double x, double y)
{
    const double h = std::hypot(x, y);
    return KRVector(x / h, y / h, 0.0);
}

// Turns v so that its component along iAxis (0 x, 1 y) is positive, or, when
// that component is 0, its other in-plane component.
void orientXY(KRVector* pV, int iAxis)
{
    const double first = iAxis == 0 ? pV->x : pV->y;
    const double second = iAxis == 0 ? pV->y : pV->x;
    if (first < 0.0 || (first == 0.0 && second < 0.0))
        *pV = -*pV;
}

// Unit eigenvectors of the 2×2 matrix (a, b), (c, d) for λ1 and λ2. A row with
// an off-diagonal entry gives the null vector of (M − λ·I) directly: row 1
// gives (b, λ − a), row 2 gives (λ − d, c). λ1 prefers row 1 and is oriented
// with x ≥ 0, λ2 prefers row 2 and is oriented with y ≥ 0, which are the
// vectors (1, t) and (u, 1) normalised.
void eigenVectors2D(double a, double b, double c, double d, double l1, double l2, KRVector* pV1, KRVector* pV2)
{
    const bool bHasB = !KRFeq(b, 0.0, KR_DOUBLE_TOLERANCE);
    const bool bHasC = !KRFeq(c, 0.0, KR_DOUBLE_TOLERANCE);
    if (!bHasB && !bHasC)
    {
        // Diagonal: the axes, the one of the larger entry belonging to λ1.
        *pV1 = a >= d ? KR_XAXIS_VEC : KR_YAXIS_VEC;
        *pV2 = a >= d ? KR_YAXIS_VEC : KR_XAXIS_VEC;
        return;
    }
    *pV1 = bHasB ? unitXY(b, l1 - a) : unitXY(l1 - d, c);
    *pV2 = bHasC ? unitXY(l2 - d, c) : unitXY(b, l2 - a);
    orientXY(pV1, 0);
    orientXY(pV2, 1);
}

// Rebuilds 3D principal directions that are not an orthonormal set (a repeated
// value, or a value whose cofactors vanished): the direction of the value
// farthest from the other two is kept, the better determined of the other two
// is made orthogonal to it, and the last completes the set. Kept directions
// keep their sense; an all-zero set stays zero.
void makeOrthonormal(double const* pfValues, KRVector* pDirs)
{
    bool bOrthonormal = true;
    for (int i = 0; i < 3 && bOrthonormal; ++i)
    {
        if (pDirs[i].L2Norm() == 0.0)
            bOrthonormal = false;
        for (int j = i + 1; j < 3 && bOrthonormal; ++j)
            bOrthonormal = std::fabs(pDirs[i] * pDirs[j]) <= kOrthogonalityTolerance;
    }
    if (bOrthonormal)
        return;

    int iAnchor = -1;
    double fBestGap = -1.0;
    for (int k = 0; k < 3; ++k)
    {
        if (pDirs[k].L2Norm() == 0.0)
            continue;
        const double fGap = std::fmin(std::fabs(pfValues[k] - pfValues[(k + 1) % 3]),
                                      std::fabs(pfValues[k] - pfValues[(k + 2) % 3]));
        if (fGap > fBestGap)
        {
            fBestGap = fGap;
            iAnchor = k;
        }
    }
    if (iAnchor < 0)
        return;

    const KRVector anchor = pDirs[iAnchor];
    const int iP = iAnchor == 0 ? 1 : 0;
    const int iQ = 3 - iAnchor - iP;
    const KRVector restP = pDirs[iP] - (pDirs[iP] * anchor) * anchor;
    const KRVector restQ = pDirs[iQ] - (pDirs[iQ] * anchor) * anchor;
    const bool bKeepP = restP.L2Norm() >= restQ.L2Norm();
    const int iKeep = bKeepP ? iP : iQ;
    const int iOther = bKeepP ? iQ : iP;
    KRVector kept = bKeepP ? restP : restQ;
    // A residue this small is rounding noise, not a direction.
    if (kept.L2Norm() < 1e-12)
        kept = anchor.GetPerpendicularVector();
    kept.Normalize();
    KRVector other = anchor ^ kept;
    other.Normalize();
    if (other * pDirs[iOther] < 0.0)
        other = -other;
    pDirs[iKeep] = kept;
    pDirs[iOther] = other;
}

} // namespace

void KR2ndDegEq(double a, double b, double c, double* pfLarge, double* pfSmall)
{
    if (!pfLarge || !pfSmall)
        return;
    // The linear case has at most one root and would divide by zero below.
    if (a == 0.0)
    {
        ZVL_ASSERT_MSG(a != 0.0, "KR2ndDegEq needs a quadratic term");
        *pfLarge = 0.0;
        *pfSmall = 0.0;
        return;
    }
    const double fDisc = b * b - 4.0 * a * c;
    if (fDisc < 0.0)
    {
        *pfLarge = 0.0;
        *pfSmall = 0.0;
        return;
    }
    const double f = 0.5 / a;
    const double fRoot = std::sqrt(fDisc);
    const double x1 = f * (-b + fRoot);
    const double x2 = f * (-b - fRoot);
    *pfLarge = std::fmax(x1, x2);
    *pfSmall = std::fmin(x1, x2);
}

void KREigen2D(double a, double b, double c, double d, double* pfLambda1, double* pfLambda2, KRVector* pV1,
               KRVector* pV2)
{
    if (!pfLambda1 || !pfLambda2)
        return;
    // The roots of λ² − (a + d)·λ + (a·d − b·c). The discriminant is written
    // as (a − d)² + 4·b·c, the same number without the cancellation of
    // (a + d)² − 4·(a·d − b·c): a symmetric matrix then never lands in the
    // complex branch through rounding, and close eigenvalues stay apart.
    const double fDisc = (a - d) * (a - d) + 4.0 * b * c;
    double l1 = 0.0;
    double l2 = 0.0;
    if (fDisc >= 0.0)
    {
        const double fRoot = std::sqrt(fDisc);
        l1 = 0.5 * ((a + d) + fRoot);
        l2 = 0.5 * ((a + d) - fRoot);
    }
    *pfLambda1 = l1;
    *pfLambda2 = l2;
    if (pV1 && pV2)
        eigenVectors2D(a, b, c, d, l1, l2, pV1, pV2);
}

double KRComputeVonMises(double const* pfData, int iDim)
{
    ZVL_ASSERT_RETURN(pfData, KR_UNDEFINED_REAL);
    ZVL_ASSERT_RETURN((iDim == 3) || (iDim == 6), KR_UNDEFINED_REAL);
    if (hasUndefinedComponent(pfData, iDim))
        return KR_UNDEFINED_REAL;

    double fSum;
    if (iDim == 3)
    {
        const double xx = pfData[0], yy = pfData[1], xy = pfData[2];
        fSum = xx * xx + yy * yy - xx * yy + 3.0 * xy * xy;
    }
    else
    {
        const double xx = pfData[0], yy = pfData[1], zz = pfData[2];
        const double xy = pfData[3], yz = pfData[4], zx = pfData[5];
        fSum = xx * xx + yy * yy + zz * zz - (xx * yy + yy * zz + xx * zz) + 3.0 * (xy * xy + yz * yz + zx * zx);
    }
    // The sum is never negative, but for a nearly hydrostatic tensor its
    // rounding can be; the square root of that would be NaN.
    return std::sqrt(std::fmax(fSum, 0.0));
}

double KRComputePrincipalsPrivate(double const* pfData, int iDim, int iPrinc, double* pfValues,
                                  KRVector* pDirections)
{
    ZVL_ASSERT_RETURN(pfData, KR_UNDEFINED_REAL);
    ZVL_ASSERT_RETURN((iDim == 3) || (iDim == 6), KR_UNDEFINED_REAL);
    ZVL_ASSERT((iPrinc >= 0) && (iPrinc < ((iDim == 6) ? 3 : 2)));

    const bool b3D = iDim == 6;
    const int iNumOut = b3D ? 3 : 2;
    if (hasUndefinedComponent(pfData, iDim))
    {
        for (int i = 0; i < iNumOut; ++i)
        {
            if (pfValues)
                pfValues[i] = KR_UNDEFINED_REAL;
            if (pDirections)
                pDirections[i] = KR_UNDEFINED_VECTOR;
        }
        return KR_UNDEFINED_REAL;
    }

    const Tensor3D t = widenTo3D(pfData, iDim);
    for (int i = 0; i < iNumOut; ++i)
    {
        if (pfValues)
            pfValues[i] = 0.0;
        if (pDirections)
            pDirections[i] = KR_ZERO_VEC;
    }
    if (KRFeqZero(t.xx) && KRFeqZero(t.yy) && KRFeqZero(t.zz) && KRFeqZero(t.xy) && KRFeqZero(t.yz) &&
        KRFeqZero(t.zx))
        return 0.0;

    // Invariants of the deviator.
    const double m = -(t.xx + t.yy + t.zz) / 3.0;
    const double sxx = t.xx + m, syy = t.yy + m, szz = t.zz + m;
    const double j2 = t.xy * t.xy + t.yz * t.yz + t.zx * t.zx - sxx * syy - syy * szz - sxx * szz;
    const double j3 =
        sxx * t.yz * t.yz + syy * t.zx * t.zx + szz * t.xy * t.xy - sxx * syy * szz - 2.0 * t.xy * t.yz * t.zx;

    // J2 is never negative; a negative value is the rounding of a deviator
    // that is zero (a hydrostatic tensor such as 0.1·I), where √(27 / J2)
    // would turn every value into NaN.
    const bool bHasDeviator = !KRFeqZero(j2) && j2 > 0.0;
    double r1 = 0.0, r2 = 0.0, r3 = 0.0;
    if (bHasDeviator)
    {
        double c = -std::sqrt(27.0 / j2) * j3 * 0.5 / j2;
        if (c > 1.0)
            c = 1.0;
        else if (c < -1.0)
            c = -1.0;
        const double theta = std::acos(c) / 3.0;
        const double r = 2.0 * std::sqrt(j2 / 3.0);
        r1 = r * std::cos(theta);
        r2 = r * std::cos(kFourThirdsPi + theta);
        r3 = r * std::cos(kTwoThirdsPi + theta);
    }
    double v[3] = {r1 - m, r2 - m, r3 - m};
    int slot[3] = {0, 1, 2};

    // A plane tensor has the out-of-plane value 0: the value of smallest
    // magnitude is taken to be it and is moved last.
    if (!b3D || (t.zz == 0.0 && t.yz == 0.0 && t.zx == 0.0))
    {
        if (std::fabs(v[slot[2]]) > std::fabs(v[slot[1]]))
            std::swap(slot[2], slot[1]);
        if (std::fabs(v[slot[2]]) > std::fabs(v[slot[0]]))
            std::swap(slot[2], slot[0]);
        if (v[slot[1]] > v[slot[0]])
            std::swap(slot[0], slot[1]);
        v[slot[2]] = 0.0;
    }
    const double ordered[3] = {v[slot[0]], v[slot[1]], v[slot[2]]};

    // Without a deviator every direction is a principal one: none is given.
    if (pDirections && !b3D)
    {
        double l1, l2;
        KREigen2D(t.xx, t.xy, t.xy, t.yy, &l1, &l2, &pDirections[0], &pDirections[1]);
    }
    else if (pDirections && bHasDeviator)
    {
        const double matrix[3][3] = {{t.xx, t.xy, t.zx}, {t.xy, t.yy, t.yz}, {t.zx, t.yz, t.zz}};
        for (int k = 0; k < 3; ++k)
        {
            double e[3] = {0.0, 0.0, 0.0};
            // Without a unique direction the vector stays zero.
            static_cast<void>(KREigenVector3x3(matrix, ordered[k], e));
            pDirections[k].Set(e[0], e[1], e[2]);
            pDirections[k].Normalize();
        }
        makeOrthonormal(ordered, pDirections);
    }

    if (pfValues)
    {
        for (int i = 0; i < iNumOut; ++i)
            pfValues[i] = ordered[i];
    }

    switch (iPrinc)
    {
    case 0:
        return ordered[0];
    case 1:
        return ordered[1];
    case 2:
        if (b3D)
            return ordered[2];
        break;
    default:
        break;
    }
    ZVL_FAIL_MSG("Unhandled case");
    return KR_UNDEFINED_REAL;
}

void KRComputePrincipals2D(double const* pfData, double* pfValues, KRVector* pDirections)
{
    KRComputePrincipalsPrivate(pfData, 3, 0, pfValues, pDirections);
}

void KRComputePrincipals3D(double const* pfData, double* pfValues, KRVector* pDirections)
{
    KRComputePrincipalsPrivate(pfData, 6, 0, pfValues, pDirections);
}

double KRComputePrincipal(double const* pfData, int iDim, int iPrinc)
{
    return KRComputePrincipalsPrivate(pfData, iDim, iPrinc, nullptr, nullptr);
}

bool KREigenVector3x3(double const (*pfMatrix)[3], double fLambda, double* pfVector)
{
    ZVL_ASSERT_RETURN(pfMatrix && pfVector, false);
    double a[3][3];
    KRCopy3x3(pfMatrix, a);
    for (int i = 0; i < 3; ++i)
        a[i][i] -= fLambda;
    double cof[3][3];
    KRCofactor3x3(a, cof);

    // The largest cofactor's row is the best conditioned null vector.
    int r = 0, c = 0;
    double fMax = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            if (std::fabs(cof[i][j]) > fMax)
            {
                fMax = std::fabs(cof[i][j]);
                r = i;
                c = j;
            }
        }
    }
    if (KRFeqZero(fMax))
        return false;

    int r2 = r == 0 ? 1 : 0;
    int c2 = c == 0 ? 1 : 0;
    double fMax2 = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            if (i != r && j != c && std::fabs(a[i][j]) > fMax2)
            {
                fMax2 = std::fabs(a[i][j]);
                r2 = i;
                c2 = j;
            }
        }
    }
    if (KRFeqZero(fMax2))
        return false;

    const int k = 3 - c - c2;
    pfVector[c] = 1.0;
    pfVector[k] = cof[r][k] / cof[r][c];
    pfVector[c2] = (-a[r2][c] - a[r2][k] * pfVector[k]) / a[r2][c2];
    return true;
}

void KRCopy3x3(double const (*pfSrc)[3], double (*pfDst)[3])
{
    ZVL_ASSERT_RETURN(pfSrc && pfDst, );
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            pfDst[i][j] = pfSrc[i][j];
    }
}

void KRCofactor3x3(double const (*pfMatrix)[3], double (*pfCofactor)[3])
{
    ZVL_ASSERT_RETURN(pfMatrix && pfCofactor, );
    // Into a temporary first, so the output may be the input.
    double cof[3][3];
    for (int i = 0; i < 3; ++i)
    {
        const int r0 = i == 0 ? 1 : 0;
        const int r1 = i == 2 ? 1 : 2;
        for (int j = 0; j < 3; ++j)
        {
            const int c0 = j == 0 ? 1 : 0;
            const int c1 = j == 2 ? 1 : 2;
            const double fMinor = pfMatrix[r0][c0] * pfMatrix[r1][c1] - pfMatrix[r0][c1] * pfMatrix[r1][c0];
            cof[i][j] = ((i + j) % 2 == 0) ? fMinor : -fMinor;
        }
    }
    KRCopy3x3(cof, pfCofactor);
}
