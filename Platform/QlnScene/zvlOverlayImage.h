#pragma once

// The scene library's image overlay (a logo over the 3D view): the image
// (shared, so that changes to it show at the next drawing), how it blends
// with the scene behind it, and the size the view places it at, which need
// not be the image's own: the image is scaled onto it. Drawn on the
// fixed-function path (ModelRendererFF::renderImage); without an image or
// with no size it draws nothing.

#include "zvlOverlayItem.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"

namespace zvl {

class OverlayImage : public OverlayItem
{
public:
    enum Blending
    {
        NO_BLENDING = 0,
        GLOBAL_ALPHA = 1,
        TEXTURE_ALPHA = 2
    };

    // No image, no size, no blending, opaque global alpha (1).
    OverlayImage();
    ~OverlayImage() override;

    // Null removes the image.
    void setImage(qln::Image* image) { m_image = image; }
    qln::Image* image() const { return m_image.p(); }
    void setBlending(Blending blending) { m_blending = blending; }
    Blending blending() const { return m_blending; }
    void setGlobalAlpha(float alpha) { m_globalAlpha = alpha; }
    float globalAlpha() const { return m_globalAlpha; }

    void setSizeHint(const Vector2<unsigned int>& size) { m_sizeHint = size; }
    Vector2<unsigned int> sizeHint() override { return m_sizeHint; }
    Vector2<unsigned int> maximumSize() override { return m_sizeHint; }
    Vector2<unsigned int> minimumSize() override { return m_sizeHint; }
    void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                LayoutCorner layoutCorner) override;
    void renderNonShader(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                         LayoutCorner layoutCorner) override;

private:
    Vector2<unsigned int> m_sizeHint;
    qln::PtrRef<qln::Image> m_image;
    Blending m_blending;
    float m_globalAlpha;
};

} // namespace zvl
