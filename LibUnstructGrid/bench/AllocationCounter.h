#pragma once

// Counts the heap allocations of a benchmark program: malloc, calloc and
// realloc are interposed by the executable (so calls from the kit's shared
// libraries and from operator new land here too) and forwarded to the C
// library. Include in exactly one source of a benchmark executable.

#include <atomic>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* ptr, size_t size) noexcept;
}

namespace qlnbench {
inline std::atomic<long long> g_allocations{0};
inline long long Allocations()
{
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace qlnbench

extern "C" void* malloc(size_t size) noexcept
{
    qlnbench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    qlnbench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* ptr, size_t size) noexcept
{
    qlnbench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(ptr, size);
}
