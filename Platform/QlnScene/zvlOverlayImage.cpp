#include "zvlOverlayImage.h"

namespace zvl {

OverlayImage::OverlayImage() : m_sizeHint(0, 0) {}
OverlayImage::~OverlayImage() = default;

void OverlayImage::render(OpenGLContext*, const Vector2<int>&, const Vector2<unsigned int>&, LayoutCorner) {}

void OverlayImage::renderNonShader(OpenGLContext*, const Vector2<int>&, const Vector2<unsigned int>&, LayoutCorner) {}

} // namespace zvl
