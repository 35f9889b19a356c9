// One "overlay_plot" set per plot, its keys in a fixed order (the axis
// range only when the plot does not find its range itself), then one
// "overlay_plot_curve" set per curve. The plot and its curves share the
// builder's plot counter as their context id. A curve names its values by
// the position of its plot data among the case's, x and y as the first two
// variables: the host adds one plot data per curve, plot after plot, so the
// position is the number of curves this builder described before it. (The
// position within its own plot would make the second plot's first curve
// name the first plot's values.)

#include "qlnExpPropertyBuilderPlot2d.h"

#include "qlnUgOverlayPlotCurvePropertyHandler.h"
#include "qlnUgOverlayPlotPropertyHandler.h"

#include "qlnPltAxisSettings.h"
#include "qlnPltCurve.h"
#include "qlnPltMarkerLine.h"
#include "qlnPltOverlayPlot.h"

#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVariant.h"

#include "zvlAssert.h"

#include <cstddef>

namespace qln {
namespace exp {

class PropertyBuilderPlot2dPrivate
{
public:
    explicit PropertyBuilderPlot2dPrivate(PropertySetCollection* targetCollection) : collection(targetCollection) {}

    void addPlotSet(const plt::OverlayPlot& plot);
    void addCurveSet(const plt::Curve& curve);

    PtrRef<PropertySetCollection> collection;
    int plotCounter = 0;
    // The curves described so far: the plot data position of the next one.
    unsigned int curveCounter = 0;
};

void PropertyBuilderPlot2dPrivate::addPlotSet(const plt::OverlayPlot& plot)
{
    using H = ug::OverlayPlotPropertyHandler;
    static const Str plotType = H::propertySetClassType();
    PtrRef<PropertySet> set = new PropertySet(plotType);
    {
        H h(set.p());
        const plt::AxisSettings& axes = *plot.axisSettings();
        const plt::MarkerLine& marker = *plot.markerLine();
        h.setPropertyValue(H::WIDTH, Variant(plot.width()));
        h.setPropertyValue(H::HEIGHT, Variant(plot.height()));
        h.setPropertyValue(H::DRAW_BACKGROUND, Variant(plot.drawBackground()));
        h.setPropertyValue(H::BACKGROUND_COLOR, Variant(plot.backgroundColor()));
        h.setPropertyValue(H::BACKGROUND_OPACITY, Variant(plot.backgroundOpacity()));
        h.setPropertyValue(H::DRAW_BORDER, Variant(plot.drawBorder()));
        h.setPropertyValue(H::BORDER_COLOR, Variant(plot.borderColor()));
        h.setPropertyValue(H::BORDER_WIDTH, Variant(plot.borderWidth()));
        h.setPropertyValue(H::X_AXIS_TITLE, Variant(axes.xAxisTitle()));
        h.setPropertyValue(H::Y_AXIS_TITLE, Variant(axes.yAxisTitle()));
        if (!axes.useAutoRange())
        {
            h.setPropertyValue(H::X_AXIS_RANGE_MIN, Variant(axes.xAxisRangeMinimum()));
            h.setPropertyValue(H::X_AXIS_RANGE_MAX, Variant(axes.xAxisRangeMaximum()));
            h.setPropertyValue(H::Y_AXIS_RANGE_MIN, Variant(axes.yAxisRangeMinimum()));
            h.setPropertyValue(H::Y_AXIS_RANGE_MAX, Variant(axes.yAxisRangeMaximum()));
        }
        h.setPropertyValue(H::TITLE, Variant(plot.title()));
        h.setPropertyValue(H::DRAW_LEGEND, Variant(plot.drawCurveLegend()));
        h.setPropertyValue(H::TEXT_COLOR, Variant(plot.textColor()));
        h.setPropertyValue(H::AXIS_COLOR, Variant(axes.axisColor()));
        h.setPropertyValue(H::DRAW_GRID_LINES, Variant(axes.drawGridLines()));
        h.setPropertyValue(H::AXIS_GRID_LINES_COLOR, Variant(axes.gridLinesColor()));
        h.setPropertyValue(H::LOGARITHMIC_SCALE_X, Variant(axes.xAxisUseLogarithmicScale()));
        h.setPropertyValue(H::LOGARITHMIC_SCALE_Y, Variant(axes.yAxisUseLogarithmicScale()));
        h.setPropertyValue(H::DRAW_MARKER_LINE, Variant(marker.drawLine()));
        h.setPropertyValue(H::MARKER_LINE_VALUE, Variant(marker.value()));
        h.setPropertyValue(H::MARKER_LINE_COLOR, Variant(marker.color()));
        h.setPropertyValue(H::CONTEXT_OVERLAY_PLOT_ID, Variant(plotCounter));
    }
    collection->addPropertySet(set.p());
}

void PropertyBuilderPlot2dPrivate::addCurveSet(const plt::Curve& curve)
{
    using H = ug::OverlayPlotCurvePropertyHandler;
    static const Str curveType = H::propertySetClassType();
    PtrRef<PropertySet> set = new PropertySet(curveType);
    {
        H h(set.p());
        h.setPropertyValue(H::CONTEXT_OVERLAY_PLOT_ID, Variant(plotCounter));
        h.setPropertyValue(H::KRFX_PLOT_DATA_INDEX, Variant(curveCounter));
        h.setPropertyValue(H::KRFX_PLOT_VARIABLE_INDEX_X, Variant(0u));
        h.setPropertyValue(H::KRFX_PLOT_VARIABLE_INDEX_Y, Variant(1u));
        h.setPropertyValue(H::COLOR, Variant(curve.color()));
        h.setPropertyValue(H::TITLE, Variant(curve.title()));
    }
    collection->addPropertySet(set.p());
    ++curveCounter;
}

PropertyBuilderPlot2d::PropertyBuilderPlot2d(PropertySetCollection* collection)
    : m_pimpl(new PropertyBuilderPlot2dPrivate(collection))
{
    ZVL_ASSERT(collection);
}

PropertyBuilderPlot2d::~PropertyBuilderPlot2d() = default;

void PropertyBuilderPlot2d::addFromPlot2d(const plt::OverlayPlot& plot)
{
    if (m_pimpl->collection.isNull())
        return;
    m_pimpl->addPlotSet(plot);
    for (size_t i = 0; i < plot.curveCount(); ++i)
        if (const plt::Curve* curve = plot.curve(i))
            m_pimpl->addCurveSet(*curve);
    ++m_pimpl->plotCounter;
}

} // namespace exp
} // namespace qln
