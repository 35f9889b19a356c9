// The plot drawn for real: a headless EGL context on Mesa's llvmpipe, both
// paths, pixels read back. The last test writes both paths' pictures as PNG
// files into the build folder (plot2d-shader.png, plot2d-fixedfunction.png).

#include "PlotTestSupport.h"
#include "qlnPltPlot.h"
#include "zvlFontFreeType.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using qln::plt::Plot;

namespace {

// The overlay stands off the framebuffer's edges on all four sides: 20 pixels left, 30 below, 400
// - 20 - 350 = 30 right and 300 - 30 - 250 = 20 above. That margin lets a test sample just outside
// the overlay, as at(-2, 125) does.
const unsigned int g_fbWidth = 400;
const unsigned int g_fbHeight = 300;
const zvl::Vector2<int> g_overlayPosition(20, 30);
const zvl::Vector2<unsigned int> g_overlaySize(350, 250);

// Channels are int rather than unsigned char so that at() can return -1 and same() can subtract
// without wrapping.
struct Rgb
{
    int r, g, b;
};

// Fixture for tests on real pixels. draw() renders a plot and reads the framebuffer back into
// m_pixels; at() then looks into that copy, so it shows the latest draw() and needs one to have
// run.
class PlotPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plottest::initializeComponent();
        std::string error;
        m_headless = zvl::HeadlessOpenGLContext::create(g_fbWidth, g_fbHeight, &error);
        // A fatal failure in SetUp makes gtest skip the test body, so draw() never runs on a null
        // context.
        ASSERT_TRUE(m_headless.notNull()) << error;
    }

    // The r, g, b arguments are the clear colour and stand for the scene the plot is laid over.
    // With the default black, unlit pixels compare equal to g_black.
    void draw(Plot* plot, bool software, float r = 0.0f, float g = 0.0f, float b = 0.0f)
    {
        // The context has to be current before the clear, the render and glGetError, since GL
        // calls act on the thread's current context.
        m_headless->makeCurrent();
        m_headless->clear(r, g, b, 1.0f);
        plot->render(m_headless->context(), g_overlayPosition, g_overlaySize, software);
        EXPECT_EQ(m_headless->functions()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        m_pixels = m_headless->readPixels();
    }

    // Pixel at overlay coordinates.
    Rgb at(int x, int y) const
    {
        // Overlay coordinates become window coordinates, then a byte offset at four bytes per
        // pixel: at(0, 125) is window pixel (20, 155), offset (155 * 400 + 20) * 4 = 248080.
        // Negative coordinates are allowed and reach the scene beside the overlay.
        const int wx = g_overlayPosition.x() + x;
        const int wy = g_overlayPosition.y() + y;
        if (wx < 0 || wy < 0 || wx >= static_cast<int>(g_fbWidth) || wy >= static_cast<int>(g_fbHeight)) return {-1, -1, -1};
        const unsigned char* p = &m_pixels[(static_cast<size_t>(wy) * g_fbWidth + wx) * 4];
        return {p[0], p[1], p[2]};
    }

    // Overlay pixel of an axis value.
    static zvl::Vector2<float> toOverlay(const Plot& plot, double x, double y)
    {
        return plot.layoutInfo().m_overlayViewPort.mapCoord(static_cast<float>(x), static_cast<float>(y),
                                                            plot.layoutInfo().m_dataViewPort);
    }

    // A plot without curves draws just its background and border, enough for the frame tests; the
    // others add their own curves.
    zvl::ref<Plot> framePlot()
    {
        zvl::ref<Plot> plot = new Plot(m_font.p());
        return plot;
    }

    // Declared before the font, so it is destroyed after it: members go in reverse order of
    // declaration.
    zvl::ref<zvl::HeadlessOpenGLContext> m_headless;
    zvl::ref<plottest::FixedMetricFont> m_font = new plottest::FixedMetricFont;
    std::vector<unsigned char> m_pixels;
};

// Compares channel by channel. The tolerance takes up the rounding from float colours to bytes:
// 0.5 * 255 = 127.5 may arrive as 127 or 128.
bool same(const Rgb& a, const Rgb& b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

const Rgb g_black{0, 0, 0};
// The colours expected from a plot whose colours were not set: 153 is 0.6 * 255 and 51 is 0.2 *
// 255.
const Rgb g_borderRgb{153, 153, 255};
const Rgb g_backgroundRgb{51, 51, 255};
const Rgb g_red{255, 0, 0};
const Rgb g_white{255, 255, 255};
const Rgb g_grid{192, 192, 192};

} // namespace

TEST_F(PlotPixelTest, BorderIsInsetOnePixelAndAsWideAsSet)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "fixed function" : "shader");
        zvl::ref<Plot> plot = framePlot();
        // Without the background the clear colour shows inside the frame, so the border's inner
        // edge can be told apart from it.
        plot->setDrawBackground(false);
        draw(plot.p(), software);
        // Width 3 about the line one pixel in: columns 0 and 1 lit, 3 dark.
        EXPECT_TRUE(same(at(0, 125), g_borderRgb));
        EXPECT_TRUE(same(at(1, 125), g_borderRgb));
        EXPECT_TRUE(same(at(4, 125), g_black));
        EXPECT_TRUE(same(at(-2, 125), g_black));
        EXPECT_TRUE(same(at(175, 1), g_borderRgb));
        // Overlay columns run from 0 to 349 and rows from 0 to 249, so 348 and 248 mirror the
        // checks at 1 on the opposite sides.
        EXPECT_TRUE(same(at(348, 125), g_borderRgb));
        EXPECT_TRUE(same(at(175, 248), g_borderRgb));
        EXPECT_TRUE(same(at(175, 125), g_black));

        // Half of 7 is 3.5, so a line one pixel in now reaches to about 4.5: column 3, dark at
        // width 3, is lit, while 7 stays clear.
        plot->setBorderWidth(7.0f);
        draw(plot.p(), software);
        EXPECT_TRUE(same(at(3, 125), g_borderRgb));
        EXPECT_TRUE(same(at(7, 125), g_black));
    }
}

TEST_F(PlotPixelTest, HalfTransparentBackgroundIsBlendedOverTheScene)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "fixed function" : "shader");
        zvl::ref<Plot> plot = framePlot();
        plot->setBackgroundColor(zvl::Color4f(0.0f, 0.0f, 1.0f, 0.5f));
        draw(plot.p(), software, 1.0f, 0.0f, 0.0f);
        const Rgb mixed = at(175, 125);
        // Blue at alpha 0.5 over red gives 0.5 * 255 = 127.5 in both red and blue, and nothing in
        // green.
        EXPECT_TRUE(same(mixed, Rgb{128, 0, 128}, 2)) << mixed.r << "," << mixed.g << "," << mixed.b;
        // Left of the overlay the scene keeps its plain red, so the blended quad does not spill
        // over.
        EXPECT_TRUE(same(at(-5, 125), g_red));
        // At alpha 1 nothing of the red scene may remain.
        plot->setBackgroundColor(zvl::Color4f(0.0f, 0.0f, 1.0f, 1.0f));
        draw(plot.p(), software, 1.0f, 0.0f, 0.0f);
        EXPECT_TRUE(same(at(175, 125), Rgb{0, 0, 255}));
    }
}

TEST_F(PlotPixelTest, CurvesAreCutAtThePlotAreaEdgeAndGapAtUndefinedPoints)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "fixed function" : "shader");
        zvl::ref<Plot> plot = framePlot();
        plot->setDrawGridLines(false);
        plot->addCurve("cut", {0, 16}, {550, 550});
        // DBL_MAX marks the point at x 2 as undefined. Both segments that touch it, 1 to 2 and 2
        // to 3, must vanish, while 0 to 1 and 3 to 4 stay.
        plot->addCurve("gap", {0, 1, 2, 3, 4}, {250, 250, DBL_MAX, 250, 250});
        // Fixed ranges x 0..8 and y 0..1000: the first curve runs on beyond x 8.
        for (qln::plt::PlotAxis* axis : {&plot->xAxis(), &plot->yAxis()})
        {
            // Auto-scaling goes off before setRange, so that the range stays at 0 to 8 instead of
            // following the first curve's data out to 16.
            axis->setAutoScaleMin(false);
            axis->setAutoScaleMax(false);
        }
        plot->xAxis().setRange(qln::plt::DoubleMinMax(0, 8));
        plot->yAxis().setRange(qln::plt::DoubleMinMax(0, 1000));
        plot->updateAxis(false);
        draw(plot.p(), software);
        const qln::plt::ViewPort2D& area = plot->layoutInfo().m_plotAreaViewPort;
        // The plot area is given in window coordinates, so the overlay position comes off first.
        // The result is the first column past the area; the checks keep two pixels away on either
        // side to stay clear of rounding.
        const int right = area.m_position.x() - g_overlayPosition.x() + static_cast<int>(area.m_size.x());
        const int y550 = static_cast<int>(std::floor(toOverlay(*plot, 0, 550).y()));
        // A line on a pixel boundary may light the row on either side of it, so three rows are
        // tried.
        auto redNear = [this](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                if (same(at(x, y + dy), g_red, 10)) return true;
            return false;
        };
        EXPECT_TRUE(redNear(right - 2, y550));
        EXPECT_FALSE(redNear(right + 2, y550));
        // Checking for the background colour shows that the overlay goes on beyond the plot area
        // and that just the curve was cut.
        EXPECT_TRUE(same(at(right + 2, y550), g_backgroundRgb));

        const int y250 = static_cast<int>(std::floor(toOverlay(*plot, 0, 250).y()));
        const Rgb green{0, 255, 0};
        auto greenNear = [this, &green](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                if (same(at(x, y + dy), green, 10)) return true;
            return false;
        };
        // The samples sit in the middle of their segments, away from the end points. Just x() of
        // the mapped point is used, so the y value passed in does not matter.
        EXPECT_TRUE(greenNear(static_cast<int>(toOverlay(*plot, 0.5, 0).x()), y250));
        EXPECT_TRUE(greenNear(static_cast<int>(toOverlay(*plot, 3.5, 0).x()), y250));
        EXPECT_FALSE(greenNear(static_cast<int>(toOverlay(*plot, 1.5, 0).x()), y250));
        EXPECT_FALSE(greenNear(static_cast<int>(toOverlay(*plot, 2.5, 0).x()), y250));
    }
}

TEST_F(PlotPixelTest, GridLinesAreDottedOnBothPaths)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "fixed function" : "shader");
        zvl::ref<Plot> plot = framePlot();
        plot->addCurve("c", {0, 8}, {0, 1000});
        draw(plot.p(), software);
        const int x = static_cast<int>(std::floor(toOverlay(*plot, 4, 0).x()));
        // The curve passes x 4 at y 500. Starting at 620 and going up keeps the sampled stretch of
        // the grid line clear of it.
        const int y0 = static_cast<int>(toOverlay(*plot, 0, 620).y());
        int grid = 0;
        int background = 0;
        int column = x;
        // The line may light the column on either side of the boundary.
        for (int dx = -1; dx <= 1; ++dx)
        {
            int lit = 0;
            for (int y = y0; y < y0 + 20; ++y) lit += same(at(x + dx, y), g_grid, 3) ? 1 : 0;
            // Keeps the column with the most grid pixels, which is the one the line was drawn in.
            if (lit > grid)
            {
                grid = lit;
                column = x + dx;
            }
        }
        for (int y = y0; y < y0 + 20; ++y) background += same(at(column, y), g_backgroundRgb) ? 1 : 0;
        // A dotted line lights every second pixel, so about 10 of the 20 rows. The bounds leave
        // room for two more or less, and the background count shows that the gaps are really open.
        EXPECT_GE(grid, 8);
        EXPECT_LE(grid, 12);
        EXPECT_GE(background, 8);
    }
}

TEST_F(PlotPixelTest, MarkerLineIsOnePixelInItsColourOrTwoInTheAxisColour)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "fixed function" : "shader");
        zvl::ref<Plot> plot = framePlot();
        plot->setDrawGridLines(false);
        // The curve runs along y 0, so the row sampled at y 0.5 is crossed by the marker line and
        // not by the curve.
        plot->addCurve("c", {0, 8}, {0, 0});
        plot->markerLines().m_drawX = true;
        plot->markerLines().m_xValue = 4.5;
        plot->markerLines().m_color = zvl::Color3f(0.0f, 1.0f, 0.5f);
        draw(plot.p(), software);
        const int x = static_cast<int>(toOverlay(*plot, 4.5, 0).x());
        const int y = static_cast<int>(toOverlay(*plot, 0, 0.5).y());
        // The shader path uses the marker's own colour, with 0.5 * 255 rounded to 128; the
        // fixed-function path draws the marker white, like the axes.
        const Rgb expected = software ? g_white : Rgb{0, 255, 128};
        int lit = 0;
        // Counting over nine columns tests the line's exact width without depending on which
        // column it falls in.
        for (int dx = -4; dx <= 4; ++dx) lit += same(at(x + dx, y), expected, 3) ? 1 : 0;
        EXPECT_EQ(lit, software ? 2 : 1);
    }
}

// Every negative y label shows its minus, the one at the axis end too: that
// label is centred on a whole pixel row, where a text of odd height (the
// fonts of 12 and 13 pixels) had its glyph edges on pixel centres and its
// one-pixel-high minus sampled only the empty atlas rows beside it. Looked
// for in the columns of each label's first glyph, left of its digits.
TEST_F(PlotPixelTest, NegativeAxisLabelsKeepTheirMinusAtTheAxisEnd)
{
    struct Case
    {
        unsigned int pixelSize;
        double min, max;
    };
    // Size 11 is the one outside the odd-height group. The last case repeats size 12 with another
    // range, which moves the labels to other rows.
    for (const Case& c : {Case{11, -300, 400}, Case{12, -300, 400}, Case{13, -300, 400}, Case{12, -400, 600}})
    {
        zvl::ref<zvl::FontFreeType> font =
                zvl::FontFreeType::create(zvl::FontFreeType::defaultFontFilePath(), c.pixelSize);
        ASSERT_TRUE(font.notNull());
        // The minus is the first glyph of a negative label, so its width bounds the columns
        // searched and keeps the digits from being counted.
        const float minusWidth = static_cast<float>(font->textExtent("-").x());
        const float height = static_cast<float>(font->textExtent("-").y());
        for (bool software : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.pixelSize) + " pixels, from " + std::to_string(c.min) +
                         (software ? ", fixed function" : ", shader"));
            zvl::ref<Plot> plot = new Plot(font.p());
            plot->setDrawGridLines(false);
            plot->addCurve("c", {0, 8}, {c.min, c.max});
            for (qln::plt::PlotAxis* axis : {&plot->xAxis(), &plot->yAxis()})
            {
                axis->setAutoScaleMin(false);
                axis->setAutoScaleMax(false);
            }
            plot->xAxis().setRange(qln::plt::DoubleMinMax(0, 8));
            plot->yAxis().setRange(qln::plt::DoubleMinMax(c.min, c.max));
            plot->updateAxis(false);
            // Must exist before draw(), because it collects the texts while the plot renders.
            plottest::TextRecorder recorder;
            draw(plot.p(), software);
            // The y labels: the drawer that ends its texts at the anchor.
            const plottest::DrawnTexts* yLabels = nullptr;
            // Alignment 2 means the text ends at its anchor, and orientation 0 sets these labels
            // apart from a rotated title.
            for (const plottest::DrawnTexts& drawer : recorder.drawers())
                if (drawer.horizontalAlignment == 2 && drawer.orientation == 0) yLabels = &drawer;
            ASSERT_NE(nullptr, yLabels);
            const float axisEnd =
                    static_cast<float>(plot->layoutInfo().m_plotAreaViewPort.m_position.y() - g_overlayPosition.y());
            size_t negative = 0;
            bool atAxisEnd = false;
            for (const zvl::TextDrawer::Entry& label : yLabels->texts)
            {
                const std::string text = label.text.toStdString();
                if (text.empty() || text[0] != '-') continue;
                ++negative;
                // Label positions are relative to the overlay, as axisEnd is. The label of the
                // range's minimum is anchored on the plot area's lower edge, a whole number, so an
                // exact comparison works.
                atAxisEnd = atAxisEnd || label.position.y() == axisEnd;
                // The anchor is the text's right end, so its full width is taken off to find where
                // the minus begins.
                const float left = label.position.x() - static_cast<float>(font->textExtent(label.text).x());
                size_t lit = 0;
                // The anchor is the vertical centre: half the height is searched each way, plus a
                // row for rounding. Light text is high in red and green, while the background has
                // 51 in both.
                for (int y = static_cast<int>(label.position.y() - height / 2) - 1;
                     y <= static_cast<int>(label.position.y() + height / 2) + 1; ++y)
                    for (int x = static_cast<int>(left) - 1; x < static_cast<int>(left + minusWidth); ++x)
                        lit += at(x, y).r > 128 && at(x, y).g > 128 ? 1 : 0;
                EXPECT_GT(lit, 0u) << "no minus drawn in " << text << " at y " << label.position.y();
            }
            // Guards against an empty pass: without negative labels the loop above would check
            // nothing.
            EXPECT_GE(negative, 2u);
            EXPECT_TRUE(atAxisEnd) << "a negative label lies at the axis end";
        }
    }
}

TEST_F(PlotPixelTest, WritesBothPathsPicturesAsPng)
{
    zvl::ref<zvl::FontFreeType> font = zvl::FontFreeType::create(zvl::FontFreeType::defaultFontFilePath(), 11);
    ASSERT_TRUE(font.notNull());
    zvl::ref<Plot> plot = new Plot(font.p());
    std::vector<double> x;
    std::vector<double> s;
    std::vector<double> c;
    // 201 points from x 0 to 10 in steps of 0.05. Index 100 is x 5, where the cosine gets DBL_MAX
    // and so the gap its title mentions.
    for (int i = 0; i <= 200; ++i)
    {
        x.push_back(i * 0.05);
        s.push_back(std::sin(i * 0.05) * 80.0 + 20.0);
        c.push_back(i == 100 ? DBL_MAX : std::cos(i * 0.05) * 60.0);
    }
    plot->addCurve("sin", x, s);
    plot->addCurve("cos (gap at 5)", x, c);
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPostion(qln::plt::PlotCurveLegend::BELOW);
    plot->setBackgroundColor(zvl::Color4f(0.2f, 0.2f, 1.0f, 0.8f));
    plot->markerLines().m_drawX = true;
    plot->markerLines().m_xValue = 7.5;
    const std::string dir = QLN_PLOT_PNG_DIR;
    // One plot goes through both paths in turn, so the second picture also shows that nothing kept
    // from the first render disturbs it.
    for (bool software : {false, true})
    {
        draw(plot.p(), software, 0.1f, 0.1f, 0.1f);
        const std::string path = dir + (software ? "/plot2d-fixedfunction.png" : "/plot2d-shader.png");
        EXPECT_TRUE(zvl::HeadlessOpenGLContext::writePng(path, m_pixels, g_fbWidth, g_fbHeight)) << path;
        // Some text was drawn in the text colour.
        size_t white = 0;
        // Steps from pixel to pixel, four bytes at a time. The background's low red and green keep
        // it out of the count.
        for (size_t i = 0; i < m_pixels.size(); i += 4)
            white += (m_pixels[i] > 240 && m_pixels[i + 1] > 240 && m_pixels[i + 2] > 240) ? 1 : 0;
        EXPECT_GT(white, 200u);
    }
}
