/*
 * Formats a log event as text and writes it to stderr. The text is built in full before the mutex
 * is taken, so threads wait for each other only during the output itself.
 */
#include "zvlLogDestinationConsole.h"

#include "zvlAssert.h"
#include "zvlLogEvent.h"

#include <cstdio>
#include <cstring>

namespace zvl {

LogDestinationConsole::LogDestinationConsole() {}

LogDestinationConsole::~LogDestinationConsole() {}

void LogDestinationConsole::log(const LogEvent& logEvent)
{
    String text;
    switch (logEvent.level())
    {
    // Each prefix is padded to seven characters, so messages of different levels start in the same
    // column.
    case Logger::LL_ERROR: text = String("ERROR: ") + logEvent.message(); break;
    case Logger::LL_WARNING: text = String("warn:  ") + logEvent.message(); break;
    case Logger::LL_INFO: text = String("info:  ") + logEvent.message(); break;
    case Logger::LL_DEBUG: text = String("debug: ") + logEvent.message(); break;
    // An unknown level leaves the text empty, and only the newline is written.
    default: break;
    }

    // Only errors show their position. A default CodeLocation, with empty names and line -1, adds
    // nothing here.
    if (logEvent.level() == Logger::LL_ERROR)
    {
        const CodeLocation& location = logEvent.location();
        if (std::strlen(location.functionName()) > 0)
        {
            text += String("\n        -func: %1").arg(String(location.functionName()));
        }
        const char* shortFileName = location.shortFileName();
        if (std::strlen(shortFileName) > 0 || location.lineNumber() >= 0)
        {
            // Joined rather than substituted twice, so a '%' in a file name
            // cannot be taken for the line's placeholder.
            text += String("\n        -file: ") + String(shortFileName) + String("(")
                    + String(location.lineNumber()) + String(")");
        }
    }

    // The array needs a name of its own, because theString points into it until the last write.
    const CharArray narrow = text.toAscii();
    const char* theString = narrow.ptr();
    ZVL_ASSERT(theString);

    // One lock spans both writes, so no other thread using this destination can get between a text
    // and its newline.
    Mutex::ScopedLock lock(m_mutex);
    std::fprintf(stderr, "%s", theString ? theString : "");
    std::fprintf(stderr, "\n");
}

String LogDestinationConsole::targetName() const
{
    return String("Console");
}

} // namespace zvl
