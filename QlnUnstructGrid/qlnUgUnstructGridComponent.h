#pragma once

// The grid component: initialized once per process with the core library's
// instance before the grid API is used. The first successful initialize
// takes the instance's assertion policy and log manager, gives the
// result-calculator plug-in host a logger on "qln.comp.ImportCae" and
// initializes the 2D plot component; later calls change nothing.

#include "qlnStr.h"

namespace qln {

class Instance;

namespace ug {

class UnstructGridComponent
{
public:
    // True when the component is (now or already) initialized; false
    // without an instance.
    [[nodiscard]] static bool initialize(Instance* instance);
    [[nodiscard]] static bool isInitialized();
    // major * 65536 + minor * 256 + patch.
    static unsigned int version();
    static Str versionString();
};

} // namespace ug
} // namespace qln
