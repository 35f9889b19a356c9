#include "zvlUniform.h"

namespace zvl {

Uniform::~Uniform() = default;

} // namespace zvl
