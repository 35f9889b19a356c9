#pragma once

// A headless view: it holds models, gives each the view's capabilities when
// it joins, and render() calls the models' hooks in the order a drawing view
// does: clipping detection, pre-render update, clipping planes, camera. The
// view clips while it holds a clip plane set. Nothing is drawn.

#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "zvlClipPlaneSet.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"

#include <cstddef>
#include <vector>

namespace zvl { class Camera; }

namespace qln {
namespace vis {

class Camera;
class Model;

class View : public RefCountedObject
{
public:
    explicit View(const zvl::OpenGLCapabilities& capabilities = zvl::OpenGLCapabilities());
    ~View() override;

    const zvl::OpenGLCapabilities& capabilities() const { return m_capabilities; }

    // False, and nothing added, when the model refuses these capabilities.
    bool addModel(Model* model);
    void removeModel(Model* model);
    size_t modelCount() const { return m_models.size(); }

    // Null: the view does not clip.
    void setClipPlanes(zvl::ClipPlaneSet* planes) { m_clipPlanes = planes; }
    const zvl::ClipPlaneSet* clipPlanes() const { return m_clipPlanes.p(); }
    // An extra plane handed to the models besides the set (null for none).
    void setExtraClipPlane(const zvl::Plane* plane);

    zvl::Camera* internal_zvlCamera() const { return m_camera.p(); }
    // The public handle of the same camera.
    Camera* camera();
    const Camera* camera() const;

    // One rendering pass over the models; returns how many models answered
    // a non-zero status from their clipping detection or pre-render update.
    size_t render();

    // Called by a model that notifies its observers.
    void internal_modelChanged(const Model* model, int action);
    size_t changeCount() const { return m_changeCount; }

private:
    zvl::OpenGLCapabilities m_capabilities;
    std::vector<PtrRef<Model>> m_models;
    zvl::ref<zvl::ClipPlaneSet> m_clipPlanes;
    bool m_hasExtraPlane = false;
    zvl::Plane m_extraPlane;
    zvl::ref<zvl::Camera> m_camera;
    PtrRef<Camera> m_publicCamera;
    size_t m_changeCount = 0;
};

} // namespace vis
} // namespace qln
