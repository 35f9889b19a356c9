// The one replacement of the global operator new of the allocation tests'
// executable: every allocation counted, then served by malloc.

#include "UgAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_ugAllocations{0};
} // namespace

long ugAllocationCount() { return g_ugAllocations.load(); }

void* operator new(std::size_t size)
{
    ++g_ugAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
