// The overlay plot handed to a view as an overlay item: the view lays it out
// in its corner at its own size and it draws itself there, its background
// filling its rectangle and the view's background around it, its border of
// any width inside the rectangle, along each edge. Skips, with the reason,
// where no offscreen context can be made.

#include "PlotTestSupport.h"
#include "OffscreenTestSupport.h"
#include "qlnImage.h"
#include "qlnPltOverlayPlot.h"
#include "qlnPtrRef.h"
#include "qlnVisBackground.h"
#include "qlnVisFont.h"
#include "qlnVisView.h"
#include "zvlOpenGLCapabilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> plotViewPixel(const qln::Image& image, unsigned int x, unsigned int y)
{
    const uint8_t* p = image.rawPointer() + (static_cast<size_t>(y) * image.width() + x) * 4;
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(PlotView, TheViewDrawsThePlotInItsCorner)
{
    plottest::initializeComponent();
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::Font> font = new qln::vis::Font(new plottest::FixedMetricFont);
    qln::PtrRef<qln::plt::OverlayPlot> plot = new qln::plt::OverlayPlot(font.p());
    ASSERT_NE(nullptr, plot->addCurve("Rise", {0, 1, 2, 3}, {0, 1, 4, 9}));
    plot->setBackgroundColor(qln::Color3f(0, 0, 1));

    zvl::OpenGLCapabilities fixedFunction;
    fixedFunction.configureDesktopOpenGLSupport(1, 0, true);
    qln::PtrRef<qln::vis::View> view = new qln::vis::View(fixedFunction);
    view->background()->setSingleColor(qln::Color3f(0, 1, 0));
    view->addOverlayItem(plot.p(), qln::vis::OverlayItem::BOTTOM_RIGHT, qln::vis::OverlayItem::VERTICAL);
    qln::PtrRef<qln::Image> image = new qln::Image;
    ASSERT_TRUE(view->renderToImage(500, 400, image.p()));

    // 350 x 250, 10 pixels from the right and bottom edges: x 140..489,
    // y 10..259. Its corners, inside the border, show its background.
    const std::vector<int> blue = {0, 0, 255}, green = {0, 255, 0};
    for (unsigned int x : {146u, 483u})
        for (unsigned int y : {16u, 253u}) EXPECT_EQ(blue, plotViewPixel(*image, x, y)) << x << "," << y;
    EXPECT_EQ(green, plotViewPixel(*image, 135, 135)) << "left of the plot";
    EXPECT_EQ(green, plotViewPixel(*image, 300, 265)) << "above it";
    EXPECT_EQ(green, plotViewPixel(*image, 300, 5)) << "below it";
    EXPECT_EQ(green, plotViewPixel(*image, 494, 135)) << "right of it";
}

// Along the middle of each edge, from one pixel outside the rectangle
// inwards: the view's background, then as many border pixels as the border
// is wide, then the plot's background.
TEST(PlotView, TheBorderLiesInsideThePlotsRectangleAlongEveryEdge)
{
    plottest::initializeComponent();
    QLN_REQUIRE_OFFSCREEN();
    qln::PtrRef<qln::vis::Font> font = new qln::vis::Font(new plottest::FixedMetricFont);
    const std::vector<int> blue = {0, 0, 255}, green = {0, 255, 0}, red = {255, 0, 0};
    for (const int width : {1, 2, 3, 4, 5})
    {
        qln::PtrRef<qln::plt::OverlayPlot> plot = new qln::plt::OverlayPlot(font.p());
        plot->setSize(200, 150);
        plot->setBackgroundColor(qln::Color3f(0, 0, 1));
        plot->setBorderColor(qln::Color3f(1, 0, 0));
        plot->setBorderWidth(static_cast<float>(width));
        qln::PtrRef<qln::vis::View> view = new qln::vis::View;
        view->background()->setSingleColor(qln::Color3f(0, 1, 0));
        view->setOverlayMargin(20);
        view->addOverlayItem(plot.p(), qln::vis::OverlayItem::BOTTOM_LEFT, qln::vis::OverlayItem::VERTICAL);
        qln::PtrRef<qln::Image> image = new qln::Image;
        ASSERT_TRUE(view->renderToImage(300, 250, image.p()));

        // The rectangle: x 20..219, y 20..169. Steps inward from outside
        // each edge, from the middle of the edge.
        const struct
        {
            const char* edge;
            int x, y, dx, dy;
        } edges[] = {{"left", 19, 95, 1, 0}, {"right", 220, 95, -1, 0}, {"bottom", 120, 19, 0, 1}, {"top", 120, 170, 0, -1}};
        for (const auto& e : edges)
        {
            std::vector<std::vector<int>> seen;
            for (int k = 0; k <= width + 1; ++k)
                seen.push_back(plotViewPixel(*image, static_cast<unsigned int>(e.x + k * e.dx),
                                             static_cast<unsigned int>(e.y + k * e.dy)));
            std::vector<std::vector<int>> expected = {green};
            for (int k = 0; k < width; ++k) expected.push_back(red);
            expected.push_back(blue);
            EXPECT_EQ(expected, seen) << e.edge << " edge, border " << width << " wide";
        }
    }
}
