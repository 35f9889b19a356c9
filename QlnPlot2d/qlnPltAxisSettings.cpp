/*
 * Forwards each axis setting to the renderer of the overlay plot that contains these settings; no
 * value is kept here, so a getter reads what the plot holds at that moment. Every call runs
 * through the back pointer that the OverlayPlotPrivate constructor sets, so nothing may be called
 * before that. Setters that touch ranges or scales finish with Plot::updateAxis, which recomputes
 * both axes and marks the layout as dirty. The other setters hand their value over without that
 * call.
 */
#include "qlnPltAxisSettings.h"

#include "qlnConvert.h"
#include "qlnPltAxisSettings_p.h"
#include "qlnPltOverlayPlot_p.h"
#include "zvlAssert.h"

namespace qln {
namespace plt {

namespace {

// The back pointer is followed without a check: it is null in settings that no plot contains, so
// only objects obtained from an overlay plot may be used.
Plot& pltAxisSettingsPlot(const AxisSettingsPrivate& settings)
{
    return *settings.m_overlayPlotPrivate->m_plot;
}

const char* const g_pltAxisInvalidColorMessage =
    "Invalid color specified. All components must be in the 0.0 to 1.0 range.";

} // namespace

AxisSettings::AxisSettings() : m_pimpl(new AxisSettingsPrivate) {}

AxisSettings::~AxisSettings() = default;

Color3f AxisSettings::axisColor() const
{
    return Convert::toColor3f(pltAxisSettingsPlot(*m_pimpl).axisColor());
}

void AxisSettings::setAxisColor(const Color3f& color)
{
    ZVL_ASSERT_MSG(color.isValid(), g_pltAxisInvalidColorMessage);
    pltAxisSettingsPlot(*m_pimpl).setAxisColor(Convert::toZvlColor3f(color));
}

Str AxisSettings::xAxisTitle() const
{
    return Convert::toStr(pltAxisSettingsPlot(*m_pimpl).xAxis().title());
}

void AxisSettings::setXAxisTitle(const Str& title)
{
    pltAxisSettingsPlot(*m_pimpl).xAxis().setTitle(Convert::toZvlString(title));
}

Str AxisSettings::yAxisTitle() const
{
    return Convert::toStr(pltAxisSettingsPlot(*m_pimpl).yAxis().title());
}

void AxisSettings::setYAxisTitle(const Str& title)
{
    pltAxisSettingsPlot(*m_pimpl).yAxis().setTitle(Convert::toZvlString(title));
}

Color3f AxisSettings::gridLinesColor() const
{
    return Convert::toColor3f(pltAxisSettingsPlot(*m_pimpl).gridLinesColor());
}

void AxisSettings::setGridLinesColor(const Color3f& color)
{
    ZVL_ASSERT_MSG(color.isValid(), g_pltAxisInvalidColorMessage);
    pltAxisSettingsPlot(*m_pimpl).setGridLinesColor(Convert::toZvlColor3f(color));
}

bool AxisSettings::drawGridLines() const
{
    return pltAxisSettingsPlot(*m_pimpl).drawGridLines();
}

void AxisSettings::setDrawGridLines(bool draw)
{
    pltAxisSettingsPlot(*m_pimpl).setDrawGridLines(draw);
}

bool AxisSettings::showRangeInTitle() const
{
    return pltAxisSettingsPlot(*m_pimpl).showMinMaxOnAxes();
}

void AxisSettings::setShowRangeInTitle(bool show)
{
    pltAxisSettingsPlot(*m_pimpl).setShowMinMaxOnAxes(show);
}

bool AxisSettings::useAutoRange() const
{
    // One flag answers for all four, because setUseAutoRange gives both ends of both axes the same
    // value.
    return pltAxisSettingsPlot(*m_pimpl).xAxis().autoScaleMax();
}

void AxisSettings::setUseAutoRange(bool useAutoRange)
{
    Plot& plot = pltAxisSettingsPlot(*m_pimpl);
    for (PlotAxis* axis : {&plot.xAxis(), &plot.yAxis()})
    {
        axis->setAutoScaleMin(useAutoRange);
        axis->setAutoScaleMax(useAutoRange);
    }
    // The flags come first because this call recomputes the scaling. With true the curve extents
    // are fed to the axes, with false they are left out.
    plot.updateAxis(useAutoRange);
}

double AxisSettings::xAxisRangeMinimum() const
{
    return pltAxisSettingsPlot(*m_pimpl).xAxis().minValue();
}

double AxisSettings::xAxisRangeMaximum() const
{
    return pltAxisSettingsPlot(*m_pimpl).xAxis().maxValue();
}

double AxisSettings::yAxisRangeMinimum() const
{
    return pltAxisSettingsPlot(*m_pimpl).yAxis().minValue();
}

double AxisSettings::yAxisRangeMaximum() const
{
    return pltAxisSettingsPlot(*m_pimpl).yAxis().maxValue();
}

void AxisSettings::setXAxisRange(double min, double max)
{
    // This also takes the y axis out of automatic range, and it has to come before setRange. The
    // final updateAxis(false) then recomputes the ticks without letting the curve extents widen
    // the range just set.
    setUseAutoRange(false);
    Plot& plot = pltAxisSettingsPlot(*m_pimpl);
    plot.xAxis().setRange(DoubleMinMax(min, max));
    plot.updateAxis(false);
}

void AxisSettings::setYAxisRange(double min, double max)
{
    setUseAutoRange(false);
    Plot& plot = pltAxisSettingsPlot(*m_pimpl);
    plot.yAxis().setRange(DoubleMinMax(min, max));
    plot.updateAxis(false);
}

bool AxisSettings::xAxisUseLogarithmicScale() const
{
    return pltAxisSettingsPlot(*m_pimpl).xAxis().useLogarithmicScale();
}

void AxisSettings::setXAxisUseLogarithmicScale(bool useLog)
{
    Plot& plot = pltAxisSettingsPlot(*m_pimpl);
    plot.xAxis().setUseLogarithmicScale(useLog);
    // updateAxis picks the logarithmic or the linear computation from the axis flag, so it has to
    // run after the flag has changed.
    plot.updateAxis(true);
}

bool AxisSettings::yAxisUseLogarithmicScale() const
{
    return pltAxisSettingsPlot(*m_pimpl).yAxis().useLogarithmicScale();
}

void AxisSettings::setYAxisUseLogarithmicScale(bool useLog)
{
    Plot& plot = pltAxisSettingsPlot(*m_pimpl);
    plot.yAxis().setUseLogarithmicScale(useLog);
    plot.updateAxis(true);
}

void AxisSettings::forceRangeUpdate()
{
    // A curve changed through its own setValues updates only its own extents and does not tell the
    // plot, so this call is needed to bring the axes in line. Adding or removing curves does it
    // already.
    pltAxisSettingsPlot(*m_pimpl).updateAxis(true);
}

} // namespace plt
} // namespace qln
