// Drawable splitting speed: split of a triangle surface of 1M and 8M
// triangles into drawables of at most N = 65,000 and 1,000 triangles, in
// Mprimitives/s; and, on the same drawable, a split that captures its
// batches against replaying those batches (no grid, no sorting: one copy
// per batch, the floor the capture is held to).
//
// The surface is a wavy sheet, so the grid has several cell layers.
#include "zvlDrawableGeo.h"
#include "zvlDrawableGeoSplitter.h"
#include "zvlPrimitiveSet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// A side x side sheet of quads, two triangles each.
zvl::ref<zvl::DrawableGeo> splitBenchSheet(unsigned int side)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>(static_cast<size_t>(side + 1) * (side + 1));
    zvl::Vec3f* v = vertices->ptr();
    for (unsigned int y = 0; y <= side; ++y)
    {
        for (unsigned int x = 0; x <= side; ++x)
        {
            const float z = 0.1f * side * std::sin(x * 0.01f) * std::cos(y * 0.013f);
            *v++ = zvl::Vec3f(static_cast<float>(x), static_cast<float>(y), z);
        }
    }
    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(static_cast<size_t>(side) * side * 6);
    unsigned int* out = indices->ptr();
    for (unsigned int y = 0; y < side; ++y)
    {
        for (unsigned int x = 0; x < side; ++x)
        {
            const unsigned int a = y * (side + 1) + x;
            const unsigned int quad[6] = {a, a + 1, a + side + 2, a, a + side + 2, a + side + 1};
            for (unsigned int c : quad) *out++ = c;
        }
    }
    zvl::ref<zvl::PrimitiveSetIndexedUInt> set = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
    set->setIndices(indices.p());
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(set.p());
    return geo;
}

// 708^2 * 2 is just over 1M triangles; 2000^2 * 2 is 8M.
const zvl::DrawableGeo* splitBenchSource(int millions)
{
    static std::map<int, zvl::ref<zvl::DrawableGeo>> s_sources;
    zvl::ref<zvl::DrawableGeo>& geo = s_sources[millions];
    if (geo.isNull()) geo = splitBenchSheet(millions == 1 ? 708u : 2000u);
    return geo.p();
}

void setSplitBenchCounters(benchmark::State& state, const zvl::DrawableGeo* source, size_t outputs)
{
    const double triangles = static_cast<double>(source->triangleCount());
    state.counters["Mprimitives/s"] =
        benchmark::Counter(triangles * 1e-6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["outputs"] = static_cast<double>(outputs);
}

void BM_Split(benchmark::State& state)
{
    const zvl::DrawableGeo* source = splitBenchSource(static_cast<int>(state.range(0)));
    const size_t n = static_cast<size_t>(state.range(1));
    size_t outputs = 0;
    for (auto _ : state)
    {
        zvl::DrawableGeoSplitter splitter;
        splitter.split(source, n);
        outputs = splitter.geoCount();
        benchmark::DoNotOptimize(splitter.geo(0));
    }
    setSplitBenchCounters(state, source, outputs);
}

void BM_SplitAndCapture(benchmark::State& state)
{
    const zvl::DrawableGeo* source = splitBenchSource(static_cast<int>(state.range(0)));
    const size_t n = static_cast<size_t>(state.range(1));
    size_t outputs = 0;
    for (auto _ : state)
    {
        zvl::DrawableGeoSplitter splitter;
        const zvl::DrawableGeoSplitter::Batches batches = splitter.splitAndCaptureBatches(source, n);
        outputs = batches.size();
        benchmark::DoNotOptimize(batches.data());
    }
    setSplitBenchCounters(state, source, outputs);
}

void BM_ReplayBatches(benchmark::State& state)
{
    const zvl::DrawableGeo* source = splitBenchSource(static_cast<int>(state.range(0)));
    const size_t n = static_cast<size_t>(state.range(1));
    zvl::DrawableGeoSplitter capturing;
    const zvl::DrawableGeoSplitter::Batches batches = capturing.splitAndCaptureBatches(source, n);
    for (auto _ : state)
    {
        zvl::DrawableGeoSplitter splitter;
        splitter.splitUsingPrescribedBatches(source, batches);
        benchmark::DoNotOptimize(splitter.geo(0));
    }
    setSplitBenchCounters(state, source, batches.size());
}

void splitBenchArgs(benchmark::internal::Benchmark* b)
{
    for (int millions : {1, 8})
        for (int n : {65000, 1000}) b->Args({millions, n});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Split)->Apply(splitBenchArgs);
BENCHMARK(BM_SplitAndCapture)->Apply(splitBenchArgs);
BENCHMARK(BM_ReplayBatches)->Apply(splitBenchArgs);
