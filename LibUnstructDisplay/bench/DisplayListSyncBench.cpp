// Synchronising a frame's display lists with the feature managers. Removing
// the first group of particle traces moves every other display trace forward
// one group; the key-to-slot map keeps this linear, so 100,000 traces should
// cost about ten times 10,000, not a hundred times. The cutting-plane list is
// timed the same way after removing its first plane.
//
// Arguments: trace (or plane) count.
#include "KRODisplayFeatureLists.h"
#include "KRODisplayParticleTracePtrArray.h"
#include "KROFrame.h"
#include "KROParticleTraceGroup.h"
#include "KROParticleTraceManager.h"
#include "KROVectorArray.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSyncBenchSeedsPerGroup = 100;

void BM_SyncTracesAfterRemovingFirstGroup(benchmark::State& state)
{
    const int iNumTraces = static_cast<int>(state.range(0));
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
BENCHMARK(BM_SyncTracesAfterRemovingFirstGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SyncCutPlanesAfterRemovingFirstPlane(benchmark::State& state)
{
    const int iNumPlanes = static_cast<int>(state.range(0));
    std::vector<zvl::ref<KRCutPlaneParameters>> records;
    KRCutPlaneParametersPtrArray requested;
    for (int i = 0; i < iNumPlanes; ++i)
    {
        records.emplace_back(new KRCutPlaneParameters);
        records.back()->SetID(i);
        requested.Add(records.back().p());
    }
    KRCutPlaneParametersPtrArray rest;
    for (int i = 1; i < iNumPlanes; ++i) rest.Add(records[i].p());
    for (auto _ : state)
    {
        state.PauseTiming();
        KRDisplayCutPlanePtrArray list;
        list.SyncWithParameterArray(requested);
        for (int i = 0; i < iNumPlanes; ++i) list[i]->SetComputedParameters(*records[i]);
        state.ResumeTiming();
        list.SyncWithParameterArray(rest);
        benchmark::DoNotOptimize(list.GetSize());
        state.PauseTiming();
        list.DeleteFrom(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * iNumPlanes);
}
BENCHMARK(BM_SyncCutPlanesAfterRemovingFirstPlane)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
