#pragma once

// A two-dimensional image shown over the 3D view (a logo, for example),
// handed to a view as an overlay item (View::addOverlayItem). The image is
// shared, not copied: changes to it show at the next drawing. Its size on
// screen is what setSize gave (none at first, and then nothing is drawn),
// not the image's own pixel size: the image is scaled onto it. How it
// blends with the scene behind it is one of the blending modes: opaque, the
// global alpha over the whole image (GLOBAL_ALPHA), or the image's own
// alpha (TEXTURE_ALPHA). Values are kept as passed.

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnVisOverlayItem.h"

namespace zvl {
class OverlayImage;
}

namespace qln {
namespace vis {

class OverlayImage : public OverlayItem
{
public:
    enum Blending
    {
        NO_BLENDING = 0,
        GLOBAL_ALPHA = 1,
        TEXTURE_ALPHA = 2
    };

    // No image, no blending, opaque global alpha (1).
    OverlayImage();
    ~OverlayImage() override;

    // Null removes the image.
    void setImage(Image* image);
    Image* image() const;

    void setBlendingMode(Blending mode);
    Blending blendingMode() const;
    void setGlobalAlpha(float alpha);
    float globalAlpha() const;

    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zvl::OverlayItem* internal_zvlOverlayItem() override;

private:
    OverlayImage(const OverlayImage&) = delete;
    OverlayImage& operator=(const OverlayImage&) = delete;

    // The scene library's item keeps the image and the blending.
    zvl::OverlayImage* m_item;
};

} // namespace vis
} // namespace qln
