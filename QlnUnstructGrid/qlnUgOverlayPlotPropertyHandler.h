#pragma once

// Keyed access to a property set of class type "overlay_plot": the look of
// one 2D curve plot shown over the 3D view (size, title, background,
// border, axis titles and ranges, legend, colours, grid lines, marker line,
// logarithmic axes). The plot's curves are sets of class type
// "overlay_plot_curve" carrying the same "context_overlay_plot_id". The
// handler neither applies nor builds: the plot applier reads the keys and
// the export writes them. The key values are the handler's own; they do not
// follow the order of the schema's definitions.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class OverlayPlotPropertyHandlerPrivate;

class OverlayPlotPropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_OVERLAY_PLOT_ID = 0,
        HEIGHT = 1,
        WIDTH = 2,
        TITLE = 3,
        DRAW_BACKGROUND = 4,
        BACKGROUND_COLOR = 5,
        BACKGROUND_OPACITY = 6,
        BORDER_COLOR = 7,
        BORDER_WIDTH = 8,
        DRAW_BORDER = 9,
        X_AXIS_TITLE = 10,
        Y_AXIS_TITLE = 11,
        X_AXIS_RANGE_MIN = 12,
        X_AXIS_RANGE_MAX = 13,
        Y_AXIS_RANGE_MIN = 14,
        Y_AXIS_RANGE_MAX = 15,
        DRAW_LEGEND = 16,
        TEXT_COLOR = 17,
        DRAW_GRID_LINES = 18,
        DRAW_MARKER_LINE = 19,
        MARKER_LINE_VALUE = 20,
        MARKER_LINE_COLOR = 21,
        AXIS_COLOR = 22,
        AXIS_GRID_LINES_COLOR = 23,
        LOGARITHMIC_SCALE_X = 24,
        LOGARITHMIC_SCALE_Y = 25
    };

    explicit OverlayPlotPropertyHandler(qln::PropertySet* propSet);
    ~OverlayPlotPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    qln::internal::PimplPointerHolder<OverlayPlotPropertyHandlerPrivate> m_pimpl;

private:
    OverlayPlotPropertyHandler(const OverlayPlotPropertyHandler&) = delete;
    OverlayPlotPropertyHandler& operator=(const OverlayPlotPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
