#include "Foundation/KROLargeBuffer.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cstring>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>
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

// A range of a megabyte or more whose last page is resident counts as
// written before and is prepared not at all; one byte shorter, its pages are
// prepared as the writes reach them.
TEST(KRArrayBlocks, RangesResidentAtTheirEndFromAMegabyteAreNotPrepared)
{
    const size_t uiPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t uiCheckedFrom = size_t(1) << 20;
    struct Case
    {
        size_t uiBytes;
        bool bPrepared;
    };
    for (const Case& c : {Case{uiCheckedFrom - 1, true}, Case{uiCheckedFrom, false}})
    {
        const size_t uiMapped = uiCheckedFrom + uiPage;
        void* pMapping = mmap(nullptr, uiMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(MAP_FAILED, pMapping);
        unsigned char* pub = static_cast<unsigned char*>(pMapping);
        KRPrepareForWriting(pub + uiCheckedFrom, 1);
        const bool bPrepares = ResidentPages(pMapping, uiMapped)[uiCheckedFrom / uiPage];
        // The range ends in the page before the one just prepared: written
        // there first.
        unsigned char* pubBegin = pub + uiCheckedFrom - c.uiBytes;
        pubBegin[c.uiBytes - 1] = 9;
        {
            KRWriteAhead ahead(pubBegin, c.uiBytes);
            ahead.ReachEnd();
        }
        const std::vector<bool> abResident = ResidentPages(pMapping, uiMapped);
        size_t uiResident = 0;
        for (size_t i = 0; i + 1 < uiCheckedFrom / uiPage; ++i)
            uiResident += abResident[i] ? 1 : 0;
        EXPECT_EQ(bPrepares && c.bPrepared ? uiCheckedFrom / uiPage - 1 : 0, uiResident) << c.uiBytes;
        munmap(pMapping, uiMapped);
    }
}

// A long fresh range (from 4 MB on) is prepared by helper threads as well,
// wherever there is a second core and the kernel prepares pages: by the
// time the writes reach the end every page holding a byte of the range is
// resident, still zero, no page around the range is touched, and the
// helpers have stopped. One byte shorter, the writer prepares alone.
TEST(KRArrayBlocks, LongFreshRangesArePreparedByHelpersWithinTheRange)
{
    const size_t uiPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t uiHelpedFrom = size_t(4) << 20;
    const size_t uiMapped = uiHelpedFrom + (size_t(4) << 20);
    void* pMapping = mmap(nullptr, uiMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, pMapping);
    unsigned char* pub = static_cast<unsigned char*>(pMapping);
    KRPrepareForWriting(pub, uiPage);
    const bool bPrepares = ResidentPages(pMapping, uiMapped)[0];
    // Helpers need a second core that this process may run on.
    cpu_set_t aCpus;
    CPU_ZERO(&aCpus);
    const bool bSecondCore = sched_getaffinity(0, sizeof(aCpus), &aCpus) == 0 ? CPU_COUNT(&aCpus) > 1
                                                                              : std::thread::hardware_concurrency() > 1;
    const bool bHelped = bPrepares && bSecondCore;
    {
        KRWriteAhead alone(pub + uiPage, uiHelpedFrom - 1);
        EXPECT_EQ(0, alone.GetNumHelpers());
    }
    // From 100 bytes into page 2, exactly the helped length.
    const size_t uiFirst = 2 * uiPage + 100;
    const size_t uiBytes = uiHelpedFrom;
    KRWriteAhead ahead(pub + uiFirst, uiBytes);
    EXPECT_EQ(bHelped, ahead.GetNumHelpers() > 0);
    EXPECT_LE(ahead.GetNumHelpers(), 3);
    for (size_t uiDone = 0; uiDone < uiBytes; uiDone += size_t(3) << 20)
        ahead.Reach(std::min(uiBytes, uiDone + (size_t(3) << 20)));
    EXPECT_EQ(0, ahead.GetNumHelpers()) << "the helpers stop once the writes reach the end";
    const std::vector<bool> abResident = ResidentPages(pMapping, uiMapped);
    const size_t uiEndPage = (uiFirst + uiBytes + uiPage - 1) / uiPage;
    size_t uiWrong = 0;
    for (size_t i = 1; i < abResident.size(); ++i)
        uiWrong += abResident[i] != (bPrepares && i >= 2 && i < uiEndPage) ? 1 : 0;
    EXPECT_EQ(0u, uiWrong);
    size_t uiNonZero = 0;
    for (size_t i = uiFirst; i < uiFirst + uiBytes; ++i)
        uiNonZero += pub[i] != 0 ? 1 : 0;
    EXPECT_EQ(0u, uiNonZero);
    munmap(pMapping, uiMapped);
}

// Helpers only prepare: while they run ahead over fresh pages, a writer's
// bytes keep their values, the bytes not yet written stay zero and those
// around the range keep theirs, for a writer that goes to the end and for
// one that stops half-way (the helpers stop with the object). A write-ahead
// moved keeps its helpers; one assigned over stops its own.
TEST(KRArrayBlocks, HelpersChangeNoByteAndStopWithTheirWriteAhead)
{
    const size_t uiBytes = size_t(18) << 20;
    const size_t uiMargin = size_t(1) << 20;
    const size_t uiMapped = uiBytes + 2 * uiMargin;
    const auto fByte = [](size_t i) { return static_cast<unsigned char>((i * 13) % 251 + 1); };
    for (const size_t uiStop : {uiBytes, uiBytes / 2 + 12345})
    {
        void* pMapping = mmap(nullptr, uiMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(MAP_FAILED, pMapping);
        unsigned char* pub = static_cast<unsigned char*>(pMapping);
        std::memset(pub, 0x5a, uiMargin);
        std::memset(pub + uiMargin + uiBytes, 0x5a, uiMargin);
        unsigned char* pubRange = pub + uiMargin;
        {
            KRWriteAhead first(pubRange, uiBytes);
            KRWriteAhead ahead(std::move(first));
            EXPECT_EQ(0, first.GetNumHelpers());
            for (size_t uiDone = 0; uiDone < uiStop; uiDone += size_t(1) << 20)
            {
                const size_t uiEnd = std::min(uiStop, uiDone + (size_t(1) << 20));
                ahead.Reach(uiEnd);
                for (size_t i = uiDone; i < uiEnd; ++i)
                    pubRange[i] = fByte(i);
            }
        }
        size_t uiWrong = 0;
        for (size_t i = 0; i < uiMapped; ++i)
        {
            const bool bMargin = i < uiMargin || i >= uiMargin + uiBytes;
            const unsigned char ubExpected = bMargin ? 0x5a : i - uiMargin < uiStop ? fByte(i - uiMargin) : 0;
            uiWrong += pub[i] != ubExpected ? 1 : 0;
        }
        EXPECT_EQ(0u, uiWrong) << uiStop;
        munmap(pMapping, uiMapped);
    }
    std::vector<unsigned char> aubBytes(uiBytes, 1);
    KRWriteAhead ahead(aubBytes.data(), uiBytes);
    ahead = KRWriteAhead(aubBytes.data(), uiBytes / 2);
    ahead.ReachEnd();
    EXPECT_EQ(0, ahead.GetNumHelpers());
    EXPECT_EQ(1, aubBytes[uiBytes - 1]);
}

// What a process holds resident now, in bytes (-1 where it cannot tell).
long long ResidentBytes()
{
    long long llKiB = -1;
    if (std::FILE* pFile = std::fopen("/proc/self/status", "r"))
    {
        char acLine[256];
        while (std::fgets(acLine, sizeof(acLine), pFile))
            if (std::sscanf(acLine, "VmRSS: %lld kB", &llKiB) == 1)
                break;
        std::fclose(pFile);
    }
    return llKiB < 0 ? -1 : llKiB * 1024;
}

// Big arrays in fresh blocks and in blocks taken again: an array grown by
// SetAtGrow reads zero up to its last item, though the kept block it may
// take was written before; a copy of a 72 MB array (prepared a piece ahead,
// with helpers) equals its source, and so does a copy within an array whose
// ranges overlap. Once they are released, at most the 64 MB cap of blocks is
// kept, and where blocks are mapped the process holds no more than that
// (and a little heap) over what it held before.
TEST(KRArrayBlocks, BigArraysAreZeroedCopiedAndGivenBack)
{
    const long long llBefore = ResidentBytes();
    void* pDirty = KRAllocateArrayBlock(size_t(60) << 20);
    std::memset(pDirty, 0xab, size_t(60) << 20);
    KRReleaseArrayBlock(pDirty);
    bool bMapped = false;
    for (const int iNumItems : {6 << 20, 18 << 20})
    {
        KRIntArray aiZeroed;
        aiZeroed.SetAtGrow(iNumItems - 1, 7);
        ASSERT_EQ(iNumItems, aiZeroed.GetNumItems());
        bMapped = bMapped || KRIsMappedArrayBlock(aiZeroed.GetDataPtr());
        if (iNumItems == (6 << 20))
        {
            EXPECT_EQ(KRIsMappedArrayBlock(aiZeroed.GetDataPtr()), KRIsResidentArrayBlock(aiZeroed.GetDataPtr()))
                << "the first array takes the block written before";
        }
        const int* pi = aiZeroed.GetDataPtr();
        int iNonZero = 0;
        for (int i = 0; i < iNumItems - 1; ++i)
            iNonZero += pi[i] != 0 ? 1 : 0;
        EXPECT_EQ(0, iNonZero) << iNumItems;
        EXPECT_EQ(7, pi[iNumItems - 1]);
        int* piValues = aiZeroed.GetDataPtr();
        for (int i = 0; i < iNumItems; ++i)
            piValues[i] = i ^ 0x3c3c;
        KRIntArray aiCopy;
        aiCopy.CopyData(aiZeroed.GetDataPtr(), iNumItems);
        int iWrong = 0;
        for (int i = 0; i < iNumItems; ++i)
            iWrong += aiCopy[i] != (i ^ 0x3c3c) ? 1 : 0;
        EXPECT_EQ(0, iWrong) << iNumItems;
        // Overlapping: items 1 .. n-1 move down by one.
        aiCopy.Delete(0);
        iWrong = 0;
        for (int i = 0; i < iNumItems - 1; ++i)
            iWrong += aiCopy[i] != ((i + 1) ^ 0x3c3c) ? 1 : 0;
        EXPECT_EQ(0, iWrong) << iNumItems;
    }
    EXPECT_LE(KRKeptArrayBlockBytes(), size_t(64) << 20);
    const long long llAfter = ResidentBytes();
    if (bMapped && llBefore > 0 && llAfter > 0)
    {
        EXPECT_LE(llAfter - llBefore, (80LL << 20)) << "resident after the release";
    }
}
#endif

} // namespace
