#pragma once

// Exports what a model's visualization shows, as it stands at the call, for
// remote and browser viewers: a folder database (with picking data), one
// binary bundle file or one script bundle file (".js", or plain JSON for
// any other name). Geometry, results, legends and appearance are those of
// the model's current display model; the exporter only keeps its settings
// between saves, and every save exports afresh. Failures are logged on
// "qln.zvl.wpx" and answered by the result; nothing is thrown.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {
class UnstructGridModel;
} // namespace ug
namespace vis {
class Camera;
} // namespace vis

namespace exp {

class ExportConstantRemoteModelPrivate;

class ExportConstantRemoteModel
{
public:
    ExportConstantRemoteModel();
    ~ExportConstantRemoteModel();

    // The version of the data format of all three outputs.
    static int dataFormatVersion();

    // The model to export, kept alive by the exporter; null clears it.
    void setModel(ug::UnstructGridModel* model);
    // The viewpoint the description offers and from which each frame's
    // chunks are ordered, nearest first.
    void setDefaultCamera(const vis::Camera& camera);
    // Written into the description as "particleTraceStepCount"; the low 32
    // bits are kept, and a count that reads negative there is not passed on.
    void setDefaultParticleTraceStepCount(size_t count);

    // True when the whole output was written; false without a model.
    [[nodiscard]] bool save(const Str& folderPath);
    [[nodiscard]] bool saveBinBundle(const Str& filePath);
    [[nodiscard]] bool saveJsBundle(const Str& filePath);

private:
    ExportConstantRemoteModel(const ExportConstantRemoteModel&) = delete;
    ExportConstantRemoteModel& operator=(const ExportConstantRemoteModel&) = delete;

    qln::internal::PimplPointerHolder<ExportConstantRemoteModelPrivate> m_pimpl;
};

} // namespace exp
} // namespace qln
