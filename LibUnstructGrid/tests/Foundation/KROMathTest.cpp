/*
 * Runs the scalar helpers for tolerant comparison, rounding, squaring, powers of two and sign
 * against fixed expected results. The larger tests walk a local table of cases and print the
 * inputs on failure, so a new edge case is usually one more row. Many rows come in pairs on either
 * side of a threshold, and moving a tolerance or zero bound in the helpers shows up as one row of
 * such a pair failing. The tests share nothing but a NaN constant and can run in any order.
 */
#include "Foundation/KROMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Every ordered comparison with NaN is false, so a NaN input shows which way round a helper
// phrases its test.
const double kMathNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The difference is measured against the size of the operands: 100 and 99 differ by about 0.01 and
// pass a tolerance of 0.02, while 100 and 97 differ by about 0.03 and fail. An exact zero has no
// size to measure against, so it gets a fixed bound instead. NaN counts as equal to anything here,
// which callers must not mistake for a validity check.
TEST(KRMath, FeqComparesRelativelyAndZeroAbsolutely)
{
    struct Case { double a; double b; double tol; bool equal; };
    const Case cases[] = {
        {1.0, 1.0 + 1e-13, KR_DOUBLE_TOLERANCE, true},
        {1.0, 1.0 + 1e-11, KR_DOUBLE_TOLERANCE, false},
        {1.0 + 1e-11, 1.0, KR_DOUBLE_TOLERANCE, false},
        {-1.0, 1.0, 0.5, false},            // opposite signs never equal under a tolerance below 1
        {-1.0, 1.0, 0.999, false},
        {-2.0, -2.0 * (1 + 1e-13), KR_DOUBLE_TOLERANCE, true},
        {0.0, 1e-61, 0.1, true},            // exact zero against a value below 1e-60
        {1e-61, 0.0, 1e-20, true},
        {0.0, 1e-59, 0.5, false},
        {1e-70, 2e-70, KR_DOUBLE_TOLERANCE, false},  // tiny values still compared relatively
        {0.0, -0.0, KR_DOUBLE_TOLERANCE, true},
        {0.0, 0.0, 0.0, true},
        {kMathNaN, 1.0, KR_DOUBLE_TOLERANCE, true},
        {1.0, kMathNaN, KR_DOUBLE_TOLERANCE, true},
        {kMathNaN, 0.0, KR_DOUBLE_TOLERANCE, true},
        {100.0, 99.0, 0.02, true},
        {100.0, 97.0, 0.02, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRFeq(c.a, c.b, c.tol), c.equal) << c.a << " vs " << c.b << " tol " << c.tol;
}

// The bound next to an exact zero is far wider for float than for double: 1e-31f still equals zero
// and 1e-29f does not.
TEST(KRMath, FeqFloatUsesFloatZeroBound)
{
    struct Case { float a; float b; float tol; bool equal; };
    const Case cases[] = {
        {1.0f, 1.0000005f, KR_FLOAT_TOLERANCE, true},
        {1.0f, 1.00001f, KR_FLOAT_TOLERANCE, false},
        {0.0f, 1e-31f, KR_FLOAT_TOLERANCE, true},
        {0.0f, 1e-29f, KR_FLOAT_TOLERANCE, false},
        {-1.0f, 1.0f, 0.5f, false},
        {0.0f, -0.0f, 0.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, KR_FLOAT_TOLERANCE, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRFeq(c.a, c.b, c.tol), c.equal) << c.a << " vs " << c.b;
    // Widening to double is exact, so this fixes the very float the constant holds, the one
    // nearest to 1e-6.
    EXPECT_EQ(static_cast<double>(KR_FLOAT_TOLERANCE), 9.999999974752427e-07);
}

TEST(KRMath, ZeroTestsAreStrict)
{
    // The bound itself is not zero, only values strictly below it in magnitude. NaN is not zero
    // either, although KRFeq calls it equal to zero.
    EXPECT_FALSE(KRFeqZero(1e-60));
    EXPECT_TRUE(KRFeqZero(-1e-61));
    EXPECT_TRUE(KRFeqZero(-0.0));
    EXPECT_FALSE(KRFeqZero(kMathNaN));
    EXPECT_FALSE(KRFeqZero(1e-30f));
    EXPECT_TRUE(KRFeqZero(-1e-31f));
}

TEST(KRMath, OrderedFloatComparisonsIgnoreTinyDifferences)
{
    struct Case { float a; float b; bool less; bool greater; };
    const Case cases[] = {
        {1.0f, 1.0000005f, false, false},
        {1.0000005f, 1.0f, false, false},
        {1.0f, 1.1f, true, false},
        {1.1f, 1.0f, false, true},
        {-1.0f, 1.0f, true, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRFIsLess(c.a, c.b), c.less) << c.a << " " << c.b;
        EXPECT_EQ(KRFIsGreater(c.a, c.b), c.greater) << c.a << " " << c.b;
        // The inclusive forms must be the exact negation of the opposite strict form, so two
        // values within tolerance are both "less or equal" and "greater or equal".
        EXPECT_EQ(KRFIsLessOrEqual(c.a, c.b), !c.greater);
        EXPECT_EQ(KRFIsGreaterOrEqual(c.a, c.b), !c.less);
    }
}

// Pins a mended fault: quotients beyond int were undefined; they saturate, and NaN gives INT_MAX.
TEST(KRMath, FloatDivTruncatesAndGuardsDivisor)
{
    struct Case { float a; float b; int expected; };
    // Truncation goes toward zero: 3.5 becomes 3 and -3.5 becomes -3, not -4. A divisor too close
    // to zero gives INT_MAX instead of a division.
    const Case cases[] = {
        {7.0f, 2.0f, 3},
        {-7.0f, 2.0f, -3},
        {7.0f, 0.0f, INT_MAX},
        {7.0f, 1e-31f, INT_MAX},
        {1e20f, 1.0f, INT_MAX},   // beyond the int range: saturated, not undefined
        {-1e20f, 1.0f, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRFloatDIV(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(KRMath, SquaredKeepsSignOnRequestAndFlushesTinyValues)
{
    EXPECT_EQ(KRSquared(-3, true), -9);
    EXPECT_EQ(KRSquared(-3, false), 9);
    EXPECT_EQ(KRSquared(3, true), 9);
    EXPECT_EQ(KRSquared(-3.0, true), -9.0);
    EXPECT_EQ(KRSquared(-3.0f, false), 9.0f);
    // The square, 1e-38, would fit in a double, so the zero is a deliberate flush; 1e-17 further
    // down lies above the bound and keeps its square.
    EXPECT_EQ(KRSquared(1e-19, false), 0.0);
    EXPECT_EQ(KRSquared(-1e-19f, true), 0.0f);
    EXPECT_DOUBLE_EQ(KRSquared(1e-17, false), 1e-17 * 1e-17);
}

TEST(KRMath, PowersOfTwo)
{
    struct Case { unsigned int n; unsigned int up; };
    const Case cases[] = {
        {1, 1}, {2, 2}, {3, 4}, {1024, 1024}, {1025, 2048}, {1u << 29, 1u << 29}, {(1u << 30) + 1, 1u << 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRRoundUpPow2(c.n), c.up) << c.n;
    EXPECT_EQ(KRPow2(0), 1u);
    EXPECT_EQ(KRPow2(31), 0x80000000u);
    // Shifting a 32-bit value by 32 is undefined in C++, so this exponent needs a defined result
    // of its own.
    EXPECT_EQ(KRPow2(32), 0u);
    EXPECT_DOUBLE_EQ(KRLog2(8.0), 3.0);
}

TEST(KRMath, SignOfZeroIsPositive)
{
    EXPECT_EQ(KRSign(0.0), 1);
    // Negative zero has its sign bit set but is not less than zero, so it counts as positive.
    EXPECT_EQ(KRSign(-0.0), 1);
    EXPECT_EQ(KRSign(-0.0f), 1);
    EXPECT_EQ(KRSign(-1e-300), -1);
    EXPECT_EQ(KRSign(2.0f), 1);
}

TEST(KRMath, RoundHalvesAwayFromZero)
{
    struct Case { double x; double expected; };
    const Case cases[] = {{2.5, 3.0}, {-2.5, -3.0}, {2.4, 2.0}, {-0.4, -0.0}, {0.5, 1.0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRRound(c.x), c.expected) << c.x;
        EXPECT_EQ(KRRound(static_cast<float>(c.x)), static_cast<float>(c.expected)) << c.x;
    }
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the table cannot see the sign: -0.4 - 0.5 = -0.9,
    // which rounds up to -0.0.
    EXPECT_TRUE(std::signbit(KRRound(-0.4)));   // a negative zero from ceil
}

TEST(KRMath, RoundToDecimals)
{
    struct Case { double x; int decimals; double expected; };
    // A negative count rounds to the left of the decimal point: 15 with -1 goes to the tens and
    // gives 20.
    const Case cases[] = {
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {15.0, -1, 20.0},
        {-15.0, -1, -20.0},
        {14.0, -1, 10.0},
        {1.25, 0, 1.0},   // only the digit after the last kept one is looked at
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(KRRound(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
        EXPECT_FLOAT_EQ(KRRound(static_cast<float>(c.x), c.decimals), static_cast<float>(c.expected)) << c.x;
    }
}

TEST(KRMath, RoundToSignificantDigits)
{
    struct Case { double x; int digits; double expected; };
    // Leading zeros do not count as digits, so 0.012345 to three digits is 0.0123. Values as small
    // as 1e-61 become zero.
    const Case cases[] = {
        {1234.5, 2, 1200.0},
        {-1234.5, 2, -1200.0},
        {0.012345, 3, 0.0123},
        {1e-61, 3, 0.0},
        {0.5, 1, 0.5},
        {1.0, 2, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KRRoundToDigits(c.x, c.digits), c.expected) << c.x << " " << c.digits;
    // Pins a mended fault: infinite input looped forever; it is returned unchanged.
    EXPECT_EQ(KRRoundToDigits(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(KRRoundToDigits(kMathNaN, 2)));
}
