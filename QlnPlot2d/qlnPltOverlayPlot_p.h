/*
 * Keeps the renderer together with the two helper objects that act on it, so that they live and
 * end with one private object.
 */
#pragma once

#include "qlnPltAxisSettings.h"
#include "qlnPltAxisSettings_p.h"
#include "qlnPltMarkerLine.h"
#include "qlnPltMarkerLine_p.h"
#include "qlnPltPlot.h"
#include "zvlRef.h"

namespace qln {
namespace plt {

class OverlayPlotPrivate
{
public:
    explicit OverlayPlotPrivate(zvl::Font* font);

    // Declared before the helpers, so it is created first and released last.
    zvl::ref<Plot> m_plot;
    AxisSettings m_axisSettings;
    MarkerLine m_markerLine;
};

} // namespace plt
} // namespace qln
