/*
 * Checks the 4x4 double matrix, from its storage order through products, transforms and block
 * access to determinant and inverse, together with the vectors and quaternions it acts on. Inputs
 * are written as rows and laid out column by column by a helper, then results are compared exactly
 * where the arithmetic is exact and with a tolerance where rotations or inverses round. Misuse is
 * expected to surface as std::logic_error. While a krtest::ContinueOnAssert object is alive the
 * same misuse carries on with a fallback instead, so the tests that use one declare it after their
 * throw checks.
 */
#include "EngineTestSupport.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace {

// Being only the double nearest to pi, it makes cos(pi/2) about 6e-17 instead of 0, so rotated
// results are compared with a tolerance.
const double kMatrixPi = 3.14159265358979323846;

// Rotations, Translate and Scale compose onto the value a matrix already holds, so the tests start
// them from here.
KRMatrix4 MatrixIdentity()
{
    KRMatrix4 m;
    m.LoadIdentity();
    return m;
}

// Lets a test write a matrix as it appears on paper. The element in row r and column c goes to v[4
// * c + r], so rows[0][3] lands in v[12], where a translation along x is kept.
KRMatrix4 FromRows(const double rows[4][4])
{
    KRMatrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.v[4 * c + r] = rows[r][c];
    return m;
}

// A tolerance of 0 demands exact equality, component by component.
void MatrixExpectNear(KRVector const& actual, KRVector const& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The index printed on failure is the storage index: column i / 4, row i % 4.
void MatrixExpectNear(KRMatrix4 const& actual, KRMatrix4 const& expected, double tol = 1e-12)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.v[i], expected.v[i], tol) << "element " << i;
}

// Takes the point by value, so shared constants such as KR_ZERO_VEC can be passed without being
// changed.
KRVector Moved(KRVector p, KRMatrix4 const& m)
{
    p.TransformPoint(m);
    return p;
}

} // namespace

TEST(KRMatrix4, StorageIsColumnMajor)
{
    const double rows[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    const KRMatrix4 m = FromRows(rows);
    EXPECT_EQ(m.v[1], 5);   // row 1, column 0
    EXPECT_EQ(m.v[4], 2);   // row 0, column 1
    EXPECT_EQ(m[3][0], 4);  // column 3, row 0
    EXPECT_EQ(m[1][2], 10);
    EXPECT_EQ(~m, m.GetPtr());

    // The array uses the matrix's own element order in both directions, so a round trip has to
    // reproduce it exactly.
    double out[16];
    m.GetAsArray(out);
    KRMatrix4 copy;
    copy.SetFromArray(out);
    EXPECT_EQ(copy, m);
    EXPECT_THROW(copy.SetFromArray(nullptr), std::logic_error);
}

TEST(KRMatrix4, ConstructionAndUndefined)
{
    const KRMatrix4 filled(2.5);
    for (double e : filled.v)
        EXPECT_EQ(e, 2.5);
    EXPECT_TRUE(KR_UNDEFINED_MATRIX4.IsUndefined());
    EXPECT_EQ(KR_UNDEFINED_MATRIX4.v[15], 1.7976931348623157e308);
    KRMatrix4 m = MatrixIdentity();
    EXPECT_FALSE(m.IsUndefined());
    m.SetUndefined();
    EXPECT_EQ(m, KR_UNDEFINED_MATRIX4);
    m = MatrixIdentity();
    // 1e308 is less than the value the undefined matrix is filled with, so the test is a bound on
    // size and not a comparison with that value.
    m.v[0] = 1e308;  // only the first element is looked at
    EXPECT_TRUE(m.IsUndefined());
    m.v[0] = 0;
    m.v[5] = 1e308;
    EXPECT_FALSE(m.IsUndefined());
}

TEST(KRMatrix4, IdentityTestUsesRelativeDiagonalAndAbsoluteZero)
{
    struct Case { int index; double value; bool identity; };
    // Indices 0, 5, 10 and 15 are the diagonal and are compared with 1 relatively. The others must
    // be zero within an absolute bound, so 1e-20 already spoils the identity while 1e-61 does not.
    const Case cases[] = {
        {0, 1.0, true},
        {5, 1 + 1e-13, true},
        {10, 1 + 1e-11, false},
        {4, 1e-20, false},
        {12, 1e-61, true},
        {15, 0.0, false},
    };
    for (const Case& c : cases)
    {
        KRMatrix4 m = MatrixIdentity();
        m.v[c.index] = c.value;
        EXPECT_EQ(m.IsIdentity(), c.identity) << c.index << " = " << c.value;
    }
}

TEST(KRMatrix4, EqualityExactAndTolerant)
{
    KRMatrix4 a = MatrixIdentity(), b = MatrixIdentity();
    b.v[7] = 3;
    // Off by one part in 1e13, which exact comparison sees and the tolerant one accepts.
    a.v[7] = 3 * (1 + 1e-13);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(KRMatrixEqual(a, b, true));
    EXPECT_TRUE(KRMatrixEqual(a, b, false));
    a.v[7] = std::nan("");
    b.v[7] = std::nan("");
    EXPECT_FALSE(KRMatrixEqual(a, b, true));
}

// Copying raw bytes is defined only for trivially copyable types. Giving one of these four a copy
// constructor, destructor or virtual function of its own stops the build here instead of
// corrupting arrays at run time.
static_assert(std::is_trivially_copyable<KRMatrix4>::value, "arrays move matrices as raw bytes");
static_assert(std::is_trivially_copyable<KRVector>::value, "arrays move vectors as raw bytes");
static_assert(std::is_trivially_copyable<KRVectorFloat>::value, "arrays move vectors as raw bytes");
static_assert(std::is_trivially_copyable<KRVector4>::value, "arrays move vectors as raw bytes");

TEST(KRMatrix4, SelfCopyAndBadColumnAreReported)
{
    KRMatrix4 m = MatrixIdentity();
    KRMatrix4 other(2.0);
    m.Set(other);
    EXPECT_EQ(m, other);
    m = MatrixIdentity();
    EXPECT_THROW(m.Set(m), std::logic_error);
    EXPECT_THROW(m[4], std::logic_error);
    EXPECT_THROW(m[-1], std::logic_error);
    // From here to the end of the test a violated check no longer throws, which makes the fallback
    // results visible.
    krtest::ContinueOnAssert goOn;
    m.Set(m);
    EXPECT_TRUE(m.IsIdentity());
    // A column index out of range falls back to column 0, so the pointer still refers to the
    // matrix's own elements. The cast on the next check selects the const overload, which must do
    // the same.
    EXPECT_EQ(m[4], m.v);
    EXPECT_EQ(static_cast<KRMatrix4 const&>(m)[-1], m.v);
}

TEST(KRMatrix4, ElementwiseArithmetic)
{
    const double rows[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    const KRMatrix4 m = FromRows(rows);
    const KRMatrix4 twice = m * 2.0, half = m / 2.0;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(twice.v[i], 2 * m.v[i]);
        EXPECT_EQ(half.v[i], m.v[i] / 2);
        EXPECT_EQ((2.0 * m).v[i], 2 * m.v[i]);
        EXPECT_EQ((m + m).v[i], 2 * m.v[i]);
        EXPECT_EQ((m - m).v[i], 0);
        EXPECT_EQ((-m).v[i], -m.v[i]);
        EXPECT_EQ((+m).v[i], m.v[i]);
    }
    // These steps on small whole numbers are exact in double, so the matrix must come back bit for
    // bit.
    KRMatrix4 acc = m;
    acc += m;
    acc -= m;
    acc *= 3.0;
    acc /= 3.0;
    EXPECT_EQ(acc, m);

    EXPECT_THROW(acc /= 0.0, std::logic_error);
    EXPECT_THROW(m / 0.0, std::logic_error);
    krtest::ContinueOnAssert goOn;
    acc /= 0.0;  // divides anyway after the report
    EXPECT_TRUE(std::isinf(acc.v[0]));
}

TEST(KRMatrix4, ProductAppliesRightFactorFirst)
{
    KRMatrix4 rot = MatrixIdentity();
    rot.RotateAxisAngle(KR_ZAXIS_VEC, kMatrixPi / 2);
    KRMatrix4 trans = MatrixIdentity();
    trans.Translate(1, 0, 0);

    // rot·trans: translate first, then rotate.
    MatrixExpectNear(Moved(KR_ZERO_VEC, rot * trans), KRVector(0, 1, 0));
    // trans·rot: rotate first, then translate.
    MatrixExpectNear(Moved(KR_ZERO_VEC, trans * rot), KRVector(1, 0, 0));
    // The point (1, 0, 0) is first turned to (0, 1, 0) and then shifted by 1 along x.
    MatrixExpectNear(Moved(KR_XAXIS_VEC, trans * rot), KRVector(1, 1, 0));

    const double ra[4][4] = {{1, 2, 0, 1}, {0, 1, 3, 0}, {2, 0, 1, 4}, {0, 0, 0, 1}};
    const double rb[4][4] = {{0, 1, 0, 2}, {1, 0, 0, 0}, {0, 0, 2, 1}, {1, 0, 0, 1}};
    // Worked by hand: the top left element is row 0 of a times column 0 of b, 1*0 + 2*1 + 0*0 +
    // 1*1 = 3.
    const double rab[4][4] = {{3, 1, 0, 3}, {1, 0, 6, 3}, {4, 2, 2, 9}, {1, 0, 0, 1}};
    const KRMatrix4 a = FromRows(ra), b = FromRows(rb);
    EXPECT_EQ(a * b, FromRows(rab));

    // Output aliasing either input gives the product into a third matrix.
    KRMatrix4 out = a;
    // Results must not reach the output before the factors have been read. Storing the 3 in
    // element (0, 0) at once would make element (0, 1) come out as 3*1 = 3 instead of 1.
    KRMatrixMultiply(out, b, &out);
    EXPECT_EQ(out, FromRows(rab));
    out = b;
    KRMatrixMultiply(a, out, &out);
    EXPECT_EQ(out, FromRows(rab));
    out = a;
    out *= b;
    EXPECT_EQ(out, FromRows(rab));
    KRMatrix4 sq = a;
    // The hardest case of aliasing: both factors and the output are the same matrix.
    KRMatrixMultiply(sq, sq, &sq);
    EXPECT_EQ(sq, a * a);
    EXPECT_THROW(KRMatrixMultiply(a, b, nullptr), std::logic_error);
}

TEST(KRMatrix4, TranslateScaleAndPostTranslate)
{
    KRMatrix4 m = MatrixIdentity();
    m.Translate(KRVector(1, 2, 3));
    EXPECT_EQ(m.v[12], 1);
    EXPECT_EQ(m.v[13], 2);
    EXPECT_EQ(m.v[14], 3);

    KRVector p(0, 0, 0), d(1, 0, 0);
    p.TransformPoint(m);
    // A direction takes only the rotation and scale part, so the translation leaves it as it was.
    d.TransformVector(m);
    EXPECT_EQ(p, KRVector(1, 2, 3));
    EXPECT_EQ(d, KRVector(1, 0, 0));

    KRMatrix4 rot = MatrixIdentity();
    rot.RotateAxisAngle(0, 0, 1, kMatrixPi / 2);
    KRMatrix4 t = MatrixIdentity();
    t.Translate(1, 0, 0);
    KRMatrix4 pre = rot, post = rot;
    // Translate multiplies from the left and acts after what the matrix already does, while
    // TranslatePost multiplies from the right and acts before it. With a rotation in the matrix
    // the two differ, as the products below spell out.
    pre.Translate(1, 0, 0);
    post.TranslatePost(1, 0, 0);
    MatrixExpectNear(pre, t * rot);
    MatrixExpectNear(post, rot * t);

    KRMatrix4 s = MatrixIdentity();
    s.Translate(1, 1, 1);
    s.Scale(2, 3, 4);  // scales after the translation
    // Each coordinate is shifted before it is scaled: (1 + 1) * 2 = 4, (1 + 1) * 3 = 6 and (1 + 1)
    // * 4 = 8.
    MatrixExpectNear(Moved(KRVector(1, 1, 1), s), KRVector(4, 6, 8));
}

TEST(KRMatrix4, RotationsBothConventions)
{
    KRMatrix4 m = MatrixIdentity();
    m.RotateAxisAngle(KRVector(0, 0, 1), kMatrixPi / 2);
    KRVector v(1, 0, 0);
    v.TransformPoint(m);
    MatrixExpectNear(v, KRVector(0, 1, 0));

    KRMatrix4 d = MatrixIdentity();
    // The deprecated call turns the opposite way for the same axis and angle, taking +x to -y, so
    // swapping one call for the other needs the angle negated.
    d.Rotate_Deprecated(0, 0, 1, kMatrixPi / 2);
    KRVector w(1, 0, 0);
    w.TransformPoint(d);
    MatrixExpectNear(w, KRVector(0, -1, 0));

    // Composing rotations: the later call acts after the earlier one.
    KRMatrix4 two = MatrixIdentity();
    two.RotateAxisAngle(KR_XAXIS_VEC, kMatrixPi / 2);
    two.RotateAxisAngle(KR_ZAXIS_VEC, kMatrixPi / 2);
    // The order shows in this point: turning about x gives (0, 0, 1), which the turn about z
    // leaves alone, while the reverse order would end at (-1, 0, 0).
    KRVector p(0, 1, 0), expected(0, 1, 0);
    p.TransformPoint(two);
    expected.RotateVectorX(kMatrixPi / 2);
    expected.RotateVectorZ(kMatrixPi / 2);
    MatrixExpectNear(p, expected);
}

TEST(KRMatrix4, RotationQuatEdgeCases)
{
    KRVector4 q;
    MatrixIdentity().GetRotationQuat(&q);
    EXPECT_EQ(q, KRVector4(0, 0, 0, 1));
    MatrixIdentity().GetRotQuat_Deprecated(&q);
    EXPECT_EQ(q, KRVector4(0, 0, 0, 1));

    // At a half turn w is cos(90°) = 0, so a formula that divides by w fails here and the axis has
    // to be found from the diagonal. Negating all four components would describe the same
    // rotation; the test expects the one with positive x.
    KRMatrix4 halfTurnX = MatrixIdentity();
    halfTurnX.RotateAxisAngle(KR_XAXIS_VEC, kMatrixPi);
    halfTurnX.GetRotationQuat(&q);
    EXPECT_NEAR(q.x, 1, 1e-15);
    EXPECT_NEAR(q.y, 0, 1e-15);
    EXPECT_NEAR(q.z, 0, 1e-15);
    EXPECT_NEAR(q.w, 0, 1e-15);

    // A matrix of NaNs has no rotation: the identity quaternion stays.
    KRMatrix4 nan(std::nan(""));
    // q still holds the half turn from above, so the identity must be written by this call and
    // cannot be left over.
    nan.GetRotationQuat(&q);
    EXPECT_EQ(q, KRVector4(0, 0, 0, 1));

    EXPECT_THROW(MatrixIdentity().GetRotationQuat(nullptr), std::logic_error);
    EXPECT_THROW(MatrixIdentity().GetRotQuat_Deprecated(nullptr), std::logic_error);
}

TEST(KRMatrix4, AxesAndCoordinateSystems)
{
    KRMatrix4 m;
    // Filling with 7 first proves that SetFromAxes also writes the elements outside the axes, such
    // as v[3] and v[15].
    m.SetAllElements(7);
    m.SetFromAxes(KRVector(0, 1, 0), KRVector(-1, 0, 0), KRVector(0, 0, 1));
    MatrixExpectNear(Moved(KRVector(1, 0, 0), m), KRVector(0, 1, 0), 0);
    EXPECT_EQ(m.v[3], 0);
    EXPECT_EQ(m.v[15], 1);
    KRVector ax, az;
    // A null pointer skips an axis the caller does not want.
    m.GetAsAxes(&ax, nullptr, &az);
    EXPECT_EQ(ax, KRVector(0, 1, 0));
    EXPECT_EQ(az, KRVector(0, 0, 1));

    // Second frame rotated by 90° about z within the first: its x axis is the
    // first frame's y axis, so second-frame (1, 0, 0) is first-frame (0, 1, 0).
    KRMatrix4 cs;
    // The first frame's axes have lengths 2 and 3, yet unit vectors map to unit vectors, so only
    // the directions count. No z axis is passed; it follows from x and y.
    cs.SetToCoordSysTransformation(KRVector(2, 0, 0), KRVector(0, 3, 0), KRVector(0, 1, 0), KRVector(-1, 0, 0));
    MatrixExpectNear(Moved(KRVector(1, 0, 0), cs), KRVector(0, 1, 0));
    MatrixExpectNear(Moved(KRVector(0, 1, 0), cs), KRVector(-1, 0, 0));
    MatrixExpectNear(Moved(KRVector(0, 0, 1), cs), KRVector(0, 0, 1));
    EXPECT_EQ(cs.v[15], 1);
    EXPECT_EQ(cs.v[12], 0);
}

TEST(KRMatrix4, SubMatrixBlocksColumnByColumn)
{
    KRMatrix4 m(0.0);
    const double block[4] = {1, 2, 3, 4};
    // The arguments are first column, first row, number of columns and number of rows. The block
    // is read column by column, so 1 and 2 fill rows 0 and 1 of column 1, and 3 and 4 those of
    // column 2.
    m.SetSubMatrix(block, 1, 0, 2, 2);
    EXPECT_EQ(m.v[4], 1);
    EXPECT_EQ(m.v[5], 2);
    EXPECT_EQ(m.v[8], 3);
    EXPECT_EQ(m.v[9], 4);

    double out[6] = {};
    // Three rows are read where two were set, so each column ends with an untouched 0.
    m.GetSubMatrix(out, 1, 0, 2, 3);
    const double expected[6] = {1, 2, 0, 3, 4, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]);

    // The scalar form fills the whole lower right 2x2 block; v[9], just above it in column 2, must
    // keep its 4.
    m.SetSubMatrix(9.0, 2, 2, 2, 2);
    EXPECT_EQ(m.v[10], 9);
    EXPECT_EQ(m.v[15], 9);
    EXPECT_EQ(m.v[9], 4);

    struct Bad { int col, row, cols, rows; };
    // Covers starts outside 0 to 3 and blocks that run over the edge, such as column 3 with two
    // columns. The two with 2147483647 would overflow int in a check that adds start and count,
    // and could slip through as a negative sum.
    const Bad bad[] = {{-1, 0, 1, 1}, {4, 0, 1, 1}, {0, -1, 1, 1}, {0, 4, 1, 1}, {3, 0, 2, 1}, {0, 2, 1, 3},
                       {1, 1, 2147483647, 1}, {1, 1, 1, 2147483647}};
    for (const Bad& b : bad)
    {
        EXPECT_THROW(m.SetSubMatrix(block, b.col, b.row, b.cols, b.rows), std::logic_error);
        EXPECT_THROW(m.SetSubMatrix(1.0, b.col, b.row, b.cols, b.rows), std::logic_error);
        EXPECT_THROW(m.GetSubMatrix(out, b.col, b.row, b.cols, b.rows), std::logic_error);
    }
    EXPECT_THROW(m.SetSubMatrix(static_cast<double const*>(nullptr), 0, 0, 1, 1), std::logic_error);

    // Under the continue action a bad block touches nothing.
    krtest::ContinueOnAssert goOn;
    const KRMatrix4 before = m;
    for (const Bad& b : bad)
    {
        m.SetSubMatrix(-5.0, b.col, b.row, b.cols, b.rows);
        m.SetSubMatrix(block, b.col, b.row, b.cols, b.rows);
    }
    EXPECT_EQ(m, before);
}

TEST(KRMatrix4, TransposeAndDeterminant)
{
    const double rows[4][4] = {{2, 0, 1, 3}, {1, 3, 0, 0}, {0, 1, 4, 1}, {0, 0, 2, 1}};
    const KRMatrix4 m = FromRows(rows);
    const KRMatrix4 t = m.GetTransposed();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.v[4 * c + r], m.v[4 * r + c]);
    KRMatrix4 inPlace = m;
    inPlace.Transpose();
    EXPECT_EQ(inPlace, t);

    // Expanding along the first row gives 2*6 - 0 + 1*1 - 3*2 = 7, and transposing does not change
    // a determinant.
    EXPECT_DOUBLE_EQ(m.Determinant(), 7.0);
    EXPECT_DOUBLE_EQ(t.Determinant(), 7.0);
    EXPECT_EQ(MatrixIdentity().Determinant(), 1);
    EXPECT_EQ(KRDet2x2(1, 2, 3, 4), -2);
    EXPECT_EQ(KRDet3x3(1, 0, 0, 0, 2, 0, 0, 0, 3), 6);
    // The identity with two rows swapped, which flips the sign.
    EXPECT_EQ(KRDet3x3(0, 1, 0, 1, 0, 0, 0, 0, 1), -1);
}

TEST(KRMatrix4, InverseTimesMatrixIsIdentity)
{
    KRMatrix4 rigid = MatrixIdentity();
    rigid.RotateAxisAngle(KRVector(1, 2, 3), 0.8);
    rigid.Translate(4, -5, 6);
    KRMatrix4 scaled = rigid;
    scaled.Scale(2, 0.5, 10);
    const double rows[4][4] = {{2, 0, 1, 3}, {1, 3, 0, 0}, {0, 1, 4, 1}, {0, 0, 2, 1}};

    // Ranges from the identity through a rigid motion and uneven scaling to a general matrix whose
    // bottom row is not (0, 0, 0, 1), so a shortcut for affine matrices would fail on the last
    // one.
    const KRMatrix4 cases[] = {MatrixIdentity(), rigid, scaled, FromRows(rows)};
    for (const KRMatrix4& m : cases)
    {
        const KRMatrix4 inv = m.GetInverse();
        MatrixExpectNear(m * inv, MatrixIdentity(), 1e-12);
        MatrixExpectNear(inv * m, MatrixIdentity(), 1e-12);

        KRMatrix4 inPlace = m;
        EXPECT_TRUE(inPlace.Invert());
        // The three ways to invert must agree exactly, not just within a tolerance.
        EXPECT_EQ(inPlace, inv);
        KRMatrix4 out(0.0);
        EXPECT_TRUE(KRMatrixInverse(m, &out));
        EXPECT_EQ(out, inv);

        // Adjugate = det · inverse.
        KRMatrix4 adj = m;
        // Input and output are the same matrix, so the adjugate too must be finished before its
        // source is overwritten.
        KRMatrixAdjoint(adj, &adj);
        MatrixExpectNear(adj, inv * m.Determinant(), 1e-9);
    }

    // The inverse undoes a point transform.
    const KRVector p(1.5, -2, 7);
    MatrixExpectNear(Moved(Moved(p, scaled), scaled.GetInverse()), p, 1e-12);
}

TEST(KRMatrix4, SingularMatrixIsReportedAndKept)
{
    KRMatrix4 tiny = MatrixIdentity();
    // Not exactly singular, but a determinant this small is treated as zero.
    tiny.v[0] = 1e-61;  // determinant 1e-61
    KRMatrix4 flat = MatrixIdentity();
    flat.v[10] = 0;     // projection onto the xy plane
    // The second row is twice the first, so the determinant is zero although no row is empty.
    const double rows[4][4] = {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 1}, {0, 0, 0, 1}};

    const KRMatrix4 cases[] = {tiny, flat, FromRows(rows), KRMatrix4(0.0)};
    for (const KRMatrix4& m : cases)
    {
        KRMatrix4 inPlace = m;
        EXPECT_FALSE(inPlace.Invert());
        EXPECT_EQ(inPlace, m);
        // The fill of 7 shows that a failed inversion leaves the caller's output untouched.
        KRMatrix4 out(7.0);
        EXPECT_FALSE(KRMatrixInverse(m, &out));
        EXPECT_EQ(out, KRMatrix4(7.0));
        // GetInverse has no flag to return, so a zero matrix is its sign of failure. Callers that
        // must tell should use Invert or KRMatrixInverse.
        EXPECT_EQ(m.GetInverse(), KRMatrix4(0.0));
    }
    EXPECT_THROW(static_cast<void>(KRMatrixInverse(tiny, nullptr)), std::logic_error);
}

TEST(KRMatrix4, PointsTranslateDirectionsDoNot)
{
    KRMatrix4 m = MatrixIdentity();
    m.RotateAxisAngle(KR_ZAXIS_VEC, kMatrixPi / 2);
    m.Translate(10, 20, 30);
    m.v[3] = 5;  // bottom row is ignored by the affine transforms
    m.v[15] = 2;

    KRVector p(1, 0, 0), d(1, 0, 0);
    p.TransformPoint(m);
    d.TransformVector(m);
    // The rotation takes (1, 0, 0) to (0, 1, 0), and adding (10, 20, 30) gives (10, 21, 30).
    MatrixExpectNear(p, KRVector(10, 21, 30));
    MatrixExpectNear(d, KRVector(0, 1, 0));

    KRVectorFloat f(1, 0, 0);
    f.TransformPoint(m);
    EXPECT_NEAR(f.x, 10.0f, 1e-6f);
    // Neighbouring floats near 21 are about 1.9e-6 apart, so this tolerance accepts 21 alone.
    EXPECT_NEAR(f.y, 21.0f, 1e-6f);
    EXPECT_EQ(f.z, 30.0f);

    // The homogeneous point ignores its stored w and reads the bottom row.
    KRVector4 h(1, 0, 0, 123);
    h.TransformPoint(m);
    EXPECT_NEAR(h.x, 10, 1e-12);
    EXPECT_NEAR(h.y, 21, 1e-12);
    EXPECT_EQ(h.z, 30);
    // The input w is taken as 1: 5*1 + 2*1 = 7, where the stored 123 would have given 251. The
    // result is not divided by w either, as x stays 10.
    EXPECT_EQ(h.w, 5 * 1 + 2);
}
