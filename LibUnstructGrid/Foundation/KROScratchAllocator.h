#pragma once

// Scratch memory of work run on helper threads: from kScratchMappedFrom
// bytes on (on Linux, outside the sanitizers) a mapping of its own, handed
// back to the system when freed; smaller blocks from operator new.
//
// Why: the heap gives each thread an arena of its own, and keeps what the
// thread frees at the top of it resident (trimming the heap does not reach
// the top of a thread's arena), so the megabytes a helper grows and frees
// would stay with the process after the work. A scratch block of a helper
// is written once and freed within the pass, so a fresh mapping costs its
// page faults only.

#include <cstddef>
#include <new>

constexpr size_t kScratchMappedFrom = size_t(64) << 10;

// A block of uiBytes bytes; throws std::bad_alloc when it cannot be had.
void* KRAllocateScratch(size_t uiBytes);
// Frees a block of KRAllocateScratch of that size. Null does nothing.
void KRReleaseScratch(void* pBlock, size_t uiBytes) noexcept;

// The allocator of containers that helpers grow.
template <class T>
struct KRScratchAllocator
{
    using value_type = T;

    KRScratchAllocator() noexcept = default;
    template <class U>
    KRScratchAllocator(const KRScratchAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(KRAllocateScratch(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { KRReleaseScratch(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const KRScratchAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const KRScratchAllocator<U>&) const noexcept
    {
        return false;
    }
};
