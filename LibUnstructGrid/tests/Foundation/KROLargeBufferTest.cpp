#include "Foundation/KROLargeBuffer.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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

// Large blocks are huge-page mappings where the build maps them (Linux
// without a sanitizer); those start on a 2 MB boundary, so every page of the
// block can be a huge one. Small blocks are never mapped. Either kind holds
// what is written to its first and last byte.
TEST(KRArrayBlocks, LargeBlocksStartOnHugePageBoundaries)
{
    const size_t uiHugePage = size_t(2) << 20;
    for (size_t uiBytes : {size_t(1000), (size_t(1) << 20) - 1, size_t(1) << 20, (size_t(9) << 20) + 3})
    {
        unsigned char* pubBlock = static_cast<unsigned char*>(KRAllocateArrayBlock(uiBytes));
        ASSERT_NE(nullptr, pubBlock);
        const bool bMapped = KRIsMappedArrayBlock(pubBlock);
        if (uiBytes < (size_t(1) << 20))
        {
            EXPECT_FALSE(bMapped) << uiBytes;
        }
        if (bMapped)
        {
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pubBlock) % uiHugePage) << uiBytes;
        }
        pubBlock[0] = 1;
        pubBlock[uiBytes - 1] = 2;
        EXPECT_EQ(1, pubBlock[0]);
        EXPECT_EQ(2, pubBlock[uiBytes - 1]);
        KRReleaseArrayBlock(pubBlock);
        EXPECT_FALSE(KRIsMappedArrayBlock(pubBlock));
    }
    KRReleaseArrayBlock(nullptr);
}

// A block taken again from the kept ones is resident (its pages were
// written before, so a write-ahead skips them), a fresh mapping and a heap
// block are not, and a released block is no longer either.
TEST(KRArrayBlocks, OnlyBlocksTakenAgainAreResident)
{
    const size_t uiBytes = size_t(9) << 20;
    unsigned char* pubFirst = static_cast<unsigned char*>(KRAllocateArrayBlock(uiBytes));
    ASSERT_NE(nullptr, pubFirst);
    const bool bMapped = KRIsMappedArrayBlock(pubFirst);
    std::memset(pubFirst, 1, uiBytes);
    KRReleaseArrayBlock(pubFirst);
    unsigned char* pubAgain = static_cast<unsigned char*>(KRAllocateArrayBlock(uiBytes));
    ASSERT_NE(nullptr, pubAgain);
    EXPECT_EQ(bMapped, KRIsResidentArrayBlock(pubAgain));
    KRWriteAhead ahead(pubAgain, uiBytes);
    ahead.Reach(uiBytes);
    std::memset(pubAgain, 2, uiBytes);
    KRReleaseArrayBlock(pubAgain);
    EXPECT_FALSE(KRIsResidentArrayBlock(pubAgain));
    unsigned char* pubSmall = static_cast<unsigned char*>(KRAllocateArrayBlock(1000));
    EXPECT_FALSE(KRIsResidentArrayBlock(pubSmall));
    KRReleaseArrayBlock(pubSmall);
    EXPECT_FALSE(KRIsResidentArrayBlock(nullptr));
}

// Mended: released blocks were kept mapped up to a sixteenth of the
// machine's memory, so a program that had let a model of millions of
// elements go kept 1.4 GB resident (16 GB on a batch node of 256 GB). At
// most 64 MB are kept now, whatever the machine: of five released blocks of
// 16 MB the four released last fill that exactly (where blocks are mapped;
// elsewhere the heap takes every block back), a block one huge page larger
// than it is given back at once, and a block of the size released is taken
// again from the kept ones.
TEST(KRArrayBlocks, ReleasedBlocksKeepAtMostSixtyFourMegabytes)
{
    const size_t uiCap = size_t(64) << 20;
    const size_t uiBlock = size_t(16) << 20;
    std::vector<unsigned char*> apBlocks;
    bool bMapped = false;
    for (int i = 0; i < 5; ++i)
    {
        unsigned char* pubBlock = static_cast<unsigned char*>(KRAllocateArrayBlock(uiBlock));
        ASSERT_NE(nullptr, pubBlock);
        pubBlock[0] = 1;
        pubBlock[uiBlock - 1] = 1;
        bMapped = KRIsMappedArrayBlock(pubBlock);
        apBlocks.push_back(pubBlock);
    }
    for (unsigned char* pubBlock : apBlocks)
        KRReleaseArrayBlock(pubBlock);
    EXPECT_EQ(bMapped ? uiCap : 0, KRKeptArrayBlockBytes());

    const size_t uiLarge = uiCap + (size_t(2) << 20);
    unsigned char* pubLarge = static_cast<unsigned char*>(KRAllocateArrayBlock(uiLarge));
    ASSERT_NE(nullptr, pubLarge);
    pubLarge[uiLarge - 1] = 1;
    KRReleaseArrayBlock(pubLarge);
    EXPECT_EQ(bMapped ? uiCap : 0, KRKeptArrayBlockBytes());

    unsigned char* pubAgain = static_cast<unsigned char*>(KRAllocateArrayBlock(uiBlock));
    ASSERT_NE(nullptr, pubAgain);
    EXPECT_EQ(bMapped, KRIsResidentArrayBlock(pubAgain));
    EXPECT_EQ(bMapped ? uiCap - uiBlock : 0, KRKeptArrayBlockBytes());
    KRReleaseArrayBlock(pubAgain);
    EXPECT_LE(KRKeptArrayBlockBytes(), uiCap);
}

// Arrays own buffers of new T[] as well as blocks of the helper: a release
// must free each the way it was obtained (the sanitizers check the pairing,
// and unmapping a heap buffer would crash).
TEST(KRArrayBlocks, ReleasesBuffersOfNewAsWell)
{
    for (size_t uiCount : {size_t(10), size_t(3) << 20})
    {
        int* piBuffer = new int[uiCount];
        piBuffer[uiCount - 1] = 5;
        EXPECT_FALSE(KRIsMappedArrayBlock(piBuffer));
        KRReleaseArrayBlock(piBuffer);
    }
}

// The large arrays of a loaded model live in the helper's blocks: an array's
// own buffer is mapped exactly when a block of its size is, and keeps its
// values while it grows past the size from which blocks are mapped.
TEST(KRArrayBlocks, LargeArraysUseTheHelpersBlocks)
{
    const int iNumItems = 3 << 20;
    void* pProbe = KRAllocateArrayBlock(sizeof(int) * static_cast<size_t>(iNumItems));
    const bool bMapped = KRIsMappedArrayBlock(pProbe);
    KRReleaseArrayBlock(pProbe);

    KRIntArray aiValues;
    for (int i = 0; i < iNumItems; ++i)
        aiValues.AddGrow(i * 7);
    EXPECT_EQ(bMapped, KRIsMappedArrayBlock(aiValues.GetDataPtr()));
    int iWrong = 0;
    for (int i = 0; i < iNumItems; ++i)
        iWrong += aiValues[i] != i * 7 ? 1 : 0;
    EXPECT_EQ(0, iWrong);

    // A buffer handed from one array to another goes with its kind.
    KRIntArray aiTaken;
    aiTaken.SetDataPtr(aiValues.StealData(), iNumItems);
    EXPECT_EQ(bMapped, KRIsMappedArrayBlock(aiTaken.GetDataPtr()));
    EXPECT_EQ(iNumItems * 7 - 7, aiTaken[iNumItems - 1]);
    aiTaken.Free();

    KRVector* pVectors = KRVectorArray::NewBuffer(size_t(1) << 20);
    ASSERT_NE(nullptr, pVectors);
    EXPECT_EQ(bMapped, KRIsMappedArrayBlock(pVectors));
    pVectors[(1 << 20) - 1] = KRVector(1, 2, 3);
    KRVectorArray aVectors;
    aVectors.SetDataPtr(pVectors, 1 << 20);
    EXPECT_EQ(KRVector(1, 2, 3), aVectors[(1 << 20) - 1]);
    EXPECT_EQ(nullptr, KRVectorArray::NewBuffer(static_cast<size_t>(-1) / 8));
}

// Preparing memory for writing is a hint about pages, never a write: the
// bytes of the range and around it keep their values, at any start within a
// page, for ranges shorter than a page, empty ones and none at all.
TEST(KRArrayBlocks, PreparingForWritingKeepsEveryByte)
{
    const size_t uiBytes = size_t(5) << 20;
    unsigned char* pubBlock = static_cast<unsigned char*>(KRAllocateArrayBlock(uiBytes));
    ASSERT_NE(nullptr, pubBlock);
    const auto fByte = [](size_t i) { return static_cast<unsigned char>((i * 7) % 251 + 1); };
    for (size_t i = 0; i < uiBytes; ++i)
        pubBlock[i] = fByte(i);
    struct Range
    {
        size_t uiFirst;
        size_t uiLength;
    };
    for (const Range& range : {Range{0, uiBytes}, Range{1, uiBytes - 1}, Range{4095, 4097}, Range{100, 10},
                               Range{uiBytes - 3, 3}, Range{7, 0}})
        KRPrepareForWriting(pubBlock + range.uiFirst, range.uiLength);
    KRPrepareForWriting(nullptr, 4096);
    size_t uiWrong = 0;
    for (size_t i = 0; i < uiBytes; ++i)
        uiWrong += pubBlock[i] != fByte(i) ? 1 : 0;
    EXPECT_EQ(0u, uiWrong);
    KRReleaseArrayBlock(pubBlock);
}

#if defined(__linux__)
// Which pages of a mapping are resident, one flag a page.
std::vector<bool> ResidentPages(void* pMapping, size_t uiBytes)
{
    const size_t uiPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> aubFlags((uiBytes + uiPage - 1) / uiPage);
    EXPECT_EQ(0, mincore(pMapping, uiBytes, aubFlags.data()));
    std::vector<bool> abResident;
    for (unsigned char ub : aubFlags)
        abResident.push_back((ub & 1) != 0);
    return abResident;
}

// Writing ahead prepares every page holding a byte of its range by the time
// the writes reach it, at least a piece (256 KiB) ahead and never beyond the
// range: the pages around it stay untouched. Where the kernel cannot
// prepare pages, nothing is prepared.
TEST(KRArrayBlocks, WritingAheadPreparesThePagesInsideTheRangeAsWritesReachThem)
{
    const size_t uiPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t uiMapped = size_t(4) << 20;
    void* pMapping = mmap(nullptr, uiMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, pMapping);
    unsigned char* pub = static_cast<unsigned char*>(pMapping);
    // The range: from 100 bytes into page 1 to 100 bytes into a later page.
    const size_t uiFirst = uiPage + 100;
    const size_t uiBytes = (size_t(3) << 20) + uiPage - 100 + 100;
    KRWriteAhead ahead(pub + uiFirst, uiBytes);
    KRPrepareForWriting(pub, uiPage);
    const bool bPrepares = ResidentPages(pMapping, uiMapped)[0];
    const size_t uiNumPages = uiMapped / uiPage;
    // Pages 1 (partly in the range) up to the page holding its last byte.
    const size_t uiFirstPage = 1;
    const size_t uiEndPage = (uiFirst + uiBytes) / uiPage + 1;
    const auto fExpect = [&](size_t uiPreparedEnd) {
        const std::vector<bool> abResident = ResidentPages(pMapping, uiMapped);
        size_t uiWrong = 0;
        for (size_t i = 1; i < uiNumPages; ++i)
        {
            const bool bExpected = bPrepares && i >= uiFirstPage && i < uiPreparedEnd;
            uiWrong += abResident[i] != bExpected ? 1 : 0;
        }
        return uiWrong;
    };
    EXPECT_EQ(0u, fExpect(0)) << "nothing before the first reach";
    ahead.Reach(1);
    const size_t uiPiece = (size_t(256) << 10) / uiPage;
    EXPECT_EQ(0u, fExpect(1 + uiPiece + 1)) << "a piece ahead, to a page boundary";
    ahead.Reach(uiPiece * uiPage);
    EXPECT_EQ(0u, fExpect(1 + uiPiece + 1)) << "writes within the prepared piece prepare nothing more";
    ahead.Reach(uiBytes / 2);
    // A jump further than a piece: up to the page boundary after the writes.
    EXPECT_EQ(0u, fExpect((uiFirst + uiBytes / 2 + uiPage - 1) / uiPage)) << "up to the writes";
    ahead.Reach(uiBytes + 12345);
    EXPECT_EQ(0u, fExpect(uiEndPage)) << "every page of the range, and none after it";
    munmap(pMapping, uiMapped);
}
#endif

} // namespace
