// The public model forwards to its private side; the checks of misuse that
// the public operations make and the view notifications live here.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DisplayModel/KROFrameSetSetAttributes.h"
#include "Foundation/KRORange.h"

#include "qlnConstants.h"
#include "qlnVisView.h"

#include "zvlBoundingBox.h"

namespace qln {
namespace ug {

// The private side gets a back pointer to this object. While its constructor runs, m_pimpl is
// still null, so that constructor must not call the forwarding methods here.
UnstructGridModel::UnstructGridModel() : m_pimpl(nullptr) { m_pimpl.reset(new UnstructGridModelPrivate(this)); }
UnstructGridModel::~UnstructGridModel() = default;

qln::BoundingBox UnstructGridModel::boundingBox()
{
    const zvl::BoundingBox box = m_pimpl->zvlModel()->boundingBox();
    // An invalid box has no usable corners, so it becomes a default-constructed box instead of one
    // built from its min and max.
    if (!box.isValid()) return qln::BoundingBox();
    return qln::BoundingBox(qln::Vec3d(box.min().x(), box.min().y(), box.min().z()),
                            qln::Vec3d(box.max().x(), box.max().y(), box.max().z()));
}

qln::Str UnstructGridModel::modelInfo() const { return m_pimpl->modelInfo(); }
zvl::Model* UnstructGridModel::internal_zvlModel() { return m_pimpl->zvlModel(); }

std::vector<qln::vis::OverlayItem*> UnstructGridModel::internal_overlayItems()
{
    return m_pimpl->overlayColorLegends();
}

// Equal values return early on the private side. A change of either value rebuilds the effect
// factories and sets the frame count to zero, so the visualization has to be updated again before
// anything shows.
void UnstructGridModel::internal_setViewCapabilities(const zvl::OpenGLCapabilities& capabilities,
                                                     bool basicHighlightOff)
{
    m_pimpl->setViewCapabilities(capabilities, basicHighlightOff);
}

// The capabilities don't matter here: where shader programs can't be used,
// configureFrameSetFromCapablities() falls back to the fixed-function factories.
bool UnstructGridModel::internal_canAddToViewWithCapabilities(const zvl::OpenGLCapabilities&) const { return true; }

// Returns 1 if the frame set accepted a new clipping state and the views were notified, else 0. A
// view that clips without planes gives (true, false); one with two planes gives (true, true).
unsigned int UnstructGridModel::internal_detectAndConfigureViewClippingInModel(const qln::vis::View& view,
                                                                               zvl::OpenGLContext*)
{
    const qln::vis::View* firstView = nullptr;
    size_t planeCount = 0;
    const bool clipping = hasAnyObservingViewsWithClipping(&firstView, &planeCount);
    // The scene library's two answers, passed on as they are: whether a
    // view clips, and whether it clips with planes.
    if (!m_pimpl->krFrameSet()->SetViewClippingActive(clipping, clipping && planeCount > 0)) return 0;
    m_pimpl->notifyViews(&view);
    return 1;
}

void UnstructGridModel::internal_applyViewClippingPlanesBeforeRendering(const zvl::ClipPlaneSet* clipPlaneSet,
                                                                        const zvl::Plane* extraPlane)
{
    m_pimpl->krFrameSet()->ApplyViewClippingPlanes(clipPlaneSet, extraPlane);
}

void UnstructGridModel::internal_applyCameraTransformationToClippingPlanes(const zvl::Camera& camera)
{
    m_pimpl->krFrameSet()->ApplyCameraTransformationToClippingPlanes(camera);
}

bool UnstructGridModel::updateVisualization(UpdateAction action, Progress* progress, Error* error)
{
    const bool ok = m_pimpl->updateVisualization(action, progress, error);
    // The ids are repaired before the views are notified, so no view is told of the failed update
    // ahead of the repair. The repair leaves the returned result as it was.
    if (!ok) m_pimpl->repairStateIds();
    m_pimpl->notifyViews();
    return ok;
}

// Unlike updateVisualization(), this notifies no views itself; each later
// updateVisualizationForFrame() call does so, whether it succeeds or fails.
size_t UnstructGridModel::startUpdateVisualizationPerFrame(Error* error)
{
    return m_pimpl->startUpdateVisualizationPerFrame(error);
}

bool UnstructGridModel::updateVisualizationForFrame(size_t frameIndex, Error* error)
{
    const bool ok = m_pimpl->updateVisualizationForFrame(frameIndex, error);
    m_pimpl->notifyViews();
    return ok;
}

qln::BoundingBox UnstructGridModel::frameBoundingBox(size_t frameIndex) { return m_pimpl->frameBoundingBox(frameIndex); }

qln::BoundingBox UnstructGridModel::partBoundingBox(size_t frameIndex, size_t geometryIndex, int partId)
{
    return m_pimpl->partBoundingBox(frameIndex, geometryIndex, partId);
}

void UnstructGridModel::setDataSource(DataSource* dataSource) { m_pimpl->setDataSource(dataSource); }
DataSource* UnstructGridModel::dataSource() { return m_pimpl->dataSource(); }
const DataSource* UnstructGridModel::dataSource() const { return m_pimpl->dataSource(); }
// Changes made through this reference notify no view. The private side reads the fields when it
// works, as updateModelColorSource() does with the fringes id and the colour source, so an edit
// shows only after an update.
ModelSpec& UnstructGridModel::modelSpec() { return m_pimpl->m_modelSpec; }
const ModelSpec& UnstructGridModel::modelSpec() const { return m_pimpl->m_modelSpec; }

void UnstructGridModel::clearVisualization()
{
    // The shown index goes back to 0 while the frames still exist; only then are they dropped, and
    // the views hear of it last, once everything is cleared.
    m_pimpl->showFrame(0);
    static_cast<void>(m_pimpl->krFrameSet()->SetNumFrames(0));
    m_pimpl->updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    m_pimpl->notifyViews();
}

size_t UnstructGridModel::frameCount() const { return m_pimpl->frameCount(); }
size_t UnstructGridModel::currentFrameIndex() const { return m_pimpl->currentFrameIndex(); }
int UnstructGridModel::currentStateId() const { return m_pimpl->currentStateId(); }

void UnstructGridModel::setCurrentFrameIndex(size_t frameIndex)
{
    // This check only reports and its result is ignored. With 5 frames, 0 to 4 pass, while 5 is
    // reported and still reaches showFrame(). With no frames, even 0 is reported.
    QLNUG_CHECK(frameIndex < frameCount(), "Illegal frame index specified");
    // This check does stop the call, as there would be no renderable model to switch to another
    // frame.
    if (!QLNUG_CHECK_AS(m_pimpl->zvlModel(), "m_pimpl->zvlModel()", nullptr)) return;
    // Past the frames the index is still passed on: the renderable model
    // then shows nothing.
    m_pimpl->showFrame(frameIndex);
    m_pimpl->notifyViews();
}

DisplacementSettings* UnstructGridModel::displacementSettings(int resultId)
{
    return m_pimpl->displacementSettings(resultId);
}

DisplacementSettings* UnstructGridModel::existingDisplacementSettings(int resultId) const
{
    return m_pimpl->existingDisplacementSettings(resultId);
}

// Both pointers are required. They are written together and only on success, so after a false
// return the caller's values are unchanged.
bool UnstructGridModel::displacementRange(double* min, double* max) const
{
    if (!QLNUG_CHECK(min && max, nullptr)) return false;
    KRRealMinMax range;
    if (!m_pimpl->krFrameSet()->GetDisplacementMinMax(&range)) return false;
    *min = range.min;
    *max = range.max;
    return true;
}

ScalarSettings* UnstructGridModel::scalarSettings(int resultId) { return m_pimpl->scalarSettings(resultId); }

ScalarSettings* UnstructGridModel::existingScalarSettings(int resultId) const
{
    return m_pimpl->existingScalarSettings(resultId);
}

bool UnstructGridModel::scalarRange(int resultId, double* min, double* max) const
{
    return m_pimpl->scalarRange(resultId, min, max);
}

VectorSettings* UnstructGridModel::vectorSettings(int resultId) { return m_pimpl->vectorSettings(resultId); }

VectorSettings* UnstructGridModel::existingVectorSettings(int resultId) const
{
    return m_pimpl->existingVectorSettings(resultId);
}

bool UnstructGridModel::vectorRange(int resultId, double* min, double* max) const
{
    return m_pimpl->vectorRange(resultId, min, max);
}

PartSettings* UnstructGridModel::partSettings(size_t geometryIndex, int partId)
{
    return m_pimpl->partSettings(geometryIndex, partId);
}

PartSettings* UnstructGridModel::existingPartSettings(size_t geometryIndex, int partId) const
{
    return m_pimpl->existingPartSettings(geometryIndex, partId);
}

// Takes the set's id, not its index in the set manager, which is what the colour source uses as
// element value. An id without attributes gives white, the same fallback as the legend levels in
// updateModelColorSource().
qln::Color3f UnstructGridModel::elementSetColor(int setId) const
{
    const KRFrameSetSetAttributes* attributes = m_pimpl->krFrameSet()->GetSetAttributesByID(setId);
    return attributes ? Convert::toColor3f(attributes->GetColor()) : qln::Color3f(1.0f, 1.0f, 1.0f);
}

// An unknown id is ignored silently, and no view is notified. The colour is stored as bytes, so
// 0.5 can't be read back exactly. Legend levels take set colours when updateModelColorSource()
// runs, so colouring by element sets follows a change only at its next run.
void UnstructGridModel::setElementSetColor(int setId, const qln::Color3f& color)
{
    KRFrameSetSetAttributes* attributes = m_pimpl->krFrameSet()->GetSetAttributesByID(setId);
    if (attributes) attributes->SetColor(Convert::toKRByteColor(color));
}

void UnstructGridModel::setParticleTraceTime(double time)
{
    m_pimpl->zvlModel()->setParticleTraceTime(time);
    m_pimpl->notifyViews();
}

double UnstructGridModel::particleTraceTime() const { return m_pimpl->zvlModel()->particleTraceTime(); }

KRFrameSet* UnstructGridModel::internal_krFrameSet() { return m_pimpl->krFrameSet(); }

void UnstructGridModel::internal_debug(int code)
{
    // Codes other than 1 do nothing, and the views are not notified from here.
    if (code == 1) m_pimpl->expandBeamsOfFrameZero();
}

} // namespace ug
} // namespace qln
