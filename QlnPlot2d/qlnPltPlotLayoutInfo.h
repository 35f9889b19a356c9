#pragma once

// The three viewports the layout writes before any drawing: the whole
// overlay item, the plot area in axis units, and the plot area in pixels.

#include "qlnPltViewPort2D.h"

namespace qln {
namespace plt {

class PlotLayoutInfo
{
public:
    ViewPort2D m_overlayViewPort;
    ViewPort2D m_dataViewPort;
    ViewPort2D m_plotAreaViewPort;
};

} // namespace plt
} // namespace qln
