#include "KROLargeBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Sizes below and above the size from which blocks are mapped: both hold
// every item written, and a new allocation replaces the old one.
TEST(KRLargeBuffer, HoldsWhatIsWrittenAtEverySize)
{
    for (size_t uiCount : {size_t(1), size_t(1000), size_t(3) << 20})
    {
        KRLargeBuffer<uint32_t> buffer;
        ASSERT_TRUE(buffer.Allocate(uiCount));
        ASSERT_EQ(uiCount, buffer.Size());
        for (size_t i = 0; i < uiCount; ++i)
            buffer[i] = static_cast<uint32_t>(i * 2654435761u);
        size_t uiWrong = 0;
        for (size_t i = 0; i < uiCount; ++i)
            uiWrong += buffer.Get()[i] != static_cast<uint32_t>(i * 2654435761u) ? 1 : 0;
        EXPECT_EQ(0u, uiWrong) << uiCount;
        ASSERT_TRUE(buffer.Allocate(7));
        EXPECT_EQ(7u, buffer.Size());
    }
}

TEST(KRLargeBuffer, EmptyAndImpossibleSizesHoldNothing)
{
    KRLargeBuffer<double> buffer;
    EXPECT_TRUE(buffer.Allocate(0));
    EXPECT_EQ(nullptr, buffer.Get());
    EXPECT_FALSE(buffer.Allocate(static_cast<size_t>(-1) / 4));
    EXPECT_EQ(nullptr, buffer.Get());
    EXPECT_EQ(0u, buffer.Size());
}

TEST(KRLargeBuffer, AdviceLeavesTheContentsAlone)
{
    std::vector<int> values(size_t(6) << 20, 0);
    for (size_t i = 0; i < values.size(); i += 4096)
        values[i] = static_cast<int>(i);
    KRAdviseLargeBlock(values.data(), values.size() * sizeof(int));
    KRAdviseLargeBlock(nullptr, 0);
    for (size_t i = 0; i < values.size(); i += 4096)
        ASSERT_EQ(static_cast<int>(i), values[i]);
}

} // namespace
