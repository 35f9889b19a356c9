/*
 * Holds only the destructor; mode, size and sprite flag are inline.
 */
#include "zvlRenderStatePoint.h"

namespace zvl {

RenderStatePoint::~RenderStatePoint() = default;

} // namespace zvl
