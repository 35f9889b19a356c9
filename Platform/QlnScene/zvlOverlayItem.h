#pragma once

// An item a view draws over its 3D scene: it tells the view its size, the
// view places it in a corner (or the middle of an edge, or the centre) and
// asks it to draw itself each frame, on the shader path (render) or the
// fixed-function path (renderNonShader), at a position in window pixels
// from the lower-left corner. Items with a higher priority are drawn later.
// A drawing may change the viewport and the fixed-function matrices; the
// view sets its own again after the overlay items.

#include "zvlObject.h"
#include "zvlVector2.h"

namespace zvl {

class OpenGLContext;

class OverlayItem : public Object
{
public:
    enum LayoutCorner
    {
        TOP_LEFT,
        TOP_RIGHT,
        BOTTOM_LEFT,
        BOTTOM_RIGHT,
        CENTER,
        TOP_CENTER,
        BOTTOM_CENTER
    };

    OverlayItem() : m_priority(0) {}
    ~OverlayItem() override;

    virtual Vector2<unsigned int> sizeHint() = 0;
    virtual Vector2<unsigned int> maximumSize() = 0;
    virtual Vector2<unsigned int> minimumSize() = 0;
    virtual void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                        LayoutCorner layoutCorner) = 0;
    virtual void renderNonShader(OpenGLContext* oglContext, const Vector2<int>& position,
                                 const Vector2<unsigned int>& size, LayoutCorner layoutCorner) = 0;
    // Whether the window point lies on the item; by default, inside its rectangle.
    virtual bool pick(int x, int y, const Vector2<int>& position, const Vector2<unsigned int>& size);

    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }

protected:
    // The shader path of an item drawn on the fixed-function path alone: the
    // same drawing where the context offers fixed-function entry points,
    // nothing elsewhere.
    void renderNonShaderWhereOffered(OpenGLContext* oglContext, const Vector2<int>& position,
                                     const Vector2<unsigned int>& size, LayoutCorner layoutCorner);

private:
    int m_priority;
};

} // namespace zvl
