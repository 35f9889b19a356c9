#pragma once

// Keeps the clipping planes of the shader pipeline and the uniforms that
// carry them: "u_clipPlanes" (four floats per plane, in the order the planes
// came) and "u_clipPlaneCount". Headless, following the camera only records
// that it happened; the planes stay as given. Whether a point must lie behind
// every plane to be clipped is the scene library's choice, set by tests here.

#include "zvlClipPlaneSet.h"
#include "zvlObject.h"
#include "zvlPlane.h"
#include "zvlRef.h"

#include <cstddef>

namespace zvl {

class Camera;
class CameraDependentObject;
class UniformSet;

class ClippingUniformSetController : public Object
{
public:
    // The most clip planes the shader pipeline takes; per-plane arrays such
    // as "u_clipPlaneEnabled" have this many entries.
    static constexpr int MAX_NUM_CLIPPING_PLANES = 8;

    ClippingUniformSetController();
    ~ClippingUniformSetController() override;

    void clear();
    void setFromClipPlaneSet(const ClipPlaneSet& clipPlaneSet);
    void addPlane(const Plane& plane);

    size_t planeCount() const { return m_planes.planeCount(); }
    // The plane at index (reported, and the invalid plane, past the end).
    Plane plane(size_t index) const { return m_planes.plane(index); }

    bool mustBeBehindAllPlanesToClip() const { return m_behindAll; }
    void setMustBeBehindAllPlanesToClip(bool behindAll) { m_behindAll = behindAll; }

    void updateUniformSet(const Camera& camera);
    const Camera* lastCamera() const { return m_lastCamera; }

    UniformSet* uniformSet() { return m_uniformSet.p(); }
    const UniformSet* uniformSet() const { return m_uniformSet.p(); }

    // A new object that, told of a camera, updates this controller's
    // uniforms for it; it holds a reference on the controller.
    ref<CameraDependentObject> wrappedAsCameraDependentObject();

private:
    void refreshUniforms();

    ClipPlaneSet m_planes;
    bool m_behindAll = false;
    const Camera* m_lastCamera = nullptr;
    ref<UniformSet> m_uniformSet;
};

} // namespace zvl
