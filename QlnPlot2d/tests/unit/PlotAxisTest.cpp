/*
 * Checks axis scaling and the numeric helpers under it directly, without a plot or a font. The
 * scaling tests choose linear or logarithmic scale and free or fixed ends, set the range, run the
 * matching compute call and then read ends, step, ticks and labels; the order matters because the
 * results exist only after the compute call. Table cases carry a name that is added to failure
 * messages. The remaining tests cover range resets, the axis crossing, tolerant equality, clamping
 * and the min-max range.
 */
#include "PlotTestSupport.h"
#include "qlnPltDoubleMinMax.h"
#include "qlnPltPlotAxis.h"
#include "qlnPltPlotUtils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using qln::plt::DoubleMinMax;
using qln::plt::PlotAxis;
using qln::plt::PlotUtils;

namespace {

// Converts the labels to standard strings, in tick order, so that they compare directly with the
// expected text.
std::vector<std::string> labelStrings(const PlotAxis& axis)
{
    std::vector<std::string> out;
    for (const zvl::String& s : axis.labels()) out.push_back(s.toStdString());
    return out;
}

// One linear scaling run with its expected axis. The flag fixed applies to both ends, and ticks
// counts the ends that fall on a tick: 0..8 in steps of 1 has 9.
struct LinearCase
{
    const char* name;
    DoubleMinMax range;
    bool fixed;
    double min, max, unit, firstTick;
    size_t ticks;
    const char* firstLabel;
    const char* lastLabel;
};

} // namespace

TEST(PlotAxis, LinearScalingPutsNiceTicksOnTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected units equal NiceNumber of a tenth of the span, and free ends move outwards to a
    // multiple of the unit: -3.2..47 spans 50.2, 5.02 becomes 10, and the axis is -10..50 with 7
    // ticks. A single value is widened by a tenth of itself both ways, 5 to 4.5..5.5, while 0 gets
    // 0..1. The fixed range 0.5..9.7 keeps its ends, and its ticks start at 0.5 and stop at 9.5.
    const LinearCase cases[] = {
        {"0..7.3", DoubleMinMax(0, 7.3), false, 0, 8, 1, 0, 9, "0", "8"},
        {"-3.2..47", DoubleMinMax(-3.2, 47), false, -10, 50, 10, -10, 7, "-10", "50"},
        {"0..1000", DoubleMinMax(0, 1000), false, 0, 1000, 100, 0, 11, "0", "1000"},
        {"1..1e6", DoubleMinMax(1, 1e6), false, 0, 1e6, 1e5, 0, 11, "0", "1e+06"},
        {"5..5", DoubleMinMax(5, 5), false, 4.5, 5.5, 0.1, 4.5, 11, "4.5", "5.5"},
        {"-5..-5", DoubleMinMax(-5, -5), false, -5.5, -4.5, 0.1, -5.5, 11, "-5.5", "-4.5"},
        {"0..0", DoubleMinMax(0, 0), false, 0, 1, 0.1, 0, 11, "0", "1"},
        {"undefined", DoubleMinMax(), false, 0, 1, 0.1, 0, 11, "0", "1"},
        {"fixed 0.5..9.7", DoubleMinMax(0.5, 9.7), true, 0.5, 9.7, 1, 0.5, 10, "0.5", "9.5"},
        // Mended: a non-finite end or span is undefined and scales as (0, 0).
        {"-inf end", DoubleMinMax(-inf, 5), false, 0, 1, 0.1, 0, 11, "0", "1"},
        {"+inf end", DoubleMinMax(0, inf), false, 0, 1, 0.1, 0, 11, "0", "1"},
        {"NaN end", DoubleMinMax(nan, 5), false, 0, 1, 0.1, 0, 11, "0", "1"},
        {"fixed overflowing span", DoubleMinMax(-1e308, 9e307), true, 0, 1, 0.1, 0, 11, "0", "1"},
    };
    for (const LinearCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlotAxis axis;
        axis.setAutoScaleMin(!c.fixed);
        axis.setAutoScaleMax(!c.fixed);
        axis.setRange(c.range);
        axis.computeAutoScalingFromRange();
        // The tolerance is absolute up to 1 and relative above it, so an end of 1e6 may be off by
        // 1e-3.
        EXPECT_NEAR(axis.minValue(), c.min, 1e-9 * std::max(1.0, std::fabs(c.min)));
        EXPECT_NEAR(axis.maxValue(), c.max, 1e-9 * std::max(1.0, std::fabs(c.max)));
        EXPECT_NEAR(axis.majorUnit(), c.unit, 1e-12 * std::max(1.0, c.unit));
        EXPECT_NEAR(axis.minimumTick(), c.firstTick, 1e-9);
        // These two stop the test on a wrong count, before front() and back() are called on a list
        // that could be empty.
        ASSERT_EQ(axis.tickCount(), c.ticks);
        ASSERT_EQ(axis.labels().size(), c.ticks);
        EXPECT_EQ(labelStrings(axis).front(), c.firstLabel);
        EXPECT_EQ(labelStrings(axis).back(), c.lastLabel);
    }
}

// A floor under the tick step keeps an axis of whole numbers on whole
// numbers however short its range, free or fixed; a step the range asks
// for above the floor stays; a floor that is no finite number above 0 sets
// none; reset takes it away.
TEST(PlotAxis, MinimumMajorUnitKeepsTheTicksApart)
{
    // By itself 0..2 is stepped by 0.2 and gets 11 labels; a floor of 1 leaves 0, 1 and 2. For
    // 0..40 a tenth is 4, which gives 5, already above the floor.
    const struct
    {
        const char* name;
        DoubleMinMax range;
        bool fixed;
        double floor;
        double unit, min, max;
        const char* labels;
    } cases[] = {
        {"two states fixed", DoubleMinMax(0, 2), true, 1, 1, 0, 2, "0 1 2"},
        {"two states free", DoubleMinMax(1, 2), false, 1, 1, 1, 2, "1 2"},
        {"no floor", DoubleMinMax(0, 2), true, 0, 0.2, 0, 2, "0 0.2 0.4 0.6 0.8 1 1.2 1.4 1.6 1.8 2"},
        {"a fixed end between ticks", DoubleMinMax(0, 2.5), true, 1, 1, 0, 2.5, "0 1 2"},
        {"the range's own step above the floor", DoubleMinMax(0, 40), true, 1, 5, 0, 40, "0 5 10 15 20 25 30 35 40"},
        {"negative floor", DoubleMinMax(0, 2), true, -1, 0.2, 0, 2, "0 0.2 0.4 0.6 0.8 1 1.2 1.4 1.6 1.8 2"},
        {"infinite floor", DoubleMinMax(0, 2), true, std::numeric_limits<double>::infinity(), 0.2, 0, 2,
         "0 0.2 0.4 0.6 0.8 1 1.2 1.4 1.6 1.8 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlotAxis axis;
        axis.setAutoScaleMin(!c.fixed);
        axis.setAutoScaleMax(!c.fixed);
        // The floor has to be set before the scaling is computed, since the step is chosen there.
        axis.setMinimumMajorUnit(c.floor);
        axis.setRange(c.range);
        axis.computeAutoScalingFromRange();
        EXPECT_NEAR(axis.majorUnit(), c.unit, 1e-12);
        EXPECT_EQ(axis.minValue(), c.min);
        EXPECT_EQ(axis.maxValue(), c.max);
        std::string joined;
        // Joining the labels lets one comparison check their number, order and text.
        for (const std::string& label : labelStrings(axis)) joined += (joined.empty() ? "" : " ") + label;
        EXPECT_EQ(joined, c.labels);
    }
    PlotAxis axis;
    axis.setMinimumMajorUnit(1);
    EXPECT_EQ(axis.minimumMajorUnit(), 1.0);
    axis.reset();
    EXPECT_EQ(axis.minimumMajorUnit(), 0.0);
}

TEST(PlotAxis, LinearLabelsWriteTheZeroTickAsZero)
{
    PlotAxis axis;
    axis.setRange(DoubleMinMax(-0.3, 0.7));
    axis.computeAutoScalingFromRange();
    const std::vector<std::string> labels = labelStrings(axis);
    ASSERT_EQ(labels.size(), 11u);
    // In double arithmetic -0.3 + 3 * 0.1 is about 5.6e-17 and not 0, yet this label has to read
    // as a plain zero.
    EXPECT_EQ(labels[3], "0");
    EXPECT_EQ(labels[4], "0.1");
}

TEST(PlotAxis, LogarithmicScalingTicksOncePerDecade)
{
    // One logarithmic run: firstDecade is the power of ten at the low end, and decades is the
    // number of steps from there to the high end.
    struct LogCase
    {
        const char* name;
        DoubleMinMax range;
        int firstDecade;
        int decades;
        std::vector<std::string> someLabels; // first, second, last
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Ends move outwards to whole decades: 0.5..2000 becomes 0.1..10000, decades -1 to 4. Zero has
    // no logarithm, so the low end of 0..100 is taken as 1e-30, which makes 30 + 2 decades. The
    // range 0..0 gets 1e-10..1, and undefined or infinite ranges get 0.1..1.
    const LogCase cases[] = {
        {"0.5..2000", DoubleMinMax(0.5, 2000), -1, 5, {"0.1", "1", "1e+04"}},
        {"0..100", DoubleMinMax(0, 100), -30, 32, {"1e-30", "1e-29", "100"}},
        {"0..0", DoubleMinMax(0, 0), -10, 10, {"1e-10", "1e-09", "1"}},
        {"undefined", DoubleMinMax(), -1, 1, {"0.1", "1", "1"}},
        {"-inf end", DoubleMinMax(-inf, 10), -1, 1, {"0.1", "1", "1"}},
    };
    for (const LogCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlotAxis axis;
        axis.setUseLogarithmicScale(true);
        axis.setRange(c.range);
        axis.computeAutoScalingFromRangeLog();
        EXPECT_EQ(axis.logMinimumValue(), c.firstDecade);
        EXPECT_EQ(axis.logLevelCount(), c.decades);
        // Both ends carry a tick, so 5 decades have 6 ticks.
        ASSERT_EQ(axis.tickCount(), static_cast<size_t>(c.decades + 1));
        const std::vector<std::string> labels = labelStrings(axis);
        ASSERT_EQ(labels.size(), axis.tickCount());
        EXPECT_EQ(labels[0], c.someLabels[0]);
        EXPECT_EQ(labels[1], c.someLabels[1]);
        EXPECT_EQ(labels.back(), c.someLabels[2]);
        // The logarithmic range counts decades from the low end: 0.5..2000 gives 0..5, not -1..4.
        EXPECT_EQ(axis.rangeLog().m_min, 0.0);
        EXPECT_EQ(axis.rangeLog().m_max, static_cast<double>(c.decades));
    }
    PlotAxis axis;
    axis.setRange(DoubleMinMax(0.5, 2000));
    // The scale is switched on after the range is set, the reverse of the loop above, and the
    // result has to be the same.
    axis.setUseLogarithmicScale(true);
    axis.computeAutoScalingFromRangeLog();
    // Logarithmic labels turn to exponent form at 1e+03, whereas the linear labels above still
    // write 1000.
    EXPECT_EQ(labelStrings(axis), (std::vector<std::string>{"0.1", "1", "10", "100", "1e+03", "1e+04"}));
}

TEST(PlotAxis, ResetAutoScaledRangeResetsOnlyTheAutomaticEnds)
{
    PlotAxis axis;
    axis.setRange(DoubleMinMax(2, 8));
    axis.setAutoScaleMin(false);
    axis.resetAutoScaledRange();
    EXPECT_EQ(axis.minValue(), 2.0);
    // -DBL_MAX lies below any other finite value, so updateRange(5, 9) can raise this end to 9.
    // The fixed minimum keeps its 2 through both calls.
    EXPECT_EQ(axis.maxValue(), -DBL_MAX);
    axis.updateRange(5, 9);
    EXPECT_EQ(axis.minValue(), 2.0);
    EXPECT_EQ(axis.maxValue(), 9.0);
}

TEST(PlotAxis, CrossingPointIsClampedIntoTheOtherRange)
{
    PlotAxis axis;
    // A new axis crosses at 0. That lies below 2..8 and above -8..-2, so the nearer end is taken;
    // -1..1 contains it.
    EXPECT_EQ(axis.crossesAtClamped(DoubleMinMax(2, 8)), 2.0);
    EXPECT_EQ(axis.crossesAtClamped(DoubleMinMax(-8, -2)), -2.0);
    EXPECT_EQ(axis.crossesAtClamped(DoubleMinMax(-1, 1)), 0.0);
}

TEST(PlotUtils, TolerantEqualityAndNiceNumbers)
{
    struct FeqCase
    {
        double a, b;
        bool equal;
    };
    // 1.000005 is within the relative tolerance of 1e-5 and 1.00002 is not. Against 0 the absolute
    // limit of 1e-30 decides, since a ratio to 0 would say nothing.
    const FeqCase feq[] = {{1, 1.000005, true}, {1, 1.00002, false}, {0, 1e-31, true},
                           {0, 1e-29, false},   {-1, 1, false},      {0, 0, true}};
    for (const FeqCase& c : feq)
    {
        EXPECT_EQ(PlotUtils::Feq(c.a, c.b), c.equal) << c.a << " " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(PlotUtils::Feq(c.b, c.a), c.equal) << c.b << " " << c.a;
    }
    // Pairs of input and result: 0.73 is 7.3 * 0.1, its fraction is above 5, and so it becomes 10
    // * 0.1 = 1.
    const double nice[][2] = {{0.73, 1}, {5.02, 10}, {0.1, 0.1}, {2.5, 5}, {-3, 0}, {0, 0}, {1.5, 2},
                              {HUGE_VAL, 0}};
    for (const auto& c : nice) EXPECT_DOUBLE_EQ(PlotUtils::NiceNumber(c[0]), c[1]) << c[0];
}

TEST(PlotUtils, ClampValueMovesIntoTheRangeAndAssertsItsOrder)
{
    int v = -3;
    EXPECT_TRUE(PlotUtils::ClampValue(&v, 0, 10));
    EXPECT_EQ(v, 0);
    v = 12;
    EXPECT_TRUE(PlotUtils::ClampValue(&v, 0, 10));
    EXPECT_EQ(v, 10);
    v = 10;
    // The upper bound belongs to the range, so 10 stays and nothing is reported as moved.
    EXPECT_FALSE(PlotUtils::ClampValue(&v, 0, 10));
    plottest::expectAssert([&v] { static_cast<void>(PlotUtils::ClampValue(&v, 5, 4)); }, "max >= min", nullptr);
}

TEST(DoubleMinMax, WidensAndKnowsWhenItIsUndefined)
{
    DoubleMinMax r;
    EXPECT_TRUE(r.isUndefined());
    EXPECT_TRUE(r.update(3, 4));
    // 3.5..3.6 lies inside 3..4, so neither end moves and update returns false.
    EXPECT_FALSE(r.update(3.5, 3.6));
    // Here the low end alone moves, from 3 to -1, as 2 is below the present maximum of 4.
    EXPECT_TRUE(r.update(DoubleMinMax(-1, 2)));
    EXPECT_EQ(r.m_min, -1.0);
    EXPECT_EQ(r.m_max, 4.0);
    EXPECT_EQ(r.range(), 5.0);
    EXPECT_FALSE(r.isUndefined());
    // 1e308 is finite and its span does not overflow, yet the range counts as undefined;
    // isValid(true) accepts the same range.
    EXPECT_TRUE(DoubleMinMax(0, 1e308).isUndefined());
    EXPECT_TRUE(DoubleMinMax(-1e308, 9e307).isUndefined()); // span overflows
    EXPECT_TRUE(DoubleMinMax(0, 1e308).isValid(true));
    EXPECT_FALSE(DoubleMinMax(2, 1).isValid(false));
    EXPECT_TRUE(DoubleMinMax(1, 1).isValid(false));
    r.setInvalid();
    EXPECT_EQ(r.m_min, DBL_MAX);
    EXPECT_EQ(r.m_max, -DBL_MAX);
}
