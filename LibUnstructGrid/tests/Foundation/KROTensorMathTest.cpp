/*
 * Checks the tensor and small-matrix functions of KROTensorMath against hand-computed tables and
 * against the equations the results must satisfy. Principal directions go through
 * expectEigenpairs, which multiplies them by the tensor again with apply, so the tests need no
 * fixed sign or choice of vector. For the random cases fromEigenpairs builds a tensor from a known
 * frame and known values, and the functions have to recover them. Bad arguments throw
 * std::logic_error until a ContinueOnAssert object exists in the test; after that the same calls
 * return fallback values, so the throwing checks come first. Outputs often start from odd values
 * such as -99, which tells written from untouched.
 */
#include "Foundation/KROTensorMath.h"
#include "Foundation/KROVector.h"

#include "EngineTestRandom.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Pure shear t has a von Mises value of √3·t, the factor behind the shear rows below.
const double kSqrt3 = std::sqrt(3.0);
const double kTensorInvSqrt2 = 1.0 / std::sqrt(2.0);

// T·v for a 2D (3 components) or 3D (6 components) tensor.
KRVector apply(std::vector<double> const& t, KRVector const& v)
{
    // The component order is xx, yy, xy in 2D and xx, yy, zz, xy, yz, zx in 3D. The 2D shear
    // therefore sits at index 2, where a 3D tensor holds zz.
    if (t.size() == 3)
        return KRVector(t[0] * v.x + t[2] * v.y, t[2] * v.x + t[1] * v.y, 0.0);
    return KRVector(t[0] * v.x + t[3] * v.y + t[5] * v.z, t[3] * v.x + t[1] * v.y + t[4] * v.z,
                    t[5] * v.x + t[4] * v.y + t[2] * v.z);
}

double largestMagnitude(std::vector<double> const& t)
{
    // An empty or all-zero tensor gives 0. fmax returns the other operand when one is NaN, so a
    // NaN component is skipped rather than passed on.
    double m = 0.0;
    for (double c : t)
        m = std::fmax(m, std::fabs(c));
    return m;
}

// Every direction is a unit vector, the set is orthogonal and T·v = λ·v
// within fTol times the tensor's size.
void expectEigenpairs(std::vector<double> const& t, double const* pfValues, KRVector const* pDirs, double fTol)
{
    // Both arrays must hold at least n entries: 2 for three components, otherwise 3.
    const int n = t.size() == 3 ? 2 : 3;
    const double fScale = largestMagnitude(t);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(pDirs[i].Length(), 1.0, 1e-12) << "direction " << i;
        // The residual T·v − λ·v has the units of the tensor, hence the bound scaled by its
        // largest component: with fTol 1e-6 and a component of 100 it may reach 1e-4.
        const KRVector residual = apply(t, pDirs[i]) - pfValues[i] * pDirs[i];
        EXPECT_LE(residual.Length(), fTol * fScale) << "direction " << i << " value " << pfValues[i];
        // Unit length and small residuals alone would accept the same vector twice for a repeated
        // value; the pairwise dot products rule that out.
        for (int j = i + 1; j < n; ++j)
            EXPECT_LE(std::fabs(pDirs[i] * pDirs[j]), 1e-6) << "directions " << i << " and " << j;
    }
}

// Whether a is b or -b within the tolerance.
bool sameAxis(KRVector const& a, KRVector const& b, double fTol)
{
    // An eigenvector's sign is arbitrary. For (1, 0, 0) and (-1, 0, 0) the difference has length 2
    // but the sum has length 0, so they count as the same axis.
    return (a - b).Length() <= fTol || (a + b).Length() <= fTol;
}

// R·diag(l)·Rᵀ as 6 components, R with the unit columns c0, c1, c2.
std::vector<double> fromEigenpairs(KRVector const* c, double const* l)
{
    // Sums l[k]·c[k]·c[k]ᵀ over the three columns. The braces zero the matrix first, which the +=
    // below relies on.
    double m[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += c[k][i] * l[k] * c[k][j];
    // The product is symmetric, so one entry of each off-diagonal pair is enough; the order
    // matches what apply reads.
    return {m[0][0], m[1][1], m[2][2], m[0][1], m[1][2], m[2][0]};
}


void randomFrame(krtest::Lcg* pRng, KRVector* c)
{
    krtest::RandomOrthonormalPair(pRng, c);
    // The cross product of two orthogonal unit vectors is itself a unit vector at right angles to
    // both, so the frame needs no further normalising.
    c[2] = c[0] ^ c[1];
}

} // namespace

// Roots come back as larger, then smaller. For a = -1, c = 4 the roots are ±2, and dividing by the
// negative 2a would swap them without an explicit ordering.
TEST(KRTensorMath, SecondDegreeEquationGivesOrderedRealRoots)
{
    struct Case { double a, b, c, large, small; };
    const Case cases[] = {
        {1.0, -3.0, 2.0, 2.0, 1.0},
        {1.0, 0.0, 1.0, 0.0, 0.0},    // complex roots
        {2.0, 0.0, -8.0, 2.0, -2.0},
        {-1.0, 0.0, 4.0, 2.0, -2.0},  // negative a: the roots still come out ordered
        {1.0, -2.0, 1.0, 1.0, 1.0},   // double root
    };
    for (Case const& c : cases)
    {
        // Complex roots are reported as 0 and 0, so a start value of 0 could not show that the
        // outputs were written.
        double l = -99.0, s = -99.0;
        KR2ndDegEq(c.a, c.b, c.c, &l, &s);
        EXPECT_DOUBLE_EQ(l, c.large) << c.a << " " << c.b << " " << c.c;
        EXPECT_DOUBLE_EQ(s, c.small) << c.a << " " << c.b << " " << c.c;
    }

    double l = -99.0;
    // With one output pointer null neither root is written: the larger one, 2, must not appear in
    // l.
    KR2ndDegEq(1.0, -3.0, 2.0, &l, nullptr);
    EXPECT_EQ(l, -99.0);
}

TEST(KRTensorMath, SecondDegreeEquationRejectsLinearCase)
{
    double l = -99.0, s = -99.0;
    EXPECT_THROW(KR2ndDegEq(0.0, 2.0, 1.0, &l, &s), std::logic_error);
    // From here the rejected call returns instead of throwing, and it sets both roots to 0.
    krtest::ContinueOnAssert cont;
    KR2ndDegEq(0.0, 2.0, 1.0, &l, &s);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(s, 0.0);
}

TEST(KRTensorMath, Eigen2DOfSymmetricMatrix)
{
    double l1, l2;
    KRVector v1, v2;
    // Trace 4 and determinant 3 give λ² − 4λ + 3 = 0, so 3 and 1. The signs are pinned here too:
    // v2 is v1 turned by +90°, (-y, x).
    KREigen2D(2.0, 1.0, 1.0, 2.0, &l1, &l2, &v1, &v2);
    EXPECT_DOUBLE_EQ(l1, 3.0);
    EXPECT_DOUBLE_EQ(l2, 1.0);
    EXPECT_NEAR(v1.x, kTensorInvSqrt2, 1e-15);
    EXPECT_NEAR(v1.y, kTensorInvSqrt2, 1e-15);
    EXPECT_EQ(v1.z, 0.0);
    EXPECT_NEAR(v2.x, -kTensorInvSqrt2, 1e-15);
    EXPECT_NEAR(v2.y, kTensorInvSqrt2, 1e-15);
    EXPECT_EQ(v2.z, 0.0);
}

// Pins a mended fault: symmetric matrices could come out complex, and tiny off-diagonal terms overflowed.
TEST(KRTensorMath, Eigen2DVectorsSatisfyTheEigenEquation)
{
    // Rows (a, b), (c, d), among them the diagonal and triangular matrices for
    // which the general formulas divide by zero.
    struct Case { double a, b, c, d, l1, l2; };
    // The second row is unsymmetric: trace 7 and determinant 10 give 5 and 2. The triangular rows
    // put the larger value in either diagonal place, with the single off-diagonal term above or
    // below.
    const Case cases[] = {
        {2.0, 1.0, 1.0, 2.0, 3.0, 1.0},
        {4.0, 1.0, 2.0, 3.0, 5.0, 2.0},
        {3.0, 0.0, 0.0, 1.0, 3.0, 1.0},
        {1.0, 0.0, 0.0, 3.0, 3.0, 1.0},
        {-5.0, 0.0, 0.0, 0.0, 0.0, -5.0},
        {2.0, 0.0, 0.0, 2.0, 2.0, 2.0},
        {2.0, 1.0, 0.0, 5.0, 5.0, 2.0},
        {5.0, 1.0, 0.0, 2.0, 5.0, 2.0},
        {2.0, 0.0, 1.0, 5.0, 5.0, 2.0},
        {5.0, 0.0, 1.0, 2.0, 5.0, 2.0},
        {1.0, 1e-30, 1e-30, 1.0, 1.0, 1.0},
        {0.0, 1e-200, 1e-200, 1.0, 1.0, 0.0},  // tiny shear: no overflow of t²
    };
    for (Case const& c : cases)
    {
        double l1 = -99.0, l2 = -99.0;
        // The 9s make a z component that is left unset fail the check for 0 below.
        KRVector v1(9, 9, 9), v2(9, 9, 9);
        KREigen2D(c.a, c.b, c.c, c.d, &l1, &l2, &v1, &v2);
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
        EXPECT_NEAR(l1, c.l1, 1e-14);
        EXPECT_NEAR(l2, c.l2, 1e-14);
        for (KRVector const* v : {&v1, &v2})
        {
            EXPECT_NEAR(v->Length(), 1.0, 1e-14);
            EXPECT_EQ(v->z, 0.0);
        }
        const double l[2] = {l1, l2};
        const KRVector* vs[2] = {&v1, &v2};
        for (int i = 0; i < 2; ++i)
        {
            const KRVector& v = *vs[i];
            EXPECT_NEAR(c.a * v.x + c.b * v.y, l[i] * v.x, 1e-14);
            EXPECT_NEAR(c.c * v.x + c.d * v.y, l[i] * v.y, 1e-14);
        }
        // Only a symmetric matrix guarantees orthogonal eigenvectors. Rows (4, 1), (2, 3) have (1,
        // 1) and (1, -2), whose dot product is -1.
        if (c.b == c.c)
        {
            EXPECT_NEAR(v1 * v2, 0.0, 1e-14);
        }
    }
}

TEST(KRTensorMath, Eigen2DNeedsBothValueOutputs)
{
    double l1 = -99.0;
    KRVector v1(9, 9, 9), v2(9, 9, 9);
    // A missing value output stops the whole call: l1 and both vectors keep their start values.
    KREigen2D(2.0, 1.0, 1.0, 2.0, &l1, nullptr, &v1, &v2);
    EXPECT_EQ(l1, -99.0);
    EXPECT_EQ(v1, KRVector(9, 9, 9));

    double l2 = -99.0;
    // The vector outputs, unlike the value outputs, may be null. Here λ² + 1 = 0 has no real root,
    // and both values become 0.
    KREigen2D(0.0, -1.0, 1.0, 0.0, &l1, &l2, nullptr, nullptr);  // a rotation: complex eigenvalues
    EXPECT_EQ(l1, 0.0);
    EXPECT_EQ(l2, 0.0);
}

// Three components are taken as a plane state xx, yy, xy, six as a full one. The tolerance grows
// with the expected value but keeps a floor of 1e-9 for rows that expect 0.
TEST(KRTensorMath, VonMisesOfKnownStates)
{
    struct Case { std::vector<double> t; double expected; };
    const Case cases[] = {
        {{100, 0, 0, 0, 0, 0}, 100.0},
        {{0, 0, 0, 10, 0, 0}, 10.0 * kSqrt3},
        {{0, 0, 0, 0, 10, 0}, 10.0 * kSqrt3},
        {{0, 0, 0, 0, 0, 10}, 10.0 * kSqrt3},
        {{0, 0, 10}, 10.0 * kSqrt3},
        {{1, 1, 1, 0, 0, 0}, 0.0},
        {{100, 0, 0}, 100.0},
        {{50, -50, 0}, 50.0 * kSqrt3},                  // plane pure shear in principal axes
        {{3, 2, 1, 0, 0, 0}, std::sqrt(3.0)},           // √(½·(1 + 1 + 4))
        {{-20, -20, -20, 0, 0, 0}, 0.0},
        {{0.1, 0.1 + 1e-17, 0.1 - 2e-17, 0, 0, 0}, 0.0},  // nearly hydrostatic: no NaN from rounding
    };
    for (Case const& c : cases)
        EXPECT_NEAR(KRComputeVonMises(c.t.data(), static_cast<int>(c.t.size())), c.expected, 1e-9 * (1 + c.expected))
            << c.t[0] << " " << c.t[1] << " " << c.t[2];
}

// Pins a mended fault: von Mises of nearly hydrostatic tensors was NaN.
TEST(KRTensorMath, VonMisesNeverNaNForNearlyHydrostaticTensors)
{
    // Rounding of a² + b² + c² − (ab + bc + ac) can fall below zero for
    // components a few ulps apart.
    krtest::Lcg rng;
    for (int i = 0; i < 2000; ++i)
    {
        const double p = rng.Next() * 1000.0;
        // nextafter gives the neighbouring doubles above and below p, as long as p lies between
        // -2e3 and 2e3.
        const double t[6] = {p, std::nextafter(p, 2e3), std::nextafter(p, -2e3), 0, 0, 0};
        const double vm = KRComputeVonMises(t, 6);
        ASSERT_FALSE(std::isnan(vm)) << p;
        // The root magnifies rounding: for p = 1000 an error near 1e-10 in the squares becomes
        // about 1e-5, so the bound here is about 1e-4 and not close to machine precision.
        EXPECT_LE(vm, 1e-7 * (1.0 + std::fabs(p)));
    }
}

TEST(KRTensorMath, UndefinedComponentGivesUndefinedResults)
{
    // 1e308 lies below DBL_MAX yet counts as undefined, so comparing for equality with DBL_MAX is
    // not enough to recognise such a component.
    const double undefined[] = {DBL_MAX, 1e308, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()};
    for (double u : undefined)
    {
        for (int iDim : {3, 6})
        {
            // One undefined component in any position must spoil the whole result, even with the
            // others at 1.
            for (int pos = 0; pos < iDim; ++pos)
            {
                std::vector<double> t(iDim, 1.0);
                t[pos] = u;
                EXPECT_EQ(KRComputeVonMises(t.data(), iDim), DBL_MAX);
                // Distinct start values let the 2D case show that the third slot is left alone.
                double vals[3] = {1, 2, 3};
                KRVector dirs[3] = {KR_ZERO_VEC, KR_ZERO_VEC, KR_ZERO_VEC};
                EXPECT_EQ(KRComputePrincipalsPrivate(t.data(), iDim, 1, vals, dirs), DBL_MAX);
                const int n = iDim == 6 ? 3 : 2;
                for (int i = 0; i < n; ++i)
                {
                    EXPECT_EQ(vals[i], DBL_MAX);
                    EXPECT_EQ(dirs[i], KR_UNDEFINED_VECTOR);
                }
                if (n == 2)
                {
                    EXPECT_EQ(vals[2], 3.0);  // a 2D tensor writes two entries only
                    EXPECT_EQ(dirs[2], KR_ZERO_VEC);
                }
            }
        }
    }
}

// Pins a mended fault: hydrostatic tensors gave NaN values, repeated values duplicate or zero directions.
TEST(KRTensorMath, PrincipalValuesOfHandComputedTensors)
{
    struct Case { const char* name; std::vector<double> t; double v0, v1, v2; };
    // Expected values run from largest to smallest. Row "repeated (full)" is the identity plus the
    // all-ones matrix, whose values are 3, 0, 0, hence 4, 1, 1; "repeated low" is 4 times the
    // identity minus all ones, hence 4, 4, 1.
    const Case cases[] = {
        {"diagonal", {1, 2, 3, 0, 0, 0}, 3, 2, 1},
        {"diagonal negative", {-4, 7, -1, 0, 0, 0}, 7, -1, -4},
        {"pure shear yz", {0, 0, 0, 0, 4, 0}, 4, 0, -4},
        {"pure shear zx", {0, 0, 0, 0, 0, -6}, 6, 0, -6},
        {"shear xz with pressure", {2, 2, 2, 0, 0, 3}, 5, 2, -1},
        {"repeated (diagonal)", {1, 2, 2, 0, 0, 0}, 2, 2, 1},
        {"repeated (full)", {2, 2, 2, 1, 1, 1}, 4, 1, 1},
        {"repeated low", {3, 3, 3, -1, -1, -1}, 4, 4, 1},
        {"uniaxial z", {0, 0, 5, 0, 0, 0}, 5, 0, 0},
        {"all equal", {1, 1, 1, 0, 0, 0}, 1, 1, 1},
        {"all equal, inexact mean", {0.1, 0.1, 0.1, 0, 0, 0}, 0.1, 0.1, 0.1},
        {"all equal, negative", {-7.3, -7.3, -7.3, 0, 0, 0}, -7.3, -7.3, -7.3},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        double vals[3] = {-99, -99, -99};
        KRVector dirs[3];
        KRComputePrincipals3D(c.t.data(), vals, dirs);
        const double fTol = 1e-6 * (1.0 + largestMagnitude(c.t));
        EXPECT_NEAR(vals[0], c.v0, fTol);
        EXPECT_NEAR(vals[1], c.v1, fTol);
        EXPECT_NEAR(vals[2], c.v2, fTol);
        for (int i = 0; i < 3; ++i)
        {
            // The single-value function must number the principals as the array does, with index 0
            // the first slot.
            EXPECT_DOUBLE_EQ(KRComputePrincipal(c.t.data(), 6, i), vals[i]);
            EXPECT_FALSE(std::isnan(vals[i]));
        }
        // The expected values are in descending order, so equal ends mean three equal values.
        if (c.v0 == c.v2)
        {
            // No deviator: every direction is principal, and none is given.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(dirs[i], KR_ZERO_VEC);
        }
        else
        {
            expectEigenpairs(c.t, vals, dirs, 1e-6);
        }
    }
}

// Directions follow the order of the values, not of the axes: the largest value, 3, belongs to zz,
// so z comes first.
TEST(KRTensorMath, PrincipalDirectionsOfDiagonalTensorAreTheAxes)
{
    const double t[6] = {1, 2, 3, 0, 0, 0};
    double vals[3];
    KRVector dirs[3];
    KRComputePrincipals3D(t, vals, dirs);
    EXPECT_TRUE(sameAxis(dirs[0], KR_ZAXIS_VEC, 1e-6));
    EXPECT_TRUE(sameAxis(dirs[1], KR_YAXIS_VEC, 1e-6));
    EXPECT_TRUE(sameAxis(dirs[2], KR_XAXIS_VEC, 1e-6));
}

// When zz, yz and zx are zero, the out-of-plane value is exactly 0 and takes the last slot,
// whatever the signs of the other two.
TEST(KRTensorMath, PlaneTensorPutsTheZeroValueLast)
{
    double vals[3];
    KRVector dirs[3];
    const double uniaxial[6] = {100, 0, 0, 0, 0, 0};
    KRComputePrincipals3D(uniaxial, vals, dirs);
    EXPECT_NEAR(vals[0], 100.0, 1e-4);
    EXPECT_NEAR(vals[1], 0.0, 1e-4);
    EXPECT_EQ(vals[2], 0.0);
    expectEigenpairs({100, 0, 0, 0, 0, 0}, vals, dirs, 1e-6);
    EXPECT_TRUE(sameAxis(dirs[0], KR_XAXIS_VEC, 1e-9));

    // Not ordered by signed value across the zeroed slot.
    const double compressive[6] = {-5, 0, 0, 0, 0, 0};
    KRComputePrincipals3D(compressive, vals, dirs);
    EXPECT_NEAR(vals[0], 0.0, 1e-5);
    EXPECT_NEAR(vals[1], -5.0, 1e-5);
    EXPECT_EQ(vals[2], 0.0);
    EXPECT_TRUE(sameAxis(dirs[1], KR_XAXIS_VEC, 1e-9));
    expectEigenpairs({-5, 0, 0, 0, 0, 0}, vals, dirs, 1e-6);

    // In-plane pure shear: ±5 in the plane, the exact 0 out of it along z.
    const std::vector<double> shear = {0, 0, 0, 5, 0, 0};
    KRComputePrincipals3D(shear.data(), vals, dirs);
    EXPECT_NEAR(vals[0], 5.0, 1e-5);
    EXPECT_NEAR(vals[1], -5.0, 1e-5);
    EXPECT_EQ(vals[2], 0.0);
    expectEigenpairs(shear, vals, dirs, 1e-6);
    EXPECT_TRUE(sameAxis(dirs[0], KRVector(kTensorInvSqrt2, kTensorInvSqrt2, 0), 1e-6));
    EXPECT_TRUE(sameAxis(dirs[2], KR_ZAXIS_VEC, 1e-9));
}

// In 2D both values are ordered by sign, so -5 follows 0. Equal values still yield the x and y
// axes, unlike the equal 3D case, which gives zero vectors.
TEST(KRTensorMath, PrincipalsOf2DTensors)
{
    struct Case { std::vector<double> t; double v0, v1; KRVector d0, d1; };
    const Case cases[] = {
        {{3, 1, 0}, 3, 1, KR_XAXIS_VEC, KR_YAXIS_VEC},
        {{1, 3, 0}, 3, 1, KR_YAXIS_VEC, KR_XAXIS_VEC},
        {{0, 0, 1}, 1, -1, KRVector(kTensorInvSqrt2, kTensorInvSqrt2, 0), KRVector(-kTensorInvSqrt2, kTensorInvSqrt2, 0)},
        {{2, 2, 1}, 3, 1, KRVector(kTensorInvSqrt2, kTensorInvSqrt2, 0), KRVector(-kTensorInvSqrt2, kTensorInvSqrt2, 0)},
        {{-5, 0, 0}, 0, -5, KR_YAXIS_VEC, KR_XAXIS_VEC},
        {{4, 4, 0}, 4, 4, KR_XAXIS_VEC, KR_YAXIS_VEC},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t[0] << " " << c.t[1] << " " << c.t[2]);
        double vals[2];
        KRVector dirs[2];
        KRComputePrincipals2D(c.t.data(), vals, dirs);
        EXPECT_NEAR(vals[0], c.v0, 1e-6);
        EXPECT_NEAR(vals[1], c.v1, 1e-6);
        EXPECT_TRUE(sameAxis(dirs[0], c.d0, 1e-12)) << dirs[0].x << " " << dirs[0].y;
        EXPECT_TRUE(sameAxis(dirs[1], c.d1, 1e-12)) << dirs[1].x << " " << dirs[1].y;
        expectEigenpairs(c.t, vals, dirs, 1e-6);
        EXPECT_DOUBLE_EQ(KRComputePrincipal(c.t.data(), 3, 1), vals[1]);
    }
}

// A shear of 1e-70 counts as zero: values and directions must be exactly 0, replacing the nonzero
// start values.
TEST(KRTensorMath, ZeroTensorGivesZeroValuesAndDirections)
{
    const double t[6] = {0, 0, 0, 1e-70, 0, 0};
    double vals[3] = {5, 5, 5};
    KRVector dirs[3] = {KR_UNIT_VEC, KR_UNIT_VEC, KR_UNIT_VEC};
    EXPECT_EQ(KRComputePrincipalsPrivate(t, 6, 0, vals, dirs), 0.0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(vals[i], 0.0);
        EXPECT_EQ(dirs[i], KR_ZERO_VEC);
    }
}

// Pins a mended fault: values equal in all or the last digits gave duplicate or zero directions.
TEST(KRTensorMath, PrincipalsOfRotatedTensors)
{
    // Known eigenpairs in random frames, from well separated values to values
    // that differ in the last digits only.
    krtest::Lcg rng;
    const double gaps[] = {1.0, 1e-3, 1e-6, 1e-9, 0.0};
    for (double fGap : gaps)
    {
        for (int i = 0; i < 50; ++i)
        {
            KRVector frame[3];
            randomFrame(&rng, frame);
            const double base = rng.Next() * 100.0;
            // The gap is scaled by 100, so 1e-9 puts the first two values 1e-7 apart and 0 makes
            // them equal. The third lies at least 50 below base, which leaves the close pair on
            // top.
            double l[3] = {base, base + fGap * 100.0, base - 50.0 - 50.0 * std::fabs(rng.Next())};
            // Odd rounds put the third value above base instead, so for gaps up to 1e-3 the close
            // pair becomes the two lowest values.
            if (i % 2)
                l[2] = base + 50.0 + 50.0 * std::fabs(rng.Next());
            const std::vector<double> t = fromEigenpairs(frame, l);
            SCOPED_TRACE(testing::Message() << "gap " << fGap << " case " << i);

            double vals[3];
            KRVector dirs[3];
            KRComputePrincipals3D(t.data(), vals, dirs);
            // The slack allows nearly equal values to come out slightly out of order.
            EXPECT_GE(vals[0], vals[1] - 1e-5);
            EXPECT_GE(vals[1], vals[2] - 1e-5);
            // Rotation keeps the trace, so the sum can be compared without matching each result to
            // its input.
            EXPECT_NEAR(vals[0] + vals[1] + vals[2], l[0] + l[1] + l[2], 1e-4);
            expectEigenpairs(t, vals, dirs, 1e-6);
            // Von Mises does not depend on the frame either. With values 10, 10, -60 the formula
            // gives √(½·(0 + 4900 + 4900)) = 70.
            EXPECT_NEAR(KRComputeVonMises(t.data(), 6),
                        std::sqrt(0.5 * ((l[0] - l[1]) * (l[0] - l[1]) + (l[1] - l[2]) * (l[1] - l[2]) +
                                         (l[2] - l[0]) * (l[2] - l[0]))),
                        1e-9 * 300.0);
        }
    }
}

// Pins a mended fault: under the continue action bad inputs were read out of range after the report.
TEST(KRTensorMath, PrincipalIndexAndDimensionAreChecked)
{
    const double t2[3] = {3, 1, 0};
    // A 2D tensor has principals 0 and 1 only; index 2 is valid just for six components.
    EXPECT_THROW(KRComputePrincipal(t2, 3, 2), std::logic_error);
    EXPECT_THROW(KRComputePrincipal(t2, 3, -1), std::logic_error);
    EXPECT_THROW(KRComputePrincipal(t2, 4, 0), std::logic_error);
    EXPECT_THROW(KRComputePrincipal(nullptr, 6, 0), std::logic_error);
    EXPECT_THROW(KRComputeVonMises(t2, 5), std::logic_error);
    EXPECT_THROW(KRComputeVonMises(nullptr, 3), std::logic_error);

    krtest::ContinueOnAssert cont;
    EXPECT_EQ(KRComputePrincipal(t2, 3, 2), DBL_MAX);
    double vals[2] = {-1, -1};
    // A bad index affects only the return value. A bad dimension, as in the call with 4 below,
    // leaves the outputs untouched. The directions pointer may be null.
    EXPECT_EQ(KRComputePrincipalsPrivate(t2, 3, 7, vals, nullptr), DBL_MAX);
    EXPECT_NEAR(vals[0], 3.0, 1e-6);  // the outputs are still filled
    double untouched[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(KRComputePrincipalsPrivate(t2, 4, 0, untouched, nullptr), DBL_MAX);
    EXPECT_EQ(untouched[0], -1.0);
    EXPECT_EQ(KRComputeVonMises(nullptr, 6), DBL_MAX);
}

TEST(KRTensorMath, CofactorMatrix)
{
    const double m[3][3] = {{1, 2, 3}, {0, 4, 5}, {1, 0, 6}};
    // These are signed cofactors, not transposed: entry (0,1) is -(0·6 − 5·1) = 5, whereas the
    // adjugate would have -12 there. Small integers keep the arithmetic exact, so plain equality
    // works.
    const double expected[3][3] = {{24, 5, -4}, {-12, 3, 2}, {-2, -5, 4}};
    double cof[3][3];
    KRCofactor3x3(m, cof);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(cof[i][j], expected[i][j]) << i << "," << j;

    double copy[3][3];
    KRCopy3x3(m, copy);
    // Source and target are the same array, so no entry may be overwritten while later cofactors
    // still need it.
    KRCofactor3x3(copy, copy);  // in place
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(copy[i][j], expected[i][j]);
}

TEST(KRTensorMath, EigenVector3x3)
{
    const double m[3][3] = {{2, 1, 1}, {1, 2, 1}, {1, 1, 2}};
    double e[3] = {0, 0, 0};
    ASSERT_TRUE(KREigenVector3x3(m, 4.0, e));
    EXPECT_DOUBLE_EQ(e[0], 1.0);  // not normalised: the entry of the pivot column is 1
    EXPECT_DOUBLE_EQ(e[1], 1.0);
    EXPECT_DOUBLE_EQ(e[2], 1.0);

    const double d[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    double f[3] = {0, 0, 0};
    ASSERT_TRUE(KREigenVector3x3(d, 2.0, f));
    EXPECT_EQ(f[0], 0.0);
    EXPECT_EQ(f[1], 1.0);
    EXPECT_EQ(f[2], 0.0);

    // The repeated value 1 of m leaves a rank-one matrix: every cofactor is 0.
    double g[3] = {7, 7, 7};
    EXPECT_FALSE(KREigenVector3x3(m, 1.0, g));
    EXPECT_EQ(g[0], 7.0);
    const double h[3][3] = {{5, 0, 0}, {0, 5, 0}, {0, 0, 5}};
    // Subtracting 5 leaves the zero matrix. As with the repeated value above, the call returns
    // false and g keeps its 7s.
    EXPECT_FALSE(KREigenVector3x3(h, 5.0, g));
    EXPECT_EQ(g[2], 7.0);
}
