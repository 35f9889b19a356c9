#pragma once

// Fixed-function clip planes: the planes in the order added.

#include "zvlClipPlaneSet.h"
#include "zvlRenderState.h"

#include <cstddef>

namespace zvl {

class RenderStateClipPlanes_FF : public RenderState
{
public:
    RenderStateClipPlanes_FF();
    ~RenderStateClipPlanes_FF() override;

    void addPlane(const Plane& plane) { m_planes.addPlane(plane); }
    void removeAllPlanes() { m_planes.removeAllPlanes(); }
    size_t planeCount() const { return m_planes.planeCount(); }
    // The plane at index (reported, and the invalid plane, past the end).
    Plane plane(size_t index) const { return m_planes.plane(index); }

private:
    ClipPlaneSet m_planes;
};

} // namespace zvl
