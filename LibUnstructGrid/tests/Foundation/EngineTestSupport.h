#pragma once

#include "zvlAssert.h"
#include "QlnTestSupport.h"


namespace krtest {

// Runs a block under the continue action, so the code after a failed
// assertion can be observed; restores the throw action of the test main.
struct ContinueOnAssert
{
    ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

// Tests of locale-independent number reading run under a decimal-comma
// locale (see qlntest::DecimalCommaLocale).
using qlntest::DecimalCommaLocale;

} // namespace krtest
