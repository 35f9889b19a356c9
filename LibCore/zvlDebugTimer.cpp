/*
 * Turns timer readings into numbered trace lines. The report methods read the timer and pass the
 * seconds to writeTimeLine(), which puts the head from makeMessageStartString() in front and sends
 * the line to Trace. Whether m_timer exists is the on/off switch that the timing and echo methods
 * test first.
 */
#include "zvlDebugTimer.h"

#include "zvlCharArray.h"
#include "zvlTimer.h"
#include "zvlTrace.h"

#include <cstdarg>
#include <cstdio>

namespace zvl {

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this file.
const DebugTimer::OperationMode g_debugTimerMode = DebugTimer::DISABLED;

namespace {

void debugTimerShowLine(const String& line)
{
    // The temporary from toUtf8() lives until the end of the full expression, so the pointer stays
    // valid throughout the call.
    Trace::show(line.toUtf8().ptr());
}

} // namespace

DebugTimer::DebugTimer(const char* name, OperationMode mode) : m_timer(nullptr), m_prefix(nullptr), m_messageCount(0)
{
    // Returning here leaves both pointers null, which the destructor can delete without a check.
    if (mode != NORMAL) return;
    if (name) m_prefix = new String(name);
    m_timer = new Timer;
}

DebugTimer::~DebugTimer()
{
    delete m_prefix;
    delete m_timer;
}

void DebugTimer::restart(const char* message)
{
    if (!m_timer) return;
    // The clock restarts before the message is written, so the cost of writing that line counts
    // towards the next reported time.
    m_timer->restart();
    if (message) debugTimerShowLine(makeMessageStartString(message));
}

void DebugTimer::reportTime(const char* message)
{
    if (!m_timer) return;
    writeTimeLine(message, m_timer->elapsedTime(), false);
}

void DebugTimer::reportTimeMS(const char* message)
{
    if (!m_timer) return;
    writeTimeLine(message, m_timer->elapsedTime(), true);
}

void DebugTimer::reportLapTime(const char* message)
{
    if (!m_timer) return;
    writeTimeLine(message, m_timer->lapTime(), false);
}

void DebugTimer::reportLapTimeMS(const char* message)
{
    if (!m_timer) return;
    writeTimeLine(message, m_timer->lapTime(), true);
}

void DebugTimer::echoMessage(const char* format, ...)
{
    if (!m_timer || !format) return;
    char text[4001];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer text at the buffer's end.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    debugTimerShowLine(makeMessageStartString(text));
}

String DebugTimer::makeMessageStartString(const char* message)
{
    // The post-increment makes the first line number 0. With the name "load" and the message
    // "done" the first head is "0: load: done". A direct call uses up a number too, even on a
    // disabled timer.
    String head = String(m_messageCount++);
    if (m_prefix) head += String(": ") + *m_prefix;
    if (message) head += String(": ") + String(message);
    return head;
}

void DebugTimer::writeTimeLine(const char* message, double seconds, bool milliseconds)
{
    // The time is read by the caller before the head is built.
    String line = makeMessageStartString(message);
    if (milliseconds)
        line += String(": ") + String::number(seconds * 1000.0, 'f', 3) + String(" ms");
    else
        line += String(": ") + String::number(seconds, 'f', 6) + String(" sec");
    debugTimerShowLine(line);
}

} // namespace zvl
