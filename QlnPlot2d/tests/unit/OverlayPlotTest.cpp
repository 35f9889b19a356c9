/*
 * Drives the public overlay plot and compares it with the renderer object behind it. The fixture
 * initializes the component and supplies a font of fixed metrics; a test then creates a plot,
 * changes it directly or through its axis settings and marker line, and reads the result from the
 * public getters or from m_pimpl->m_plot. Bad input is first expected to fail an assertion and, in
 * several tests, tried again under ContinueOnAssert to see what state remains.
 */
#include "PlotTestSupport.h"
#include "qlnCoreComponent.h"
#include "qlnPltAxisSettings.h"
#include "qlnPltCurve.h"
#include "qlnPltMarkerLine.h"
#include "qlnPltOverlayPlot.h"
#include "qlnPltOverlayPlot_p.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnPtrRef.h"
#include "qlnVisFont.h"
#include "zvlLogManager.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctionsRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <stdexcept>

using qln::Color3f;
using qln::PtrRef;
using qln::plt::OverlayPlot;

namespace {

class OverlayPlotTest : public ::testing::Test
{
protected:
    void SetUp() override { plottest::initializeComponent(); }

    // As a member initializer this runs before SetUp, so the font is created before
    // initializeComponent is called for the test.
    PtrRef<qln::vis::Font> m_font = new qln::vis::Font(new plottest::FixedMetricFont);
};

} // namespace

TEST_F(OverlayPlotTest, ComponentInitializesOnceWithItsVersion)
{
    EXPECT_TRUE(qln::plt::Plot2dComponent::isInitialized());
    // The number packs the version string one byte a part: 3 * 65536 + 11 * 256 + 0 = 199424.
    EXPECT_EQ(qln::plt::Plot2dComponent::version(), 199424u);
    EXPECT_EQ(qln::plt::Plot2dComponent::versionString(), qln::Str("3.11.0"));
    // A second call returns at once: the log manager stays the core library's.
    qln::Instance instance;
    EXPECT_TRUE(qln::plt::Plot2dComponent::initialize(&instance));
    EXPECT_EQ(zvl::LogManager::instance(), qln::CoreComponent::logManager()->internal_zvlLogManager().p());
    EXPECT_EQ(zvl::Assert::failedAssertAction(), zvl::Assert::THROW);

    plottest::expectAssert([] { static_cast<void>(qln::plt::Plot2dComponent::initialize(nullptr)); }, "instance", nullptr);
    // One above the component's own number, so a difference in the last part of the version is
    // already refused.
    qln::Instance other(qln::InitializationOptions(), 199425);
    plottest::expectAssert([&other] { static_cast<void>(qln::plt::Plot2dComponent::initialize(&other)); },
                           "instance->version() == version()", "Component version mismatch");
    plottest::ContinueOnAssert goOn;
    EXPECT_FALSE(qln::plt::Plot2dComponent::initialize(nullptr));
}

TEST_F(OverlayPlotTest, DefaultsAndSettersReachTheRenderer)
{
    PtrRef<OverlayPlot> plot = new OverlayPlot(m_font.p());
    EXPECT_EQ(plot->width(), 350u);
    EXPECT_EQ(plot->height(), 250u);
    EXPECT_EQ(plot->priority(), 18);
    EXPECT_EQ(plot->title(), qln::Str("Plot"));
    EXPECT_TRUE(plot->drawBackground());
    EXPECT_TRUE(plot->drawBorder());
    EXPECT_EQ(plot->borderWidth(), 3.0f);
    EXPECT_FALSE(plot->drawCurveLegend());
    EXPECT_EQ(plot->curveLegendPosition(), OverlayPlot::RIGHT);
    EXPECT_EQ(plot->axisSettings()->xAxisTitle(), qln::Str("X Axis"));
    EXPECT_EQ(plot->axisSettings()->axisColor(), Color3f(1, 1, 1));
    EXPECT_TRUE(plot->axisSettings()->drawGridLines());
    EXPECT_TRUE(plot->axisSettings()->showRangeInTitle());
    EXPECT_TRUE(plot->axisSettings()->useAutoRange());
    EXPECT_EQ(plot->markerLine()->value(), DBL_MAX);
    EXPECT_FALSE(plot->markerLine()->drawLine());
    EXPECT_EQ(plot->markerLine()->color(), Color3f(1, 0, 0));
    // Without curves the extents are inverted, DBL_MAX down to -DBL_MAX, which marks an empty
    // range that any ordinary value would widen.
    EXPECT_EQ(plot->xValuesMinimum(), DBL_MAX);
    EXPECT_EQ(plot->yValuesMaximum(), -DBL_MAX);

    plot->setSize(200, 100);
    plot->setPriority(3);
    plot->setTitle("T");
    EXPECT_EQ(plot->internal_zvlOverlayItem()->sizeHint(), zvl::Vector2<unsigned int>(200, 100));
    EXPECT_EQ(plot->internal_zvlOverlayItem()->priority(), 3);
    EXPECT_EQ(plot->title(), qln::Str("T"));

    plot->setBackgroundColor(Color3f(1, 0, 0));
    plot->setBackgroundOpacity(0.5f);
    EXPECT_EQ(plot->backgroundColor(), Color3f(1, 0, 0));
    EXPECT_EQ(plot->backgroundOpacity(), 0.5f);
    // The renderer holds colour and opacity together in one four-component colour, so setting the
    // colour has to carry the 0.5 over.
    plot->setBackgroundColor(Color3f(0, 1, 0));
    EXPECT_EQ(plot->backgroundOpacity(), 0.5f);
    plot->setBackgroundOpacity(3.0f); // stored without a range check
    EXPECT_EQ(plot->backgroundOpacity(), 3.0f);

    plot->setCurveLegendPosition(OverlayPlot::BELOW);
    // A value outside the enumeration is ignored without an assertion, and BELOW stays.
    plot->setCurveLegendPosition(static_cast<OverlayPlot::LegendPosition>(7));
    EXPECT_EQ(plot->curveLegendPosition(), OverlayPlot::BELOW);

    plot->markerLine()->setColor(Color3f(2, 0, 0)); // not validated
    EXPECT_EQ(plot->markerLine()->color(), Color3f(2, 0, 0));
    plot->markerLine()->setValue(4.0);
    plot->markerLine()->setDrawLine(true);
    // The public marker line is the vertical one at an x value; both its value and its switch have
    // to arrive in the renderer's marker lines.
    EXPECT_EQ(plot->m_pimpl->m_plot->markerLines().m_xValue, 4.0);
    EXPECT_TRUE(plot->m_pimpl->m_plot->markerLines().m_drawX);
}

TEST_F(OverlayPlotTest, ValidatingSettersRefuseColoursOutsideTheUnitRange)
{
    PtrRef<OverlayPlot> plot = new OverlayPlot(m_font.p());
    const char* message = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";
    // One component above 1.0 is enough to make the whole colour invalid.
    const Color3f bad(1.5f, 0.0f, 0.0f);
    plottest::expectAssert([&] { plot->setBackgroundColor(bad); }, "color.isValid()", message);
    plottest::expectAssert([&] { plot->setBorderColor(bad); }, "color.isValid()", message);
    plottest::expectAssert([&] { plot->setTextColor(bad); }, "color.isValid()", message);
    plottest::expectAssert([&] { plot->axisSettings()->setAxisColor(bad); }, "color.isValid()", message);
    plottest::expectAssert([&] { plot->axisSettings()->setGridLinesColor(bad); }, "color.isValid()", message);
    // Under the throwing action the setter is left at its check, so what it stores can be seen
    // only with assertions continuing.
    plottest::ContinueOnAssert goOn;
    plot->setBorderColor(bad);
    EXPECT_EQ(plot->borderColor(), bad); // stored unchanged after the report
}

TEST_F(OverlayPlotTest, NullFontIsRefusedAndTheOldFontStays)
{
    plottest::expectAssert([] { PtrRef<OverlayPlot> plot = new OverlayPlot(nullptr); }, "font",
                           "A valid font must be specified");
    PtrRef<OverlayPlot> plot = new OverlayPlot(m_font.p());
    plottest::expectAssert([&] { plot->setFont(nullptr); }, "font", nullptr);
    // The assertion has to fail before the font is replaced, or the plot would be left without
    // one.
    EXPECT_EQ(plot->m_pimpl->m_plot->font(), m_font->internal_zvlFont());

    plottest::ContinueOnAssert goOn;
    // With assertions continuing, the constructor finishes and leaves a usable plot that has no
    // font.
    PtrRef<OverlayPlot> fontless = new OverlayPlot(nullptr);
    fontless->addCurve("c", {0, 1}, {0, 1});
    // Without a font the layout measures no text and nothing is written.
    plottest::TextRecorder texts;
    // The layout steps are called directly here, so that they meet the missing font before any
    // rendering does.
    fontless->m_pimpl->m_plot->updateAxis(true);
    fontless->m_pimpl->m_plot->resizePlot(zvl::Vector2<unsigned int>(350, 250), zvl::Vector2<int>(0, 0));
    fontless->m_pimpl->m_plot->updateViewportsAndDrawableItems();
    EXPECT_TRUE(fontless->m_pimpl->m_plot->plotAreaFits());
    EXPECT_EQ(fontless->m_pimpl->m_plot->font(), nullptr);
    zvl::OpenGLFunctionsRecorder gl;
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&gl);
    // The legend would write the curve titles, so turning it on makes the empty text list below
    // cover the legend as well.
    fontless->m_pimpl->m_plot->setDrawCurveLegend(true);
    fontless->internal_zvlOverlayItem()->render(context.p(), zvl::Vector2<int>(0, 0),
                                                zvl::Vector2<unsigned int>(350, 250), zvl::OverlayItem::TOP_LEFT);
    EXPECT_TRUE(texts.drawers().empty());
    // An empty text list would also result from drawing nothing at all; this call, one line of two
    // indices, shows that the plot still draws its lines.
    EXPECT_NE(std::find(gl.calls().begin(), gl.calls().end(), "glDrawElements(GL_LINES,2,GL_UNSIGNED_INT)"),
              gl.calls().end());
}

TEST_F(OverlayPlotTest, CurvesAreAddedNamedColouredAndRemoved)
{
    PtrRef<OverlayPlot> plot = new OverlayPlot(m_font.p());
    qln::plt::Curve* curve = plot->addCurve("", {0, 2.5}, {-1, 1});
    ASSERT_NE(curve, nullptr);
    // An empty title is replaced by a default one, and the first curve takes the first palette
    // colour.
    EXPECT_EQ(curve->title(), qln::Str("Curve"));
    EXPECT_EQ(curve->color(), Color3f(1, 0, 0));
    EXPECT_EQ(plot->curveCount(), 1u);
    EXPECT_EQ(plot->curve(0), curve);
    EXPECT_EQ(plot->xValuesMaximum(), 2.5);
    // A tenth of the span is 0.25, which as a nice number is 0.5; 2.5 is five such steps and needs
    // no rounding up.
    EXPECT_EQ(plot->axisSettings()->xAxisRangeMaximum(), 2.5); // ticks every 0.5
    // Removing past the end is ignored, while reading past the end with curve(1) fails an
    // assertion.
    plot->removeCurve(5);
    EXPECT_EQ(plot->curveCount(), 1u);
    plottest::expectAssert([&] { plot->curve(1); }, "curveIndex < curveCount()", nullptr);
    plot->removeAllCurves();
    EXPECT_EQ(plot->curveCount(), 0u);
    EXPECT_EQ(plot->xValuesMinimum(), DBL_MAX);
}

TEST_F(OverlayPlotTest, FixedRangesTurnAutomaticRangeOffForBothAxes)
{
    PtrRef<OverlayPlot> plot = new OverlayPlot(m_font.p());
    plot->addCurve("c", {0, 7.3}, {0, 47});
    qln::plt::AxisSettings* axes = plot->axisSettings();
    // A tenth of 47 is 4.7, giving steps of 5, so the automatic end moves up to 50.
    EXPECT_EQ(axes->yAxisRangeMaximum(), 50.0);
    axes->setXAxisRange(0, 10);
    EXPECT_FALSE(axes->useAutoRange());
    EXPECT_EQ(axes->xAxisRangeMinimum(), 0.0);
    EXPECT_EQ(axes->xAxisRangeMaximum(), 10.0);
    EXPECT_EQ(axes->yAxisRangeMaximum(), 50.0); // the y axis keeps its range

    // With automatic range off, curves widen the fixed ranges.
    plot->addCurve("d", {-3, 12}, {0, 1});
    // Fixed ends move exactly to the data, without rounding to a tick.
    EXPECT_EQ(axes->xAxisRangeMinimum(), -3.0);
    EXPECT_EQ(axes->xAxisRangeMaximum(), 12.0);

    // Mended: a range whose span overflows is scaled as undefined.
    axes->setXAxisRange(-1e308, 9e307);
    // The span 1e308 + 9e307 = 1.9e308 is above DBL_MAX, about 1.8e308, so the axis falls back to
    // 0..1.
    EXPECT_EQ(axes->xAxisRangeMinimum(), 0.0);
    EXPECT_EQ(axes->xAxisRangeMaximum(), 1.0);

    axes->setUseAutoRange(true);
    EXPECT_TRUE(axes->useAutoRange());
    // Both curves together span -3..12. A tenth of 15 is 1.5, giving steps of 2: the low end moves
    // down to -4, and 12 is a multiple already.
    EXPECT_EQ(axes->xAxisRangeMinimum(), -4.0);
    EXPECT_EQ(axes->xAxisRangeMaximum(), 12.0);

    axes->setYAxisUseLogarithmicScale(true);
    EXPECT_TRUE(axes->yAxisUseLogarithmicScale());
    // The high end 47 is rounded up to 100, so the decades run from -30 to 2.
    EXPECT_EQ(plot->m_pimpl->m_plot->yAxis().logLevelCount(), 32); // y from 0: the low end is 1e-30
    // Both curves need new values, as a remaining y of 0 in either would hold the low end at
    // 1e-30.
    plot->curve(1)->setValues({1, 2}, {10, 100});
    plot->curve(0)->setValues({1, 2}, {10, 100});
    // The values were changed on the curves themselves, so the axes are recomputed explicitly
    // before they are read.
    axes->forceRangeUpdate();
    // 10..100 starts at decade 1 and covers one decade.
    EXPECT_EQ(plot->m_pimpl->m_plot->yAxis().logMinimumValue(), 1);
    EXPECT_EQ(plot->m_pimpl->m_plot->yAxis().logLevelCount(), 1);
}
