/*
 * Checks conversion between float and byte colours with four components, and that alpha defaults
 * to opaque.
 */
#include "zvlColor4.h"

#include <gtest/gtest.h>

namespace {

TEST(Color4, ColorConversions)
{
    struct Case { float value; unsigned char byte; };
    // Conversion to bytes cuts off the fraction: 0.5 * 255 = 127.5 gives 127, and 254.7 gives 254.
    const Case cases[] = { { 0.0f, 0 }, { 1.0f, 255 }, { 0.5f, 127 }, { 0.999f, 254 } };
    for (const Case& c : cases)
    {
        const zvl::Color4ub b(zvl::Color4f(c.value, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(b.r(), c.byte) << c.value;
        EXPECT_EQ(b.a(), 255);
    }
    const zvl::Color4f f(zvl::Color4ub(255, 0, 51, 255));
    EXPECT_EQ(f, zvl::Color4f(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(zvl::Color4f().a(), 1.0f);
    EXPECT_EQ(zvl::Color4ub().a(), 255);
}

} // namespace
