#pragma once

// The 2D plot component: initialized once per process with the core
// library's instance. Of the component's operations only
// OverlayPlot::addCurve refuses work before initialization.

#include "qlnStr.h"

namespace qln {

class Instance;

namespace plt {

class Plot2dComponent
{
public:
    [[nodiscard]] static bool initialize(Instance* instance);
    [[nodiscard]] static bool isInitialized();
    static unsigned int version();
    static Str versionString();
};

} // namespace plt
} // namespace qln
