/*
 * Checks the double and float vector types, the free functions on vectors, and quaternions with
 * their conversions to and from axis-angle form and matrices. The tests share only the two
 * constants and two comparison helpers at the top, so they can run in any order. Expected values
 * are small worked cases held in tables; rotations are also checked by sending one input through
 * separate routes, such as angle, sine and cosine, quaternion or matrix, and comparing the
 * results. EXPECT_EQ marks results that must match exactly, a tolerance those where rounding is
 * allowed.
 */
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const double kVectorPi = 3.14159265358979323846;
// π rounded to float and widened again, about 8.7e-8 above kVectorPi. The angle test compares to
// 1e-12 or exactly, so the two constants are not interchangeable there.
const double kPiSingle = 3.1415927410125732;

void VectorExpectNear(KRVector const& actual, KRVector const& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Both arguments must have unit length, since only then is |dot| the cosine of half the angle
// between the rotations. A difference of d radians lowers it by about d²/8, so the tolerance 1e-12
// still lets through about 2.8e-6 radians.
void ExpectSameRotation(KRVector4 const& a, KRVector4 const& b, double tol = 1e-12)
{
    // q and -q are the same rotation.
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0, tol) << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

} // namespace

TEST(KRVector, ConstantsHoldTheirValues)
{
    EXPECT_EQ(KR_ZERO_VEC, KRVector(0, 0, 0));
    EXPECT_EQ(KR_UNIT_VEC, KRVector(1, 1, 1));
    EXPECT_DOUBLE_EQ(KR_UNIT_VEC.Length(), std::sqrt(3.0));
    EXPECT_EQ(KR_XAXIS_VEC, KRVector(1, 0, 0));
    EXPECT_EQ(KR_YAXIS_VEC, KRVector(0, 1, 0));
    EXPECT_EQ(KR_ZAXIS_VEC, KRVector(0, 0, 1));
    EXPECT_EQ(KR_NEG_XAXIS_VEC, KRVector(-1, 0, 0));
    EXPECT_EQ(KR_NEG_YAXIS_VEC, KRVector(0, -1, 0));
    EXPECT_EQ(KR_NEG_ZAXIS_VEC, KRVector(0, 0, -1));
    EXPECT_EQ(KR_UNDEFINED_VECTOR.x, 1.7976931348623157e308);
    EXPECT_TRUE(KR_UNDEFINED_VECTOR.IsUndefined());
    KRVector v(1, 2, 3);
    v.SetUndefined();
    EXPECT_EQ(v, KR_UNDEFINED_VECTOR);
}

TEST(KRVector, UndefinedIsStrictlyAboveThreshold)
{
    // One component past the limit is enough, whichever it is. A NaN does not count as undefined,
    // because it compares greater than nothing.
    EXPECT_FALSE(KRVector(1e308, 0, 0).IsUndefined());
    EXPECT_TRUE(KRVector(0, 0, 1.1e308).IsUndefined());
    EXPECT_FALSE(KRVector(std::nan(""), 0, 0).IsUndefined());
    EXPECT_FALSE(KRVectorFloat(2.99e38f, 0, 0).IsUndefined());
    EXPECT_TRUE(KRVectorFloat(0, 3.0e38f, 0).IsUndefined());
    EXPECT_TRUE(KRVectorFloat(0, 0, std::numeric_limits<float>::max()).IsUndefined());
}

TEST(KRVector, IndexOutsideRangeGivesX)
{
    KRVector v(1, 2, 3);
    const int indices[] = {0, 1, 2, 3, 7, -1};
    const double expected[] = {1, 2, 3, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[indices[i]], expected[i]) << indices[i];
    v[7] = 9;
    EXPECT_EQ(v.x, 9);
    EXPECT_EQ(~v, v.GetPtr());
    EXPECT_EQ(v.GetPtr()[2], 3);
}

TEST(KRVector, LengthsAndDistances)
{
    const KRVector v(1, 2, 2);
    EXPECT_EQ(v.L2Norm(), 9);
    EXPECT_EQ(v.Length(), 3);
    EXPECT_EQ(KRPointL2Dist(KRVector(0, 0, 0), KRVector(3, 4, 0)), 25);
    EXPECT_EQ(KRPointDist(KRVector(1, 1, 1), KRVector(4, 5, 1)), 5);
    EXPECT_EQ(KRVectorFloat(3, 0, 4).Length(), 5.0f);
}

TEST(KRVector, NormalizeAndSetLength)
{
    struct Case { KRVector in; bool ok; KRVector out; };
    const Case cases[] = {
        {{3, 4, 0}, true, {0.6, 0.8, 0}},
        {{0, -2, 0}, true, {0, -1, 0}},
        {{1e-31, 0, 0}, false, {0, 0, 0}},  // squared length 1e-62
        {{0, 0, 0}, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        KRVector v = c.in;
        EXPECT_EQ(v.Normalize(), c.ok);
        VectorExpectNear(v, c.out, 1e-15);
        VectorExpectNear(c.in.GetNormalized(), c.out, 1e-15);
    }

    struct LenCase { KRVector in; double len; bool ok; KRVector out; };
    // Length 0 is a valid request and gives the zero vector, but a zero vector has no direction
    // and cannot be brought to length 1. {3, 0, 4} has length 5, so a target of 10 scales it by 2.
    const LenCase lenCases[] = {
        {{0, 0, 5}, 2, true, {0, 0, 2}},
        {{1, 2, 3}, 0, true, {0, 0, 0}},
        {{0, 0, 0}, 1, false, {0, 0, 0}},
        {{3, 0, 4}, 10, true, {6, 0, 8}},
    };
    for (const LenCase& c : lenCases)
    {
        KRVector v = c.in;
        EXPECT_EQ(v.SetLength(c.len), c.ok);
        VectorExpectNear(v, c.out);
    }
    KRVector v(1, 0, 0);
    EXPECT_THROW(static_cast<void>(v.SetLength(-1)), std::logic_error);
}

TEST(KRVector, ZeroTestsExactAndTolerant)
{
    // The flag asks for the exact test. Without it 1e-61 counts as zero and 1e-59 does not, so the
    // bound lies between them. Negative zero passes even the exact test because -0.0 == 0.0.
    EXPECT_TRUE(KRVector(1e-61, 0, 0).IsZero(false));
    EXPECT_FALSE(KRVector(1e-61, 0, 0).IsZero(true));
    EXPECT_TRUE(KRVector(0, -0.0, 0).IsZero(true));
    EXPECT_FALSE(KRVector(0, 1e-59, 0).IsZero(false));
}

TEST(KRVector, ComponentsAndAxes)
{
    // MaxComponent compares signed values, FindClosestAxis magnitudes. For {-5, 2, 2} the first
    // gives 2 at index 1 and the second gives axis 0; for {0, -3, 3} the equal magnitudes go to
    // the lower axis, 1.
    struct Case { KRVector v; double max; int maxIndex; int axis; };
    const Case cases[] = {
        {{-5, 2, 2}, 2, 1, 0},
        {{1, 1, 1}, 1, 0, 0},   // ties keep the lowest index
        {{0, -3, 3}, 3, 2, 1},
        {{-1, -2, -0.5}, -0.5, 2, 1},
    };
    for (const Case& c : cases)
    {
        int index = -1;
        EXPECT_EQ(c.v.MaxComponent(&index), c.max);
        EXPECT_EQ(index, c.maxIndex);
        EXPECT_EQ(c.v.MaxComponent(nullptr), c.max);
        EXPECT_EQ(c.v.FindClosestAxis(), c.axis);
    }
}

TEST(KRVector, ArithmeticOperators)
{
    const KRVector a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, KRVector(5, 7, 9));
    EXPECT_EQ(b - a, KRVector(3, 3, 3));
    EXPECT_EQ(a * 2.0, KRVector(2, 4, 6));
    EXPECT_EQ(2.0 * a, KRVector(2, 4, 6));
    EXPECT_EQ(b / 2.0, KRVector(2, 2.5, 3));
    // Between two vectors * is the dot product, 4 + 10 + 18 = 32, and ^ the cross product. In C++
    // ^ binds more loosely than + and ==, so a cross product inside a larger expression needs
    // parentheses.
    EXPECT_EQ(a * b, 32.0);
    EXPECT_EQ(a ^ b, KRVector(-3, 6, -3));
    EXPECT_EQ(KR_XAXIS_VEC ^ KR_YAXIS_VEC, KR_ZAXIS_VEC);
    EXPECT_EQ(-a, KRVector(-1, -2, -3));

    KRVector v = a;
    v += b;
    v -= KRVector(1, 1, 1);
    v *= 2;
    v /= 4;
    EXPECT_EQ(v, KRVector(2, 3, 4));
    v.Add(1, 1, 1);
    v.Subtract(KRVector(3, 4, 5));
    EXPECT_TRUE(v.IsZero(true));

    // Halves round away from zero, and -0.4 becomes -0.0. The comparison with 0 cannot see that
    // sign, hence the signbit check.
    KRVector r(2.5, -2.5, -0.4);
    r.Round();
    EXPECT_EQ(r, KRVector(3, -3, 0));
    EXPECT_TRUE(std::signbit(r.z));

    EXPECT_NE(KRVector(std::nan(""), 0, 0), KRVector(std::nan(""), 0, 0));
}

TEST(KRVector, TolerantEqualityAndParallel)
{
    EXPECT_TRUE(KRVectorsEqual(KRVector(1, 2, 3), KRVector(1 + 1e-13, 2, 3)));
    EXPECT_FALSE(KRVectorsEqual(KRVector(1, 2, 3), KRVector(1 + 1e-11, 2, 3)));
    EXPECT_FALSE(KRVector(1, 2, 3) == KRVector(1 + 1e-13, 2, 3));

    // The question is whether a is a multiple of b, so the order of arguments matters: a zero a is
    // 0 times b, but no multiple of a zero b gives {1, 2, 3}. For {1, 2, 4} and {0, 1, 2} the
    // factor 2 fits y and z, yet x would have to be 0. A component of 1e-70 is too small to spoil
    // the match.
    struct Case { KRVector a; KRVector b; bool parallel; };
    const Case cases[] = {
        {{0, 0, 0}, {1, 2, 3}, true},
        {{1, 2, 3}, {0, 0, 0}, false},
        {{-2, -4, -6}, {1, 2, 3}, true},
        {{0, 2, 4}, {0, 1, 2}, true},     // factor from y
        {{0, 0, 5}, {0, 0, -1}, true},    // factor from z
        {{1, 2, 4}, {0, 1, 2}, false},    // x of a not zero where b's is
        {{1, 2, 3.1}, {1, 2, 3}, false},
        {{2, 0, 0}, {1, 1e-70, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRVectorsParallell(c.a, c.b), c.parallel)
            << c.a.x << " " << c.a.y << " " << c.a.z << " | " << c.b.x << " " << c.b.y << " " << c.b.z;
}

TEST(KRVector, AnglesInRadiansAndDegrees)
{
    struct Case { KRVector a; KRVector b; double radians; double degrees; };
    const Case cases[] = {
        {{1, 0, 0}, {-1, 0, 0}, kPiSingle, 180.0},
        {{1, 0, 0}, {2, 0, 0}, 0.0, 0.0},
        {{1, 0, 0}, {0, 0, 0}, 0.0, 0.0},
        {{0, 0, 0}, {0, 0, 0}, 0.0, 0.0},
        {{1, 0, 0}, {1, 1, 0}, kVectorPi / 4, 45.0},
        {{1, 0, 0}, {1, 1e-4, 0}, 0.0, 0.0},  // inside the snap limit
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(KRVectorGetAngle(c.a, c.b, false), c.radians, 1e-12);
        // Degrees need the wider tolerance because the conversion divides by kPiSingle: a right
        // angle comes out about 2.5e-6 degrees too small. 180 is still exact, as the snapped angle
        // is that same π.
        EXPECT_NEAR(KRVectorGetAngle(c.a, c.b, true), c.degrees, 1e-5);
    }
    // The snap to π and the degree conversion use the same single-precision π.
    EXPECT_EQ(KRVectorGetAngle(KRVector(1, 0, 0), KRVector(-1, 0, 0), false), kPiSingle);
    EXPECT_EQ(KRVectorGetAngle(KRVector(1, 0, 0), KRVector(-1, 0, 0), true), 180.0);
    EXPECT_EQ(KRVectorGetAngle(KRVector(1, 0, 0), KRVector(0, 1, 0), false), kVectorPi / 2);
    const double deg = KRVectorGetAngle(KRVector(1, 0, 0), KRVector(0, 1, 0), true);
    EXPECT_NE(deg, 90.0);
    EXPECT_NEAR(deg, 90.0, 1e-5);
}

TEST(KRVector, AxisRotationsAreRightHanded)
{
    struct Case { char axis; KRVector in; KRVector out; };
    const Case cases[] = {
        {'x', {0, 1, 0}, {0, 0, 1}},
        {'x', {0, 0, 1}, {0, -1, 0}},
        {'y', {0, 0, 1}, {1, 0, 0}},
        {'y', {1, 0, 0}, {0, 0, -1}},
        {'z', {1, 0, 0}, {0, 1, 0}},
        {'z', {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        KRVector byAngle = c.in, bySinCos = c.in, byAxis = c.in;
        KRVector axis(c.axis == 'x', c.axis == 'y', c.axis == 'z');
        switch (c.axis)
        {
        // The free functions take the cosine before the sine, so 0, 1 is a quarter turn. About x,
        // the new y is 0·y − 1·z and the new z is 1·y + 0·z.
        case 'x': byAngle.RotateVectorX(kVectorPi / 2); KRRotateX(&bySinCos, 0, 1); break;
        case 'y': byAngle.RotateVectorY(kVectorPi / 2); KRRotateY(&bySinCos, 0, 1); break;
        default: byAngle.RotateVectorZ(kVectorPi / 2); KRRotateZ(&bySinCos, 0, 1); break;
        }
        EXPECT_TRUE(byAxis.RotateVector(axis * 3.0, kVectorPi / 2));
        VectorExpectNear(byAngle, c.out);
        // Cosine and sine are passed as exact 0 and 1, so a tolerance of 0 holds. The other two
        // routes start from kVectorPi / 2, whose cosine in double is about 6e-17, not 0.
        VectorExpectNear(bySinCos, c.out, 0);
        VectorExpectNear(byAxis, c.out);
    }
    KRRotateZ(nullptr, 0, 1);  // does nothing
}

TEST(KRVector, RotateAboutArbitraryAxis)
{
    // A third of a turn about the diagonal cycles the axes.
    KRVector v(1, 0, 0);
    EXPECT_TRUE(v.RotateVector(KRVector(1, 1, 1), 2 * kVectorPi / 3));
    VectorExpectNear(v, KRVector(0, 1, 0));

    KRVector keep(1, 2, 3);
    EXPECT_FALSE(keep.RotateVector(KRVector(0, 0, 0), 1.0));
    EXPECT_EQ(keep, KRVector(1, 2, 3));

    // Rotation by a quaternion matches the axis-angle rotation.
    KRVector4 q;
    KRAxisToQuat(KRVector(1, 1, 1), 2 * kVectorPi / 3, &q);
    KRVector w(1, 0, 0);
    EXPECT_TRUE(w.RotateVector(q));
    VectorExpectNear(w, KRVector(0, 1, 0));
}

TEST(KRVector, ProjectOntoPlane)
{
    KRVector v(1, 1, 1);
    EXPECT_TRUE(v.ProjectVectorOntoPlane(KRVector(0, 0, 2)));
    VectorExpectNear(v, KRVector(1, 1, 0));

    struct Case { KRVector v; KRVector normal; };
    // The failures are a vector along the normal, a zero vector and a zero normal. The vector then
    // keeps its value, so only the return value tells a caller that nothing was projected.
    const Case failing[] = {{{0, 0, 3}, {0, 0, 2}}, {{0, 0, 0}, {0, 0, 1}}, {{1, 2, 3}, {0, 0, 0}}};
    for (const Case& c : failing)
    {
        KRVector p = c.v;
        EXPECT_FALSE(p.ProjectVectorOntoPlane(c.normal));
        EXPECT_EQ(p, c.v);
    }

    KRVector oblique(3, -1, 2);
    const KRVector n(1, 2, -2);
    EXPECT_TRUE(oblique.ProjectVectorOntoPlane(n));
    EXPECT_NEAR(oblique * n, 0.0, 1e-12);
    // The normal may have any length, hence the division by n * n. Here the dot product is 3 − 2 −
    // 4 = −3 and n * n is 9, so a third of n is added, giving (10/3, −1/3, 4/3).
    VectorExpectNear(oblique, KRVector(3, -1, 2) - n * ((KRVector(3, -1, 2) * n) / (n * n)));
}

TEST(KRVector, PerpendicularVector)
{
    const KRVector cases[] = {{1, 2, 3}, {1, 2, 0}, {5, 0, 0}, {0, 0, 0}, {0, 0, -4}};
    for (const KRVector& v : cases)
    {
        const KRVector p = v.GetPerpendicularVector();
        // The dot product must be exactly 0, and the result need not have unit length: for (2, 0,
        // 4) it is (1, 0, -0.5), and 2 − 2 = 0. A zero input still yields a non-zero vector.
        EXPECT_EQ(p * v, 0.0);
        EXPECT_FALSE(p.IsZero(true));
    }
    EXPECT_EQ(KRVector(0, 0, 0).GetPerpendicularVector(), KRVector(0, 1, 0));
    EXPECT_EQ(KRVector(2, 0, 4).GetPerpendicularVector(), KRVector(1, 0, -0.5));
}

TEST(KRVector, LinePointDistance)
{
    struct Case { KRVector a; KRVector b; KRVector p; double l2; };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0.5, 2, 0}, 4},
        {{0, 0, 0}, {1, 0, 0}, {10, 0, 3}, 9},      // beyond the segment: infinite line
        {{1, 1, 1}, {1, 1, 1}, {1, 4, 5}, 25},      // degenerate line: distance to the point
        {{0, 0, 0}, {0, 0, 2}, {3, 4, -7}, 25},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(KRLinePointL2Dist(c.a, c.b, c.p), c.l2, 1e-12);
        EXPECT_NEAR(KRLinePointDist(c.a, c.b, c.p), std::sqrt(c.l2), 1e-12);
    }
}

TEST(KRVector, FloatTwinConvertsBothWays)
{
    const KRVectorFloat f(KRVector(0.1, 1e40, -2));
    // 1e40 is beyond the largest float, about 3.4e38, and becomes infinity. Widening does not
    // restore lost digits either, so 0.1f comes back as a double other than 0.1.
    EXPECT_EQ(f.x, 0.1f);
    EXPECT_TRUE(std::isinf(f.y));
    const KRVector back = KRVectorFloat(1.5f, -2.0f, 0.1f).GetAsKRVector();
    EXPECT_EQ(back, KRVector(1.5, -2.0, static_cast<double>(0.1f)));
    KRVectorFloat z(1, 2, 3);
    z.SetZero();
    EXPECT_EQ(z.x + z.y + z.z, 0.0f);
}

TEST(KRQuaternion, AxisToQuatAndBack)
{
    KRVector4 q;
    KRAxisToQuat(KRVector(0, 0, 2), kVectorPi, &q);
    // The axis of length 2 is normalised on the way in. x, y and z are the axis times the sine of
    // the half angle, and w is the cosine, which for π is about 6e-17 in double; so the expected w
    // is computed, not written as 0.
    EXPECT_EQ(q, KRVector4(0, 0, 1, std::cos(kVectorPi / 2)));
    KRVector axis;
    double angle;
    KRQuatToAxis(q, &axis, &angle);
    EXPECT_NEAR(angle, kVectorPi, 1e-15);
    VectorExpectNear(axis, KRVector(0, 0, 1), 1e-15);

    KRQuatToAxis(KRVector4(0, 0, 0, 1), &axis, &angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(axis, KRVector(0, 0, 0));

    KRAxisToQuat(0, 0, 0, 1.0, &q);
    EXPECT_EQ(q, KRVector4(0, 0, 0, std::cos(0.5)));

    struct Case { KRVector axis; double angle; };
    const Case cases[] = {
        {{1, 0, 0}, 0.3}, {{0, 3, 0}, 2.0}, {{1, -2, 2}, 1.0}, {{-1, 1, 0}, 3.0}, {{0.2, 0.3, -0.9}, 0.01},
    };
    for (const Case& c : cases)
    {
        KRAxisToQuat(c.axis, c.angle, &q);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0, 1e-15);
        KRQuatToAxis(q, &axis, &angle);
        EXPECT_NEAR(angle, c.angle, 1e-9);
        VectorExpectNear(axis, c.axis.GetNormalized(), 1e-9);
    }
}

// Pins a mended fault: w rounded past 1 or a non-unit quaternion gave NaN.
TEST(KRQuaternion, QuatToAxisToleratesRoundingAndNonUnitInput)
{
    KRVector axis;
    double angle;
    // w rounded just past 1 must not turn into NaN.
    KRQuatToAxis(KRVector4(0, 0, 0, 1.0000000000000002), &axis, &angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_FALSE(std::isnan(axis.x));
    // A quaternion of length 2 stands for the rotation of its unit direction.
    KRVector4 q;
    KRAxisToQuat(KRVector(0, 1, 0), 1.2, &q);
    // Doubling makes w = 2·cos(0.6), about 1.65, which no cosine can reach, so the length has to
    // be divided out before the angle is taken.
    KRQuatToAxis(KRVector4(2 * q.x, 2 * q.y, 2 * q.z, 2 * q.w), &axis, &angle);
    EXPECT_NEAR(angle, 1.2, 1e-12);
    VectorExpectNear(axis, KRVector(0, 1, 0));
}

TEST(KRQuaternion, NormalizeAndMultiply)
{
    KRVector4 q(0, 0, 0, 0);
    KRNormalizeQuat(&q);
    EXPECT_EQ(q, KRVector4(0, 0, 0, 0));
    q.Set(0, 0, 0, 2);
    KRNormalizeQuat(&q);
    EXPECT_EQ(q, KRVector4(0, 0, 0, 1));

    KRVector4 quarter;
    KRAxisToQuat(KR_ZAXIS_VEC, kVectorPi / 2, &quarter);
    KRVector4 half;
    KRMultiplyQuats(quarter, quarter, &half);
    EXPECT_NEAR(half.x, 0, 1e-15);
    EXPECT_NEAR(half.y, 0, 1e-15);
    EXPECT_NEAR(half.z, 1, 1e-15);
    EXPECT_NEAR(half.w, 0, 1e-15);

    // q1·q2 applies q2 first; the output may alias an input.
    KRVector4 qx, qz, prod;
    KRAxisToQuat(KR_XAXIS_VEC, kVectorPi / 2, &qx);
    KRAxisToQuat(KR_ZAXIS_VEC, kVectorPi / 2, &qz);
    KRMultiplyQuats(qz, qx, &prod);
    // This start vector tells the two orders apart. Turning about x first gives (0, 0, 1), which
    // the turn about z leaves alone; z first would give (-1, 0, 0), which the turn about x leaves
    // alone.
    KRVector v(0, 1, 0);
    EXPECT_TRUE(v.RotateVector(prod));
    KRVector expected(0, 1, 0);
    expected.RotateVectorX(kVectorPi / 2);
    expected.RotateVectorZ(kVectorPi / 2);
    VectorExpectNear(v, expected);

    // Each input in turn is also the output, so no component may be stored while the inputs are
    // still needed.
    KRVector4 alias = qz;
    KRMultiplyQuats(alias, qx, &alias);
    EXPECT_EQ(alias, prod);
    alias = qx;
    KRMultiplyQuats(qz, alias, &alias);
    EXPECT_EQ(alias, prod);

    // The product is normalised.
    KRMultiplyQuats(KRVector4(0, 0, 0, 2), KRVector4(0, 0, 0, 3), &prod);
    EXPECT_EQ(prod, KRVector4(0, 0, 0, 1));
}

TEST(KRQuaternion, QuaternionMatrixRoundTripsBothConventions)
{
    struct Case { KRVector axis; double angle; };
    // At a half turn w is nearly 0 and cannot serve as a divisor when the quaternion is read back
    // from the matrix. The half turns about x, y, z and a diagonal make different components the
    // largest.
    const Case cases[] = {
        {{1, 0, 0}, 0.5}, {{0, 1, 0}, -1.3}, {{1, 2, 3}, 2.2}, {{1, 0, 0}, kVectorPi}, {{0, 1, 0}, kVectorPi},
        {{0, 0, 1}, kVectorPi}, {{1, 1, 0}, kVectorPi}, {{-2, 1, 3}, 3.1}, {{0, 0, 1}, 0.0},
    };
    for (const Case& c : cases)
    {
        KRVector4 q;
        KRAxisToQuat(c.axis, c.angle, &q);

        KRMatrix4 m;
        m.SetFromRotationQuat(q);
        KRVector4 back;
        m.GetRotationQuat(&back);
        ExpectSameRotation(back, q, 1e-12);

        KRMatrix4 d;
        d.SetFromRotQuat_Deprecated(q);
        // The deprecated pair works with the transposed matrix. Writing with one pair and reading
        // with the other would give the inverse rotation.
        EXPECT_TRUE(KRMatrixEqual(d, m.GetTransposed(), true));
        KRVector4 backDeprecated;
        d.GetRotQuat_Deprecated(&backDeprecated);
        ExpectSameRotation(backDeprecated, q, 1e-12);
    }
}

TEST(KRQuaternion, QuatToMatrixMatchesVectorRotation)
{
    KRVector4 q;
    KRAxisToQuat(KRVector(1, -1, 2), 0.7, &q);
    KRMatrix4 m;
    m.SetFromRotationQuat(q);
    // A round trip would also pass if both directions shared a wrong convention, so here the
    // matrix is held against RotateVector.
    const KRVector points[] = {{1, 0, 0}, {0, 1, 0}, {3, -2, 5}};
    for (const KRVector& p : points)
    {
        KRVector byMatrix = p, byAxis = p;
        byMatrix.TransformVector(m);
        EXPECT_TRUE(byAxis.RotateVector(KRVector(1, -1, 2), 0.7));
        VectorExpectNear(byMatrix, byAxis);
    }
    // A non-unit quaternion is normalised; the zero quaternion gives the identity.
    KRMatrix4 scaled;
    scaled.SetFromRotationQuat(KRVector4(3 * q.x, 3 * q.y, 3 * q.z, 3 * q.w));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(scaled.v[i], m.v[i], 1e-15);
    KRMatrix4 zero;
    zero.SetFromRotationQuat(KRVector4(0, 0, 0, 0));
    EXPECT_TRUE(zero.IsIdentity());
}
