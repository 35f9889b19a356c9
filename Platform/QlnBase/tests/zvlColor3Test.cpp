/*
 * Checks three-component colours in float and byte form: named colours, conversion between the
 * forms, validity, comparison and widening to four components. Unknown names are tried under both
 * assertion actions, throwing and continuing. The tests that expect a throw need the THROW action
 * in force when they start.
 */
#include "zvlAssert.h"
#include "zvlColor3.h"
#include "zvlColor4.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using zvl::Color3;
using zvl::Color3f;
using zvl::Color3ub;

const float kColor3NaN = std::numeric_limits<float>::quiet_NaN();

// Lets failed assertions pass for the length of a scope. The destructor sets THROW without looking
// at what was set before, so it suits tests that start out with THROW.
struct ContinueOnAssert
{
    ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

} // namespace

TEST(Color3, DefaultsAreBlack)
{
    EXPECT_EQ(Color3f(), Color3f(0, 0, 0));
    EXPECT_EQ(Color3ub(), Color3ub(0, 0, 0));
}

TEST(Color3, NamedColoursMatchTheirBytes)
{
    struct Case { Color3::ColorIdent ident; unsigned char r, g, b; };
    const Case cases[] = {
        { Color3::RED, 255, 0, 0 },         { Color3::BLACK, 0, 0, 0 },          { Color3::LIGHT_GRAY, 192, 192, 192 },
        { Color3::DARK_GRAY, 64, 64, 64 },  { Color3::CRIMSON, 220, 20, 60 },    { Color3::DARK_YELLOW, 139, 139, 0 },
        { Color3::DARK_ORANGE, 255, 140, 0 }, { Color3::GOLD, 255, 215, 0 },     { Color3::ORANGE_RED, 255, 69, 0 },
        { Color3::SKY_BLUE, 135, 206, 235 }, { Color3::YELLOW_GREEN, 154, 205, 50 },
        { Color3::GREYISH_TEAL, 81, 134, 148 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Color3ub(c.ident), Color3ub(c.r, c.g, c.b)) << c.ident;
        // The float form must equal byte / 255 exactly, so the division has to be done in float as
        // it is here.
        EXPECT_EQ(Color3f(c.ident), Color3f(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f)) << c.ident;
    }
    EXPECT_EQ(static_cast<int>(Color3::GREYISH_TEAL), 36);

    // Starts from components that are neither 0 nor 1, so assigning a name has to replace all
    // three.
    Color3f f(0.1f, 0.2f, 0.3f);
    f = Color3::WHITE;
    EXPECT_EQ(f, Color3f(1, 1, 1));
    Color3ub b;
    b = Color3::VIOLET;
    EXPECT_EQ(b, Color3ub(238, 130, 238));
}

TEST(Color3, UnknownIdentIsReportedAndGivesBlack)
{
    // One past GREYISH_TEAL, whose value 36 is pinned above.
    const auto bad = static_cast<Color3::ColorIdent>(37);
    EXPECT_THROW(Color3ub{ bad }, std::logic_error);
    // Has to come after the EXPECT_THROW, which needs the throwing action; from here on the
    // fallback colour can be seen.
    ContinueOnAssert cont;
    EXPECT_EQ(Color3ub(bad), Color3ub(0, 0, 0));
    EXPECT_EQ(Color3f(static_cast<Color3::ColorIdent>(-1)), Color3f(0, 0, 0));
}

// Pins a mended fault: Color3ub from Color3f kept the low eight bits; it clamps, and NaN gives 0.
TEST(Color3, FloatToByteTruncatesAndClamps)
{
    // Color3ub(Color3f) truncates; rByte() rounds. Neither wraps outside 0..1.
    struct Case { float value; unsigned char truncated, rounded; };
    // 0.5 * 255 = 127.5 is cut to 127 but rounds to 128, and 0.999 * 255 = 254.7 is cut to 254 but
    // rounds to 255. Values outside 0..1 go to the nearer end.
    const Case cases[] = {
        { 0.0f, 0, 0 },     { 1.0f, 255, 255 },  { 0.5f, 127, 128 }, { 0.999f, 254, 255 },
        { 1.2f, 255, 255 }, { -0.1f, 0, 0 },     { 300.0f, 255, 255 }, { -1e30f, 0, 0 },
        { kColor3NaN, 0, 0 },     { 1.0f / 255.0f, 1, 1 },
    };
    for (const Case& c : cases)
    {
        // Red and blue carry the value while green stays 0, so a mix-up of channels would show.
        const Color3f f(c.value, 0.0f, c.value);
        EXPECT_EQ(Color3ub(f), Color3ub(c.truncated, 0, c.truncated)) << c.value;
        EXPECT_EQ(f.rByte(), c.rounded) << c.value;
        EXPECT_EQ(f.bByte(), c.rounded) << c.value;
        EXPECT_EQ(f.gByte(), 0) << c.value;
    }
}

TEST(Color3, ByteToFloatDividesBy255)
{
    // 51 / 255 is 0.2, a byte value with a short decimal to compare.
    EXPECT_EQ(Color3f(Color3ub(255, 0, 51)), Color3f(1.0f, 0.0f, 0.2f));
    EXPECT_EQ(Color3f::fromByteColor(1, 2, 3), Color3f(1 / 255.0f, 2 / 255.0f, 3 / 255.0f));
    // The counter is an int because an unsigned char wraps from 255 to 0 and would never end the
    // loop.
    for (int v = 0; v < 256; ++v)
    {
        const Color3ub b(static_cast<unsigned char>(v), 0, 0);
        EXPECT_EQ(Color3f(b).rByte(), v);   // rounding makes the byte round trip exact
    }
}

TEST(Color3, ValidityAndComparison)
{
    struct Case { Color3f color; bool valid; };
    // Both ends of 0..1 are valid, and one component outside it or NaN spoils the whole colour.
    const Case cases[] = {
        { Color3f(0, 0, 0), true }, { Color3f(1, 1, 1), true }, { Color3f(0.5f, 1.0001f, 0), false },
        { Color3f(-0.0001f, 0, 0), false }, { Color3f(0, 0, kColor3NaN), false },
    };
    for (const Case& c : cases) EXPECT_EQ(c.color.isValid(), c.valid) << c.color.r() << " " << c.color.g();

    const Color3f nan(kColor3NaN, 0, 0);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    Color3f c;
    c.set(0.1f, 0.2f, 0.3f);
    // The accessor returns a reference, so the write shows in the array behind ptr().
    c.g() = 0.5f;
    EXPECT_EQ(c.ptr()[1], 0.5f);
    EXPECT_NE(c, Color3f(0.1f, 0.2f, 0.3f));
    Color3ub u(1, 2, 3);
    u.b() = 9;
    EXPECT_EQ(u.ptr()[2], 9);
}

TEST(Color3, FourComponentColoursFromThree)
{
    // Without an alpha argument the result is opaque: 1.0 in float form, 255 in bytes.
    EXPECT_EQ(zvl::Color4f(Color3f(0.1f, 0.2f, 0.3f)), zvl::Color4f(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(zvl::Color4f(Color3f(0.1f, 0.2f, 0.3f), 0.5f), zvl::Color4f(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(zvl::Color4ub(Color3ub(1, 2, 3)), zvl::Color4ub(1, 2, 3, 255));
    EXPECT_EQ(zvl::Color4ub(Color3ub(1, 2, 3), 7), zvl::Color4ub(1, 2, 3, 7));
    // Over-bright and negative components clamp, as for three components.
    EXPECT_EQ(zvl::Color4ub(zvl::Color4f(1.2f, -0.5f, 2.0f, 1.0f)), zvl::Color4ub(255, 0, 255, 255));
}
