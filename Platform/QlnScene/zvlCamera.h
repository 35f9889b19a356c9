#pragma once

// A view's camera: the viewport it draws into, its projection and its view
// matrix. Overlays use the 2D projections: pixel-exact (one unit per pixel,
// origin at the viewport's lower-left corner) or an orthographic rectangle
// mapped onto the viewport.

#include "zvlMatrix4.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlVector2.h"

namespace zvl {

class OpenGLContext;
class Viewport;

class Camera : public Object
{
public:
    Camera();
    ~Camera() override;

    void setViewport(int x, int y, unsigned int width, unsigned int height);
    Viewport* viewport();
    const Viewport* viewport() const;

    void setProjectionAsPixelExact2D();
    // The rectangle min..max (x and y) onto the viewport, depth near..far.
    void setProjectionAsOrtho(const Vec2d& min, const Vec2d& max, double nearPlane, double farPlane);
    const Mat4d& projectionMatrix() const { return m_projectionMatrix; }

    void setViewMatrix(const Mat4d& viewMatrix) { m_viewMatrix = viewMatrix; }
    const Mat4d& viewMatrix() const { return m_viewMatrix; }

    // Loads projection and view into the fixed-function matrix stacks.
    void applyOpenGL(OpenGLContext* oglContext) const;

private:
    ref<Viewport> m_viewport;
    Mat4d m_projectionMatrix;
    Mat4d m_viewMatrix;
};

} // namespace zvl
