#pragma once

// The plots of the list, in insertion order, one reference each, and the
// two curve computations.

#include "qlnUgHitItem.h"

#include "qlnPltOverlayPlot.h"

#include "qlnPtrRef.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {

namespace plt {
class Curve;
}

namespace ug {
class UnstructGridModel;
}

namespace app {

class PlotsPrivate
{
public:
    size_t count() const;
    qln::plt::OverlayPlot* get(size_t index) const;
    qln::plt::OverlayPlot* add();
    void add(qln::plt::OverlayPlot* plot);
    bool remove(size_t index);
    void removeAll();
    size_t index(const qln::plt::OverlayPlot* plot) const;
    qln::plt::Curve* addHistoryCurve(size_t plotIndex, const qln::ug::HitItem& hitItem,
                                     const qln::ug::UnstructGridModel* model, int scalarResultId);
    qln::plt::Curve* addLengthCurve(size_t plotIndex, const qln::ug::UnstructGridModel* model,
                                    std::vector<qln::Vec3d>* pathPoints);

    std::vector<qln::PtrRef<qln::plt::OverlayPlot>> m_plots;
};

} // namespace app
} // namespace qln
