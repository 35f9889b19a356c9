#pragma once

// The public handle of a view's camera: it turns window positions (pixels,
// x to the right, y upwards, origin at the viewport's lower-left corner)
// into rays and model-space points. The view owns the scene library's
// camera; the handle only refers to it and lives as long as the view.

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

    // The look-at form of the view: eye, a reference point one unit along
    // the viewing direction, and the up vector. False, outputs untouched,
    // when the view cannot be inverted.
    bool toLookAt(Vec3d* eye, Vec3d* vrp, Vec3d* up) const;
    ProjectionType projection() const;
    // The vertical field of view of a perspective projection, in degrees.
    double fieldOfViewYDegrees() const;
    // The height of the view volume at the near plane.
    double frontPlaneFrustumHeight() const;

    // The ray through the window point, from the near plane towards the far
    // plane; a ray without direction (which hits nothing) when the viewport
    // is empty or the matrices cannot be inverted.
    Ray rayFromWindowCoordinates(int x, int y) const;

    // The model-space point of window point (x, y) at depth z: 0 on the near
    // plane, 1 on the far plane. False, output untouched, for an empty
    // viewport or matrices that cannot be inverted.
    bool unproject(const Vec3d& windowPoint, Vec3d* modelPoint) const;

    zvl::Camera* internal_zvlCamera() const { return m_camera; }

private:
    zvl::Camera* m_camera;
};

} // namespace vis
} // namespace qln
