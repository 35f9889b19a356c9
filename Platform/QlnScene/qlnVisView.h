#pragma once

// A view: it holds models and overlay items, gives each model the view's
// capabilities when it joins, and draws them in its camera's viewport.
//
// render() draws into the OpenGL context current on the calling thread.
// Per picture it calls the models' hooks in this order: clipping detection,
// pre-render update, clipping planes, camera; then it clears the viewport
// to the background, draws every model's parts (and then, over them, the
// parts of the models' overlay-parts models) through the scene library's
// fixed-function renderer with the camera, the clip planes reaching the
// parts through the models' looks, and a halo of the halo colour around the
// parts whose render hints ask for one. Markup models draw their parts in
// the scene after every model's parts, or over everything after the
// overlay parts, as each part asks (qlnVisMarkupModel.h). Last come the
// overlay items, the models' own (their colour legends) and the ones handed
// to the view.
// Without a current context, or with an empty viewport, only the hooks run.
// Pictures are drawn with the fixed-function pipeline, so a view made
// without capabilities has that pipeline's: the fixed-function one and no
// shader programs (configureDesktopOpenGLSupport(1, 0, true)), and its
// models build fixed-function looks. A host that passes capabilities of
// its own gets pictures only while they offer the fixed-function pipeline.
//
// Overlay items are laid out per corner of the viewport (the centre and
// the middles of the top and bottom edge count as corners): the items of a
// corner by ascending priority (in the order added among equals), the
// first nearest the corner, each placed beside the one before it in its
// own direction, horizontally or vertically away from the corner; an item
// with ABSOLUTE_POSITION sits at its corner on its own, neither moving nor
// moved by the others. Centred corners centre the group they make. The
// models' own items go to the top-left corner, vertically, before the
// view's. Items keep the view's overlay margin from the viewport's edges
// (OVERLAY_MARGIN pixels until the host sets another: a host that draws
// pictures of several sizes lets it follow the size) and OVERLAY_SPACING
// between each other; they are drawn in ascending priority, so a higher
// one lies over a lower one. An item without a scene library item or
// without a size is passed over.
//
// renderToImage() is for a host without a window: it draws into an
// offscreen context that the view keeps between calls, and reads the
// picture back. prepareRenderToImage() makes that context ahead, and may
// run on any thread of the host's, for instance while the host's own
// thread loads its data: the first context of a process loads and starts
// the renderer, which the host need not wait for. No thread is started
// here.
//
// The view clips while it holds a clip plane set, which the public Clipping
// reads and extends. Background and halo colour are kept as passed.

#include "qlnBoundingBox.h"
#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnVisBackground.h"
#include "qlnVisClipping.h"
#include "qlnVisOverlayItem.h"
#include "zvlClipPlaneSet.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"

#include <cstddef>
#include <vector>

namespace zvl {
class Camera;
class OpenGLContext;
}

namespace qln {

class Image;

namespace vis {

class Camera;
class Model;
class ViewPrivate;

class View : public RefCountedObject
{
public:
    // Pixels between the overlay items and the viewport's edges (until a
    // host sets another margin), and between neighbouring items of a corner.
    static constexpr unsigned int OVERLAY_MARGIN = 10;
    static constexpr unsigned int OVERLAY_SPACING = 10;

    // The capabilities of the pipeline the view draws with (above).
    View();
    explicit View(const zvl::OpenGLCapabilities& capabilities);
    ~View() override;

    const zvl::OpenGLCapabilities& capabilities() const { return m_capabilities; }

    // False, and nothing added, when the model refuses these capabilities.
    bool addModel(Model* model);
    void removeModel(Model* model);
    size_t modelCount() const { return m_models.size(); }

    // Null: the view does not clip.
    void setClipPlanes(zvl::ClipPlaneSet* planes) { m_clipPlanes = planes; }
    const zvl::ClipPlaneSet* clipPlanes() const { return m_clipPlanes.p(); }
    zvl::ClipPlaneSet* internal_clipPlanes() { return m_clipPlanes.p(); }
    // The clipping planes as public planes, over the same set.
    Clipping* clipping() { return &m_clipping; }
    const Clipping* clipping() const { return &m_clipping; }
    // An extra plane handed to the models besides the set (null for none).
    void setExtraClipPlane(const zvl::Plane* plane);

    zvl::Camera* internal_zvlCamera() const { return m_camera.p(); }
    // The public handle of the same camera.
    Camera* camera();
    const Camera* camera() const;

    // The union of the models' boxes; not valid without a model that has
    // one.
    BoundingBox boundingBox() const;

    // The background drawn behind the models, shared with the caller that
    // sets it (never null: a null one is not taken).
    Background* background() { return m_background.p(); }
    const Background* background() const { return m_background.p(); }
    void setBackground(Background* background)
    {
        if (background) m_background = background;
    }

    // The colour of halos around highlighted parts.
    Color3f haloColor() const { return m_haloColor; }
    void setHaloColor(const Color3f& color) { m_haloColor = color; }

    // The view holds a reference to the item. Adding an item the view holds
    // already keeps the one entry, now at this corner and direction and
    // last in the order added. A null item is refused (an assertion).
    void addOverlayItem(OverlayItem* item, OverlayItem::LayoutCorner corner, OverlayItem::LayoutDirection direction);
    // Nothing for an item the view does not hold.
    void removeOverlayItem(OverlayItem* item);
    size_t overlayItemCount() const;
    // In the order added; null past the end.
    OverlayItem* overlayItem(size_t index) const;

    // The pixels between the overlay items and the viewport's edges.
    unsigned int overlayMargin() const { return m_overlayMargin; }
    void setOverlayMargin(unsigned int pixels) { m_overlayMargin = pixels; }

    // One rendering pass over the models, drawn into the current context
    // (see above); returns how many models answered a non-zero status from
    // their clipping detection or pre-render update.
    size_t render();

    // Sets the camera's viewport to (0, 0, width, height), draws into the
    // view's offscreen context (made, or its picture resized, as needed) and
    // reads the picture into the image: width x height opaque pixels, row 0
    // at the bottom. Whatever context was current on the calling thread is
    // current again afterwards. False, with the reason logged on "qln.zvl"
    // and the image untouched, for a null image (an assertion), a width or
    // height of 0 or above maxPictureSize(), a view whose capabilities offer
    // no fixed-function pipeline, or a machine where no offscreen context
    // can be made.
    [[nodiscard]] bool renderToImage(unsigned int width, unsigned int height, Image* image);
    // Makes the offscreen context of renderToImage at that size, if it is
    // not made yet, and leaves the calling thread's current context as it
    // was. Callable on any thread, also while another thread uses the view's
    // models; a renderToImage waits for a preparation in progress. False,
    // with the reason logged, where renderToImage would fail for want of a
    // context or for the size.
    [[nodiscard]] bool prepareRenderToImage(unsigned int width, unsigned int height);
    // The largest width and height of a picture.
    static unsigned int maxPictureSize();

    // Called by a model that notifies its observers.
    void internal_modelChanged(const Model* model, int action);
    size_t changeCount() const { return m_changeCount; }

private:
    friend class ViewPrivate;

    // The hooks, then the drawing into the context when there is one.
    size_t renderWithContext(zvl::OpenGLContext* context);

    zvl::OpenGLCapabilities m_capabilities;
    std::vector<PtrRef<Model>> m_models;
    zvl::ref<zvl::ClipPlaneSet> m_clipPlanes;
    Clipping m_clipping;
    PtrRef<Background> m_background;
    Color3f m_haloColor = Color3f(1.0f, 1.0f, 1.0f);
    bool m_hasExtraPlane = false;
    zvl::Plane m_extraPlane;
    zvl::ref<zvl::Camera> m_camera;
    PtrRef<Camera> m_publicCamera;
    size_t m_changeCount = 0;
    unsigned int m_overlayMargin = OVERLAY_MARGIN;
    // The overlay items and the drawing's contexts.
    internal::PimplPointerHolder<ViewPrivate> m_pimpl;
};

} // namespace vis
} // namespace qln
