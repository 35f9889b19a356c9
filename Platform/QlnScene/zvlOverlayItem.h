#pragma once

// An item a view draws over its 3D scene: it tells the view its size, the
// view places it in a corner and asks it to draw itself each frame, on the
// shader path (render) or the fixed-function path (renderNonShader). Items
// with a higher priority are drawn later.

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
        BOTTOM_RIGHT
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

private:
    int m_priority;
};

} // namespace zvl
