// The one replacement of the global operator new of an allocation test's
// executable (QlnHeapCount.h): each allocation counted by the size malloc
// gave it, then served by malloc.

#include "QlnHeapCount.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {
long long g_heapLiveBytes = 0;
long long g_heapPeakBytes = 0;
long long g_heapBudgetBytes = 0;
} // namespace

namespace qlntest {

long long heapLiveBytes()
{
    return g_heapLiveBytes;
}

void heapStartPeak()
{
    g_heapPeakBytes = g_heapLiveBytes;
}

long long heapPeakBytes()
{
    return g_heapPeakBytes;
}

void heapSetBudget(long long bytes)
{
    g_heapBudgetBytes = bytes;
}

} // namespace qlntest

void* operator new(std::size_t size)
{
    if (g_heapBudgetBytes > 0 && g_heapLiveBytes + static_cast<long long>(size) > g_heapBudgetBytes)
        throw std::bad_alloc();
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_heapLiveBytes += static_cast<long long>(malloc_usable_size(p));
    if (g_heapLiveBytes > g_heapPeakBytes)
        g_heapPeakBytes = g_heapLiveBytes;
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    g_heapLiveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
