/*
 * Puts the public plot interface in front of one Plot renderer: calls pass straight through, with
 * strings, colours and fonts converted on the way. The axis settings and the marker line sit in
 * the same private object and reach the same Plot through back pointers, so all three interfaces
 * act on one state. Curves live inside the Plot, and the pointers handed out point into its
 * container. Adding or removing a curve recomputes the axes, while changing one through its
 * pointer does not.
 */
#include "qlnPltOverlayPlot.h"

#include "qlnConvert.h"
#include "qlnPltOverlayPlot_p.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnVisFont.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <utility>

namespace qln {
namespace plt {

namespace {

const char* const g_pltInvalidColorMessage = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";

} // namespace

// Both helpers keep a raw pointer to this object, so it must stay at one address. Their deleted
// copy operations also rule out copying this class.
OverlayPlotPrivate::OverlayPlotPrivate(zvl::Font* font) : m_plot(new Plot(font))
{
    m_axisSettings.m_pimpl->m_overlayPlotPrivate = this;
    m_markerLine.m_pimpl->m_overlayPlotPrivate = this;
}

OverlayPlot::OverlayPlot(vis::Font* font)
{
    // Where execution goes on after the failed assertion, the plot is still built, so m_pimpl is
    // set for all other methods.
    ZVL_ASSERT_MSG(font, "A valid font must be specified");
    // Without a font the plot draws no text.
    m_pimpl.reset(new OverlayPlotPrivate(font ? font->internal_zvlFont() : nullptr));
}

OverlayPlot::~OverlayPlot() = default;

unsigned int OverlayPlot::width() const
{
    // This is the requested size that setSize stores, not the size of the last render, which the
    // caller of render passes in.
    return m_pimpl->m_plot->sizeHint().x();
}

unsigned int OverlayPlot::height() const
{
    return m_pimpl->m_plot->sizeHint().y();
}

void OverlayPlot::setSize(unsigned int width, unsigned int height)
{
    m_pimpl->m_plot->setSize(zvl::Vector2<unsigned int>(width, height));
}

int OverlayPlot::priority() const
{
    return m_pimpl->m_plot->priority();
}

void OverlayPlot::setPriority(int priority)
{
    m_pimpl->m_plot->setPriority(priority);
}

zvl::OverlayItem* OverlayPlot::internal_zvlOverlayItem()
{
    return m_pimpl->m_plot.p();
}

Str OverlayPlot::title() const
{
    return Convert::toStr(m_pimpl->m_plot->title());
}

void OverlayPlot::setTitle(const Str& title)
{
    m_pimpl->m_plot->setTitle(Convert::toZvlString(title));
}

bool OverlayPlot::drawBackground() const
{
    return m_pimpl->m_plot->drawBackground();
}

void OverlayPlot::setDrawBackground(bool draw)
{
    m_pimpl->m_plot->setDrawBackground(draw);
}

Color3f OverlayPlot::backgroundColor() const
{
    // The plot keeps colour and opacity in one four-component value; the fourth is left out here
    // and read by backgroundOpacity.
    const zvl::Color4f& c = m_pimpl->m_plot->backgroundColor();
    return Color3f(c.r(), c.g(), c.b());
}

void OverlayPlot::setBackgroundColor(const Color3f& color)
{
    ZVL_ASSERT_MSG(color.isValid(), g_pltInvalidColorMessage);
    // The opacity is read first and put back, so a background at 0.5 stays at 0.5 when only its
    // colour changes.
    const float opacity = m_pimpl->m_plot->backgroundColor().a();
    m_pimpl->m_plot->setBackgroundColor(zvl::Color4f(color.r(), color.g(), color.b(), opacity));
}

float OverlayPlot::backgroundOpacity() const
{
    return m_pimpl->m_plot->backgroundColor().a();
}

void OverlayPlot::setBackgroundOpacity(float opacity)
{
    // Changes a copy and hands it back through the setter, which keeps the colour. The opacity
    // goes in as given, without a range check.
    zvl::Color4f c = m_pimpl->m_plot->backgroundColor();
    c.a() = opacity;
    m_pimpl->m_plot->setBackgroundColor(c);
}

bool OverlayPlot::drawBorder() const
{
    return m_pimpl->m_plot->drawBorder();
}

void OverlayPlot::setDrawBorder(bool draw)
{
    m_pimpl->m_plot->setDrawBorder(draw);
}

Color3f OverlayPlot::borderColor() const
{
    return Convert::toColor3f(m_pimpl->m_plot->borderColor());
}

void OverlayPlot::setBorderColor(const Color3f& color)
{
    ZVL_ASSERT_MSG(color.isValid(), g_pltInvalidColorMessage);
    m_pimpl->m_plot->setBorderColor(Convert::toZvlColor3f(color));
}

float OverlayPlot::borderWidth() const
{
    return m_pimpl->m_plot->borderWidth();
}

void OverlayPlot::setBorderWidth(float width)
{
    m_pimpl->m_plot->setBorderWidth(width);
}

Color3f OverlayPlot::textColor() const
{
    return Convert::toColor3f(m_pimpl->m_plot->axisTextColor());
}

void OverlayPlot::setTextColor(const Color3f& color)
{
    ZVL_ASSERT_MSG(color.isValid(), g_pltInvalidColorMessage);
    m_pimpl->m_plot->setAxisTextColor(Convert::toZvlColor3f(color));
}

void OverlayPlot::setFont(vis::Font* font)
{
    // Leaves the method on null, so the font can be dereferenced below. The second argument is
    // empty because there is no value to return.
    ZVL_ASSERT_RETURN(font, );
    m_pimpl->m_plot->setFont(font->internal_zvlFont());
}

bool OverlayPlot::drawCurveLegend() const
{
    return m_pimpl->m_plot->drawCurveLegend();
}

void OverlayPlot::setDrawCurveLegend(bool draw)
{
    m_pimpl->m_plot->setDrawCurveLegend(draw);
}

OverlayPlot::LegendPosition OverlayPlot::curveLegendPosition() const
{
    // Whatever is not BELOW reads as RIGHT.
    return m_pimpl->m_plot->curveLegendPosition() == PlotCurveLegend::BELOW ? BELOW : RIGHT;
}

void OverlayPlot::setCurveLegendPosition(LegendPosition position)
{
    // A number cast to the enum that matches neither value is ignored, and the position stays as
    // it was.
    if (position == RIGHT) m_pimpl->m_plot->setCurveLegendPostion(PlotCurveLegend::RIGHT);
    else if (position == BELOW) m_pimpl->m_plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
}

AxisSettings* OverlayPlot::axisSettings()
{
    // The settings reach the plot only through this back pointer, so a wrong one would send their
    // calls to another plot or to none.
    ZVL_ASSERT_AS(m_pimpl->m_axisSettings.m_pimpl->m_overlayPlotPrivate == m_pimpl.get(),
                  "m_axisSettings.m_pimpl->m_overlayPlotPrivate == this");
    return &m_pimpl->m_axisSettings;
}

const AxisSettings* OverlayPlot::axisSettings() const
{
    ZVL_ASSERT_AS(m_pimpl->m_axisSettings.m_pimpl->m_overlayPlotPrivate == m_pimpl.get(),
                  "m_axisSettings.m_pimpl->m_overlayPlotPrivate == this");
    return &m_pimpl->m_axisSettings;
}

MarkerLine* OverlayPlot::markerLine()
{
    ZVL_ASSERT_AS(m_pimpl->m_markerLine.m_pimpl->m_overlayPlotPrivate == m_pimpl.get(),
                  "m_markerLine.m_pimpl->m_overlayPlotPrivate == this");
    return &m_pimpl->m_markerLine;
}

const MarkerLine* OverlayPlot::markerLine() const
{
    ZVL_ASSERT_AS(m_pimpl->m_markerLine.m_pimpl->m_overlayPlotPrivate == m_pimpl.get(),
                  "m_markerLine.m_pimpl->m_overlayPlotPrivate == this");
    return &m_pimpl->m_markerLine;
}

Curve* OverlayPlot::addCurve(const Str& title, std::vector<double> xValues, std::vector<double> yValues)
{
    // Tested before the plot is touched: on failure no curve is added, the values are dropped and
    // the caller gets null, so the result needs a check before use.
    if (!Plot2dComponent::isInitialized())
    {
        static const char* const s_pltNotInitialized = "Plot2d component has not been properly initialized.";
        ZVL_FAIL_MSG(s_pltNotInitialized);
        zvl::Logger* logger = zvl::LogManager::instance()->logger("qln.comp.Plot2d");
        // Both a missing logger and a disabled error level are ruled out before logging.
        if (logger && logger->isErrorEnabled()) logger->error(s_pltNotInitialized, ZVL_CODE_LOCATION);
        return nullptr;
    }
    return m_pimpl->m_plot->addCurve(title, std::move(xValues), std::move(yValues));
}

size_t OverlayPlot::curveCount() const
{
    return m_pimpl->m_plot->curveCount();
}

Curve* OverlayPlot::curve(size_t index)
{
    return &m_pimpl->m_plot->curve(index);
}

const Curve* OverlayPlot::curve(size_t index) const
{
    // Going through a const reference makes sure that the const overload of Plot::curve is chosen.
    const Plot& plot = *m_pimpl->m_plot;
    return &plot.curve(index);
}

void OverlayPlot::removeCurve(size_t index)
{
    // Later curves move down by one, so several are best removed from the highest index down. Each
    // keeps its colour, which is stored in the curve.
    m_pimpl->m_plot->removeCurve(index);
}

void OverlayPlot::removeAllCurves()
{
    m_pimpl->m_plot->removeAllCurves();
}

double OverlayPlot::xValuesMinimum() const
{
    return m_pimpl->m_plot->xValuesMinimum();
}

double OverlayPlot::xValuesMaximum() const
{
    return m_pimpl->m_plot->xValuesMaximum();
}

double OverlayPlot::yValuesMinimum() const
{
    return m_pimpl->m_plot->yValuesMinimum();
}

double OverlayPlot::yValuesMaximum() const
{
    return m_pimpl->m_plot->yValuesMaximum();
}

} // namespace plt
} // namespace qln
