/*
 * Defines the destructor out of line; the shade model is inline.
 */
#include "zvlRenderStateShadeModel_FF.h"

namespace zvl {

RenderStateShadeModel_FF::~RenderStateShadeModel_FF() = default;

} // namespace zvl
