#pragma once

// Shared set-up of the geometry component tests: the component initialized
// once per process (failed assertions throw, as the test main sets), checks
// of which assertion refused a call, and a scope in which failed assertions
// let the call go on while their log lines are kept.

#include "LogTestSupport.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnInstance.h"
#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace geotest {

inline void initializeComponent()
{
    qln::InitializationOptions options;
    options.setFailedAssertAction(qln::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION);
    qln::Instance instance(options);
    ASSERT_TRUE(qln::geo::GeometryComponent::initialize(&instance));
}

// Runs the call and checks that it failed the assertion with this condition
// and (when given) this message.
inline void expectAssert(const std::function<void()>& call, const char* condition, const char* message)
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
            EXPECT_EQ(0u, what.find(message)) << what;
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

class GeoTest : public ::testing::Test
{
protected:
    void SetUp() override { initializeComponent(); }
};

} // namespace geotest
