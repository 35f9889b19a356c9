#pragma once

// The memory of large arrays of plain values: the engine's typed arrays, the
// buffers handed to them, and KRLargeBuffer, a scratch buffer for one pass
// over a whole model (millions of items), owned by the pass and freed with
// it, whose items are not initialised (the pass writes every item it reads).
//
// Why one helper: a loaded model holds hundreds of megabytes of nodes,
// connectivity and results that are written once, and how that memory is
// obtained decides what its page faults cost. On Linux, blocks of several
// megabytes are mapped directly, of small pages that their fillers make
// ready a piece ahead of the writes (KRWriteAhead), so each page is zeroed
// in the cache just before it is filled (kArrayBlocksUseHugePages says why
// not huge pages), and released ones are kept for the next allocations
// (KRORetainedArrayBlocks.h).
// Smaller blocks, other systems and builds under a sanitizer (whose checks of
// the heap must see every block) always use operator new[].

#include <cstddef>
#include <type_traits>

// A block of uiBytes bytes for an array of plain values; throws
// std::bad_alloc, as operator new[] does, when the memory cannot be had.
void* KRAllocateArrayBlock(size_t uiBytes);
// The same, but null when the memory cannot be had.
void* KRAllocateArrayBlockNoThrow(size_t uiBytes) noexcept;
// Releases a block of KRAllocateArrayBlock, or a buffer of new T[] of a
// trivially destructible T (which is operator new[] memory): arrays own
// both kinds, since readers hand them buffers of either. Null does nothing.
void KRReleaseArrayBlock(void* pBlock) noexcept;
// Makes the pages holding [pFirst, pFirst + uiBytes) resident and writable,
// without changing a byte, ahead of writing the range: one call instead of
// one page fault per page, which makes filling fresh memory (a load writes
// hundreds of megabytes) about a fifth cheaper. The caller must be allowed
// to write the range. Prepare pieces of a few hundred kilobytes just before
// writing them, so the zeroed pages are still in the cache when written
// (KRWriteAhead does). Only a hint (Linux 5.14 and later): elsewhere nothing
// happens and the pages fault in as they are written.
void KRPrepareForWriting(void* pFirst, size_t uiBytes) noexcept;

// The bytes of released blocks kept mapped for the next allocations now
// (0 where blocks are not mapped).
[[nodiscard]] size_t KRKeptArrayBlockBytes() noexcept;

// Whether a block of KRAllocateArrayBlock is a released one taken again:
// its pages were written before, so they are resident (a second load of a
// model fills such blocks).
[[nodiscard]] bool KRIsResidentArrayBlock(const void* pBlock) noexcept;

// Prepares a range for writing a piece ahead of writes that go through it
// in order, whatever sizes they come in: Reach(uiEnd) before writing the
// bytes below offset uiEnd. The pieces end on page boundaries, so every page
// holding a byte of the range is prepared, once. A range from the start of
// a resident block, and one of a megabyte or more whose last page is
// resident, are prepared not at all: asking for pages that are there walks
// their tables for nothing.
// A long fresh range (from a few megabytes: a model's positions,
// connectivity, a state's values) is prepared by a few helper threads as well, which take
// its pieces in order ahead of the writes while the writer reads or decodes
// what it writes: the kernel's handling of fresh pages, most of what filling
// fresh memory costs, then runs beside the writer instead of in its way.
// Helpers touch only pages of the range and never change a byte; they have
// stopped once the writes reach the range's end or the object goes (or is
// assigned over), which should be before the range is freed.
class KRWriteAhead
{
public:
    KRWriteAhead() noexcept = default;
    KRWriteAhead(void* pBegin, size_t uiBytes) noexcept;
    ~KRWriteAhead() { StopHelpers(); }
    KRWriteAhead(KRWriteAhead&& other) noexcept;
    KRWriteAhead& operator=(KRWriteAhead&& other) noexcept;
    KRWriteAhead(const KRWriteAhead&) = delete;
    KRWriteAhead& operator=(const KRWriteAhead&) = delete;

    void Reach(size_t uiEnd) noexcept
    {
        if (uiEnd > m_uiPrepared && m_uiPrepared < m_uiBytes)
            PrepareTo(uiEnd);
    }
    // The rest of the range at once, for a writer that fills it in one call
    // (inflating into it): later Reach calls then have nothing to do.
    void ReachEnd() noexcept { Reach(m_uiBytes); }

    // The helper threads preparing the range now (0 when it is prepared by
    // the writer alone): a test of how long ranges are prepared.
    [[nodiscard]] int GetNumHelpers() const noexcept;

private:
    friend void KRCopyAhead(void* pDst, const void* pSrc, size_t uiBytes) noexcept;
    struct Helpers;

    void PrepareTo(size_t uiEnd) noexcept;
    void StopHelpers() noexcept;

    unsigned char* m_pubBegin = nullptr;
    size_t m_uiBytes = 0;
    size_t m_uiPrepared = 0;
    Helpers* m_pHelpers = nullptr;
};

// Copies uiBytes bytes between ranges that do not overlap, the target
// prepared for writing a piece ahead of the copy (KRWriteAhead): a copy of
// a model's arrays into fresh memory faults no page in on the way.
void KRCopyAhead(void* pDst, const void* pSrc, size_t uiBytes) noexcept;

// Whether a block came from a huge-page mapping (a test of where memory of
// the allocation helper lives).
[[nodiscard]] bool KRIsMappedArrayBlock(const void* pBlock) noexcept;

template <class T>
class KRLargeBuffer
{
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "KRLargeBuffer holds plain values only");

public:
    KRLargeBuffer() = default;
    ~KRLargeBuffer() { Release(); }

    KRLargeBuffer(const KRLargeBuffer&) = delete;
    KRLargeBuffer& operator=(const KRLargeBuffer&) = delete;

    // Room for uiCount items (none kept from before); false, and an empty
    // buffer, when the memory cannot be had.
    [[nodiscard]] bool Allocate(size_t uiCount)
    {
        Release();
        if (uiCount == 0)
            return true;
        if (uiCount > static_cast<size_t>(-1) / sizeof(T))
            return false;
        void* pBlock = KRAllocateArrayBlockNoThrow(uiCount * sizeof(T));
        if (!pBlock)
            return false;
        m_pItems = static_cast<T*>(pBlock);
        m_uiCount = uiCount;
        return true;
    }

    void Release()
    {
        KRReleaseArrayBlock(m_pItems);
        m_pItems = nullptr;
        m_uiCount = 0;
    }

    T* Get() { return m_pItems; }
    const T* Get() const { return m_pItems; }
    size_t Size() const { return m_uiCount; }
    T& operator[](size_t i) { return m_pItems[i]; }
    const T& operator[](size_t i) const { return m_pItems[i]; }

private:
    T* m_pItems = nullptr;
    size_t m_uiCount = 0;
};
