#pragma once

// Life cycle of the geometry component: the host initializes it once with
// the core library's instance before any geometry model updates.

#include "qlnStr.h"

namespace qln {
class Instance;

namespace geo {

class GeometryComponent
{
public:
    [[nodiscard]] static bool initialize(Instance* instance);
    [[nodiscard]] static bool isInitialized();
    // major * 65536 + minor * 256 + patch.
    static int version();
    static Str versionString();
};

} // namespace geo
} // namespace qln
