#include "zvlConstants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Constants, UndefinedMarkersAreTheLargestValues)
{
    EXPECT_EQ(zvl::UNDEFINED_UINT, 0xFFFFFFFFu);
    EXPECT_EQ(zvl::UNDEFINED_SIZE_T, std::numeric_limits<size_t>::max());
}

} // namespace
