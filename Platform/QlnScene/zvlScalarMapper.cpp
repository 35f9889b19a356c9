#include "zvlScalarMapper.h"

namespace zvl {

ScalarMapper::~ScalarMapper() = default;

} // namespace zvl
