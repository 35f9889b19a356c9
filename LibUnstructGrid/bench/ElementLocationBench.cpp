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

#include "BenchMemory.h"
#include "KROAABBFEMElementsTree.h"
#include "KROBoundingBox.h"
#include "KRODataFEMElements.h"
#include "KRONodes.h"
#include "KROVectorArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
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
        const int n = kCells * kCells * kCells;
        auto node = [](int i, int j, int k) { return i + (kCells + 1) * (j + (kCells + 1) * k); };
        std::mt19937_64 rng(11);
        std::uniform_real_distribution<double> jitter(-0.2, 0.2);
        for (int k = 0; k <= kCells; ++k)
            for (int j = 0; j <= kCells; ++j)
                for (int i = 0; i <= kCells; ++i)
                    nodes.AddGrow(KRVector(i + jitter(rng), j + jitter(rng), k + jitter(rng)));
        nodes.ComputeBoundingBox();

        pBlock = new KRDataFEMElements;
        pBlock->addRef();
        pBlock->Allocate(n, 8 * n, false, false, false, 0, true);
        pBlock->SetSingleElementType(KRFEM_HEXAHEDRONS);
        int e = 0;
        for (int k = 0; k < kCells; ++k)
            for (int j = 0; j < kCells; ++j)
                for (int i = 0; i < kCells; ++i, ++e)
                {
                    const int aiCell[8] = {node(i, j, k),         node(i + 1, j, k),
                                           node(i + 1, j + 1, k), node(i, j + 1, k),
                                           node(i, j, k + 1),     node(i + 1, j, k + 1),
                                           node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
                    pBlock->SetElementStart(e, 8 * e);
                    pBlock->SetElementNodes(e, 8, aiCell);
                }
        pBlock->SetNumElements(n);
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
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coord(-0.2, kCells + 0.2);
    std::vector<KRVector> points(static_cast<size_t>(kNumPoints));
    for (KRVector& p : points)
        p.Set(coord(rng), coord(rng), coord(rng));
    if (bCoherent)
    {
        std::sort(points.begin(), points.end(), [](KRVector const& a, KRVector const& b) {
            const int az = static_cast<int>(a.z), bz = static_cast<int>(b.z);
            const int ay = static_cast<int>(a.y), by = static_cast<int>(b.y);
            return az != bz ? az < bz : (ay != by ? ay < by : a.x < b.x);
        });
    }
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
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> coord(0.0, kCells);
    KRVectorArray aPoints;
    for (int i = 0; i < iNumPoints; ++i)
        aPoints.AddGrow(KRVector(coord(rng), coord(rng), coord(rng)));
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

template <class Tree>
void MeasureTree(benchmark::State& state)
{
    Grid& grid = TheGrid();
    double fTreeBytes = 0.0;
    double fHeldBytes = -1.0;
    double fPeakBytes = -1.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        krbench::TrimHeap();
        const long long iBase = krbench::ReadResident("VmRSS");
        const bool bPeak = krbench::ResetPeakResident();
        state.ResumeTiming();

        Tree tree(grid.pBlock, &grid.nodes);
        tree.BuildTree();
        benchmark::DoNotOptimize(tree.GetNumLeaves());

        state.PauseTiming();
        const long long iPeak = bPeak ? krbench::ReadResident("VmHWM") : -1;
        krbench::TrimHeap();
        const long long iHeld = krbench::ReadResident("VmRSS");
        fTreeBytes = tree.GetTreeSize();
        fHeldBytes = iBase >= 0 && iHeld >= 0 ? static_cast<double>(iHeld - iBase) : -1.0;
        fPeakBytes = iBase >= 0 && iPeak >= 0 ? static_cast<double>(iPeak - iBase) : -1.0;
        tree.Free();
        state.ResumeTiming();
    }
    // Megabytes of 10^6 bytes, from the last iteration.
    state.counters["tree_size_MB"] = fTreeBytes / 1e6;
    state.counters["rss_held_MB"] = fHeldBytes / 1e6;
    state.counters["rss_peak_MB"] = fPeakBytes / 1e6;
}

void BM_ElementTreeMemory(benchmark::State& state)
{
    if (state.range(0) != 0)
        MeasureTree<KRAABBFEMElementsTree>(state);
    else
        MeasureTree<SingleLeafElementsTree>(state);
}
// Argument: leaves from one block (1) or one by one (0).
BENCHMARK(BM_ElementTreeMemory)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
