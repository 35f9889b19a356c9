// The element block's repeated lookups on one million hexahedra (a grid of
// 100 x 100 x 100): a reader converting one element id per item (ids
// numbered from 1, visited in a shuffled order), the same ids converted in
// one call, and particle tracing asking for the elements around every node.
// Each iteration starts from a block whose lookups are not built yet, so the
// figures include building them once.

#include "DataModel/KRODataFEMElements.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kCells = 100;

KRDataFEMElements* MakeGridWithIDs()
{
    const int n = kCells * kCells * kCells;
    auto node = [](int i, int j, int k) { return i + (kCells + 1) * (j + (kCells + 1) * k); };
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    pBlock->addRef();
    BENCH_REQUIRE(pBlock->Allocate(n, 8 * n, false, true, false, 0, true));
    pBlock->SetSingleElementType(KRFEM_HEXAHEDRONS);
    int e = 0;
    for (int k = 0; k < kCells; ++k)
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i, ++e)
            {
                const int aiCell[8] = {node(i, j, k),         node(i + 1, j, k),         node(i + 1, j + 1, k),
                                       node(i, j + 1, k),     node(i, j, k + 1),         node(i + 1, j, k + 1),
                                       node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
                pBlock->SetElementStart(e, 8 * e);
                pBlock->SetElementNodes(e, 8, aiCell);
                pBlock->SetElementID(e, e + 1);
            }
    pBlock->SetNumElements(n);
    return pBlock;
}

std::vector<int> ShuffledIDs(int iNum)
{
    std::vector<int> ids(static_cast<size_t>(iNum));
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
    return ids;
}

void BM_FindOneIdPerItem(benchmark::State& state)
{
    KRDataFEMElements* pGrid = MakeGridWithIDs();
    const std::vector<int> ids = ShuffledIDs(pGrid->GetNumElements());
    for (auto _ : state)
    {
        state.PauseTiming();
        pGrid->GetIDArray();   // drops the lookup
        state.ResumeTiming();
        long long llSum = 0;
        for (int iID : ids)
            llSum += pGrid->Find(iID);
        benchmark::DoNotOptimize(llSum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
    pGrid->release();
}

void BM_FindIndicesInOneCall(benchmark::State& state)
{
    KRDataFEMElements* pGrid = MakeGridWithIDs();
    const std::vector<int> ids = ShuffledIDs(pGrid->GetNumElements());
    std::vector<int> indices(ids.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        pGrid->GetIDArray();
        state.ResumeTiming();
        pGrid->FindIndices(ids.data(), static_cast<int>(ids.size()), indices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
    pGrid->release();
}

void BM_ElementsAroundEveryNode(benchmark::State& state)
{
    KRDataFEMElements* pGrid = MakeGridWithIDs();
    const int iNumNodes = (kCells + 1) * (kCells + 1) * (kCells + 1);
    KRIntArray aiFound;
    aiFound.Alloc(64);
    for (auto _ : state)
    {
        state.PauseTiming();
        pGrid->GetElementNodes();   // drops the lookup
        state.ResumeTiming();
        long long llSum = 0;
        for (int iNode = 0; iNode < iNumNodes; ++iNode)
        {
            aiFound.SetNumItems(0);
            benchmark::DoNotOptimize(pGrid->GetElementsFromNode(iNode, &aiFound));
            llSum += aiFound.GetNumItems();
        }
        benchmark::DoNotOptimize(llSum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(iNumNodes));
    pGrid->release();
}

} // namespace

BENCHMARK(BM_FindOneIdPerItem)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindIndicesInOneCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ElementsAroundEveryNode)->Unit(benchmark::kMillisecond)->Iterations(3);
