// Synchronising a frame's display lists with the feature managers. Removing
// the first group of particle traces moves every other display trace forward
// one group; the key-to-slot map keeps this linear, so 100,000 traces should
// cost about ten times 10,000, not a hundred times. The cutting-plane list is
// timed the same way after removing its first plane.
//
// A sync reads one key from every display object and every requested
// parameter record, and those lie scattered over the heap. With the caches
// as the setup leaves them, 10,000 objects are still cached when the timing
// starts and 100,000 are not, so the two sizes are not timed under the same
// conditions. Each benchmark therefore runs twice: as the setup leaves the
// caches ("warm", second argument 0) and with them evicted after the setup
// ("cold", 1), where both sizes start from memory.
// BM_ReadCutPlaneKeysOnly times only those reads, the floor of any sync.
//
// Arguments: trace (or plane) count, cold.
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayParticleTracePtrArray.h"
#include "DisplayModel/KROFrame.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Foundation/KROVectorArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kSyncBenchSeedsPerGroup = 100;
// Evicting the caches takes far longer than a sync: a fixed, small number of
// cold iterations keeps the run short.
constexpr int kSyncBenchColdIterations = 20;

// Writes through a buffer as large as the largest cache the machine reports,
// so that what the setup touched is no longer cached.
void EvictCachesForSyncBench()
{
    static std::vector<char> s_aBuffer = [] {
        long long size = 64ll << 20;
        for (const auto& cache : benchmark::CPUInfo::Get().caches)
            size = std::max(size, static_cast<long long>(cache.size));
        return std::vector<char>(static_cast<size_t>(std::min(size, 1ll << 30)));
    }();
    for (size_t i = 0; i < s_aBuffer.size(); i += 64) ++s_aBuffer[i];
    benchmark::ClobberMemory();
}

void BM_SyncTracesAfterRemovingFirstGroup(benchmark::State& state)
{
    const int iNumTraces = static_cast<int>(state.range(0));
    const bool bCold = state.range(1) != 0;
    KRVectorArray seeds;
    for (int i = 0; i < kSyncBenchSeedsPerGroup; ++i) seeds.AddGrow(KRVector(i, 0, 0));
    for (auto _ : state)
    {
        // Made and torn down outside the timing: only the second sync counts.
        state.PauseTiming();
        std::unique_ptr<KRFrame> frame(new KRFrame);
        std::unique_ptr<KRParticleTraceManager> manager(new KRParticleTraceManager);
        std::vector<zvl::ref<KRParticleTraceGroup>> groups;
        for (int g = 0; g < iNumTraces / kSyncBenchSeedsPerGroup; ++g)
        {
            groups.emplace_back(new KRParticleTraceGroup);
            groups.back()->SetID(g + 1);
            groups.back()->SetSeedPoints(seeds);
            manager->AddGroup(groups.back().p());
        }
        KRDisplayParticleTracePtrArray& list = *frame->GetParticleTraceList();
        list.SyncWithParameterArray(manager.get(), frame.get());
        manager->RemoveGroup(0);
        if (bCold)
            EvictCachesForSyncBench();
        state.ResumeTiming();
        list.SyncWithParameterArray(manager.get(), frame.get());
        benchmark::DoNotOptimize(list.GetSize());
        state.PauseTiming();
        list.DeleteFrom(0);
        frame.reset();
        manager.reset();
        groups.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * iNumTraces);
}
BENCHMARK(BM_SyncTracesAfterRemovingFirstGroup)->ArgsProduct({{10000, 100000}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncTracesAfterRemovingFirstGroup)
    ->ArgsProduct({{10000, 100000}, {1}})
    ->Iterations(kSyncBenchColdIterations)
    ->Unit(benchmark::kMillisecond);

// The cutting-plane parameter records, all of them and all but the first.
struct SyncBenchCutPlaneRecords
{
    explicit SyncBenchCutPlaneRecords(int nPlanes)
    {
        for (int i = 0; i < nPlanes; ++i)
        {
            records.emplace_back(new KRCutPlaneParameters);
            records.back()->SetID(i);
            all.Add(records.back().p());
            if (i > 0)
                rest.Add(records.back().p());
        }
    }
    // A list synchronised with all records and computed from them.
    void FillComputedList(KRDisplayCutPlanePtrArray& list) const
    {
        list.SyncWithParameterArray(all);
        for (size_t i = 0; i < records.size(); ++i) list[static_cast<int>(i)]->SetComputedParameters(*records[i]);
    }

    std::vector<zvl::ref<KRCutPlaneParameters>> records;
    KRCutPlaneParametersPtrArray all;
    KRCutPlaneParametersPtrArray rest;
};

void BM_SyncCutPlanesAfterRemovingFirstPlane(benchmark::State& state)
{
    const SyncBenchCutPlaneRecords records(static_cast<int>(state.range(0)));
    const bool bCold = state.range(1) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        KRDisplayCutPlanePtrArray list;
        records.FillComputedList(list);
        if (bCold)
            EvictCachesForSyncBench();
        state.ResumeTiming();
        list.SyncWithParameterArray(records.rest);
        benchmark::DoNotOptimize(list.GetSize());
        state.PauseTiming();
        list.DeleteFrom(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncCutPlanesAfterRemovingFirstPlane)->ArgsProduct({{10000, 100000}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncCutPlanesAfterRemovingFirstPlane)
    ->ArgsProduct({{10000, 100000}, {1}})
    ->Iterations(kSyncBenchColdIterations)
    ->Unit(benchmark::kMillisecond);

// Only the reads a sync cannot avoid: the id of every display plane and of
// every requested record, in the same state as the sync above.
void BM_ReadCutPlaneKeysOnly(benchmark::State& state)
{
    const SyncBenchCutPlaneRecords records(static_cast<int>(state.range(0)));
    const bool bCold = state.range(1) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        KRDisplayCutPlanePtrArray list;
        records.FillComputedList(list);
        if (bCold)
            EvictCachesForSyncBench();
        state.ResumeTiming();
        long long sum = 0;
        for (int i = 0; i < list.GetSize(); ++i) sum += list.GetAt(i)->GetID();
        for (int i = 0; i < records.rest.GetSize(); ++i) sum += records.rest.GetAt(i)->GetID();
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        list.DeleteFrom(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadCutPlaneKeysOnly)->ArgsProduct({{10000, 100000}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCutPlaneKeysOnly)
    ->ArgsProduct({{10000, 100000}, {1}})
    ->Iterations(kSyncBenchColdIterations)
    ->Unit(benchmark::kMillisecond);

} // namespace
