// Scratch blocks of helper threads, small and past the size mapped on its
// own: what a container grows through them keeps its values.

#include "Foundation/KROScratchAllocator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(KRScratchAllocator, BlocksOnBothSidesOfTheMappedSizeHoldWhatIsWritten)
{
    // The sizes step across the limit: a single byte, the last size below it, the limit itself,
    // and an odd size well beyond.
    for (size_t uiBytes : {size_t(1), kScratchMappedFrom - 1, kScratchMappedFrom, kScratchMappedFrom * 3 + 5})
    {
        SCOPED_TRACE(uiBytes);
        unsigned char* pubBlock = static_cast<unsigned char*>(KRAllocateScratch(uiBytes));
        ASSERT_NE(nullptr, pubBlock);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pubBlock) % alignof(std::max_align_t));
        std::memset(pubBlock, 0xA5, uiBytes);
        EXPECT_EQ(0xA5, pubBlock[0]);
        EXPECT_EQ(0xA5, pubBlock[uiBytes - 1]);
        // The release takes the byte count as well, so the caller has to keep the size it asked
        // for.
        KRReleaseScratch(pubBlock, uiBytes);
    }
    // Releasing null is accepted, even with a size past the limit.
    KRReleaseScratch(nullptr, kScratchMappedFrom);
}

TEST(KRScratchAllocator, AVectorGrownPastTheMappedSizeKeepsItsValues)
{
    std::vector<uint64_t, KRScratchAllocator<uint64_t>> values;
    // Ending at four times the limit makes the vector move its contents through several blocks,
    // from small ones to mapped ones.
    const size_t uiCount = kScratchMappedFrom / sizeof(uint64_t) * 4 + 3;
    for (size_t i = 0; i < uiCount; ++i)
        values.push_back(i * 2654435761u);
    ASSERT_EQ(uiCount, values.size());
    for (size_t i = 0; i < uiCount; i += 997)
        EXPECT_EQ(i * 2654435761u, values[i]);
    // The stride of 997 may step over the last element, so it is checked separately.
    EXPECT_EQ((uiCount - 1) * 2654435761u, values.back());
    // Swapping with an empty temporary hands it the storage, which is released at the end of the
    // statement; clear() would keep the capacity.
    std::vector<uint64_t, KRScratchAllocator<uint64_t>>().swap(values);
    EXPECT_TRUE(values.empty());
}

} // namespace
