// Part attribute speed: texture coordinates of 1M vertices (nearest plane
// per vertex) against a plain loop that takes the same box and projects
// every vertex on one plane, in the same run.
//
// allocs/iter counts the heap allocations of one iteration (the projection
// allocates its result array and nothing per vertex).
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "KROTextureAttributes.h"
#include "zvlArray.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kNumVertices = 1000000;

struct TextureBenchInput
{
    zvl::Array<zvl::Vector3<float>> vertices;
    zvl::Array<zvl::Vector3<float>> normals;
};

const TextureBenchInput& Input()
{
    static TextureBenchInput input;
    if (input.vertices.empty())
    {
        input.vertices.resize(kNumVertices);
        input.normals.resize(kNumVertices);
        uint32_t seed = 5u;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float((seed >> 8) / double(1u << 24)) * 2.0f - 1.0f;
        };
        for (size_t i = 0; i < kNumVertices; ++i)
        {
            input.vertices[i].set(10.0f * next(), 5.0f * next(), 2.0f * next());
            input.normals[i].set(next(), next(), next());
        }
    }
    return input;
}

void BM_CreateVertexTextureCoordinates(benchmark::State& state)
{
    const TextureBenchInput& input = Input();
    KRTextureAttributes texture;
    texture.SetDefaults();
    long long allocs = 0;
    for (auto _ : state)
    {
        const long long before = qlnbench::Allocations();
        auto coords = texture.CreateVertexTextureCoordinates(input.vertices, input.normals);
        allocs += qlnbench::Allocations() - before;
        benchmark::DoNotOptimize(coords->ptr());
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
}
BENCHMARK(BM_CreateVertexTextureCoordinates)->Unit(benchmark::kMillisecond);

// The floor: the box, then one plane's projection of every vertex.
void BM_PlainProjectionLoop(benchmark::State& state)
{
    const TextureBenchInput& input = Input();
    zvl::Array<zvl::Vector2<float>> out;
    for (auto _ : state)
    {
        out.resize(kNumVertices);
        float lo[3] = {1e30f, 1e30f, 1e30f};
        float hi[3] = {-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < kNumVertices; ++i)
        {
            const zvl::Vector3<float>& v = input.vertices[i];
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        }
        const double sx = 4.0 / (hi[0] - lo[0]);
        const double sy = 4.0 / (hi[1] - lo[1]);
        for (size_t i = 0; i < kNumVertices; ++i)
        {
            const zvl::Vector3<float>& v = input.vertices[i];
            out[i].set(float((v.x() - lo[0]) * sx), float((v.y() - lo[1]) * sy));
        }
        benchmark::DoNotOptimize(out.ptr());
    }
}
BENCHMARK(BM_PlainProjectionLoop)->Unit(benchmark::kMillisecond);

} // namespace
