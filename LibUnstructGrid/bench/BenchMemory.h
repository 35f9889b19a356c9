#pragma once

// Resident memory of the benchmark process (Linux), for benchmarks that
// report what a structure holds beyond what it counts itself: the heap's
// holes and the peak while building.

#include <benchmark/benchmark.h>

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

// Resident memory around one piece of work: Begin before it, End after it.
// Held: what stays resident once the heap is trimmed (what the work keeps,
// and the heap's holes between it); peak: the most resident meanwhile. Both
// in bytes over the start, -1 where the system does not tell.
class ResidentMeter
{
public:
    void Begin()
    {
        TrimHeap();
        m_iBase = ReadResident("VmRSS");
        m_bPeak = ResetPeakResident();
    }
    void End()
    {
        const long long iPeak = m_bPeak ? ReadResident("VmHWM") : -1;
        TrimHeap();
        const long long iHeld = ReadResident("VmRSS");
        m_fHeldBytes = m_iBase >= 0 && iHeld >= 0 ? static_cast<double>(iHeld - m_iBase) : -1.0;
        m_fPeakBytes = m_iBase >= 0 && iPeak >= 0 ? static_cast<double>(iPeak - m_iBase) : -1.0;
    }
    double HeldBytes() const { return m_fHeldBytes; }
    double PeakBytes() const { return m_fPeakBytes; }

private:
    long long m_iBase = -1;
    bool m_bPeak = false;
    double m_fHeldBytes = -1.0;
    double m_fPeakBytes = -1.0;
};

// Times the builds of the trees that makeTree gives (a std::unique_ptr to a
// KRAABBTree), freeing them untimed, and reports from the last build what
// the tree counts (tree_size_MB) and what the meter sees (rss_held_MB,
// rss_peak_MB), in megabytes of 10^6 bytes.
template <class MakeTree>
void MeasureTreeBuilds(benchmark::State& state, MakeTree makeTree)
{
    double fTreeBytes = 0.0;
    ResidentMeter meter;
    for (auto _ : state)
    {
        state.PauseTiming();
        meter.Begin();
        state.ResumeTiming();

        auto pTree = makeTree();
        pTree->BuildTree();
        benchmark::DoNotOptimize(pTree->GetNumLeaves());

        state.PauseTiming();
        meter.End();
        fTreeBytes = pTree->GetTreeSize();
        pTree.reset();
        state.ResumeTiming();
    }
    state.counters["tree_size_MB"] = fTreeBytes / 1e6;
    state.counters["rss_held_MB"] = meter.HeldBytes() / 1e6;
    state.counters["rss_peak_MB"] = meter.PeakBytes() / 1e6;
}

} // namespace krbench
