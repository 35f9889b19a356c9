#pragma once

// The words the feature handlers share: the draw styles of cutting planes,
// isosurfaces and isovolumes, whose enumerations number the styles alike.

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

namespace qln {
namespace ug {
namespace internal {

extern const PropertyWord kUgFeatureDrawStyleWords[5];

} // namespace internal
} // namespace ug
} // namespace qln
