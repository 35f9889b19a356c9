#include "zvlCamera.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlPartitioner.h"
#include "zvlRay.h"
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

bool Camera::rayFromWindowCoordinates(int x, int y, Ray* ray) const
{
    if (!ray || m_viewport->width() == 0 || m_viewport->height() == 0) return false;
    bool ok = false;
    const Mat4d unproject = (m_projectionMatrix * m_viewMatrix).getInverted(&ok);
    if (!ok) return false;
    const double nx = 2.0 * (x - m_viewport->x()) / m_viewport->width() - 1.0;
    const double ny = 2.0 * (y - m_viewport->y()) / m_viewport->height() - 1.0;
    auto atDepth = [&](double nz) {
        const Vec4d p = unproject * Vec4d(nx, ny, nz, 1.0);
        return Vec3d(p[0] / p[3], p[1] / p[3], p[2] / p[3]);
    };
    const Vec3d nearPoint = atDepth(-1.0);
    const Vec3d farPoint = atDepth(1.0);
    *ray = Ray(nearPoint, farPoint - nearPoint);
    return true;
}

ref<Partitioner> Camera::partitionerFromFrustum(int x, int y, unsigned int width, unsigned int height,
                                                unsigned int sideMask) const
{
    if (width == 0 || height == 0) return nullptr;
    const int xs[4] = {x, x + static_cast<int>(width), x + static_cast<int>(width), x};
    const int ys[4] = {y, y, y + static_cast<int>(height), y + static_cast<int>(height)};
    Ray corner[4];
    for (int k = 0; k < 4; ++k)
        if (!rayFromWindowCoordinates(xs[k], ys[k], &corner[k])) return nullptr;
    Vec3d inside;
    for (int k = 0; k < 4; ++k) inside += corner[k].origin() + corner[k].direction() * 0.5;
    inside = inside * 0.25;

    ref<Partitioner> partitioner = new Partitioner;
    for (int k = 0; k < 4; ++k)
    {
        const Ray& a = corner[k];
        const Ray& b = corner[(k + 1) % 4];
        Plane plane;
        if (!plane.setFromPoints(a.origin(), a.origin() + a.direction(), b.origin())) return nullptr;
        if (plane.distanceSquared(inside) < 0.0) plane.flip();
        partitioner->addPlane(PartitionPlane(plane, sideMask));
    }
    return partitioner;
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
