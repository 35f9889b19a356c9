#pragma once

// The plug-in host's logger once the grid component is initialized: every
// line goes to a framework logger (the component uses "qln.comp.ImportCae"),
// so plug-in messages reach the host's log manager like the kit's own.

#include "kvcalLogger.h"

#include "zvlLogger.h"
#include "zvlRef.h"

#include <string>

class PluginResultCalculatorLoggerAdapter : public kvcal::Logger
{
public:
    // Null is allowed and logs nothing.
    explicit PluginResultCalculatorLoggerAdapter(zvl::Logger* logger);

    // Levels 1 to 4 go to error, warning, info and debug; any other is
    // dropped.
    void log(Level level, const std::string& text) override;

private:
    zvl::ref<zvl::Logger> m_logger;
};
