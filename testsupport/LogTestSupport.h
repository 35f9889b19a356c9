#pragma once

#include "qlnCoreComponent.h"
#include "qlnLogManager.h"

#include "zvlLogDestination.h"
#include "zvlLogEvent.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <string>
#include <vector>

namespace logtest {

// Keeps every event it is given, for tests that check what was logged.
class CaptureDestination : public zvl::LogDestination
{
public:
    void log(const zvl::LogEvent& logEvent) override { events.push_back(logEvent); }
    zvl::String targetName() const override { return zvl::String("Capture"); }

    std::vector<zvl::LogEvent> events;
};

// Sends one logger of the process-wide manager to a capture destination for
// the lifetime of the guard, then puts its previous destination back.
class CaptureLogger
{
public:
    explicit CaptureLogger(const char* loggerName)
        : m_logger(zvl::LogManager::instance()->logger(zvl::String(loggerName))),
          m_previous(m_logger->destination()),
          m_capture(new CaptureDestination)
    {
        m_logger->setDestination(m_capture.p());
    }
    ~CaptureLogger() { m_logger->setDestination(m_previous.p()); }

    const std::vector<zvl::LogEvent>& events() const { return m_capture->events; }

private:
    zvl::ref<zvl::Logger> m_logger;
    zvl::ref<zvl::LogDestination> m_previous;
    zvl::ref<CaptureDestination> m_capture;
};

// The same with the logger at the debug level, so that events of every level
// are captured; the logger's previous level comes back as well.
class CaptureAllLevels
{
public:
    explicit CaptureAllLevels(const char* loggerName)
        : m_logger(zvl::LogManager::instance()->logger(zvl::String(loggerName))),
          m_level(m_logger->level()),
          m_capture(loggerName)
    {
        m_logger->setLevel(zvl::Logger::LL_DEBUG);
    }
    ~CaptureAllLevels() { m_logger->setLevel(m_level); }

    const std::vector<zvl::LogEvent>& events() const { return m_capture.events(); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> result;
        for (const zvl::LogEvent& e : events()) result.push_back(e.message().toStdString());
        return result;
    }
    // Every message, one a line: the text a writer's error path gave, for
    // the write failure table.
    std::string joined() const
    {
        std::string text;
        for (const zvl::LogEvent& e : events()) text += e.message().toStdString() + "\n";
        return text;
    }

private:
    zvl::ref<zvl::Logger> m_logger;
    int m_level;
    CaptureLogger m_capture;
};

// A host listening for the lifetime of the guard, the way a host does: a
// destination of its own and a level set recursively on "qln" of the
// framework manager behind the core library's log manager. Afterwards every
// logger below "qln" has the root's level and destination again, as in a
// process where no one set any.
class HostListening
{
public:
    explicit HostListening(int level)
        : m_manager(qln::CoreComponent::logManager()->internal_zvlLogManager()),
          m_capture(new CaptureDestination)
    {
        m_manager->setLevelRecursive(zvl::String("qln"), level);
        m_manager->setDestinationRecursive(zvl::String("qln"), m_capture.p());
    }
    ~HostListening()
    {
        zvl::Logger* root = m_manager->rootLogger();
        m_manager->setLevelRecursive(zvl::String("qln"), root->level());
        m_manager->setDestinationRecursive(zvl::String("qln"), root->destination());
    }
    HostListening(const HostListening&) = delete;
    HostListening& operator=(const HostListening&) = delete;

    const std::vector<zvl::LogEvent>& events() const { return m_capture->events; }
    // Whether a line of that logger, level and text was heard.
    bool heard(const std::string& source, int level, const std::string& message) const
    {
        for (const zvl::LogEvent& e : events())
            if (e.source().toStdString() == source && e.level() == level && e.message().toStdString() == message)
                return true;
        return false;
    }
    // The highest level heard, 0 when nothing was.
    int highestLevel() const
    {
        int highest = 0;
        for (const zvl::LogEvent& e : events()) highest = e.level() > highest ? e.level() : highest;
        return highest;
    }

private:
    zvl::ref<zvl::LogManager> m_manager;
    zvl::ref<CaptureDestination> m_capture;
};

} // namespace logtest
