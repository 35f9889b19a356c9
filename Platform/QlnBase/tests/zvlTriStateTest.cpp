/*
 * Pins the numbers behind the states: true is 1, false is 2.
 */
#include "zvlTriState.h"

#include <gtest/gtest.h>

namespace {

TEST(TriState, TriStateValues)
{
    EXPECT_EQ(static_cast<int>(zvl::TriState(0)), 0);
    EXPECT_EQ(static_cast<int>(zvl::TS_TRUE), 1);
    EXPECT_EQ(static_cast<int>(zvl::TS_FALSE), 2);
}

} // namespace
