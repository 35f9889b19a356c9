// DataElementSetBuilder: 10M unique element items appended in a shuffled
// order with addUniqueItems and sorted once by createSet, against std::sort of
// the same (geometry id, part id, element index) triples.

#include "qlnUgDataElementSet.h"
#include "qlnUgDataElementSetBuilder.h"

#include "DataModel/KRODataSets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace qln::ug;

namespace {

constexpr int kUgGeometries = 2;
constexpr int kUgPartsPerGeometry = 10;
constexpr size_t kUgPerPart = 500000; // 10M items in all

// Per (geometry, part), the element indices in a shuffled order.
std::vector<std::vector<size_t>> ugShuffledIndices()
{
    // The fixed seed gives both benchmarks the same lists.
    std::mt19937_64 rng(5);
    std::vector<std::vector<size_t>> lists;
    for (int g = 0; g < kUgGeometries; ++g)
        for (int p = 0; p < kUgPartsPerGeometry; ++p)
        {
            std::vector<size_t> indices(kUgPerPart);
            std::iota(indices.begin(), indices.end(), size_t(0));
            std::shuffle(indices.begin(), indices.end(), rng);
            // The nesting order fixes the position as g * kUgPartsPerGeometry + p. Both benchmarks
            // decode it with / and %: list 13 is geometry 1, part 3.
            lists.push_back(std::move(indices));
        }
    return lists;
}

void BM_BuilderUniqueItemsAndCreateSet(benchmark::State& state)
{
    const std::vector<std::vector<size_t>> lists = ugShuffledIndices();
    // Parts in a shuffled order too.
    std::vector<int> order(lists.size());
    std::iota(order.begin(), order.end(), 0);
    // Same seed in both benchmarks, so the lists are visited in the same order.
    std::shuffle(order.begin(), order.end(), std::mt19937_64(9));
    for (auto _ : state)
    {
        DataElementSetBuilder builder(1);
        // Items are unique as the call's name demands: each list is a permutation of 0 to 499999
        // and each geometry and part pair comes up once.
        for (int k : order) builder.addUniqueItems(k / kUgPartsPerGeometry, k % kUgPartsPerGeometry, lists[k]);
        qln::PtrRef<DataElementSet> set = builder.createSet();
        benchmark::DoNotOptimize(set->itemCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lists.size() * kUgPerPart));
}

void BM_StdSortOfTheTriples(benchmark::State& state)
{
    const std::vector<std::vector<size_t>> lists = ugShuffledIndices();
    std::vector<int> order(lists.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937_64(9));
    // The triples are assembled before the timing, whereas the builder's time includes its
    // appends.
    std::vector<KRDataSetItem> triples;
    for (int k : order)
        for (size_t e : lists[k])
            triples.emplace_back(k / kUgPartsPerGeometry, k % kUgPartsPerGeometry, static_cast<int>(e));
    for (auto _ : state)
    {
        // std::sort works in place, so each pass needs a fresh unsorted copy; a second pass over
        // the same vector would sort sorted data. Pausing keeps the copying of 10M items out of
        // the result.
        state.PauseTiming();
        std::vector<KRDataSetItem> copy = triples;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * triples.size()));
}

} // namespace

// Both report items per second over the same 10M items, so the two rates compare directly.
BENCHMARK(BM_BuilderUniqueItemsAndCreateSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortOfTheTriples)->Unit(benchmark::kMillisecond);
