#pragma once

// Marker values of the framework for indices and counts that do not exist.

#include <cstddef>
#include <limits>

namespace zvl {

constexpr unsigned int UNDEFINED_UINT = std::numeric_limits<unsigned int>::max();
constexpr size_t UNDEFINED_SIZE_T = std::numeric_limits<size_t>::max();

} // namespace zvl
