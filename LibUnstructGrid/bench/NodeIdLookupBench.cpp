// Converting the node ids of a whole connectivity block to node indices on
// two million nodes: one bulk lookup (sorted ids, one pass over the nodes).

#include "KRONodes.h"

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

} // namespace

BENCHMARK(BM_FindIndicesOfAllNodes)->Arg(8)->Arg(8 * 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
