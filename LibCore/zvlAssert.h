#pragma once

// Process-wide handling of failed preconditions. Every check of the kit goes
// through Assert::handleFailedAssert; what happens afterwards (continue, abort
// with a console report, throw std::logic_error) is one process-wide setting.
//
// Under the continue action the code after a failed check runs on, so checks
// on data that comes from files or hosts use ZVL_ASSERT_RETURN (or test the
// condition themselves) and leave with a failure value.

namespace zvl {

namespace internal { class AssertHandler; }

class Assert
{
public:
    enum FailedAction
    {
        CONTINUE = 0,
        CONSOLE = 1,
        INTERACTIVE = 2,   // accepted, stored as CONSOLE
        THROW = 3
    };

    static int handleFailedAssert(const char* fileName, int lineNumber, const char* expr, const char* msg);
    static void setFailedAssertAction(FailedAction action);
    static FailedAction failedAssertAction();

    // The installed handler (null under CONTINUE and THROW); exposed for tests.
    static const internal::AssertHandler* handler();

private:
    static FailedAction sm_failedAction;
    static internal::AssertHandler* sm_handler;
};

namespace internal {

class AssertHandler
{
public:
    virtual ~AssertHandler() {}
    virtual int handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg) = 0;
};

class AssertHandlerConsole : public AssertHandler
{
public:
    int handleAssert(const char* fileName, int lineNumber, const char* expr, const char* msg) override;
    static void reportToConsole(const char* fileName, int lineNumber, const char* expr, const char* msg);
};

// Reports a failure from a destructor or another place that must not throw:
// logs the "ASSERT: " line, and under the throw action goes on instead of
// throwing (a throw from a destructor would terminate the process).
void handleFailedAssertNoThrow(const char* fileName, int lineNumber, const char* expr, const char* msg) noexcept;

} // namespace internal
} // namespace zvl

#define ZVL_ASSERT(expr) \
    ((expr) ? (void)0 : (void)::zvl::Assert::handleFailedAssert(__FILE__, __LINE__, #expr, nullptr))

#define ZVL_ASSERT_MSG(expr, msg) \
    ((expr) ? (void)0 : (void)::zvl::Assert::handleFailedAssert(__FILE__, __LINE__, #expr, msg))

// Checks a condition but reports the given text instead of the spelled one:
// for conditions known by another text than the code that tests them (a sum
// written so that it cannot overflow, a name that differs between the places
// sharing the check).
#define ZVL_ASSERT_AS(expr, text) \
    ((expr) ? (void)0 : (void)::zvl::Assert::handleFailedAssert(__FILE__, __LINE__, text, nullptr))

#define ZVL_FAIL_MSG(msg) \
    ((void)::zvl::Assert::handleFailedAssert(__FILE__, __LINE__, nullptr, msg))

// Checks a condition; when it fails (and the action lets execution go on),
// returns the given value from the enclosing function. Use for conditions that
// data from outside can break. For void functions pass nothing after the comma:
// ZVL_ASSERT_RETURN(i < n, );
#define ZVL_ASSERT_RETURN(expr, ...) \
    do { if (!(expr)) { ::zvl::Assert::handleFailedAssert(__FILE__, __LINE__, #expr, nullptr); return __VA_ARGS__; } } while (0)

// For destructors and other noexcept places.
#define ZVL_ASSERT_NOTHROW(expr) \
    ((expr) ? (void)0 : ::zvl::internal::handleFailedAssertNoThrow(__FILE__, __LINE__, #expr, nullptr))
