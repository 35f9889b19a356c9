// Neighbours across faces and the face set of the outer surface, on
// structured grids of n x n x n hexahedra (n = 100: one million elements and
// six million faces; n = 200: eight million elements), numbered the way
// meshers number a block: node and element indices run along x, then y,
// then z. Each iteration copies the block (so the neighbour information is
// absent) and the copy is timed apart; the face set is built once with the
// neighbours computed beforehand and once on such a copy. The eight-million
// case should take at most ten times the one-million case: both
// computations are linear in the number of faces.
//
// The outer surface's face lists alone (what showing a block builds, no
// neighbour table): at eight million hexahedra 0.57 to 0.59 s, against 0.81
// to 0.83 s with full records waiting in the walk's ring, the two taken in
// turn on a shared machine at load 7.5.
//
// Appending one million hexahedra one at a time is timed against filling
// two std::vectors (starts and connectivity) the same way; the block should
// take at most twice as long.

#include "BenchHexGrid.h"
#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROIFS.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Times work(block, face set) on a block of the grid whose neighbours are
// absent (a fresh copy per iteration) or, with bShared, on the grid itself
// with its neighbours computed once; a new face set each time. Copies and
// releases are timed apart.
template <class Work>
void TimeOnGrid(benchmark::State& state, bool bShared, Work work)
{
    KRDataFEMElements* pGrid = krbench::MakeHexGridBlock(static_cast<int>(state.range(0)));
    if (bShared)
        pGrid->ComputeNeighbourInformation();
    for (auto _ : state)
    {
        state.PauseTiming();
        KRDataFEMElements* pBlock = bShared ? pGrid : pGrid->Clone();
        pBlock->addRef();
        KRIFS* pIFS = new KRIFS;
        pIFS->addRef();
        state.ResumeTiming();
        work(*pBlock, pIFS);
        state.PauseTiming();
        pIFS->release();
        pBlock->release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pGrid->GetNumElements()));
    pGrid->release();
}

void BM_ComputeNeighbourInformation(benchmark::State& state)
{
    TimeOnGrid(state, false, [](KRDataFEMElements& block, KRIFS*) {
        block.ComputeNeighbourInformation();
        benchmark::DoNotOptimize(block.GetNeighbours());
    });
}

// The outer surface's face lists alone, what showing a block needs of its
// neighbour information (the neighbour table is not built).
void BM_OuterSurfaceLists(benchmark::State& state)
{
    TimeOnGrid(state, false, [](KRDataFEMElements& block, KRIFS*) {
        block.ComputeNeighbourInformation();
        BENCH_REQUIRE(block.HasOuterSurfaceLists());
        benchmark::DoNotOptimize(block.GetOuterSurfaceElements().data());
    });
}

// The visible faces of all elements (the outer surface of the grid).
void CreateOuterSurface(KRDataFEMElements& block, KRIFS* pIFS)
{
    BENCH_REQUIRE(block.CreateIFS(pIFS, nullptr, 0, 0, true, false));
    benchmark::DoNotOptimize(pIFS->GetNumPolygons());
}

// The face set alone, the neighbours computed beforehand.
void BM_CreateIFS(benchmark::State& state)
{
    TimeOnGrid(state, true, CreateOuterSurface);
}

// The whole face-set build of a block read from a file: the neighbours are
// computed first, as CreateIFS does when they are absent.
void BM_CreateIFSOnAFreshBlock(benchmark::State& state)
{
    TimeOnGrid(state, false, CreateOuterSurface);
}

constexpr int kAppendCells = 100;

double FillBlockOneByOne()
{
    const auto start = std::chrono::steady_clock::now();
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    pBlock->addRef();
    int aiCell[8];
    for (int k = 0; k < kAppendCells; ++k)
        for (int j = 0; j < kAppendCells; ++j)
            for (int i = 0; i < kAppendCells; ++i)
            {
                krbench::HexGridCellNodes(kAppendCells, i, j, k, aiCell);
                BENCH_REQUIRE(pBlock->AddElement(KRFEM_HEXAHEDRONS, aiCell, 8, -1, -1));
            }
    benchmark::DoNotOptimize(pBlock->GetNumElements());
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pBlock->release();
    return dSeconds;
}

double FillVectorsOneByOne()
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> starts;
    std::vector<int> nodes;
    int aiCell[8];
    for (int k = 0; k < kAppendCells; ++k)
        for (int j = 0; j < kAppendCells; ++j)
            for (int i = 0; i < kAppendCells; ++i)
            {
                krbench::HexGridCellNodes(kAppendCells, i, j, k, aiCell);
                starts.push_back(static_cast<int>(nodes.size()));
                nodes.insert(nodes.end(), aiCell, aiCell + 8);
            }
    benchmark::DoNotOptimize(starts.data());
    benchmark::DoNotOptimize(nodes.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both fills run in every iteration, one right after the other and in
// alternating order, so that they meet the same state of the allocator and
// of the machine (fresh pages cost more than the copying itself here). The
// iteration time is the block's; the counters give the fastest of each and
// their ratio.
void BM_AddElementOneByOneAgainstVectors(benchmark::State& state)
{
    double dBlock = 1e30;
    double dVectors = 1e30;
    bool bBlockFirst = true;
    for (auto _ : state)
    {
        double dBlockNow = 0.0;
        double dVectorsNow = 0.0;
        if (bBlockFirst)
        {
            dBlockNow = FillBlockOneByOne();
            dVectorsNow = FillVectorsOneByOne();
        }
        else
        {
            dVectorsNow = FillVectorsOneByOne();
            dBlockNow = FillBlockOneByOne();
        }
        bBlockFirst = !bBlockFirst;
        state.SetIterationTime(dBlockNow);
        dBlock = std::min(dBlock, dBlockNow);
        dVectors = std::min(dVectors, dVectorsNow);
    }
    state.counters["block_ms"] = 1000.0 * dBlock;
    state.counters["vectors_ms"] = 1000.0 * dVectors;
    state.counters["ratio"] = dBlock / dVectors;
    state.SetItemsProcessed(state.iterations() * kAppendCells * kAppendCells * kAppendCells);
}

} // namespace

// The machine is shared: the fastest of the repetitions is the figure that
// says most about the code.
static double Fastest(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

// One and eight million hexahedra, five runs each.
static void OnBothGrids(benchmark::internal::Benchmark* pBenchmark)
{
    pBenchmark->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
    pBenchmark->ComputeStatistics("min", Fastest);
}

BENCHMARK(BM_ComputeNeighbourInformation)->Apply(OnBothGrids);
BENCHMARK(BM_OuterSurfaceLists)->Apply(OnBothGrids);
BENCHMARK(BM_CreateIFS)->Apply(OnBothGrids);
BENCHMARK(BM_CreateIFSOnAFreshBlock)->Apply(OnBothGrids);
BENCHMARK(BM_AddElementOneByOneAgainstVectors)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
