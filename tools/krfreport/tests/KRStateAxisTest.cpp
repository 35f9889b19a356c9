#include "KRStateAxis.h"

#include "qlnPltPlotAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using qln::plt::DoubleMinMax;
using qln::plt::PlotAxis;

namespace {

// The axis as krfreport fits it (KRFitStateAxis), widened by
// the curves' state numbers, then scaled by the plot's own rule.
PlotAxis ScaledStateAxis(double dFirst, double dLast)
{
    PlotAxis axis;
    KRFitStateAxis(&axis, dFirst, dLast);
    axis.updateRange(std::min(dFirst, dLast), std::max(dFirst, dLast));
    axis.computeAutoScalingFromRange();
    return axis;
}

std::string Joined(const std::vector<zvl::String>& labels)
{
    std::string sOut;
    for (const zvl::String& label : labels)
        sOut += (sOut.empty() ? "" : " ") + label.toStdString();
    return sOut;
}

} // namespace

TEST(KRStateAxis, TicksFallOnWholeNumbersBeforeAndAfterEveryState)
{
    // Mended: states 1 to 3 ticked at 1.2, 1.4, ... when the plot chose the
    // range from the curves alone; and then, with whole ticks, an axis of
    // fewer than six states ran to six states past its first (0 to 6 for
    // states 1 and 2).
    const struct
    {
        double dFirst, dLast;
        double dLow, dHigh;
        const char* pszLabels;
    } cases[] = {
        {1, 2, 0, 2, "0 1 2"},
        {1, 3, 0, 3, "0 1 2 3"},
        {1, 1, 0, 1, "0 1"},
        {3, 1, 0, 3, "0 1 2 3"},
        {4, 5, 3, 5, "3 4 5"},
        {1, 6, 0, 6, "0 1 2 3 4 5 6"},
        {1, 7, 0, 7, "0 1 2 3 4 5 6 7"},
        {1, 10, 0, 10, "0 1 2 3 4 5 6 7 8 9 10"},
        // The step grows to 2 once the span passes 10; the ends follow it.
        {1, 11, 0, 12, "0 2 4 6 8 10 12"},
        {10, 30, 5, 30, "5 10 15 20 25 30"},
        {1, 1000, 0, 1000, "0 100 200 300 400 500 600 700 800 900 1000"},
        {100, 102, 99, 102, "99 100 101 102"},
        {1.5, 2.5, 0, 3, "0 1 2 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dFirst) + ".." + std::to_string(c.dLast));
        const DoubleMinMax range = KRStateAxisRange(c.dFirst, c.dLast);
        EXPECT_EQ(c.dLow, range.m_min);
        EXPECT_EQ(c.dHigh, range.m_max);
        const PlotAxis axis = ScaledStateAxis(c.dFirst, c.dLast);
        EXPECT_EQ(c.pszLabels, Joined(axis.labels()));
        // Every tick a whole number, the first before the first state, the
        // last at or after the last one.
        ASSERT_GE(axis.tickCount(), 2u);
        EXPECT_EQ(std::floor(axis.majorUnit()), axis.majorUnit());
        EXPECT_GE(axis.majorUnit(), 1.0);
        EXPECT_EQ(std::floor(axis.minimumTick()), axis.minimumTick());
        EXPECT_LT(axis.minimumTick(), std::min(c.dFirst, c.dLast));
        EXPECT_GE(axis.minimumTick() + axis.majorUnit() * static_cast<double>(axis.tickCount() - 1),
                  std::max(c.dFirst, c.dLast));
        EXPECT_EQ(range.m_min, axis.minValue());
        EXPECT_EQ(range.m_max, axis.maxValue());
    }
}

TEST(KRStateAxis, NonFiniteStatesGetTheShortestWholeAxis)
{
    const double dInf = std::numeric_limits<double>::infinity();
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double adBad[][2] = {{dNaN, 3}, {1, dInf}, {-dInf, dInf}};
    for (const auto& bad : adBad)
    {
        const DoubleMinMax range = KRStateAxisRange(bad[0], bad[1]);
        EXPECT_EQ(0.0, range.m_min);
        EXPECT_EQ(1.0, range.m_max);
    }
}
