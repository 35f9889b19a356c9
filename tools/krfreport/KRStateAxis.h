#pragma once

// The range of a chart axis over state numbers, fitted to the states, with
// its ticks on whole numbers. The chart's axis takes a tick step of at
// least one state (kKRStateAxisTickStep, the plot axis's minimum major
// unit); above that the plot's linear scaling takes a tenth of the range,
// rounded up to 1, 2 or 5 times a power of ten, and with both ends fixed
// it ticks from the minimum in that step. The range returned runs from one
// state before the first to the last (further only where the step asks
// for it), and both its ends are multiples of the step the plot will
// choose for it, so every tick is a whole number: two states 1 and 2 get
// the axis 0 to 2 (mended: 0 to 6, two thirds of it past the last state).
// It starts one state before the first: for positive state numbers the
// axes cross there, where the plot leaves the tick label out when the
// other axis runs through negative values, so no state loses its label
// and no curve starts on the axis line.

#include "qlnPltDoubleMinMax.h"
#include "qlnPltPlotAxis.h"
#include "qlnPltPlotUtils.h"

#include <algorithm>
#include <cmath>

// The smallest tick step of the chart's state axis: one state.
constexpr double kKRStateAxisTickStep = 1.0;

inline qln::plt::DoubleMinMax KRStateAxisRange(double dFirstState, double dLastState)
{
    if (!std::isfinite(dFirstState) || !std::isfinite(dLastState))
        return qln::plt::DoubleMinMax(0.0, kKRStateAxisTickStep);
    double dLow = std::floor(std::min(dFirstState, dLastState)) - 1.0;
    double dHigh = std::max(std::ceil(std::max(dFirstState, dLastState)), dLow + 1.0);
    // Moving an end out to a multiple of the step can make the step grow;
    // each round widens the span by two steps at most, so it settles in a
    // few rounds.
    for (int i = 0; i < 16; ++i)
    {
        const double dStep =
                std::max(qln::plt::PlotUtils::NiceNumber((dHigh - dLow) / 10.0), kKRStateAxisTickStep);
        const double dNewLow = std::floor(dLow / dStep) * dStep;
        const double dNewHigh = std::ceil(dHigh / dStep) * dStep;
        if (dNewLow == dLow && dNewHigh == dHigh)
            break;
        dLow = dNewLow;
        dHigh = dNewHigh;
    }
    return qln::plt::DoubleMinMax(dLow, dHigh);
}

// Sets the chart's axis to that range, both ends fixed, with the tick step
// of at least one state; the plot scales it when it updates its axes.
inline void KRFitStateAxis(qln::plt::PlotAxis* pAxis, double dFirstState, double dLastState)
{
    pAxis->setAutoScaleMin(false);
    pAxis->setAutoScaleMax(false);
    pAxis->setMinimumMajorUnit(kKRStateAxisTickStep);
    pAxis->setRange(KRStateAxisRange(dFirstState, dLastState));
}
