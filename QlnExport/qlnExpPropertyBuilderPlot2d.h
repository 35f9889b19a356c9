#pragma once

// Describes 2D overlay plots as the property sets a KRFx case stores: per
// plot one "overlay_plot" set with its look, per curve one
// "overlay_plot_curve" set. The builder numbers the plots it adds from 0
// ("context_overlay_plot_id", shared by a plot's curves). A curve names its
// values by position: x as variable 0 and y as variable 1 of the case's
// plot data at the curve's place among all curves this builder described
// (the first plot's curves 0, 1, ..., the next plot's curves after them).
// The values themselves are not written here: the host hands each curve's
// values to the display-model KRFx exporter as one plot data, in the same
// order.

#include "qlnPimplPointerHolder.h"

namespace qln {

class PropertySetCollection;

namespace plt {
class OverlayPlot;
}

namespace exp {

class PropertyBuilderPlot2dPrivate;

class PropertyBuilderPlot2d
{
public:
    // The collection must be given (a null one is misuse; nothing is added
    // then).
    explicit PropertyBuilderPlot2d(PropertySetCollection* collection);
    ~PropertyBuilderPlot2d();

    // Appends the plot's set, then one set per curve in curve order, and
    // counts the plot.
    void addFromPlot2d(const plt::OverlayPlot& plot);

private:
    PropertyBuilderPlot2d(const PropertyBuilderPlot2d&) = delete;
    PropertyBuilderPlot2d& operator=(const PropertyBuilderPlot2d&) = delete;

    qln::internal::PimplPointerHolder<PropertyBuilderPlot2dPrivate> m_pimpl;
};

} // namespace exp
} // namespace qln
