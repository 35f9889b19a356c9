#pragma once

// The application component (qlnworkspace): a host initializes it with the
// core library's instance like the kit's other components and may hand it
// one progress object for the layer's longer computations. The facades of
// the layer (Models, Parts, States, Views, Results, ...) do not wait for
// initialize: they work from their first use.

#include "qlnStr.h"

namespace qln {

class Instance;

namespace ug {
class Progress;
}

namespace app {

class AppComponent
{
public:
    // True when the component is (now or already) initialized; false for a
    // null instance. The first successful call takes the instance's
    // failed-assert action and log manager; later calls change nothing.
    [[nodiscard]] static bool initialize(qln::Instance* instance);
    [[nodiscard]] static bool isInitialized();
    // major * 65536 + minor * 256 + patch: 199424.
    static int version();
    static qln::Str versionString();

    // The process-wide progress object: stored when set is true (null
    // clears it); answers the stored pointer. The layer takes no reference:
    // the host keeps the object alive while it is set.
    static qln::ug::Progress* setGetProgressSingleton(bool set, qln::ug::Progress* progress);
    static void setProgressInstance(qln::ug::Progress* progress);
    static qln::ug::Progress* progressInstance();
};

} // namespace app
} // namespace qln
