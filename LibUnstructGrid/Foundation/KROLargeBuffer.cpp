// Blocks for KRLargeBuffer: mapped and advised for huge pages on Linux from a
// few megabytes on, else from the heap. An advice the kernel refuses (huge
// pages switched off) leaves an ordinary mapping, which is still correct.

#include "KROLargeBuffer.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Below this, the heap serves: a few faults cost little, and the heap may
// hand back memory that is resident already.
constexpr size_t kMappedFrom = size_t(4) << 20;
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

} // namespace

void* KRAllocateLargeBlock(size_t uiBytes, bool* pbMapped)
{
    *pbMapped = false;
    if (uiBytes == 0)
        return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (uiBytes >= kMappedFrom)
    {
        void* pBlock = mmap(nullptr, uiBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pBlock != MAP_FAILED)
        {
            madvise(pBlock, uiBytes, MADV_HUGEPAGE);
            *pbMapped = true;
            return pBlock;
        }
    }
#endif
    return std::malloc(uiBytes);
}

void KRReleaseLargeBlock(void* pBlock, size_t uiBytes, bool bMapped)
{
    if (!pBlock)
        return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bMapped)
    {
        munmap(pBlock, uiBytes);
        return;
    }
#else
    (void)uiBytes;
    (void)bMapped;
#endif
    std::free(pBlock);
}

void KRAdviseLargeBlock(const void* pBlock, size_t uiBytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!pBlock || uiBytes < kMappedFrom)
        return;
    // Only whole huge pages inside the block: the advice applies to pages,
    // and the memory around the block belongs to others.
    const uintptr_t uiBegin = (reinterpret_cast<uintptr_t>(pBlock) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t uiEnd = (reinterpret_cast<uintptr_t>(pBlock) + uiBytes) & ~(kHugePage - 1);
    if (uiEnd > uiBegin)
        madvise(reinterpret_cast<void*>(uiBegin), uiEnd - uiBegin, MADV_HUGEPAGE);
#else
    (void)pBlock;
    (void)uiBytes;
#endif
}
