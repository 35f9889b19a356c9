/*
 * Holds only the destructor; the offset settings are plain inline fields.
 */
#include "zvlRenderStatePolygonOffset.h"

namespace zvl {

RenderStatePolygonOffset::~RenderStatePolygonOffset() = default;

} // namespace zvl
