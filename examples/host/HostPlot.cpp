// The 2D plot API: an overlay plot with the font of the scene library, its
// curves, axis settings and marker line, shown in a view.

#include "Host.h"

#include "qlnPltAxisSettings.h"
#include "qlnPltCurve.h"
#include "qlnPltMarkerLine.h"
#include "qlnPltOverlayPlot.h"
#include "qlnPltPlot2dComponent.h"

#include "qlnColor.h"
#include "qlnPtrRef.h"
#include "qlnVisFont.h"

#include <cstdio>
#include <vector>

namespace host {

// Builds an overlay plot with two curves, axis settings and a marker line, and reads the values
// back from the plot. A missing font or a failed first curve ends the function early, since the
// plot and the lines after it depend on them. Curve pointers belong to the plot and last until its
// curve list changes, so the code copies the first curve before adding the second and uses neither
// pointer after the removal.
void usePlot(Run& run)
{
    run.check(qln::plt::Plot2dComponent::isInitialized() && qln::plt::Plot2dComponent::version() == 199424,
              "the 2D plot component is up");
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createDefault(12);
    if (!run.check(font.notNull(), "the scene library's default font is installed")) return;
    qln::PtrRef<qln::plt::OverlayPlot> plot = new qln::plt::OverlayPlot(font.p());
    plot->setTitle("Pressure over time");
    plot->setSize(300, 200);
    plot->setBackgroundColor(qln::Color3f(1, 1, 1));
    plot->setBackgroundOpacity(0.5f);
    plot->setDrawCurveLegend(true);
    plot->setCurveLegendPosition(qln::plt::OverlayPlot::BELOW);

    qln::plt::Curve* first = plot->addCurve("Node 1", {0.25, 0.5, 0.75}, {1000, 2000, 3000});
    if (!run.check(first != nullptr, "a curve is added")) return;
    first->setColor(qln::Color3f(1, 0, 0));
    // The returned curve lives in the plot until its curve list changes.
    qln::plt::Curve copy(*first);
    copy.setTitle("Node 1, twice");
    // Doubled values move the plot's y maximum from 3000 to 6000, which shows that it spans both
    // curves.
    copy.setValues({0.25, 0.5, 0.75}, {2000, 4000, 6000});
    qln::plt::Curve* second = plot->addCurve(copy.title(), copy.xValues(), copy.yValues());
    run.check(plot->curveCount() == 2 && second->valueCount() == 3 && second->value(2).y() == 6000 &&
                  plot->yValuesMaximum() == 6000 && plot->curve(0)->title() == qln::Str("Node 1"),
              "the plot holds its curves and their extents");

    qln::plt::AxisSettings* axes = plot->axisSettings();
    axes->setXAxisTitle("Time");
    axes->setYAxisTitle("Pressure");
    // Giving a range ends the automatic one, as the check below confirms; 7000 leaves room above
    // the highest value, 6000.
    axes->setYAxisRange(0, 7000);
    qln::plt::MarkerLine* marker = plot->markerLine();
    marker->setValue(0.5);
    marker->setDrawLine(true);
    marker->setColor(qln::Color3f(0, 0, 1));
    run.check(!axes->useAutoRange() && axes->yAxisRangeMaximum() == 7000 && axes->xAxisTitle() == qln::Str("Time") &&
                  marker->drawLine() && marker->value() == 0.5 &&
                  plot->curveLegendPosition() == qln::plt::OverlayPlot::BELOW && plot->width() > 0,
              "axis settings and the marker line keep what they are given");
    plot->removeCurve(1);
    run.check(plot->curveCount() == 1, "a curve is removed");
    std::printf("plot \"%s\": %zu curve, y axis up to %g\n", plot->title().c_str(), plot->curveCount(),
                axes->yAxisRangeMaximum());
}

} // namespace host
