/*
 * Stores the ray by value, so the caller's ray need not outlive the request; a null ray is
 * remembered through m_hasRay.
 */
#include "zvlRayIntersectSpec.h"

#include "zvlCamera.h"
#include "zvlCullSettings.h"

namespace zvl {

RayIntersectSpec::RayIntersectSpec(const Ray* ray, const Camera* camera, const CullSettings* cullSettings,
                                   unsigned int enableMask)
    : m_hasRay(ray != nullptr), m_ray(ray ? *ray : Ray()), m_camera(camera), m_cullSettings(cullSettings),
      m_enableMask(enableMask)
{
}

RayIntersectSpec::~RayIntersectSpec() = default;

} // namespace zvl
