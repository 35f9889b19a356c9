#pragma once

// The public handle of a view's camera: the viewport it draws into, where
// it stands and looks (the look-at form), its projection, and the turning of
// window positions into rays and model-space points. Window positions are
// pixels of the window the viewport lies in: x to the right, y upwards, the
// origin at the window's lower-left corner, so that the viewport's own
// lower-left pixel is (viewportX, viewportY). Pixel (x, y) covers window
// positions x..x+1 and y..y+1; the picture samples it at its centre
// (x + 0.5, y + 0.5), and so does the pick ray of that pixel. The view owns
// the scene library's camera; the handle only refers to it and lives as
// long as the view.
//
// Projection parameters are kept as passed; a projection made from them
// follows the viewport's aspect ratio. The near and far planes are
// distances from the eye along the view direction, the near one before the
// far one and, in perspective, in front of the eye (greater than 0);
// parameters that make no view volume are kept too, but the camera then
// draws nothing and its rays have no direction. Pictures and picks use the
// same planes. A new camera looks from the origin down -z through the
// orthographic projection of height 2 and sees from 0.1 to 100000 units in
// front of the eye, so a host that places it and sets a projection with
// its current planes (as an applied situation does) sees a model of
// customary size; a host whose models are far smaller or larger passes
// planes that fit them. It has an empty viewport, through which no ray
// passes: a host sets the viewport to the window rectangle the view draws
// in (View::renderToImage sets it to the whole picture).

#include "qlnRay.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

namespace zvl {
class Camera;
}

namespace qln {
namespace vis {

class Camera : public RefCountedObject
{
public:
    enum ProjectionType
    {
        PERSPECTIVE = 0,
        ORTHO = 1
    };

    explicit Camera(zvl::Camera* camera);
    ~Camera() override;

    // The window rectangle the view draws in, from its lower-left corner.
    void setViewport(int x, int y, unsigned int width, unsigned int height);
    int viewportX() const;
    int viewportY() const;
    unsigned int viewportWidth() const;
    unsigned int viewportHeight() const;

    // The camera at eye looking at vrp, up bent square to the view. False,
    // camera untouched, when eye and vrp coincide or up lies along the view.
    [[nodiscard]] bool setFromLookAt(const Vec3d& eye, const Vec3d& vrp, const Vec3d& up);
    // Eye, a reference point one unit along the view and the unit up
    // vector. False, outputs untouched, when the view cannot be inverted.
    bool toLookAt(Vec3d* eye, Vec3d* vrp, Vec3d* up) const;

    void setProjectionAsPerspective(double fieldOfViewYDegrees, double nearPlane, double farPlane);
    void setProjectionAsOrtho(double frontPlaneFrustumHeight, double nearPlane, double farPlane);
    ProjectionType projection() const;
    double fieldOfViewYDegrees() const;
    double frontPlaneFrustumHeight() const;
    double nearPlane() const;
    double farPlane() const;

    // The ray through the centre of pixel (x, y), window position
    // (x + 0.5, y + 0.5), from the near plane towards the far plane; a ray
    // without direction (which hits nothing) when the viewport is empty or
    // the matrices cannot be inverted.
    Ray rayFromWindowCoordinates(int x, int y) const;

    // The model-space point of window position (x, y) at depth z: 0 on the
    // near plane, 1 on the far plane. The position is taken as it is, so
    // (x, y) is the lower-left corner of pixel (x, y). False, output
    // untouched, for an empty viewport or matrices that cannot be inverted.
    bool unproject(const Vec3d& windowPoint, Vec3d* modelPoint) const;

    zvl::Camera* internal_zvlCamera() const { return m_camera; }

private:
    zvl::Camera* m_camera;
};

} // namespace vis
} // namespace qln
