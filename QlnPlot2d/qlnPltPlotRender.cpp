// The frame, grid lines, axes, tick labels and titles of a plot. Every step
// rebuilds its geometry from the plot's current fields in overlay pixels and
// issues one draw call (or one pass per text drawer); nothing is cached
// between frames.

#include "qlnPltPlot.h"

#include "qlnPltPlotGLPass.h"
#include "qlnPltPlotUtils.h"
#include "zvlCamera.h"
#include "zvlFont.h"
#include "zvlMatrixState.h"
#include "zvlOpenGLFunctions.h"
#include "zvlRenderStateBlending.h"
#include "zvlTextDrawer.h"

#include <vector>

namespace qln {
namespace plt {

namespace {

// First tick and tick step of an axis in its drawn units, as floats.
void pltTickStart(const PlotAxis& axis, float* first, float* step)
{
    // A logarithmic axis is drawn in decades above its minimum exponent, so its ticks lie at 0, 1,
    // 2 and so on. With a minimum exponent of -2, position 0 stands for 0.01 and position 1 for
    // 0.1.
    if (axis.useLogarithmicScale())
    {
        *first = 0.0f;
        *step = 1.0f;
    }
    else
    {
        *first = static_cast<float>(axis.minimumTick());
        *step = static_cast<float>(axis.majorUnit());
    }
}

} // namespace

// Takes axis units as drawn: for a logarithmic axis the caller passes decades above the minimum
// exponent, not the raw value. Both viewports must hold the current layout, or every step built on
// this method lands in the wrong place.
zvl::Vector2<float> Plot::mapDataToOverlay(float x, float y) const
{
    return m_layoutInfo.m_overlayViewPort.mapCoord(x, y, m_layoutInfo.m_dataViewPort);
}

// Each axis stores where it crosses the other one, so the x coordinate comes from the y axis,
// clamped to the x range, and the other way round. cx and cy are in axis units, while the returned
// point is in overlay pixels.
zvl::Vector2<float> Plot::crossingPoint(float* cx, float* cy) const
{
    *cx = static_cast<float>(m_yAxis.crossesAtClamped(drawnRange(m_xAxis)));
    *cy = static_cast<float>(m_xAxis.crossesAtClamped(drawnRange(m_yAxis)));
    return mapDataToOverlay(*cx, *cy);
}

void Plot::renderBackgroundAndBorder(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                                     const zvl::Vector2<unsigned int>& size, bool software)
{
    PlotGLPass pass(oglContext, software);
    if (!pass.isUsable()) return;
    const float w = static_cast<float>(size.x());
    const float h = static_cast<float>(size.y());
    // The background's quad, then the border's loop: a line is as wide as
    // the border on both sides of its centre, so the loop lies half the
    // width inside the box and the border's outer pixels are the box's
    // edge pixels (a width of 3 on pixel centres: 1.5 from the edge).
    const float b = 0.5f * m_borderWidth;
    // Vertices 0 to 3 are the background and 4 to 7 the border, which the two draws below select
    // by their first index. For a box 200 wide with a border of 3, the background runs from 1 to
    // 199 and the border's centre line from 1.5 to 198.5.
    const float vertices[24] = {1.0f, 1.0f,  0.0f, w - 1.0f, 1.0f,  0.0f, w - 1.0f, h - 1.0f, 0.0f, 1.0f, h - 1.0f, 0.0f,
                                b,    b,     0.0f, w - b,    b,     0.0f, w - b,    h - b,    0.0f, b,    h - b,    0.0f};
    pass.setupPixelCamera(position, size);
    pass.applyDepthAndViewport(true);
    pass.prepare(vertices);

    if (m_drawBackground)
    {
        // An opaque background is drawn without touching the blending state. Otherwise the default
        // state is applied again right after the quad, so that the border and later steps don't
        // inherit the transparency set-up.
        const bool blend = m_backgroundColor.a() != 1.0f;
        if (blend)
        {
            zvl::RenderStateBlending blending;
            blending.configureTransparencyBlending();
            blending.applyOpenGL(oglContext);
        }
        pass.setColor(m_backgroundColor);
        pass.drawArrays(GL_TRIANGLE_FAN, vertices, 0, 4);
        if (blend) zvl::RenderStateBlending().applyOpenGL(oglContext);
    }
    if (m_drawBorder)
    {
        pass.setColor(m_borderColor);
        pass.setLineWidth(m_borderWidth);
        pass.drawArrays(GL_LINE_LOOP, vertices, 4, 4);
        // Line width is context state that outlives this pass, so it goes back to 1 for whatever
        // draws next.
        pass.setLineWidth(1.0f);
    }
}

void Plot::renderGridlines(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                           const zvl::Vector2<unsigned int>& size, bool software)
{
    PlotGLPass pass(oglContext, software);
    if (!pass.isUsable()) return;
    // A hidden grid counts as zero ticks, which empties its loop below without a separate branch.
    const size_t xTicks = m_xAxis.gridLinesVisible() ? m_xAxis.tickCount() : 0;
    const size_t yTicks = m_yAxis.gridLinesVisible() ? m_yAxis.tickCount() : 0;
    std::vector<float> vertices;
    // Each line needs two vertices of three floats: 5 x ticks and 4 y ticks make 54 floats.
    vertices.reserve(6 * (xTicks + yTicks));
    const DoubleMinMax xr = drawnRange(m_xAxis);
    const DoubleMinMax yr = drawnRange(m_yAxis);
    auto addVertex = [&vertices](const zvl::Vector2<float>& p) { vertices.insert(vertices.end(), {p.x(), p.y(), 0.0f}); };
    float t = 0.0f;
    float step = 0.0f;
    pltTickStart(m_xAxis, &t, &step);
    // The position is summed up in float from the first tick. renderAxis and renderAxisLabels step
    // in the same way, so grid lines, tick marks and labels share the same rounding and stay
    // aligned; a change to one loop has to be made in all three.
    for (size_t i = 0; i < xTicks; ++i, t += step)
    {
        addVertex(mapDataToOverlay(t, static_cast<float>(yr.m_min)));
        addVertex(mapDataToOverlay(t, static_cast<float>(yr.m_max)));
    }
    pltTickStart(m_yAxis, &t, &step);
    for (size_t i = 0; i < yTicks; ++i, t += step)
    {
        addVertex(mapDataToOverlay(static_cast<float>(xr.m_min), t));
        addVertex(mapDataToOverlay(static_cast<float>(xr.m_max), t));
    }
    const int count = static_cast<int>(vertices.size() / 3);

    pass.setupPixelCamera(position, size);
    pass.applyDepthAndViewport(true);
    // The pointer is taken only after the last insert, since growing the vector could move its
    // storage. If both grids are hidden, count is 0 and drawArrays returns at once.
    pass.prepare(vertices.data());
    zvl::OpenGLFunctions* gl = pass.gl();
    zvl::OpenGLFunctionsFF* ff = pass.ff();
    pass.setColor(m_gridLinesColor);
    gl->glLineWidth(m_gridLineWidth);
    // Dotted wherever the context offers line stipple.
    if (ff)
    {
        ff->glLineStipple(1, 0xAAAA);
        gl->glEnable(GL_LINE_STIPPLE);
    }
    pass.drawArrays(GL_LINES, vertices.data(), 0, count);
    gl->glLineWidth(1.0f);
    // Stipple left enabled would make the axes, curves and other lines drawn later dotted as well.
    if (ff) gl->glDisable(GL_LINE_STIPPLE);
}

void Plot::renderAxis(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                      const zvl::Vector2<unsigned int>& size, bool software)
{
    PlotGLPass pass(oglContext, software);
    if (!pass.isUsable()) return;
    const DoubleMinMax xr = drawnRange(m_xAxis);
    const DoubleMinMax yr = drawnRange(m_yAxis);
    // a and b are opposite corners of the drawn ranges in overlay pixels. Together with the
    // crossing point p they give both axis lines: the x axis runs from a.x to b.x at height p.y,
    // the y axis from a.y to b.y at p.x.
    const zvl::Vector2<float> a = mapDataToOverlay(static_cast<float>(xr.m_min), static_cast<float>(yr.m_min));
    const zvl::Vector2<float> b = mapDataToOverlay(static_cast<float>(xr.m_max), static_cast<float>(yr.m_max));
    float cx = 0.0f;
    float cy = 0.0f;
    const zvl::Vector2<float> p = crossingPoint(&cx, &cy);
    const size_t xTicks = m_xAxis.majorTicksVisible() ? m_xAxis.tickCount() : 0;
    const size_t yTicks = m_yAxis.majorTicksVisible() ? m_yAxis.tickCount() : 0;
    std::vector<float> vertices;
    // Four vertices for the two axis lines plus two per tick mark, at three floats each.
    vertices.reserve(3 * (4 + 2 * (xTicks + yTicks)));
    auto addVertex = [&vertices](float x, float y) { vertices.insert(vertices.end(), {x, y, 0.0f}); };
    addVertex(a.x(), p.y());
    addVertex(b.x(), p.y());
    addVertex(p.x(), a.y());
    addVertex(p.x(), b.y());
    // Halved as a float, so an odd length stays centred on the axis: 5 gives 2.5 pixels on each
    // side.
    const float halfTick = static_cast<float>(m_tickLength) / 2.0f;
    float t = 0.0f;
    float step = 0.0f;
    pltTickStart(m_xAxis, &t, &step);
    for (size_t i = 0; i < xTicks; ++i, t += step)
    {
        // Only q.x is used; the mark's height comes from p.y, because ticks sit on the axis line
        // wherever it crosses. The y loop below mirrors this with q.y and p.x.
        const zvl::Vector2<float> q = mapDataToOverlay(t, 0.0f);
        addVertex(q.x(), p.y() - halfTick);
        addVertex(q.x(), p.y() + halfTick);
    }
    pltTickStart(m_yAxis, &t, &step);
    for (size_t i = 0; i < yTicks; ++i, t += step)
    {
        const zvl::Vector2<float> q = mapDataToOverlay(0.0f, t);
        addVertex(p.x() - halfTick, q.y());
        addVertex(p.x() + halfTick, q.y());
    }

    pass.setupPixelCamera(position, size);
    pass.applyDepthAndViewport(true);
    pass.prepare(vertices.data());
    pass.setColor(m_axisColor);
    pass.setLineWidth(m_axisLineWidth);
    pass.drawArrays(GL_LINES, vertices.data(), 0, static_cast<int>(vertices.size() / 3));
    pass.setLineWidth(1.0f);
}

void Plot::renderAxisLabels(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                            const zvl::Vector2<unsigned int>& size, bool software)
{
    // Without a font there is nothing to draw, and the tick marks from renderAxis stand alone.
    if (m_font.isNull()) return;
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    PlotGLPass::configurePixelCamera(camera.p(), position, size);

    zvl::ref<zvl::TextDrawer> xDrawer = new zvl::TextDrawer(m_font.p());
    xDrawer->setTextColor(m_axisTextColor);
    xDrawer->setVerticalAlignment(0);
    xDrawer->setHorizontalAlignment(1);
    xDrawer->setRelativeOffset(zvl::Vec2d(-0.5, 0.0));
    zvl::ref<zvl::TextDrawer> yDrawer = new zvl::TextDrawer(m_font.p());
    yDrawer->setTextColor(m_axisTextColor);
    yDrawer->setVerticalAlignment(0);
    yDrawer->setHorizontalAlignment(2);
    yDrawer->setRelativeOffset(zvl::Vec2d(-1.0, 0.5));

    float cx = 0.0f;
    float cy = 0.0f;
    const zvl::Vector2<float> p = crossingPoint(&cx, &cy);
    // Distance from the axis line to the label's anchor. It is larger than the half tick drawn by
    // renderAxis: a tick length of 6 gives 6 / 1.5 + 2 = 6 pixels, against a half tick of 3.
    const float d = static_cast<float>(m_tickLength) / 1.5f + 2.0f;
    const DoubleMinMax xr = drawnRange(m_xAxis);
    const DoubleMinMax yr = drawnRange(m_yAxis);

    // The tick where the other axis passes through gets no label unless that
    // axis runs along the plot area's edge.
    const bool allX = PlotUtils::Feq(yr.m_min, static_cast<double>(cy));
    float t = 0.0f;
    float step = 0.0f;
    pltTickStart(m_xAxis, &t, &step);
    // Labels are matched to ticks by index, and the smaller count keeps the loop inside the label
    // list if it is shorter than the tick count.
    const size_t xCount = std::min(m_xAxis.tickCount(), m_xAxis.labels().size());
    for (size_t i = 0; i < xCount; ++i, t += step)
    {
        // Skipping a label still advances t, because the step is added in the loop header, so the
        // labels after it keep their places.
        if (!allX && PlotUtils::Feq(static_cast<double>(t), static_cast<double>(cx))) continue;
        xDrawer->addText(m_xAxis.labels()[i], zvl::Vec2f(mapDataToOverlay(t, 0.0f).x(), p.y() - d));
    }
    // The same rule for the y labels: if the y axis stands at the left end of the x range, the
    // tick at the crossing keeps its label.
    const bool allY = PlotUtils::Feq(xr.m_min, static_cast<double>(cx));
    pltTickStart(m_yAxis, &t, &step);
    const size_t yCount = std::min(m_yAxis.tickCount(), m_yAxis.labels().size());
    for (size_t i = 0; i < yCount; ++i, t += step)
    {
        if (!allY && PlotUtils::Feq(static_cast<double>(t), static_cast<double>(cy))) continue;
        yDrawer->addText(m_yAxis.labels()[i], zvl::Vec2f(p.x() - d, mapDataToOverlay(0.0f, t).y()));
    }
    const zvl::MatrixState matrixState(*camera);
    xDrawer->render(oglContext, matrixState, software);
    yDrawer->render(oglContext, matrixState, software);
}

// The minimum and maximum come from the values range passed in, not from the drawn range. Callers
// measure the returned string, so the longer text is centred as a whole.
zvl::String Plot::axisTitleText(const PlotAxis& axis, const DoubleMinMax& valuesRange) const
{
    if (!m_showMinMaxOnAxes) return axis.title();
    return zvl::String("%1 (min: %2, max: %3)")
        .arg(axis.title(), 0, L' ')
        .arg(valuesRange.m_min, 0, 'g', -1, L' ')
        .arg(valuesRange.m_max, 0, 'g', -1, L' ');
}

void Plot::renderAxisTitles(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                            const zvl::Vector2<unsigned int>& size, bool software)
{
    if (m_font.isNull()) return;
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    PlotGLPass::configurePixelCamera(camera.p(), position, size);
    zvl::ref<zvl::TextDrawer> xDrawer = new zvl::TextDrawer(m_font.p());
    xDrawer->setTextColor(m_axisTextColor);
    zvl::ref<zvl::TextDrawer> yDrawer = new zvl::TextDrawer(m_font.p());
    yDrawer->setTextColor(m_axisTextColor);
    yDrawer->setTextOrientation(1);

    const ViewPort2D& overlay = m_layoutInfo.m_overlayViewPort;
    const ViewPort2D& plotArea = m_layoutInfo.m_plotAreaViewPort;
    if (m_xAxis.titleVisible())
    {
        // The text is built before its position, since its measured width is needed to centre it.
        const zvl::String text = axisTitleText(m_xAxis, m_xValuesRange);
        const zvl::Vector2<unsigned int> e = textExtent(text);
        const zvl::Vector2<float> a = overlay.mapCoord(plotArea.clipLeft(), 0.0f, plotArea);
        // Centres the text under the plot area, not under the whole overlay. A plot area starting
        // at 60 and 400 wide with a text 100 wide gives 60 + 200 - 50 = 210.
        const float x = a.x() + static_cast<float>(plotArea.m_size.x()) / 2.0f - static_cast<float>(e.x()) / 2.0f;
        float y = overlay.clipBottom() + 5.0f + 2.0f;
        if (m_drawCurveLegend && m_curveLegend.m_position == PlotCurveLegend::BELOW)
        {
            // renderCurveLegend puts the legend's lower edge 7 pixels above the overlay's bottom,
            // the same offset as this title has without a legend. Moving the title up by the
            // legend's height plus 8 leaves a gap of 8 pixels: for a height of 30, the legend ends
            // at 37 and the title starts at 45. Change both offsets together.
            y += static_cast<float>(m_curveLegend.m_extent.y()) + 8.0f;
        }
        xDrawer->addText(text, zvl::Vec2f(x, y));
    }
    if (m_yAxis.titleVisible())
    {
        const zvl::String text = axisTitleText(m_yAxis, m_yValuesRange);
        const zvl::Vector2<unsigned int> e = textExtent(text);
        const zvl::Vector2<float> a = overlay.mapCoord(0.0f, plotArea.clipBottom(), plotArea);
        // The text runs along the y axis, so its extents swap roles: the height e.y shifts it
        // horizontally and the width e.x centres it vertically. For an extent of 80 by 12 and an
        // overlay starting at 0, x is 5 + 12 + 2 = 19.
        const float x = overlay.clipLeft() + 5.0f + static_cast<float>(e.y()) + 2.0f;
        const float y = a.y() + static_cast<float>(plotArea.m_size.y()) / 2.0f - static_cast<float>(e.x()) / 2.0f;
        yDrawer->addText(text, zvl::Vec2f(x, y));
    }
    const zvl::MatrixState matrixState(*camera);
    xDrawer->render(oglContext, matrixState, software);
    yDrawer->render(oglContext, matrixState, software);
}

void Plot::renderPlotTitle(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                           const zvl::Vector2<unsigned int>& size, bool software)
{
    if (!m_drawPlotTitle || m_title.isEmpty() || m_font.isNull()) return;
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    PlotGLPass::configurePixelCamera(camera.p(), position, size);
    zvl::ref<zvl::TextDrawer> drawer = new zvl::TextDrawer(m_font.p());
    drawer->setTextColor(m_axisTextColor);
    const ViewPort2D& overlay = m_layoutInfo.m_overlayViewPort;
    const ViewPort2D& plotArea = m_layoutInfo.m_plotAreaViewPort;
    const zvl::Vector2<unsigned int> e = textExtent(m_title);
    const zvl::Vector2<float> a = overlay.mapCoord(plotArea.clipLeft(), 0.0f, plotArea);
    // The title starts at the plot area's left edge instead of being centred. Its height is
    // subtracted from the overlay's top: a top of 300 and a text height of 14 give y = 279.
    drawer->addText(m_title, zvl::Vec2f(a.x(), overlay.clipTop() - 5.0f - static_cast<float>(e.y()) - 2.0f));
    drawer->render(oglContext, zvl::MatrixState(*camera), software);
}

} // namespace plt
} // namespace qln
