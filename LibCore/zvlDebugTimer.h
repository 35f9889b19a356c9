#pragma once

// Instrumentation of long operations: made at the start of one, it writes
// numbered progress and timing lines ("0: name: message: 12.500 ms") to the
// trace output. A timer made DISABLED allocates nothing and ignores every
// call, so the instrumentation can stay in code whose timing is off.

#include "zvlString.h"

namespace zvl {

class Timer;

class DebugTimer
{
public:
    enum OperationMode : int
    {
        NORMAL = 0,
        DISABLED = 1 // every mode other than NORMAL acts so
    };

    // The name (null for none) heads every line.
    DebugTimer(const char* name, OperationMode mode);
    ~DebugTimer();
    DebugTimer(const DebugTimer&) = delete;
    DebugTimer& operator=(const DebugTimer&) = delete;

    // Counts from now on; with a message, also writes a line of it.
    void restart(const char* message = nullptr);
    // Time since construction or the last restart, in seconds ("%.6f sec")
    // or milliseconds ("%.3f ms").
    void reportTime(const char* message = nullptr);
    void reportTimeMS(const char* message = nullptr);
    // As above with the time since the last lap, which starts a new lap.
    void reportLapTime(const char* message = nullptr);
    void reportLapTimeMS(const char* message = nullptr);
    // A printf-style line; the text is cut at 4000 characters.
    void echoMessage(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // The line head: the line number (which it counts), the name and the
    // message, each but the number only when there is one.
    String makeMessageStartString(const char* message);

    unsigned int messageCount() const { return m_messageCount; }
    bool isActive() const { return m_timer != nullptr; }

private:
    void writeTimeLine(const char* message, double seconds, bool milliseconds);

    Timer* m_timer;
    String* m_prefix;
    unsigned int m_messageCount;
};

// The timer mode of the framework's own instrumented operations: disabled.
extern const DebugTimer::OperationMode g_debugTimerMode;

} // namespace zvl
