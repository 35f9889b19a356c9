#pragma once

// One axis of a plot: its range, title and the tick data the drawing steps
// turn into tick marks, grid lines and labels. Linear axes get "nice" tick
// distances; logarithmic axes tick once per decade and count positions in
// decades above their first one.

#include "qlnPltDoubleMinMax.h"
#include "zvlString.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace plt {

class PlotAxis
{
public:
    PlotAxis();

    void reset();
    void resetAutoScaling();
    void resetAutoScaledRange();
    void updateRange(double min, double max) { m_range.update(min, max); }

    void setRange(const DoubleMinMax& range) { m_range = range; }
    const DoubleMinMax& range() const { return m_range; }
    double minValue() const { return m_range.m_min; }
    double maxValue() const { return m_range.m_max; }
    DoubleMinMax rangeLog() const { return DoubleMinMax(0.0, static_cast<double>(m_logLevelCount)); }

    double crossesAt() const { return m_crossesAt; }
    double crossesAtClamped(const DoubleMinMax& otherRange) const;

    void setTitle(const zvl::String& title) { m_title = title; }
    const zvl::String& title() const { return m_title; }
    [[nodiscard]] bool titleVisible() const { return m_titleVisible; }

    const std::vector<zvl::String>& labels() const { return m_labels; }
    size_t tickCount() const { return m_tickCount; }
    double minimumTick() const { return m_minimumTick; }
    double majorUnit() const { return m_majorUnit; }
    // The smallest distance between ticks a linear axis takes (0, the
    // default: none): an axis of whole numbers, such as state numbers, set
    // to 1 ticks on whole numbers only, however short its range. A unit
    // that is not a finite number above 0 sets none.
    double minimumMajorUnit() const { return m_minimumMajorUnit; }
    void setMinimumMajorUnit(double unit);
    [[nodiscard]] bool labelsVisible() const { return m_labelsVisible; }
    [[nodiscard]] bool majorTicksVisible() const { return m_majorTicksVisible; }

    [[nodiscard]] bool gridLinesVisible() const { return m_gridLinesVisible; }
    void setGridLinesVisible(bool visible) { m_gridLinesVisible = visible; }

    [[nodiscard]] bool useLogarithmicScale() const { return m_useLogarithmicScale; }
    void setUseLogarithmicScale(bool useLog) { m_useLogarithmicScale = useLog; }
    int logMinimumValue() const { return m_logMinimumValue; }
    int logLevelCount() const { return m_logLevelCount; }

    [[nodiscard]] bool autoScaleMin() const { return m_autoScaleMin; }
    [[nodiscard]] bool autoScaleMax() const { return m_autoScaleMax; }
    void setAutoScaleMin(bool autoScale) { m_autoScaleMin = autoScale; }
    void setAutoScaleMax(bool autoScale) { m_autoScaleMax = autoScale; }

    void computeAutoScalingFromRange();
    void computeAutoScalingFromRangeLog();

private:
    DoubleMinMax m_range;
    int m_logMinimumValue;
    int m_logLevelCount;
    zvl::String m_title;
    std::vector<zvl::String> m_labels;
    double m_crossesAt;
    double m_majorUnit;
    double m_minimumMajorUnit;
    double m_minimumTick;
    size_t m_tickCount;
    bool m_useLogarithmicScale;
    bool m_labelsVisible;
    bool m_majorTicksVisible;
    bool m_gridLinesVisible;
    bool m_titleVisible;
    bool m_autoScaleMin;
    bool m_autoScaleMax;
};

} // namespace plt
} // namespace qln
