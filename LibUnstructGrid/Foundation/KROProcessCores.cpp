// The process's cores, from its affinity mask on Linux (sched_getaffinity),
// from the standard library's count elsewhere.

#include "Foundation/KROProcessCores.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

unsigned KRProcessCores() noexcept
{
    static const unsigned s_uiCores = [] {
        unsigned uiCores = std::thread::hardware_concurrency();
#if defined(__linux__)
        cpu_set_t aCpus;
        CPU_ZERO(&aCpus);
        if (sched_getaffinity(0, sizeof(aCpus), &aCpus) == 0)
            uiCores = static_cast<unsigned>(CPU_COUNT(&aCpus));
#endif
        return uiCores > 0 ? uiCores : 1u;
    }();
    return s_uiCores;
}
