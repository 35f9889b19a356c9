// Cost of the geometry model's part bookkeeping at scale: every change must
// stay one array operation whatever the part count (so the per-change time
// stays flat from 10k to 300k parts), and rebuilding the part order after
// removals must cost about a sort of the removed pointers plus one copy of
// the survivors, which BM_GeoSortAndCopyBaseline measures in the same run.

#include "qlnGeoDataPoints.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoPart.h"
#include "qlnInstance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

void initializeGeoBench()
{
    static const bool s_done = [] {
        Instance instance;
        return GeometryComponent::initialize(&instance);
    }();
    (void)s_done;
}

std::vector<PtrRef<Part>> makeGeoBenchParts(size_t count)
{
    PtrRef<DataPoints> data = new DataPoints({Vec3d(0, 0, 0)});
    std::vector<PtrRef<Part>> parts;
    parts.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        parts.push_back(new Part(data.p()));
        parts.back()->setId(static_cast<int>(i));
    }
    return parts;
}

// Every tenth part, in random order (or in the parts' order).
std::vector<Part*> pickGeoBenchRemovals(const std::vector<PtrRef<Part>>& parts, bool shuffled = true)
{
    std::vector<Part*> removals;
    for (size_t i = 0; i < parts.size(); i += 10) removals.push_back(parts[i].p());
    std::mt19937 rng(12345);
    if (shuffled) std::shuffle(removals.begin(), removals.end(), rng);
    return removals;
}

void setPerChange(benchmark::State& state, size_t changes)
{
    state.counters["per_change"] =
        benchmark::Counter(static_cast<double>(changes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GeoAddPart(benchmark::State& state)
{
    initializeGeoBench();
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<PtrRef<Part>> parts = makeGeoBenchParts(count);
    for (auto _ : state)
    {
        state.PauseTiming();
        PtrRef<GeometryModel> model = new GeometryModel;
        state.ResumeTiming();
        for (const PtrRef<Part>& part : parts) model->addPart(part.p());
        state.PauseTiming();
        model = nullptr;
        state.ResumeTiming();
    }
    setPerChange(state, count);
}

// range(1) 1: random order; 0: the parts' order, which reads the parts'
// objects in memory order and so shows the bookkeeping without cache misses.
void BM_GeoRemovePart(benchmark::State& state)
{
    initializeGeoBench();
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<PtrRef<Part>> parts = makeGeoBenchParts(count);
    const std::vector<Part*> removals = pickGeoBenchRemovals(parts, state.range(1) != 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        PtrRef<GeometryModel> model = new GeometryModel;
        for (const PtrRef<Part>& part : parts) model->addPart(part.p());
        model->update(false);
        state.ResumeTiming();
        for (Part* part : removals) model->removePart(part);
        state.PauseTiming();
        model = nullptr;
        state.ResumeTiming();
    }
    setPerChange(state, removals.size());
}

void BM_GeoAccumulatedList(benchmark::State& state)
{
    initializeGeoBench();
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<PtrRef<Part>> parts = makeGeoBenchParts(count);
    const std::vector<Part*> removals = pickGeoBenchRemovals(parts);
    for (auto _ : state)
    {
        state.PauseTiming();
        PtrRef<GeometryModel> model = new GeometryModel;
        for (const PtrRef<Part>& part : parts) model->addPart(part.p());
        model->update(false);
        for (Part* part : removals) model->removePart(part);
        state.ResumeTiming();
        const size_t n = model->partCount();
        for (size_t i = 0; i < n; ++i) benchmark::DoNotOptimize(model->part(i));
        state.PauseTiming();
        model = nullptr;
        state.ResumeTiming();
    }
}

// The floor for the list: sort the removed pointers, copy the survivors once.
void BM_GeoSortAndCopyBaseline(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<PtrRef<Part>> parts = makeGeoBenchParts(count);
    const std::vector<Part*> removals = pickGeoBenchRemovals(parts);
    std::vector<PtrRef<Part>> survivors;
    for (size_t i = 0; i < parts.size(); ++i)
        if (i % 10 != 0) survivors.push_back(parts[i]);
    for (auto _ : state)
    {
        std::vector<Part*> sorted = removals;
        std::sort(sorted.begin(), sorted.end());
        std::vector<PtrRef<Part>> copy = survivors;
        benchmark::DoNotOptimize(sorted.data());
        benchmark::DoNotOptimize(copy.data());
    }
}

} // namespace

BENCHMARK(BM_GeoAddPart)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoRemovePart)
    ->ArgsProduct({{10000, 30000, 100000, 300000}, {1, 0}})
    ->ArgNames({"parts", "random"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoAccumulatedList)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoSortAndCopyBaseline)->Arg(300000)->Unit(benchmark::kMillisecond);
