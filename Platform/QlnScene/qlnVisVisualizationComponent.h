#pragma once

// Life cycle of the scene library: the host, or a component that brings it
// up, initializes it once with the core library's instance before views and
// models are used.

#include "qlnStr.h"

namespace qln {
class Instance;

namespace vis {

class VisualizationComponent
{
public:
    // True when the library is (now or already) initialized; false for a
    // null instance.
    static bool initialize(Instance* instance);
    static bool isInitialized();
    // major * 65536 + minor * 256 + patch.
    static unsigned int version();
    static Str versionString();
};

} // namespace vis
} // namespace qln
