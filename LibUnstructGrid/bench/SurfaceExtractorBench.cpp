// Outer surface of a structured block of N x N x N hexahedra (N = 100: one
// million elements, N = 200: eight million), numbered as meshers number a
// block and as the VTK peer script builds its grid (nodes and elements run
// along x, then y, then z). Timed: the neighbour computation and the outer
// triangles with the default options (what a display part does for a solid
// part), then each step alone. The items are input cells.
//
// Fresh memory is part of the cost: the neighbour table alone is 28 MB per
// million hexahedra, and where page faults are expensive (virtual machines)
// touching it costs more than computing it.

#include "BenchHexGrid.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMSurfaceExtractor.h"

#include "zvlArray.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// One grid per size for the whole run: the 8M grid takes a while to build.
KRDataFEMElements& Grid(int n)
{
    static std::map<int, KRDataFEMElements*> grids;
    KRDataFEMElements*& pGrid = grids[n];
    if (!pGrid)
        pGrid = krbench::MakeHexGridBlock(n);
    return *pGrid;
}

size_t OuterTriangles(const KRDataFEMElements& block)
{
    KRDataFEMSurfaceExtractor extractor(block);
    zvl::Array<unsigned int> sourceElements;
    zvl::ref<zvl::Array<unsigned int>> triangles = extractor.generateTriangles(&sourceElements, nullptr, nullptr);
    return triangles->size() / 3;
}

void BM_OuterSurface(benchmark::State& state)
{
    KRDataFEMElements& grid = Grid(static_cast<int>(state.range(0)));
    size_t uiNumTriangles = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        grid.DeleteNeighbourInformation();
        state.ResumeTiming();
        grid.ComputeNeighbourInformation();
        uiNumTriangles = OuterTriangles(grid);
        benchmark::DoNotOptimize(uiNumTriangles);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.GetNumElements()));
    state.counters["triangles"] = static_cast<double>(uiNumTriangles);
}

void BM_NeighboursOnly(benchmark::State& state)
{
    KRDataFEMElements& grid = Grid(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        grid.DeleteNeighbourInformation();
        state.ResumeTiming();
        grid.ComputeNeighbourInformation();
        benchmark::DoNotOptimize(grid.GetNeighbours());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.GetNumElements()));
}

void BM_TrianglesOnly(benchmark::State& state)
{
    KRDataFEMElements& grid = Grid(static_cast<int>(state.range(0)));
    grid.ComputeNeighbourInformation();
    for (auto _ : state)
        benchmark::DoNotOptimize(OuterTriangles(grid));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.GetNumElements()));
}

} // namespace

BENCHMARK(BM_OuterSurface)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NeighboursOnly)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrianglesOnly)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
