#include "zvlClippingUniformSetController.h"

#include "zvlAssert.h"
#include "zvlClipPlaneSet.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"

namespace zvl {

ClippingUniformSetController::ClippingUniformSetController() : m_uniformSet(new UniformSet)
{
    refreshUniforms();
}

ClippingUniformSetController::~ClippingUniformSetController() = default;

void ClippingUniformSetController::clear()
{
    m_planes.clear();
    refreshUniforms();
}

void ClippingUniformSetController::setFromClipPlaneSet(const ClipPlaneSet& clipPlaneSet)
{
    m_planes.clear();
    for (size_t i = 0; i < clipPlaneSet.planeCount(); ++i) m_planes.push_back(clipPlaneSet.plane(i));
    refreshUniforms();
}

void ClippingUniformSetController::addPlane(const Plane& plane)
{
    m_planes.push_back(plane);
    refreshUniforms();
}

Plane ClippingUniformSetController::plane(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_planes.size(), Plane());
    return m_planes[index];
}

void ClippingUniformSetController::updateUniformSet(const Camera& camera)
{
    m_lastCamera = &camera;
    refreshUniforms();
}

void ClippingUniformSetController::refreshUniforms()
{
    std::vector<float> values;
    values.reserve(m_planes.size() * 4);
    for (const Plane& plane : m_planes)
    {
        values.push_back(static_cast<float>(plane.A()));
        values.push_back(static_cast<float>(plane.B()));
        values.push_back(static_cast<float>(plane.C()));
        values.push_back(static_cast<float>(plane.D()));
    }
    m_uniformSet->setUniform(new UniformFloat("u_clipPlanes", values));
    m_uniformSet->setUniform(new UniformFloat("u_clipPlaneCount", static_cast<float>(m_planes.size())));
}

} // namespace zvl
