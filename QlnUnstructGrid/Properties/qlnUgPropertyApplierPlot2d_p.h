#pragma once

#include "qlnUgPropertyApplierPlot2d.h"

#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnUgDataSourceKRFx.h"

#include "zvlLogger.h"
#include "zvlRef.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace qln {
namespace ug {

class PropertyApplierPlot2dPrivate
{
public:
    PtrRef<PropertySetCollection> collection;
    PtrRef<DataSourceKRFx> dataSource;
    zvl::ref<zvl::Logger> logger;

    // The curve sets' positions among the "overlay_plot_curve" sets, per
    // plot id, in collection order: a plot finds its curves without walking
    // every curve of every other plot. Extended by the curve sets added
    // since the last call (the collection only grows).
    const std::vector<size_t>& curvesOfPlot(int plotId);

private:
    size_t m_indexedCurveCount = 0;
    std::unordered_map<int, std::vector<size_t>> m_curvesByPlotId;
    std::vector<size_t> m_noCurves;
};

} // namespace ug
} // namespace qln
