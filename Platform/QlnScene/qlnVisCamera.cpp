// Unprojection inverts projection times view once per call: picks ask for a
// handful of points, so nothing is cached against later matrix changes.

#include "qlnVisCamera.h"

#include "qlnConvert.h"
#include "zvlCamera.h"
#include "zvlRay.h"
#include "zvlVector4.h"
#include "zvlViewport.h"

namespace qln {
namespace vis {

// A null camera is accepted: the methods below test the pointer first, so setters do nothing,
// numeric getters read zero and the conversions report failure.
Camera::Camera(zvl::Camera* camera) : m_camera(camera) {}

Camera::~Camera() = default;

void Camera::setViewport(int x, int y, unsigned int width, unsigned int height)
{
    if (m_camera) m_camera->setViewport(x, y, width, height);
}

int Camera::viewportX() const { return m_camera ? m_camera->viewport()->x() : 0; }
int Camera::viewportY() const { return m_camera ? m_camera->viewport()->y() : 0; }
unsigned int Camera::viewportWidth() const { return m_camera ? m_camera->viewport()->width() : 0u; }
unsigned int Camera::viewportHeight() const { return m_camera ? m_camera->viewport()->height() : 0u; }

bool Camera::setFromLookAt(const Vec3d& eye, const Vec3d& vrp, const Vec3d& up)
{
    return m_camera &&
           m_camera->setFromLookAt(Convert::toZvlVec3d(eye), Convert::toZvlVec3d(vrp), Convert::toZvlVec3d(up));
}

bool Camera::toLookAt(Vec3d* eye, Vec3d* vrp, Vec3d* up) const
{
    // Locals take the result first, so the caller's vectors change only on success; any of the
    // three outputs may be null.
    zvl::Vec3d e, v, u;
    if (!m_camera || !m_camera->toLookAt(&e, &v, &u)) return false;
    if (eye) *eye = Convert::toVec3d(e);
    if (vrp) *vrp = Convert::toVec3d(v);
    if (up) *up = Convert::toVec3d(u);
    return true;
}

void Camera::setProjectionAsPerspective(double fieldOfViewYDegrees, double nearPlane, double farPlane)
{
    if (m_camera) m_camera->setProjectionAsPerspective(fieldOfViewYDegrees, nearPlane, farPlane);
}

void Camera::setProjectionAsOrtho(double frontPlaneFrustumHeight, double nearPlane, double farPlane)
{
    if (m_camera) m_camera->setProjectionAsOrtho(frontPlaneFrustumHeight, nearPlane, farPlane);
}

Camera::ProjectionType Camera::projection() const
{
    // Anything but a perspective camera reads as ORTHO, a null camera included.
    return m_camera && m_camera->projection() == zvl::Camera::PERSPECTIVE ? PERSPECTIVE : ORTHO;
}

double Camera::fieldOfViewYDegrees() const { return m_camera ? m_camera->fieldOfViewYDegrees() : 0.0; }
double Camera::frontPlaneFrustumHeight() const { return m_camera ? m_camera->frontPlaneFrustumHeight() : 0.0; }
double Camera::nearPlane() const { return m_camera ? m_camera->nearPlane() : 0.0; }
double Camera::farPlane() const { return m_camera ? m_camera->farPlane() : 0.0; }

Ray Camera::rayFromWindowCoordinates(int x, int y) const
{
    zvl::Ray ray;
    // A zero direction is the sign of failure here, as the method has no flag to return.
    if (!m_camera || !m_camera->rayFromWindowCoordinates(x, y, &ray)) return Ray(Vec3d(), Vec3d(0.0, 0.0, 0.0));
    return Ray(Convert::toVec3d(ray.origin()), Convert::toVec3d(ray.direction()));
}

bool Camera::unproject(const Vec3d& windowPoint, Vec3d* modelPoint) const
{
    if (!m_camera || !modelPoint) return false;
    const zvl::Viewport* viewport = m_camera->viewport();
    // Both sizes are divisors below, so an empty viewport has to leave first.
    if (viewport->width() == 0 || viewport->height() == 0) return false;
    bool ok = false;
    // The product applies the view first and then the projection; its inverse therefore leads from
    // clip space to model space in one step.
    const zvl::Mat4d inverse = (m_camera->projectionMatrix() * m_camera->viewMatrix()).getInverted(&ok);
    if (!ok) return false;
    // Maps the viewport onto -1..1: with x 100 and width 400, window x 300 gives 2 * 200 / 400 - 1
    // = 0, the middle.
    const double nx = 2.0 * (windowPoint.x() - viewport->x()) / viewport->width() - 1.0;
    const double ny = 2.0 * (windowPoint.y() - viewport->y()) / viewport->height() - 1.0;
    // Depth 0..1 becomes -1..1, so 0.5 lands on 0.
    const double nz = 2.0 * windowPoint.z() - 1.0;
    const zvl::Vec4d p = inverse * zvl::Vec4d(nx, ny, nz, 1.0);
    // With w at zero the point lies at infinity and has no finite position; the output stays as it
    // was.
    if (p[3] == 0.0) return false;
    *modelPoint = Vec3d(p[0] / p[3], p[1] / p[3], p[2] / p[3]);
    return true;
}

} // namespace vis
} // namespace qln
