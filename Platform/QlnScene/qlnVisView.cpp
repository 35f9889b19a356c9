// The view's hooks run as they always did; drawing follows them only where
// a context is current and the viewport has pixels. The drawing itself is
// the fixed-function renderer's per model (the same road the tools take, so
// a large model costs the same here) and the overlay items' own drawing,
// each in the rectangle the layout gave it.

#include "qlnVisView.h"

#include "qlnVisView_p.h"

#include "qlnConvert.h"
#include "qlnImage.h"
#include "qlnVisCamera.h"
#include "qlnVisModel.h"
#include "zvlAssert.h"
#include "zvlCamera.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlModel.h"
#include "zvlModelRendererFF.h"
#include "zvlOpenGLContext.h"
#include "zvlOverlayItem.h"
#include "zvlViewport.h"

#include <algorithm>
#include <string>

namespace qln {
namespace vis {

namespace {

void viewLogError(const std::string& message, const zvl::CodeLocation& location)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl"));
    if (logger->isErrorEnabled()) logger->error(zvl::String(message), location);
}

// The size a picture may have, as text for the messages.
std::string viewPictureSizeRefusal(unsigned int width, unsigned int height)
{
    return "A picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels cannot be drawn; its width and height must be 1 to " + std::to_string(View::maxPictureSize());
}

bool viewPictureSizeFits(unsigned int width, unsigned int height)
{
    return width > 0 && height > 0 && width <= View::maxPictureSize() && height <= View::maxPictureSize();
}

// What the fixed-function renderer that draws the pictures needs.
zvl::OpenGLCapabilities viewDrawingCapabilities()
{
    zvl::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(1, 0, true);
    return capabilities;
}

} // namespace

View::View() : View(viewDrawingCapabilities()) {}

View::View(const zvl::OpenGLCapabilities& capabilities)
    : m_capabilities(capabilities), m_clipping(this), m_background(new Background), m_camera(new zvl::Camera),
      m_pimpl(new ViewPrivate)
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

BoundingBox View::boundingBox() const
{
    BoundingBox box;
    for (const PtrRef<Model>& model : m_models)
    {
        const BoundingBox modelBox = model->boundingBox();
        if (modelBox.isValid()) box.add(modelBox);
    }
    return box;
}

void View::setExtraClipPlane(const zvl::Plane* plane)
{
    m_hasExtraPlane = plane != nullptr;
    if (plane) m_extraPlane = *plane;
}

void View::addOverlayItem(OverlayItem* item, OverlayItem::LayoutCorner corner, OverlayItem::LayoutDirection direction)
{
    ZVL_ASSERT_MSG(item, "Cannot add a NULL overlay item to a view");
    if (!item) return;
    // Held already: the one entry moves to the end with its new place (the
    // reference taken first, so dropping the old entry cannot free it).
    PtrRef<OverlayItem> held(item);
    removeOverlayItem(item);
    m_pimpl->m_overlayItems.push_back(ViewPrivate::HeldItem{held, corner, direction});
}

void View::removeOverlayItem(OverlayItem* item)
{
    std::vector<ViewPrivate::HeldItem>& items = m_pimpl->m_overlayItems;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [item](const ViewPrivate::HeldItem& held) { return held.item.p() == item; }),
                items.end());
}

size_t View::overlayItemCount() const { return m_pimpl->m_overlayItems.size(); }

OverlayItem* View::overlayItem(size_t index) const
{
    return index < m_pimpl->m_overlayItems.size() ? m_pimpl->m_overlayItems[index].item.p() : nullptr;
}

size_t View::render()
{
    // The host's current context, wrapped once while it stays current.
    if (m_pimpl->m_hostContext.isNull() || !m_pimpl->m_hostContext->isCurrent())
        m_pimpl->m_hostContext = zvl::CurrentOpenGLContext::fromCurrent(nullptr);
    return renderWithContext(m_pimpl->m_hostContext.notNull() ? m_pimpl->m_hostContext->context() : nullptr);
}

size_t View::renderWithContext(zvl::OpenGLContext* context)
{
    size_t changed = 0;
    for (const PtrRef<Model>& model : m_models)
    {
        unsigned int status = model->internal_detectAndConfigureViewClippingInModel(*this, context);
        status |= model->internal_preRenderUpdateModel(*this, context);
        model->internal_applyViewClippingPlanesBeforeRendering(m_clipPlanes.p(), m_hasExtraPlane ? &m_extraPlane : nullptr);
        model->internal_applyCameraTransformationToClippingPlanes(*m_camera);
        if (status != 0) ++changed;
    }
    if (context) ViewPrivate::draw(*this, context);
    return changed;
}

void View::internal_modelChanged(const Model*, int)
{
    ++m_changeCount;
}

unsigned int View::maxPictureSize() { return zvl::HeadlessOpenGLContext::MAX_SIZE; }

bool View::renderToImage(unsigned int width, unsigned int height, Image* image)
{
    ZVL_ASSERT_MSG(image, "Cannot render to a NULL image");
    if (!image) return false;
    if (!viewPictureSizeFits(width, height))
    {
        viewLogError("renderToImage(): " + viewPictureSizeRefusal(width, height), ZVL_CODE_LOCATION);
        return false;
    }
    if (!m_capabilities.supportsFixedFunction())
    {
        viewLogError("renderToImage(): The view's capabilities offer no fixed-function pipeline, which its pictures "
                     "are drawn with",
                     ZVL_CODE_LOCATION);
        return false;
    }

    std::lock_guard<std::mutex> lock(m_pimpl->m_offscreenMutex);
    const zvl::HeadlessOpenGLContext::ThreadBinding before = zvl::HeadlessOpenGLContext::ThreadBinding::current();
    std::string why;
    zvl::HeadlessOpenGLContext* offscreen = m_pimpl->offscreenContext(width, height, &why);
    if (!offscreen)
    {
        before.restore();
        viewLogError("renderToImage(): No offscreen OpenGL context could be made: " + why, ZVL_CODE_LOCATION);
        return false;
    }

    m_camera->setViewport(0, 0, width, height);
    static_cast<void>(renderWithContext(offscreen->context()));

    // Straight into the image: the background is opaque, and whatever is
    // blended over it keeps the alpha at one (RenderStateBlending).
    image->allocate(width, height);
    offscreen->readPixels(image->rawPointer());
    image->incrementVersion();
    before.restore();
    return true;
}

bool View::prepareRenderToImage(unsigned int width, unsigned int height)
{
    if (!viewPictureSizeFits(width, height))
    {
        viewLogError("prepareRenderToImage(): " + viewPictureSizeRefusal(width, height), ZVL_CODE_LOCATION);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_pimpl->m_offscreenMutex);
    const zvl::HeadlessOpenGLContext::ThreadBinding before = zvl::HeadlessOpenGLContext::ThreadBinding::current();
    std::string why;
    zvl::HeadlessOpenGLContext* offscreen = m_pimpl->offscreenContext(width, height, &why);
    // Released here, so that the thread that draws can make it current.
    if (offscreen) offscreen->doneCurrent();
    before.restore();
    if (!offscreen)
    {
        viewLogError("prepareRenderToImage(): No offscreen OpenGL context could be made: " + why, ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

} // namespace vis
} // namespace qln
