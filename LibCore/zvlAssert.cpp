/*
 * Turns a failed check into an error log line and then into the action currently set: run on,
 * print to stderr and abort, or throw std::logic_error. handleFailedAssert logs before it
 * branches, so the line is attempted even when the process is about to end. The action and its
 * handler are one shared state that setFailedAssertAction changes together: the handler exists
 * under CONSOLE and is null otherwise.
 */
#include "zvlAssert.h"

#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace zvl {

Assert::FailedAction Assert::sm_failedAction = Assert::CONSOLE;
internal::AssertHandler* Assert::sm_handler = new internal::AssertHandlerConsole;

namespace {

std::string assertLogText(const char* expr, const char* msg)
{
    std::string text = "ASSERT: ";
    if (expr) text += std::string(" (") + expr + ")";
    if (msg) text += std::string(" '") + msg + "'";
    return text;
}

// Logs the "ASSERT: " line as an error on "qln.zvl". A failed check inside the
// logging itself must not log again (that would recurse), and nothing thrown
// while logging may replace the action that follows.
void assertLogError(const char* fileName, int lineNumber, const std::string& text) noexcept
{
    // The flag is per thread, so a check failing inside the logger on this thread returns at once,
    // while failures on other threads still log.
    thread_local bool tl_logging = false;
    if (tl_logging) return;
    tl_logging = true;
    try
    {
        ref<LogManager> logManager = LogManager::instance();
        logManager->logger(String("qln.zvl"))->error(String(text), CodeLocation(fileName, "", "", lineNumber));
    }
    catch (...)
    {
    }
    // Reached after a swallowed exception too, so one failed logging attempt does not silence
    // later ones.
    tl_logging = false;
}

} // namespace

int Assert::handleFailedAssert(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    assertLogError(fileName, lineNumber, assertLogText(expr, msg));

    if (sm_failedAction == CONSOLE || sm_failedAction == INTERACTIVE)
    {
        if (!sm_handler) std::abort();
        return sm_handler->handleAssert(fileName, lineNumber, expr, msg);
    }

    if (sm_failedAction == THROW)
    {
        std::string desc;
        if (msg) desc += msg;
        if (expr) desc += std::string("\n\nAssertion: ") + expr;
        desc += "\n\nFile: ";
        if (fileName) desc += fileName;
        desc += "\nLine: ";
        if (lineNumber >= 0) desc += std::to_string(lineNumber);
        throw std::logic_error(desc);
    }

    return 0;
}

void Assert::setFailedAssertAction(FailedAction action)
{
    // Mapped before the comparison, so asking for INTERACTIVE while CONSOLE is set counts as no
    // change and keeps the handler.
    if (action == INTERACTIVE) action = CONSOLE;
    if (action == sm_failedAction) return;

    delete sm_handler;
    sm_handler = nullptr;
    sm_failedAction = action;
    if (action == CONSOLE) sm_handler = new internal::AssertHandlerConsole;
}

Assert::FailedAction Assert::failedAssertAction()
{
    return sm_failedAction;
}

const internal::AssertHandler* Assert::handler()
{
    return sm_handler;
}

namespace internal {

int AssertHandlerConsole::handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    reportToConsole(fileName, lineNumber, expr, msg);
    std::abort();
}

void AssertHandlerConsole::reportToConsole(const char* fileName, int lineNumber, const char* expr, const char* msg)
{
    std::string text = "Assertion failed:";
    if (expr) text += std::string(" (") + expr + ")";
    if (msg) text += std::string(" '") + msg + "'";
    if (expr || msg) text += ",";
    text += std::string(" file ") + (fileName ? fileName : "") + ", line " + std::to_string(lineNumber) + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void handleFailedAssertNoThrow(const char* fileName, int lineNumber, const char* expr, const char* msg) noexcept
{
    // THROW is handled here because an exception leaving a noexcept function would call
    // std::terminate. Under CONSOLE the call below still aborts; under CONTINUE it returns.
    if (Assert::failedAssertAction() == Assert::THROW)
    {
        assertLogError(fileName, lineNumber, assertLogText(expr, msg));
        return;
    }
    Assert::handleFailedAssert(fileName, lineNumber, expr, msg);
}

} // namespace internal
} // namespace zvl
