// Id lookups of a display part: GetElementFromID and GetNodeFromID go
// through KRDataFEMElements::Find and KRNodes::Find, so lookups on a
// 1M-element part should cost about what the same lookups cost straight on
// them (the baselines here, in the same run). KRNodes::Find scans the ids
// (about 0.16 s per lookup here), so the node pair runs 1,000 lookups.
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times element and node lookups by user id through a display part against the same lookups made
// directly on the element and node containers. One scene is built on first use and shared by the
// four benchmarks, so both sides of a pair search the same objects for the same ids. Each timed
// pass adds up the lookup results and hands the sum to the benchmark library, which keeps the
// calls from being optimised away. The scene must not be altered by a benchmark, since the later
// ones reuse it.
constexpr int kNumElements = 1000000;
constexpr int kNumLookups = 1000000;
constexpr int kNumNodeLookups = 1000;

struct PartQueryBenchData
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Raw pointer to the part placed in frame 0; this struct holds a reference on frameSet but
    // none on the part itself.
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    std::vector<int> ids;

    PartQueryBenchData()
    {
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        // Scattered user ids: 7·i + 3 for element and node i.
        KRNodes* pNodes = new KRNodes(true, false);
        // One node more than elements: element e joins nodes e and e + 1, so the last one, 999999,
        // needs node 1000000.
        BENCH_REQUIRE(pNodes->SetNumNodes(kNumElements + 1));
        for (int i = 0; i <= kNumElements; ++i) pNodes->SetID(i, 7 * i + 3);
        KRDataFEMElements* pElements = new KRDataFEMElements(false, true, false, 0);
        for (int e = 0; e < kNumElements; ++e)
        {
            const int aiNodes[] = {e, e + 1};
            BENCH_REQUIRE(pElements->AddElement(KRFEM_BEAMS, aiNodes, 2, 7 * e + 3, -1));
        }
        dataPart->SetElements(pElements);
        pPart->SetNodes(pNodes);
        pPart->SetDataPart(dataPart.p());
        uint32_t seed = 11u;
        ids.resize(kNumLookups);
        for (int& id : ids)
        {
            seed = seed * 1664525u + 1013904223u;
            // The shift drops the low bits of the generator, which vary least, and leaves 24 bits,
            // enough to reach every index below 1,000,000. Index 2 gives id 17, and the largest
            // id, 6999996, fits an int. Each id exists both as an element and as a node id, so one
            // list serves both pairs and no lookup misses.
            id = 7 * int((seed >> 8) % kNumElements) + 3;
        }
        // Build the lookup indexes outside the timed loops.
        pElements->Find(ids[0]);
        pNodes->Find(ids[0]);
    }
};

const PartQueryBenchData& Data()
{
    static PartQueryBenchData data;
    return data;
}

void BM_PartElementFromID(benchmark::State& state)
{
    const PartQueryBenchData& data = Data();
    for (auto _ : state)
    {
        // 64 bits wide because a million results of up to six digits can add up to more than an
        // int holds.
        long long iSum = 0;
        for (int id : data.ids) iSum += data.pPart->GetElementFromID(id);
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * kNumLookups);
}
BENCHMARK(BM_PartElementFromID)->Unit(benchmark::kMillisecond);

void BM_ElementsFindDirect(benchmark::State& state)
{
    const PartQueryBenchData& data = Data();
    const KRDataFEMElements* pElements = data.dataPart->GetElements();
    for (auto _ : state)
    {
        long long iSum = 0;
        for (int id : data.ids) iSum += pElements->Find(id);
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * kNumLookups);
}
BENCHMARK(BM_ElementsFindDirect)->Unit(benchmark::kMillisecond);

void BM_PartNodeFromID(benchmark::State& state)
{
    const PartQueryBenchData& data = Data();
    for (auto _ : state)
    {
        long long iSum = 0;
        // Uses just the first 1,000 ids of the list; the direct node loop takes the same ones,
        // which keeps the pair comparable.
        for (int i = 0; i < kNumNodeLookups; ++i) iSum += data.pPart->GetNodeFromID(data.ids[i]);
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * kNumNodeLookups);
}
BENCHMARK(BM_PartNodeFromID)->Unit(benchmark::kMillisecond);

void BM_NodesFindDirect(benchmark::State& state)
{
    const PartQueryBenchData& data = Data();
    const KRNodes* pNodes = data.pPart->GetNodes();
    for (auto _ : state)
    {
        long long iSum = 0;
        for (int i = 0; i < kNumNodeLookups; ++i) iSum += pNodes->Find(data.ids[i]);
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * kNumNodeLookups);
}
BENCHMARK(BM_NodesFindDirect)->Unit(benchmark::kMillisecond);

} // namespace
