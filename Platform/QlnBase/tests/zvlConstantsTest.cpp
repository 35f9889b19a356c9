/*
 * Pins the values that mark a number or vector as undefined.
 */
#include "zvlConstants.h"
#include "zvlVector2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Constants, UndefinedMarkersAreTheLargestValues)
{
    EXPECT_EQ(zvl::UNDEFINED_UINT, 0xFFFFFFFFu);
    EXPECT_EQ(zvl::UNDEFINED_SIZE_T, std::numeric_limits<size_t>::max());
    EXPECT_EQ(zvl::UNDEFINED_DOUBLE, std::numeric_limits<double>::max());
    // The marker is about 1.8e308, so it exceeds the threshold of 1e308 and can be told by a
    // greater-than test, without relying on exact equality.
    EXPECT_LT(zvl::UNDEFINED_DOUBLE_THRESHOLD, zvl::UNDEFINED_DOUBLE);
    EXPECT_EQ(zvl::UNDEFINED_DOUBLE_THRESHOLD, 1e308);
    EXPECT_EQ(zvl::Vec2f(std::numeric_limits<float>::max(), std::numeric_limits<float>::max()),
              zvl::Vec2f::UNDEFINED);
    EXPECT_EQ(zvl::Vec2d(std::numeric_limits<double>::max(), std::numeric_limits<double>::max()),
              zvl::Vec2d::UNDEFINED);
}

} // namespace
