// The "overlay_plot_curve" set, key by key: the common handler access over
// its key table. The curve's title shares the keyword "plot_title" with the
// plot's title; each lives in its own set.

#include "PropertyHandlers/qlnUgOverlayPlotCurvePropertyHandler_p.h"

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgOverlayPlotCurveKeys[] = {
        &KRFxPC_OverlayPlotCurve::CONTEXT_OVERLAY_PLOT_ID,    &KRFxPC_OverlayPlotCurve::KRFX_PLOT_DATA_INDEX,
        &KRFxPC_OverlayPlotCurve::KRFX_PLOT_VARIABLE_INDEX_X, &KRFxPC_OverlayPlotCurve::KRFX_PLOT_VARIABLE_INDEX_Y,
        &KRFxPC_OverlayPlotCurve::TITLE,                      &KRFxPC_OverlayPlotCurve::COLOR};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(OverlayPlotCurvePropertyHandlerPrivate, KRFxPC_OverlayPlotCurve, kUgOverlayPlotCurveKeys)
QLNUG_PROPERTY_HANDLER_COMMON(OverlayPlotCurvePropertyHandler, KRFxPC_OverlayPlotCurve)

} // namespace ug
} // namespace qln
