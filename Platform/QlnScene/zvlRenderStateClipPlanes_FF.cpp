#include "zvlRenderStateClipPlanes_FF.h"

#include "zvlAssert.h"

namespace zvl {

RenderStateClipPlanes_FF::RenderStateClipPlanes_FF() : RenderState(CLIP_PLANES_FF)
{
}

RenderStateClipPlanes_FF::~RenderStateClipPlanes_FF() = default;

Plane RenderStateClipPlanes_FF::plane(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_planes.size(), Plane());
    return m_planes[index];
}

} // namespace zvl
