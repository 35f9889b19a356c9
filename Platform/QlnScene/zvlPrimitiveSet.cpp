#include "zvlPrimitiveSet.h"

namespace zvl {

PrimitiveSet::~PrimitiveSet() = default;
PrimitiveSetIndexedUIntScoped::~PrimitiveSetIndexedUIntScoped() = default;
PrimitiveSetIndexedUShortScoped::~PrimitiveSetIndexedUShortScoped() = default;

} // namespace zvl
