#include "qlnVisView.h"

#include "qlnVisCamera.h"
#include "qlnVisModel.h"
#include "zvlCamera.h"

#include <algorithm>

namespace qln {
namespace vis {

View::View(const zvl::OpenGLCapabilities& capabilities) : m_capabilities(capabilities), m_camera(new zvl::Camera)
{
    m_publicCamera = new Camera(m_camera.p());
}

View::~View()
{
    for (const PtrRef<Model>& model : m_models) model->internal_removeObservingView(this);
}

bool View::addModel(Model* model)
{
    if (!model || !model->internal_canAddToViewWithCapabilities(m_capabilities)) return false;
    if (std::find(m_models.begin(), m_models.end(), model) != m_models.end()) return true;
    m_models.emplace_back(model);
    model->internal_addObservingView(this);
    model->internal_setViewCapabilities(m_capabilities, false);
    return true;
}

void View::removeModel(Model* model)
{
    auto it = std::find(m_models.begin(), m_models.end(), model);
    if (it == m_models.end()) return;
    model->internal_removeObservingView(this);
    m_models.erase(it);
}

Camera* View::camera() { return m_publicCamera.p(); }

const Camera* View::camera() const { return m_publicCamera.p(); }

void View::setExtraClipPlane(const zvl::Plane* plane)
{
    m_hasExtraPlane = plane != nullptr;
    if (plane) m_extraPlane = *plane;
}

size_t View::render()
{
    size_t changed = 0;
    for (const PtrRef<Model>& model : m_models)
    {
        unsigned int status = model->internal_detectAndConfigureViewClippingInModel(*this, nullptr);
        status |= model->internal_preRenderUpdateModel(*this, nullptr);
        model->internal_applyViewClippingPlanesBeforeRendering(m_clipPlanes.p(), m_hasExtraPlane ? &m_extraPlane : nullptr);
        model->internal_applyCameraTransformationToClippingPlanes(*m_camera);
        if (status != 0) ++changed;
    }
    return changed;
}

void View::internal_modelChanged(const Model*, int)
{
    ++m_changeCount;
}

} // namespace vis
} // namespace qln
