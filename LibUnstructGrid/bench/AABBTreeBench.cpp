// Bounding-box tree over element-like boxes: build over 250k to 8 million
// slightly overlapping cells of a jittered grid, and 1 million point queries.
//
// The build touches about 130 MB of fresh memory per million leaves without
// group nodes (leaves, internal nodes and the scratch boxes); where page
// faults are expensive (some virtual machines) they dominate the first build
// in a process. Run with
// GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=4000000000
// to keep freed memory in the heap and time the tree's own work.
//
// BM_BuildMemory reports what a tree holds: GetTreeSize, and on Linux the
// resident memory that the built tree holds and the peak while building,
// both measured from a trimmed heap (so they are meaningful with or without
// the tunables above).
#include "Foundation/KROBBTree.h"

#include "BenchMemory.h"
#include "BenchPoints.h"
#include "Foundation/KROBoundingBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

int GridSize(int n)
{
    return static_cast<int>(std::ceil(std::cbrt(static_cast<double>(n))));
}

// Overlap in [0, 0.2) from a hash of the cell and the corner component, so
// the boxes are computed in CreateLeaves like element boxes are.
double Jitter(std::uint64_t uiCell, int iComponent)
{
    std::uint64_t h = (uiCell * 6 + static_cast<std::uint64_t>(iComponent) + 1) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<double>(h >> 11) / 9007199254740992.0 * 0.2;
}

// The cells of a k×k×k grid, leaf i standing for cell order[i]: element
// numbering rarely follows space.
class CellTree : public KRAABBTree
{
public:
    explicit CellTree(std::vector<int> const& order) : m_order(order) {}

    // Only the leaves, as the build makes them: the subclass's share of a build.
    void MakeLeavesOnly() { CreateLeaves(); }

protected:
    void CreateLeaves() override
    {
        m_iNumLeaves = static_cast<int>(m_order.size());
        m_ppLeaves = new KRAABBTreeNodeLeaf*[m_iNumLeaves];
        const int k = GridSize(m_iNumLeaves);
        for (int i = 0; i < m_iNumLeaves; ++i)
        {
            const int c = m_order[i];
            const double x = c % k;
            const double y = (c / k) % k;
            const double z = c / (k * k);
            const KRBox box(x - Jitter(c, 0), y - Jitter(c, 1), z - Jitter(c, 2), x + 1 + Jitter(c, 3),
                            y + 1 + Jitter(c, 4), z + 1 + Jitter(c, 5));
            m_ppLeaves[i] = new KRAABBTreeNodeLeaf;
            m_ppLeaves[i]->m_boundingBox = box;
            m_ppLeaves[i]->m_iId = i;
        }
    }

private:
    std::vector<int> const& m_order;
};

std::vector<int> const& CellOrder(int n)
{
    static std::map<int, std::vector<int>> cache;
    std::vector<int>& order = cache[n];
    if (order.empty())
    {
        order.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937_64(42));
    }
    return order;
}

// Times the whole build, or only the subclass's leaf creation; freeing is
// not timed.
void TimeBuild(benchmark::State& state, bool bFullBuild)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<int> const& order = CellOrder(n);
    for (auto _ : state)
    {
        CellTree tree(order);
        if (bFullBuild)
            tree.BuildTree();
        else
            tree.MakeLeavesOnly();
        benchmark::DoNotOptimize(tree.GetNumLeaves());
        state.PauseTiming();
        tree.Free();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.counters["ns_per_leaf"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_Build(benchmark::State& state)
{
    TimeBuild(state, true);
}
BENCHMARK(BM_Build)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_CreateLeavesOnly(benchmark::State& state)
{
    TimeBuild(state, false);
}
BENCHMARK(BM_CreateLeavesOnly)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Build time and memory; arguments: leaf count, group nodes on.
void BM_BuildMemory(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool bGroups = state.range(1) != 0;
    std::vector<int> const& order = CellOrder(n);
    krbench::MeasureTreeBuilds(state, [&] {
        auto pTree = std::make_unique<CellTree>(order);
        pTree->SetUseGroupNodes(bGroups);
        return pTree;
    });
    state.counters["ns_per_leaf"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildMemory)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({8000000, 0})
    ->Args({8000000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_FindPoints(benchmark::State& state)
{
    const int n = 1000000;
    const int iNumPoints = 1000000;
    const bool bGroups = state.range(0) != 0;
    const bool bCoherent = state.range(1) != 0;
    CellTree tree(CellOrder(n));
    tree.SetUseGroupNodes(bGroups);
    tree.BuildTree();

    const std::vector<KRVector> points = krbench::UniformPoints(iNumPoints, 0.0, GridSize(n), bCoherent, 7);

    std::int64_t iHits = 0;
    KRAABBTreeNodeLeafConstPtrArray result;
    for (auto _ : state)
    {
        iHits = 0;
        for (KRVector const& p : points)
        {
            result.RemoveAt(0, result.GetSize()); // keeps the buffer
            benchmark::DoNotOptimize(tree.Find(p, &result, 0.0));
            iHits += result.GetSize();
        }
        benchmark::DoNotOptimize(iHits);
    }
    state.counters["hits_per_point"] = static_cast<double>(iHits) / iNumPoints;
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(iNumPoints), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Arguments: group nodes on, points in spatially coherent order.
BENCHMARK(BM_FindPoints)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
