#pragma once

// Resident memory of the benchmark process (Linux), for benchmarks that
// report what a structure holds beyond what it counts itself: the heap's
// holes and the peak while building.

#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <malloc.h>
#endif

namespace krbench {

// Resident memory in bytes from /proc/self/status ("VmRSS" now, "VmHWM" the
// peak since the last ResetPeakResident); -1 where the system has neither.
inline long long ReadResident(char const* pszField)
{
    long long iKiB = -1;
#if defined(__linux__)
    if (FILE* f = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        const size_t len = std::strlen(pszField);
        while (std::fgets(line, sizeof(line), f))
            if (std::strncmp(line, pszField, len) == 0 && line[len] == ':')
            {
                std::sscanf(line + len + 1, "%lld", &iKiB);
                break;
            }
        std::fclose(f);
    }
#else
    (void)pszField;
#endif
    return iKiB < 0 ? -1 : iKiB * 1024;
}

// Lowers the peak to the current resident size; false where the kernel
// does not allow it.
inline bool ResetPeakResident()
{
#if defined(__linux__)
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w"))
    {
        const bool bOk = std::fputs("5", f) >= 0;
        return std::fclose(f) == 0 && bOk;
    }
#endif
    return false;
}

// Returns the heap's free memory to the system, so that what stays resident
// is what is held (and the holes between what is held).
inline void TrimHeap()
{
#if defined(__linux__)
    malloc_trim(0);
#endif
}

} // namespace krbench
