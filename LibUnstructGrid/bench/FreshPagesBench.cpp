// What the first write of fresh memory costs, the step between a warm and a
// cold load (KROLargeBuffer.cpp says what the array blocks make of it): 230 MB,
// about what the 1M-hexahedron model's ten states take, of a new anonymous
// mapping each iteration (Linux), written
//   0  a byte per 4 KiB page (each page faults in: the kernel finds, zeroes
//      and maps it),
//   1  by memset over the same pages once written (the zeroing of 230 MB in
//      user space, no fault),
//   2  by one MADV_POPULATE_WRITE over the range (the pages made ready in
//      one call, no fault per page),
//   3  a byte per 4 KiB page of a mapping advised for huge pages (a fault
//      per 2 MB page, the kernel zeroing it whole),
//   4  by memset in pieces of 256 KiB, each prepared just before
//      (KRPrepareForWriting),
//   5  by memset in pieces of 256 KiB through a KRWriteAhead, whose helper
//      threads prepare the pages ahead of the writes (as the array blocks'
//      fillers do).
// Counters: first_ms (the first iteration of the process, whose memory the
// system may have to fetch from the host), best_ms, page_us (best over the
// 4 KiB pages), and compaction_stalls (/proc/vmstat compact_stall over the
// run: how often a fault waited for memory to be compacted).
//
//   build/release/LibUnstructGrid/FreshPagesBench (one fresh process per
//   mode: --benchmark_filter=BM_FreshPages/0)

#include "Foundation/KROLargeBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

const size_t kFreshBytes = size_t(230) << 20;
const size_t kFreshPage = 4096;
const size_t kFreshHugePage = size_t(2) << 20;
const size_t kFreshPiece = size_t(256) << 10;

long long FreshCompactionStalls()
{
    long long llStalls = -1;
    if (std::FILE* pFile = std::fopen("/proc/vmstat", "r"))
    {
        char acName[128];
        long long llValue = 0;
        while (std::fscanf(pFile, "%127s %lld", acName, &llValue) == 2)
            if (std::strcmp(acName, "compact_stall") == 0) llStalls = llValue;
        std::fclose(pFile);
    }
    return llStalls;
}

void BM_FreshPages(benchmark::State& state)
{
#if defined(__linux__)
    const int iMode = static_cast<int>(state.range(0));
#if defined(MADV_POPULATE_WRITE)
    const int iPopulateWrite = MADV_POPULATE_WRITE;
#else
    const int iPopulateWrite = 23;
#endif
    const long long llStallsBefore = FreshCompactionStalls();
    double dFirst = -1;
    double dBest = 1e30;
    for (auto _ : state)
    {
        // One huge page more, so that the block can start on a boundary.
        const size_t uMapped = kFreshBytes + kFreshHugePage;
        void* pMapped = mmap(nullptr, uMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pMapped == MAP_FAILED)
        {
            state.SkipWithError("mmap failed");
            return;
        }
        unsigned char* pubBlock = reinterpret_cast<unsigned char*>(
            (reinterpret_cast<uintptr_t>(pMapped) + kFreshHugePage - 1) & ~(uintptr_t(kFreshHugePage) - 1));
        if (iMode == 1) std::memset(pubBlock, 1, kFreshBytes);
        if (iMode == 3 && madvise(pubBlock, kFreshBytes, MADV_HUGEPAGE) != 0)
        {
            munmap(pMapped, uMapped);
            state.SkipWithError("huge pages refused");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        if (iMode == 0 || iMode == 3)
            for (size_t u = 0; u < kFreshBytes; u += kFreshPage) pubBlock[u] = 1;
        else if (iMode == 1)
            std::memset(pubBlock, 0, kFreshBytes);
        else if (iMode == 2 && madvise(pubBlock, kFreshBytes, iPopulateWrite) != 0)
        {
            munmap(pMapped, uMapped);
            state.SkipWithError("MADV_POPULATE_WRITE refused");
            return;
        }
        else if (iMode == 4)
            for (size_t u = 0; u < kFreshBytes; u += kFreshPiece)
            {
                KRPrepareForWriting(pubBlock + u, kFreshPiece);
                std::memset(pubBlock + u, 7, kFreshPiece);
            }
        else if (iMode == 5)
        {
            KRWriteAhead ahead(pubBlock, kFreshBytes);
            for (size_t u = 0; u < kFreshBytes; u += kFreshPiece)
            {
                ahead.Reach(u + kFreshPiece);
                std::memset(pubBlock + u, 7, kFreshPiece);
            }
        }
        benchmark::DoNotOptimize(pubBlock);
        benchmark::ClobberMemory();
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        munmap(pMapped, uMapped);
        state.SetIterationTime(dSeconds);
        if (dFirst < 0) dFirst = dSeconds;
        dBest = std::min(dBest, dSeconds);
    }
    const long long llStallsAfter = FreshCompactionStalls();
    state.counters["first_ms"] = dFirst * 1e3;
    state.counters["best_ms"] = dBest * 1e3;
    state.counters["page_us"] = dBest * 1e6 / static_cast<double>(kFreshBytes / kFreshPage);
    if (llStallsBefore >= 0 && llStallsAfter >= 0)
        state.counters["compaction_stalls"] = static_cast<double>(llStallsAfter - llStallsBefore);
#else
    state.SkipWithError("fresh pages are measured on Linux");
#endif
}
BENCHMARK(BM_FreshPages)->DenseRange(0, 5)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
