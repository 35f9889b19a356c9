// 2D overlay plots from "overlay_plot" and "overlay_plot_curve" sets: a
// KRFx case stores both with its plot data and gives plots with their
// curves' values through caseProperties; which keys configure what, which
// curves belong to which plot, the axis ranges, and each error with the
// plot as far as it was configured.

#include "UgPropertyCaseSupport.h"
#include "UgPropertyHandlerTestSupport.h"

#include "qlnUgDataSourceKRFx.h"
#include "qlnUgPropertyApplierPlot2d.h"

#include "qlnImageResources.h"
#include "qlnPltAxisSettings.h"
#include "qlnPltCurve.h"
#include "qlnPltMarkerLine.h"
#include "qlnPltOverlayPlot.h"
#include "qlnPropertySetCollection.h"

#include "qlnVisFont.h"
#include "zvlFontBitmap.h"
#include "zvlPropertySet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qln::ug;
using ugprop::ugSet;

namespace {

using UgPlotSets = qln::PtrRef<qln::PropertySetCollection>;

// The plots' font (the plot library asserts one).
qln::vis::Font* ugPlotFont()
{
    // The font is created on the first call and held by this static reference until the program
    // ends. Callers therefore get a plain pointer they do not own, and every plot built in these
    // tests shares the one font.
    static qln::PtrRef<qln::vis::Font> font = new qln::vis::Font(new zvl::FontBitmap);
    return font.p();
}

// Gives an "overlay_plot" set holding its id and nothing else, so a test sees only the effect of
// the keys it adds itself.
qln::PtrRef<qln::PropertySet> ugPlotSet(int plotId)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_plot");
    set->setValue("context_overlay_plot_id", qln::Variant(plotId));
    return set;
}

// The plot id ties the curve to the "overlay_plot" set with the same "context_overlay_plot_id".
// The plot data index and the two variable indices pick the values. In the data these tests read,
// a variable starts at 10 * plotData + variable and rises by 0.25: plot data 1, variable 2 gives
// 12.0, 12.25, 12.5.
qln::PtrRef<qln::PropertySet> ugCurveSet(int plotId, unsigned int plotData, unsigned int x, unsigned int y,
                                         const char* title = nullptr)
{
    qln::PtrRef<qln::PropertySet> set = ugSet("overlay_plot_curve");
    set->setValue("context_overlay_plot_id", qln::Variant(plotId));
    set->setValue("plot_data_index", qln::Variant(plotData));
    set->setValue("plot_data_variable_index_x", qln::Variant(x));
    set->setValue("plot_data_variable_index_y", qln::Variant(y));
    // Without a title the key stays absent instead of being stored empty, and the built curve then
    // carries the title "Curve".
    if (title) set->setValue("plot_title", qln::Variant(title));
    return set;
}

// The opened case of a file without stored properties.
struct UgPlotSource
{
    // A constructor cannot use the ASSERT macros, because they return from the function. A failed
    // open is therefore recorded here, but the test goes on with a source that is not open.
    UgPlotSource() : source(new DataSourceKRFx(1))
    {
        zvl::PropertySetCollection none;
        EXPECT_TRUE(source->open(ugprop::ugPropertyCase("ug-plot2d-data", none).c_str(), nullptr));
    }
    qln::PtrRef<DataSourceKRFx> source;
};

// Titles come in the plot's curve order, so one comparison checks which curves joined, how many
// there are and in what order.
std::vector<std::string> ugCurveTitles(const qln::plt::OverlayPlot& plot)
{
    std::vector<std::string> titles;
    for (size_t i = 0; i < plot.curveCount(); ++i) titles.push_back(plot.curve(i)->title().toStdString());
    return titles;
}

} // namespace

// Goes the whole way: sets are written to a case file with the zvl types, read back as qln sets
// through caseProperties, and turned into a plot whose curve values come from the same opened
// source.
TEST(UgPropertyApplierPlot2d, PlotsComeBackFromAKRFxCase)
{
    zvl::PropertySetCollection stored;
    zvl::ref<zvl::PropertySet> plot(new zvl::PropertySet(zvl::String("overlay_plot")));
    // The id 4 differs from the plot's position, which is 0 as the only plot. Mixing up id and
    // index would show here.
    plot->setValue(zvl::String("context_overlay_plot_id"), zvl::Variant(4));
    plot->setValue(zvl::String("plot_title"), zvl::Variant("History"));
    plot->setValue(zvl::String("width"), zvl::Variant(300u));
    plot->setValue(zvl::String("height"), zvl::Variant(200u));
    // Only the y axis gets a range, with both ends. That is enough to switch auto range off for
    // the plot, as checked at the end.
    plot->setValue(zvl::String("y_axis_range_min"), zvl::Variant(-1.0));
    plot->setValue(zvl::String("y_axis_range_max"), zvl::Variant(1.0));
    stored.addPropertySet(plot.p());
    // The two curves share plot data 1 and x variable 0 and differ only in the y variable, 1 and
    // 2, so their y values must start at 11.0 and 12.0.
    for (unsigned int y = 1; y <= 2; ++y)
    {
        zvl::ref<zvl::PropertySet> curve(new zvl::PropertySet(zvl::String("overlay_plot_curve")));
        curve->setValue(zvl::String("context_overlay_plot_id"), zvl::Variant(4));
        curve->setValue(zvl::String("plot_data_index"), zvl::Variant(1u));
        curve->setValue(zvl::String("plot_data_variable_index_x"), zvl::Variant(0u));
        curve->setValue(zvl::String("plot_data_variable_index_y"), zvl::Variant(y));
        curve->setValue(zvl::String("color"), zvl::Variant(zvl::Color3f(0.0f, 0.0f, 1.0f)));
        stored.addPropertySet(curve.p());
    }
    const std::string path = ugprop::ugPropertyCase("ug-plot2d-case", stored);

    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
    // Stops the test on failure, since everything below reads from the opened source.
    ASSERT_TRUE(source->open(path.c_str(), nullptr));
    UgPlotSets sets = new qln::PropertySetCollection;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    ASSERT_TRUE(source->caseProperties(sets.p(), images.p()));

    PropertyApplierPlot2d applier(sets.p(), source.p());
    ASSERT_EQ(1u, applier.plotCount());
    // The first argument is the position among the plot sets, not the stored id.
    qln::PtrRef<qln::plt::OverlayPlot> built = applier.createOverlayPlot(0, ugPlotFont());
    ASSERT_TRUE(built.notNull());
    EXPECT_EQ("History", built->title().toStdString());
    EXPECT_EQ(300u, built->width());
    EXPECT_EQ(200u, built->height());
    ASSERT_EQ(2u, built->curveCount());
    // The curve sets have no "plot_title", hence the same title twice. The extra parentheses keep
    // the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<std::string>{"Curve", "Curve"}), ugCurveTitles(*built));
    // Exact comparison is fine here, as quarters have an exact binary representation.
    EXPECT_EQ((std::vector<double>{10.0, 10.25, 10.5}), built->curve(0)->xValues());
    EXPECT_EQ((std::vector<double>{11.0, 11.25, 11.5}), built->curve(0)->yValues());
    EXPECT_EQ((std::vector<double>{12.0, 12.25, 12.5}), built->curve(1)->yValues());
    EXPECT_EQ(qln::Color3f(0.0f, 0.0f, 1.0f), built->curve(1)->color());
    EXPECT_FALSE(built->axisSettings()->useAutoRange());
    EXPECT_EQ(-1.0, built->axisSettings()->yAxisRangeMinimum());
    EXPECT_EQ(1.0, built->axisSettings()->yAxisRangeMaximum());
}

// Mixes the sets of two plots to show that a curve is matched by id alone, wherever it stands
// relative to its plot set.
TEST(UgPropertyApplierPlot2d, CurvesJoinThePlotWithTheirIdInCollectionOrder)
{
    UgPlotSource data;
    UgPlotSets sets = new qln::PropertySetCollection;
    // This curve comes before its plot set, and before the set of plot 1, yet must end up in plot
    // 2.
    sets->addPropertySet(ugCurveSet(2, 0, 0, 1, "b1").p());
    sets->addPropertySet(ugPlotSet(1).p());
    sets->addPropertySet(ugCurveSet(1, 1, 0, 2, "a1").p());
    // No plot has the id 9, so this curve must turn up in neither plot, and it must not raise the
    // plot count.
    sets->addPropertySet(ugCurveSet(9, 0, 0, 1, "nobody's").p());
    sets->addPropertySet(ugPlotSet(2).p());
    // Swaps the variables: x is variable 1 of plot data 0, so the x values start at 1.0.
    sets->addPropertySet(ugCurveSet(1, 0, 1, 0).p());

    PropertyApplierPlot2d applier(sets.p(), data.source.p());
    // Only "overlay_plot" sets count. Index 0 is id 1 and index 1 is id 2, following the order of
    // the plot sets and not that of the curves.
    EXPECT_EQ(2u, applier.plotCount());
    qln::PtrRef<qln::plt::OverlayPlot> first = applier.createOverlayPlot(0, ugPlotFont());
    EXPECT_EQ((std::vector<std::string>{"a1", "Curve"}), ugCurveTitles(*first));
    EXPECT_EQ((std::vector<double>{12.0, 12.25, 12.5}), first->curve(0)->yValues());
    EXPECT_EQ((std::vector<double>{1.0, 1.25, 1.5}), first->curve(1)->xValues());
    EXPECT_EQ((std::vector<std::string>{"b1"}), ugCurveTitles(*applier.createOverlayPlot(1, ugPlotFont())));
    EXPECT_TRUE(first->axisSettings()->useAutoRange()) << "no range given";

    // A curve added later is found by the next plot built.
    sets->addPropertySet(ugCurveSet(2, 0, 0, 1, "b2").p());
    // The applier is the same one as before, so the curves must be looked up in the collection at
    // each call and not remembered from construction.
    EXPECT_EQ((std::vector<std::string>{"b1", "b2"}), ugCurveTitles(*applier.createOverlayPlot(1, ugPlotFont())));
}

TEST(UgPropertyApplierPlot2d, KeysConfigureThePlotOnlyWhenPresent)
{
    // An untouched plot supplies the expected values for absent keys, so the test holds no copy of
    // the plot library's defaults.
    qln::PtrRef<qln::plt::OverlayPlot> defaults = new qln::plt::OverlayPlot(ugPlotFont());
    UgPlotSets sets = new qln::PropertySetCollection;
    qln::PtrRef<qln::PropertySet> plot = ugPlotSet(1);
    // Width is given without height on purpose: the size is applied only as a pair.
    plot->setValue("width", qln::Variant(640u));
    plot->setValue("draw_background", qln::Variant(false));
    plot->setValue("draw_border", qln::Variant(true));
    plot->setValue("border_color", qln::Variant(qln::Color3f(1.0f, 0.0f, 0.0f)));
    plot->setValue("border_width", qln::Variant(3.0f));
    plot->setValue("background_opacity", qln::Variant(0.25f));
    plot->setValue("x_axis_title", qln::Variant("Time"));
    plot->setValue("y_axis_title", qln::Variant("Force"));
    plot->setValue("draw_legend", qln::Variant(false));
    plot->setValue("draw_grid_lines", qln::Variant(true));
    plot->setValue("logarithmic_scale_y", qln::Variant(true));
    plot->setValue("draw_marker_line", qln::Variant(true));
    plot->setValue("marker_line_value", qln::Variant(2.5));
    plot->setValue("marker_line_color", qln::Variant(qln::Color3f(0.0f, 1.0f, 0.0f)));
    plot->setValue("x_axis_range_min", qln::Variant(0.0));
    plot->setValue("x_axis_range_max", qln::Variant(5.0));
    // The y range has just its lower end, which must not be applied on its own.
    plot->setValue("y_axis_range_min", qln::Variant(1.0));
    sets->addPropertySet(plot.p());

    // The collection has no curve sets, so no data source is needed to build the plot.
    qln::PtrRef<qln::plt::OverlayPlot> built = PropertyApplierPlot2d(sets.p(), nullptr).createOverlayPlot(0, ugPlotFont());
    EXPECT_EQ(defaults->width(), built->width()) << "width without height leaves the size";
    EXPECT_EQ(defaults->height(), built->height());
    EXPECT_FALSE(built->drawBackground());
    EXPECT_TRUE(built->drawBorder());
    EXPECT_EQ(qln::Color3f(1.0f, 0.0f, 0.0f), built->borderColor());
    EXPECT_EQ(3.0f, built->borderWidth());
    EXPECT_EQ(0.25f, built->backgroundOpacity());
    EXPECT_EQ(defaults->title(), built->title());
    EXPECT_EQ("Time", built->axisSettings()->xAxisTitle().toStdString());
    EXPECT_EQ("Force", built->axisSettings()->yAxisTitle().toStdString());
    EXPECT_FALSE(built->drawCurveLegend());
    EXPECT_TRUE(built->axisSettings()->drawGridLines());
    // Only the y key was set, so the x scale must keep its default: the two axes are switched
    // separately.
    EXPECT_EQ(defaults->axisSettings()->xAxisUseLogarithmicScale(), built->axisSettings()->xAxisUseLogarithmicScale());
    EXPECT_TRUE(built->axisSettings()->yAxisUseLogarithmicScale());
    EXPECT_TRUE(built->markerLine()->drawLine());
    EXPECT_EQ(2.5, built->markerLine()->value());
    EXPECT_EQ(qln::Color3f(0.0f, 1.0f, 0.0f), built->markerLine()->color());
    // The x range has both ends, the y range one: auto range off, x set, y
    // as the plot library has it.
    EXPECT_FALSE(built->axisSettings()->useAutoRange());
    EXPECT_EQ(0.0, built->axisSettings()->xAxisRangeMinimum());
    EXPECT_EQ(5.0, built->axisSettings()->xAxisRangeMaximum());
    // The expected y range comes from a plot taken through the same settings: logarithmic y, auto
    // range off, x from 0 to 5. The untouched plot has none of these, so its y range would not be
    // a like comparison.
    qln::PtrRef<qln::plt::OverlayPlot> xRangeOnly = new qln::plt::OverlayPlot(ugPlotFont());
    xRangeOnly->axisSettings()->setYAxisUseLogarithmicScale(true);
    xRangeOnly->axisSettings()->setUseAutoRange(false);
    xRangeOnly->axisSettings()->setXAxisRange(0.0, 5.0);
    EXPECT_EQ(xRangeOnly->axisSettings()->yAxisRangeMinimum(), built->axisSettings()->yAxisRangeMinimum());
    EXPECT_EQ(xRangeOnly->axisSettings()->yAxisRangeMaximum(), built->axisSettings()->yAxisRangeMaximum());
    EXPECT_EQ(0u, built->curveCount());
}

// The cases together fix the order of work in createOverlayPlot: find the plot, check its id,
// apply its own keys, add the curves, then set the ranges. An error ends the work at that step,
// and the plot is still returned with what came before.
TEST(UgPropertyApplierPlot2d, EachErrorLeavesThePlotAsFarAsItWasConfigured)
{
    UgPlotSource data;
    // The temporary plot goes away at the end of this statement; the title survives as a string of
    // its own.
    const std::string untitled = qln::PtrRef<qln::plt::OverlayPlot>(new qln::plt::OverlayPlot(ugPlotFont()))->title().toStdString();
    // One row per outcome. An empty error means that nothing may be logged; hasRanges tells
    // whether the work got as far as the axis ranges, and titled whether the plot's own keys were
    // applied.
    struct Case
    {
        const char* what;
        std::vector<qln::PtrRef<qln::PropertySet>> sets;
        size_t plotIndex;
        std::string error;
        std::vector<std::string> curves;
        bool hasRanges;
        bool titled;
    };
    // Has a title but no id. The title must not reach the plot, since the id is checked first. The
    // curve in that case has id 0, so a missing id treated as 0 would show up as an added curve.
    qln::PtrRef<qln::PropertySet> noId = ugSet("overlay_plot");
    noId->setValue("plot_title", qln::Variant("T"));
    qln::PtrRef<qln::PropertySet> plot = ugPlotSet(1);
    plot->setValue("plot_title", qln::Variant("T"));
    // A full x range, 2 to 3, makes the last step visible: auto range goes off only if no curve
    // failed before it.
    plot->setValue("x_axis_range_min", qln::Variant(2.0));
    plot->setValue("x_axis_range_max", qln::Variant(3.0));
    // Belongs to plot 1 but lacks "plot_data_index". Placed between two good curves, it must keep
    // "before" and stop "after" from being added.
    qln::PtrRef<qln::PropertySet> noData = ugSet("overlay_plot_curve");
    noData->setValue("context_overlay_plot_id", qln::Variant(1));
    noData->setValue("plot_data_variable_index_x", qln::Variant(0u));
    noData->setValue("plot_data_variable_index_y", qln::Variant(1u));
    qln::PtrRef<qln::PropertySet> noY = ugSet("overlay_plot_curve");
    noY->setValue("context_overlay_plot_id", qln::Variant(1));
    noY->setValue("plot_data_index", qln::Variant(0u));
    noY->setValue("plot_data_variable_index_x", qln::Variant(0u));
    const std::vector<Case> cases = {
            {"index past the plots", {plot, ugPlotSet(2)}, 5, "Plot index 5 not found in properties", {}, false, false},
            {"no plot id", {noId, ugCurveSet(0, 0, 0, 1, "c")}, 0,
             "Unknown value for OverlayPlotPropertyHandler::CONTEXT_OVERLAY_PLOT_ID.", {}, false, false},
            {"a curve without plot data", {plot, ugCurveSet(1, 0, 0, 1, "before"), noData, ugCurveSet(1, 0, 0, 1, "after")},
             0, "KRFX_PLOT_DATA_INDEX not found in curve properties", {"before"}, false, true},
            {"a curve without y variable", {plot, noY, ugCurveSet(1, 0, 0, 1, "after")}, 0,
             "KRFX_PLOT_VARIABLE_INDEX_X/Y not found in curve properties", {}, false, true},
            {"a plot without curves", {plot}, 0, "", {}, true, true},
    };
    for (const Case& c : cases)
    {
        UgPlotSets sets = new qln::PropertySetCollection;
        for (const qln::PtrRef<qln::PropertySet>& set : c.sets) sets->addPropertySet(set.p());
        // Must exist before the plot is built, so that it catches what createOverlayPlot logs.
        logtest::CaptureAllLevels log("qln.comp.UnstructGrid");
        qln::PtrRef<qln::plt::OverlayPlot> built =
                PropertyApplierPlot2d(sets.p(), data.source.p()).createOverlayPlot(c.plotIndex, ugPlotFont());
        // Even an index past the plots yields a plot, never null.
        ASSERT_TRUE(built.notNull()) << c.what;
        // Compares the full list of messages, so a second message for the same error fails as
        // well.
        EXPECT_EQ(c.error.empty() ? std::vector<std::string>() : std::vector<std::string>{c.error}, log.messages())
                << c.what;
        for (const zvl::LogEvent& e : log.events())
        {
            EXPECT_EQ(zvl::Logger::LL_ERROR, e.level()) << c.what;
            // The error has to be logged from createOverlayPlot itself, not from a helper with
            // another name.
            EXPECT_NE(std::string::npos, std::string(e.location().functionName()).find("createOverlayPlot")) << c.what;
        }
        EXPECT_EQ(c.curves, ugCurveTitles(*built)) << c.what;
        // Auto range still being on is the sign that the ranges were not reached.
        EXPECT_EQ(!c.hasRanges, built->axisSettings()->useAutoRange()) << c.what;
        EXPECT_EQ(c.titled ? "T" : untitled, built->title().toStdString()) << c.what;
    }
}

TEST(UgPropertyApplierPlot2d, CurvesWithoutAnOpenedSourceAreAddedWithoutValues)
{
    UgPlotSets sets = new qln::PropertySetCollection;
    sets->addPropertySet(ugPlotSet(1).p());
    sets->addPropertySet(ugCurveSet(1, 0, 0, 1, "empty").p());
    // Constructing with a null source is accepted; the assert comes only when a plot with a curve
    // is built.
    PropertyApplierPlot2d applier(sets.p(), nullptr);
    asserttest::expectAssertRefused([&] { applier.createOverlayPlot(0, ugPlotFont()); }, "dataSource && dataSource->isOpen()",
                                    nullptr, asserttest::MessagePlace::Anywhere);
    // A null collection, in contrast, is refused by the constructor already.
    asserttest::expectAssertRefused([] { PropertyApplierPlot2d nothing(nullptr, nullptr); }, "collection", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    // From here on a failed assert is counted and the code runs on, which shows what happens after
    // it.
    asserttest::ContinueOnAssert going;
    EXPECT_EQ(0u, PropertyApplierPlot2d(nullptr, nullptr).plotCount());
    qln::PtrRef<qln::plt::OverlayPlot> built = applier.createOverlayPlot(0, ugPlotFont());
    ASSERT_EQ(1u, built->curveCount());
    EXPECT_TRUE(built->curve(0)->xValues().empty());
    // Never opened, so it must trip the same assert as a null source.
    qln::PtrRef<DataSourceKRFx> closed = new DataSourceKRFx(1);
    PropertyApplierPlot2d(sets.p(), closed.p()).createOverlayPlot(0, ugPlotFont());
    // One count comes from the null source and one from the closed one. The earlier refusal
    // happened before counting began, and the applier without a collection was only asked for its
    // plot count.
    EXPECT_EQ(2u, going.countOf("dataSource && dataSource->isOpen()"));

}
