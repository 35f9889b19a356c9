#pragma once

// A view's camera: the viewport it draws into, its projection and its view
// matrix. Overlays use the 2D projections: pixel-exact (one unit per pixel,
// origin at the viewport's lower-left corner) or an orthographic rectangle
// mapped onto the viewport.

#include "zvlMatrix4.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlCollection.h"
#include "zvlVector2.h"

#include <vector>

namespace zvl {

class OpenGLContext;
class Partitioner;
class Ray;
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
    // A perspective projection: the vertical field of view in degrees, the
    // viewport's aspect ratio (1 for an empty viewport), depth near..far.
    void setProjectionAsPerspective(double fieldOfViewYDeg, double nearPlane, double farPlane);
    const Mat4d& projectionMatrix() const { return m_projectionMatrix; }
    // Whether the projection divides by depth (its last row is 0 0 -1 0).
    bool isPerspective() const;
    // Read back from the projection matrix: the vertical field of view of a
    // perspective projection in degrees (0 for an orthographic one), and the
    // height of the view volume at the near plane (for an orthographic
    // projection its whole height). 0 where the matrix gives no value.
    double fieldOfViewYDegrees() const;
    double frontPlaneFrustumHeight() const;

    void setViewMatrix(const Mat4d& viewMatrix) { m_viewMatrix = viewMatrix; }
    const Mat4d& viewMatrix() const { return m_viewMatrix; }

    // The look-at form of the view matrix. The camera sits where the
    // inverted view matrix puts the eye-space origin; it looks along eye
    // space's -Z axis, and the reference point is one unit along that
    // direction from the eye (the view matrix keeps no focal distance, so
    // any point on the line would do; one unit is the customary choice); up
    // is eye space's +Y axis. Axes are taken from the inverted matrix and
    // normalized, so a view matrix with scaling gives the same look-at as
    // without. False, outputs untouched, when the matrix cannot be inverted
    // or its axes have no length. Null outputs are skipped.
    bool toLookAt(Vec3d* eye, Vec3d* vrp, Vec3d* up) const;

    // The ray through window point (x, y) (pixels, origin at the window's
    // lower-left corner): from the near plane towards the far plane, in
    // world coordinates. False, ray untouched, for an empty viewport or a
    // projection and view that cannot be inverted.
    bool rayFromWindowCoordinates(int x, int y, Ray* ray) const;

    // The side planes of the frustum through the window rectangle (pixels,
    // as above), facing into it, each accepting the sides of sideMask
    // (PartitionPlane masks). Null for an empty rectangle or viewport or a
    // projection and view that cannot be inverted.
    ref<Partitioner> partitionerFromFrustum(int x, int y, unsigned int width, unsigned int height,
                                            unsigned int sideMask) const;

    // The view volume of a window polygon (pixels, as above; either winding,
    // concave allowed, not self-intersecting): convex pieces whose union is
    // the polygon's volume, each accepting FRONT | ON, into `partitioners`,
    // and one partitioner per polygon edge into `edgePartitioners`: the
    // plane through the edge along the view, capped at the edge's ends, so
    // that a segment it accepts crosses the outline. False, collections
    // untouched, for fewer than three points or a polygon without area.
    bool partitionersFromViewPolygon(const std::vector<Vec2d>& polygon, Collection<Partitioner>* partitioners,
                                     Collection<Partitioner>* edgePartitioners) const;

    // Loads projection and view into the fixed-function matrix stacks.
    void applyOpenGL(OpenGLContext* oglContext) const;

private:
    bool rayFromWindowPoint(double x, double y, Ray* ray) const;
    // The planes between the rays through consecutive outline points (in
    // window order, closed), each facing `inside`; null when a plane has no
    // normal.
    ref<Partitioner> partitionerFromOutline(const Ray* rays, size_t count, const Vec3d& inside,
                                            unsigned int sideMask) const;

    ref<Viewport> m_viewport;
    Mat4d m_projectionMatrix;
    Mat4d m_viewMatrix;
};

} // namespace zvl
