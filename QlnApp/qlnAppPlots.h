#pragma once

// The host's 2D overlay plots in one process-wide list, and the two curves
// the layer computes into them from a model: the history of one scalar at
// a picked item through the model's states (those of the current state's
// group when the model has state groups), and the scalar shown on the
// surface along a path through the items selected in the current view.
// No plot is added to a view here. Failures are logged at the error level
// on "qln.comp.app" and answered with null.

#include "qlnUgHitItem.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {

namespace plt {
class Curve;
class OverlayPlot;
} // namespace plt

namespace ug {
class UnstructGridModel;
}

namespace app {

class PlotsPrivate;

class Plots : public qln::RefCountedObject
{
public:
    static Plots* instance();
    ~Plots() override;

    size_t count() const;
    // Checks "index < count()"; null past the end.
    qln::plt::OverlayPlot* get(size_t index);
    // A new plot with the scene library's normal font, appended.
    qln::plt::OverlayPlot* add();
    // Appends the plot, taking a reference.
    void add(qln::plt::OverlayPlot* plot);
    // Checks "index < count()" (nothing is removed past the end); true.
    bool remove(size_t index);
    void removeAll();
    // The first entry holding this very plot, else UNDEFINED_SIZE_T.
    size_t index(qln::plt::OverlayPlot* plot);

    // The curve (owned by the plot) of the scalar at the hit item over the
    // states, x the states' reference values (the previous x + 1 where a
    // state has none); null when no state gave a value. The model needs a
    // data source.
    qln::plt::Curve* addHistoryCurve(size_t plotIndex, const qln::ug::HitItem& hitItem,
                                     const qln::ug::UnstructGridModel* model, int scalarResultId);
    // The curve of the fringes scalar (on a cutting plane: its mapped
    // scalar) along the path through the current view's selection, x the
    // length along the path. pathPoints, when given, receives the path.
    // Without a current view the selection counts as empty.
    qln::plt::Curve* addLengthCurve(size_t plotIndex, const qln::ug::UnstructGridModel* model,
                                    std::vector<qln::Vec3d>* pathPoints);

    // The private object (for the layer's own classes).
    qln::internal::PimplPointerHolder<PlotsPrivate> m_pimpl;

private:
    Plots();
    Plots(const Plots&) = delete;
    Plots& operator=(const Plots&) = delete;
};

} // namespace app
} // namespace qln
