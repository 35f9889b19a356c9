#pragma once

// Shared set-up of the geometry component tests: the component initialized
// once per process (failed assertions throw, as the test main sets), checks
// of which assertion refused a call, and a scope in which failed assertions
// let the call go on while their log lines are kept.

#include "AssertTestSupport.h"
#include "qlnGeoGeometryComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace geotest {

inline void initializeComponent() { asserttest::initializeThrowingComponent<qln::geo::GeometryComponent>(); }

// Runs the call and checks that it failed the assertion with this condition
// and (when given) this message.
inline void expectAssert(const std::function<void()>& call, const char* condition, const char* message)
{
    asserttest::expectAssertRefused(call, condition, message, asserttest::MessagePlace::AtStart);
}

using asserttest::ContinueOnAssert;

class GeoTest : public ::testing::Test
{
protected:
    void SetUp() override { initializeComponent(); }
};

} // namespace geotest
