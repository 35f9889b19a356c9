#pragma once

// Translation of engine error codes into the grid API's codes.

#include "qlnUgError.h"

#include "Foundation/KROError.h"

namespace qln {
namespace ug {

Error::Code KRErrorCodeToErrorCode(KRError error);

} // namespace ug
} // namespace qln
