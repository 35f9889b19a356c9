#pragma once

// Support for the grid API tests: runs code under the continue action of the
// assertion handler and records every failed check it reports, so a test sees
// which checks refused and that the code after them stays in bounds.

#include "zvlAssert.h"
#include "zvlLogDestination.h"
#include "zvlLogEvent.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ugtest {

// Runs body(t) for t = 0 .. threadCount - 1, each on a thread of its own.
// The threads wait at one gate until every one of them is running, so their
// calls overlap whether the machine starts them at once or one by one:
// without the gate an idle machine finishes each thread before the next
// starts, and a race under test shows only when the machine is busy.
inline void ugRunTogether(size_t threadCount, const std::function<void(size_t)>& body)
{
    std::atomic<size_t> started(0);
    std::atomic<bool> open(false);
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    for (size_t t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            ++started;
            while (!open.load()) std::this_thread::yield();
            body(t);
        });
    while (started.load() < threadCount) std::this_thread::yield();
    open = true;
    for (std::thread& thread : threads) thread.join();
}

class UgAssertRecordingDestination : public zvl::LogDestination
{
public:
    void log(const zvl::LogEvent& logEvent) override
    {
        m_messages.push_back(logEvent.message().toStdString());
    }
    zvl::String targetName() const override { return zvl::String("ugtest"); }
    std::vector<std::string> m_messages;
};

// While alive: failed checks continue and are recorded.
class ContinueAndRecord
{
public:
    ContinueAndRecord() : m_previous(zvl::Assert::failedAssertAction()), m_destination(new UgAssertRecordingDestination)
    {
        zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl"));
        m_previousDestination = logger->destination();
        logger->setDestination(m_destination.p());
        zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    }
    ~ContinueAndRecord()
    {
        zvl::Assert::setFailedAssertAction(m_previous);
        zvl::LogManager::instance()->logger(zvl::String("qln.zvl"))->setDestination(m_previousDestination.p());
    }
    ContinueAndRecord(const ContinueAndRecord&) = delete;
    ContinueAndRecord& operator=(const ContinueAndRecord&) = delete;

    const std::vector<std::string>& messages() const { return m_destination->m_messages; }
    size_t count() const { return messages().size(); }
    void clear() { m_destination->m_messages.clear(); }

    // Whether some recorded check had this condition text (and message).
    bool has(const std::string& condition, const std::string& message = std::string()) const
    {
        for (const std::string& m : messages())
        {
            const bool conditionOk = condition.empty() || m.find("(" + condition + ")") != std::string::npos;
            const bool messageOk = message.empty() || m.find("'" + message + "'") != std::string::npos;
            if (conditionOk && messageOk) return true;
        }
        return false;
    }
    std::string all() const
    {
        std::string s;
        for (const std::string& m : messages()) s += m + "\n";
        return s;
    }

private:
    zvl::Assert::FailedAction m_previous;
    zvl::ref<UgAssertRecordingDestination> m_destination;
    zvl::ref<zvl::LogDestination> m_previousDestination;
};

// While alive: the lines logged on a logger ("qln.comp.UnstructGrid" unless
// named) up to the given level (info unless named) are recorded with the
// file and line that logged them.
class UgLogRecorder
{
public:
    struct Line
    {
        std::string message;
        std::string file;
        int line;
        int level;
    };

    explicit UgLogRecorder(const char* loggerName = "qln.comp.UnstructGrid", int level = zvl::Logger::LL_INFO)
        : m_loggerName(loggerName), m_destination(new Destination)
    {
        zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String(m_loggerName.c_str()));
        m_previousDestination = logger->destination();
        m_previousLevel = logger->level();
        logger->setDestination(m_destination.p());
        logger->setLevel(level);
    }
    ~UgLogRecorder()
    {
        zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String(m_loggerName.c_str()));
        logger->setDestination(m_previousDestination.p());
        logger->setLevel(m_previousLevel);
    }
    UgLogRecorder(const UgLogRecorder&) = delete;
    UgLogRecorder& operator=(const UgLogRecorder&) = delete;

    // The messages logged at error level, in order.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> out;
        for (const Line& l : m_destination->m_lines)
            if (l.level == zvl::Logger::LL_ERROR) out.push_back(l.message);
        return out;
    }
    const std::vector<Line>& lines() const { return m_destination->m_lines; }
    std::vector<Line> errorLines() const
    {
        std::vector<Line> out;
        for (const Line& l : m_destination->m_lines)
            if (l.level == zvl::Logger::LL_ERROR) out.push_back(l);
        return out;
    }
    void clear() { m_destination->m_lines.clear(); }

private:
    class Destination : public zvl::LogDestination
    {
    public:
        void log(const zvl::LogEvent& e) override
        {
            m_lines.push_back(Line{e.message().toStdString(), e.location().shortFileName() ? e.location().shortFileName() : "",
                                   e.location().lineNumber(), static_cast<int>(e.level())});
        }
        zvl::String targetName() const override { return zvl::String("ugtestlog"); }
        std::vector<Line> m_lines;
    };
    std::string m_loggerName;
    zvl::ref<Destination> m_destination;
    zvl::ref<zvl::LogDestination> m_previousDestination;
    int m_previousLevel;
};

} // namespace ugtest

#define EXPECT_UG_CHECK(recorder, condition, message) \
    EXPECT_TRUE((recorder).has(condition, message)) << "recorded:\n" << (recorder).all()
