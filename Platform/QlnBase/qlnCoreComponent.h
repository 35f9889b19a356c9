#pragma once

// The core library itself: its version and its process-wide log manager.

#include "qlnLogManager.h"

namespace qln {

class CoreComponent
{
public:
    // The process-wide log manager of the core library; made on first use
    // over the framework's log manager instance.
    static LogManager* logManager();

    static unsigned int version();
    static const char* versionString();
};

} // namespace qln
