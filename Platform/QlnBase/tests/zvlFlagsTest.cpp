/*
 * Checks a set of enum flags kept as bits, both changed in place and combined by operators.
 */
#include "zvlFlags.h"

#include <gtest/gtest.h>

namespace {

enum class Side
{
    LEFT = 1,
    RIGHT = 2,
    TOP = 4
};

TEST(Flags, HoldsTheBitsOfTheFlagsSetAndCleared)
{
    zvl::Flags<Side> flags;
    EXPECT_TRUE(flags.isEmpty());
    EXPECT_FALSE(flags.testFlag(Side::LEFT));

    // set returns the flags object, so calls chain; 1 and 4 together give 5.
    flags.set(Side::LEFT).set(Side::TOP);
    EXPECT_EQ(5u, flags.bits());
    EXPECT_TRUE(flags.testFlag(Side::LEFT));
    EXPECT_FALSE(flags.testFlag(Side::RIGHT));
    EXPECT_TRUE(flags.testFlag(Side::TOP));

    flags.set(Side::LEFT, false);
    EXPECT_EQ(4u, flags.bits());
    EXPECT_TRUE(flags.any());

    const zvl::Flags<Side> both = zvl::Flags<Side>(Side::LEFT) | Side::RIGHT;
    EXPECT_EQ(3u, both.bits());
    // 3 & 6 leaves bit 2, the one flag the two sets share.
    EXPECT_EQ(zvl::Flags<Side>(Side::RIGHT), both & zvl::Flags<Side>::fromBits(6));
    EXPECT_NE(both, zvl::Flags<Side>::fromBits(1));
}

} // namespace
