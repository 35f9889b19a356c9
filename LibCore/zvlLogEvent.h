#pragma once

#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

namespace zvl {

// One message on its way from a logger to a destination.
class LogEvent
{
public:
    LogEvent();
    LogEvent(const String& source, const String& message, Logger::Level level, const CodeLocation& location);
    LogEvent(const LogEvent& other);
    LogEvent& operator=(LogEvent other);
    void swap(LogEvent& other);

    const String& source() const;
    const String& message() const;
    Logger::Level level() const;
    const CodeLocation& location() const;

private:
    String m_source;
    String m_message;
    Logger::Level m_level;
    CodeLocation m_location;
};

} // namespace zvl
