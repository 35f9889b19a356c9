/*
 * Checks the 2D point, size and rectangle types with small case tables and short call sequences.
 * Integer and float variants appear side by side because they do not agree on what counts as
 * undefined. A broken precondition shows up as std::logic_error, or, while a
 * krtest::ContinueOnAssert object lives, as a call that runs on.
 */
#include "Foundation/KROCoord2D.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <stdexcept>

TEST(KRCoord2D, ScaleFitInsideKeepsAspectRatio)
{
    // The fit grows as well as shrinks: 10x10 in a 40x30 box becomes 30x30, limited by the shorter
    // side. A 0x0 size or a 0x0 box leaves the size as it was. For 60000x40000, 60000 * 50000 is
    // 3,000,000,000, above INT_MAX, so plain int products would overflow.
    struct Case { KRIntSize2D size; KRIntSize2D box; KRIntSize2D expected; };
    const Case cases[] = {
        {{200, 100}, {50, 50}, {50, 25}},
        {{100, 200}, {50, 50}, {25, 50}},
        {{10, 10}, {40, 30}, {30, 30}},
        {{3, 2}, {10, 10}, {10, 6}},                 // truncated toward zero
        {{0, 0}, {50, 50}, {0, 0}},
        {{200, 100}, {0, 0}, {200, 100}},
        {{60000, 40000}, {50000, 50000}, {50000, 33333}},  // products beyond the int range
    };
    for (const Case& c : cases)
    {
        KRIntSize2D s = c.size;
        s.ScaleFitInside(c.box);
        EXPECT_EQ(s, c.expected) << c.size.width << "x" << c.size.height << " into " << c.box.width << "x"
                                 << c.box.height << " gave " << s.width << "x" << s.height;
    }
}

// Pins a mended fault: a size with one zero field divided by zero.
TEST(KRCoord2D, ScaleFitInsideRejectsSizeWithOneZeroField)
{
    KRIntSize2D s(5, 0);
    EXPECT_THROW(s.ScaleFitInside(KRIntSize2D(10, 10)), std::logic_error);
    krtest::ContinueOnAssert guard;
    s.ScaleFitInside(KRIntSize2D(10, 10));  // must not divide by zero
    EXPECT_EQ(s, KRIntSize2D(5, 0));
}

TEST(KRCoord2D, PointInRectIncludesLeftTopOnly)
{
    const KRFloatRect r(0, 0, 10, 10);
    struct Case { float x; float y; bool inside; };
    const Case cases[] = {{0, 0, true}, {9.99f, 9.99f, true}, {10, 5, false}, {5, 10, false}, {-0.01f, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(r.PointInRect(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(KRCoord2D, IntersectCollapsesMissingDimension)
{
    // Without overlap the dimensions are judged separately: against (20, 0, 30, 10) x collapses to
    // 0..0 while y keeps 0..10. The return value, not the rectangle, tells whether there is an
    // overlap.
    struct Case { KRFloatRect other; bool overlap; KRFloatRect expected; };
    const Case cases[] = {
        {{5, 5, 20, 20}, true, {5, 5, 10, 10}},
        {{20, 0, 30, 10}, false, {0, 0, 0, 10}},
        {{10, 0, 20, 10}, false, {0, 0, 0, 10}},   // touching edges do not overlap
        {{0, 20, 10, 30}, false, {0, 0, 10, 0}},
        {{20, 20, 30, 30}, false, {0, 0, 0, 0}},
        {{-5, -5, 15, 15}, true, {0, 0, 10, 10}},
    };
    for (const Case& c : cases)
    {
        KRFloatRect r(0, 0, 10, 10);
        EXPECT_EQ(r.Intersect(c.other), c.overlap) << c.other.left << "," << c.other.top;
        EXPECT_EQ(r, c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(KRCoord2D, RectNormalizeAndEmptiness)
{
    KRIntRect r(10, 0, 0, 5);
    // Width is right minus left and may be negative. That does not make the rectangle empty,
    // whereas equal left and right do.
    EXPECT_EQ(r.Width(), -10);
    EXPECT_FALSE(r.IsEmpty());
    r.Normalize();
    EXPECT_EQ(r, KRIntRect(0, 0, 10, 5));
    EXPECT_EQ(r.Size(), KRIntSize2D(10, 5));
    EXPECT_TRUE(KRIntRect(3, 1, 3, 9).IsEmpty());
    EXPECT_FALSE(KRIntRect(3, 1, 3, 9).IsZero());

    KRFloatRect f(4, 8, 2, 1);
    f.Normalize();
    EXPECT_EQ(f, KRFloatRect(2, 1, 4, 8));
    f.Offset(1, -1);
    EXPECT_EQ(f, KRFloatRect(3, 0, 5, 7));
    // Inflate moves opposite edges apart by the given amount, so (1, -2) adds 2 to the width and
    // takes 4 from the height.
    f.Inflate(1, -2);
    EXPECT_EQ(f, KRFloatRect(2, 2, 6, 5));
    EXPECT_EQ(f.Size(), KRFloatSize2D(4, 3));
}

TEST(KRCoord2D, UndefinedTestsDifferByType)
{
    // 3.0e38f is below FLT_MAX, about 3.4e38, so points and sizes still take it as a real value.
    KRFloatCoord2D c(3.0e38f, 0);
    EXPECT_FALSE(c.IsUndefined());   // exact FLT_MAX test
    c.SetUndefined();
    EXPECT_TRUE(c.IsUndefined());
    EXPECT_FALSE(KRFloatSize2D(3.0e38f, 1).IsUndefined());
    EXPECT_TRUE(KRFloatSize2D(1, FLT_MAX).IsUndefined());

    // The same 3.0e38f makes a float rectangle undefined, so a coordinate that is valid in a point
    // may not be valid here.
    EXPECT_TRUE(KRFloatRect(3.0e38f, 0, 0, 0).IsUndefined());  // threshold test
    EXPECT_FALSE(KRFloatRect(2.99e38f, 0, 0, 0).IsUndefined());
    KRFloatRect r;
    r.SetUndefined();
    EXPECT_TRUE(r.IsUndefined());

    // One field at INT_MAX is enough.
    const KRIntCoord2D ic(0, INT_MAX);
    EXPECT_TRUE(ic.IsUndefined());
    EXPECT_FALSE(ic.IsZero());
    EXPECT_TRUE(KRIntCoord2D::ZERO.IsZero());
    KRIntSize2D s(1, 1);
    s.SetUndefined();
    EXPECT_TRUE(s.IsUndefined());
}
