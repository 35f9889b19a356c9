/*
 * Defines the destructor out of line; the winding mode lives in the header.
 */
#include "zvlRenderStateFrontFace.h"

namespace zvl {

RenderStateFrontFace::~RenderStateFrontFace() = default;

} // namespace zvl
