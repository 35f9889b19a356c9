#pragma once

// The default camera that the web export hands to a remote viewer: eye
// point, viewing direction and up vector, and exactly one projection
// parameter, the vertical field of view of a perspective camera or the
// front-plane frustum height of an orthographic one. The parameter that does
// not apply holds the largest double; a value counts as given when it lies
// below the framework's undefined threshold. The record stores what it is
// given: the direction is not normalized here.

#include "zvlVector3.h"

#include <memory>

namespace zvlwpx {

class CameraSpec
{
public:
    // Zero vectors, both projection parameters undefined.
    CameraSpec();

    static std::unique_ptr<CameraSpec> fromPerspectiveProj(const zvl::Vec3d& eye, const zvl::Vec3d& direction,
                                                           const zvl::Vec3d& up, double fieldOfViewYDeg);
    static std::unique_ptr<CameraSpec> fromOrthoProj(const zvl::Vec3d& eye, const zvl::Vec3d& direction,
                                                     const zvl::Vec3d& up, double frontPlaneFrustumHeight);

    bool hasFieldOfViewY() const;
    bool hasFrontPlaneFrustumHeight() const;

    zvl::Vec3d eye;
    zvl::Vec3d direction;
    zvl::Vec3d up;
    double fieldOfViewYDeg;
    double frontPlaneFrustumHeight;
};

} // namespace zvlwpx
