#pragma once

#include "zvlAssert.h"

namespace krtest {

// Runs a block under the continue action, so the code after a failed
// assertion can be observed; restores the throw action of the test main.
struct ContinueOnAssert
{
    ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
};

} // namespace krtest
