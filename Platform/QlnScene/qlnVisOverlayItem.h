#pragma once

// The public face of an overlay item: what a host may ask of any item it
// hands to a view (View::addOverlayItem). The view itself draws the scene
// library's item behind it at the item's size, placed from a corner of the
// view (or the centre, or the middle of the top or bottom edge) and laid out
// beside the view's other items of that corner in the given direction, by
// priority; with ABSOLUTE_POSITION the item sits at its corner on its own.
// Items of a higher priority are drawn over those of a lower one.

#include "qlnRefCountedObject.h"

namespace zvl { class OverlayItem; }

namespace qln {
namespace vis {

class OverlayItem : public RefCountedObject
{
public:
    enum LayoutCorner
    {
        TOP_LEFT = 0,
        TOP_RIGHT = 1,
        BOTTOM_LEFT = 2,
        BOTTOM_RIGHT = 3,
        CENTER = 4,
        TOP_CENTER = 5,
        BOTTOM_CENTER = 6
    };
    enum LayoutDirection
    {
        HORIZONTAL = 0,
        VERTICAL = 1,
        ABSOLUTE_POSITION = 2
    };

    ~OverlayItem() override;

    virtual unsigned int width() const = 0;
    virtual unsigned int height() const = 0;
    virtual void setSize(unsigned int width, unsigned int height) = 0;
    virtual int priority() const = 0;
    virtual void setPriority(int priority) = 0;

    virtual zvl::OverlayItem* internal_zvlOverlayItem() = 0;
};

} // namespace vis
} // namespace qln
