// The "overlay_plot" set, key by key: the common handler access over a key
// table of its own order (the schema lists the definitions differently;
// callers pass these key values).

#include "PropertyHandlers/qlnUgOverlayPlotPropertyHandler_p.h"

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgOverlayPlotKeys[] = {
        &KRFxPC_OverlayPlot::CONTEXT_OVERLAY_PLOT_ID, &KRFxPC_OverlayPlot::HEIGHT,
        &KRFxPC_OverlayPlot::WIDTH,                   &KRFxPC_OverlayPlot::TITLE,
        &KRFxPC_OverlayPlot::DRAW_BACKGROUND,         &KRFxPC_OverlayPlot::BACKGROUND_COLOR,
        &KRFxPC_OverlayPlot::BACKGROUND_OPACITY,      &KRFxPC_OverlayPlot::BORDER_COLOR,
        &KRFxPC_OverlayPlot::BORDER_WIDTH,            &KRFxPC_OverlayPlot::DRAW_BORDER,
        &KRFxPC_OverlayPlot::X_AXIS_TITLE,            &KRFxPC_OverlayPlot::Y_AXIS_TITLE,
        &KRFxPC_OverlayPlot::X_AXIS_RANGE_MIN,        &KRFxPC_OverlayPlot::X_AXIS_RANGE_MAX,
        &KRFxPC_OverlayPlot::Y_AXIS_RANGE_MIN,        &KRFxPC_OverlayPlot::Y_AXIS_RANGE_MAX,
        &KRFxPC_OverlayPlot::DRAW_LEGEND,             &KRFxPC_OverlayPlot::TEXT_COLOR,
        &KRFxPC_OverlayPlot::DRAW_GRID_LINES,         &KRFxPC_OverlayPlot::DRAW_MARKER_LINE,
        &KRFxPC_OverlayPlot::MARKER_LINE_VALUE,       &KRFxPC_OverlayPlot::MARKER_LINE_COLOR,
        &KRFxPC_OverlayPlot::AXIS_COLOR,              &KRFxPC_OverlayPlot::AXIS_GRID_LINES_COLOR,
        &KRFxPC_OverlayPlot::LOGARITHMIC_SCALE_X,     &KRFxPC_OverlayPlot::LOGARITHMIC_SCALE_Y};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(OverlayPlotPropertyHandlerPrivate, KRFxPC_OverlayPlot, kUgOverlayPlotKeys)
QLNUG_PROPERTY_HANDLER_COMMON(OverlayPlotPropertyHandler, KRFxPC_OverlayPlot)

} // namespace ug
} // namespace qln
