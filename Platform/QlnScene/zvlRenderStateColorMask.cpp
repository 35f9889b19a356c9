/*
 * Sets the four colour write flags as one group; the constructor goes through the same method as
 * later callers.
 */
#include "zvlRenderStateColorMask.h"

namespace zvl {

RenderStateColorMask::RenderStateColorMask(bool writeAllComponents) : RenderState(COLOR_MASK)
{
    enableWriteAllComponents(writeAllComponents);
}

RenderStateColorMask::~RenderStateColorMask() = default;

void RenderStateColorMask::enableWriteAllComponents(bool enable)
{
    // All four change together; there is no way here to set one channel alone.
    m_red = enable;
    m_green = enable;
    m_blue = enable;
    m_alpha = enable;
}

} // namespace zvl
