#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace krtest {

// Runs the call under the throw action of the test main and checks that it
// fails the assertion with the given condition text.
template <class Fn>
void ExpectAssert(Fn fn, std::string const& expr)
{
    try
    {
        fn();
        ADD_FAILURE() << "no assertion for " << expr;
    }
    catch (std::logic_error const& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Assertion: " + expr)) << e.what();
    }
}

} // namespace krtest
