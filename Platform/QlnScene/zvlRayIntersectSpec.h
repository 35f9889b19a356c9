#pragma once

// A ray pick request: the ray (may be absent), the camera and cull settings
// of the view, and the enable mask a part must share a bit with to be tested.

#include "zvlObject.h"
#include "zvlRay.h"
#include "zvlRef.h"

namespace zvl {

class Camera;
class CullSettings;

class RayIntersectSpec : public Object
{
public:
    RayIntersectSpec(const Ray* ray, const Camera* camera, const CullSettings* cullSettings, unsigned int enableMask);
    ~RayIntersectSpec() override;

    const Ray* ray() const { return m_hasRay ? &m_ray : nullptr; }
    const Camera* camera() const { return m_camera.p(); }
    const CullSettings* cullSettings() const { return m_cullSettings.p(); }
    unsigned int enableMask() const { return m_enableMask; }

private:
    bool m_hasRay;
    Ray m_ray;
    cref<Camera> m_camera;
    cref<CullSettings> m_cullSettings;
    unsigned int m_enableMask;
};

} // namespace zvl
