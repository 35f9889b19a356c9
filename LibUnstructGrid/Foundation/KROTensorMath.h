#pragma once

// Symmetric tensors and small eigenproblems: the real roots of a quadratic,
// the eigenpairs of a 2×2 matrix, the von Mises equivalent of a tensor, its
// principal values and directions, and the eigenvector of a 3×3 matrix for a
// known eigenvalue.
//
// Tensors are flat arrays of doubles whose length tells the dimension:
//   3 components (2D): xx, yy, xy
//   6 components (3D): xx, yy, zz, xy, yz, zx
// A component not below 1e308 is undefined (KRIsUndefined); a tensor with an
// undefined component has undefined results (DBL_MAX, KR_UNDEFINED_VECTOR).
// 3×3 matrices are three rows of three doubles.

class KRVector;

// Roots of a·x² + b·x + c = 0, the larger into *pfLarge and the smaller into
// *pfSmall; both 0 when the roots are complex. Nothing happens unless both
// outputs are given. a must not be 0 (asserted; both outputs 0 then).
void KR2ndDegEq(double a, double b, double c, double* pfLarge, double* pfSmall);

// Eigenvalues λ1 ≥ λ2 of the matrix with rows (a, b), (c, d), both 0 when they
// are complex; nothing is written unless both value outputs are given. With
// both vector outputs given, pV1 and pV2 receive unit eigenvectors of λ1 and
// λ2 with z = 0: (1, t)/|(1, t)| for λ1 and (u, 1)/|(u, 1)| for λ2 when b and c
// are not zero. For a diagonal matrix they are the coordinate axes, the axis of
// the larger diagonal entry (x on a tie) first; for a triangular matrix the
// missing vector is the null vector of the row that still has an off-diagonal
// entry, oriented as the general formula orients it.
void KREigen2D(double a, double b, double c, double d, double* pfLambda1, double* pfLambda2, KRVector* pV1,
               KRVector* pV2);

// The von Mises equivalent of a 2D (iDim 3) or 3D (iDim 6) tensor; DBL_MAX
// when a component is undefined.
double KRComputeVonMises(double const* pfData, int iDim);

// Principal values of a 2D (iDim 3) or 3D (iDim 6) tensor, largest first, and
// the principal value of index iPrinc as the result. pfValues (2 or 3 entries)
// and pDirections (2 or 3 unit vectors) are optional. Plane tensors (2D, or 3D
// with zz, yz and zx exactly 0) put the out-of-plane value, exactly 0, last.
// A tensor without deviator (zero or hydrostatic) has zero directions; in every
// other case the directions form an orthonormal set.
double KRComputePrincipalsPrivate(double const* pfData, int iDim, int iPrinc, double* pfValues,
                                  KRVector* pDirections);
void KRComputePrincipals2D(double const* pfData, double* pfValues, KRVector* pDirections);
void KRComputePrincipals3D(double const* pfData, double* pfValues, KRVector* pDirections);
double KRComputePrincipal(double const* pfData, int iDim, int iPrinc);

// An eigenvector of the matrix for the eigenvalue, not normalised, from the
// cofactors of (matrix − λ·I) into pfVector (the caller clears it first).
// False, and the output untouched, when the cofactors or the remaining rows
// are all zero (no unique direction).
[[nodiscard]] bool KREigenVector3x3(double const (*pfMatrix)[3], double fLambda, double* pfVector);
void KRCopy3x3(double const (*pfSrc)[3], double (*pfDst)[3]);
// pfCofactor[i][j] = (−1)^(i+j) · the minor of row i and column j.
void KRCofactor3x3(double const (*pfMatrix)[3], double (*pfCofactor)[3]);
