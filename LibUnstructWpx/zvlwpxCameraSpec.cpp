#include "zvlwpxCameraSpec.h"

// A plain value record; the two factories differ only in the projection
// parameter they set.

#include "zvlConstants.h"

namespace zvlwpx {

CameraSpec::CameraSpec()
    : fieldOfViewYDeg(zvl::UNDEFINED_DOUBLE), frontPlaneFrustumHeight(zvl::UNDEFINED_DOUBLE)
{
}

std::unique_ptr<CameraSpec> CameraSpec::fromPerspectiveProj(const zvl::Vec3d& eye, const zvl::Vec3d& direction,
                                                            const zvl::Vec3d& up, double fieldOfViewYDeg)
{
    std::unique_ptr<CameraSpec> spec(new CameraSpec);
    spec->eye = eye;
    spec->direction = direction;
    spec->up = up;
    spec->fieldOfViewYDeg = fieldOfViewYDeg;
    return spec;
}

std::unique_ptr<CameraSpec> CameraSpec::fromOrthoProj(const zvl::Vec3d& eye, const zvl::Vec3d& direction,
                                                      const zvl::Vec3d& up, double frontPlaneFrustumHeight)
{
    std::unique_ptr<CameraSpec> spec(new CameraSpec);
    spec->eye = eye;
    spec->direction = direction;
    spec->up = up;
    spec->frontPlaneFrustumHeight = frontPlaneFrustumHeight;
    return spec;
}

bool CameraSpec::hasFieldOfViewY() const
{
    return fieldOfViewYDeg < zvl::UNDEFINED_DOUBLE_THRESHOLD;
}

bool CameraSpec::hasFrontPlaneFrustumHeight() const
{
    return frontPlaneFrustumHeight < zvl::UNDEFINED_DOUBLE_THRESHOLD;
}

} // namespace zvlwpx
