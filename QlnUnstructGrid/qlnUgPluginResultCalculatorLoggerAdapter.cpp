#include "qlnUgPluginResultCalculatorLoggerAdapter_p.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

PluginResultCalculatorLoggerAdapter::PluginResultCalculatorLoggerAdapter(zvl::Logger* logger) : m_logger(logger) {}

void PluginResultCalculatorLoggerAdapter::log(Level level, const std::string& text)
{
    // The text is converted only for a line the logger passes (its level
    // is the highest it passes; the plug-in's levels are the framework's).
    if (m_logger.isNull() || m_logger->level() < static_cast<int>(level)) return;
    const zvl::String message = zvl::String::fromUtf8(text.c_str());
    switch (level)
    {
        case LEVEL_ERROR: m_logger->error(message); break;
        case LEVEL_WARNING: m_logger->warning(message); break;
        case LEVEL_INFO: m_logger->info(message); break;
        case LEVEL_DEBUG: m_logger->debug(message, zvl::CodeLocation()); break;
        default: break;
    }
}
