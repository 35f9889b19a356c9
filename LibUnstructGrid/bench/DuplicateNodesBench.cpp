// Merging coincident nodes: one million node positions of which about 30
// percent repeat an earlier position, referenced by three million
// connectivity entries. Both forms (relative comparison and absolute
// distance) sort once and compare sorted neighbours.

#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROSort.h"
#include "Foundation/KROVector.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Three benchmarks share one lazily built, read-only input of nodes and connectivity, so their
// times refer to the same data. The two merge benchmarks give the library a private copy of the
// connectivity in each iteration, while the sort benchmark only fills an index array. Rates are
// per node, not per connectivity entry.
constexpr int kNumNodes = 1000000;
constexpr int kNumConnects = 3 * kNumNodes;

struct Fixture
{
    std::vector<KRVector> nodes;
    std::vector<int> conn;

    Fixture()
    {
        // The fixed seed makes the generator repeat the same sequence in every run, which keeps
        // timings comparable.
        std::uint64_t seed = 0x9e3779b97f4a7c15ull;
        auto next = [&seed]() {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<std::uint32_t>(seed >> 32);
        };
        // Dividing by 2^32 keeps the result below 1, so coordinates lie in [0, 100).
        auto unit = [&next]() { return next() / 4294967296.0; };
        nodes.resize(kNumNodes);
        for (int i = 0; i < kNumNodes; ++i)
        {
            // Three in ten nodes repeat the position of an earlier node.
            if (i > 0 && next() % 10 < 3)
                nodes[i] = nodes[next() % static_cast<std::uint32_t>(i)];
            else
                nodes[i].Set(unit() * 100.0, unit() * 100.0, unit() * 100.0);
        }
        conn.resize(kNumConnects);
        for (int& c : conn)
            c = static_cast<int>(next() % kNumNodes);
    }
};

Fixture const& GetFixture()
{
    // Built on the first call, which each benchmark makes before its timed loop.
    static const Fixture s_fixture;
    return s_fixture;
}

void BM_RemoveDuplicatedNodes(benchmark::State& state)
{
    Fixture const& f = GetFixture();
    std::vector<int> conn;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Restores the unmerged indices, untimed, since the call below gets a writable array and
        // later iterations must not start from its result.
        conn = f.conn;
        state.ResumeTiming();
        KRRemoveDuplicatedNodes(conn.data(), kNumConnects, f.nodes.data(), kNumNodes);
        benchmark::DoNotOptimize(conn.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNumNodes);
}

void BM_RemoveDuplicatedNodesTolerance(benchmark::State& state)
{
    Fixture const& f = GetFixture();
    static const int s_aiSortOrder[3] = {0, 1, 2};
    std::vector<int> conn;
    for (auto _ : state)
    {
        state.PauseTiming();
        conn = f.conn;
        state.ResumeTiming();
        // Repeats are exact copies at distance zero, so even a tolerance of 1e-9 covers them.
        KRRemoveDuplicatedNodes(conn.data(), kNumConnects, f.nodes.data(), kNumNodes, 1e-9, s_aiSortOrder);
        benchmark::DoNotOptimize(conn.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNumNodes);
}

// The index sort alone, which dominates the merge.
void BM_VectorIndexSort(benchmark::State& state)
{
    Fixture const& f = GetFixture();
    static const int s_aiSortOrder[3] = {0, 1, 2};
    std::vector<int> order(kNumNodes);
    for (auto _ : state)
    {
        KRVectorIndexQSort(f.nodes.data(), order.data(), kNumNodes, s_aiSortOrder);
        benchmark::DoNotOptimize(order.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNumNodes);
}

} // namespace

BENCHMARK(BM_VectorIndexSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDuplicatedNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDuplicatedNodesTolerance)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
