#pragma once

// Test helpers around failed assertions, shared by the component tests:
// a component initialized so that failed assertions throw, a check of which
// assertion refused a call, and a scope in which failed assertions let the
// call go on while their log lines are kept.

#include "LogTestSupport.h"
#include "qlnInstance.h"
#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace asserttest {

// Initializes the component with failed assertions throwing.
template <class ComponentT>
void initializeThrowingComponent()
{
    qln::InitializationOptions options;
    options.setFailedAssertAction(qln::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    qln::Instance instance(options);
    ASSERT_TRUE(ComponentT::initialize(&instance));
}

// Where the expected message must stand in the assertion's text.
enum class MessagePlace
{
    AtStart,
    Anywhere
};

// Runs the call and checks that it failed the assertion with this condition
// and (when given) this message.
inline void expectAssertRefused(const std::function<void()>& call, const char* condition, const char* message,
                                MessagePlace place)
{
    try
    {
        call();
        ADD_FAILURE() << "no assertion failed; expected " << (condition ? condition : "") << " / "
                      << (message ? message : "");
    }
    catch (const std::logic_error& e)
    {
        const std::string what = e.what();
        if (condition)
        {
            EXPECT_NE(std::string::npos, what.find(std::string("Assertion: ") + condition)) << what;
        }
        if (message)
        {
            if (place == MessagePlace::AtStart)
                EXPECT_EQ(0u, what.find(message)) << what;
            else
                EXPECT_NE(std::string::npos, what.find(message)) << what;
        }
    }
}

// Failed assertions go on; their "ASSERT: " lines are collected.
class ContinueOnAssert
{
public:
    ContinueOnAssert() : m_capture("qln.zvl") { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }

    std::vector<std::string> lines() const { return m_capture.messages(); }
    size_t count() const { return m_capture.events().size(); }
    // How many lines name this text (a condition or a message).
    size_t countOf(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    logtest::CaptureAllLevels m_capture;
};

} // namespace asserttest
