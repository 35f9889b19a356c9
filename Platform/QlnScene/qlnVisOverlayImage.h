#pragma once

// A two-dimensional image shown over the 3D view (a logo, for example). The
// image is shared, not copied: changes to it show. Its size on screen is
// what setSize gave (none at first), not the image's own pixel size, so
// that a host can scale it; how it blends with the scene behind it is one
// of the blending modes, the global alpha serving the GLOBAL_ALPHA mode.
// Values are kept as passed; nothing draws.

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
    Image* image() const { return m_image.p(); }

    void setBlendingMode(Blending mode) { m_blending = mode; }
    Blending blendingMode() const { return m_blending; }
    void setGlobalAlpha(float alpha) { m_globalAlpha = alpha; }
    float globalAlpha() const { return m_globalAlpha; }

    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zvl::OverlayItem* internal_zvlOverlayItem() override;

private:
    OverlayImage(const OverlayImage&) = delete;
    OverlayImage& operator=(const OverlayImage&) = delete;

    zvl::OverlayImage* m_item;
    PtrRef<Image> m_image;
    Blending m_blending = NO_BLENDING;
    float m_globalAlpha = 1.0f;
};

} // namespace vis
} // namespace qln
