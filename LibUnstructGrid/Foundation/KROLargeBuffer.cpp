// Blocks for arrays of plain values: on Linux, from a megabyte on, an
// anonymous mapping trimmed to start and end on 2 MB boundaries, so that
// every page of the block could be a huge page (kArrayBlocksUseHugePages
// says why they are not advised so); else operator new[]. An advice the
// kernel refuses (huge pages switched off) leaves an ordinary mapping, which
// is still correct.
// Released mappings are kept for the next allocations, up to a small fixed
// cap (KRORetainedArrayBlocks.h says why), so that what is released and
// asked for again while a model lives is memory the process has written
// before, and a released model leaves no more than the cap behind.
//
// Arrays are handed buffers of new T[] too, so a release must tell the two
// kinds apart without a size: mapped blocks start on a 2 MB boundary and are
// listed with their lengths; a pointer that is not so aligned never needs
// the list, and one that is but is not listed came from operator new[].

#include "Foundation/KROLargeBuffer.h"
#include "Foundation/KROProcessCores.h"
#include "Foundation/KRORetainedArrayBlocks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KR_ARRAY_BLOCKS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define KR_ARRAY_BLOCKS_SANITIZED 1
#endif
#endif

#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(KR_ARRAY_BLOCKS_SANITIZED)
#define KR_ARRAY_BLOCKS_MAPPED 1
#endif

#if defined(KR_ARRAY_BLOCKS_MAPPED)
namespace {

// Whether large mappings are advised for huge pages. What a cold load pays
// over a warm one is the first write of fresh memory, and that cost is the
// kernel's handling of each fresh 4 KiB page, not its zeroing: on the
// virtual machines the kit is benchmarked on (FreshPagesBench, 230 MB, about
// what the 10 states of the 1M-hexahedron model take, a shared machine at
// load 8), a byte written to each fresh page took 80 to 85 ms (1.4 us a
// page), the same pages made ready by one MADV_POPULATE_WRITE 66 to 79 ms,
// while zeroing the 230 MB once they were resident took 21 to 26 ms; no
// fault waited for memory to be compacted (compact_stall stayed 0). With
// huge pages the faults are 512 times fewer: 24 to 27 ms for the 230 MB when
// the system had them at hand, but 206 ms in one of three fresh processes,
// whose first huge pages the system had to get from its host first. At the
// model level, a program's first load of a 10-state model of 8 million
// hexahedra (1.7 GB of arrays) took 1.2 to 1.4 s with small pages against
// 1.9 to 2.0 s with huge pages (2.6 s on a loaded machine). With small pages
// KRWriteAhead makes each piece of a few hundred kilobytes ready just before
// it is written. While blocks of that size were kept between loads, the
// loads after the first reused them either way, and huge pages reached them
// a little quicker through the TLB (0.55 against 0.7 s for that model); now
// that a released model's blocks go back to the system, every load of such
// a model writes fresh memory. Huge pages are a gamble on such a host: 1 GB
// of them faulted in 130 to 180 ms right after other memory was given back,
// but 700 to 1,400 ms a few seconds later, once the system had handed the
// free memory back to its host, against 430 to 620 ms of small pages either
// way; small pages made ready by KRWriteAhead's helper threads beside the
// writer (180 ms on four threads) take the faults off a load whatever the
// host does. Set where the host has huge pages free at hand.
constexpr bool kArrayBlocksUseHugePages = false;
// Below this, operator new[] serves: a few faults cost little, and the heap
// may hand back memory that is resident already. Not above a megabyte: the
// system's allocator hands blocks of that size back to the system when they
// are freed (or trims them off its heap), so a model's per-node and
// per-element arrays of a million ints would be fresh memory at every load.
constexpr size_t kArrayBlockMappedFrom = size_t(1) << 20;
constexpr uintptr_t kArrayBlockHugePage = uintptr_t(2) << 20;

// Most bytes of released blocks kept mapped: a fixed amount, whatever the
// machine's memory. Kept blocks are resident memory the program no longer
// holds: a share of the machine (a sixteenth, once) kept a batch job that
// had let its model go at 1.4 GB on a 24 GB machine, 16 GB on a batch node
// of 256 GB. 64 MB still serves what is released and asked for again while
// a model lives (the states of a model of a million hexahedra, a pass's
// scratch), so a load that takes kept blocks stays as fast; the arrays of
// a model of many millions are fresh memory at its next load, as at its
// first (ModelReleaseBench measures both).
constexpr size_t kKeptArrayBlocksCap = size_t(64) << 20;

// The mapped blocks in use by start, with their mapped lengths, and the
// released ones kept for reuse. Leaked on purpose: arrays of static objects
// may be released after it would be destroyed.
struct KRMappedArrayBlocks
{
    std::mutex mutex;
    std::unordered_map<uintptr_t, size_t> lengths;
    // The blocks in use that were kept ones: their pages were written
    // before, so they are resident and need no preparing.
    std::unordered_set<uintptr_t> resident;
    KRRetainedArrayBlocks retained{kKeptArrayBlocksCap};
};

KRMappedArrayBlocks& MappedArrayBlocks()
{
    static KRMappedArrayBlocks* s_pBlocks = new KRMappedArrayBlocks;
    return *s_pBlocks;
}

void UnmapArrayRanges(const std::vector<KRRetainedArrayBlocks::Range>& aRanges) noexcept
{
    for (const KRRetainedArrayBlocks::Range& range : aRanges)
        munmap(reinterpret_cast<void*>(range.uiStart), range.uiLength);
}

uintptr_t RoundUpToHugePage(uintptr_t uiValue)
{
    return (uiValue + kArrayBlockHugePage - 1) & ~(kArrayBlockHugePage - 1);
}

// A block of whole huge pages on a huge-page boundary: a kept one when one
// is large enough, else a mapping one huge page longer than needed, with the
// ends cut off.
void* MapArrayBlock(size_t uiBytes) noexcept
{
    if (uiBytes > static_cast<size_t>(-1) / 2)
        return nullptr;
    const size_t uiLength = RoundUpToHugePage(uiBytes);
    KRMappedArrayBlocks& blocks = MappedArrayBlocks();
    try
    {
        std::vector<KRRetainedArrayBlocks::Range> aToUnmap;
        KRRetainedArrayBlocks::Range kept{0, 0};
        {
            std::lock_guard<std::mutex> lock(blocks.mutex);
            if (blocks.retained.Take(uiLength, &kept, &aToUnmap))
            {
                blocks.lengths[kept.uiStart] = kept.uiLength;
                blocks.resident.insert(kept.uiStart);
            }
        }
        UnmapArrayRanges(aToUnmap);
        if (kept.uiLength > 0)
            return reinterpret_cast<void*>(kept.uiStart);
    }
    catch (...)
    {
        return nullptr;
    }
    const size_t uiMapped = uiLength + kArrayBlockHugePage;
    void* pMapped = mmap(nullptr, uiMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMapped == MAP_FAILED)
        return nullptr;
    const uintptr_t uiBase = reinterpret_cast<uintptr_t>(pMapped);
    const uintptr_t uiStart = RoundUpToHugePage(uiBase);
    if (uiStart > uiBase)
        munmap(pMapped, uiStart - uiBase);
    if (uiBase + uiMapped > uiStart + uiLength)
        munmap(reinterpret_cast<void*>(uiStart + uiLength), uiBase + uiMapped - (uiStart + uiLength));
    void* pBlock = reinterpret_cast<void*>(uiStart);
    if (kArrayBlocksUseHugePages)
        madvise(pBlock, uiLength, MADV_HUGEPAGE);
    try
    {
        std::lock_guard<std::mutex> lock(blocks.mutex);
        blocks.lengths[uiStart] = uiLength;
    }
    catch (...)
    {
        munmap(pBlock, uiLength);
        return nullptr;
    }
    return pBlock;
}

// The mapped length of a listed block, which leaves the list; 0 when the
// pointer is no mapped block.
size_t TakeMappedLength(const void* pBlock) noexcept
{
    const uintptr_t uiStart = reinterpret_cast<uintptr_t>(pBlock);
    if ((uiStart & (kArrayBlockHugePage - 1)) != 0)
        return 0;
    KRMappedArrayBlocks& blocks = MappedArrayBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    const auto it = blocks.lengths.find(uiStart);
    if (it == blocks.lengths.end())
        return 0;
    const size_t uiLength = it->second;
    blocks.lengths.erase(it);
    blocks.resident.erase(uiStart);
    return uiLength;
}

} // namespace
#endif

void* KRAllocateArrayBlockNoThrow(size_t uiBytes) noexcept
{
#if defined(KR_ARRAY_BLOCKS_MAPPED)
    if (uiBytes >= kArrayBlockMappedFrom)
    {
        if (void* pBlock = MapArrayBlock(uiBytes))
            return pBlock;
    }
#endif
    return ::operator new[](uiBytes, std::nothrow);
}

void* KRAllocateArrayBlock(size_t uiBytes)
{
    void* pBlock = KRAllocateArrayBlockNoThrow(uiBytes);
    if (!pBlock)
        throw std::bad_alloc();
    return pBlock;
}

void KRReleaseArrayBlock(void* pBlock) noexcept
{
    if (!pBlock)
        return;
#if defined(KR_ARRAY_BLOCKS_MAPPED)
    if (const size_t uiLength = TakeMappedLength(pBlock))
    {
        std::vector<KRRetainedArrayBlocks::Range> aToUnmap;
        try
        {
            KRMappedArrayBlocks& blocks = MappedArrayBlocks();
            std::lock_guard<std::mutex> lock(blocks.mutex);
            blocks.retained.Keep(KRRetainedArrayBlocks::Range{reinterpret_cast<uintptr_t>(pBlock), uiLength},
                                 &aToUnmap);
        }
        catch (...)
        {
            munmap(pBlock, uiLength);
        }
        UnmapArrayRanges(aToUnmap);
        return;
    }
#endif
    ::operator delete[](pBlock);
}

namespace {

// The memory page size where the system has one to tell; 0 where
// preparing memory for writing is not done at all.
uintptr_t KRWritePreparationPageSize() noexcept
{
#if defined(__linux__)
    static const uintptr_t s_uiPage = [] {
        const long lPage = sysconf(_SC_PAGESIZE);
        const uintptr_t uiPage = lPage > 0 ? static_cast<uintptr_t>(lPage) : 0;
        return (uiPage & (uiPage - 1)) == 0 ? uiPage : 0;
    }();
    return s_uiPage;
#else
    return 0;
#endif
}

// How far ahead of the writes KRWriteAhead prepares: a few hundred
// kilobytes, so that the zeroed pages are still cached when written.
constexpr size_t kWriteAheadPiece = size_t(256) << 10;

// Fresh ranges from this length on are prepared by helper threads too. The
// kernel makes fresh pages ready about as fast on several threads at once
// as on one (1 GB of small pages: 430 to 620 ms on one thread, 290 ms on
// two, 180 ms on four, on a shared machine at load 2 to 5; FreshPagesBench,
// 230 MB written in pieces: 115 to 150 ms prepared by the writer alone, 56
// to 62 ms helped, at load 9), and a load writes its arrays on one thread,
// so the others' share of the kernel's work comes off the load's time: a
// load of all ten states of 8 million hexahedra from a KRFx archive took
// 1.6 to 1.9 s writing its fresh memory alone, 0.6 to 0.8 s helped. From
// 4 MB on (a state's scalar of a million nodes), the threads' start costs a
// tenth of the faults they take over.
constexpr size_t kWriteAheadHelpedFrom = size_t(4) << 20;
// What a helper (or the writer, when it has overtaken them) takes at once.
constexpr size_t kWriteAheadHelperPiece = size_t(1) << 20;
// Helpers per range, and in the whole process at once (a reader may fill
// several ranges side by side): a few, so that a load leaves the machine's
// other work its cores.
constexpr int kWriteAheadHelpersPerRange = 3;
constexpr int kWriteAheadHelpersInAll = 4;

// Whether the kernel refused to prepare pages (before Linux 5.14): helpers
// would then have nothing to do.
std::atomic<bool> s_bPreparingRefused{false};
// Helper threads running now, in every range.
std::atomic<int> s_iWriteAheadHelpers{0};

int WriteAheadHelpersAllowed() noexcept
{
    static const int s_iAllowed = [] {
        const unsigned uiCores = KRProcessCores();
        return uiCores > 1 ? std::min(kWriteAheadHelpersInAll, static_cast<int>(uiCores) - 1) : 0;
    }();
    return s_iAllowed;
}

// Takes up to iWanted of the process's helpers; how many it got.
int TakeWriteAheadHelpers(int iWanted) noexcept
{
    const int iAllowed = WriteAheadHelpersAllowed();
    int iRunning = s_iWriteAheadHelpers.load(std::memory_order_relaxed);
    for (;;)
    {
        const int iTaken = std::min(iWanted, iAllowed - iRunning);
        if (iTaken <= 0)
            return 0;
        if (s_iWriteAheadHelpers.compare_exchange_weak(iRunning, iRunning + iTaken, std::memory_order_relaxed))
            return iTaken;
    }
}

} // namespace

void KRPrepareForWriting(void* pFirst, size_t uiBytes) noexcept
{
    const uintptr_t uiPage = KRWritePreparationPageSize();
    const uintptr_t uiFirst = reinterpret_cast<uintptr_t>(pFirst);
    if (!pFirst || uiPage == 0 || uiBytes == 0 || uiBytes > UINTPTR_MAX - uiFirst - uiPage)
        return;
    // Every page holding a byte of the range: a page belongs to one mapping,
    // so one the caller may write is writable whole, and preparing it
    // changes none of its bytes (those of other owners included).
    const uintptr_t uiStart = uiFirst & ~(uiPage - 1);
    const uintptr_t uiEnd = (uiFirst + uiBytes + uiPage - 1) & ~(uiPage - 1);
#if defined(__linux__)
    // The advice's number where the system headers predate it (Linux 5.14):
    // an older kernel refuses it, which leaves the pages to fault in.
#if defined(MADV_POPULATE_WRITE)
    constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
    constexpr int kPopulateWrite = 23;
#endif
    if (uiEnd > uiStart && madvise(reinterpret_cast<void*>(uiStart), uiEnd - uiStart, kPopulateWrite) != 0 &&
        errno == EINVAL)
        s_bPreparingRefused.store(true, std::memory_order_relaxed);
#else
    (void)uiStart;
    (void)uiEnd;
#endif
}

// Whether the page holding the range's last byte is resident. A range
// written before (in a kept block taken again past its start, or in heap
// memory handed out again) is resident to its end, so preparing it would
// walk page tables for nothing; a fresh one is not resident even there.
bool LastPageResident(const unsigned char* pubBegin, size_t uiBytes) noexcept
{
#if defined(__linux__)
    const uintptr_t uiPage = KRWritePreparationPageSize();
    if (uiPage == 0 || uiBytes == 0)
        return false;
    const uintptr_t uiLast = (reinterpret_cast<uintptr_t>(pubBegin) + uiBytes - 1) & ~(uiPage - 1);
    unsigned char ubResident = 0;
    return mincore(reinterpret_cast<void*>(uiLast), uiPage, &ubResident) == 0 && (ubResident & 1) != 0;
#else
    (void)pubBegin;
    (void)uiBytes;
    return false;
#endif
}

// From this length on a range whose end is resident counts as resident
// (one system call tells).
constexpr size_t kWriteAheadCheckedFrom = 4 * kWriteAheadPiece;

// The helpers of one range: each takes the next piece not yet taken until
// none is left; the writer takes pieces from the same count when it has
// caught up with them.
struct KRWriteAhead::Helpers
{
    unsigned char* pubBegin = nullptr;
    size_t uiBytes = 0;
    // The offset of the next piece to take; the range's length or more once
    // all are taken (or the helpers are told to stop).
    std::atomic<size_t> uiNext{0};
    std::thread aThreads[kWriteAheadHelpersPerRange];
    int iNumThreads = 0;

    void Run() noexcept
    {
        for (;;)
        {
            const size_t uiOffset = uiNext.fetch_add(kWriteAheadHelperPiece, std::memory_order_relaxed);
            if (uiOffset >= uiBytes)
                return;
            KRPrepareForWriting(pubBegin + uiOffset, std::min(kWriteAheadHelperPiece, uiBytes - uiOffset));
        }
    }
};

KRWriteAhead::KRWriteAhead(void* pBegin, size_t uiBytes) noexcept
    : m_pubBegin(static_cast<unsigned char*>(pBegin)), m_uiBytes(uiBytes),
      m_uiPrepared(uiBytes > 0 && KRIsResidentArrayBlock(pBegin) ? uiBytes : 0)
{
    const uintptr_t uiBegin = reinterpret_cast<uintptr_t>(m_pubBegin);
    if (m_uiPrepared == 0 && m_pubBegin && uiBytes >= kWriteAheadCheckedFrom && LastPageResident(m_pubBegin, uiBytes))
        m_uiPrepared = uiBytes;
    if (m_uiPrepared > 0 || uiBytes < kWriteAheadHelpedFrom || !m_pubBegin || KRWritePreparationPageSize() == 0 ||
        uiBytes > static_cast<size_t>(-1) / 2 || uiBytes > UINTPTR_MAX - uiBegin - KRWritePreparationPageSize() ||
        s_bPreparingRefused.load(std::memory_order_relaxed))
        return;
    const int iTaken = TakeWriteAheadHelpers(kWriteAheadHelpersPerRange);
    if (iTaken == 0)
        return;
    Helpers* pHelpers = new (std::nothrow) Helpers;
    if (!pHelpers)
    {
        s_iWriteAheadHelpers.fetch_sub(iTaken, std::memory_order_relaxed);
        return;
    }
    pHelpers->pubBegin = m_pubBegin;
    pHelpers->uiBytes = uiBytes;
    // The writer prepares the first piece itself, at its first Reach: the
    // helpers start beyond it.
    pHelpers->uiNext.store(kWriteAheadHelperPiece, std::memory_order_relaxed);
    for (int i = 0; i < iTaken; ++i)
    {
        try
        {
            pHelpers->aThreads[pHelpers->iNumThreads] = std::thread([pHelpers] { pHelpers->Run(); });
            ++pHelpers->iNumThreads;
        }
        catch (...)
        {
            // No more threads to be had: fewer helpers, or none.
            break;
        }
    }
    if (pHelpers->iNumThreads < iTaken)
        s_iWriteAheadHelpers.fetch_sub(iTaken - pHelpers->iNumThreads, std::memory_order_relaxed);
    if (pHelpers->iNumThreads == 0)
    {
        delete pHelpers;
        return;
    }
    m_pHelpers = pHelpers;
}

KRWriteAhead::KRWriteAhead(KRWriteAhead&& other) noexcept
    : m_pubBegin(other.m_pubBegin), m_uiBytes(other.m_uiBytes), m_uiPrepared(other.m_uiPrepared),
      m_pHelpers(other.m_pHelpers)
{
    other.m_pHelpers = nullptr;
    other.m_uiPrepared = other.m_uiBytes;
}

KRWriteAhead& KRWriteAhead::operator=(KRWriteAhead&& other) noexcept
{
    if (this != &other)
    {
        StopHelpers();
        m_pubBegin = other.m_pubBegin;
        m_uiBytes = other.m_uiBytes;
        m_uiPrepared = other.m_uiPrepared;
        m_pHelpers = other.m_pHelpers;
        other.m_pHelpers = nullptr;
        other.m_uiPrepared = other.m_uiBytes;
    }
    return *this;
}

int KRWriteAhead::GetNumHelpers() const noexcept
{
    return m_pHelpers ? m_pHelpers->iNumThreads : 0;
}

void KRWriteAhead::StopHelpers() noexcept
{
    if (!m_pHelpers)
        return;
    // Every piece counts as taken: each helper finishes the piece it has and
    // stops.
    m_pHelpers->uiNext.store(m_pHelpers->uiBytes, std::memory_order_relaxed);
    for (int i = 0; i < m_pHelpers->iNumThreads; ++i)
        m_pHelpers->aThreads[i].join();
    s_iWriteAheadHelpers.fetch_sub(m_pHelpers->iNumThreads, std::memory_order_relaxed);
    delete m_pHelpers;
    m_pHelpers = nullptr;
}

void KRWriteAhead::PrepareTo(size_t uiEnd) noexcept
{
    const uintptr_t uiPage = KRWritePreparationPageSize();
    const uintptr_t uiBegin = reinterpret_cast<uintptr_t>(m_pubBegin);
    if (uiPage == 0 || !m_pubBegin || m_uiBytes > UINTPTR_MAX - uiBegin - uiPage)
    {
        m_uiPrepared = m_uiBytes;
        return;
    }
    // A piece ahead, ending on a page boundary (or at the range's end).
    const size_t uiTarget = std::min(m_uiBytes, std::max(uiEnd, m_uiPrepared + kWriteAheadPiece));
    if (m_pHelpers)
    {
        // Pieces below the next one to take are the helpers' (prepared, or
        // being prepared now); the writer takes the next ones itself only
        // where it has caught up with them.
        if (m_uiPrepared == 0)
        {
            KRPrepareForWriting(m_pubBegin, kWriteAheadHelperPiece);
            m_uiPrepared = kWriteAheadHelperPiece;
        }
        while (m_uiPrepared < uiTarget)
        {
            const size_t uiNext = m_pHelpers->uiNext.load(std::memory_order_relaxed);
            if (uiNext >= uiTarget)
            {
                m_uiPrepared = std::min(uiNext, m_uiBytes);
                break;
            }
            const size_t uiOffset = m_pHelpers->uiNext.fetch_add(kWriteAheadHelperPiece, std::memory_order_relaxed);
            if (uiOffset >= m_uiBytes)
            {
                m_uiPrepared = m_uiBytes;
                break;
            }
            const size_t uiLength = std::min(kWriteAheadHelperPiece, m_uiBytes - uiOffset);
            KRPrepareForWriting(m_pubBegin + uiOffset, uiLength);
            m_uiPrepared = uiOffset + uiLength;
        }
        if (m_uiPrepared >= m_uiBytes)
            StopHelpers();
        return;
    }
    const uintptr_t uiAligned = (uiBegin + uiTarget + uiPage - 1) & ~(uiPage - 1);
    const size_t uiNext = std::min(m_uiBytes, static_cast<size_t>(uiAligned - uiBegin));
    KRPrepareForWriting(m_pubBegin + m_uiPrepared, uiNext - m_uiPrepared);
    m_uiPrepared = uiNext;
}

void KRCopyAhead(void* pDst, const void* pSrc, size_t uiBytes) noexcept
{
    unsigned char* pubDst = static_cast<unsigned char*>(pDst);
    const unsigned char* pubSrc = static_cast<const unsigned char*>(pSrc);
    KRWriteAhead ahead(pubDst, uiBytes);
    // Memory written before takes the copy whole, as fast as a copy goes.
    if (ahead.m_uiPrepared >= uiBytes)
    {
        std::memcpy(pubDst, pubSrc, uiBytes);
        return;
    }
    for (size_t uiFirst = 0; uiFirst < uiBytes; uiFirst += kWriteAheadPiece)
    {
        const size_t uiCount = std::min(kWriteAheadPiece, uiBytes - uiFirst);
        ahead.Reach(uiFirst + uiCount);
        std::memcpy(pubDst + uiFirst, pubSrc + uiFirst, uiCount);
    }
}

namespace {

// Whether the pointer starts a mapped block in use; with bResident, one
// taken again from the kept ones.
bool IsListedArrayBlock(const void* pBlock, bool bResident) noexcept
{
#if defined(KR_ARRAY_BLOCKS_MAPPED)
    const uintptr_t uiStart = reinterpret_cast<uintptr_t>(pBlock);
    if (!pBlock || (uiStart & (kArrayBlockHugePage - 1)) != 0)
        return false;
    KRMappedArrayBlocks& blocks = MappedArrayBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    return bResident ? blocks.resident.count(uiStart) != 0 : blocks.lengths.count(uiStart) != 0;
#else
    (void)pBlock;
    (void)bResident;
    return false;
#endif
}

} // namespace

size_t KRKeptArrayBlockBytes() noexcept
{
#if defined(KR_ARRAY_BLOCKS_MAPPED)
    KRMappedArrayBlocks& blocks = MappedArrayBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    return blocks.retained.GetKeptBytes();
#else
    return 0;
#endif
}

bool KRIsResidentArrayBlock(const void* pBlock) noexcept
{
    return IsListedArrayBlock(pBlock, true);
}

bool KRIsMappedArrayBlock(const void* pBlock) noexcept
{
    return IsListedArrayBlock(pBlock, false);
}
