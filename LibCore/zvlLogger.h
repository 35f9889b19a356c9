#pragma once

#include "zvlCodeLocation.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlString.h"

namespace zvl {

class LogDestination;

// A named logger: passes messages up to its level to its destination. Level
// and destination are read and written without a lock.
class Logger : public Object
{
public:
    enum Level
    {
        LL_ERROR = 1,
        LL_WARNING = 2,
        LL_INFO = 3,
        LL_DEBUG = 4
    };

    Logger(const String& loggerName, int logLevel, LogDestination* logDestination);
    ~Logger() override;

    const String& name() const;
    int level() const;
    void setLevel(int logLevel);
    LogDestination* destination();
    void setDestination(LogDestination* logDestination);

    void error(const String& message, const CodeLocation& location);
    void warning(const String& message, const CodeLocation& location);
    void info(const String& message, const CodeLocation& location);
    void debug(const String& message, const CodeLocation& location);
    void error(const String& message);
    void warning(const String& message);
    void info(const String& message);

    // Sent whenever a destination is set, whatever the level.
    void infoForced(const String& message);

    bool isErrorEnabled() const;
    bool isWarningEnabled() const;
    bool isInfoEnabled() const;
    bool isDebugEnabled() const;

    void log(const String& message, Level messageLevel, const CodeLocation& location);

private:
    void send(const String& message, Level messageLevel, const CodeLocation& location);

    String m_name;
    int m_level;
    ref<LogDestination> m_destination;
};

} // namespace zvl
