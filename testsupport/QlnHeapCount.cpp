// The one replacement of the global operator new of an allocation test's
// executable (QlnHeapCount.h): each allocation counted by the size malloc
// gave it, then served by malloc. Every form of operator new and delete
// comes here, the arrays' and the nothrow ones too: a sanitizer's runtime
// would serve those past the count otherwise, and a reader's arrays would
// go uncounted.

#include "QlnHeapCount.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {
long long g_heapLiveBytes = 0;
long long g_heapPeakBytes = 0;
long long g_heapAllocatedBytes = 0;
long long g_heapBudgetBytes = 0;
bool g_bHeapBudgetOnce = false;

void* countedNew(std::size_t size) noexcept
{
    if (g_heapBudgetBytes > 0 && g_heapLiveBytes + static_cast<long long>(size) > g_heapBudgetBytes)
    {
        if (g_bHeapBudgetOnce)
            g_heapBudgetBytes = 0;
        return nullptr;
    }
    void* p = std::malloc(size ? size : 1);
    if (!p)
        return nullptr;
    g_heapLiveBytes += static_cast<long long>(malloc_usable_size(p));
    g_heapAllocatedBytes += static_cast<long long>(malloc_usable_size(p));
    if (g_heapLiveBytes > g_heapPeakBytes)
        g_heapPeakBytes = g_heapLiveBytes;
    return p;
}

void countedDelete(void* p) noexcept
{
    if (!p)
        return;
    g_heapLiveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
} // namespace

namespace qlntest {

long long heapLiveBytes()
{
    return g_heapLiveBytes;
}

void heapStartPeak()
{
    g_heapPeakBytes = g_heapLiveBytes;
    g_heapAllocatedBytes = 0;
}

long long heapPeakBytes()
{
    return g_heapPeakBytes;
}

long long heapAllocatedBytes()
{
    return g_heapAllocatedBytes;
}

void heapSetBudget(long long bytes)
{
    g_heapBudgetBytes = bytes;
    g_bHeapBudgetOnce = false;
}

void heapRefuseOnceOver(long long bytes)
{
    g_heapBudgetBytes = bytes;
    g_bHeapBudgetOnce = true;
}

bool heapRefused()
{
    return g_bHeapBudgetOnce && g_heapBudgetBytes == 0;
}

} // namespace qlntest

void* operator new(std::size_t size)
{
    void* p = countedNew(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedNew(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedNew(size);
}
void operator delete(void* p) noexcept
{
    countedDelete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    countedDelete(p);
}
void operator delete[](void* p) noexcept
{
    countedDelete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    countedDelete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    countedDelete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    countedDelete(p);
}
