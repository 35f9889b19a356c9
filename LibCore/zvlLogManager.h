#pragma once

#include "zvlLogger.h"
#include "zvlMutex.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <map>

namespace zvl {

class LogDestination;

// Registry of the named, dotted loggers. One manager is the process-wide
// instance; components install the core library's manager there so every
// library of a process shares one set of loggers.
class LogManager : public Object
{
public:
    LogManager();
    ~LogManager() override;

    static LogManager* instance();
    static void setInstance(LogManager* logManager);
    static void shutdownInstance();

    // Never null: created on first request from its direct parent's (or else
    // the root's) current level and destination.
    Logger* logger(const String& loggerName);
    Logger* rootLogger();

    // Apply to the base logger and every existing logger below it ("a.b"
    // covers "a.b" and "a.b.c" but not "a.bc"); an empty base covers all.
    void setLevelRecursive(const String& baseLoggerName, int logLevel);
    void setDestinationRecursive(const String& baseLoggerName, LogDestination* logDestination);

    // Internal helpers, public for tests.
    Logger* find(const String& loggerName);
    static String nameOfParentLogger(const String& childLoggerName);

private:
    static Mutex& instanceMutex();
    static bool inSubtree(const String& name, const String& baseLoggerName);

    std::map<String, ref<Logger>> m_loggers;
    Mutex m_mutex;

    static ref<LogManager> sm_logManagerInstance;
};

} // namespace zvl
