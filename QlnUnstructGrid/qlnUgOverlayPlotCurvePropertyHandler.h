#pragma once

// Keyed access to a property set of class type "overlay_plot_curve": one
// curve of a 2D overlay plot, the plot it belongs to (by
// "context_overlay_plot_id", an ordinary key here), the plot data of the
// KRFx case and its two variables that give the x and y values, and the
// curve's title and colour. Read by the plot applier, written by the
// export.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class OverlayPlotCurvePropertyHandlerPrivate;

class OverlayPlotCurvePropertyHandler
{
public:
    enum PropertyKey : int
    {
        CONTEXT_OVERLAY_PLOT_ID = 0,
        KRFX_PLOT_DATA_INDEX = 1,
        KRFX_PLOT_VARIABLE_INDEX_X = 2,
        KRFX_PLOT_VARIABLE_INDEX_Y = 3,
        TITLE = 4,
        COLOR = 5
    };

    explicit OverlayPlotCurvePropertyHandler(qln::PropertySet* propSet);
    ~OverlayPlotCurvePropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    qln::internal::PimplPointerHolder<OverlayPlotCurvePropertyHandlerPrivate> m_pimpl;

private:
    OverlayPlotCurvePropertyHandler(const OverlayPlotCurvePropertyHandler&) = delete;
    OverlayPlotCurvePropertyHandler& operator=(const OverlayPlotCurvePropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
