#pragma once

// Smart pointer of the public API over any object with addRef() and
// release(): it holds one reference and never deletes the object itself.
// The framework's intrusive pointer already is exactly that, so the public
// name is the same type.

#include "zvlRef.h"

namespace qln {

template <typename T>
using PtrRef = zvl::ref<T>;

} // namespace qln
