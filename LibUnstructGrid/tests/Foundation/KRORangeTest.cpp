/*
 * Tests ranges of int, float and double, and trackers that also remember the index at which each
 * extreme was found. A range can be reset to an inverted state, from which updates widen it, and
 * huge values or NaN count as undefined and can be left out on request. The last two tests hold
 * the bulk functions KRTrackValues and KRMeasureMinMax against plain loops over Update, which
 * serve as the reference for bounds and indices.
 */
#include "Foundation/KRORange.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// NaN compares false with everything, itself included, so it needs rows of its own in the tables
// below.
const double kRangeNaN = std::numeric_limits<double>::quiet_NaN();
const float kRangeNaNf = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(KRRange, DefaultRangesAreZeroAndTrackersInvalid)
{
    // A default range is the valid single value 0, while a default tracker starts inverted. A
    // plain range therefore needs SetInvalid before it gathers values, or 0 stays inside it.
    KRRealRange r;
    EXPECT_EQ(r, KRRealRange(0.0, 0.0));
    EXPECT_TRUE(r.IsValid(true));
    EXPECT_FALSE(r.IsUndefined());

    KRRealMinMax mm;
    // The minimum starts high and the maximum low, so that the first ordinary value beats both.
    EXPECT_EQ(mm.min, 1e300);
    EXPECT_EQ(mm.max, -1e300);
    EXPECT_EQ(mm.iMinIdx, -1);
    EXPECT_EQ(mm.iMaxIdx, -1);
    EXPECT_TRUE(mm.IsInvalid(false));
    EXPECT_TRUE(mm.IsUndefined());

    KRFloatMinMax fm;
    // This is the float nearest to 1e30, written out as a double so that the comparison is exact.
    EXPECT_EQ(static_cast<double>(fm.min), 1.0000000150474662e30);
    EXPECT_EQ(static_cast<double>(fm.max), -1.0000000150474662e30);
    EXPECT_TRUE(fm.IsInvalid(false));
    EXPECT_TRUE(fm.IsUndefined());

    KRIntRange ir;
    ir.SetInvalid();
    EXPECT_EQ(ir.min, INT_MAX);
    EXPECT_EQ(ir.max, -2147483647);
    EXPECT_TRUE(ir.IsInvalid(false));
    EXPECT_FALSE(ir.IsValid(false));
}

TEST(KRRange, InvalidAndValidByUndefinedBounds)
{
    struct Case { double min; double max; bool invalidChecked; bool invalidPlain; bool validChecked; bool validPlain; };
    // The plain question only compares the two bounds, while the checked one also rejects an
    // undefined bound, so 0 to 1e308 is valid plainly but not when checked. With a NaN bound both
    // plain answers are false, so IsValid(false) is not the opposite of IsInvalid(false).
    const Case cases[] = {
        {0, 1, false, false, true, true},
        {1, 0, true, true, false, false},
        {0, 1e308, true, false, false, true},   // KRIsUndefined holds from 1e308 on
        {0, DBL_MAX, true, false, false, true},
        {kRangeNaN, 1, true, false, false, false},   // NaN bound: undefined, but neither ordered way
        {9e307, 9e307, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        KRRealRange r(c.min, c.max);
        EXPECT_EQ(r.IsInvalid(true), c.invalidChecked) << c.min << " " << c.max;
        EXPECT_EQ(r.IsInvalid(false), c.invalidPlain) << c.min << " " << c.max;
        EXPECT_EQ(r.IsValid(true), c.validChecked) << c.min << " " << c.max;
        EXPECT_EQ(r.IsValid(false), c.validPlain) << c.min << " " << c.max;
    }
    // INT_MAX counts as undefined in an int range, and 3.0e38f already does in a float range.
    KRIntRange ir(0, INT_MAX);
    EXPECT_TRUE(ir.IsInvalid(true));
    EXPECT_TRUE(ir.IsValid(false));
    KRFloatRange fr(3.0e38f, 3.0e38f);
    EXPECT_TRUE(fr.IsInvalid(true));
    EXPECT_TRUE(fr.IsValid(false));
}

TEST(KRRange, IntUpdateWidensFromInvalidState)
{
    KRIntRange r;
    r.SetInvalid();
    // In the inverted state 5 lies below the minimum and above the maximum, so it becomes both.
    // The return value says whether a bound moved, hence false for the second 5.
    EXPECT_TRUE(r.Update(5, false));
    EXPECT_EQ(r, KRIntRange(5, 5));
    EXPECT_FALSE(r.Update(5, false));
    EXPECT_FALSE(r.Update(INT_MAX, true));
    EXPECT_EQ(r, KRIntRange(5, 5));
    EXPECT_TRUE(r.Update(INT_MAX, false));
    EXPECT_EQ(r.max, INT_MAX);

    // The invalid maximum is INT_MIN + 1, so INT_MIN widens only the minimum.
    KRIntRange s;
    s.SetInvalid();
    EXPECT_TRUE(s.Update(INT_MIN, false));
    EXPECT_EQ(s.min, INT_MIN);
    EXPECT_EQ(s.max, -2147483647);
}

TEST(KRRange, RealUpdateSkipsOnlyValuesStrictlyAboveThreshold)
{
    struct Case { double value; bool skip; bool changed; double min; double max; };
    // With skipping on, DBL_MAX is passed over but exactly 1e308 is still taken, although a range
    // holding 1e308 counts as invalid when checked. Code that must drop that value has to test it
    // with KRIsUndefined first.
    const Case cases[] = {
        {DBL_MAX, true, false, 0, 1},
        {DBL_MAX, false, true, 0, DBL_MAX},
        {1e308, true, true, 0, 1e308},      // the skip test is strictly above 1e308
        {kRangeNaN, false, false, 0, 1},          // NaN is never taken
        {0.5, false, false, 0, 1},
        {0.0, false, false, 0, 1},
        {-2.0, true, true, -2, 1},
    };
    for (const Case& c : cases)
    {
        KRRealRange r(0, 1);
        EXPECT_EQ(r.Update(c.value, c.skip), c.changed) << c.value << " skip " << c.skip;
        EXPECT_EQ(r, KRRealRange(c.min, c.max)) << c.value;
    }
    KRFloatRange fr(0, 1);
    EXPECT_FALSE(fr.Update(FLT_MAX, true));
    EXPECT_TRUE(fr.Update(2.99e38f, true));
    EXPECT_FALSE(fr.Update(kRangeNaNf, false));
}

TEST(KRRange, UpdateByRangeIgnoresPartlyUndefinedRange)
{
    KRRealRange r(0, 1);
    // One undefined bound makes the call drop the whole range, so the usable -5 does not widen the
    // minimum either.
    EXPECT_FALSE(r.Update(KRRealRange(-5, DBL_MAX), true));
    EXPECT_EQ(r, KRRealRange(0, 1));
    EXPECT_TRUE(r.Update(KRRealRange(-5, 0.5), true));
    EXPECT_EQ(r, KRRealRange(-5, 1));
    // The minimum is -5 already, so the reported change comes from the maximum alone.
    EXPECT_TRUE(r.Update(KRRealRange(-5, DBL_MAX), false));
    EXPECT_EQ(r.max, DBL_MAX);

    KRIntRange ir(0, 1);
    EXPECT_FALSE(ir.Update(KRIntRange(INT_MAX, INT_MAX), true));
    EXPECT_TRUE(ir.Update(KRIntRange(-1, 3), true));
    EXPECT_EQ(ir, KRIntRange(-1, 3));
}

TEST(KRRange, ValueInRangeAllowsToleranceClampDoesNot)
{
    struct Case { double value; bool inRange; bool clamped; double afterClamp; };
    // ValueInRange forgives rounding error, whereas ClampValue compares exactly: 1 + 1e-13 is in
    // range, yet it is pulled to 1 and reported as changed. NaN counts as in range and is not
    // clamped, so a caller who minds must test for it separately.
    const Case cases[] = {
        {1 + 1e-13, true, true, 1},
        {1.001, false, true, 1},
        {-1e-70, true, true, 0},    // equal to the bound 0 by the zero test
        {-1e-3, false, true, 0},
        {0.5, true, false, 0.5},
        {kRangeNaN, true, false, kRangeNaN},
    };
    for (const Case& c : cases)
    {
        KRRealRange r(0, 1);
        EXPECT_EQ(r.ValueInRange(c.value), c.inRange) << c.value;
        double v = c.value;
        EXPECT_EQ(r.ClampValue(&v), c.clamped) << c.value;
        // NaN never equals itself, so EXPECT_EQ could not confirm that it came through unchanged.
        if (!std::isnan(c.afterClamp))
        {
            EXPECT_EQ(v, c.afterClamp);
        }
    }
    KRFloatRange fr(0, 1);
    EXPECT_TRUE(fr.ValueInRange(1.0000005f));
    EXPECT_FALSE(fr.ValueInRange(1.001f));
    EXPECT_TRUE(fr.ValueInRange(kRangeNaNf));
    KRIntRange ir(0, 5);
    EXPECT_TRUE(ir.ValueInRange(5));
    EXPECT_FALSE(ir.ValueInRange(6));
}

// Pins a mended fault: after reporting a null pointer, Get and ClampValue wrote through it.
TEST(KRRange, ClampAndGetAssertOnMisuse)
{
    KRRealRange reversed(1, 0);
    double v = 5;
    EXPECT_THROW(reversed.ClampValue(&v), std::logic_error);
    EXPECT_THROW(reversed.ClampValue(nullptr), std::logic_error);
    KRIntRange ir(0, 3);
    int lo = 0;
    EXPECT_THROW(static_cast<void>(ir.Get(&lo, nullptr)), std::logic_error);

    krtest::ContinueOnAssert guard;
    v = 5;
    // 5 is not below the minimum of 1 but is above the maximum of 0, so it becomes 0.
    EXPECT_TRUE(reversed.ClampValue(&v));  // goes on with the same comparisons
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(reversed.ClampValue(nullptr));
    // The result tells whether the range 0 to 3 is valid, not whether both outputs were filled.
    EXPECT_TRUE(ir.Get(&lo, nullptr));     // a missing pointer is not written through
    EXPECT_EQ(lo, 0);
}

TEST(KRRange, GetReportsValidity)
{
    double lo = 0, hi = 0;
    EXPECT_TRUE(KRRealRange(1, 2).Get(&lo, &hi));
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 2.0);
    KRRealMinMax mm;
    // A tracker that has seen no value is still inverted, so a false result from Get also means
    // that there was no data.
    EXPECT_FALSE(mm.Get(&lo, &hi));
    float flo = 0, fhi = 0;
    EXPECT_TRUE(KRFloatRange(-1, -1).Get(&flo, &fhi));
    EXPECT_EQ(KRIntRange(2, 7).GetRange(), 5);
}

TEST(KRRange, RelativeValueIsNotClamped)
{
    KRRealRange r(0, 10);
    // The formula is (value - min) / (max - min), so -1 in 0 to 10 gives -0.1. A range of zero
    // width has no such ratio and yields the type's largest value, which itself counts as
    // undefined.
    EXPECT_DOUBLE_EQ(r.GetRelativeValue(2.5), 0.25);
    EXPECT_DOUBLE_EQ(r.GetRelativeValue(-1), -0.1);
    EXPECT_EQ(KRRealRange(3, 3).GetRelativeValue(3), DBL_MAX);
    EXPECT_EQ(KRFloatRange(3, 3).GetRelativeValue(3), FLT_MAX);
    EXPECT_FLOAT_EQ(KRFloatRange(0, 10).GetRelativeValue(2.5f), 0.25f);
}

TEST(KRRange, UndefinedRanges)
{
    KRRealRange r;
    r.SetInvalid();
    EXPECT_TRUE(r.IsUndefined());
    r.SetZero();
    EXPECT_FALSE(r.IsUndefined());
    EXPECT_TRUE(KRRealRange(0, kRangeNaN).IsUndefined());
    // Reversed bounds alone do not make a range undefined. It takes the exact reset pair, 1e300
    // and -1e300, or a bound that is itself undefined, as in the line above.
    EXPECT_FALSE(KRRealRange(1e300, -1e299).IsUndefined());  // only the exact invalid state
    KRFloatRange fr;
    fr.SetInvalid();
    EXPECT_TRUE(fr.IsUndefined());
    EXPECT_TRUE(KRFloatRange(0, 3.0e38f).IsUndefined());
    EXPECT_NE(KRRealRange(kRangeNaN, 0), KRRealRange(kRangeNaN, 0));
}

TEST(KRRange, TrackerKeepsIndexOfFirstExtreme)
{
    KRRealMinMax mm;
    // The 1 stands at indices 1 and 3 and the 9 at 5 and 7. A bound moves only for a strictly
    // better value, so the earlier index stays. DBL_MAX at index 8 is skipped.
    const double values[] = {3, 1, 4, 1, 5, 9, 2, 9, DBL_MAX};
    for (int i = 0; i < 9; ++i)
        mm.Update(values[i], i, true);
    EXPECT_EQ(mm.min, 1.0);
    EXPECT_EQ(mm.iMinIdx, 1);
    EXPECT_EQ(mm.max, 9.0);
    EXPECT_EQ(mm.iMaxIdx, 5);

    KRRealMinMax single;
    // The first value sets both extremes and both indices; the same value at index 5 then moves
    // neither.
    EXPECT_TRUE(single.Update(7.0, 4, false));
    EXPECT_EQ(single.iMinIdx, 4);
    EXPECT_EQ(single.iMaxIdx, 4);
    EXPECT_FALSE(single.Update(7.0, 5, false));

    KRFloatMinMax fm;
    EXPECT_FALSE(fm.Update(FLT_MAX, 0, true));
    EXPECT_TRUE(fm.Update(-2.0f, 3, true));
    EXPECT_EQ(fm.iMinIdx, 3);
}

TEST(KRRange, TrackerMergeTakesOnlyStrictlyBeyondBounds)
{
    KRRealMinMax ours;
    ours.SetMin(2, 0);
    ours.SetMax(5, 1);
    KRRealMinMax other;
    other.SetMin(1, 3);
    other.SetMax(5, 9);
    // Each bound is merged by itself: 1 is below 2 and brings its index 3 along, while 5 is not
    // above 5.
    EXPECT_TRUE(ours.Update(other, false));
    EXPECT_EQ(ours.min, 1.0);
    EXPECT_EQ(ours.iMinIdx, 3);
    EXPECT_EQ(ours.max, 5.0);
    EXPECT_EQ(ours.iMaxIdx, 1);  // the equal maximum keeps our index

    KRRealMinMax undefinedOther;
    // -100 would lower the minimum, but with skipping on the undefined maximum bars this whole
    // tracker.
    undefinedOther.SetMin(-100, 7);
    undefinedOther.SetMax(DBL_MAX, 8);
    EXPECT_FALSE(ours.Update(undefinedOther, true));
    EXPECT_EQ(ours.min, 1.0);

    KRFloatMinMax f1, f2;
    f2.Update(4.0f, 2, false);
    // f1 is still inverted, so it takes both bounds from f2 along with their index.
    EXPECT_TRUE(f1.Update(f2, true));
    EXPECT_EQ(f1.iMaxIdx, 2);
    f1.Reset();
    EXPECT_EQ(f1.iMaxIdx, -1);
    EXPECT_TRUE(f1.IsInvalid(false));
}

namespace {

// Update one value after another, as readers did before the run-wise form.
KRRealMinMax KRRangeTrackedOneByOne(const std::vector<double>& values, bool bSkipUndefined, KRRealMinMax start)
{
    // Undefined values are filtered here by KRIsUndefined and Update runs with its own skip off,
    // because that skip would let exactly 1e308 through.
    for (size_t i = 0; i < values.size(); ++i)
        if (!(bSkipUndefined && KRIsUndefined(values[i])))
            start.Update(values[i], static_cast<int>(i), false);
    return start;
}

// Ordinary equality holds 0.0 and -0.0 to be the same, so the sign needs a check of its own.
void KRRangeExpectSameRecord(const KRRealMinMax& got, const KRRealMinMax& expected, const std::string& what)
{
    // Bit for bit: a zero keeps its sign.
    EXPECT_EQ(std::signbit(got.min), std::signbit(expected.min)) << what;
    EXPECT_EQ(got.min, expected.min) << what;
    EXPECT_EQ(got.max, expected.max) << what;
    EXPECT_EQ(got.iMinIdx, expected.iMinIdx) << what;
    EXPECT_EQ(got.iMaxIdx, expected.iMaxIdx) << what;
}

} // namespace

// The run-wise tracking gives the one-by-one updates' bounds and first
// indices: ties, zeros of both signs, NaN, undefined values and values past
// the start bounds, extremes on either side of a run boundary, empty and
// short arrays, and an array handed in parts with the index of each.
TEST(KRRange, TrackingValuesInRunsMatchesUpdatingOneByOne)
{
    const double kUndefined = KR_UNDEFINED_REAL;
    const double kInf = std::numeric_limits<double>::infinity();
    // The wave stays within -100 and 100, so planted values such as -500 or 600 are sure to be the
    // extremes.
    std::vector<double> wave(5000);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = std::sin(0.37 * static_cast<double>(i)) * 100.0;
    // Works on a copy of the wave, so the changes of one case cannot leak into another.
    const auto with = [&](std::vector<std::pair<size_t, double>> changes) {
        std::vector<double> values = wave;
        for (const auto& c : changes)
            values[c.first] = c.second;
        return values;
    };
    struct Case
    {
        const char* name;
        std::vector<double> values;
    };
    // In the row past the start bounds, 1e300 equals the starting minimum and so sets just the
    // maximum. The record ends with -3e300 at index 3 and 2e300 at index 1.
    const Case cases[] = {
            {"empty", {}},
            {"one", {4.5}},
            {"three with a tie", {2.0, -1.0, -1.0}},
            {"zero then negative zero", {0.0, -0.0, 1.0, 0.0}},
            {"negative zero then zero", {-0.0, 0.0, -0.0}},
            {"only NaN and undefined", {kRangeNaN, kUndefined, 1e308, kInf}},
            {"past the start bounds", {1e300, 2e300, -1e300, -3e300, 5.0}},
            {"wave", wave},
            {"extremes at 1023 and 1024", with({{1023, -500.0}, {1024, 500.0}})},
            {"extremes at 1025 and the last", with({{1025, 600.0}, {4999, -600.0}})},
            {"ties in two runs", with({{10, -700.0}, {3000, -700.0}, {20, 700.0}, {2999, 700.0}})},
            {"ties in one step of four", with({{2050, -800.0}, {2051, -800.0}, {2061, 800.0}, {2062, 800.0}})},
            {"undefined and NaN among them", with({{5, kUndefined}, {6, kRangeNaN}, {7, kInf}, {8, -kInf}})},
            {"all the same", std::vector<double>(3000, 7.25)},
    };
    for (const Case& c : cases)
        for (const bool bSkip : {true, false})
        {
            const std::string what = std::string(c.name) + (bSkip ? ", skipping undefined" : "");
            const int n = static_cast<int>(c.values.size());
            KRRealMinMax whole;
            KRTrackValues(c.values.data(), n, bSkip, 0, &whole);
            KRRangeExpectSameRecord(whole, KRRangeTrackedOneByOne(c.values, bSkip, KRRealMinMax()), what);
            // In parts of odd lengths, each with its first index.
            KRRealMinMax parts;
            // Passing iFirst makes the stored indices count from the start of the whole array. The
            // 5000 values split into six parts of 777 and one of 338, and the record must carry
            // over from call to call without being reset. An empty array makes no call at all.
            for (int iFirst = 0; iFirst < n; iFirst += 777)
                KRTrackValues(c.values.data() + iFirst, std::min(777, n - iFirst), bSkip, iFirst, &parts);
            KRRangeExpectSameRecord(parts, whole, what + ", in parts");
            // From bounds a record holds already, which only a strictly
            // smaller or larger value replaces.
            KRRealMinMax from;
            // The indices 77 and 78 belong to the bounds set here, not to the array. The plain
            // wave must leave them in place, since none of its values lies strictly beyond -100 or
            // 100.
            from.SetMin(-100.0, 77);
            from.SetMax(100.0, 78);
            KRRealMinMax expected = from;
            expected = KRRangeTrackedOneByOne(c.values, bSkip, expected);
            KRTrackValues(c.values.data(), n, bSkip, 0, &from);
            KRRangeExpectSameRecord(from, expected, what + ", from bounds");
        }
}

// Measuring an array gives the tracker of the walk in order, bit for bit,
// with and without leaving out undefined values: ties keep the first,
// zeros of both signs, the reset bounds themselves, infinities, NaNs, and
// extremes in the lanes and in the tail past them, for short arrays and
// long ones.
TEST(KRRange, MeasuredArrayEqualsTheWalkInOrder)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double U = DBL_MAX;
    // In the row starting with 0.0 and -0.0 the minimum must stay the positive zero, because -0.0
    // is not less than 0.0. In the row after it the first of two equal minima, at index 2, must
    // win.
    std::vector<std::vector<double>> cases = {
        {},
        {2},
        {U, 1e308, inf, kRangeNaN, U},
        {3, 1, 7, 1, 7, 1, 7},
        {0.0, -0.0, 1, -0.0, 0.0},
        {-0.0, 0.0, -1, 5, -1},
        {1e300, -1e300, 1e300},
        {-inf, 2, -inf, 1, inf},
        {1e307, 9.99e307, 1e308, -1e307},
        {5, 5, 5, 5, 5, 5, 5, 5, 2, 9},
        {5, 5, 5, 9, 5, 5, 5, 2},
        {kRangeNaN, 4, kRangeNaN, -3, kRangeNaN, kRangeNaN, 8, kRangeNaN, -3},
    };
    const double special[] = {U, kRangeNaN, inf, -inf, 1e300, -1e300, 0.0, -0.0, 1e308};
    // A fixed seed gives the same arrays in each run, so a failing case number can be found again.
    unsigned int seed = 12345;
    // Short arrays are walked, long ones measured in lanes: lengths on both
    // sides of the change, and long arrays whose extremes sit in the tail.
    const size_t longLengths[] = {2047, 2048, 2049, 2050, 2051, 2052, 5003};
    // The first 200 rounds take lengths 0 to 22 in turn, and the other 21 go through the seven
    // long lengths three times.
    for (int r = 0; r < 200 + 3 * 7; ++r)
    {
        std::vector<double> values(r < 200 ? static_cast<size_t>(r % 23) : longLengths[(r - 200) % 7]);
        for (double& v : values)
        {
            // Unsigned arithmetic wraps round on overflow, so this step is well defined. The shift
            // below drops the low bits, which repeat with short periods in a generator of this
            // kind.
            seed = seed * 1103515245u + 12345u;
            const unsigned int x = (seed >> 8) % 100;
            // One draw in five or so picks a special value. The others are whole numbers from -6
            // to 6, which makes ties frequent and so tests that the first index is kept.
            v = x >= 80 ? special[x % 9] : static_cast<double>(static_cast<int>(x % 13) - 6);
        }
        if (r >= 200 && (r - 200) / 7 == 2 && values.size() > 2)
        {
            values[values.size() - 1] = -1e9;
            values[values.size() - 2] = 1e9;
        }
        cases.push_back(values);
    }
    // Comparing bytes tells 0.0 from -0.0, which == would not.
    auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; };
    for (size_t c = 0; c < cases.size(); ++c)
        for (bool bDefinedOnly : {false, true})
        {
            const std::vector<double>& values = cases[c];
            KRRealMinMax walk;
            // The reference walk filters with KRIsUndefined, not with Update's skip flag, so that
            // 1e308 itself is left out as well.
            for (size_t i = 0; i < values.size(); ++i)
                if (!bDefinedOnly || !KRIsUndefined(values[i]))
                    walk.Update(values[i], static_cast<int>(i), false);
            const KRRealMinMax measured =
                KRMeasureMinMax(values.data(), static_cast<int>(values.size()), bDefinedOnly);
            EXPECT_TRUE(sameBits(walk.min, measured.min)) << "case " << c << " " << bDefinedOnly;
            EXPECT_TRUE(sameBits(walk.max, measured.max)) << "case " << c << " " << bDefinedOnly;
            EXPECT_EQ(walk.iMinIdx, measured.iMinIdx) << "case " << c << " " << bDefinedOnly;
            EXPECT_EQ(walk.iMaxIdx, measured.iMaxIdx) << "case " << c << " " << bDefinedOnly;
        }
    // A null array yields an untouched tracker even though the count says 3, so the count alone
    // must not lead to a read.
    const KRRealMinMax none = KRMeasureMinMax(nullptr, 3, false);
    EXPECT_EQ(-1, none.iMinIdx);
    EXPECT_EQ(-1, none.iMaxIdx);
}
