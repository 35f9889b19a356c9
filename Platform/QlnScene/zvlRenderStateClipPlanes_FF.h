#pragma once

// Fixed-function clip planes: the planes in the order added.

#include "zvlPlane.h"
#include "zvlRenderState.h"

#include <cstddef>
#include <vector>

namespace zvl {

class RenderStateClipPlanes_FF : public RenderState
{
public:
    RenderStateClipPlanes_FF();
    ~RenderStateClipPlanes_FF() override;

    void addPlane(const Plane& plane) { m_planes.push_back(plane); }
    void removeAllPlanes() { m_planes.clear(); }
    size_t planeCount() const { return m_planes.size(); }
    // The plane at index (reported, and the invalid plane, past the end).
    Plane plane(size_t index) const;

private:
    std::vector<Plane> m_planes;
};

} // namespace zvl
