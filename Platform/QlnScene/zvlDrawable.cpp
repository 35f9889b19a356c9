/*
 * Defines the defaulted constructor and destructor; drawing and picking are left to subclasses.
 */
#include "zvlDrawable.h"

#include "zvlHitDetail.h"

namespace zvl {

Drawable::Drawable() = default;

Drawable::~Drawable() = default;

} // namespace zvl
