/*
 * Value object that Logger::send() builds for a single log() call on a destination. The accessors
 * return references into the event, so a destination that needs the data after log() returns has
 * to copy it. The location's strings stay borrowed even in a copy.
 */
#include "zvlLogEvent.h"

#include <utility>

namespace zvl {

LogEvent::LogEvent()
    : m_level(Logger::LL_ERROR)
{
}

LogEvent::LogEvent(const String& source, const String& message, Logger::Level level, const CodeLocation& location)
    : m_source(source), m_message(message), m_level(level), m_location(location)
{
}

LogEvent::LogEvent(const LogEvent& other) = default;

// The argument is already a copy, so swapping with it completes the assignment and also works for
// self-assignment.
LogEvent& LogEvent::operator=(LogEvent other)
{
    swap(other);
    return *this;
}

void LogEvent::swap(LogEvent& other)
{
    m_source.swap(other.m_source);
    m_message.swap(other.m_message);
    std::swap(m_level, other.m_level);
    m_location.swap(other.m_location);
}

const String& LogEvent::source() const
{
    return m_source;
}

const String& LogEvent::message() const
{
    return m_message;
}

Logger::Level LogEvent::level() const
{
    return m_level;
}

const CodeLocation& LogEvent::location() const
{
    return m_location;
}

} // namespace zvl
