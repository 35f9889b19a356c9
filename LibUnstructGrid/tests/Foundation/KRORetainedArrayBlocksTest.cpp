#include "Foundation/KRORetainedArrayBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Range = KRRetainedArrayBlocks::Range;
const size_t kMB = size_t(1) << 20;

bool SameRanges(const std::vector<Range>& a, const std::vector<Range>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].uiStart != b[i].uiStart || a[i].uiLength != b[i].uiLength) return false;
    return true;
}

// A released block is taken again by the next allocation it holds: the
// smallest that fits, cut to the length asked for (the tail is unmapped);
// an allocation that no kept block holds takes nothing.
TEST(KRRetainedArrayBlocks, TakesTheSmallestThatHoldsTheLength)
{
    KRRetainedArrayBlocks blocks(100 * kMB);
    std::vector<Range> toUnmap;
    blocks.Keep({0x10000000, 24 * kMB}, &toUnmap);
    blocks.Keep({0x20000000, 8 * kMB}, &toUnmap);
    blocks.Keep({0x30000000, 32 * kMB}, &toUnmap);
    EXPECT_TRUE(toUnmap.empty());
    EXPECT_EQ(64 * kMB, blocks.GetKeptBytes());

    const struct
    {
        size_t uiLength;
        bool bTaken;
        uintptr_t uiStart;
        std::vector<Range> tail;
    } cases[] = {
        {40 * kMB, false, 0, {}},
        {8 * kMB, true, 0x20000000, {}},
        {10 * kMB, true, 0x10000000, {{0x10000000 + 10 * kMB, 14 * kMB}}},
        {32 * kMB, true, 0x30000000, {}},
        {2 * kMB, false, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.uiLength);
        toUnmap.clear();
        Range block{0, 0};
        ASSERT_EQ(c.bTaken, blocks.Take(c.uiLength, &block, &toUnmap));
        if (!c.bTaken) continue;
        EXPECT_EQ(c.uiStart, block.uiStart);
        EXPECT_EQ(c.uiLength, block.uiLength);
        EXPECT_TRUE(SameRanges(c.tail, toUnmap));
    }
    EXPECT_EQ(0u, blocks.GetKeptBytes());
    EXPECT_EQ(0u, blocks.GetNumKept());
}

// The cap holds: keeping a block beyond it unmaps the oldest kept blocks
// first, as many as needed; a block larger than the cap is not kept at all,
// and a block that fills the cap exactly is.
TEST(KRRetainedArrayBlocks, CapUnmapsTheOldestFirst)
{
    KRRetainedArrayBlocks blocks(20 * kMB);
    std::vector<Range> toUnmap;
    blocks.Keep({0x1000000, 6 * kMB}, &toUnmap);
    blocks.Keep({0x2000000, 6 * kMB}, &toUnmap);
    blocks.Keep({0x3000000, 6 * kMB}, &toUnmap);
    EXPECT_TRUE(toUnmap.empty());

    blocks.Keep({0x4000000, 10 * kMB}, &toUnmap);
    EXPECT_TRUE(SameRanges({{0x1000000, 6 * kMB}, {0x2000000, 6 * kMB}}, toUnmap));
    EXPECT_EQ(16 * kMB, blocks.GetKeptBytes());

    toUnmap.clear();
    blocks.Keep({0x5000000, 21 * kMB}, &toUnmap);
    EXPECT_TRUE(SameRanges({{0x5000000, 21 * kMB}}, toUnmap));
    EXPECT_EQ(16 * kMB, blocks.GetKeptBytes());

    toUnmap.clear();
    blocks.Keep({0x6000000, 20 * kMB}, &toUnmap);
    EXPECT_TRUE(SameRanges({{0x3000000, 6 * kMB}, {0x4000000, 10 * kMB}}, toUnmap));
    EXPECT_EQ(20 * kMB, blocks.GetKeptBytes());
    EXPECT_EQ(1u, blocks.GetNumKept());

    // Without a cap nothing is kept.
    KRRetainedArrayBlocks none(0);
    toUnmap.clear();
    none.Keep({0x7000000, 2 * kMB}, &toUnmap);
    EXPECT_TRUE(SameRanges({{0x7000000, 2 * kMB}}, toUnmap));
    EXPECT_EQ(0u, none.GetNumKept());
}

} // namespace
