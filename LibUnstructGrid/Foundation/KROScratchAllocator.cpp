// Scratch blocks: mappings of their own from kScratchMappedFrom bytes on
// (Linux, outside the sanitizers, whose checks of the heap must see every
// block), operator new below and elsewhere.

#include "Foundation/KROScratchAllocator.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KR_SCRATCH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define KR_SCRATCH_SANITIZED 1
#endif
#endif

#if defined(__linux__) && !defined(KR_SCRATCH_SANITIZED)
#include <sys/mman.h>
#define KR_SCRATCH_MAPPED 1
#endif

void* KRAllocateScratch(size_t uiBytes)
{
#if defined(KR_SCRATCH_MAPPED)
    if (uiBytes >= kScratchMappedFrom)
    {
        void* pBlock = mmap(nullptr, uiBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pBlock == MAP_FAILED)
            throw std::bad_alloc();
        return pBlock;
    }
#endif
    return ::operator new(uiBytes);
}

void KRReleaseScratch(void* pBlock, size_t uiBytes) noexcept
{
    if (!pBlock)
        return;
#if defined(KR_SCRATCH_MAPPED)
    if (uiBytes >= kScratchMappedFrom)
    {
        munmap(pBlock, uiBytes);
        return;
    }
#endif
    static_cast<void>(uiBytes);
    ::operator delete(pBlock);
}
