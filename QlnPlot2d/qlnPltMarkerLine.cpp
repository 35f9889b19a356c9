/*
 * Reads and writes the x part of the plot's marker line data through the back pointer that the
 * OverlayPlotPrivate constructor sets, so no copy is kept here. Setters only store; Plot::render
 * looks at the data on its next pass, and only when the plot area fits and a curve exists.
 */
#include "qlnPltMarkerLine.h"

#include "qlnConvert.h"
#include "qlnPltMarkerLine_p.h"
#include "qlnPltOverlayPlot_p.h"

namespace qln {
namespace plt {

namespace {

PlotXYMarkerLines& pltMarkerLines(const MarkerLinePrivate& marker)
{
    return marker.m_overlayPlotPrivate->m_plot->markerLines();
}

} // namespace

MarkerLine::MarkerLine() : m_pimpl(new MarkerLinePrivate) {}

MarkerLine::~MarkerLine() = default;

double MarkerLine::value() const
{
    return pltMarkerLines(*m_pimpl).m_xValue;
}

void MarkerLine::setValue(double value)
{
    pltMarkerLines(*m_pimpl).m_xValue = value;
}

bool MarkerLine::drawLine() const
{
    return pltMarkerLines(*m_pimpl).m_drawX;
}

void MarkerLine::setDrawLine(bool draw)
{
    pltMarkerLines(*m_pimpl).m_drawX = draw;
}

Color3f MarkerLine::color() const
{
    return Convert::toColor3f(pltMarkerLines(*m_pimpl).m_color);
}

void MarkerLine::setColor(const Color3f& color)
{
    pltMarkerLines(*m_pimpl).m_color = Convert::toZvlColor3f(color);
}

} // namespace plt
} // namespace qln
