#pragma once

// Marker values of the framework for indices and counts that do not exist.

#include <cfloat>
#include <cstddef>
#include <limits>

namespace zvl {

constexpr unsigned int UNDEFINED_UINT = std::numeric_limits<unsigned int>::max();
constexpr size_t UNDEFINED_SIZE_T = std::numeric_limits<size_t>::max();

// A double that does not exist is stored as the largest double; anything at
// or above the threshold (and NaN) counts as undefined.
constexpr double UNDEFINED_DOUBLE = DBL_MAX;
constexpr double UNDEFINED_DOUBLE_THRESHOLD = 1e308;

} // namespace zvl
