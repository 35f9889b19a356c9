/*
 * Keeps the process-wide manager and its map from dotted names to loggers. A request through
 * logger() finds the entry or creates it with settings taken from its parent, and the recursive
 * setters later change whole subtrees. The static instance is guarded by instanceMutex(), the map
 * by m_mutex. Methods holding m_mutex call others that lock it again, so the mutex has to be
 * recursive.
 */
#include "zvlLogManager.h"

#include "zvlAssert.h"
#include "zvlLogDestination.h"
#include "zvlLogDestinationConsole.h"

namespace zvl {

// The instance mutex is touched while the instance reference is initialized,
// so it is built before that reference and destroyed after it at exit.
ref<LogManager> LogManager::sm_logManagerInstance = (LogManager::instanceMutex(), ref<LogManager>());

// The root logger is stored under the empty name, and every other lookup falls back on it.
LogManager::LogManager()
{
    m_loggers[String()] = new Logger(String(), Logger::LL_WARNING, new LogDestinationConsole);
}

LogManager::~LogManager() {}

Mutex& LogManager::instanceMutex()
{
    static Mutex mutex;
    return mutex;
}

// Creates the manager on first use, and again on the first call after shutdownInstance(). The
// static reference keeps ownership; the caller gets a plain pointer.
LogManager* LogManager::instance()
{
    Mutex::ScopedLock lock(instanceMutex());
    if (sm_logManagerInstance.isNull()) sm_logManagerInstance = new LogManager;
    return sm_logManagerInstance.p();
}

void LogManager::setInstance(LogManager* logManager)
{
    Mutex::ScopedLock lock(instanceMutex());
    sm_logManagerInstance = logManager;
}

void LogManager::shutdownInstance()
{
    Mutex::ScopedLock lock(instanceMutex());
    sm_logManagerInstance = nullptr;
}

// Inheritance looks one level up only: if "a" exists but "a.b" does not, a new "a.b.c" copies the
// root's settings, not those of "a". They are copied once, so later changes to the parent do not
// reach this logger.
Logger* LogManager::logger(const String& loggerName)
{
    Mutex::ScopedLock lock(m_mutex);

    if (Logger* existing = find(loggerName)) return existing;

    ref<Logger> parentLogger;
    if (!loggerName.isEmpty())
    {
        parentLogger = find(nameOfParentLogger(loggerName));
        // This re-enters logger() with the empty name, which skips this branch, so the recursion
        // ends there.
        if (parentLogger.isNull()) parentLogger = rootLogger();
    }
    ZVL_ASSERT(parentLogger.notNull());

    // Only a missing root (never left behind by the constructor) has no
    // parent; it is made anew with the defaults rather than left null.
    ref<Logger> created = parentLogger.notNull()
                              ? new Logger(loggerName, parentLogger->level(), parentLogger->destination())
                              : new Logger(loggerName, Logger::LL_WARNING, new LogDestinationConsole);
    m_loggers[loggerName] = created;
    return created.p();
}

Logger* LogManager::rootLogger()
{
    return logger(String());
}

bool LogManager::inSubtree(const String& name, const String& baseLoggerName)
{
    if (baseLoggerName.isEmpty()) return true;
    if (!name.startsWith(baseLoggerName)) return false;
    // The index is valid because the name is longer than its prefix at this point. For the base
    // "a.b", the name "a.bc" has 'c' at index 3 and is rejected.
    return name.size() == baseLoggerName.size() || name[baseLoggerName.size()] == L'.';
}

void LogManager::setLevelRecursive(const String& baseLoggerName, int logLevel)
{
    Mutex::ScopedLock lock(m_mutex);
    for (auto& entry : m_loggers)
    {
        if (inSubtree(entry.first, baseLoggerName)) entry.second->setLevel(logLevel);
    }
}

// All matching loggers share the one destination. Passing null silences them, since Logger::send()
// skips a null destination.
void LogManager::setDestinationRecursive(const String& baseLoggerName, LogDestination* logDestination)
{
    Mutex::ScopedLock lock(m_mutex);
    for (auto& entry : m_loggers)
    {
        if (inSubtree(entry.first, baseLoggerName)) entry.second->setDestination(logDestination);
    }
}

// Unlike logger(), this returns null for an unknown name and creates nothing.
Logger* LogManager::find(const String& loggerName)
{
    Mutex::ScopedLock lock(m_mutex);
    auto it = m_loggers.find(loggerName);
    return it != m_loggers.end() ? it->second.p() : nullptr;
}

// "a.b.c" gives "a.b"; a name without a dot gives the empty name, which is the root's.
String LogManager::nameOfParentLogger(const String& childLoggerName)
{
    const size_t dot = childLoggerName.findLast(String("."));
    if (dot == String::npos) return String();
    return childLoggerName.subString(0, dot);
}

} // namespace zvl
