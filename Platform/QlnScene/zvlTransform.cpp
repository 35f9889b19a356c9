#include "zvlTransform.h"

namespace zvl {

Transform::Transform() = default;

Transform::~Transform() = default;

} // namespace zvl
