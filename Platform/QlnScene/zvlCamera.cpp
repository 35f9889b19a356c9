#include "zvlCamera.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlViewport.h"

namespace zvl {

Camera::Camera() : m_viewport(new Viewport) {}

Camera::~Camera() = default;

void Camera::setViewport(int x, int y, unsigned int width, unsigned int height)
{
    m_viewport->set(x, y, width, height);
}

Viewport* Camera::viewport()
{
    return m_viewport.p();
}

const Viewport* Camera::viewport() const
{
    return m_viewport.p();
}

void Camera::setProjectionAsPixelExact2D()
{
    setProjectionAsOrtho(Vec2d(0.0, 0.0),
                         Vec2d(static_cast<double>(m_viewport->width()), static_cast<double>(m_viewport->height())),
                         -1.0, 1.0);
}

void Camera::setProjectionAsOrtho(const Vec2d& min, const Vec2d& max, double nearPlane, double farPlane)
{
    Mat4d m;
    const double w = max.x() - min.x();
    const double h = max.y() - min.y();
    const double d = farPlane - nearPlane;
    m.setRowCol(0, 0, w != 0.0 ? 2.0 / w : 0.0);
    m.setRowCol(1, 1, h != 0.0 ? 2.0 / h : 0.0);
    m.setRowCol(2, 2, d != 0.0 ? -2.0 / d : 0.0);
    m.setRowCol(0, 3, w != 0.0 ? -(max.x() + min.x()) / w : 0.0);
    m.setRowCol(1, 3, h != 0.0 ? -(max.y() + min.y()) / h : 0.0);
    m.setRowCol(2, 3, d != 0.0 ? -(farPlane + nearPlane) / d : 0.0);
    m_projectionMatrix = m;
}

void Camera::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctionsFF* ff = oglContext && oglContext->functions() ? oglContext->functions()->fixedFunction() : nullptr;
    if (!ff) return;
    ff->glMatrixMode(GL_PROJECTION);
    ff->glLoadMatrixd(m_projectionMatrix.ptr());
    ff->glMatrixMode(GL_MODELVIEW);
    ff->glLoadMatrixd(m_viewMatrix.ptr());
}

} // namespace zvl
