/*
 * Pins how byte colours, float colours with and without opacity, and the HSV and HSL models
 * convert into each other. The tests are mostly tables of inputs and expected results run through
 * one loop. Byte results are compared exactly, while HSV and HSL results go through helpers that
 * allow a small tolerance. Output variables are filled beforehand with values the tables do not
 * expect, so a result that was not written, or one written despite a refusal, shows up.
 * Out-of-range and NaN inputs sit beside the ordinary ones because clamping or refusing them is
 * part of the contract.
 */
#include "Foundation/KROColor.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// NaN fails every ordered comparison, so a test such as "below 0 or above 1" lets it through; the
// tables use it to check that it is caught.
const float kColorNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

void ExpectNear(KRRGBColor const& actual, KRRGBColor const& expected, float tol = 1e-6f)
{
    EXPECT_NEAR(actual.r, expected.r, tol);
    EXPECT_NEAR(actual.g, expected.g, tol);
    EXPECT_NEAR(actual.b, expected.b, tol);
}

// Shared by both models: x holds the value after ToHSV and the lightness after ToHSL.
struct Hsx
{
    float h, s, x;
};

Hsx ToHSV(KRRGBColor const& c)
{
    // No table expects 9 in any field, so an output the getter leaves unwritten fails the
    // comparison.
    Hsx out{ 9, 9, 9 };
    c.GetAsHSV(&out.h, &out.s, &out.x);
    return out;
}

Hsx ToHSL(KRRGBColor const& c)
{
    Hsx out{ 9, 9, 9 };
    c.GetAsHSL(&out.h, &out.s, &out.x);
    return out;
}

void ExpectHsx(Hsx const& actual, float h, float s, float x)
{
    // Hue is in degrees, and neighbouring floats near 360 lie about 3e-5 apart, so the 1e-6 used
    // for the other two would demand an exact match.
    EXPECT_NEAR(actual.h, h, 1e-4f);
    EXPECT_NEAR(actual.s, s, 1e-6f);
    EXPECT_NEAR(actual.x, x, 1e-6f);
}

// The float channel whose product with 255 (single precision) is `product`.
float ChannelFor(float product) { return product / 255.0f; }

} // namespace

TEST(KRColor, NamedColoursHoldTheirBytes)
{
    struct Case { KRByteColor const* color; unsigned char r, g, b; };
    const Case cases[] = {
        { &KRByteColor::RED, 255, 0, 0 },           { &KRByteColor::WHITE, 255, 255, 255 },
        { &KRByteColor::BLACK, 0, 0, 0 },           { &KRByteColor::LIGHTGRAY, 192, 192, 192 },
        { &KRByteColor::DARKGRAY, 64, 64, 64 },     { &KRByteColor::BROWN, 165, 42, 42 },
        { &KRByteColor::DARKGREEN, 0, 100, 0 },     { &KRByteColor::DARKVIOLET, 148, 0, 211 },
        { &KRByteColor::GREENYELLOW, 173, 255, 47 }, { &KRByteColor::ORANGERED, 255, 69, 0 },
        { &KRByteColor::PINK, 255, 192, 203 },      { &KRByteColor::YELLOWGREEN, 154, 205, 50 },
    };
    for (const Case& c : cases)
    {
        // Reading channel by channel reveals swapped channels; DARKVIOLET (148, 0, 211) differs in
        // all three.
        EXPECT_EQ(c.color->Red(), c.r);
        EXPECT_EQ(c.color->Green(), c.g);
        EXPECT_EQ(c.color->Blue(), c.b);
    }
}

TEST(KRColor, ByteToFloatDividesInDoublePrecision)
{
    EXPECT_EQ(KRRGBColor(KRByteColor::WHITE), KRRGBColor(1, 1, 1));
    // The expected values divide in double and narrow to float once, and the comparison is exact,
    // so even an error in the last bit fails.
    EXPECT_EQ(KRRGBColor(KRByteColor(1, 2, 3)),
              KRRGBColor(static_cast<float>(1 / 255.0), static_cast<float>(2 / 255.0), static_cast<float>(3 / 255.0)));
    EXPECT_EQ(KRRGBAColor(KRByteColor(0, 51, 255)), KRRGBAColor(0, 0.2f, 1, 1));
    for (int v = 0; v < 256; ++v)
    {
        // Red runs through all 256 bytes while green and blue sit at the two ends. v / 255 times
        // 255 may land just under v, which plain truncation would turn into v - 1; rounding to one
        // decimal first brings it back.
        const KRByteColor byte(static_cast<unsigned char>(v), 0, 255);
        EXPECT_EQ(KRByteColor(KRRGBColor(byte)), byte) << v;   // round trip through floats is exact
    }
}

// Pins a mended fault: a channel outside [0, 1] wrapped as a byte; it clamps, and NaN gives 0.
TEST(KRColor, FloatToByteRoundsOrTruncatesAndNeverWraps)
{
    // Products of the channel with 255; the float colour rounds to one decimal
    // before truncating, the float-with-opacity colour and SetFromFloat
    // truncate. Outside [0, 1] both clamp: an over-bright channel must not
    // come back dark (1.2 would wrap to 50), a negative one not bright.
    struct Case { float channel; unsigned char fromRGB, fromRGBA; };
    // 127.96 rounds to 128.0 and gives 128, but plain truncation gives 127; 127.94 rounds to
    // 127.9, so both give 127. Likewise 254.97 yields 255 and 254.
    const Case cases[] = {
        { 0.5f, 127, 127 },
        { ChannelFor(127.96f), 128, 127 },
        { ChannelFor(127.94f), 127, 127 },
        { 0.0f, 0, 0 },
        { 1.0f, 255, 255 },
        { ChannelFor(254.97f), 255, 254 },
        { 1.2f, 255, 255 },
        { 1.003f, 255, 255 },
        { 2.0f, 255, 255 },
        { 1e30f, 255, 255 },
        { kInf, 255, 255 },
        { -0.1f, 0, 0 },
        { -0.0001f, 0, 0 },
        { -1e30f, 0, 0 },
        { kColorNaN, 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(KRByteColor(KRRGBColor(c.channel, 0.0f, c.channel)), KRByteColor(c.fromRGB, 0, c.fromRGB));
        // The byte colour has no opacity, so 0.3 must leave no trace in the three channels.
        EXPECT_EQ(KRByteColor(KRRGBAColor(c.channel, c.channel, 1.0f, 0.3f)), KRByteColor(c.fromRGBA, c.fromRGBA, 255));
        // Starts from non-zero bytes so that the expected red of 0 proves the channel was written.
        KRByteColor set(1, 2, 3);
        set.SetFromFloat(0.0f, c.channel, c.channel);
        EXPECT_EQ(set, KRByteColor(0, c.fromRGBA, c.fromRGBA));
    }
}

TEST(KRColor, RangesAndInvert)
{
    struct Case { float r, g, b, a; bool rgbInRange, rgbaInRange; };
    // Both ends, 0 and 1, count as in range and NaN does not. The two flags differ only in the row
    // with opacity 1.5, which the colour without opacity cannot see.
    const Case cases[] = {
        { 0, 0, 0, 0, true, true },   { 1, 1, 1, 1, true, true },        { 0.5f, 1.01f, 0, 1, false, false },
        { 0, 0, 0, 1.5f, true, false }, { -0.01f, 0, 0, 1, false, false }, { 0, kColorNaN, 0, 1, false, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRRGBColor(c.r, c.g, c.b).CheckRanges(), c.rgbInRange) << c.r << " " << c.g << " " << c.a;
        EXPECT_EQ(KRRGBAColor(c.r, c.g, c.b, c.a).CheckRanges(), c.rgbaInRange) << c.r << " " << c.g << " " << c.a;
    }

    KRRGBColor rgb(0.25f, 1, 0);
    // Each float channel becomes 1 minus itself, opacity included, and each byte 255 minus itself
    // (100 gives 155). Quarters are exact in binary, so plain equality is enough.
    rgb.Invert();
    EXPECT_EQ(rgb, KRRGBColor(0.75f, 0, 1));
    KRRGBAColor rgba(0.25f, 1, 0, 0.75f);
    rgba.Invert();
    EXPECT_EQ(rgba, KRRGBAColor(0.75f, 0, 1, 0.25f));
    KRByteColor byte(0, 100, 255);
    byte.Invert();
    EXPECT_EQ(byte, KRByteColor(255, 155, 0));

    // Equality must compare float values rather than memory: the same NaN on both sides has equal
    // bits but still counts as different.
    EXPECT_NE(KRRGBColor(kColorNaN, 0, 0), KRRGBColor(kColorNaN, 0, 0));
    EXPECT_NE(KRRGBAColor(0, 0, 0, kColorNaN), KRRGBAColor(0, 0, 0, kColorNaN));
}

TEST(KRColor, ByteToleranceAndScale)
{
    const KRByteColor base(10, 20, 30);
    struct Case { KRByteColor other; int tolerance; bool equal; };
    // The tolerance is inclusive and applies to each channel separately: (8, 22, 28) is off by 2
    // in all three, 6 in total, and still matches at 2.
    const Case cases[] = {
        { KRByteColor(12, 20, 30), 2, true }, { KRByteColor(12, 20, 30), 1, false },
        { KRByteColor(12, 20, 30), 0, false }, { KRByteColor(10, 20, 30), 0, true },
        { KRByteColor(8, 22, 28), 2, true },  { KRByteColor(10, 20, 33), 2, false },
    };
    for (const Case& c : cases) EXPECT_EQ(base.IsEqual(c.other, c.tolerance), c.equal) << c.tolerance;

    struct ScaleCase { float factor; KRByteColor expected; };
    // Products are clamped, then truncated: 200 * 1.5 = 300 gives 255, and 200 * 0.999 = 199.8
    // gives 199. A NaN factor gives black.
    const ScaleCase scales[] = {
        { 1.5f, KRByteColor(255, 150, 0) }, { -1.0f, KRByteColor(0, 0, 0) }, { 0.5f, KRByteColor(100, 50, 0) },
        { 0.999f, KRByteColor(199, 99, 0) }, { kColorNaN, KRByteColor(0, 0, 0) },
    };
    for (const ScaleCase& c : scales)
    {
        KRByteColor color(200, 100, 0);
        color.Scale(c.factor);
        EXPECT_EQ(color, c.expected) << c.factor;
    }
}

TEST(KRColor, BrightnessAndContrast)
{
    EXPECT_FLOAT_EQ(KRRGBColor(1, 1, 1).GetBrightness(), 1.0f);
    EXPECT_FLOAT_EQ(KRRGBColor(0, 1, 0).GetBrightness(), 0.7154f);
    struct Case { KRRGBColor color; KRRGBColor contrast; };
    // Black is chosen only for a brightness above 0.5, otherwise white. Pure green at 0.7154
    // therefore gets black.
    const Case cases[] = {
        { KRRGBColor(0.5f, 0.5f, 0.5f), KRRGBColor(1, 1, 1) },   // exactly 0.5 is not above
        { KRRGBColor(1, 1, 0), KRRGBColor(0, 0, 0) },
        { KRRGBColor(0, 0, 1), KRRGBColor(1, 1, 1) },
        { KRRGBColor(0, 1, 0), KRRGBColor(0, 0, 0) },
    };
    for (const Case& c : cases) EXPECT_EQ(c.color.GetContrastColor(), c.contrast);
}

TEST(KRColor, RgbToHsv)
{
    struct Case { KRRGBColor color; float h, s, v; };
    // Grey has no hue and reports -1. For (0.2, 0.4, 0.6) the maximum is 0.6 and the spread 0.4,
    // so saturation is 0.4 / 0.6 and hue is 240 + 60 * (0.2 - 0.4) / 0.4 = 210. Magenta comes out
    // at -60 by red's formula and is lifted by a turn to 300.
    const Case cases[] = {
        { KRRGBColor(0.3f, 0.3f, 0.3f), -1, 0, 0.3f },
        { KRRGBColor(0, 0, 0), -1, 0, 0 },
        { KRRGBColor(0, 0, 1), 240, 1, 1 },
        { KRRGBColor(1, 0, 0), 0, 1, 1 },
        { KRRGBColor(0, 1, 0), 120, 1, 1 },
        { KRRGBColor(1, 0, 1), 300, 1, 1 },
        { KRRGBColor(1, 1, 0), 60, 1, 1 },       // red and green share the maximum: red's formula decides
        { KRRGBColor(0.2f, 0.4f, 0.6f), 210, 2.0f / 3.0f, 0.6f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.h);
        ExpectHsx(ToHSV(c.color), c.h, c.s, c.v);
    }
    float value = 9;
    KRRGBToHSV(KRRGBColor(0.1f, 0.8f, 0.2f), nullptr, nullptr, &value);   // null outputs are skipped
    EXPECT_FLOAT_EQ(value, 0.8f);
}

TEST(KRColor, HsvToRgb)
{
    struct Case { float h, s, v; bool ok; KRRGBColor expected; };
    const KRRGBColor untouched(0.1f, 0.2f, 0.3f);
    // Zero saturation has to be handled before the hue is checked, because the -1 that greys get
    // from the opposite conversion must be accepted here. Hues above 360 wrap, so 720 is red. At
    // 330 with saturation 0.5 and value 0.8, the low channel is 0.8 * 0.5 = 0.4 and the blue one
    // 0.8 * (1 - 0.5 * 0.5) = 0.6.
    const Case cases[] = {
        { -10, 0, 0.5f, true, KRRGBColor(0.5f, 0.5f, 0.5f) },   // grey whatever the hue
        { -10, 1, 1, false, untouched },
        { 720, 1, 1, true, KRRGBColor(1, 0, 0) },
        { 240, 1, 1, true, KRRGBColor(0, 0, 1) },
        { 30, 1, 1, true, KRRGBColor(1, 0.5f, 0) },
        { 330, 0.5f, 0.8f, true, KRRGBColor(0.8f, 0.4f, 0.6f) },
        { 120, 2, 1.5f, true, KRRGBColor(0, 1, 0) },            // saturation and value clamped
        { 60, -1, 0.25f, true, KRRGBColor(0.25f, 0.25f, 0.25f) },
        { kColorNaN, 1, 1, false, untouched },
        { kInf, 1, 1, false, untouched },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.h);
        // A refused hue must leave the colour as it was, hence the recognisable start value.
        KRRGBColor color = untouched;
        EXPECT_EQ(color.SetFromHSV(c.h, c.s, c.v), c.ok);
        ExpectNear(color, c.expected);
    }
    // The throwing check has to come first: once cont exists, the same call returns false instead,
    // and cont lives to the end of the test.
    EXPECT_THROW(static_cast<void>(KRHSVToRGB(0, 1, 1, nullptr)), std::logic_error);
    krtest::ContinueOnAssert cont;
    EXPECT_FALSE(KRHSVToRGB(0, 1, 1, nullptr));
}

TEST(KRColor, RgbToHsl)
{
    struct Case { KRRGBColor color; float h, s, l; };
    // Greys report hue 0 here, not the -1 of HSV. Saturation divides the spread by max + min up to
    // half lightness and by 2 - max - min above it: (0.9, 0.9, 0.5) gives 0.4 / 0.6, while (0.2,
    // 0.4, 0.6) gives 0.4 / 0.8.
    const Case cases[] = {
        { KRRGBColor(1, 0, 0), 360, 1, 0.5f },                  // red's hue is 360 here
        { KRRGBColor(0.8f, 0.2f, 0.2f), 360, 0.6f, 0.5f },
        { KRRGBColor(0, 1, 0), 120, 1, 0.5f },
        { KRRGBColor(0, 0, 1), 240, 1, 0.5f },
        { KRRGBColor(0.2f, 0.4f, 0.6f), 210, 0.5f, 0.4f },
        { KRRGBColor(1, 0, 0.5f), 330, 1, 0.5f },
        { KRRGBColor(0.9f, 0.9f, 0.5f), 60, 0.6666667f, 0.7f },  // above half lightness
        { KRRGBColor(0.4f, 0.4f, 0.4f), 0, 0, 0.4f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.h);
        ExpectHsx(ToHSL(c.color), c.h, c.s, c.l);
    }
    float lightness = 9;
    KRRGBToHSL(KRRGBColor(0.2f, 0.4f, 0.6f), nullptr, nullptr, &lightness);
    EXPECT_FLOAT_EQ(lightness, 0.4f);
}

TEST(KRColor, HslToRgb)
{
    struct Case { float h, s, l; bool ok; KRRGBColor expected; };
    const KRRGBColor untouched(0.1f, 0.2f, 0.3f);
    // Unlike the HSV direction, a hue of 400 is refused unless the colour is grey; -360 and 360
    // are still accepted. For -250 the hue becomes 110, the channel limits are 0.2 and 0.6, and
    // red has fallen to 0.2 + 0.4 * (120 - 110) / 60.
    const Case cases[] = {
        { 400, 1, 0.5f, false, untouched },
        { -361, 1, 0.5f, false, untouched },
        { kColorNaN, 1, 0.5f, false, untouched },
        { 400, 0, 0.3f, true, KRRGBColor(0.3f, 0.3f, 0.3f) },   // grey whatever the hue
        { 360, 1, 0.5f, true, KRRGBColor(1, 0, 0) },
        { 0, 1, 0.5f, true, KRRGBColor(1, 0, 0) },
        { 210, 0.5f, 0.4f, true, KRRGBColor(0.2f, 0.4f, 0.6f) },
        { 60, 1, 0.75f, true, KRRGBColor(1, 1, 0.5f) },
        { -300, 1, 0.5f, true, KRRGBColor(1, 1, 0) },   // a turn below 60: must not leave [0, 1]
        { -360, 1, 0.5f, true, KRRGBColor(1, 0, 0) },
        { -250, 0.5f, 0.4f, true, KRRGBColor(0.2f + 0.4f / 6.0f, 0.6f, 0.2f) },   // as 110
        { 90, 3, -1, true, KRRGBColor(0, 0, 0) },       // saturation and lightness clamped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.h);
        KRRGBColor color = untouched;
        EXPECT_EQ(color.SetFromHSL(c.h, c.s, c.l), c.ok);
        ExpectNear(color, c.expected);
        if (c.ok)
        {
            // ExpectNear would let 1.0000005 pass; this check holds the channels strictly to [0,
            // 1].
            EXPECT_TRUE(color.CheckRanges());
        }
    }
    EXPECT_THROW(static_cast<void>(KRHSLToRGB(0, 1, 1, nullptr)), std::logic_error);
}

TEST(KRColor, HsvAndHslRoundTrip)
{
    // Every byte colour on a coarse grid, through both models and back.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 85)
            {
                const KRRGBColor rgb(KRByteColor(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                                 static_cast<unsigned char>(b)));
                SCOPED_TRACE(testing::Message() << r << " " << g << " " << b);
                const Hsx hsv = ToHSV(rgb);
                KRRGBColor back(9, 9, 9);
                EXPECT_TRUE(back.SetFromHSV(hsv.h, hsv.s, hsv.x));
                ExpectNear(back, rgb, 2e-6f);
                // An error of 2e-6 is about 0.0005 after multiplying by 255, well within what
                // rounding to one decimal absorbs, so the bytes must match exactly.
                EXPECT_EQ(KRByteColor(back), KRByteColor(rgb));

                const Hsx hsl = ToHSL(rgb);
                // Clears the HSV result, which would otherwise satisfy the HSL checks if nothing
                // were written.
                back.Set(9, 9, 9);
                EXPECT_TRUE(back.SetFromHSL(hsl.h, hsl.s, hsl.x));
                ExpectNear(back, rgb, 2e-6f);
                EXPECT_EQ(KRByteColor(back), KRByteColor(rgb));
            }
}

// Pins a mended fault: hues below -240 stayed negative and gave channels outside [0, 1].
TEST(KRHueToRGBValue, PicksAlongTheWheel)
{
    struct Case { float hue, value; };
    // Between 0.2 and 0.8 the value rises up to 60, stays high to 180, falls until 240 and then
    // stays low: 210 gives 0.2 + 0.6 * 30 / 60 = 0.5. Hues wrap by as many turns as needed; -600
    // takes two to reach 120.
    const Case cases[] = {
        { 0, 0.2f }, { 30, 0.5f }, { 60, 0.8f }, { 179, 0.8f }, { 210, 0.5f }, { 240, 0.2f }, { 359, 0.2f },
        { 390, 0.5f }, { -330, 0.5f }, { -420, 0.2f }, { -600, 0.8f }, { 750, 0.5f },
    };
    for (const Case& c : cases) EXPECT_NEAR(KRHueToRGBValue(0.2f, 0.8f, c.hue), c.value, 1e-6f) << c.hue;
}
