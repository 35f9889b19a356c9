/*
 * Lays out and draws the plot on each render: the size passed in is stored, the viewports are
 * rebuilt, and then the parts found to fit are drawn. Layout works inwards from the margins and
 * gives out room in a fixed order: tick labels, axis titles, plot title, legend, with the plot
 * area taking what remains. Changes to the curve list go through updateAxis, which feeds the curve
 * extents to the axes and recomputes ticks. The resulting axis ranges become the clipping of the
 * data viewport. m_layoutDirty joins the two halves: updateAxis and resizePlot set it, and the
 * layout clears it.
 */
#include "qlnPltPlot.h"

#include "qlnPltCurve_p.h"
#include "zvlAssert.h"
#include "qlnConvert.h"
#include "zvlFont.h"

#include <algorithm>
#include <cmath>

namespace qln {
namespace plt {

namespace {

// The smallest plot area each way, and the margin around everything.
const unsigned int g_pltMinPlotAreaPixels = 75;
const unsigned int g_pltMarginPixels = 15;

// a - b, or 0 when b is larger: an item too small for its parts leaves no room
// rather than wrapping round to a huge one.
unsigned int pltRoomLeft(unsigned int a, unsigned int b)
{
    // With 100 and 120 this gives 0, where a plain 32-bit unsigned subtraction would give
    // 4294967276.
    return a > b ? a - b : 0;
}

} // namespace

Plot::Plot(zvl::Font* font)
    : m_size(350, 250), m_font(font), m_title("Plot"), m_drawPlotTitle(true), m_showMinMaxOnAxes(true),
      m_drawCurveLegend(false), m_curveColors(new zvl::Array<zvl::Color3ub>), m_nextCurveColorIndex(0),
      m_backgroundColor(0.2f, 0.2f, 1.0f, 1.0f), m_borderColor(0.6f, 0.6f, 1.0f), m_axisColor(1.0f, 1.0f, 1.0f),
      m_axisTextColor(1.0f, 1.0f, 1.0f),
      m_gridLinesColor(192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f), m_borderWidth(3.0f), m_curveWidth(1.0f),
      m_axisLineWidth(2.0f), m_gridLineWidth(1.0f), m_tickLength(5), m_drawBorder(true), m_drawBackground(true),
      m_plotAreaFits(false), m_axisLabelsFit(false), m_axisTitlesFit(false), m_plotTitleFits(false),
      m_curveLegendFits(false), m_layoutDirty(false)
{
    setPriority(18);
    m_xAxis.setTitle("X Axis");
    m_yAxis.setTitle("Y Axis");
    static const unsigned char s_pltPalette[8][3] = {{255, 0, 0},     {0, 255, 0},   {255, 255, 0},   {255, 140, 0},
                                                     {0, 255, 255},   {0, 100, 0},   {255, 192, 203}, {0, 0, 255}};
    // addCurve reads from this palette without testing for an empty one, so it must hold at least
    // one colour.
    for (const auto& c : s_pltPalette) m_curveColors->add(zvl::Color3ub(c[0], c[1], c[2]));
}

Plot::~Plot() = default;

// Hint, minimum and maximum are the same, which asks for exactly m_size. Rendering still follows
// whatever size it is given.
zvl::Vector2<unsigned int> Plot::sizeHint()
{
    return m_size;
}

zvl::Vector2<unsigned int> Plot::maximumSize()
{
    return sizeHint();
}

zvl::Vector2<unsigned int> Plot::minimumSize()
{
    return sizeHint();
}

void Plot::render(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                  const zvl::Vector2<unsigned int>& size, zvl::OverlayItem::LayoutCorner)
{
    render(oglContext, position, size, false);
}

void Plot::renderNonShader(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                           const zvl::Vector2<unsigned int>& size, zvl::OverlayItem::LayoutCorner)
{
    render(oglContext, position, size, true);
}

void Plot::render(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                  const zvl::Vector2<unsigned int>& size, bool software)
{
    // Has to come first: it marks the layout as dirty, so the next call rebuilds it on every
    // render. That is also how changes that set no flag, such as a new font, take effect.
    resizePlot(size, position);
    updateViewportsAndDrawableItems();
    if (m_drawBorder || m_drawBackground) renderBackgroundAndBorder(oglContext, position, size, software);
    // With no curves or too little room, only the background and border appear. All the parts
    // below may rely on a plot area of real size.
    if (!m_plotAreaFits || m_curves.empty()) return;

    if (m_xAxis.gridLinesVisible() || m_yAxis.gridLinesVisible()) renderGridlines(oglContext, position, size, software);
    renderAxis(oglContext, position, size, software);
    const ViewPort2D& plotArea = m_layoutInfo.m_plotAreaViewPort;
    // Curves get the rectangle of the plot area, while the other parts get that of the whole item.
    renderCurves(oglContext, plotArea.m_position, plotArea.m_size, software);
    if (m_axisLabelsFit) renderAxisLabels(oglContext, position, size, software);
    if (m_axisTitlesFit) renderAxisTitles(oglContext, position, size, software);
    if (m_plotTitleFits) renderPlotTitle(oglContext, position, size, software);
    if (m_curveLegendFits) renderCurveLegend(oglContext, position, size, software);
    if (m_markerLines.m_drawX || m_markerLines.m_drawY) renderMarkerLines(oglContext, position, size, software);
}

void Plot::setFont(zvl::Font* font)
{
    ZVL_ASSERT_RETURN(font, );
    m_font = font;
}

void Plot::setDrawGridLines(bool draw)
{
    m_xAxis.setGridLinesVisible(draw);
    m_yAxis.setGridLinesVisible(draw);
}

Curve& Plot::curve(size_t curveIndex)
{
    // The assertion reports a bad index; at() then throws std::out_of_range instead of reading
    // past the end.
    ZVL_ASSERT(curveIndex < curveCount());
    return m_curves.at(curveIndex);
}

const Curve& Plot::curve(size_t curveIndex) const
{
    ZVL_ASSERT(curveIndex < curveCount());
    return m_curves.at(curveIndex);
}

Curve* Plot::addCurve(const Str& title, std::vector<double> xValues, std::vector<double> yValues)
{
    // Built in place, so the caller's values are copied at most once (into
    // the by-value parameters) and the extents computed once.
    m_curves.emplace_back();
    Curve& curve = m_curves.back();
    curve.setValues(std::move(xValues), std::move(yValues));
    curve.setTitle(title.isEmpty() ? Str("Curve") : title);
    // The colour is taken before the index moves on. With eight palette entries the ninth curve
    // gets the first colour again. Removing curves does not turn the index back.
    const zvl::Color3ub& c = m_curveColors->get(m_nextCurveColorIndex);
    // Palette bytes are scaled to the 0.0 to 1.0 range: 140 becomes about 0.549.
    curve.setColor(Color3f(c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f));
    ++m_nextCurveColorIndex;
    if (m_nextCurveColorIndex >= m_curveColors->size()) m_nextCurveColorIndex = 0;
    // Comes after setValues because it reads the extents of the new curve.
    updateAxis(true);
    return &m_curves.back();
}

void Plot::removeCurve(size_t curveIndex)
{
    // Erasing at or past the end is undefined, so such an index stops here.
    if (curveIndex >= m_curves.size()) return;
    m_curves.erase(m_curves.begin() + static_cast<std::ptrdiff_t>(curveIndex));
    updateAxis(true);
}

void Plot::removeAllCurves()
{
    m_curves.clear();
    updateAxis(true);
}

void Plot::updateAxis(bool useCurveRanges)
{
    // Ranges can only widen, so they start again from empty; otherwise a removed curve would leave
    // its extent behind. Curves over (0, 5) and (3, 9) give (0, 9), and (0, 5) again once the
    // second is gone.
    m_xAxis.resetAutoScaledRange();
    m_yAxis.resetAutoScaledRange();
    m_xValuesRange.reset();
    m_yValuesRange.reset();
    for (const Curve& curve : m_curves)
    {
        const DoubleMinMax& rx = curve.m_pimpl->m_rangeX;
        const DoubleMinMax& ry = curve.m_pimpl->m_rangeY;
        // With false the curves do not reach the axes, which leaves fixed ranges alone. The value
        // ranges below follow the curves either way.
        if (useCurveRanges)
        {
            m_xAxis.updateRange(rx.m_min, rx.m_max);
            m_yAxis.updateRange(ry.m_min, ry.m_max);
        }
        m_xValuesRange.update(rx);
        m_yValuesRange.update(ry);
    }
    for (PlotAxis* axis : {&m_xAxis, &m_yAxis})
    {
        // Chosen for each axis on its own, so one can be logarithmic while the other is linear.
        if (axis->useLogarithmicScale()) axis->computeAutoScalingFromRangeLog();
        else axis->computeAutoScalingFromRange();
    }
    // New ticks can change the label sizes and the data range, and the layout depends on both.
    m_layoutDirty = true;
}

void Plot::resizePlot(const zvl::Vector2<unsigned int>& size, const zvl::Vector2<int>& position)
{
    ViewPort2D& overlay = m_layoutInfo.m_overlayViewPort;
    overlay.m_position = position;
    overlay.m_size = size;
    // The overlay viewport counts in pixels: an item of 350 by 250 is clipped to 0 to 350 and 0 to
    // 250.
    overlay.setClipping(0.0f, static_cast<float>(size.x()), 0.0f, static_cast<float>(size.y()));
    m_layoutDirty = true;
}

zvl::Vector2<unsigned int> Plot::textExtent(const zvl::String& text) const
{
    // Without a font nothing is drawn, so no text takes room.
    if (m_font.isNull()) return zvl::Vector2<unsigned int>(0, 0);
    return m_font->textExtent(text);
}

// Width and height are maximized separately, so they may come from different labels: 40 by 12 and
// 30 by 14 give 40 by 14. Hidden labels give (0, 0).
void Plot::findMaxPlotAxisLabelsExtents(zvl::Vector2<unsigned int>* xLabelsExtent,
                                        zvl::Vector2<unsigned int>* yLabelsExtent) const
{
    ZVL_ASSERT(xLabelsExtent);
    ZVL_ASSERT(yLabelsExtent);
    const PlotAxis* axes[2] = {&m_xAxis, &m_yAxis};
    zvl::Vector2<unsigned int>* outputs[2] = {xLabelsExtent, yLabelsExtent};
    for (int i = 0; i < 2; ++i)
    {
        if (!outputs[i]) continue;
        zvl::Vector2<unsigned int> extent(0, 0);
        if (axes[i]->labelsVisible())
        {
            // Tick and label counts may differ; the smaller one keeps the loop inside the label
            // list.
            const size_t count = std::min(axes[i]->tickCount(), axes[i]->labels().size());
            for (size_t t = 0; t < count; ++t)
            {
                const zvl::Vector2<unsigned int> e = textExtent(axes[i]->labels()[t]);
                extent.x() = std::max(extent.x(), e.x());
                extent.y() = std::max(extent.y(), e.y());
            }
        }
        *outputs[i] = extent;
    }
}

zvl::Vector2<unsigned int> Plot::findMaxCurveLegendExtentRight() const
{
    const unsigned int lineHeight = textExtent("dummy").y();
    unsigned int width = 0;
    unsigned int height = 0;
    for (const Curve& curve : m_curves)
    {
        width = std::max(width, textExtent(Convert::toZvlString(curve.title())).x());
        // One row for each curve. Two curves with 12 pixel lines and a widest title of 60 give a
        // width of 90 and a height of 40.
        height += lineHeight + 4;
    }
    return zvl::Vector2<unsigned int>(width + 22 + 8, height + 8);
}

// Not const, because the row and column counts found here are stored in m_curveLegend along with
// computing the extent.
zvl::Vector2<unsigned int> Plot::findMaxCurveLegendExtentBelow(unsigned int availableWidth)
{
    const unsigned int lineHeight = textExtent("dummy").y();
    unsigned int widest = 0;
    for (const Curve& curve : m_curves) widest = std::max(widest, textExtent(Convert::toZvlString(curve.title())).x());
    const unsigned int itemWidth = widest + 20 + 8;
    const unsigned int usable = static_cast<unsigned int>(static_cast<double>(availableWidth) * 0.9);
    // Never less than one column, which also keeps the division below valid. With 300 available
    // and a widest title of 60, an item takes 88 of the usable 270, so there are 3 columns.
    const size_t columns = usable >= itemWidth ? usable / itemWidth : 1;
    const size_t curveCount = m_curves.size();
    // Rounds up: 7 curves in 3 columns need 3 rows.
    m_curveLegend.m_rowCount = (curveCount + columns - 1) / columns;
    m_curveLegend.m_columnCount = std::min(columns, curveCount);
    const unsigned int width = static_cast<unsigned int>(m_curveLegend.m_columnCount) * itemWidth;
    const unsigned int rows = static_cast<unsigned int>(m_curveLegend.m_rowCount);
    // The gap after the last row is taken off. With no curves the unsigned value wraps below zero,
    // and adding 8 wraps it back to a height of 4.
    const unsigned int height = rows * (lineHeight + 4) - 4;
    return zvl::Vector2<unsigned int>(width + 8, height + 8);
}

void Plot::updateViewportsAndDrawableItems()
{
    if (!m_layoutDirty) return;
    const ViewPort2D& overlay = m_layoutInfo.m_overlayViewPort;
    const unsigned int W = overlay.m_size.x();
    const unsigned int H = overlay.m_size.y();
    // These four count the pixels already taken on each side. Each part that fits adds to them, so
    // later parts are tested against what is left.
    unsigned int left = g_pltMarginPixels;
    unsigned int right = g_pltMarginPixels;
    unsigned int bottom = g_pltMarginPixels;
    unsigned int top = g_pltMarginPixels;
    const unsigned int minArea = g_pltMinPlotAreaPixels;
    m_plotAreaFits = m_axisLabelsFit = m_axisTitlesFit = m_plotTitleFits = m_curveLegendFits = false;

    // With 15 on both sides and 75 for the area, the item needs at least 105 pixels each way.
    if (left + right + minArea <= W && bottom + top + minArea <= H) m_plotAreaFits = true;
    zvl::Vector2<unsigned int> xL;
    zvl::Vector2<unsigned int> yL;
    findMaxPlotAxisLabelsExtents(&xL, &yL);
    // Stricter than the test above, so labels never fit without the plot area. The y labels take
    // width and the x labels take height: 40 wide and 12 high move left from 15 to 59 and bottom
    // from 15 to 31.
    if (left + right + minArea + yL.x() <= W && bottom + top + minArea + xL.y() <= H)
    {
        bottom += xL.y() + 4;
        left += yL.x() + 4;
        m_axisLabelsFit = true;
    }

    if (m_axisLabelsFit)
    {
        // A hidden title counts as size zero. It still adds the gap of 4, and m_axisTitlesFit can
        // still become true, which the plot title depends on.
        const zvl::Vector2<unsigned int> xT =
            m_xAxis.titleVisible() ? textExtent(m_xAxis.title()) : zvl::Vector2<unsigned int>(0, 0);
        const zvl::Vector2<unsigned int> yT =
            m_yAxis.titleVisible() ? textExtent(m_yAxis.title()) : zvl::Vector2<unsigned int>(0, 0);
        if (left + right + minArea + yT.y() <= W && bottom + top + minArea + xT.y() <= H)
        {
            // The y title runs upwards: its height takes room to the left.
            left += yT.y() + 4;
            bottom += xT.y() + 4;
            m_axisTitlesFit = true;
        }
    }

    if (m_axisTitlesFit && m_drawPlotTitle)
    {
        const zvl::Vector2<unsigned int> T = textExtent(m_title);
        // Only the height decides; the width of the title is not tested.
        if (bottom + top + minArea + T.y() <= H)
        {
            top += T.y() + 4;
            m_plotTitleFits = true;
        }
    }

    if (m_drawCurveLegend)
    {
        if (m_curveLegend.m_position == PlotCurveLegend::RIGHT)
        {
            // Beside the plot, the smallest plot area is held back from the width only. A legend
            // that is not narrower than the rest is left out.
            const unsigned int A = pltRoomLeft(W, left + right + minArea);
            const unsigned int B = pltRoomLeft(H, bottom + top);
            zvl::Vector2<unsigned int> E = findMaxCurveLegendExtentRight();
            if (A > E.x())
            {
                m_curveLegend.m_scale = 1.0f;
                // Too tall a legend is cut, not scaled: with 100 pixels free, 130 becomes 85.
                if (E.y() > B) E.y() = pltRoomLeft(B, 15);
                m_curveLegend.m_extent = E;
                right += E.x();
                m_curveLegendFits = true;
            }
        }
        else
        {
            // Below the plot the reserve moves to the height. This legend is not dropped for lack
            // of room; it is scaled to the width and cut to the height.
            const unsigned int A = pltRoomLeft(W, left + right);
            const unsigned int B = pltRoomLeft(H, bottom + top + minArea);
            zvl::Vector2<unsigned int> E = findMaxCurveLegendExtentBelow(A);
            const float scale = E.x() != 0 ? static_cast<float>(A) / static_cast<float>(E.x()) : 1.0f;
            // Only ever shrinks: 200 available for 250 gives 0.8, while a narrower legend stays at
            // 1.
            m_curveLegend.m_scale = scale < 1.0f ? scale : 1.0f;
            if (E.y() > B) E.y() = B;
            m_curveLegend.m_extent = E;
            bottom += E.y() + 4;
            m_curveLegendFits = true;
        }
    }

    ViewPort2D& plotArea = m_layoutInfo.m_plotAreaViewPort;
    ViewPort2D& data = m_layoutInfo.m_dataViewPort;
    if (m_plotAreaFits)
    {
        // An item at (10, 20) with 59 taken on the left and 31 at the bottom puts the plot area at
        // (69, 51).
        plotArea.m_position = overlay.m_position + zvl::Vector2<int>(static_cast<int>(left), static_cast<int>(bottom));
        plotArea.m_size = zvl::Vector2<unsigned int>(pltRoomLeft(W, left + right), pltRoomLeft(H, bottom + top));
    }
    else
    {
        plotArea.m_position = zvl::Vector2<int>(0, 0);
        plotArea.m_size = zvl::Vector2<unsigned int>(0, 0);
    }
    plotArea.setClipping(0.0f, static_cast<float>(plotArea.m_size.x()), 0.0f, static_cast<float>(plotArea.m_size.y()));
    // The data viewport covers the same pixels as the plot area but is clipped in axis values, so
    // the two together relate data to pixels.
    data.m_position = plotArea.m_position;
    data.m_size = plotArea.m_size;
    const DoubleMinMax xr = drawnRange(m_xAxis);
    const DoubleMinMax yr = drawnRange(m_yAxis);
    data.setClipping(static_cast<float>(xr.m_min), static_cast<float>(xr.m_max), static_cast<float>(yr.m_min),
                     static_cast<float>(yr.m_max));
    // Cleared last, so another call returns at once until a size or range change sets it again.
    m_layoutDirty = false;
}

// Picks the range in the same terms as the scaling that updateAxis computed for this axis, so that
// the clipping of the data viewport agrees with it.
DoubleMinMax Plot::drawnRange(const PlotAxis& axis)
{
    return axis.useLogarithmicScale() ? axis.rangeLog() : axis.range();
}

} // namespace plt
} // namespace qln
