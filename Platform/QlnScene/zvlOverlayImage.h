#pragma once

// The scene library's image overlay (a logo over the 3D view). The public
// item keeps the image and how it blends; this item keeps the size the view
// places it at and, as all overlay items of this stand-in, draws nothing.

#include "zvlOverlayItem.h"

namespace zvl {

class OverlayImage : public OverlayItem
{
public:
    OverlayImage();
    ~OverlayImage() override;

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
};

} // namespace zvl
