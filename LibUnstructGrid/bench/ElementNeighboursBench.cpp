// Neighbours across faces of a structured grid of 100 x 100 x 100
// hexahedra (one million elements, six million faces), numbered the way
// meshers number a block: node and element indices run along x, then y,
// then z. Each iteration copies the block (so the neighbour information is
// absent) and computes it; the copy is timed apart.

#include "BenchHexGrid.h"
#include "KRODataFEMElements.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCells = 100;

KRDataFEMElements* MakeGrid()
{
    return krbench::MakeHexGridBlock(kCells);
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
