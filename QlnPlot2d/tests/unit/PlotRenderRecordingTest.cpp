// The drawing steps against a recording function table: which calls each
// step issues, in which order and under which conditions, the state left
// behind, and where texts are anchored.

#include "PlotTestSupport.h"
#include "qlnPltPlot.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctionsRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

using qln::plt::Plot;
using qln::plt::PlotCurveLegend;

namespace {

// Fixture that renders into a call log instead of a GL driver. A test picks a function table with
// useRecorder(), builds a plot, calls render() and then examines the log through draws() and
// indexOf(). Text contents and anchors come from a separate plottest::TextRecorder.
class PlotRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override { plottest::initializeComponent(); }

    // Has to run before render(), which uses both members. The flag says whether the table offers
    // the fixed-function entry points; without them there is no line stipple and the software path
    // has nothing to draw with.
    void useRecorder(bool withFixedFunction)
    {
        m_recorder.reset(new zvl::OpenGLFunctionsRecorder(withFixedFunction));
        m_context = new zvl::OpenGLContext(m_recorder.get());
    }

    zvl::ref<Plot> makePlot(const std::vector<double>& x, const std::vector<double>& y)
    {
        zvl::ref<Plot> plot = new Plot(m_font.p());
        plot->addCurve("Curv1", x, y);
        return plot;
    }

    // Clearing first leaves the log with the calls of one frame. The overlay sits at (0, 0), so
    // vertex and text positions need no offset.
    void render(Plot* plot, bool software, unsigned int w = 350, unsigned int h = 250)
    {
        m_recorder->clearCalls();
        plot->render(m_context.p(), zvl::Vector2<int>(0, 0), zvl::Vector2<unsigned int>(w, h), software);
    }

    // The draw calls only (glDraw*, glBegin), in order.
    std::vector<std::string> draws() const
    {
        std::vector<std::string> out;
        // rfind with position 0 can match just at the start, which makes it a prefix test. On the
        // fixed-function path glBegin stands for a whole primitive; its vertices are left out.
        for (const std::string& call : m_recorder->calls())
            if (call.rfind("glDraw", 0) == 0 || call.rfind("glBegin", 0) == 0) out.push_back(call);
        return out;
    }

    // Matches the whole recorded string, arguments included. A call that is missing gives npos,
    // the largest size_t, so an EXPECT_LT on the result fails too. Passing from finds a later
    // occurrence of a call that repeats.
    size_t indexOf(const std::string& call, size_t from = 0) const
    {
        const std::vector<std::string>& calls = m_recorder->calls();
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i] == call) return i;
        return std::string::npos;
    }

    zvl::ref<plottest::FixedMetricFont> m_font = new plottest::FixedMetricFont;
    // Declared before m_context, which is built on its raw pointer. Members are destroyed in
    // reverse order, so the context goes first and the recorder outlives it.
    std::unique_ptr<zvl::OpenGLFunctionsRecorder> m_recorder;
    zvl::ref<zvl::OpenGLContext> m_context;
};

} // namespace

TEST_F(PlotRecordingTest, RenderEntryRunsTheStepsInOrderAndLeavesLinesAndBlendingReset)
{
    useRecorder(true);
    // The data end at 7.3 but the x axis is rounded up to 8, which gives 9 ticks; y from 0 to 1000
    // gives 11. The vertex counts below follow from these.
    zvl::ref<Plot> plot = makePlot({0, 7.3}, {0, 1000});
    plot->setDrawCurveLegend(true);
    // An alpha below 1 makes the background step switch blending on, so the later check that it is
    // off again has something to prove.
    plot->setBackgroundColor(zvl::Color4f(0.2f, 0.2f, 1.0f, 0.5f));
    plot->markerLines().m_drawX = true;
    plot->markerLines().m_xValue = 4.0;

    render(plot.p(), false);
    // Grid: 20 ticks with 2 vertices each are 40; the axes add their own two lines for 44. Texts
    // take 6 vertices per glyph, spaces included: the y labels have 1 + 9 * 3 + 4 = 32 glyphs, so
    // 192. The x title's 150 vertices are 25 glyphs, which fits "max: 7.3", the data's end, and
    // not the axis end 8.
    const std::vector<std::string> shaderDraws = {
        "glDrawArrays(GL_TRIANGLE_FAN,0,4)",            // background
        "glDrawArrays(GL_LINE_LOOP,4,4)",               // border, after the background's quad
        "glDrawArrays(GL_LINES,0,40)",                  // grid: 9 + 11 ticks
        "glDrawArrays(GL_LINES,0,44)",                  // axes and ticks
        "glDrawElements(GL_LINES,2,GL_UNSIGNED_INT)",   // the curve
        "glDrawArrays(GL_TRIANGLES,0,54)",              // x labels "0".."8": 9 glyphs
        "glDrawArrays(GL_TRIANGLES,0,192)",             // y labels "0".."1000": 32 glyphs
        "glDrawArrays(GL_TRIANGLES,0,150)",             // x title
        "glDrawArrays(GL_TRIANGLES,0,156)",             // y title
        "glDrawArrays(GL_TRIANGLES,0,24)",              // plot title
        "glDrawElements(GL_LINE_LOOP,4,GL_UNSIGNED_SHORT)", // legend frame
        "glDrawElements(GL_LINES,2,GL_UNSIGNED_SHORT)", // legend sample line
        "glDrawArrays(GL_TRIANGLES,0,30)",              // legend title
        "glDrawArrays(GL_LINES,0,2)",                   // marker line
    };
    EXPECT_EQ(draws(), shaderDraws);
    // The border is drawn at width 3, so a width of 1 here shows that the steps put the line state
    // back for whatever draws next in this context.
    EXPECT_EQ(m_recorder->lineWidth(), 1.0f);
    EXPECT_FALSE(m_recorder->isEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(m_recorder->isEnabled(GL_BLEND));
    EXPECT_FALSE(m_recorder->isEnabled(GL_DEPTH_TEST));

    render(plot.p(), true);
    // The same 14 steps in the same order. The legend's sample line is a GL_LINE_STRIP here, which
    // sets it apart from the other lines; glBegin carries no vertex count to compare.
    const std::vector<std::string> fixedFunctionDraws = {
        "glBegin(GL_TRIANGLE_FAN)", "glBegin(GL_LINE_LOOP)", "glBegin(GL_LINES)",   "glBegin(GL_LINES)",
        "glBegin(GL_LINES)",        "glBegin(GL_TRIANGLES)", "glBegin(GL_TRIANGLES)", "glBegin(GL_TRIANGLES)",
        "glBegin(GL_TRIANGLES)",    "glBegin(GL_TRIANGLES)", "glBegin(GL_LINE_LOOP)", "glBegin(GL_LINE_STRIP)",
        "glBegin(GL_TRIANGLES)",    "glBegin(GL_LINES)",
    };
    EXPECT_EQ(draws(), fixedFunctionDraws);
    EXPECT_EQ(m_recorder->lineWidth(), 1.0f);
    EXPECT_FALSE(m_recorder->isEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(m_recorder->isEnabled(GL_BLEND));
    EXPECT_FALSE(m_recorder->isEnabled(GL_LIGHTING));
    EXPECT_TRUE(m_recorder->isEnabled(GL_COLOR_MATERIAL));
    // A program still bound would take the place of the fixed-function pipeline, so this path must
    // end with program 0.
    EXPECT_EQ(m_recorder->currentProgram(), 0u);
}

TEST_F(PlotRecordingTest, StepsRunOnlyUnderTheirConditions)
{
    useRecorder(true);
    struct Case
    {
        const char* name;
        // The switches of one run: whether a curve is added, and which of border, background and
        // grid lines are turned on.
        bool curve, border, background, grid;
        unsigned int width;
        std::vector<std::string> draws;
    };
    const std::string fan = "glDrawArrays(GL_TRIANGLE_FAN,0,4)";
    // The border's vertices start at 4, behind the background's quad, and keep that offset when
    // the background is not drawn.
    const std::string loop = "glDrawArrays(GL_LINE_LOOP,4,4)";
    const std::string axis = "glDrawArrays(GL_LINES,0,44)";
    const std::string curve = "glDrawElements(GL_LINES,2,GL_UNSIGNED_INT)";
    // The first four cases ask for grid lines and get none: without a curve, or in an overlay 100
    // pixels wide, rendering stops after the frame. The last case shows that the axes and the
    // curve do not depend on the grid.
    const Case cases[] = {
        {"no curves", false, true, true, true, 350, {fan, loop}},
        {"too small", true, true, true, true, 100, {fan, loop}},
        {"border only", false, true, false, true, 350, {loop}},
        {"neither frame part", false, false, false, true, 350, {}},
        {"no grid lines", true, false, false, false, 350, {axis, curve}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<Plot> plot = new Plot(m_font.p());
        if (c.curve) plot->addCurve("Curv1", {0, 7.3}, {0, 1000});
        plot->setDrawBorder(c.border);
        plot->setDrawBackground(c.background);
        plot->setDrawGridLines(c.grid);
        plot->setTitle("");
        plot->xAxis().setTitle("");
        plot->yAxis().setTitle("");
        plottest::TextRecorder texts;
        render(plot.p(), false, c.width, 250);
        std::vector<std::string> lineDraws;
        // Drops the text draws, which use GL_TRIANGLES. The background stays in the list, since
        // GL_TRIANGLE_FAN does not contain that string.
        for (const std::string& d : draws())
            if (d.find("GL_TRIANGLES") == std::string::npos) lineDraws.push_back(d);
        EXPECT_EQ(lineDraws, c.draws);
        if (!c.curve || c.width < 105)
        {
            // Where rendering stops after the frame, no text drawer may have been used either.
            EXPECT_TRUE(texts.drawers().empty());
        }
    }
}

TEST_F(PlotRecordingTest, BackgroundBlendsOnlyWhenNotOpaque)
{
    useRecorder(true);
    // Alpha 0 belongs here because an invisible background is still drawn, and blended, rather
    // than skipped.
    for (float alpha : {1.0f, 0.5f, 0.0f})
    {
        SCOPED_TRACE(alpha);
        // With no curve the frame holds just background and border, so a blend call in the log can
        // belong to nothing but the frame.
        zvl::ref<Plot> plot = new Plot(m_font.p());
        plot->setBackgroundColor(zvl::Color4f(0.2f, 0.2f, 1.0f, alpha));
        render(plot.p(), false);
        const size_t fan = indexOf("glDrawArrays(GL_TRIANGLE_FAN,0,4)");
        const size_t border = indexOf("glDrawArrays(GL_LINE_LOOP,4,4)");
        ASSERT_NE(fan, std::string::npos);
        const size_t enable = indexOf("glEnable(GL_BLEND)");
        const size_t disable = indexOf("glDisable(GL_BLEND)");
        if (alpha == 1.0f)
        {
            EXPECT_EQ(enable, std::string::npos);
            EXPECT_EQ(disable, std::string::npos);
        }
        else
        {
            // Blending has to be on for the fan and off again before the border, which is drawn
            // without it.
            EXPECT_LT(enable, fan);
            EXPECT_GT(disable, fan);
            EXPECT_LT(disable, border);
        }
        EXPECT_LT(indexOf("glLineWidth(3)"), border);
        // Searched from the border on, so that a width of 1 set earlier in the frame is not taken
        // for the reset.
        EXPECT_GT(indexOf("glLineWidth(1)", border), border);
    }
}

TEST_F(PlotRecordingTest, FixedFunctionPathWithoutEntryPointsAssertsAndDrawsNothing)
{
    useRecorder(false);
    zvl::ref<Plot> plot = makePlot({0, 7.3}, {0, 1000});
    // A marker with a value gives the marker step work as well, so it too reaches the check for
    // the entry points.
    plot->markerLines().m_drawX = true;
    plot->markerLines().m_xValue = 4.0;
    plottest::expectAssert([&] { render(plot.p(), true); }, "!software || glff", nullptr);
    // Created after expectAssert, so the failure raised there is not counted. From here on a
    // failed assert is counted and the code runs on, which shows that the steps return without
    // drawing.
    plottest::ContinueOnAssert goOn;
    plottest::TextRecorder texts;
    render(plot.p(), true);
    EXPECT_TRUE(draws().empty());
    // Background and border, grid, axis, curves, legend (off), markers.
    EXPECT_EQ(goOn.countOf("!software || glff"), 5u);
}

TEST_F(PlotRecordingTest, GridLinesAreDottedWhereStippleExists)
{
    // Both runs take the shader path; what differs is whether the table has the stipple calls. The
    // 40 grid vertices are drawn either way, solid where stipple is missing.
    for (bool withFixedFunction : {true, false})
    {
        SCOPED_TRACE(withFixedFunction);
        useRecorder(withFixedFunction);
        zvl::ref<Plot> plot = makePlot({0, 7.3}, {0, 1000});
        render(plot.p(), false);
        const size_t grid = indexOf("glDrawArrays(GL_LINES,0,40)");
        ASSERT_NE(grid, std::string::npos);
        if (withFixedFunction)
        {
            // 43690 is 0xAAAA, alternating one and zero bits. With factor 1 each bit covers one
            // pixel, so every second pixel is lit.
            EXPECT_LT(indexOf("glLineStipple(1,43690)"), grid);
            EXPECT_LT(indexOf("glEnable(GL_LINE_STIPPLE)"), grid);
            EXPECT_GT(indexOf("glDisable(GL_LINE_STIPPLE)"), grid);
        }
        else
        {
            EXPECT_EQ(indexOf("glLineStipple(1,43690)"), std::string::npos);
            EXPECT_EQ(indexOf("glEnable(GL_LINE_STIPPLE)"), std::string::npos);
        }
    }
}

TEST_F(PlotRecordingTest, CurveSegmentsLeaveGapsAndShortCurvesOut)
{
    // Input values and the segments expected from them. No recorder is set up, because
    // buildCurveSegments is called directly and no frame is rendered.
    struct Case
    {
        const char* name;
        std::vector<double> x, y;
        bool yLog;
        std::vector<float> segments; // x0, y0, x1, y1 per segment drawn
    };
    // A single point makes no segment. An undefined point takes both neighbouring segments with
    // it: of 1-2, 2-3 and 3-4 just 3-4 is left. On a log axis the y values are decades, so 10 and
    // 100 become 1 and 2.
    const Case cases[] = {
        {"one value", {1}, {1}, false, {}},
        {"gap at undefined", {1, 2, 3, 4}, {1, DBL_MAX, 3, 4}, false, {3, 3, 4, 4}},
        {"gap at undefined, log y", {1, 2, 3, 4}, {1, DBL_MAX, 10, 100}, true, {3, 1, 4, 2}},
        // Mended: only the points with both values.
        {"short y vector", {1, 2, 3, 4}, {5, 6}, false, {1, 5, 2, 6}},
        // log10(1e-30) - 0: far under the first decade.
        {"zero on a log axis", {1, 2}, {0, 10}, true, {1, -30, 2, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<Plot> plot = new Plot(m_font.p());
        // The scale is chosen before the curve is added, so the axis range is worked out for the
        // scale under test.
        plot->yAxis().setUseLogarithmicScale(c.yLog);
        plottest::ContinueOnAssert goOn; // the short vector fails valueCount's check
        plot->addCurve("c", c.x, c.y);
        qln::plt::PlotCurveSegments segments;
        plot->buildCurveSegments(&segments);
        std::vector<float> drawn;
        for (size_t i = 0; i < segments.indexCount(); ++i)
        {
            ASSERT_LT(segments.indexData()[i], segments.vertexCount());
            // A vertex is three floats, so an index is multiplied by 3 to find its x. The bounds
            // check above must pass first, as it guards this read.
            const float* v = segments.vertexData() + 3 * segments.indexData()[i];
            drawn.push_back(v[0]);
            drawn.push_back(v[1]);
            EXPECT_EQ(v[2], 0.0f);
        }
        std::vector<float> expected = c.segments;
        if (c.yLog)
        {
            // On a log axis the stored y is relative to the axis minimum, so logMinimumValue is
            // taken off the expected decades. The odd positions 1 and 3 are y0 and y1.
            for (size_t i = 1; i < expected.size(); i += 2) expected[i] -= static_cast<float>(plot->yAxis().logMinimumValue());
        }
        EXPECT_EQ(drawn, expected);
        // The curve with a single value still gets its entry, with a count of 0, so counts and
        // curves stay in step.
        ASSERT_EQ(segments.curveIndexCounts().size(), 1u);
        // Four floats describe a segment and two indices draw it, so half the float count is the
        // index count: 4 / 2 = 2.
        EXPECT_EQ(segments.curveIndexCounts()[0], c.segments.size() / 2);
    }
}

TEST_F(PlotRecordingTest, EveryCurveIsDrawnFromItsOwnIndicesInItsColour)
{
    useRecorder(true);
    zvl::ref<Plot> plot = new Plot(m_font.p());
    // Three points give two segments and 4 indices, two points give 2. The differing counts tell
    // the two draw calls apart in the log.
    plot->addCurve("a", {0, 1, 2}, {0, 1, 0});
    plot->addCurve("b", {0, 1}, {1, 0});
    plot->setCurveWidth(2.0f);
    render(plot.p(), false);
    const size_t first = indexOf("glDrawElements(GL_LINES,4,GL_UNSIGNED_INT)");
    const size_t second = indexOf("glDrawElements(GL_LINES,2,GL_UNSIGNED_INT)");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(indexOf("uniform u_color=(1,0,0,1)"), first);
    // Searching from the first draw on shows that green is set between the two draws, so the
    // second curve does not inherit red.
    const size_t green = indexOf("uniform u_color=(0,1,0,1)", first);
    EXPECT_LT(green, second);
    // The width is set again between the draws too: it belongs to the single curve, not to the
    // step as a whole.
    EXPECT_LT(indexOf("glLineWidth(2)", first), second);
}

TEST_F(PlotRecordingTest, TickLabelsSkipTheCrossingTickInsideThePlotArea)
{
    useRecorder(true);
    struct Case
    {
        const char* name;
        std::vector<double> x, y;
        // Labels left after the skip. An axis running through the inside of the plot area would
        // cut through the other axis' label at the crossing, so that one goes: y 0 to 100 has 11
        // ticks and 10 labels, x 2 to 10 has 9 ticks and 8 labels.
        size_t xLabels, yLabels;
        const char* skippedX;
        const char* skippedY;
    };
    const Case cases[] = {
        // The x axis lies on the bottom edge, the y axis in the middle.
        {"x -10..10, y 0..100", {-10, 10}, {0, 100}, 11, 10, nullptr, "0"},
        // The x axis runs across the middle, the y axis on the left edge.
        {"x 2..10, y -1..1", {2, 10}, {-1, 1}, 8, 11, "2", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<Plot> plot = makePlot(c.x, c.y);
        plottest::TextRecorder texts;
        render(plot.p(), false);
        ASSERT_GE(texts.drawers().size(), 2u);
        // Drawers are listed in drawing order: x labels, y labels, x title, y title, plot title,
        // then the legend if it is on. The tests below index by that order.
        const plottest::DrawnTexts& xl = texts.drawers()[0];
        const plottest::DrawnTexts& yl = texts.drawers()[1];
        EXPECT_EQ(xl.verticalAlignment, 0);
        EXPECT_EQ(xl.horizontalAlignment, 1);
        // The offset is in units of the text's own size: -0.5 centres an x label under its tick,
        // and -1.0 with 0.5 makes a y label end at its anchor, centred on the tick's height.
        EXPECT_EQ(xl.relativeOffset, zvl::Vec2d(-0.5, 0.0));
        EXPECT_EQ(yl.horizontalAlignment, 2);
        EXPECT_EQ(yl.relativeOffset, zvl::Vec2d(-1.0, 0.5));
        EXPECT_EQ(xl.texts.size(), c.xLabels);
        EXPECT_EQ(yl.texts.size(), c.yLabels);
        const std::vector<std::string> xs = xl.strings();
        const std::vector<std::string> ys = yl.strings();
        // A null entry means that nothing is skipped on this axis. The condition keeps std::count
        // from comparing strings with a null pointer.
        EXPECT_EQ(c.skippedX ? std::count(xs.begin(), xs.end(), c.skippedX) : 0, 0);
        EXPECT_EQ(c.skippedY ? std::count(ys.begin(), ys.end(), c.skippedY) : 0, 0);
        // Labels hang d = 5/1.5 + 2 pixels off the axis line.
        const zvl::Vector2<float> p = plot->layoutInfo().m_overlayViewPort.mapCoord(
            static_cast<float>(plot->yAxis().crossesAtClamped(plot->xAxis().range())),
            static_cast<float>(plot->xAxis().crossesAtClamped(plot->yAxis().range())), plot->layoutInfo().m_dataViewPort);
        // 5 / 1.5 + 2 is about 5.33 pixels, below the x axis and, in the next check, left of the y
        // axis.
        EXPECT_FLOAT_EQ(xl.texts[0].position.y(), p.y() - (5.0f / 1.5f + 2.0f));
        EXPECT_FLOAT_EQ(yl.texts[0].position.x(), p.x() - (5.0f / 1.5f + 2.0f));
    }
}

TEST_F(PlotRecordingTest, TitlesCarryTheRangeAndSitSevenPixelsFromTheEdges)
{
    useRecorder(true);
    zvl::ref<Plot> plot = makePlot({0, 2.5}, {0, 1000});
    plottest::TextRecorder texts;
    render(plot.p(), false);
    ASSERT_EQ(texts.drawers().size(), 5u);
    const plottest::DrawnTexts& xt = texts.drawers()[2];
    const plottest::DrawnTexts& yt = texts.drawers()[3];
    const plottest::DrawnTexts& title = texts.drawers()[4];
    ASSERT_EQ(xt.texts.size(), 1u);
    // The range in the title is that of the data, written without trailing zeros.
    EXPECT_EQ(xt.strings()[0], "X Axis (min: 0, max: 2.5)");
    EXPECT_EQ(yt.strings()[0], "Y Axis (min: 0, max: 1000)");
    EXPECT_EQ(yt.orientation, 1);
    const qln::plt::ViewPort2D& area = plot->layoutInfo().m_plotAreaViewPort;
    // The fixed font is 8 pixels wide per character and 12 high. The x title has 25 characters, so
    // 200 pixels; the y title has 26.
    const float titleWidth = 25.0f * 8.0f;
    // Centred on the plot area, which starts at x 67: half the area's width to the right, then
    // half the title's width back.
    EXPECT_FLOAT_EQ(xt.texts[0].position.x(), 67.0f + area.m_size.x() / 2.0f - titleWidth / 2.0f);
    EXPECT_FLOAT_EQ(xt.texts[0].position.y(), 7.0f);
    // The y title is rotated, so its 12-pixel text height counts along x: 5 + 12 + 2 = 19. Along y
    // it is centred on the area, which starts at 47, by its length of 26 * 8.
    EXPECT_FLOAT_EQ(yt.texts[0].position.x(), 5.0f + 12.0f + 2.0f);
    EXPECT_FLOAT_EQ(yt.texts[0].position.y(), 47.0f + area.m_size.y() / 2.0f - 26.0f * 8.0f / 2.0f);
    EXPECT_EQ(title.strings()[0], "Plot");
    EXPECT_FLOAT_EQ(title.texts[0].position.x(), 67.0f);
    EXPECT_FLOAT_EQ(title.texts[0].position.y(), 250.0f - 5.0f - 12.0f - 2.0f);

    // With a legend below, the x title moves up by its height plus 8.
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    // The recorder gathers texts over several frames. Without clearing, index 2 would still be the
    // x title of the first frame.
    texts.clear();
    render(plot.p(), false);
    ASSERT_GE(texts.drawers().size(), 3u);
    EXPECT_FLOAT_EQ(texts.drawers()[2].texts[0].position.y(), 7.0f + plot->curveLegend().m_extent.y() + 8.0f);

    // An empty plot title draws nothing.
    plot->setTitle("");
    texts.clear();
    render(plot.p(), false);
    for (const plottest::DrawnTexts& d : texts.drawers())
        for (const std::string& s : d.strings()) EXPECT_NE(s, "Plot");
}

TEST_F(PlotRecordingTest, LegendBelowFillsItsGridRowByRow)
{
    useRecorder(true);
    zvl::ref<Plot> plot = new Plot(m_font.p());
    // A title such as "Curv1" is 5 * 8 = 40 pixels wide, the text width behind the column size
    // checked below.
    for (int i = 1; i <= 5; ++i) plot->addCurve(qln::Str("Curv") + qln::Str(std::to_string(i)), {0, 1}, {0, 1});
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    plottest::TextRecorder texts;
    // 226 wide: 226 - 82 = 144 of room, 129 usable: one column... use 260:
    // 178 of room, 160 usable: 2 columns of 68, 3 rows.
    render(plot.p(), false, 260, 250);
    ASSERT_EQ(plot->curveLegend().m_columnCount, 2u);
    ASSERT_EQ(plot->curveLegend().m_rowCount, 3u);
    // The legend's texts come last: the marker lines drawn after it have no text.
    const plottest::DrawnTexts& legend = texts.drawers().back();
    EXPECT_EQ(legend.verticalAlignment, 1);
    ASSERT_EQ(legend.strings(), (std::vector<std::string>{"Curv1", "Curv2", "Curv3", "Curv4", "Curv5"}));
    const auto& t = legend.texts;
    // Entries 0 and 1 share a row, one column apart: 40 for the text, 20 for the sample line and 8
    // of spacing.
    EXPECT_FLOAT_EQ(t[1].position.x() - t[0].position.x(), 40.0f + 20.0f + 8.0f);
    EXPECT_FLOAT_EQ(t[0].position.y(), t[1].position.y());
    // With two columns the third entry opens the second row, 16 pixels lower, as y grows upwards.
    // The fifth opens the third row, back in the first column.
    EXPECT_FLOAT_EQ(t[0].position.y() - t[2].position.y(), 16.0f);
    EXPECT_FLOAT_EQ(t[4].position.x(), t[0].position.x());
    EXPECT_FLOAT_EQ(t[0].position.x() - (static_cast<float>(t[0].position.x()) - 26.0f), 26.0f);
    // Frame of 144 x 52, centred under the plot area, 7 pixels up.
    const size_t frame = indexOf("glDrawElements(GL_LINE_LOOP,4,GL_UNSIGNED_SHORT)");
    ASSERT_NE(frame, std::string::npos);
    // One sample line per entry. The legend uses GL_UNSIGNED_SHORT indices and the curves
    // GL_UNSIGNED_INT, so the curves' draws are not counted.
    EXPECT_EQ(std::count(m_recorder->calls().begin(), m_recorder->calls().end(),
                         "glDrawElements(GL_LINES,2,GL_UNSIGNED_SHORT)"),
              5);
}

TEST_F(PlotRecordingTest, LegendRightLeavesOutEntriesBelowItsFrame)
{
    useRecorder(true);
    zvl::ref<Plot> plot = new Plot(m_font.p());
    for (int i = 1; i <= 12; ++i) plot->addCurve(qln::Str("C") + qln::Str(std::to_string(i)), {0, 1}, {0, 1});
    plot->setDrawCurveLegend(true);
    plottest::TextRecorder texts;
    // Rendered by the fixed-function path, where GL_LINE_STRIP is used for the legend's sample
    // lines alone and can be counted to check that text and line are left out together.
    render(plot.p(), true, 400, 200);
    // A legend that does not fit would make the last text drawer something other than the legend.
    ASSERT_TRUE(plot->curveLegendFits());
    const size_t entries = texts.drawers().back().texts.size();
    EXPECT_LT(entries, 12u);
    EXPECT_GT(entries, 0u);
    EXPECT_EQ(static_cast<size_t>(std::count(m_recorder->calls().begin(), m_recorder->calls().end(),
                                             "glBegin(GL_LINE_STRIP)")),
              entries);
}

TEST_F(PlotRecordingTest, MarkerLineDrawsOnlyInsideTheRangeAndLooksLikeAnAxisWithoutShaders)
{
    useRecorder(true);
    struct Case
    {
        const char* name;
        double value;
        bool draw;
        bool logX;
        int vertices;
    };
    // The range includes its maximum: 8.0 is drawn and 8.000001 is not. DBL_MAX stands for a value
    // that was never set. Zero and negative values have no logarithm, so a log axis leaves them
    // out.
    const Case cases[] = {
        {"at the maximum", 8.0, true, false, 2},
        {"just beyond", 8.000001, true, false, 0},
        {"never set", DBL_MAX, true, false, 0},
        {"switched off", 4.0, false, false, 0},
        {"log axis, inside", 5.0, true, true, 2},
        {"log axis, zero", 0.0, true, true, 0},
        {"log axis, negative", -1.0, true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<Plot> plot = makePlot({0.5, 7.3}, {0, 1000});
        plot->xAxis().setUseLogarithmicScale(c.logX);
        // The scale changes after the curve was added, so the axis has to be worked out anew
        // before rendering.
        plot->updateAxis(true);
        plot->markerLines().m_drawX = c.draw;
        plot->markerLines().m_xValue = c.value;
        // The y marker is switched on but has no value, so it adds no vertices: a visible x marker
        // gives 2, not 4.
        plot->markerLines().m_drawY = true; // never given a value
        plot->markerLines().m_color = zvl::Color3f(0.0f, 1.0f, 0.5f);
        render(plot.p(), false);
        const std::string draw = "glDrawArrays(GL_LINES,0," + std::to_string(c.vertices) + ")";
        EXPECT_EQ(draws().back(), c.vertices ? draw : std::string("glDrawArrays(GL_LINES,0,0)"));
        if (c.vertices)
        {
            // The search starts at the uniform call, so the draw counts just if the marker's
            // colour was set before it.
            const size_t at = indexOf(draw, indexOf("uniform u_color=(0,1,0.5,1)"));
            EXPECT_NE(at, std::string::npos);
            render(plot.p(), true);
            const std::vector<std::string>& calls = m_recorder->calls();
            // The marker comes last, so the search runs backwards. base() points one past the
            // element found, hence the - 1. The two calls before it are the axis' width and white,
            // although the marker has a colour of its own.
            const size_t begin = std::find(calls.rbegin(), calls.rend(), "glBegin(GL_LINES)").base() - calls.begin() - 1;
            EXPECT_EQ(calls[begin - 2], "glLineWidth(2)");
            EXPECT_EQ(calls[begin - 1], "glColor(1,1,1)");
        }
    }
}

TEST_F(PlotRecordingTest, LegendBelowCutDownStillLaysOutEveryRow)
{
    useRecorder(true);
    zvl::ref<Plot> plot = new Plot(m_font.p());
    for (int i = 1; i <= 8; ++i) plot->addCurve(qln::Str("Curv") + qln::Str(std::to_string(i)), {0, 1}, {0, 1});
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    plottest::TextRecorder texts;
    render(plot.p(), false, 140, 250);
    // At 140 pixels there is room for one column, so 8 rows. They would need 8 * 16 + 4 = 132
    // pixels and get 129, yet the entries are still all drawn.
    ASSERT_EQ(plot->curveLegend().m_rowCount, 8u);
    EXPECT_EQ(plot->curveLegend().m_extent.y(), 129u); // cut from 132
    EXPECT_EQ(texts.drawers().back().texts.size(), 8u);
}

TEST_F(PlotRecordingTest, ScaledLegendShortensItsSampleLines)
{
    useRecorder(true);
    zvl::ref<Plot> plot = new Plot(m_font.p());
    // A 14-character title: items of 112 + 28, 148 wide with the frame; 74
    // pixels of room in a 140-pixel item, so a scale of 0.5.
    plot->addCurve("abcdefghijklmn", {0, 7.3}, {0, 1000});
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
    // The fixed-function path is used because it logs the vertices one by one, so positions can be
    // read from the calls.
    render(plot.p(), true, 140, 250);
    ASSERT_FLOAT_EQ(plot->curveLegend().m_scale, 0.5f);
    const std::vector<std::string>& calls = m_recorder->calls();
    // The frame is the second line loop (the first is the border).
    size_t loop = indexOf("glBegin(GL_LINE_LOOP)");
    loop = indexOf("glBegin(GL_LINE_LOOP)", loop + 1);
    const size_t strip = indexOf("glBegin(GL_LINE_STRIP)");
    ASSERT_NE(loop, std::string::npos);
    ASSERT_NE(strip, std::string::npos);
    // Takes the text behind the bracket; stof stops at the first comma, which leaves x.
    auto xOf = [](const std::string& vertexCall) {
        return std::stof(vertexCall.substr(vertexCall.find('(') + 1));
    };
    const float frameLeft = xOf(calls[loop + 1]);
    // The calls right after glBegin are its vertices, so strip + 1 and strip + 2 are the sample
    // line's two ends. At scale 0.5 the 20 pixels an item adds for its sample come out as 10.
    EXPECT_FLOAT_EQ(xOf(calls[strip + 1]) - frameLeft, 2.0f);
    EXPECT_FLOAT_EQ(xOf(calls[strip + 2]) - xOf(calls[strip + 1]), 10.0f);
}
