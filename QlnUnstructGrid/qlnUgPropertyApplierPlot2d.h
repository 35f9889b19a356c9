#pragma once

// Builds the 2D curve plots a KRFx case stores: each "overlay_plot" set
// gives a plot's look, each "overlay_plot_curve" set with the same
// "context_overlay_plot_id" one of its curves, whose x and y values are
// variables of the case's plot data, read through the opened data source.
// A plot is always returned, also when its sets are incomplete; what is
// missing is logged as an error on "qln.comp.UnstructGrid".

#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"

#include <cstddef>

namespace qln {

class PropertySetCollection;

namespace vis {
class Font;
}
namespace plt {
class OverlayPlot;
}

namespace ug {

class DataSourceKRFx;
class PropertyApplierPlot2dPrivate;

class PropertyApplierPlot2d
{
public:
    // The collection must be given (a null one is misuse: no plots). The
    // data source must be an opened KRFx source when a plot has curves;
    // without one such curves are added without values (and asserted).
    PropertyApplierPlot2d(qln::PropertySetCollection* collection, DataSourceKRFx* dataSource);
    ~PropertyApplierPlot2d();

    // The number of "overlay_plot" sets.
    size_t plotCount() const;
    // A new plot from the plotIndex-th "overlay_plot" set (counting that
    // class only, in collection order) and its curves; never null.
    qln::PtrRef<qln::plt::OverlayPlot> createOverlayPlot(size_t plotIndex, qln::vis::Font* font);

    qln::internal::PimplPointerHolder<PropertyApplierPlot2dPrivate> m_pimpl;

private:
    PropertyApplierPlot2d(const PropertyApplierPlot2d&) = delete;
    PropertyApplierPlot2d& operator=(const PropertyApplierPlot2d&) = delete;
};

} // namespace ug
} // namespace qln
