#pragma once

// Life cycle of the export component (qlnwriter): the host initializes it
// once with the core library's instance; it brings up the grid component
// and the scene library with the same instance.

#include "qlnStr.h"

namespace qln {
class Instance;

namespace exp {

class ExportComponent
{
public:
    // True when the component is (now or already) initialized; false for a
    // null instance. Later calls change nothing.
    [[nodiscard]] static bool initialize(Instance* instance);
    [[nodiscard]] static bool isInitialized();
    // major * 65536 + minor * 256 + patch: 199424.
    static int version();
    static Str versionString();
};

} // namespace exp
} // namespace qln
