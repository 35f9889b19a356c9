#pragma once

// Writes the triangle surfaces one frame of a model shows as a Wavefront OBJ
// file with its MTL material library: the visible surface of each part drawn
// with a surface style (with per-vertex normals) and the cut surfaces of the
// visible cutting planes. Fringe-coloured surfaces get a texture material and
// a square PNG of their colour legend beside the OBJ file; all others a
// diffuse colour. Works whether or not the export component is initialized;
// each save rewrites every file from the model's current visualization.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {
class UnstructGridModel;
} // namespace ug

namespace exp {

class ExportWavefrontObjPrivate;

class ExportWavefrontObj
{
public:
    // The exporter keeps the model alive.
    ExportWavefrontObj(ug::UnstructGridModel* model, size_t frameIndex);
    ~ExportWavefrontObj();

    // True when the OBJ file, the MTL file and every legend PNG were written
    // completely. False without anything to export (no file is made), when
    // the model has no data source or state, and when a file cannot be made
    // or written (a full disk too; the reason is logged on
    // "qln.comp.Export"). The files are written beside their targets and
    // take their places together, the OBJ file last: a save that answers
    // false leaves every one of them as it was.
    [[nodiscard]] bool save(const Str& fileName);

private:
    ExportWavefrontObj(const ExportWavefrontObj&) = delete;
    ExportWavefrontObj& operator=(const ExportWavefrontObj&) = delete;

    qln::internal::PimplPointerHolder<ExportWavefrontObjPrivate> m_pimpl;
};

} // namespace exp
} // namespace qln
