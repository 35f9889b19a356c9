#pragma once

// A scene model as the host sees it: something a view shows. The view drives
// it through the internal_ operations below, in the view's order: the
// capabilities when the model joins, then before each rendering the clipping
// detection, the pre-render update, the clipping planes and the camera, and
// in each picture its own drawing (internal_renderInView).
// A model tells the views that observe it about changes through
// notifyObservingViews(); headless, the notifications are also recorded, so
// tests can read which action went to which view.

#include "qlnBoundingBox.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <vector>

namespace zvl {
class Camera;
class ClipPlaneSet;
class Model;
class OpenGLCapabilities;
class OpenGLContext;
class Plane;
}

namespace qln {
namespace vis {

class OverlayItem;
class View;

class Model : public RefCountedObject
{
public:
    struct Notification
    {
        int action;
        const View* view;
    };

    Model();
    ~Model() override;

    const Str& name() const { return m_name; }
    void setName(const Str& name) { m_name = name; }

    virtual BoundingBox boundingBox() = 0;
    virtual Str modelInfo() const;
    virtual zvl::Model* internal_zvlModel() = 0;
    virtual zvl::Model* internal_zvlModelForOverlayParts();
    virtual zvl::Model* internal_zvlModelForOverlayDetectVisibleParts();
    // The overlay items the model shows in a view besides its parts.
    virtual std::vector<OverlayItem*> internal_overlayItems();
    virtual void internal_setViewCapabilities(const zvl::OpenGLCapabilities& capabilities, bool forceUpdate);
    virtual bool internal_canAddToViewWithCapabilities(const zvl::OpenGLCapabilities& capabilities) const;
    virtual unsigned int internal_detectAndConfigureViewClippingInModel(const View& view, zvl::OpenGLContext* context);
    virtual void internal_applyViewClippingPlanesBeforeRendering(const zvl::ClipPlaneSet* clipPlaneSet,
                                                                 const zvl::Plane* extraPlane);
    virtual void internal_applyCameraTransformationToClippingPlanes(const zvl::Camera& camera);
    virtual unsigned int internal_preRenderUpdateModel(const View& view, zvl::OpenGLContext* context);
    // What the model draws itself beyond its scene model's parts, into the
    // view's picture (the view's context current, in the camera's
    // viewport): called after every model's parts are drawn, so that what
    // it draws meets their depth, and again with onTop after the overlay
    // parts, to draw over everything. Nothing by default.
    virtual void internal_renderInView(const View& view, zvl::OpenGLContext* context, const zvl::Camera& camera,
                                       bool onTop);

    // Tells every observing view; view is the view that caused it, or null.
    void notifyObservingViews(int action, const View* view);
    const std::vector<Notification>& notifications() const { return m_notifications; }
    void clearNotifications() { m_notifications.clear(); }

    // Whether any view that shows the model clips. The two outputs (the
    // first clipping view and its plane count) may be null.
    bool hasAnyObservingViewsWithClipping(const View** firstView, size_t* planeCount) const;

    // Called by the views.
    void internal_addObservingView(View* view);
    void internal_removeObservingView(View* view);

private:
    Str m_name;
    std::vector<View*> m_observingViews;
    std::vector<Notification> m_notifications;
};

} // namespace vis
} // namespace qln
