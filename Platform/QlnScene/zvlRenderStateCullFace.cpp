/*
 * Holds only the destructor; the state is set and read inline.
 */
#include "zvlRenderStateCullFace.h"

namespace zvl {

RenderStateCullFace::~RenderStateCullFace() = default;

} // namespace zvl
