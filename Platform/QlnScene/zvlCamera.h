#pragma once

// A view's camera: the viewport it draws into, its projection and its view
// matrix. Overlays use the 2D projections: pixel-exact (one unit per pixel,
// origin at the viewport's lower-left corner) or an orthographic rectangle
// mapped onto the viewport. The 3D projections are kept as their parameters
// (field of view or front-plane height, near and far plane, all as given)
// and the matrix made from them follows the viewport's aspect ratio. The
// parameters read back the last projection set. A new camera has the
// orthographic projection of height 2 whose planes see from NEW_NEAR_PLANE
// to NEW_FAR_PLANE units in front of the eye, so that a camera placed and
// given a projection with its planes kept (as situations do) sees a model
// of customary size; a host whose models are far smaller or larger sets
// planes that fit them.
//
// The near and far planes are distances along the view direction: the
// view volume lies between them, so a projection sees something only with
// the near plane before the far one (and, in perspective, in front of the
// eye). Pictures and picks use the same matrix: parameters that make no
// volume give a matrix of zeros, through which nothing is drawn and no ray
// passes.
//
// Window positions are continuous: pixel (x, y) covers x..x+1 and y..y+1,
// its centre at (x + 0.5, y + 0.5), where the picture samples it.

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
    enum ProjectionType
    {
        PERSPECTIVE,
        ORTHO
    };

    static constexpr double NEW_NEAR_PLANE = 0.1;
    static constexpr double NEW_FAR_PLANE = 100000.0;

    Camera();
    ~Camera() override;

    void setViewport(int x, int y, unsigned int width, unsigned int height);
    Viewport* viewport();
    const Viewport* viewport() const;

    void setProjectionAsPixelExact2D();
    // The rectangle min..max (x and y) onto the viewport, depth near..far.
    void setProjectionAsOrtho(const Vec2d& min, const Vec2d& max, double nearPlane, double farPlane);
    // Perspective with the total vertical field of view in degrees.
    void setProjectionAsPerspective(double fieldOfViewYDegrees, double nearPlane, double farPlane);
    // Orthographic, centred on the view axis, frontPlaneFrustumHeight high.
    void setProjectionAsOrtho(double frontPlaneFrustumHeight, double nearPlane, double farPlane);
    const Mat4d& projectionMatrix() const { return m_projectionMatrix; }

    ProjectionType projection() const { return m_projection; }
    // The field of view of the last perspective projection (that of a new
    // camera's: 0).
    double fieldOfViewYDegrees() const { return m_fieldOfViewYDegrees; }
    // The height of the last orthographic projection (a rectangle's height).
    double frontPlaneFrustumHeight() const { return m_frontPlaneFrustumHeight; }
    double nearPlane() const { return m_nearPlane; }
    double farPlane() const { return m_farPlane; }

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
    // The view matrix of a camera at eye looking at vrp, up bent to be
    // square to the view direction. False, view matrix untouched, when eye
    // and vrp coincide or up lies along the view direction.
    [[nodiscard]] bool setFromLookAt(const Vec3d& eye, const Vec3d& vrp, const Vec3d& up);

    // The ray through the centre of pixel (x, y) (origin at the window's
    // lower-left corner), where the picture samples the pixel: from the near
    // plane towards the far plane, in world coordinates. False, ray
    // untouched, for an empty viewport or a projection and view that cannot
    // be inverted.
    bool rayFromWindowCoordinates(int x, int y, Ray* ray) const;
    // The same through any window position, such as a pixel's corner.
    bool rayFromWindowPoint(double x, double y, Ray* ray) const;

    // The side planes of the frustum through the window rectangle from
    // position (x, y) to (x + width, y + height), so over the pixels x to
    // x + width - 1 and y to y + height - 1, facing into it, each accepting
    // the sides of sideMask (PartitionPlane masks). Null for an empty
    // rectangle or viewport or a projection and view that cannot be
    // inverted.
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
    // Remakes the matrix of a 3D projection from its parameters.
    void updateProjectionMatrix();
    // The planes between the rays through consecutive outline points (in
    // window order, closed), each facing `inside`; null when a plane has no
    // normal.
    ref<Partitioner> partitionerFromOutline(const Ray* rays, size_t count, const Vec3d& inside,
                                            unsigned int sideMask) const;

    ref<Viewport> m_viewport;
    Mat4d m_projectionMatrix;
    Mat4d m_viewMatrix;
    ProjectionType m_projection = ORTHO;
    // Whether the matrix comes from the parameters (and so follows the
    // viewport) rather than from a rectangle.
    bool m_projectionFromParameters = true;
    double m_fieldOfViewYDegrees = 0.0;
    double m_frontPlaneFrustumHeight = 2.0;
    double m_nearPlane = NEW_NEAR_PLANE;
    double m_farPlane = NEW_FAR_PLANE;
};

} // namespace zvl
