/*
 * Prints a message to standard output behind a short tag picked by its level, and ends it with a
 * newline.
 */
#include "kvcalLogger.h"

#include <cstdio>

namespace kvcal {

void DefaultLogger::log(Level level, const std::string& text)
{
    const char* tag = "???";
    switch (level)
    {
        case LEVEL_ERROR: tag = "ERR"; break;
        case LEVEL_WARNING: tag = "WRN"; break;
        case LEVEL_INFO: tag = "INF"; break;
        case LEVEL_DEBUG: tag = "DBG"; break;
    }
    std::printf("%s: %s\n", tag, text.c_str());
}

} // namespace kvcal
