#pragma once

// The range of a chart axis over state numbers, so that its ticks fall on
// whole numbers. The plot's linear scaling takes a tenth of the range,
// rounded up to 1, 2 or 5 times a power of ten, as its tick step, and with
// both ends fixed it ticks from the minimum in that step: a range of five
// or fewer states would tick at 0.5 or less (1.2, 1.4, ... for states 1 to
// 3). The range returned spans more than five and both its ends are
// multiples of the step the plot will choose for it, so every tick is a
// whole number. It starts at least one state before the first: for
// positive state numbers the axes cross there, where the plot leaves the
// tick label out when the other axis runs through negative values, so no
// state loses its label and no curve starts on the axis line.

#include "qlnPltDoubleMinMax.h"
#include "qlnPltPlotUtils.h"

#include <algorithm>
#include <cmath>

inline qln::plt::DoubleMinMax KRStateAxisRange(double dFirstState, double dLastState)
{
    if (!std::isfinite(dFirstState) || !std::isfinite(dLastState))
        return qln::plt::DoubleMinMax(0.0, 6.0);
    double dLow = std::floor(std::min(dFirstState, dLastState)) - 1.0;
    double dHigh = std::max(std::ceil(std::max(dFirstState, dLastState)), dLow + 6.0);
    // Moving an end out to a multiple of the step can make the step grow;
    // each round widens the span by two steps at most, so it settles in a
    // few rounds.
    for (int i = 0; i < 16; ++i)
    {
        const double dStep = qln::plt::PlotUtils::NiceNumber((dHigh - dLow) / 10.0);
        if (!(dStep >= 1.0))
            break;
        const double dNewLow = std::floor(dLow / dStep) * dStep;
        const double dNewHigh = std::ceil(dHigh / dStep) * dStep;
        if (dNewLow == dLow && dNewHigh == dHigh)
            break;
        dLow = dNewLow;
        dHigh = dNewHigh;
    }
    return qln::plt::DoubleMinMax(dLow, dHigh);
}
