/*
 * Checks the small numeric helpers: the tests for undefined markers, the conversion of doubles to
 * stored floats, range checks, clamping and swapping. Most tests walk a table of inputs and
 * expected results, chosen at thresholds, at type limits and at NaN, where the form of a
 * comparison decides the outcome. Clamping with reversed bounds is tested twice, first with
 * assertions that throw and then with assertions that let the call continue.
 */
#include "Foundation/KROBaseTypes.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Ordered comparisons with NaN are false, so it shows whether a helper tests for "not below" or
// for "above".
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(KRBaseTypes, UndefinedDoubleIsNotBelowThresholdNaNIncluded)
{
    // The field undefined is the result expected from KRIsUndefined, and above the one from
    // KRIsAboveUndefined. They differ for the threshold itself and for NaN.
    struct Case { double value; bool undefined; bool above; };
    const Case cases[] = {
        {DBL_MAX, true, true},
        {KR_UNDEFINED_REAL, true, true},
        {1e308, true, false},   // the marker test includes the threshold, the skip test does not
        {kNaN, true, false},
        {std::numeric_limits<double>::infinity(), true, true},
        {9.99e307, false, false},
        {-DBL_MAX, false, false},  // negative values are never undefined
        {0.0, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRIsUndefined(c.value), c.undefined) << c.value;
        EXPECT_EQ(KRIsAboveUndefined(c.value), c.above) << c.value;
    }
}

TEST(KRBaseTypes, UndefinedFloatUsesSinglePrecisionThreshold)
{
    struct Case { float value; bool undefined; bool above; };
    const Case cases[] = {
        {FLT_MAX, true, true},
        {3.0e38f, true, true},
        {2.99e38f, true, false},
        {kNaNf, true, false},
        {2.9e38f, false, false},
        {-FLT_MAX, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRIsUndefined(c.value), c.undefined) << c.value;
        EXPECT_EQ(KRIsAboveUndefined(c.value), c.above) << c.value;
    }
    // The limit is the float nearest to 2.99e38, slightly below the double of that name. Comparing
    // a float against the double 2.99e38 would therefore put the threshold value on the wrong
    // side.
    EXPECT_EQ(static_cast<double>(KR_UNDEFINED_FLOAT_LIMIT), 2.9899999662667713e38);
}

// The stored floats of a run of doubles are those of KRToStoredFloat bit
// for bit, at every position of a four-wide step and in the tail: both ends
// of the float range and just beyond them, the undefined markers, NaN,
// infinities, values that round onto FLT_MAX, and tiny ones.
TEST(KRBaseTypes, StoredFloatsOfARunAreThoseOfEachValue)
{
    // FLT_MAX widens to double exactly, so the nextafter values below are doubles lying just
    // inside or just outside the float range.
    const double dMax = static_cast<double>(FLT_MAX);
    const double values[] = {0.0,
                             -0.0,
                             1.0 / 3.0,
                             -2.5e10,
                             dMax,
                             -dMax,
                             std::nextafter(dMax, 0.0),
                             std::nextafter(dMax, HUGE_VAL),
                             std::nextafter(-dMax, -HUGE_VAL),
                             dMax * (1.0 + 1e-9),
                             1e38,
                             -1e39,
                             KR_UNDEFINED_REAL,
                             KR_UNDEFINED_REAL_LIMIT,
                             -KR_UNDEFINED_REAL,
                             HUGE_VAL,
                             -HUGE_VAL,
                             kNaN,
                             1e-45,
                             -1e-40,
                             4.9e-324};
    const size_t n = sizeof(values) / sizeof(values[0]);
    for (size_t uFirst = 0; uFirst < n; ++uFirst)
    {
        // Starting at every index with lengths 0 to 9 puts each value in different positions; 9
        // covers two four-wide steps and a tail of one. The first condition keeps the run inside
        // the 21 values, so a start at 18 stops at length 3.
        for (size_t uCount = 0; uFirst + uCount <= n && uCount <= 9; ++uCount)
        {
            float afOut[16];
            KRToStoredFloats(values + uFirst, uCount, afOut);
            for (size_t i = 0; i < uCount; ++i)
            {
                const float fExpected = KRToStoredFloat(values[uFirst + i]);
                // The bytes are compared because == would accept 0.0 for -0.0 and would reject a
                // NaN against itself.
                EXPECT_EQ(0, std::memcmp(&fExpected, &afOut[i], sizeof(float)))
                    << values[uFirst + i] << " at " << i << " of " << uCount;
            }
        }
    }
}

TEST(KRBaseTypes, ValueInRangeIncludesBothEndsAndNeverAsserts)
{
    EXPECT_TRUE(KRValueInRange(5, 5, 5));
    // Reversed bounds describe an empty range: 4 fails the lower bound 5, and 6 in the next line
    // fails the upper bound 3.
    EXPECT_FALSE(KRValueInRange(4, 5, 3));
    EXPECT_FALSE(KRValueInRange(6, 5, 3));
    // Read as signed, UINT_MAX would be -1 and 0 would lie above it, so this result depends on an
    // unsigned comparison.
    EXPECT_TRUE(KRValueInRange(0u, 0u, UINT_MAX));
    EXPECT_FALSE(KRValueInRange(UINT_MAX, 0u, 5u));  // unsigned comparison, not signed
    EXPECT_TRUE(KRValueInRange(1.0f, 1.0f, 2.0f));
    EXPECT_FALSE(KRValueInRange(kNaNf, -FLT_MAX, FLT_MAX));
}

TEST(KRBaseTypes, ClampChangesOnlyOutsideValues)
{
    // The field changed is the expected return value: true only if the clamp had to replace the
    // value, so a value equal to a bound gives false.
    struct Case { double value; double min; double max; double expected; bool changed; };
    const Case cases[] = {
        {7, 0, 5, 5, true},
        {3, 0, 5, 3, false},
        {-1, 0, 5, 0, true},
        {0, 0, 5, 0, false},
        {5, 0, 5, 5, false},
    };
    for (const Case& c : cases)
    {
        int i = static_cast<int>(c.value);
        // Converting a negative double to unsigned is undefined behaviour, so -1 is replaced by 0
        // here and the unsigned check is skipped for that row.
        unsigned int u = static_cast<unsigned int>(c.value < 0 ? 0 : c.value);
        float f = static_cast<float>(c.value);
        double d = c.value;
        EXPECT_EQ(KRClampValue(&i, static_cast<int>(c.min), static_cast<int>(c.max)), c.changed) << c.value;
        EXPECT_EQ(i, static_cast<int>(c.expected));
        EXPECT_EQ(KRClampValue(&f, static_cast<float>(c.min), static_cast<float>(c.max)), c.changed);
        EXPECT_EQ(f, static_cast<float>(c.expected));
        EXPECT_EQ(KRClampValue(&d, c.min, c.max), c.changed);
        EXPECT_EQ(d, c.expected);
        if (c.value >= 0)
        {
            EXPECT_EQ(KRClampValue(&u, static_cast<unsigned int>(c.min), static_cast<unsigned int>(c.max)), c.changed);
            EXPECT_EQ(u, static_cast<unsigned int>(c.expected));
        }
    }
}

TEST(KRBaseTypes, ClampLeavesNaNAlone)
{
    double d = kNaN;
    // NaN is neither below 0 nor above 1, so neither bound replaces it and the call reports no
    // change.
    EXPECT_FALSE(KRClampValue(&d, 0.0, 1.0));
    EXPECT_TRUE(std::isnan(d));
    float f = kNaNf;
    EXPECT_FALSE(KRClampValue(&f, 0.0f, 1.0f));
    EXPECT_TRUE(std::isnan(f));
}

TEST(KRBaseTypes, ClampAssertsOnReversedBoundsThenClampsAnyway)
{
    int i = 3;
    EXPECT_THROW(KRClampValue(&i, 5, 0), std::logic_error);
    double d = 3;
    EXPECT_THROW(KRClampValue(&d, 5.0, 0.0), std::logic_error);

    // The guard lasts to the end of the test, so the checks that expect a throw have to come
    // before it.
    krtest::ContinueOnAssert guard;
    i = 3;
    // With minimum 5 and maximum 0, the value 3 violates both bounds. It becomes 5 and is not then
    // lowered to 0.
    EXPECT_TRUE(KRClampValue(&i, 5, 0));
    EXPECT_EQ(i, 5);  // below the minimum is tested first
    unsigned int u = 3;
    EXPECT_TRUE(KRClampValue(&u, 5u, 0u));
    EXPECT_EQ(u, 5u);
}

TEST(KRBaseTypes, SwapExchangesValuesAndPointers)
{
    int a = 1, b = 2;
    KRSwapValues(&a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    float fa = 1.5f, fb = -2.5f;
    KRSwapValues(&fa, &fb);
    EXPECT_EQ(fa, -2.5f);
    EXPECT_EQ(fb, 1.5f);
    void* pa = &a;
    void* pb = &b;
    // Only the two addresses change places; a and b keep their values.
    KRSwapPointers(&pa, &pb);
    EXPECT_EQ(pa, &b);
    EXPECT_EQ(pb, &a);
}
