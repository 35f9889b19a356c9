// Appending ten million ints one at a time: the engine's AddGrow against
// std::vector::push_back, in the same run.

#include "Foundation/KROIntArray.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kNumInts = 10000000;

void BM_KRIntArrayAddGrow(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Built inside the timed loop, so growth from empty and destruction count in each
        // iteration.
        KRIntArray a;
        for (int i = 0; i < kNumInts; ++i)
            a.AddGrow(i);
        // Exposing the buffer, then clobbering memory, makes the stores observable; otherwise the
        // compiler could drop them.
        benchmark::DoNotOptimize(a.GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNumInts);
}

void BM_StdVectorPushBack(benchmark::State& state)
{
    for (auto _ : state)
    {
        // No reserve, so reallocation and copying stay in the timing.
        std::vector<int> v;
        for (int i = 0; i < kNumInts; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    // The iteration count is 64-bit, so 300 iterations give 3000000000 without int overflow.
    state.SetItemsProcessed(state.iterations() * kNumInts);
}

} // namespace

BENCHMARK(BM_KRIntArrayAddGrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdVectorPushBack)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
