// A view's picture: the background, the models' parts through one
// fixed-function renderer (made per picture, so the textures it uploads go
// with it while the context is still current), what the models draw
// themselves among them (markup), the overlay-parts models over them, what
// the models draw over everything, then the overlay items where the layout
// puts them.
//
// The layout works per corner in offsets away from the corner: a pen starts
// at the corner, each item of the corner (by priority) is placed at the pen
// and moves it past itself in its direction. The offsets then turn into
// window pixels from the corner's edges, a centred corner centring the
// extent of its group. Everything is counted in 64 bits, so no size a host
// gives an item wraps a position around.

#include "qlnVisView_p.h"

#include "qlnConvert.h"
#include "qlnVisBackground.h"
#include "qlnVisModel.h"
#include "qlnVisView.h"
#include "zvlCamera.h"
#include "zvlModel.h"
#include "zvlModelRendererFF.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlOverlayItem.h"
#include "zvlViewport.h"

#include <algorithm>
#include <cstdint>

namespace qln {
namespace vis {

namespace {

bool viewCornerIsTop(OverlayItem::LayoutCorner corner)
{
    return corner == OverlayItem::TOP_LEFT || corner == OverlayItem::TOP_RIGHT || corner == OverlayItem::TOP_CENTER;
}

bool viewCornerIsBottom(OverlayItem::LayoutCorner corner)
{
    return corner == OverlayItem::BOTTOM_LEFT || corner == OverlayItem::BOTTOM_RIGHT ||
           corner == OverlayItem::BOTTOM_CENTER;
}

bool viewCornerIsLeft(OverlayItem::LayoutCorner corner)
{
    return corner == OverlayItem::TOP_LEFT || corner == OverlayItem::BOTTOM_LEFT;
}

bool viewCornerIsRight(OverlayItem::LayoutCorner corner)
{
    return corner == OverlayItem::TOP_RIGHT || corner == OverlayItem::BOTTOM_RIGHT;
}

int viewClampToInt(int64_t value)
{
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(value, INT32_MIN), INT32_MAX));
}

// One item of a group: its offsets away from the corner.
struct ViewGroupItem
{
    size_t entry;
    int64_t dx;
    int64_t dy;
};

// The items of one group into window pixels.
void viewPlaceGroup(const std::vector<ViewGroupItem>& group, OverlayItem::LayoutCorner corner,
                    const std::vector<zvl::Vector2<unsigned int>>& sizes, const zvl::Viewport& viewport,
                    int64_t margin, std::vector<ViewOverlayPlacement>* placements)
{
    int64_t extentX = 0;
    int64_t extentY = 0;
    for (const ViewGroupItem& g : group)
    {
        extentX = std::max(extentX, g.dx + static_cast<int64_t>(sizes[g.entry].x()));
        extentY = std::max(extentY, g.dy + static_cast<int64_t>(sizes[g.entry].y()));
    }
    const int64_t left = viewport.x();
    const int64_t bottom = viewport.y();
    const int64_t width = viewport.width();
    const int64_t height = viewport.height();
    for (const ViewGroupItem& g : group)
    {
        const int64_t w = sizes[g.entry].x();
        const int64_t h = sizes[g.entry].y();
        int64_t x = 0;
        if (viewCornerIsLeft(corner)) x = left + margin + g.dx;
        else if (viewCornerIsRight(corner)) x = left + width - margin - g.dx - w;
        else x = left + (width - extentX) / 2 + g.dx;
        int64_t y = 0;
        if (viewCornerIsBottom(corner)) y = bottom + margin + g.dy;
        else if (viewCornerIsTop(corner)) y = bottom + height - margin - g.dy - h;
        else y = bottom + (height + extentY) / 2 - g.dy - h;
        ViewOverlayPlacement placement;
        placement.entry = g.entry;
        placement.position = zvl::Vector2<int>(viewClampToInt(x), viewClampToInt(y));
        placement.size = sizes[g.entry];
        placements->push_back(placement);
    }
}

} // namespace

std::vector<ViewOverlayPlacement> ViewPrivate::layOutOverlayItems(const std::vector<ViewOverlayEntry>& entries,
                                                                  const std::vector<zvl::Vector2<unsigned int>>& sizes,
                                                                  const zvl::Viewport& viewport,
                                                                  unsigned int margin)
{
    std::vector<ViewOverlayPlacement> placements;
    const OverlayItem::LayoutCorner corners[] = {OverlayItem::TOP_LEFT,    OverlayItem::TOP_RIGHT,
                                                 OverlayItem::BOTTOM_LEFT, OverlayItem::BOTTOM_RIGHT,
                                                 OverlayItem::CENTER,      OverlayItem::TOP_CENTER,
                                                 OverlayItem::BOTTOM_CENTER};
    const int64_t spacing = View::OVERLAY_SPACING;
    for (const OverlayItem::LayoutCorner corner : corners)
    {
        std::vector<size_t> order;
        for (size_t i = 0; i < entries.size() && i < sizes.size(); ++i)
            if (entries[i].item && entries[i].corner == corner && sizes[i].x() > 0 && sizes[i].y() > 0)
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&entries](size_t a, size_t b) {
            return entries[a].item->priority() < entries[b].item->priority();
        });
        std::vector<ViewGroupItem> stacked;
        int64_t penX = 0;
        int64_t penY = 0;
        for (size_t i : order)
        {
            if (entries[i].direction == OverlayItem::ABSOLUTE_POSITION)
            {
                viewPlaceGroup({ViewGroupItem{i, 0, 0}}, corner, sizes, viewport, margin, &placements);
                continue;
            }
            stacked.push_back(ViewGroupItem{i, penX, penY});
            if (entries[i].direction == OverlayItem::HORIZONTAL) penX += sizes[i].x() + spacing;
            else penY += sizes[i].y() + spacing;
        }
        viewPlaceGroup(stacked, corner, sizes, viewport, margin, &placements);
    }
    // Drawn by priority, the order of the entries among equals.
    std::stable_sort(placements.begin(), placements.end(),
                     [&entries](const ViewOverlayPlacement& a, const ViewOverlayPlacement& b) {
                         const int pa = entries[a.entry].item->priority();
                         const int pb = entries[b.entry].item->priority();
                         return pa != pb ? pa < pb : a.entry < b.entry;
                     });
    return placements;
}

void ViewPrivate::draw(View& view, zvl::OpenGLContext* oglContext)
{
    zvl::Camera& camera = *view.m_camera;
    const zvl::Viewport& viewport = *camera.viewport();
    if (viewport.width() == 0 || viewport.height() == 0) return;
    const Background& background = *view.background();
    zvl::ModelRendererFF::renderBackground(viewport, Convert::toZvlColor3f(background.topColor()),
                                           Convert::toZvlColor3f(background.bottomColor()));

    zvl::ref<zvl::ModelRendererFF> renderer = new zvl::ModelRendererFF;
    renderer->setHalo(true, Convert::toZvlColor3f(view.haloColor()));
    std::vector<zvl::Model*> overlayModels;
    for (const PtrRef<Model>& model : view.m_models)
    {
        if (zvl::Model* parts = model->internal_zvlModel()) static_cast<void>(renderer->render(parts, camera));
        if (zvl::Model* overlayParts = model->internal_zvlModelForOverlayParts()) overlayModels.push_back(overlayParts);
    }
    for (const PtrRef<Model>& model : view.m_models) model->internal_renderInView(view, oglContext, camera, false);
    if (!overlayModels.empty())
    {
        zvl::ModelRendererFF::clearDepth(viewport);
        for (zvl::Model* overlayParts : overlayModels) static_cast<void>(renderer->render(overlayParts, camera));
    }
    for (const PtrRef<Model>& model : view.m_models) model->internal_renderInView(view, oglContext, camera, true);

    std::vector<ViewOverlayEntry> entries;
    for (const PtrRef<Model>& model : view.m_models)
        for (OverlayItem* item : model->internal_overlayItems())
            if (item) entries.push_back(ViewOverlayEntry{item, OverlayItem::TOP_LEFT, OverlayItem::VERTICAL});
    for (const HeldItem& held : view.m_pimpl->m_overlayItems)
        entries.push_back(ViewOverlayEntry{held.item.p(), held.corner, held.direction});
    std::vector<zvl::Vector2<unsigned int>> sizes;
    sizes.reserve(entries.size());
    for (const ViewOverlayEntry& entry : entries)
    {
        zvl::OverlayItem* item = entry.item->internal_zvlOverlayItem();
        sizes.push_back(item ? item->sizeHint() : zvl::Vector2<unsigned int>(0, 0));
    }
    zvl::OpenGLFunctions* gl = oglContext->functions();
    const bool fixedFunction = gl && gl->fixedFunction();
    for (const ViewOverlayPlacement& placement : layOutOverlayItems(entries, sizes, viewport, view.m_overlayMargin))
    {
        const ViewOverlayEntry& entry = entries[placement.entry];
        zvl::OverlayItem* item = entry.item->internal_zvlOverlayItem();
        const auto corner = static_cast<zvl::OverlayItem::LayoutCorner>(entry.corner);
        if (fixedFunction) item->renderNonShader(oglContext, placement.position, placement.size, corner);
        else item->render(oglContext, placement.position, placement.size, corner);
    }
    // The items drew in viewports of their own.
    viewport.applyOpenGL(oglContext, zvl::Viewport::DO_NOT_CLEAR);
}

zvl::HeadlessOpenGLContext* ViewPrivate::offscreenContext(unsigned int width, unsigned int height, std::string* why)
{
    if (m_offscreen.isNull())
    {
        m_offscreen = zvl::HeadlessOpenGLContext::create(width, height, why);
        return m_offscreen.p();
    }
    // The context stays; only its picture takes the new size.
    if (!m_offscreen->resize(width, height, why)) return nullptr;
    return m_offscreen.p();
}

} // namespace vis
} // namespace qln
