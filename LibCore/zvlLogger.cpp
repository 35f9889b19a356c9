/*
 * Filters messages by level and forwards them to a destination. The error, warning, info and debug
 * calls go through log(), which compares levels, and then send(), which wraps the message in a
 * LogEvent; infoForced() goes straight to send(). Higher numbers mean more detail, so a logger
 * passes every message whose level is at or below its own.
 */
#include "zvlLogger.h"

#include "zvlLogDestination.h"
#include "zvlLogEvent.h"

namespace zvl {

Logger::Logger(const String& loggerName, int logLevel, LogDestination* logDestination)
    : m_name(loggerName), m_level(logLevel), m_destination(logDestination)
{
}

Logger::~Logger() {}

const String& Logger::name() const
{
    return m_name;
}

int Logger::level() const
{
    return m_level;
}

void Logger::setLevel(int logLevel)
{
    m_level = logLevel;
}

// The plain pointer carries no share of ownership, so it may dangle once setDestination() replaces
// the destination.
LogDestination* Logger::destination()
{
    return m_destination.p();
}

void Logger::setDestination(LogDestination* logDestination)
{
    m_destination = logDestination;
}

void Logger::error(const String& message, const CodeLocation& location)
{
    log(message, LL_ERROR, location);
}

void Logger::warning(const String& message, const CodeLocation& location)
{
    log(message, LL_WARNING, location);
}

void Logger::info(const String& message, const CodeLocation& location)
{
    log(message, LL_INFO, location);
}

void Logger::debug(const String& message, const CodeLocation& location)
{
    log(message, LL_DEBUG, location);
}

void Logger::error(const String& message)
{
    // The overloads without a location pass an empty one, so a console error written this way has
    // no function or file line.
    log(message, LL_ERROR, CodeLocation());
}

void Logger::warning(const String& message)
{
    log(message, LL_WARNING, CodeLocation());
}

void Logger::info(const String& message)
{
    log(message, LL_INFO, CodeLocation());
}

void Logger::infoForced(const String& message)
{
    send(message, LL_INFO, CodeLocation());
}

// These tests use literal numbers that match the check in log(): above 0 equals at least LL_ERROR,
// and so on up to above 3 for LL_DEBUG. The enum values and these limits must change together.
bool Logger::isErrorEnabled() const
{
    return m_level > 0;
}

bool Logger::isWarningEnabled() const
{
    return m_level > 1;
}

bool Logger::isInfoEnabled() const
{
    return m_level > 2;
}

bool Logger::isDebugEnabled() const
{
    return m_level > 3;
}

void Logger::log(const String& message, Level messageLevel, const CodeLocation& location)
{
    // At level 2, errors (1) and warnings (2) pass and info (3) is dropped. Level 0 stops
    // everything except infoForced().
    if (m_level >= messageLevel) send(message, messageLevel, location);
}

void Logger::send(const String& message, Level messageLevel, const CodeLocation& location)
{
    // Hold the destination for the call, so a concurrent setDestination
    // cannot free it underneath.
    ref<LogDestination> destination = m_destination;
    // The logger's name becomes the event's source. Without a destination the message is dropped
    // silently.
    if (destination.notNull()) destination->log(LogEvent(m_name, message, messageLevel, location));
}

} // namespace zvl
