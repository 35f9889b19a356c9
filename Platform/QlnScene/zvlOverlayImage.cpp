/*
 * Draws the image overlay along a single path: render() passes through the base class's context
 * check to renderNonShader(), which hands pixels, blending and rectangle to ModelRendererFF.
 */
#include "zvlOverlayImage.h"

#include "zvlModelRendererFF.h"

namespace zvl {

OverlayImage::OverlayImage() : m_sizeHint(0, 0), m_blending(NO_BLENDING), m_globalAlpha(1.0f) {}
OverlayImage::~OverlayImage() = default;

void OverlayImage::render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                          LayoutCorner layoutCorner)
{
    renderNonShaderWhereOffered(oglContext, position, size, layoutCorner);
}

void OverlayImage::renderNonShader(OpenGLContext*, const Vector2<int>& position, const Vector2<unsigned int>& size,
                                   LayoutCorner)
{
    const qln::Image* image = m_image.p();
    // An image whose pixels do not fill its size is not read.
    if (!image || image->pixelCount() != static_cast<size_t>(image->width()) * image->height()) return;
    // The image's width and height describe the pixels read, while size is the window rectangle
    // they are scaled onto: a 64 by 32 image given size 128 by 64 shows doubled.
    static_cast<void>(ModelRendererFF::renderImage(image->rawPointer(), image->width(), image->height(),
                                                   static_cast<int>(m_blending), m_globalAlpha, position.x(),
                                                   position.y(), size.x(), size.y()));
}

} // namespace zvl
