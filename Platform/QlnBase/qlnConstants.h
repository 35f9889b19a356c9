#pragma once

// Marker values of the public core library for indices that do not exist and
// for vectors without a value.

#include "qlnVector.h"

#include <cfloat>
#include <cstddef>
#include <limits>

namespace qln {

// Every index lookup that finds nothing answers this (all bits set).
constexpr size_t UNDEFINED_SIZE_T = std::numeric_limits<size_t>::max();

// The undefined vector: every component the largest double, as the engine
// stores a value that is not defined.
const Vec3d UNDEFINED_VECTOR(DBL_MAX, DBL_MAX, DBL_MAX);

} // namespace qln
