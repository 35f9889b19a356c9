// Converting the node ids of a whole connectivity block to node indices on
// two million nodes: one bulk lookup (sorted ids, one pass over the nodes);
// and single-id Find on a million nodes, indexed against a plain scan.

#include "Foundation/KRONodes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kNumNodes = 2000000;

void BM_FindIndicesOfAllNodes(benchmark::State& state)
{
    std::mt19937 rng(1);
    std::vector<int> aiIDs(kNumNodes);
    for (int i = 0; i < kNumNodes; ++i)
        aiIDs[static_cast<size_t>(i)] = 3 * i + 1;
    std::shuffle(aiIDs.begin(), aiIDs.end(), rng);
    KRNodes nodes(true, false);
    for (int i = 0; i < kNumNodes; ++i)
        nodes.AddGrow(KRVector(i, 0, 0), aiIDs[static_cast<size_t>(i)]);

    // Connectivity of hexahedra: eight ids per element, in random order.
    const int iNumConnects = static_cast<int>(state.range(0));
    std::vector<int> aiConnects(static_cast<size_t>(iNumConnects));
    for (int& iID : aiConnects)
        iID = aiIDs[rng() % kNumNodes];
    std::vector<int> aiIndices(aiConnects.size());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(nodes.FindIndices(aiConnects.data(), iNumConnects, aiIndices.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * iNumConnects);
}

// One id at a time on a million nodes with scattered ids: Find through its
// index (built once, outside the loop, and timed apart as the first use)
// against the plain scan Find used to do, per lookup.
constexpr int kNumFindNodes = 1000000;

struct NodesFindBenchData
{
    KRNodes nodes{true, false};
    std::vector<int> aiQueries;
    NodesFindBenchData()
    {
        std::mt19937 rng(2);
        for (int i = 0; i < kNumFindNodes; ++i) nodes.AddGrow(KRVector(i, 0, 0), 7 * static_cast<int>((7919LL * i) % kNumFindNodes) + 3);
        aiQueries.resize(kNumFindNodes);
        for (int& iID : aiQueries) iID = 7 * static_cast<int>(rng() % kNumFindNodes) + 3;
    }
};

NodesFindBenchData& FindData()
{
    static NodesFindBenchData data;
    return data;
}

void BM_NodesFindFirstUse(benchmark::State& state)
{
    NodesFindBenchData& data = FindData();
    for (auto _ : state)
    {
        data.nodes.IncreaseVersion();
        benchmark::DoNotOptimize(data.nodes.Find(data.aiQueries[0]));
    }
}

void BM_NodesFindIndexed(benchmark::State& state)
{
    NodesFindBenchData& data = FindData();
    data.nodes.Find(data.aiQueries[0]);
    for (auto _ : state)
    {
        long long iSum = 0;
        for (int iID : data.aiQueries) iSum += data.nodes.Find(iID);
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * kNumFindNodes);
}

void BM_NodesFindPlainScan(benchmark::State& state)
{
    NodesFindBenchData& data = FindData();
    const int* piIDs = data.nodes.GetIDPtr();
    const int kNumScanned = 100;
    for (auto _ : state)
    {
        long long iSum = 0;
        for (int q = 0; q < kNumScanned; ++q)
        {
            const int iID = data.aiQueries[static_cast<size_t>(q)];
            int iFound = -1;
            for (int i = 0; i < kNumFindNodes && iFound < 0; ++i)
                if (piIDs[i] == iID)
                    iFound = i;
            iSum += iFound;
        }
        benchmark::DoNotOptimize(iSum);
    }
    state.SetItemsProcessed(state.iterations() * kNumScanned);
}

} // namespace

BENCHMARK(BM_NodesFindFirstUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodesFindIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodesFindPlainScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindIndicesOfAllNodes)->Arg(8)->Arg(8 * 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
