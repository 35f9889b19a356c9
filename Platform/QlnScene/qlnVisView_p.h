#pragma once

// What a view keeps for drawing: the overlay items handed to it, the
// wrapper of the host's current context it last drew into, and the
// offscreen context of renderToImage with the lock that lets a host prepare
// that context on a thread of its own.

#include "qlnPtrRef.h"
#include "qlnVisOverlayItem.h"

#include "zvlCurrentOpenGLContext.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlRef.h"
#include "zvlVector2.h"

#include <mutex>
#include <string>
#include <vector>

namespace zvl {
class Viewport;
}

namespace qln {
namespace vis {

class View;

// One overlay item as the view lays it out.
struct ViewOverlayEntry
{
    OverlayItem* item = nullptr;
    OverlayItem::LayoutCorner corner = OverlayItem::TOP_LEFT;
    OverlayItem::LayoutDirection direction = OverlayItem::VERTICAL;
};

// Where an entry goes: the lower-left corner in window pixels and the size.
struct ViewOverlayPlacement
{
    size_t entry = 0;
    zvl::Vector2<int> position;
    zvl::Vector2<unsigned int> size;
};

class ViewPrivate
{
public:
    struct HeldItem
    {
        PtrRef<OverlayItem> item;
        OverlayItem::LayoutCorner corner;
        OverlayItem::LayoutDirection direction;
    };

    // The entries placed in the viewport as the view's header tells, the
    // margin from its edges, in the order they are drawn; sizes are the
    // entries' (those of 0 are left out).
    static std::vector<ViewOverlayPlacement> layOutOverlayItems(const std::vector<ViewOverlayEntry>& entries,
                                                                const std::vector<zvl::Vector2<unsigned int>>& sizes,
                                                                const zvl::Viewport& viewport, unsigned int margin);

    // Draws the picture of the view into the current context.
    static void draw(View& view, zvl::OpenGLContext* oglContext);

    // The offscreen context at the size, current on the calling thread
    // (the lock held); null with the reason.
    zvl::HeadlessOpenGLContext* offscreenContext(unsigned int width, unsigned int height, std::string* why);

    std::vector<HeldItem> m_overlayItems;
    zvl::ref<zvl::CurrentOpenGLContext> m_hostContext;
    std::mutex m_offscreenMutex;
    zvl::ref<zvl::HeadlessOpenGLContext> m_offscreen;
};

} // namespace vis
} // namespace qln
