/*
 * Keeps the constructor and destructor out of line; ClipPlaneSet holds the planes.
 */
#include "zvlRenderStateClipPlanes_FF.h"

namespace zvl {

RenderStateClipPlanes_FF::RenderStateClipPlanes_FF() : RenderState(CLIP_PLANES_FF)
{
}

RenderStateClipPlanes_FF::~RenderStateClipPlanes_FF() = default;

} // namespace zvl
