/*
 * Turns projection parameters and a look-at position into matrices, and turns window positions
 * back into world rays and selection volumes. The projection setters store their parameters and
 * remake the projection matrix, which a viewport change also does for projections made from
 * parameters. Picking inverts projection times view to get one ray per window point; the
 * partitioner methods then span planes between neighbouring rays. Drawing loads the same two
 * matrices, so what is picked agrees with what is drawn.
 */
#include "zvlCamera.h"

#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlArray.h"
#include "zvlPartitioner.h"
#include "zvlRay.h"
#include "zvlTriangulator.h"
#include "zvlViewport.h"

#include <cmath>

namespace zvl {

Camera::Camera() : m_viewport(new Viewport)
{
    // The member initializers already hold a complete set of orthographic parameters, so only the
    // matrix has to be made here.
    updateProjectionMatrix();
}

Camera::~Camera() = default;

void Camera::setViewport(int x, int y, unsigned int width, unsigned int height)
{
    m_viewport->set(x, y, width, height);
    // A projection given as a rectangle keeps its matrix here, so a pixel-exact one has to be set
    // again after a resize to match the new size.
    if (m_projectionFromParameters) updateProjectionMatrix();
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
    // On an 800 x 600 viewport x = 0 maps to -1 and x = 800 to 2 / 800 * 800 - 1 = 1, so one unit
    // is one pixel. Depth -1..1 puts overlay points at z = 0 in the middle of the volume.
    setProjectionAsOrtho(Vec2d(0.0, 0.0),
                         Vec2d(static_cast<double>(m_viewport->width()), static_cast<double>(m_viewport->height())),
                         -1.0, 1.0);
}

namespace {

// The orthographic matrix of the rectangle min..max at depth near..far; a
// rectangle without extent, or a far plane not beyond the near one, makes
// no volume and gives the matrix of zeros instead of a division by zero.
Mat4d zvlCameraOrthoMatrix(const Vec2d& min, const Vec2d& max, double nearPlane, double farPlane)
{
    Mat4d m;
    const double w = max.x() - min.x();
    const double h = max.y() - min.y();
    const double d = farPlane - nearPlane;
    // Written as !(d > 0.0) so that a NaN depth is refused along with zero and negative ones. A
    // negative width or height passes and mirrors the picture.
    if (w == 0.0 || h == 0.0 || !(d > 0.0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(d))
    {
        m.setZero();
        return m;
    }
    m.setRowCol(0, 0, 2.0 / w);
    m.setRowCol(1, 1, 2.0 / h);
    m.setRowCol(2, 2, -2.0 / d);
    m.setRowCol(0, 3, -(max.x() + min.x()) / w);
    m.setRowCol(1, 3, -(max.y() + min.y()) / h);
    m.setRowCol(2, 3, -(farPlane + nearPlane) / d);
    return m;
}

} // namespace

void Camera::setProjectionAsOrtho(const Vec2d& min, const Vec2d& max, double nearPlane, double farPlane)
{
    m_projectionMatrix = zvlCameraOrthoMatrix(min, max, nearPlane, farPlane);
    m_projection = ORTHO;
    // Cleared so that a later viewport change does not replace the rectangle with a volume centred
    // on the view axis.
    m_projectionFromParameters = false;
    m_frontPlaneFrustumHeight = max.y() - min.y();
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
}

void Camera::setProjectionAsPerspective(double fieldOfViewYDegrees, double nearPlane, double farPlane)
{
    m_projection = PERSPECTIVE;
    m_projectionFromParameters = true;
    m_fieldOfViewYDegrees = fieldOfViewYDegrees;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    updateProjectionMatrix();
}

void Camera::setProjectionAsOrtho(double frontPlaneFrustumHeight, double nearPlane, double farPlane)
{
    m_projection = ORTHO;
    m_projectionFromParameters = true;
    m_frontPlaneFrustumHeight = frontPlaneFrustumHeight;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    updateProjectionMatrix();
}

// Parameters that make no volume (a field of view outside 0..180 degrees,
// no height, a far plane not beyond the near one, a perspective near plane
// not in front of the eye) give the matrix of zeros instead of dividing by
// zero: such a camera sees nothing and its rays are refused. A non-finite
// height, field of view or plane makes no volume the same way.
void Camera::updateProjectionMatrix()
{
    // An empty viewport counts as square, which avoids a division by zero. At 800 x 400 the aspect
    // is 2, so an orthographic height of 2 shows a width of 4.
    const double aspect = m_viewport->width() > 0 && m_viewport->height() > 0
                                  ? static_cast<double>(m_viewport->width()) / m_viewport->height()
                                  : 1.0;
    if (m_projection == ORTHO)
    {
        const double halfHeight = 0.5 * m_frontPlaneFrustumHeight;
        const double halfWidth = halfHeight * aspect;
        m_projectionMatrix =
                zvlCameraOrthoMatrix(Vec2d(-halfWidth, -halfHeight), Vec2d(halfWidth, halfHeight), m_nearPlane, m_farPlane);
        return;
    }
    Mat4d m;
    m.setZero();
    const double halfAngle = 0.5 * m_fieldOfViewYDegrees * 3.14159265358979323846 / 180.0;
    const double tangent = std::tan(halfAngle);
    const double depth = m_nearPlane - m_farPlane;
    // Comparisons with NaN are false, so NaN parameters fall through to the matrix of zeros too.
    // The near plane must be positive because the later division by depth has no meaning at or
    // behind the eye.
    if (m_fieldOfViewYDegrees > 0.0 && m_fieldOfViewYDegrees < 180.0 && tangent > 0.0 && m_nearPlane > 0.0 &&
        m_farPlane > m_nearPlane && std::isfinite(m_farPlane))
    {
        const double focal = 1.0 / tangent;
        m.setRowCol(0, 0, focal / aspect);
        m.setRowCol(1, 1, focal);
        // The two depth terms send the near plane to -1 and the far plane to 1. With near 1 and
        // far 3 they are -2 and -3: z = -1 gives 2 - 3 = -1 over w = 1, and z = -3 gives 6 - 3 = 3
        // over w = 3.
        m.setRowCol(2, 2, (m_farPlane + m_nearPlane) / depth);
        m.setRowCol(2, 3, 2.0 * m_farPlane * m_nearPlane / depth);
        // Makes w the distance in front of the eye (-z), which is what shrinks distant things.
        m.setRowCol(3, 2, -1.0);
    }
    m_projectionMatrix = m;
}

bool Camera::setFromLookAt(const Vec3d& eye, const Vec3d& vrp, const Vec3d& up)
{
    Vec3d forward = vrp - eye;
    if (!forward.normalize()) return false;
    // The cross product has no length when up is parallel to the view direction or zero, and
    // normalize then reports the failure.
    Vec3d side = forward.cross(up);
    if (!side.normalize()) return false;
    // Needs no normalizing: side and forward are already unit vectors at right angles.
    const Vec3d trueUp = side.cross(forward);
    Mat4d m;
    for (int c = 0; c < 3; ++c)
    {
        m.setRowCol(0, c, side[c]);
        m.setRowCol(1, c, trueUp[c]);
        m.setRowCol(2, c, -forward[c]);
    }
    // The translation is the eye expressed in the new axes and negated, so the eye itself lands on
    // the origin. The third row holds -forward, hence the plus sign there.
    m.setRowCol(0, 3, -side.dot(eye));
    m.setRowCol(1, 3, -trueUp.dot(eye));
    m.setRowCol(2, 3, forward.dot(eye));
    m_viewMatrix = m;
    return true;
}

bool Camera::toLookAt(Vec3d* eye, Vec3d* vrp, Vec3d* up) const
{
    bool ok = false;
    const Mat4d cameraToWorld = m_viewMatrix.getInverted(&ok);
    if (!ok) return false;
    // The columns of the inverted matrix are the eye-space axes in world coordinates: the third is
    // +Z, negated here for the view direction, and the second is +Y.
    Vec3d direction(-cameraToWorld.rowCol(0, 2), -cameraToWorld.rowCol(1, 2), -cameraToWorld.rowCol(2, 2));
    Vec3d upAxis(cameraToWorld.rowCol(0, 1), cameraToWorld.rowCol(1, 1), cameraToWorld.rowCol(2, 1));
    if (!direction.normalize() || !upAxis.normalize()) return false;
    const Vec3d position = cameraToWorld.translation();
    if (eye) *eye = position;
    if (vrp) *vrp = position + direction;
    if (up) *up = upAxis;
    return true;
}

bool Camera::rayFromWindowCoordinates(int x, int y, Ray* ray) const
{
    return rayFromWindowPoint(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5, ray);
}

bool Camera::rayFromWindowPoint(double x, double y, Ray* ray) const
{
    if (!ray || m_viewport->width() == 0 || m_viewport->height() == 0) return false;
    bool ok = false;
    const Mat4d unproject = (m_projectionMatrix * m_viewMatrix).getInverted(&ok);
    if (!ok) return false;
    // Maps the window position to -1..1 across the viewport. In a viewport 100 wide starting at x
    // = 0, position 25 gives 2 * 25 / 100 - 1 = -0.5.
    const double nx = 2.0 * (x - m_viewport->x()) / m_viewport->width() - 1.0;
    const double ny = 2.0 * (y - m_viewport->y()) / m_viewport->height() - 1.0;
    // The division by the fourth component undoes the perspective; under an orthographic
    // projection it changes nothing.
    auto atDepth = [&](double nz) {
        const Vec4d p = unproject * Vec4d(nx, ny, nz, 1.0);
        return Vec3d(p[0] / p[3], p[1] / p[3], p[2] / p[3]);
    };
    // Depth -1 is the near plane and 1 the far one. The direction is left at its full length, so
    // parameter 0.5 along the ray is a point halfway between the planes, which the partitioner
    // methods rely on.
    const Vec3d nearPoint = atDepth(-1.0);
    const Vec3d farPoint = atDepth(1.0);
    *ray = Ray(nearPoint, farPoint - nearPoint);
    return true;
}

ref<Partitioner> Camera::partitionerFromFrustum(int x, int y, unsigned int width, unsigned int height,
                                                unsigned int sideMask) const
{
    if (width == 0 || height == 0) return nullptr;
    // The corners run around the rectangle in order, as partitionerFromOutline expects, and lie on
    // pixel edges, not centres: x = 10 with width 1 spans 10..11.
    const int xs[4] = {x, x + static_cast<int>(width), x + static_cast<int>(width), x};
    const int ys[4] = {y, y, y + static_cast<int>(height), y + static_cast<int>(height)};
    Ray corner[4];
    for (int k = 0; k < 4; ++k)
        if (!rayFromWindowPoint(xs[k], ys[k], &corner[k])) return nullptr;
    // The average of the four mid-depth points lies within the volume and tells each side plane
    // which way to face.
    Vec3d inside;
    for (int k = 0; k < 4; ++k) inside += corner[k].origin() + corner[k].direction() * 0.5;
    inside = inside * 0.25;

    return partitionerFromOutline(corner, 4, inside, sideMask);
}

ref<Partitioner> Camera::partitionerFromOutline(const Ray* rays, size_t count, const Vec3d& inside,
                                                unsigned int sideMask) const
{
    ref<Partitioner> partitioner = new Partitioner;
    for (size_t k = 0; k < count; ++k)
    {
        // The modulo closes the outline by pairing the last ray with the first.
        const Ray& a = rays[k];
        const Ray& b = rays[(k + 1) % count];
        Plane plane;
        // Three points are enough: neighbouring rays either meet at the eye or run parallel, so
        // the plane holding the first ray and the start of the second holds both.
        if (!plane.setFromPoints(a.origin(), a.origin() + a.direction(), b.origin())) return nullptr;
        // The sign of the distance gives the side, so a negative value means the plane faces away
        // from the inside point. This makes the outline's winding irrelevant.
        if (plane.distanceSquared(inside) < 0.0) plane.flip();
        partitioner->addPlane(PartitionPlane(plane, sideMask));
    }
    return partitioner;
}

bool Camera::partitionersFromViewPolygon(const std::vector<Vec2d>& polygon, Collection<Partitioner>* partitioners,
                                         Collection<Partitioner>* edgePartitioners) const
{
    if (!partitioners || !edgePartitioners || polygon.size() < 3) return false;
    std::vector<Vec2d> triangles;
    const Array<Vec2d> outline(polygon.data(), polygon.size());
    // Planes that all face inwards can only bound a convex volume, so a concave polygon is cut
    // into triangles first, each three consecutive points in the list.
    if (!Triangulator(outline).triangulate(&triangles)) return false;

    // Results are gathered locally and handed over at the end, so that a failure midway leaves the
    // caller's collections as they were.
    Collection<Partitioner> pieces;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        Ray rays[3];
        Vec3d inside;
        for (int k = 0; k < 3; ++k)
        {
            if (!rayFromWindowPoint(triangles[t + k].x(), triangles[t + k].y(), &rays[k])) return false;
            inside += rays[k].origin() + rays[k].direction() * 0.5;
        }
        ref<Partitioner> piece = partitionerFromOutline(rays, 3, inside * (1.0 / 3.0),
                                                        PartitionPlane::FRONT | PartitionPlane::ON);
        if (piece.isNull()) return false;
        pieces.push_back(piece);
    }

    Collection<Partitioner> edges;
    const size_t n = polygon.size();
    for (size_t k = 0; k < n; ++k)
    {
        Ray a, b;
        if (!rayFromWindowPoint(polygon[k].x(), polygon[k].y(), &a) ||
            !rayFromWindowPoint(polygon[(k + 1) % n].x(), polygon[(k + 1) % n].y(), &b))
            return false;
        Plane side;
        if (!side.setFromPoints(a.origin(), a.origin() + a.direction(), b.origin())) continue;  // a repeated point
        // The plane and its flipped copy both accept front or on, which leaves just the points on
        // the plane itself.
        Plane back = side;
        back.flip();
        const Vec3d middle = (a.origin() + b.origin()) * 0.5;
        // Each cap holds the view ray at one end of the edge and the side plane's normal, so it
        // stands square to the side plane. Facing the caps towards the edge's middle limits the
        // strip to the stretch between the two ends.
        Plane capA, capB;
        if (!capA.setFromPoints(a.origin(), a.origin() + a.direction(), a.origin() + side.normal()) ||
            !capB.setFromPoints(b.origin(), b.origin() + b.direction(), b.origin() + side.normal()))
            return false;
        if (capA.distanceSquared(middle) < 0.0) capA.flip();
        if (capB.distanceSquared(middle) < 0.0) capB.flip();
        ref<Partitioner> edge = new Partitioner;
        for (const Plane& plane : {side, back, capA, capB})
            edge->addPlane(PartitionPlane(plane, PartitionPlane::FRONT | PartitionPlane::ON));
        edges.push_back(edge);
    }

    // Appends; anything already in the collections stays.
    for (size_t i = 0; i < pieces.size(); ++i) partitioners->push_back(pieces[i]);
    for (size_t i = 0; i < edges.size(); ++i) edgePartitioners->push_back(edges[i]);
    return true;
}

void Camera::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctionsFF* ff = oglContext && oglContext->functions() ? oglContext->functions()->fixedFunction() : nullptr;
    if (!ff) return;
    // Loading replaces the top matrix of each stack, and the modelview stack is left selected for
    // whatever is drawn next.
    ff->glMatrixMode(GL_PROJECTION);
    ff->glLoadMatrixd(m_projectionMatrix.ptr());
    ff->glMatrixMode(GL_MODELVIEW);
    ff->glLoadMatrixd(m_viewMatrix.ptr());
}

} // namespace zvl
