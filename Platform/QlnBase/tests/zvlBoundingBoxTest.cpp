/*
 * Checks the axis-aligned box built from corners, points, arrays and other boxes, and the queries
 * made on it. A box starts out invalid and becomes valid once something valid is added; reading
 * corners or testing containment before that is expected to throw std::logic_error. Most cases
 * compare corners exactly, using coordinates that float and double hold without rounding, and only
 * the rotated box needs a tolerance.
 */
#include "zvlArray.h"
#include "zvlBoundingBox.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using zvl::BoundingBox;
using zvl::Vec3d;
using zvl::Vec3f;

// Ordered comparisons with NaN are false, so a corner holding it makes a box invalid and a point
// holding it lies outside.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

BoundingBox unitBox() { return BoundingBox(Vec3d(0, 0, 0), Vec3d(1, 1, 1)); }

// Validity is asserted first because min() throws on an invalid box. The ASSERT_ returns from this
// helper only, so the calling test carries on.
void expectCorners(const BoundingBox& box, const Vec3d& min, const Vec3d& max)
{
    ASSERT_TRUE(box.isValid());
    EXPECT_EQ(box.min(), min);
    EXPECT_EQ(box.max(), max);
}

} // namespace

TEST(BoundingBox, NewBoxIsEmptyAndInvalid)
{
    BoundingBox box;
    EXPECT_FALSE(box.isValid());
    EXPECT_THROW(box.min(), std::logic_error);
    EXPECT_THROW(box.center(), std::logic_error);
    EXPECT_THROW(box.contains(Vec3d()), std::logic_error);
    // The empty box keeps min at the largest double and max at its negative, so the first point
    // added replaces both on each axis. The string is a way to see these values, as min() throws
    // here.
    EXPECT_EQ(box.debugString().toStdString(),
              "BoundingBox: min: x=1.79769e+308 y=1.79769e+308 z=1.79769e+308 "
              "max: x=-1.79769e+308 y=-1.79769e+308 z=-1.79769e+308");
}

TEST(BoundingBox, ValidityPerAxis)
{
    struct Case { Vec3d min, max; bool valid; };
    const Case cases[] = {
        { Vec3d(0, 0, 0), Vec3d(1, 2, 3), true },
        { Vec3d(1, 1, 1), Vec3d(1, 1, 1), true },        // one point
        { Vec3d(0, 0, 0), Vec3d(1, -1, 1), false },      // not reordered
        { Vec3d(0, 0, kNaN), Vec3d(1, 1, 1), false },
        { Vec3d(0, 0, 0), Vec3d(kNaN, 1, 1), false },
    };
    for (const Case& c : cases) EXPECT_EQ(BoundingBox(c.min, c.max).isValid(), c.valid) << c.min.x() << " " << c.max.y();
    EXPECT_TRUE(BoundingBox(Vec3f(0, 0, 0), Vec3f(0.5f, 1, 1)).isValid());
}

TEST(BoundingBox, OnePointGivesZeroExtent)
{
    BoundingBox box;
    box.add(Vec3d(1, 2, 3));
    expectCorners(box, Vec3d(1, 2, 3), Vec3d(1, 2, 3));
    EXPECT_EQ(box.extent(), Vec3d(0, 0, 0));
    EXPECT_EQ(box.radius(), 0.0);
    EXPECT_TRUE(box.contains(Vec3d(1, 2, 3)));
}

TEST(BoundingBox, AddsPointsArraysAndBoxes)
{
    struct Case { const char* name; BoundingBox start; BoundingBox added; bool valid; Vec3d min, max; };
    // The invalid box is reversed in x only, while its y and z run from 5 to 6. The unit box must
    // stay as it was, so one bad axis keeps the other axes out as well.
    const Case cases[] = {
        { "valid into empty", BoundingBox(), unitBox(), true, Vec3d(0, 0, 0), Vec3d(1, 1, 1) },
        { "invalid into valid", unitBox(), BoundingBox(Vec3d(5, 5, 5), Vec3d(-5, 6, 6)), true, Vec3d(0, 0, 0),
          Vec3d(1, 1, 1) },
        { "empty into valid", unitBox(), BoundingBox(), true, Vec3d(0, 0, 0), Vec3d(1, 1, 1) },
        { "empty into empty", BoundingBox(), BoundingBox(), false, Vec3d(), Vec3d() },
        { "overlapping", unitBox(), BoundingBox(Vec3d(-1, 0.5, 0.5), Vec3d(0.5, 0.5, 4)), true, Vec3d(-1, 0, 0),
          Vec3d(1, 1, 4) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoundingBox box = c.start;
        box.add(c.added);
        EXPECT_EQ(box.isValid(), c.valid);
        // An invalid result has no corners to read, so the last two fields of such a case are not
        // used.
        if (c.valid) expectCorners(box, c.min, c.max);
    }

    // Each corner mixes coordinates of both points: min takes x and z from the second and y from
    // the first.
    zvl::Array<Vec3d> points;
    points.add(Vec3d(1, -2, 3));
    points.add(Vec3d(-1, 5, 0));
    BoundingBox fromDoubles;
    fromDoubles.add(points);
    expectCorners(fromDoubles, Vec3d(-1, -2, 0), Vec3d(1, 5, 3));

    zvl::Array<Vec3f> floats;
    floats.add(Vec3f(0.5f, 0, 0));
    floats.add(Vec3f(0, 0, -0.25f));
    BoundingBox fromFloats;
    fromFloats.add(floats);
    fromFloats.add(Vec3f(0, 2, 0));
    expectCorners(fromFloats, Vec3d(0, 0, -0.25), Vec3d(0.5, 2, 0));

    BoundingBox none;
    // An array without points leaves the box invalid.
    none.add(zvl::Array<Vec3d>());
    EXPECT_FALSE(none.isValid());
}

TEST(BoundingBox, ContainsIncludesFaces)
{
    const BoundingBox box = unitBox();
    struct Case { Vec3d point; bool inside; };
    // Faces and corners count as inside, with no tolerance: 1e-12 below the face is already
    // outside.
    const Case cases[] = {
        { Vec3d(0.5, 0.5, 0.5), true }, { Vec3d(0, 0.5, 0.5), true }, { Vec3d(1, 1, 1), true },
        { Vec3d(1.0000001, 0.5, 0.5), false }, { Vec3d(0.5, -1e-12, 0.5), false }, { Vec3d(0.5, 0.5, kNaN), false },
    };
    for (const Case& c : cases) EXPECT_EQ(box.contains(c.point), c.inside) << c.point.x() << " " << c.point.y();
}

TEST(BoundingBox, IntersectsIncludesTouching)
{
    const BoundingBox box = unitBox();
    struct Case { const char* name; BoundingBox other; bool hit; };
    const Case cases[] = {
        { "shared face", BoundingBox(Vec3d(1, 0, 0), Vec3d(2, 1, 1)), true },
        { "shared corner", BoundingBox(Vec3d(1, 1, 1), Vec3d(2, 2, 2)), true },
        { "inside", BoundingBox(Vec3d(0.2, 0.2, 0.2), Vec3d(0.3, 0.3, 0.3)), true },
        { "around", BoundingBox(Vec3d(-1, -1, -1), Vec3d(2, 2, 2)), true },
        { "apart in z only", BoundingBox(Vec3d(0, 0, 1.5), Vec3d(1, 1, 2)), false },
        { "below in x", BoundingBox(Vec3d(-2, 0, 0), Vec3d(-0.1, 1, 1)), false },
    };
    // Asked both ways round, since the answer must not depend on which box is the receiver.
    for (const Case& c : cases)
    {
        EXPECT_EQ(box.intersects(c.other), c.hit) << c.name;
        EXPECT_EQ(c.other.intersects(box), c.hit) << c.name;
    }
    // An empty box as argument is an error here, not a plain miss.
    EXPECT_THROW(box.intersects(BoundingBox()), std::logic_error);
}

TEST(BoundingBox, CenterExtentRadiusExpand)
{
    BoundingBox box(Vec3d(0, 0, 0), Vec3d(2, 4, 4));
    EXPECT_EQ(box.center(), Vec3d(1, 2, 2));
    EXPECT_EQ(box.extent(), Vec3d(2, 4, 4));
    // The radius is half the diagonal: sqrt(4 + 16 + 16) / 2 = 3.
    EXPECT_DOUBLE_EQ(box.radius(), 3.0);

    BoundingBox unit = unitBox();
    // The amount is shared between the two sides of an axis: 0..1 expanded by 2 becomes -1..2.
    unit.expand(2);
    expectCorners(unit, Vec3d(-1, -1, -1), Vec3d(2, 2, 2));
}

TEST(BoundingBox, CornersInOrder)
{
    Vec3d corners[8];
    BoundingBox(Vec3d(1, 2, 3), Vec3d(4, 5, 6)).cornerVertices(corners);
    // The first four go round the face at min z, the last four repeat the same x and y at max z,
    // so corner i + 4 lies straight above corner i.
    const Vec3d expected[8] = { Vec3d(1, 2, 3), Vec3d(4, 2, 3), Vec3d(4, 5, 3), Vec3d(1, 5, 3),
                                Vec3d(1, 2, 6), Vec3d(4, 2, 6), Vec3d(4, 5, 6), Vec3d(1, 5, 6) };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[i], expected[i]) << i;
}

TEST(BoundingBox, TransformEnclosesMovedCorners)
{
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    const zvl::Mat4d rotate(c, -s, 0, 0,
                            s, c, 0, 0,
                            0, 0, 1, 0,
                            0, 0, 0, 1);
    // The square turned by 45 degrees reaches from -s to c in x and from 0 to 2s in y, so both
    // extents grow from 1 to sqrt(2).
    const BoundingBox turned = unitBox().getTransformed(rotate);
    EXPECT_NEAR(turned.extent().x(), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(turned.extent().y(), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(turned.extent().z(), 1.0, 1e-12);
    EXPECT_NEAR(turned.min().x(), -s, 1e-12);

    BoundingBox moved = unitBox();
    moved.transform(zvl::Mat4d::fromTranslation(Vec3d(10, 0, -1)));
    expectCorners(moved, Vec3d(10, 0, -1), Vec3d(11, 1, 0));

    BoundingBox empty;
    // Transforming an empty box must leave its starting values untouched; otherwise points added
    // later would not give the right corners.
    empty.transform(rotate);
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.debugString(), BoundingBox().debugString());
}

TEST(BoundingBox, DebugStringUsesShortGeneralFormat)
{
    EXPECT_EQ(BoundingBox(Vec3d(0, 0, 0), Vec3d(1, 2.5, 3)).debugString().toStdString(),
              "BoundingBox: min: x=0 y=0 z=0 max: x=1 y=2.5 z=3");
}

// The array form works on blocks of four points: extremes in every block
// position and in the tail, and NaN coordinates, give what one point at a
// time gives.
TEST(BoundingBox, ArrayOfPointsMatchesAddingOneByOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sizes 1 and 3 stay below one block, 4 fills it exactly, and 9 and 13 leave one point for the
    // tail after two and three blocks.
    for (size_t n : {size_t(1), size_t(3), size_t(4), size_t(9), size_t(13)})
    {
        for (size_t extreme = 0; extreme < n; ++extreme)
        {
            zvl::Array<Vec3f> points;
            // The extreme point holds the lowest y and the highest z. Point 1 has a NaN z unless
            // it is the extreme one, so its x and y still have to count while its z is passed
            // over.
            for (size_t i = 0; i < n; ++i)
                points.add(Vec3f(float(i % 3), i == extreme ? -5.0f : 1.0f, i == extreme ? 7.0f : (i == 1 ? nan : 2.0f)));
            BoundingBox block;
            block.add(points);
            BoundingBox single;
            for (size_t i = 0; i < n; ++i) single.add(points[i]);
            // Packs both loop counters into one number: 1304 means 13 points with the extreme at
            // index 4.
            SCOPED_TRACE(n * 100 + extreme);
            expectCorners(block, single.min(), single.max());
        }
    }
    BoundingBox onlyNaN;
    zvl::Array<Vec3f> nans;
    // Five points reach both the block and the tail; neither may turn NaN into a bound.
    for (int i = 0; i < 5; ++i) nans.add(Vec3f(nan, nan, nan));
    onlyNaN.add(nans);
    EXPECT_FALSE(onlyNaN.isValid());
}
