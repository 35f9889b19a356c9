/*
 * Writes a grid model as a folder database, a binary bundle or a script bundle. The setters only
 * store the model, a camera spec and a step count; nothing is written until a public save passes
 * its output kind to the shared private save. That one reads the settings without changing them,
 * so they stay in force for later saves, and its result is the extractor's own answer.
 */
#include "Wpx/qlnExpExportConstantRemoteModel_p.h"

// Every save builds its own extractor over the model's engine frame set and
// hands it the kept settings; the extractor does the work and the logging.

#include "qlnConvert.h"
#include "qlnVisCamera.h"

#include "Driver/zvlwpxVizDataExtractor.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlwpxModelInfoJsonGenerator.h"

namespace qln {
namespace exp {

bool ExportConstantRemoteModelPrivate::save(const Str& path, Output output) const
{
    // Must come first, since the extractor is built from the model's frame set.
    if (m_model.isNull()) return false;
    zvl::ref<zvlwpx::VizDataExtractor> extractor = new zvlwpx::VizDataExtractor(m_model->internal_krFrameSet());
    if (m_defaultCamera) extractor->setDefaultCamera(*m_defaultCamera);
    // Zero is a real count and is handed on; only a negative value counts as not set.
    if (m_defaultParticleTraceStepCount >= 0) extractor->setDefaultParticleTraceStepCount(m_defaultParticleTraceStepCount);
    const zvl::String zvlPath = Convert::toZvlString(path);
    switch (output)
    {
    case FOLDER_DATABASE: return extractor->exportWpxDatabase(zvlPath);
    case BINARY_BUNDLE: return extractor->exportBinWpxBundle(zvlPath);
    case SCRIPT_BUNDLE: return extractor->exportJsWpxBundle(zvlPath);
    }
    return false;
}

ExportConstantRemoteModel::ExportConstantRemoteModel() : m_pimpl(new ExportConstantRemoteModelPrivate) {}

ExportConstantRemoteModel::~ExportConstantRemoteModel() = default;

int ExportConstantRemoteModel::dataFormatVersion()
{
    return zvlwpx::ModelInfoJsonGenerator::DATA_FORMAT_VERSION;
}

void ExportConstantRemoteModel::setModel(ug::UnstructGridModel* model)
{
    m_pimpl->m_model = model;
}

void ExportConstantRemoteModel::setDefaultCamera(const vis::Camera& camera)
{
    Vec3d eye(0, 0, 0), vrp(0, 0, 0), up(0, 0, 0);
    static_cast<void>(camera.toLookAt(&eye, &vrp, &up));
    // Converts the look-at point to a unit direction: eye (0, 0, 10) and vrp (0, 0, 0) give (0, 0,
    // -1).
    Vec3d direction = vrp - eye;
    // A camera without a direction keeps the zero vector.
    static_cast<void>(direction.normalize());
    const zvl::Vec3d zvlEye = Convert::toZvlVec3d(eye);
    const zvl::Vec3d zvlDirection = Convert::toZvlVec3d(direction);
    const zvl::Vec3d zvlUp = Convert::toZvlVec3d(up);
    // The view size is a vertical angle in degrees for perspective, and the front plane's height
    // for any other projection.
    if (camera.projection() == vis::Camera::PERSPECTIVE)
        m_pimpl->m_defaultCamera =
                zvlwpx::CameraSpec::fromPerspectiveProj(zvlEye, zvlDirection, zvlUp, camera.fieldOfViewYDegrees());
    else
        m_pimpl->m_defaultCamera =
                zvlwpx::CameraSpec::fromOrthoProj(zvlEye, zvlDirection, zvlUp, camera.frontPlaneFrustumHeight());
}

void ExportConstantRemoteModel::setDefaultParticleTraceStepCount(size_t count)
{
    // Keeps the low 32 bits as a signed value: 4294967295 becomes -1, which save takes as not set.
    m_pimpl->m_defaultParticleTraceStepCount = static_cast<int32_t>(static_cast<uint32_t>(count & 0xFFFFFFFFu));
}

bool ExportConstantRemoteModel::save(const Str& folderPath)
{
    return m_pimpl->save(folderPath, ExportConstantRemoteModelPrivate::FOLDER_DATABASE);
}

bool ExportConstantRemoteModel::saveBinBundle(const Str& filePath)
{
    return m_pimpl->save(filePath, ExportConstantRemoteModelPrivate::BINARY_BUNDLE);
}

bool ExportConstantRemoteModel::saveJsBundle(const Str& filePath)
{
    return m_pimpl->save(filePath, ExportConstantRemoteModelPrivate::SCRIPT_BUNDLE);
}

} // namespace exp
} // namespace qln
