#include "qlnUgPluginResultCalculatorLoggerAdapter_p.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

PluginResultCalculatorLoggerAdapter::PluginResultCalculatorLoggerAdapter(zvl::Logger* logger) : m_logger(logger) {}

void PluginResultCalculatorLoggerAdapter::log(Level level, const std::string& text)
{
    if (m_logger.isNull()) return;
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
