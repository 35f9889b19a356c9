// Point location in one million hexahedra: a 100 x 100 x 100 grid over
// jittered nodes, numbered along x, then y, then z as meshers number a block.
//
// BM_FindElementsFromPoints: one million points, uniform over the grid's box
// (in random order, or sorted cell by cell as a structured probe would
// give them), located by KRDataFEMElements::FindElementsFromPoints; the time
// includes building its search tree.
//
// BM_ElementTreeMemory: what the element search tree holds over the million
// elements: GetTreeSize, and on Linux the resident memory held after the
// build (heap trimmed) and the peak while building, with the leaves from one
// block (the tree as it is) or allocated one by one (argument 0, for
// comparison: grouped leaves freed one by one leave holes the heap keeps).

#include "BenchHexGrid.h"
#include "BenchMemory.h"
#include "BenchPoints.h"
#include "DataModel/KROAABBFEMElementsTree.h"
#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROVectorArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCells = 100;
constexpr int kNumPoints = 1000000;

struct Grid
{
    KRDataFEMElements* pBlock = nullptr;
    KRNodes nodes{false, false};

    Grid()
    {
        std::mt19937_64 rng(11);
        std::uniform_real_distribution<double> jitter(-0.2, 0.2);
        for (int k = 0; k <= kCells; ++k)
            for (int j = 0; j <= kCells; ++j)
                for (int i = 0; i <= kCells; ++i)
                    nodes.AddGrow(KRVector(i + jitter(rng), j + jitter(rng), k + jitter(rng)));
        nodes.ComputeBoundingBox();
        pBlock = krbench::MakeHexGridBlock(kCells);
    }
    ~Grid() { pBlock->release(); }
};

Grid& TheGrid()
{
    static Grid grid;
    return grid;
}

void BM_FindElementsFromPoints(benchmark::State& state)
{
    const bool bCoherent = state.range(0) != 0;
    Grid& grid = TheGrid();
    const std::vector<KRVector> points = krbench::UniformPoints(kNumPoints, -0.2, kCells + 0.2, bCoherent, 7);
    KRVectorArray aPoints;
    aPoints.Alloc(kNumPoints, -1, true);
    std::copy(points.begin(), points.end(), aPoints.GetDataPtr());

    KRIntArray aiElements;
    for (auto _ : state)
    {
        grid.pBlock->FindElementsFromPoints(&aPoints, nullptr, &grid.nodes, &aiElements);
        benchmark::DoNotOptimize(aiElements.GetDataPtr());
    }
    int iFound = 0;
    for (int i = 0; i < aiElements.GetNumItems(); ++i)
        iFound += aiElements[i] >= 0;
    state.counters["found_fraction"] = static_cast<double>(iFound) / kNumPoints;
    state.counters["ns_per_point"] = benchmark::Counter(
            static_cast<double>(kNumPoints), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Argument: points in spatially coherent order.
BENCHMARK(BM_FindElementsFromPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// A few points spread over the whole grid: the whole-block scan up to a
// few hundred points, the search tree beyond.
void BM_FindElementsFromFewPoints(benchmark::State& state)
{
    const int iNumPoints = static_cast<int>(state.range(0));
    Grid& grid = TheGrid();
    KRVectorArray aPoints;
    for (KRVector const& p : krbench::UniformPoints(iNumPoints, 0.0, kCells, false, 3))
        aPoints.AddGrow(p);
    KRIntArray aiElements;
    for (auto _ : state)
    {
        grid.pBlock->FindElementsFromPoints(&aPoints, nullptr, &grid.nodes, &aiElements);
        benchmark::DoNotOptimize(aiElements.GetDataPtr());
    }
}
BENCHMARK(BM_FindElementsFromFewPoints)->Arg(1)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The element tree with its leaves allocated one by one, as a subclass
// without the leaf block makes them.
class SingleLeafElementsTree : public KRAABBTree
{
public:
    SingleLeafElementsTree(KRDataFEMElements const* pElements, KRNodes const* pNodes)
        : m_pElements(pElements), m_pNodes(pNodes)
    {
        m_bUseGroupNodes = true;
    }

protected:
    void CreateLeaves() override
    {
        m_iNumLeaves = m_pElements->GetNumElements();
        m_ppLeaves = new KRAABBTreeNodeLeaf*[static_cast<size_t>(m_iNumLeaves)];
        for (int e = 0; e < m_iNumLeaves; ++e)
        {
            KRBox box;
            box.Reset();
            m_pElements->GetBoundingBox(e, m_pNodes, &box);
            m_ppLeaves[e] = new KRAABBTreeNodeLeaf;
            m_ppLeaves[e]->m_boundingBox = box;
            m_ppLeaves[e]->m_iId = e;
        }
    }

private:
    KRDataFEMElements const* m_pElements;
    KRNodes const* m_pNodes;
};

void BM_ElementTreeMemory(benchmark::State& state)
{
    Grid& grid = TheGrid();
    if (state.range(0) != 0)
        krbench::MeasureTreeBuilds(
                state, [&] { return std::make_unique<KRAABBFEMElementsTree>(grid.pBlock, &grid.nodes); });
    else
        krbench::MeasureTreeBuilds(
                state, [&] { return std::make_unique<SingleLeafElementsTree>(grid.pBlock, &grid.nodes); });
}
// Argument: leaves from one block (1) or one by one (0).
BENCHMARK(BM_ElementTreeMemory)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
