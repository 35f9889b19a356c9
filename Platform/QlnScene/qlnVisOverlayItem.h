#pragma once

// The public face of an overlay item: what a host may ask of any item it
// hands to a view. The view itself draws the scene library's item behind it.

#include "qlnRefCountedObject.h"

namespace zvl { class OverlayItem; }

namespace qln {
namespace vis {

class OverlayItem : public RefCountedObject
{
public:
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
