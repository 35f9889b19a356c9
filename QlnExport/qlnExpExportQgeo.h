#pragma once

// Writes what one frame of a model shows as a compact binary geometry file:
// per part its triangles, its lines and its points, each as one record with
// the part's colour, single-precision vertices and 32-bit indices. Works
// whether or not the export component is initialized; each save rewrites
// the file from the model's current visualization.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {
class UnstructGridModel;
} // namespace ug

namespace exp {

class ExportQgeoPrivate;

class ExportQgeo
{
public:
    // The model is not kept alive: it must outlive the exporter's saves.
    ExportQgeo(ug::UnstructGridModel* model, size_t frameIndex);
    ~ExportQgeo();

    // True when the file was written completely with at least one record.
    // False when it cannot be created or written (a full disk too; the
    // reason is logged on "qln.comp.Export"), when the model has no data
    // source, or when the frame shows nothing. A save that answers false
    // leaves the file as it was (none where there was none): the new file
    // is written beside it and takes its place only when complete.
    [[nodiscard]] bool save(const Str& fileName);

private:
    ExportQgeo(const ExportQgeo&) = delete;
    ExportQgeo& operator=(const ExportQgeo&) = delete;

    qln::internal::PimplPointerHolder<ExportQgeoPrivate> m_pimpl;
};

} // namespace exp
} // namespace qln
