/*
 * Mirrors a list of clip planes into a uniform set for shaders. Each change to the list, and each
 * camera update, ends in refreshUniforms, which writes both uniforms anew from the whole list, so
 * that plane data and count agree. A small adapter class lets the controller be driven by camera
 * changes.
 */
#include "zvlClippingUniformSetController.h"

#include "zvlCameraDependentObject.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"

namespace zvl {

ClippingUniformSetController::ClippingUniformSetController() : m_uniformSet(new UniformSet)
{
    // Sets both uniforms at once, so that the set holds a count of 0 before any plane is added.
    refreshUniforms();
}

ClippingUniformSetController::~ClippingUniformSetController() = default;

void ClippingUniformSetController::clear()
{
    m_planes.removeAllPlanes();
    refreshUniforms();
}

void ClippingUniformSetController::setFromClipPlaneSet(const ClipPlaneSet& clipPlaneSet)
{
    // Replaces the earlier planes. Only planes are copied: the must-be-behind-all choice stays as
    // set on this controller.
    m_planes.removeAllPlanes();
    for (size_t i = 0; i < clipPlaneSet.planeCount(); ++i) m_planes.addPlane(clipPlaneSet.plane(i));
    refreshUniforms();
}

void ClippingUniformSetController::addPlane(const Plane& plane)
{
    m_planes.addPlane(plane);
    refreshUniforms();
}

void ClippingUniformSetController::updateUniformSet(const Camera& camera)
{
    // Keeps the address, not a copy or a reference count.
    m_lastCamera = &camera;
    refreshUniforms();
}

namespace {

class ClippingControllerCameraUpdater : public CameraDependentObject
{
public:
    explicit ClippingControllerCameraUpdater(ClippingUniformSetController* controller) : m_controller(controller) {}
    void updateForCamera(const Camera& camera) override { m_controller->updateUniformSet(camera); }

private:
    // The counted reference keeps the controller alive for as long as the adapter may be called.
    ref<ClippingUniformSetController> m_controller;
};

} // namespace

ref<CameraDependentObject> ClippingUniformSetController::wrappedAsCameraDependentObject()
{
    return ref<CameraDependentObject>(new ClippingControllerCameraUpdater(this));
}

void ClippingUniformSetController::refreshUniforms()
{
    std::vector<float> values;
    // Two planes give eight floats, A B C D of the first and then of the second, with a count of
    // 2.
    values.reserve(m_planes.planeCount() * 4);
    for (size_t i = 0; i < m_planes.planeCount(); ++i)
    {
        const Plane plane = m_planes.plane(i);
        values.push_back(static_cast<float>(plane.A()));
        values.push_back(static_cast<float>(plane.B()));
        values.push_back(static_cast<float>(plane.C()));
        values.push_back(static_cast<float>(plane.D()));
    }
    m_uniformSet->setUniform(new UniformFloat("u_clipPlanes", values));
    m_uniformSet->setUniform(new UniformFloat("u_clipPlaneCount", static_cast<float>(m_planes.planeCount())));
}

} // namespace zvl
