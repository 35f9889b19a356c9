// Engine sorts against std::sort on 10 million items: random ints and
// doubles, and sorted, reversed and all-equal input.
#include "Foundation/KROSort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

const int kNumItems = 10000000;

// The values 0 to 3 serve both as benchmark arguments and as indices into the cache in Input, so a
// new shape also needs a larger array there.
enum Shape { RANDOM, SORTED, REVERSED, ALL_EQUAL };

// Builds each shape once per element type, on first use, and keeps it for the process; an empty
// vector marks one not built yet. The data is shared between benchmarks, hence the const
// reference.
template <class T>
std::vector<T> const& Input(Shape shape)
{
    static std::vector<T> inputs[4];
    std::vector<T>& v = inputs[shape];
    if (!v.empty())
        return v;
    v.resize(kNumItems);
    std::mt19937_64 rng(12345);
    switch (shape)
    {
    case RANDOM:
        // The shift leaves 31 random bits, so the values run from -2^30 to 2^30 - 1 and fit an
        // int.
        for (T& x : v)
            x = static_cast<T>(static_cast<std::int64_t>(rng() >> 33) - (std::int64_t(1) << 30));
        // True for double but not for int: 1234 becomes 1.234, so the double keys have fractions.
        if (sizeof(T) == sizeof(double))
            for (T& x : v)
                x = static_cast<T>(x * 1e-3);
        break;
    case SORTED:
        std::iota(v.begin(), v.end(), T(0));
        break;
    case REVERSED:
        // Filling from the back puts 0 last and 9,999,999 first.
        std::iota(v.rbegin(), v.rend(), T(0));
        break;
    case ALL_EQUAL:
        std::fill(v.begin(), v.end(), T(42));
        break;
    }
    return v;
}

template <class T, class Sort>
void Run(benchmark::State& state, Sort sort)
{
    std::vector<T> const& input = Input<T>(static_cast<Shape>(state.range(0)));
    std::vector<T> work(input.size());
    for (auto _ : state)
    {
        // The sorts work in place, so each iteration needs the input restored, untimed; otherwise
        // every pass after the first would get sorted data.
        state.PauseTiming();
        std::copy(input.begin(), input.end(), work.begin());
        state.ResumeTiming();
        sort(work.data(), static_cast<int>(work.size()));
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

void BM_EngineIntQSort(benchmark::State& state)
{
    Run<int>(state, [](int* p, int n) { KRIntQSort(p, n); });
}

void BM_StdSortInt(benchmark::State& state)
{
    Run<int>(state, [](int* p, int n) { std::sort(p, p + n); });
}

void BM_EngineDoubleQSort(benchmark::State& state)
{
    Run<double>(state, [](double* p, int n) { KRQSort(p, n); });
}

void BM_StdSortDouble(benchmark::State& state)
{
    Run<double>(state, [](double* p, int n) { std::sort(p, p + n); });
}

// Index sorts against std::sort of an index buffer by the same keys.
template <class Sort>
void RunIndex(benchmark::State& state, Sort sort)
{
    std::vector<double> const& keys = Input<double>(static_cast<Shape>(state.range(0)));
    std::vector<int> indices(keys.size());
    for (auto _ : state)
    {
        // The keys are const and need no restoring, but the index buffer still holds the previous
        // iteration's result.
        sort(keys.data(), indices.data(), static_cast<int>(keys.size()));
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

void BM_EngineDoubleIndexQSort(benchmark::State& state)
{
    RunIndex(state, [](double const* k, int* idx, int n) { KRIndexQSort(k, idx, n); });
}

void BM_StdSortDoubleIndex(benchmark::State& state)
{
    RunIndex(state, [](double const* k, int* idx, int n) {
        // Restarting from the identity is part of the timed work. Keys {3, 1, 2} end as indices
        // {1, 2, 0}.
        std::iota(idx, idx + n, 0);
        std::sort(idx, idx + n, [k](int a, int b) { return k[a] < k[b]; });
    });
}

void Shapes(benchmark::internal::Benchmark* b)
{
    b->ArgName("shape")->Arg(RANDOM)->Arg(SORTED)->Arg(REVERSED)->Arg(ALL_EQUAL);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_EngineIntQSort)->Apply(Shapes);
BENCHMARK(BM_StdSortInt)->Apply(Shapes);
BENCHMARK(BM_EngineDoubleQSort)->Apply(Shapes);
BENCHMARK(BM_StdSortDouble)->Apply(Shapes);
BENCHMARK(BM_EngineDoubleIndexQSort)->Apply(Shapes);
BENCHMARK(BM_StdSortDoubleIndex)->Apply(Shapes);
