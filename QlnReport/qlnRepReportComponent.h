#pragma once

// Life cycle of the report component: the host initializes it once with the
// core library's instance before it makes reports. The first successful
// initialize takes the instance's assertion policy and log manager; later
// calls change nothing.

#include "qlnStr.h"

namespace qln {
class Instance;

namespace rep {

class ReportComponent
{
public:
    // True when the component is (now or already) initialized; false
    // without an instance.
    static bool initialize(Instance* instance);
    static bool isInitialized();
    // major * 65536 + minor * 256 + patch.
    static int version();
    static Str versionString();
};

} // namespace rep
} // namespace qln
