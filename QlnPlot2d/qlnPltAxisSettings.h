#pragma once

// Axis appearance and ranges of one overlay plot; reached only through
// OverlayPlot::axisSettings() and living as long as the plot.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

namespace qln {
namespace plt {

class AxisSettingsPrivate;

class AxisSettings
{
public:
    AxisSettings();
    virtual ~AxisSettings();
    AxisSettings(const AxisSettings&) = delete;
    AxisSettings& operator=(const AxisSettings&) = delete;

    Color3f axisColor() const;
    void setAxisColor(const Color3f& color);
    Str xAxisTitle() const;
    void setXAxisTitle(const Str& title);
    Str yAxisTitle() const;
    void setYAxisTitle(const Str& title);
    Color3f gridLinesColor() const;
    void setGridLinesColor(const Color3f& color);
    [[nodiscard]] bool drawGridLines() const;
    void setDrawGridLines(bool draw);
    [[nodiscard]] bool showRangeInTitle() const;
    void setShowRangeInTitle(bool show);

    // One switch for both axes.
    [[nodiscard]] bool useAutoRange() const;
    void setUseAutoRange(bool useAutoRange);
    double xAxisRangeMinimum() const;
    double xAxisRangeMaximum() const;
    double yAxisRangeMinimum() const;
    double yAxisRangeMaximum() const;
    // Switches automatic range off on both axes, then fixes this axis's range.
    void setXAxisRange(double min, double max);
    void setYAxisRange(double min, double max);

    [[nodiscard]] bool xAxisUseLogarithmicScale() const;
    void setXAxisUseLogarithmicScale(bool useLog);
    [[nodiscard]] bool yAxisUseLogarithmicScale() const;
    void setYAxisUseLogarithmicScale(bool useLog);

    // Recomputes ranges and ticks, for instance after curves were changed.
    void forceRangeUpdate();

    internal::PimplPointerHolder<AxisSettingsPrivate> m_pimpl;
};

} // namespace plt
} // namespace qln
