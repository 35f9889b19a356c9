/*
 * Holds only the destructor; both directions of the mapping stay pure.
 */
#include "zvlScalarMapperContinuousDomain.h"

namespace zvl {

ScalarMapperContinuousDomain::~ScalarMapperContinuousDomain() = default;

} // namespace zvl
