// Neighbours across faces of a structured grid of 100 x 100 x 100
// hexahedra (one million elements, six million faces), numbered the way
// meshers number a block: node and element indices run along x, then y,
// then z. Each iteration copies the block (so the neighbour information is
// absent) and computes it; the copy is timed apart.

#include "KRODataFEMElements.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCells = 100;

KRDataFEMElements* MakeGrid()
{
    const int n = kCells * kCells * kCells;
    auto node = [](int i, int j, int k) { return i + (kCells + 1) * (j + (kCells + 1) * k); };
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    pBlock->addRef();
    pBlock->Allocate(n, 8 * n, false, false, false, 0, true);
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
            }
    pBlock->SetNumElements(n);
    return pBlock;
}

void BM_ComputeNeighbourInformation(benchmark::State& state)
{
    KRDataFEMElements* pGrid = MakeGrid();
    for (auto _ : state)
    {
        state.PauseTiming();
        KRDataFEMElements* pBlock = pGrid->Clone();
        pBlock->addRef();
        state.ResumeTiming();
        pBlock->ComputeNeighbourInformation();
        benchmark::DoNotOptimize(pBlock->GetNeighbours());
        state.PauseTiming();
        pBlock->release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pGrid->GetNumElements()));
    pGrid->release();
}

} // namespace

BENCHMARK(BM_ComputeNeighbourInformation)->Unit(benchmark::kMillisecond)->Iterations(3);
