/*
 * Checks zvl's plane, the points where A*x + B*y + C*z + D = 0, with (A, B, C) as a normal that
 * keeps the length it was given. Most tests walk a table of cases and compare with coefficients or
 * points worked out by hand. Outputs are preset to marker values such as 9 or 7, so a refused call
 * must both report failure and leave its output alone. The tests that expect std::logic_error rely
 * on failed assertions being set to throw.
 */
#include "zvlArray.h"
#include "zvlPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using zvl::Plane;
using zvl::Vec3d;

void expectPlaneNear(const Vec3d& a, const Vec3d& b, double tol = 1e-12)
{
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
    EXPECT_NEAR(a.z(), b.z(), tol);
}

// Same plane (same front side): coefficients proportional by a positive factor.
void expectSamePlane(const Plane& p, const Plane& q, double tol = 1e-12)
{
    // Dividing by the normal's length removes the scale but keeps the sign, so a plane facing the
    // other way still fails. Both planes must be valid, since normal() throws on an invalid one.
    const double lp = p.normal().length(), lq = q.normal().length();
    EXPECT_NEAR(p.A() / lp, q.A() / lq, tol);
    EXPECT_NEAR(p.B() / lp, q.B() / lq, tol);
    EXPECT_NEAR(p.C() / lp, q.C() / lq, tol);
    EXPECT_NEAR(p.D() / lp, q.D() / lq, tol);
}

} // namespace

TEST(Plane, DefaultIsInvalid)
{
    const Plane p;
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p, Plane(0, 0, 0, 0));
    // Only an all-zero normal is invalid. The square of 1e-300 underflows to 0, so a validity
    // check through the squared length would wrongly turn this plane down.
    EXPECT_TRUE(Plane(0, 0, 1e-300, 5).isValid());
    EXPECT_THROW(p.normal(), std::logic_error);
    EXPECT_THROW(p.distance(Vec3d()), std::logic_error);
    EXPECT_THROW(p.distanceToOrigin(), std::logic_error);

    Plane q(1, 2, 3, 4);
    // A zero normal is refused even though D is not zero; the next call shows that the plane can
    // still be set.
    EXPECT_THROW(q.set(0, 0, 0, 1), std::logic_error);
    q.set(0, 1, 0, -2);
    EXPECT_EQ(q, Plane(0, 1, 0, -2));
    const Plane copy(q);
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_NE(copy, Plane(0, 1, 0, -3));
}

TEST(Plane, FromPointAndNormal)
{
    // D is minus the dot product of normal and point: (1, 2, 3) with normal (0, 0, 2) gives D =
    // -6, and the normal keeps its length of 2.
    struct Case { Vec3d point, normal; bool ok; Plane expected; };
    const Case cases[] = {
        { Vec3d(0, 0, 2), Vec3d(0, 0, 1), true, Plane(0, 0, 1, -2) },
        { Vec3d(1, 2, 3), Vec3d(0, 0, 2), true, Plane(0, 0, 2, -6) },     // not normalized
        { Vec3d(1, 1, 0), Vec3d(1, 1, 0), true, Plane(1, 1, 0, -2) },
        { Vec3d(1, 2, 3), Vec3d(0, 0, 0), false, Plane(9, 9, 9, 9) },     // unchanged
    };
    for (const Case& c : cases)
    {
        Plane p(9, 9, 9, 9);
        EXPECT_EQ(p.setFromPointAndNormal(c.point, c.normal), c.ok);
        EXPECT_EQ(p, c.expected);
        // The static form has no earlier value to keep, so on failure it gives the default,
        // invalid plane where the member form leaves the old coefficients.
        EXPECT_EQ(Plane::fromPointAndNormal(c.point, c.normal), c.ok ? c.expected : Plane());
    }
}

TEST(Plane, FromThreePoints)
{
    // The normal is (p2 - p1) x (p3 - p1), so the order of the points picks the front side. In the
    // clockwise case (0, 1, 0) x (1, 0, 0) = (0, 0, -1), and D = 5 puts z = 5 on the plane.
    struct Case { Vec3d p1, p2, p3; bool ok; Plane expected; };
    const Case cases[] = {
        { Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), true, Plane(0, 0, 1, 0) },
        { Vec3d(0, 1, 0), Vec3d(0, 0, 0), Vec3d(1, 1, 0), true, Plane(0, 0, 1, 0) },
        { Vec3d(0, 0, 5), Vec3d(0, 1, 5), Vec3d(1, 0, 5), true, Plane(0, 0, -1, 5) },   // clockwise: normal down
        { Vec3d(0, 0, 0), Vec3d(1, 1, 1), Vec3d(2, 2, 2), false, Plane(9, 9, 9, 9) },  // on one line
        { Vec3d(1, 1, 1), Vec3d(1, 1, 1), Vec3d(0, 0, 0), false, Plane(9, 9, 9, 9) },  // coincident
    };
    for (const Case& c : cases)
    {
        Plane p(9, 9, 9, 9);
        EXPECT_EQ(p.setFromPoints(c.p1, c.p2, c.p3), c.ok);
        EXPECT_EQ(p, c.expected);
        EXPECT_EQ(Plane::fromPoints(c.p1, c.p2, c.p3), c.ok ? c.expected : Plane());
    }
}

TEST(Plane, DistancesAndSides)
{
    // z = 2 with a normal of length 2.
    Plane p(0, 0, 2, -4);
    // `value` is the plain left side of the plane equation, signed and scaled by the normal's
    // length; `distance` is that value divided by the length. For z = -1: 2 * -1 - 4 = -6, and -6
    // / 2 = -3.
    struct Case { Vec3d point; double value, distance; int side; };
    const Case cases[] = {
        { Vec3d(0, 0, 3), 2.0, 1.0, Plane::FRONT },
        { Vec3d(5, -7, 2), 0.0, 0.0, Plane::ON },
        { Vec3d(1, 1, -1), -6.0, -3.0, Plane::BACK },
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(p.distanceSquared(c.point), c.value);
        EXPECT_DOUBLE_EQ(p.distance(c.point), c.distance);
        EXPECT_EQ(p.side(c.point), c.side);
    }
    // This is -D over the normal's length, 4 / 2 = 2: positive when the origin lies behind the
    // plane.
    EXPECT_DOUBLE_EQ(p.distanceToOrigin(), 2.0);
    EXPECT_EQ(p.pointInPlane(), Vec3d(0, 0, 2));
    EXPECT_EQ(p.normal(), Vec3d(0, 0, 2));

    // Flipping negates all four coefficients. Sides and signed distances change sign, while the
    // points of the plane stay the same.
    p.flip();
    EXPECT_EQ(p, Plane(0, 0, -2, 4));
    EXPECT_EQ(p.side(Vec3d(0, 0, 3)), Plane::BACK);
    EXPECT_DOUBLE_EQ(p.distanceToOrigin(), -2.0);
    EXPECT_EQ(p.pointInPlane(), Vec3d(0, 0, 2));
}

TEST(Plane, SideOfPointSets)
{
    const Plane p(0, 0, 1, 0);
    struct Case { const char* name; std::vector<Vec3d> points; int side; };
    // Points on the plane don't count towards either side, so one point in front outweighs any
    // number on it. BOTH needs at least one point strictly on each side, and an empty set gives
    // ON.
    const Case cases[] = {
        { "empty", {}, Plane::ON },
        { "all on", { Vec3d(1, 0, 0), Vec3d(0, 5, 0) }, Plane::ON },
        { "front and on", { Vec3d(0, 0, 0), Vec3d(0, 0, 1) }, Plane::FRONT },
        { "back only", { Vec3d(0, 0, -1), Vec3d(3, 3, -0.5) }, Plane::BACK },
        { "both", { Vec3d(0, 0, -1), Vec3d(0, 0, 0), Vec3d(0, 0, 2) }, Plane::BOTH },
    };
    for (const Case& c : cases)
    {
        // For the empty case data() may be null, which Array accepts together with a size of 0.
        const zvl::Array<Vec3d> points(c.points.data(), c.points.size());
        EXPECT_EQ(p.side(points), c.side) << c.name;
    }
}

TEST(Plane, ProjectsVectorsAndPoints)
{
    const Plane p(0, 0, 2, -4);   // z = 2
    Vec3d v(9, 9, 9);
    ASSERT_TRUE(p.projectVector(Vec3d(1, 2, 3), &v));
    expectPlaneNear(v, Vec3d(1, 2, 0));
    v = Vec3d(9, 9, 9);
    // What is left of such a vector after taking out its normal part is zero, which has no
    // direction; the call reports false and keeps `v`.
    EXPECT_FALSE(p.projectVector(Vec3d(0, 0, -3), &v));   // along the normal
    EXPECT_FALSE(p.projectVector(Vec3d(0, 0, 0), &v));
    EXPECT_EQ(v, Vec3d(9, 9, 9));
    EXPECT_THROW(p.projectVector(Vec3d(1, 0, 0), nullptr), std::logic_error);

    expectPlaneNear(p.projectPoint(Vec3d(3, -4, 7)), Vec3d(3, -4, 2));
    expectPlaneNear(p.projectPoint(Vec3d(0, 0, -5)), Vec3d(0, 0, 2));   // straight above the nearest point

    const Plane slanted(1, 1, 0, -2);   // x + y = 2
    // The normal is not of unit length, so the step along it is the value over the squared length:
    // (0 + 0 - 2) / 2 = -1, and (0, 0, 1) + (1, 1, 0) = (1, 1, 1).
    const Vec3d q = slanted.projectPoint(Vec3d(0, 0, 1));
    expectPlaneNear(q, Vec3d(1, 1, 1));
    EXPECT_NEAR(slanted.distance(q), 0.0, 1e-12);
}

TEST(Plane, LineOfTwoPlanes)
{
    // The direction is the cross product of the two normals at unit length: (0, 2, 0) x (0, 0, 1)
    // = (2, 0, 0) becomes (1, 0, 0). Each case is named after the largest component of that
    // product, and the expected point has 0 in that coordinate.
    struct Case { const char* name; Plane a, b; bool ok; Vec3d point, direction; };
    const Case cases[] = {
        { "y dominant", Plane(0, 0, 1, -1), Plane(1, 0, 0, -2), true, Vec3d(2, 0, 1), Vec3d(0, 1, 0) },
        { "z dominant", Plane(1, 0, 0, -3), Plane(0, 1, 0, 4), true, Vec3d(3, -4, 0), Vec3d(0, 0, 1) },
        { "x dominant", Plane(0, 2, 0, -2), Plane(0, 0, 1, 5), true, Vec3d(0, 1, -5), Vec3d(1, 0, 0) },
        { "parallel", Plane(0, 0, 1, -1), Plane(0, 0, 2, 3), false, Vec3d(7, 7, 7), Vec3d(7, 7, 7) },
        { "same plane", Plane(1, 1, 0, 0), Plane(1, 1, 0, 0), false, Vec3d(7, 7, 7), Vec3d(7, 7, 7) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vec3d point(7, 7, 7), direction(7, 7, 7);
        EXPECT_EQ(c.a.intersect(c.b, &point, &direction), c.ok);
        expectPlaneNear(point, c.point);
        expectPlaneNear(direction, c.direction);
        if (!c.ok) continue;
        EXPECT_NEAR(c.a.distance(point), 0.0, 1e-12);
        EXPECT_NEAR(c.b.distance(point), 0.0, 1e-12);
        Vec3d pointOnly;
        // The direction may be left out by passing null; the point may not, as the last check of
        // this test shows.
        EXPECT_TRUE(c.a.intersect(c.b, &pointOnly, nullptr));
        EXPECT_EQ(pointOnly, point);
    }
    Vec3d d;
    EXPECT_THROW(Plane(1, 0, 0, 0).intersect(Plane(0, 1, 0, 0), nullptr, &d), std::logic_error);
}

TEST(Plane, SegmentMeetsPlaneWithEndsIncluded)
{
    const Plane p(0, 0, 1, 0);
    // The hit divides the segment by the signed distances of its ends. From (2, 0, 1) to (0, 2,
    // -3) they are 1 and -3, so the plane is met at 1 / (1 + 3) = 0.25 of the way, at (1.5, 0.5,
    // 0).
    struct Case { Vec3d a, b; bool hit; Vec3d at; };
    const Case cases[] = {
        { Vec3d(0, 0, -1), Vec3d(0, 0, 1), true, Vec3d(0, 0, 0) },
        { Vec3d(2, 0, 1), Vec3d(0, 2, -3), true, Vec3d(1.5, 0.5, 0) },
        { Vec3d(0, 0, 1), Vec3d(0, 0, 2), false, Vec3d(9, 9, 9) },
        { Vec3d(0, 0, 0), Vec3d(0, 0, 2), true, Vec3d(0, 0, 0) },     // near end on the plane
        { Vec3d(0, 0, 2), Vec3d(3, 0, 0), true, Vec3d(3, 0, 0) },     // far end on the plane
        { Vec3d(0, 0, 1), Vec3d(5, 0, 1), false, Vec3d(9, 9, 9) },    // parallel
        { Vec3d(0, 0, 0), Vec3d(5, 0, 0), false, Vec3d(9, 9, 9) },    // inside the plane: no single point
    };
    for (const Case& c : cases)
    {
        Vec3d at(9, 9, 9);
        EXPECT_EQ(p.intersect(c.a, c.b, &at), c.hit) << c.a.z() << " " << c.b.z();
        EXPECT_EQ(at, c.at);
        EXPECT_EQ(p.intersect(c.a, c.b, nullptr), c.hit);
    }
}

// Pins a mended fault: the normal moved as a direction, wrong under non-uniform scale, shear or mirroring.
TEST(Plane, TransformMovesThePlaneWithItsPoints)
{
    const Plane p = Plane::fromPointAndNormal(Vec3d(0.5, 0.5, 0), Vec3d(1, 1, 0));   // x + y = 1
    // Three points not on one line, so together they fix the moved plane completely.
    const Vec3d onPlane[3] = { Vec3d(1, 0, 0), Vec3d(0, 1, 2), Vec3d(3, -2, -1) };
    const Vec3d front(2, 2, 0);

    const double c = std::cos(0.3), s = std::sin(0.3);
    struct Case { const char* name; zvl::Mat4d m; };
    // The shear shows why the normal can't be moved like a direction. With x' = x + 0.5y the plane
    // x + y = 1 becomes x' + 0.5y' = 1, normal (1, 0.5, 0), whereas the matrix applied to the old
    // normal gives (1.5, 1, 0).
    const Case cases[] = {
        { "translate", zvl::Mat4d::fromTranslation(Vec3d(1, 2, 3)) },
        { "rotate", zvl::Mat4d(c, -s, 0, 1, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) },
        { "scale by axis", zvl::Mat4d(2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1) },
        { "shear", zvl::Mat4d(1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) },
        { "mirror x", zvl::Mat4d(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) },
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Plane moved = p;
        ASSERT_TRUE(moved.transform(k.m));
        for (const Vec3d& q : onPlane) EXPECT_NEAR(moved.distance(k.m.transformPoint(q)), 0.0, 1e-12);
        // The distances above would also be zero for a flipped plane; this pins the facing, which
        // has to hold under mirroring too.
        EXPECT_EQ(moved.side(k.m.transformPoint(front)), Plane::FRONT);
    }

    Plane rotated = p;
    rotated.transform(zvl::Mat4d(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));   // 90 degrees about z
    expectSamePlane(rotated, Plane(-1, 1, 0, -1));

    Plane flat = p;
    zvl::Mat4d collapse;
    collapse.setZero();
    // A zero matrix squashes all space into less than a plane, so there is no result to give and
    // the plane must stay as it was.
    EXPECT_FALSE(flat.transform(collapse));
    EXPECT_EQ(flat, p);
}
