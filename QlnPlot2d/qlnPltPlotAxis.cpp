#include "qlnPltPlotAxis.h"

#include "qlnPltPlotUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qln {
namespace plt {

PlotAxis::PlotAxis()
    : m_logMinimumValue(0), m_logLevelCount(0), m_crossesAt(0.0), m_majorUnit(0.0), m_minimumMajorUnit(0.0),
      m_minimumTick(0.0), m_tickCount(0),
      m_useLogarithmicScale(false), m_labelsVisible(true), m_majorTicksVisible(true), m_gridLinesVisible(true),
      m_titleVisible(true), m_autoScaleMin(true), m_autoScaleMax(true)
{
    reset();
}

void PlotAxis::reset()
{
    m_range.reset();
    m_crossesAt = 0.0;
    m_majorUnit = 0.0;
    m_minimumMajorUnit = 0.0;
    m_minimumTick = 0.0;
    m_tickCount = 0;
    m_useLogarithmicScale = false;
    m_logMinimumValue = 0;
    m_logLevelCount = 0;
    m_labelsVisible = true;
    m_majorTicksVisible = true;
    m_gridLinesVisible = true;
    m_titleVisible = true;
    resetAutoScaling();
}

void PlotAxis::resetAutoScaling()
{
    m_autoScaleMin = true;
    m_autoScaleMax = true;
}

void PlotAxis::resetAutoScaledRange()
{
    if (m_autoScaleMin) m_range.m_min = DBL_MAX;
    if (m_autoScaleMax) m_range.m_max = -DBL_MAX;
}

void PlotAxis::setMinimumMajorUnit(double unit)
{
    m_minimumMajorUnit = std::isfinite(unit) && unit > 0.0 ? unit : 0.0;
}

double PlotAxis::crossesAtClamped(const DoubleMinMax& otherRange) const
{
    if (otherRange.m_min > m_crossesAt) return otherRange.m_min;
    if (m_crossesAt > otherRange.m_max) return otherRange.m_max;
    return m_crossesAt;
}

void PlotAxis::computeAutoScalingFromRange()
{
    // An undefined range includes an infinite end or an overflowing span
    // (a curve value beyond the float range, a fixed range such as
    // (-1e308, 9e307)): the quotients below would not fit an integer.
    if (m_range.isUndefined()) m_range.set(0.0, 0.0);
    double& min = m_range.m_min;
    double& max = m_range.m_max;
    if (min > max) max = min;
    if (PlotUtils::Feq(min, max))
    {
        if (PlotUtils::Feq(max, 0.0))
        {
            max = 1.0;
        }
        else
        {
            max = max + 0.1 * std::fabs(max);
            min = min - 0.1 * std::fabs(min);
        }
    }

    // A floor above the span leaves fewer intervals, never more.
    const double unit = std::max(PlotUtils::NiceNumber((max - min) / 10.0), m_minimumMajorUnit);
    m_majorUnit = unit;

    if (m_autoScaleMin && !m_useLogarithmicScale)
    {
        // Truncation toward zero, done in double: the same as the integer
        // quotient wherever that fits, and sound where it would not.
        const double k = PlotUtils::FeqZero(unit) ? 0.0 : std::trunc(min / unit);
        double v = k * unit;
        if (v > min) v -= unit;
        min = v;
    }
    m_minimumTick = min;

    // The unit is at least a tenth of the span, so there are at most 11
    // intervals here.
    double intervals = PlotUtils::FeqZero(unit) ? 0.0 : std::trunc((max - m_minimumTick) / unit);
    if (!(intervals >= 0.0)) intervals = 0.0;
    size_t n = static_cast<size_t>(intervals);
    if (m_autoScaleMax)
    {
        double last = m_minimumTick + static_cast<double>(n) * unit;
        if (!PlotUtils::Feq(max, last) && max > last)
        {
            ++n;
            last += unit;
        }
        max = last;
    }
    else
    {
        ++n;
        const double last = m_minimumTick + static_cast<double>(n) * unit;
        if (!PlotUtils::Feq(last, max) && last > max) --n;
    }
    m_tickCount = n + 1;

    m_labels.resize(m_tickCount);
    double v = m_minimumTick;
    for (size_t i = 0; i < m_tickCount; ++i)
    {
        m_labels[i] = std::fabs(v) < 0.001 * unit ? zvl::String("0") : zvl::String(v);
        v += unit;
    }
}

void PlotAxis::computeAutoScalingFromRangeLog()
{
    if (m_range.isUndefined()) m_range.set(0.1, 1.0);
    if (m_range.m_min > m_range.m_max) m_range.m_max = m_range.m_min;

    double lo = m_range.m_min;
    double hi = m_range.m_max;
    if (lo < 1e-30)
    {
        if (hi < 1e-30)
        {
            lo = 1e-10;
            hi = 1.0;
        }
        else
        {
            lo = 1e-30;
        }
    }
    // lo is at least 1e-30 and hi below 1e308 here, so both exponents are
    // small integers.
    const int first = static_cast<int>(std::floor(std::log10(lo)));
    const int last = static_cast<int>(std::ceil(std::log10(hi)));
    m_logMinimumValue = first;
    m_logLevelCount = last - first;
    m_tickCount = static_cast<size_t>(m_logLevelCount + 1);

    m_labels.resize(m_tickCount);
    for (size_t i = 0; i < m_tickCount; ++i)
    {
        m_labels[i] = zvl::String::number(std::pow(10.0, m_logMinimumValue + static_cast<int>(i)), 'g', 3);
    }
}

} // namespace plt
} // namespace qln
