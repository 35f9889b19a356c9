#include "zvlRenderState.h"

namespace zvl {

RenderState::~RenderState() = default;

} // namespace zvl
