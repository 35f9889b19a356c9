/*
 * Checks the 4x4 matrix and the small vectors it works on: element layout, transforms, products,
 * inversion, rotation and basic vector arithmetic. Matrices act on column vectors, so in a product
 * the right factor is applied first. Results in small whole numbers are compared exactly, while
 * those that pass through sines, roots or an inverse are given a tolerance.
 */
#include "zvlMatrix4.h"
#include "zvlVector2.h"
#include "zvlVector3.h"
#include "zvlVector4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares element by element; a tolerance of 0.0 asks for equal values.
void expectNear(const zvl::Mat4d& a, const zvl::Mat4d& b, double tol)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.rowCol(r, c), b.rowCol(r, c), tol) << r << "," << c;
}

void expectNear(const zvl::Vec3d& a, const zvl::Vec3d& b, double tol)
{
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
    EXPECT_NEAR(a.z(), b.z(), tol);
}

// Rotation of 90 degrees about z followed by a translation.
zvl::Mat4d rotateZThenMove()
{
    // The constructor takes its values row by row, although they are stored by column. A point (x,
    // y, z) goes to (10 - y, 20 + x, 30 + z).
    return zvl::Mat4d(0, -1, 0, 10,
                      1, 0, 0, 20,
                      0, 0, 1, 30,
                      0, 0, 0, 1);
}

TEST(Matrix4, DefaultIsIdentityAndRowColIsRowThenColumn)
{
    zvl::Mat4d m;
    EXPECT_TRUE(m.isIdentity());
    m.setRowCol(1, 3, 5.0);
    EXPECT_EQ(m.rowCol(1, 3), 5.0);
    // The index is 4 * column + row, here 13.
    EXPECT_EQ(m.ptr()[4 * 3 + 1], 5.0);   // column by column
    EXPECT_EQ(m.rowCol(3, 1), 0.0);
    EXPECT_EQ(m.translation(), zvl::Vec3d(0, 5, 0));
}

TEST(Matrix4, TransformsPointsAndDirections)
{
    const zvl::Mat4d m = rotateZThenMove();
    // The turn takes (1, 0, 0) to (0, 1, 0), then the move adds (10, 20, 30). A direction gets the
    // turn alone, as does a Vec4d whose last component is 0.
    EXPECT_EQ(m.transformPoint(zvl::Vec3d(1, 0, 0)), zvl::Vec3d(10, 21, 30));
    EXPECT_EQ(m.transformVector(zvl::Vec3d(1, 0, 0)), zvl::Vec3d(0, 1, 0));
    EXPECT_EQ(m * zvl::Vec4d(1, 0, 0, 1), zvl::Vec4d(10, 21, 30, 1));
}

TEST(Matrix4, ProductAppliesRightFactorFirst)
{
    const zvl::Mat4d move = zvl::Mat4d::fromTranslation(zvl::Vec3d(1, 2, 3));
    zvl::Mat4d scale;
    scale.setRowCol(0, 0, 2);
    scale.setRowCol(1, 1, 2);
    scale.setRowCol(2, 2, 2);
    const zvl::Vec3d p(1, 1, 1);
    // Scaling first gives 2 + (1, 2, 3) = (3, 4, 5); moving first gives 2 * (2, 3, 4) = (4, 6, 8).
    EXPECT_EQ((move * scale).transformPoint(p), zvl::Vec3d(3, 4, 5));
    EXPECT_EQ((scale * move).transformPoint(p), zvl::Vec3d(4, 6, 8));
    EXPECT_EQ((move * scale).transformPoint(p), move.transformPoint(scale.transformPoint(p)));
}

TEST(Matrix4, InverseUndoesTransform)
{
    const zvl::Mat4d general(2, 0.5, 0, 1,
                             0, 0, 3, -2,      // needs a row swap: zero on the diagonal
                             1, 4, 0.25, 7,
                             0, 0, 0, 1);
    for (const zvl::Mat4d& m : { rotateZThenMove(), general })
    {
        // Starts as false, so a true afterwards can only come from getInverted.
        bool ok = false;
        const zvl::Mat4d inv = m.getInverted(&ok);
        ASSERT_TRUE(ok);
        // Both orders are checked, as the inverse has to cancel from the left and from the right.
        expectNear(m * inv, zvl::Mat4d(), 1e-12);
        expectNear(inv * m, zvl::Mat4d(), 1e-12);
        const zvl::Vec3d p(3, -4, 5);
        expectNear(inv.transformPoint(m.transformPoint(p)), p, 1e-12);
    }
}

TEST(Matrix4, SingularMatrixIsLeftUnchanged)
{
    zvl::Mat4d m = rotateZThenMove();
    // The third row becomes (0, 0, 0, 30), a multiple of the last row, so the determinant is 0.
    m.setRowCol(2, 2, 0.0);   // flattens z
    const zvl::Mat4d before = m;
    EXPECT_FALSE(m.invert());
    // Exact equality shows that a failed invert leaves no half-reduced values behind.
    EXPECT_EQ(m, before);
    // Starts as true, the opposite of the expected result, so the call has to write the flag.
    bool ok = true;
    zvl::Mat4d zero;
    zero.setZero();
    zero.getInverted(&ok);
    EXPECT_FALSE(ok);
}

TEST(Matrix4, RotationTurnsCounterclockwiseAboutTheNormalizedAxis)
{
    const double quarter = 1.5707963267948966;
    struct RotationCase
    {
        const char* what;
        zvl::Vec3d axis;
        double angle;
        zvl::Vec3d in, out;
    };
    // The angle is in radians. A third of a turn about (1, 1, 1) moves the x axis onto y, y onto z
    // and z onto x. An axis of length 7 acts like one of length 1, and a zero axis, which cannot
    // be normalized, gives no rotation.
    const RotationCase cases[] = {
        {"x to y about z", zvl::Vec3d(0, 0, 1), quarter, zvl::Vec3d(1, 0, 0), zvl::Vec3d(0, 1, 0)},
        {"long axis", zvl::Vec3d(0, 0, 7), quarter, zvl::Vec3d(1, 0, 0), zvl::Vec3d(0, 1, 0)},
        {"y to z about x", zvl::Vec3d(1, 0, 0), quarter, zvl::Vec3d(0, 1, 0), zvl::Vec3d(0, 0, 1)},
        {"negative angle", zvl::Vec3d(0, 1, 0), -quarter, zvl::Vec3d(1, 0, 0), zvl::Vec3d(0, 0, 1)},
        {"along the axis", zvl::Vec3d(1, 1, 1), 1.0, zvl::Vec3d(2, 2, 2), zvl::Vec3d(2, 2, 2)},
        {"a third turn about the diagonal", zvl::Vec3d(1, 1, 1), 2.0943951023931957, zvl::Vec3d(1, 0, 0),
         zvl::Vec3d(0, 1, 0)},
        {"zero axis", zvl::Vec3d(0, 0, 0), quarter, zvl::Vec3d(1, 2, 3), zvl::Vec3d(1, 2, 3)},
    };
    for (const RotationCase& k : cases)
    {
        SCOPED_TRACE(k.what);
        const zvl::Mat4d m = zvl::Mat4d::fromRotation(k.axis, k.angle);
        // The cosine of the nearest double to a quarter turn is about 6e-17, not 0, so exact
        // equality would fail.
        expectNear(m.transformVector(k.in), k.out, 1e-15);
        EXPECT_EQ(m.translation(), zvl::Vec3d(0, 0, 0));
        EXPECT_EQ(m.rowCol(3, 3), 1.0);
    }
    EXPECT_TRUE(zvl::Mat4d::fromRotation(zvl::Vec3d(0, 0, 0), 1.0).isIdentity());
}

TEST(Matrix4, FloatRotationIsTheRoundedDoubleRotation)
{
    const zvl::Mat4f f = zvl::Mat4f::fromRotation(zvl::Vec3f(0.25f, -0.5f, 2.0f), 0.7f);
    // The angle is 0.7f widened, which differs from the double 0.7; the axis components are exact
    // in both types. Equality then requires the float version to compute in double and round at
    // the end.
    const zvl::Mat4d fromFloatAngle = zvl::Mat4d::fromRotation(zvl::Vec3d(0.25, -0.5, 2.0), static_cast<double>(0.7f));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(static_cast<float>(fromFloatAngle.rowCol(r, c)), f.rowCol(r, c)) << r << "," << c;
}

TEST(Matrix4, TranslatePreMultiplyMovesAfterTheMatrix)
{
    zvl::Mat4d m = zvl::Mat4d::fromRotation(zvl::Vec3d(0, 0, 1), 1.5707963267948966);
    const zvl::Mat4d rotation = m;
    m.translatePreMultiply(zvl::Vec3d(10, 20, 30));
    expectNear(m.transformPoint(zvl::Vec3d(1, 0, 0)), zvl::Vec3d(10, 21, 30), 1e-15);
    // No tolerance is given: the shortcut has to produce the same numbers as the full product.
    expectNear(m, zvl::Mat4d::fromTranslation(zvl::Vec3d(10, 20, 30)) * rotation, 0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(rotation.rowCol(r, c), m.rowCol(r, c)) << "the turn stays exact";

    // With a bottom row other than (0, 0, 0, 1) it is still the product.
    zvl::Mat4d projective = rotateZThenMove();
    // The product adds the offset times the bottom row to each row above, so element (0, 0) goes
    // from 0 to 1 * 0.5 = 0.5. Adding to the last column alone would miss that.
    projective.setRowCol(3, 0, 0.5);
    const zvl::Mat4d expected = zvl::Mat4d::fromTranslation(zvl::Vec3d(1, 2, 3)) * projective;
    projective.translatePreMultiply(zvl::Vec3d(1, 2, 3));
    expectNear(projective, expected, 0.0);
}

TEST(Vector, ArithmeticDotCrossLength)
{
    const zvl::Vec3d a(1, 2, 3);
    const zvl::Vec3d b(4, 5, 6);
    EXPECT_EQ(a + b, zvl::Vec3d(5, 7, 9));
    EXPECT_EQ(b - a, zvl::Vec3d(3, 3, 3));
    EXPECT_EQ(a * 2.0, zvl::Vec3d(2, 4, 6));
    EXPECT_EQ(2.0 * a, zvl::Vec3d(2, 4, 6));
    EXPECT_EQ(b / 2.0, zvl::Vec3d(2, 2.5, 3));
    EXPECT_EQ(-a, zvl::Vec3d(-1, -2, -3));
    EXPECT_EQ(a.dot(b), 32.0);
    EXPECT_EQ(zvl::Vec3d(1, 0, 0).cross(zvl::Vec3d(0, 1, 0)), zvl::Vec3d(0, 0, 1));
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_EQ(a.cross(b), zvl::Vec3d(-3, 6, -3));
    EXPECT_EQ(zvl::Vec3d(3, 4, 0).length(), 5.0);
    EXPECT_EQ(zvl::Vec2f(3, 4).length(), 5.0f);
    EXPECT_EQ(zvl::Vec4d(1, 1, 1, 1).lengthSquared(), 4.0);
    EXPECT_TRUE(zvl::Vec3f().isZero());
    EXPECT_EQ(zvl::Vec3f(zvl::Vec3d(0.5, 1.5, 2.5)), zvl::Vec3f(0.5f, 1.5f, 2.5f));
}

TEST(Vector, NormalizeLeavesZeroVectorAlone)
{
    zvl::Vec3d v(0, 3, 4);
    // The return value tells whether there was a length to divide by; here it is 5.
    EXPECT_TRUE(v.normalize());
    expectNear(v, zvl::Vec3d(0, 0.6, 0.8), 1e-15);
    zvl::Vec3d zero;
    EXPECT_FALSE(zero.normalize());
    EXPECT_TRUE(zero.isZero());
    // Dividing by a length of 0 would give NaN, so getNormalized must skip the division too.
    EXPECT_FALSE(std::isnan(zero.getNormalized().x()));
}

} // namespace
