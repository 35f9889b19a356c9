/*
 * Exercises the assertion handler under its throw, continue and console actions, and checks both
 * the text it throws and the event it logs. The chosen action is shared by the whole process, so
 * tests that change it hold an ActionGuard, whose destructor puts THROW back; the other tests
 * count on THROW being in force when they start. thrownText turns a thrown std::logic_error into a
 * string to compare. Log tests place a CaptureLogger on "qln.zvl" first and then read the events
 * it collected.
 */
#include "zvlAssert.h"

#include "LogTestSupport.h"
#include "zvlLogEvent.h"
#include "zvlString.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Restores the throw action the test main sets, whatever a test changed.
struct ActionGuard
{
    // Runs on early exits too, such as a failing ASSERT_NE, so the next test does not inherit
    // CONTINUE or CONSOLE.
    ~ActionGuard() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

std::string thrownText(const char* file, int line, const char* expr, const char* msg)
{
    // A handler that returns yields "<no throw>", which matches none of the expected texts and so
    // fails the comparison.
    try
    {
        zvl::Assert::handleFailedAssert(file, line, expr, msg);
    }
    catch (const std::logic_error& e)
    {
        return e.what();
    }
    return "<no throw>";
}

} // namespace

TEST(Assert, ThrowActionDescribesTheFailure)
{
    struct Case { const char* file; int line; const char* expr; const char* msg; const char* expected; };
    const Case cases[] = {
        {"a.cpp", 12, "x > 0", "bad x", "bad x\n\nAssertion: x > 0\n\nFile: a.cpp\nLine: 12"},
        {"a.cpp", 7, "x > 0", nullptr, "\n\nAssertion: x > 0\n\nFile: a.cpp\nLine: 7"},
        {"a.cpp", -1, nullptr, "m", "m\n\nFile: a.cpp\nLine: "},
        {nullptr, 0, nullptr, nullptr, "\n\nFile: \nLine: 0"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, thrownText(c.file, c.line, c.expr, c.msg));
    }
}

TEST(Assert, ContinueActionReturnsZero)
{
    ActionGuard guard;
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    EXPECT_EQ(nullptr, zvl::Assert::handler());
    EXPECT_EQ(0, zvl::Assert::handleFailedAssert("f.cpp", 1, "x", nullptr));
}

TEST(Assert, InteractiveIsStoredAsConsoleAndKeepsHandler)
{
    ActionGuard guard;
    zvl::Assert::setFailedAssertAction(zvl::Assert::INTERACTIVE);
    EXPECT_EQ(zvl::Assert::CONSOLE, zvl::Assert::failedAssertAction());
    const zvl::internal::AssertHandler* first = zvl::Assert::handler();
    // Without this check two null handlers would compare equal below and prove nothing.
    ASSERT_NE(nullptr, first);
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONSOLE);
    EXPECT_EQ(first, zvl::Assert::handler());
}

TEST(Assert, ReturnMacroLeavesWithFailureValueUnderContinue)
{
    ActionGuard guard;
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    // Under CONTINUE the failed check falls through to the macro's return: f(-3) gives -1, not -6,
    // while f(3) passes the check and gives 6.
    auto f = [](int i) -> int { ZVL_ASSERT_RETURN(i >= 0, -1); return i * 2; };
    EXPECT_EQ(-1, f(-3));
    EXPECT_EQ(6, f(3));
}

TEST(Assert, GivenTextMacroReportsItsTextOnlyOnFailure)
{
    // With 5 the first condition is 5 <= 6 and holds, the second is 5 <= 2 and fails; the text is
    // a rearranged form of the condition and is reported as given.
    const int iCount = 5;
    EXPECT_NO_THROW(ZVL_ASSERT_AS(iCount <= 8 - 2, "(2 + iCount) <= 8"));
    try
    {
        ZVL_ASSERT_AS(iCount <= 4 - 2, "(2 + iCount) <= 4");
        // Reached when the macro does not throw; without it the test would pass with nothing
        // checked.
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::logic_error& e)
    {
        const std::string sWhat = e.what();
        EXPECT_NE(std::string::npos, sWhat.find("Assertion: (2 + iCount) <= 4\n")) << sWhat;
        EXPECT_NE(std::string::npos, sWhat.find("AssertTest.cpp")) << sWhat;
    }
}

// Pins a mended fault: assertions in destructors threw under the throw action; they log and go on.
TEST(Assert, NoThrowFormDoesNotThrowUnderThrowAction)
{
    EXPECT_NO_THROW(ZVL_ASSERT_NOTHROW(1 == 2));
    EXPECT_THROW(ZVL_ASSERT(1 == 2), std::logic_error);
}

TEST(AssertDeathTest, ConsoleActionReportsAndAborts)
{
    ActionGuard guard;
    // The block runs in a child process whose stderr is matched against the pattern, so the abort
    // does not end this test program.
    EXPECT_DEATH(
        {
            zvl::Assert::setFailedAssertAction(zvl::Assert::CONSOLE);
            zvl::Assert::handleFailedAssert("f.cpp", 9, nullptr, "only msg");
        },
        "Assertion failed: 'only msg', file f.cpp, line 9");
}

TEST(Assert, LogsAssertLineAsErrorOnQlnZvl)
{
    struct Case { const char* expr; const char* msg; const char* expected; };
    const Case cases[] = {
        {"x > 0", nullptr, "ASSERT:  (x > 0)"},
        {nullptr, "only msg", "ASSERT:  'only msg'"},
        {"x > 0", "bad x", "ASSERT:  (x > 0) 'bad x'"},
        {nullptr, nullptr, "ASSERT: "},
        {"c == '\xE9'", nullptr, "ASSERT:  (c == '\xE9')"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so that the count of events starts again at zero.
        logtest::CaptureLogger capture("qln.zvl");
        EXPECT_THROW(zvl::Assert::handleFailedAssert("src/dir/a.cpp", 12, c.expr, c.msg), std::logic_error);
        ASSERT_EQ(1u, capture.events().size());
        const zvl::LogEvent& e = capture.events()[0];
        EXPECT_EQ(zvl::String(c.expected), e.message());
        EXPECT_EQ(zvl::String("qln.zvl"), e.source());
        EXPECT_EQ(zvl::Logger::LL_ERROR, e.level());
        EXPECT_STREQ("src/dir/a.cpp", e.location().fileName());
        // The handler is given a file and a line but no function, so both function names read as
        // empty strings.
        EXPECT_STREQ("", e.location().functionName());
        EXPECT_STREQ("", e.location().shortFunctionName());
        EXPECT_EQ(12, e.location().lineNumber());
    }
}

TEST(Assert, LogsUnderEveryActionAndFromNoThrowForm)
{
    logtest::CaptureLogger capture("qln.zvl");
    {
        // The guard ends with this inner scope: the first report runs under CONTINUE, the no-throw
        // form below under THROW.
        ActionGuard guard;
        zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
        zvl::Assert::handleFailedAssert("f.cpp", 1, "a", nullptr);
    }
    ZVL_ASSERT_NOTHROW(1 == 2);
    ASSERT_EQ(2u, capture.events().size());
    EXPECT_EQ(zvl::String("ASSERT:  (a)"), capture.events()[0].message());
    EXPECT_EQ(zvl::String("ASSERT:  (1 == 2)"), capture.events()[1].message());
}

TEST(Assert, ConsoleLineOfTheAssertLog)
{
    testing::internal::CaptureStderr();
    EXPECT_THROW(zvl::Assert::handleFailedAssert("src/dir/a.cpp", 12, "x > 0", nullptr), std::logic_error);
    EXPECT_EQ("ERROR: ASSERT:  (x > 0)\n        -file: a.cpp(12)\n", testing::internal::GetCapturedStderr());
}
