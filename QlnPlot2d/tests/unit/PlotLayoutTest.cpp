/*
 * Checks where the plot puts its area, labels, titles and legend, with a font whose fixed metrics
 * let the expected pixels be worked out by hand. A layout test adds curves and legend settings,
 * then calls resizePlot and updateViewportsAndDrawableItems in that order before reading the
 * layout. Other tests cover coordinate mapping, defaults, the palette and axis ranges on the
 * renderer's plot itself, without the public wrapper.
 */
#include "PlotTestSupport.h"
#include "qlnPltPlot.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>
#include <string>
#include <vector>

using qln::plt::Plot;
using qln::plt::PlotCurveLegend;
using qln::plt::ViewPort2D;

namespace {

class PlotLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { plottest::initializeComponent(); }

    // Text measures 8 pixels a character in width and 12 in height, and the expected sizes below
    // are built on that.
    zvl::ref<plottest::FixedMetricFont> m_font = new plottest::FixedMetricFont;
};

// Curves over x 0..7.3 and y 0..1000: x labels "0".."8" (8 pixels wide),
// y labels up to "1000" (32 wide); titles "Curv1".. measure 40 pixels.
void addCurves(Plot* plot, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Up to nine curves have titles of five characters, so all legend items are equally wide.
        // The points are the same for each curve, which keeps the axes independent of the count.
        plot->addCurve(qln::Str("Curv") + qln::Str(std::to_string(i + 1)), {0.0, 7.3}, {0.0, 1000.0});
    }
}

} // namespace

TEST_F(PlotLayoutTest, WorkedLayoutsPlaceWhatFits)
{
    // One layout with its expected result. areaX and areaY are window pixels, so they include the
    // position (10, 20) given to resizePlot; the legend counts matter only for a legend below.
    struct Case
    {
        const char* name;
        unsigned int width, height;
        int curves;
        bool legend;
        PlotCurveLegend::LegendPosition position;
        bool plotArea, labels, titles, title, legendFits;
        int areaX, areaY;
        unsigned int areaW, areaH;
        size_t legendColumns = 1, legendRows = 0;
    };
    // At 350x250 the left side takes 15 + 36 + 16 = 67 pixels, the bottom 15 + 16 + 16 = 47, the
    // right 15 and the top 15 + 16 = 31, which leaves 268 by 172. A legend on the right takes 70
    // of the width: 198. At 220 wide 138 remain, and less the smallest area of 75 that is 63, too
    // few for 70. A legend of two rows below takes 36 + 4 = 40, which raises the area to 87 and
    // cuts its height to 132.
    const Case cases[] = {
        // 15 + 15 + 75 exceeds 100: only background and border.
        {"100x100", 100, 100, 1, false, PlotCurveLegend::RIGHT, false, false, false, false, false, 0, 0, 0, 0},
        // Labels reserve 12 + 4 below and 32 + 4 left, titles 12 + 4 each, the
        // plot title 12 + 4 above.
        {"350x250", 350, 250, 1, false, PlotCurveLegend::RIGHT, true, true, true, true, false, 10 + 67, 20 + 47, 268, 172},
        // A legend right of the plot area takes its width: (40 + 30) wide.
        {"350x250 legend right", 350, 250, 2, true, PlotCurveLegend::RIGHT, true, true, true, true, true, 10 + 67,
         20 + 47, 198, 172},
        // Only 63 pixels beside the smallest plot area: the legend is left out.
        {"220x250 legend right too wide", 220, 250, 2, true, PlotCurveLegend::RIGHT, true, true, true, true, false,
         10 + 67, 20 + 47, 138, 172},
        // Below: 3 columns of 68 in 268 pixels, 2 rows: 36 high plus 4.
        {"350x250 legend below", 350, 250, 5, true, PlotCurveLegend::BELOW, true, true, true, true, true, 10 + 67,
         20 + 87, 268, 132, 3, 2},
        // 200 pixels for the legend: items 68 wide, 180 usable, 2 columns and
        // 3 rows, 3 * 16 - 4 + 8 = 52 high plus 4.
        {"282x250 legend below", 282, 250, 5, true, PlotCurveLegend::BELOW, true, true, true, true, true, 10 + 67,
         20 + 103, 200, 116, 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<Plot> plot = new Plot(m_font.p());
        addCurves(plot.p(), c.curves);
        plot->setDrawCurveLegend(c.legend);
        plot->setCurveLegendPostion(c.position);
        // Curves and legend settings come before this call, as the space they need decides what
        // fits.
        plot->resizePlot(zvl::Vector2<unsigned int>(c.width, c.height), zvl::Vector2<int>(10, 20));
        plot->updateViewportsAndDrawableItems();
        EXPECT_EQ(plot->plotAreaFits(), c.plotArea);
        EXPECT_EQ(plot->axisLabelsFit(), c.labels);
        EXPECT_EQ(plot->axisTitlesFit(), c.titles);
        EXPECT_EQ(plot->plotTitleFits(), c.title);
        EXPECT_EQ(plot->curveLegendFits(), c.legendFits);
        const ViewPort2D& area = plot->layoutInfo().m_plotAreaViewPort;
        EXPECT_EQ(area.m_position.x(), c.areaX);
        EXPECT_EQ(area.m_position.y(), c.areaY);
        EXPECT_EQ(area.m_size.x(), c.areaW);
        EXPECT_EQ(area.m_size.y(), c.areaH);
        if (c.legend && c.position == PlotCurveLegend::BELOW)
        {
            EXPECT_EQ(plot->curveLegend().m_columnCount, c.legendColumns);
            EXPECT_EQ(plot->curveLegend().m_rowCount, c.legendRows);
        }
        // The data viewport covers the plot area's pixels but is clipped to the axis ranges 0..8
        // and 0..1000. That holds at 100x100 too, where no plot area was placed.
        const ViewPort2D& data = plot->layoutInfo().m_dataViewPort;
        EXPECT_EQ(data.m_position, area.m_position);
        EXPECT_EQ(data.clipLeft(), 0.0f);
        EXPECT_EQ(data.clipRight(), 8.0f);
        EXPECT_EQ(data.clipTop(), 1000.0f);
    }
}

TEST_F(PlotLayoutTest, LegendBelowFillsColumnsWithinNineTenthsOfTheWidth)
{
    zvl::ref<Plot> plot = new Plot(m_font.p());
    addCurves(plot.p(), 5);
    // The call also stores the column and row counts in the legend, so they are checked before the
    // next call replaces them. Nine tenths of 200 is 180, which holds two items of 68; five curves
    // then need three rows.
    const zvl::Vector2<unsigned int> e = plot->findMaxCurveLegendExtentBelow(200);
    EXPECT_EQ(plot->curveLegend().m_columnCount, 2u);
    EXPECT_EQ(plot->curveLegend().m_rowCount, 3u);
    // Two columns of 68 plus 8 pixels.
    EXPECT_EQ(e.x(), 144u);
    EXPECT_EQ(e.y(), 3u * (12u + 4u) - 4u + 8u);
    // Narrower than one item: one column, scaled down to the room.
    const zvl::Vector2<unsigned int> narrow = plot->findMaxCurveLegendExtentBelow(50);
    EXPECT_EQ(plot->curveLegend().m_columnCount, 1u);
    EXPECT_EQ(plot->curveLegend().m_rowCount, 5u);
    // The extent is the unscaled one, so it exceeds the 50 pixels offered.
    EXPECT_EQ(narrow.x(), 68u + 8u);
    const zvl::Vector2<unsigned int> right = plot->findMaxCurveLegendExtentRight();
    EXPECT_EQ(right.x(), 40u + 30u);
    // One row for each curve; unlike the legend below, the gap of 4 after the last row is not
    // taken off.
    EXPECT_EQ(right.y(), 5u * 16u + 8u);
}

TEST_F(PlotLayoutTest, LegendBelowIsScaledAndCutToTheRoom)
{
    zvl::ref<Plot> plot = new Plot(m_font.p());
    addCurves(plot.p(), 8);
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    // 140 wide: labels fit (left 51), titles do not; 74 pixels of room for
    // one column of 68 + 8; 8 rows measure 132 pixels.
    plot->resizePlot(zvl::Vector2<unsigned int>(140, 250), zvl::Vector2<int>(0, 0));
    plot->updateViewportsAndDrawableItems();
    ASSERT_TRUE(plot->curveLegendFits());
    EXPECT_FALSE(plot->axisTitlesFit());
    // The room is 140 - 51 - 15 = 74 pixels and the column needs 76, so the legend shrinks by that
    // ratio.
    EXPECT_FLOAT_EQ(plot->curveLegend().m_scale, 74.0f / 76.0f);
    // 250 - (31 + 15 + 75) = 129 pixels above the smallest plot area.
    EXPECT_EQ(plot->curveLegend().m_extent.y(), 129u);
    // All eight curves keep a row, although 8 * 16 - 4 + 8 = 132 pixels is more than the extent.
    EXPECT_EQ(plot->curveLegend().m_rowCount, 8u);
}

TEST_F(PlotLayoutTest, MapCoordTurnsAxisValuesIntoPlotAreaPixels)
{
    zvl::ref<Plot> plot = new Plot(m_font.p());
    addCurves(plot.p(), 1);
    plot->resizePlot(zvl::Vector2<unsigned int>(350, 250), zvl::Vector2<int>(10, 20));
    plot->updateViewportsAndDrawableItems();
    const ViewPort2D& data = plot->layoutInfo().m_dataViewPort;
    const ViewPort2D& area = plot->layoutInfo().m_plotAreaViewPort;
    EXPECT_EQ(area.mapCoord(0.0f, 0.0f, data), zvl::Vector2<float>(0.0f, 0.0f));
    // Both viewports share one position, so the window offset cancels out and the result counts
    // pixels from the area's own lower left corner.
    EXPECT_EQ(area.mapCoord(8.0f, 1000.0f, data), zvl::Vector2<float>(268.0f, 172.0f));
    // The way back: half of 268 by 172 pixels is the middle of both axes, 4 and 500. The
    // comparison allows for rounding in single precision.
    const zvl::Vector2<float> back = data.mapCoord(134.0f, 86.0f, area);
    EXPECT_FLOAT_EQ(back.x(), 4.0f);
    EXPECT_FLOAT_EQ(back.y(), 500.0f);
    ViewPort2D empty;
    // The size is still zero, so the pixel size stays 0 in spite of the clip range, and the
    // mapping falls back to the origin.
    empty.setClipping(0.0f, 10.0f, 0.0f, 10.0f);
    EXPECT_EQ(area.mapCoord(5.0f, 5.0f, empty), zvl::Vector2<float>(0.0f, 0.0f));
}

TEST_F(PlotLayoutTest, DefaultsOfANewPlot)
{
    // Several of these defaults, such as size, priority, title and border width, are also checked
    // through the public wrapper in OverlayPlotTest, so a changed default affects both tests.
    zvl::ref<Plot> plot = new Plot(m_font.p());
    EXPECT_EQ(plot->sizeHint(), zvl::Vector2<unsigned int>(350, 250));
    EXPECT_EQ(plot->minimumSize(), plot->sizeHint());
    EXPECT_EQ(plot->priority(), 18);
    EXPECT_EQ(plot->title(), zvl::String("Plot"));
    EXPECT_EQ(plot->xAxis().title(), zvl::String("X Axis"));
    EXPECT_EQ(plot->yAxis().title(), zvl::String("Y Axis"));
    EXPECT_EQ(plot->backgroundColor(), zvl::Color4f(0.2f, 0.2f, 1.0f, 1.0f));
    EXPECT_EQ(plot->borderColor(), zvl::Color3f(0.6f, 0.6f, 1.0f));
    EXPECT_EQ(plot->gridLinesColor(), zvl::Color3f(192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f));
    EXPECT_EQ(plot->borderWidth(), 3.0f);
    EXPECT_EQ(plot->curveWidth(), 1.0f);
    EXPECT_TRUE(plot->drawGridLines());
    EXPECT_FALSE(plot->drawCurveLegend());
    EXPECT_EQ(plot->curveLegendPosition(), PlotCurveLegend::RIGHT);
    EXPECT_EQ(plot->markerLines().m_xValue, DBL_MAX);
    EXPECT_EQ(plot->xValuesMinimum(), DBL_MAX);
    EXPECT_EQ(plot->xValuesMaximum(), -DBL_MAX);
}

TEST_F(PlotLayoutTest, PaletteRunsOnAcrossRemovals)
{
    zvl::ref<Plot> plot = new Plot(m_font.p());
    // Eight colours, then the first again for the ninth curve.
    const qln::Color3f expected[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 140 / 255.0f, 0}, {0, 1, 1},
                                     {0, 100 / 255.0f, 0}, {1, 192 / 255.0f, 203 / 255.0f}, {0, 0, 1}, {1, 0, 0}};
    for (const qln::Color3f& color : expected)
    {
        const qln::plt::Curve* curve = plot->addCurve("", {1, 2}, {3, 4});
        EXPECT_EQ(curve->color(), color);
        EXPECT_EQ(curve->title(), qln::Str("Curve"));
    }
    plot->removeCurve(0);
    plot->removeCurve(100); // past the end: nothing changes
    EXPECT_EQ(plot->curveCount(), 8u);
    // This is the tenth curve added, so it takes the second colour although only eight curves
    // remain: the palette position follows additions, not the present count.
    EXPECT_EQ(plot->addCurve("t", {1}, {1})->color(), qln::Color3f(0, 1, 0));
    plot->removeAllCurves();
    EXPECT_EQ(plot->curveCount(), 0u);
    EXPECT_EQ(plot->xValuesMinimum(), DBL_MAX);
}

TEST_F(PlotLayoutTest, CurvePastTheEndAssertsThenThrowsOutOfRange)
{
    zvl::ref<Plot> plot = new Plot(m_font.p());
    plottest::expectAssert([&plot] { plot->curve(0); }, "curveIndex < curveCount()", nullptr);
    plottest::ContinueOnAssert goOn;
    // The assertion does not end the call when assertions continue; the lookup then throws for the
    // missing curve.
    EXPECT_THROW(plot->curve(0), std::out_of_range);
    EXPECT_EQ(goOn.countOf("curveIndex < curveCount()"), 1u);
}

TEST_F(PlotLayoutTest, UpdateAxisWidensFixedRangesAndTracksTheCurveExtents)
{
    zvl::ref<Plot> plot = new Plot(m_font.p());
    plot->addCurve("a", {0, 7.3}, {0, 47});
    EXPECT_EQ(plot->xAxis().maxValue(), 8.0);
    EXPECT_EQ(plot->yAxis().maxValue(), 50.0);
    plot->addCurve("b", {-3.2, 1}, {DBL_MAX, DBL_MAX});
    // The x values now span -3.2..7.3. A tenth of 10.5 is 1.05, which gives steps of 2 and moves
    // the low end to -4.
    EXPECT_EQ(plot->xAxis().minValue(), -4.0);
    EXPECT_EQ(plot->yAxis().maxValue(), 50.0); // an all-undefined curve widens nothing
    // The extents are those of the data, rounded through float, and not the axis ends: -3.2f here,
    // while the axis starts at -4.
    EXPECT_EQ(plot->xValuesMinimum(), static_cast<double>(-3.2f));
    EXPECT_EQ(plot->xValuesMaximum(), static_cast<double>(7.3f));
}
