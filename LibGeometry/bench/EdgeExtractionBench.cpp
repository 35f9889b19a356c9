// Mesh helper speed on one surface of about a million triangles (a wavy
// height field of 708 x 707 quads, each cut into two triangles):
// - the mesh edge extractor (one flat key array, sorted and deduplicated
//   once) against the outline extractor (hashed edges plus face normals) on
//   the same triangles, and the triangle mesh extractor beside them;
// - the engine's triangle vertex splitter over a node set against the
//   framework splitter over the same positions as a float array;
// - the vertex compactor over the same triangles.
//
// Mtri/s counts input triangles per second; allocs/iter counts the heap
// allocations of one iteration (none may scale with the mesh).
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "Foundation/KRONodes.h"
#include "KROZvlTriangleVertexSplitter.h"
#include "zvlMeshEdgeExtractor.h"
#include "zvlOutlineEdgeExtractor.h"
#include "zvlTriangleMeshEdgeExtractor.h"
#include "zvlTriangleVertexSplitter.h"
#include "zvlVertexCompactor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr unsigned int kQuadsX = 708;
constexpr unsigned int kQuadsY = 707;
constexpr double kCrease = 30.0 * 3.14159265358979323846 / 180.0;

struct BenchSurface
{
    zvl::ref<zvl::Array<zvl::Vec3f>> positions;
    zvl::ref<zvl::Array<unsigned int>> triangles;
    zvl::ref<zvl::Array<unsigned int>> quadKeys;   // the quad each triangle was cut from
    KRNodes nodes{false, false};
};

const BenchSurface& Surface()
{
    static BenchSurface* surface = nullptr;
    if (surface)
        return *surface;
    surface = new BenchSurface;
    const unsigned int nx = kQuadsX + 1;
    std::vector<zvl::Vec3f> positions;
    for (unsigned int j = 0; j <= kQuadsY; ++j)
        for (unsigned int i = 0; i <= kQuadsX; ++i)
        {
            // Ridges every few quads, so the splitter and the outline have
            // creases to find.
            const double x = 0.01 * i, y = 0.01 * j;
            const double z = 0.02 * std::fabs(std::sin(40.0 * x)) + 0.01 * std::cos(25.0 * y);
            positions.emplace_back(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            surface->nodes.AddGrow(KRVector(x, y, z));
        }
    std::vector<unsigned int> triangles, keys;
    triangles.reserve(6u * kQuadsX * kQuadsY);
    for (unsigned int j = 0; j < kQuadsY; ++j)
        for (unsigned int i = 0; i < kQuadsX; ++i)
        {
            const unsigned int v = j * nx + i, up = v + nx;
            triangles.insert(triangles.end(), {v, v + 1, up + 1, v, up + 1, up});
            keys.insert(keys.end(), {j * kQuadsX + i, j * kQuadsX + i});
        }
    surface->positions = new zvl::Array<zvl::Vec3f>(positions.data(), positions.size());
    surface->triangles = new zvl::Array<unsigned int>(triangles.data(), triangles.size());
    surface->quadKeys = new zvl::Array<unsigned int>(keys.data(), keys.size());
    return *surface;
}

template <typename Fn>
void RunOnSurface(benchmark::State& state, Fn fn)
{
    const BenchSurface& s = Surface();
    long long allocs = 0;
    size_t outputSize = 0;
    for (auto _ : state)
    {
        const long long before = qlnbench::Allocations();
        outputSize = fn(s);
        allocs += qlnbench::Allocations() - before;
    }
    const double numTriangles = static_cast<double>(s.triangles->size() / 3);
    state.counters["Mtri/s"] =
        benchmark::Counter(numTriangles * 1e-6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/iter"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["outputs"] = static_cast<double>(outputSize);
}

void BM_MeshEdgeExtractor(benchmark::State& state)
{
    RunOnSurface(state, [](const BenchSurface& s) {
        zvl::MeshEdgeExtractor extractor;
        extractor.addPrimitives(3, *s.triangles);
        return extractor.lineIndices()->size();
    });
}

void BM_OutlineEdgeExtractor(benchmark::State& state)
{
    RunOnSurface(state, [](const BenchSurface& s) {
        zvl::OutlineEdgeExtractor extractor(kCrease, *s.positions);
        extractor.addPrimitives(3, *s.triangles, nullptr);
        return extractor.lineIndices()->size();
    });
}

void BM_TriangleMeshEdgeExtractor(benchmark::State& state)
{
    RunOnSurface(state, [](const BenchSurface& s) {
        zvl::TriangleMeshEdgeExtractor extractor;
        extractor.setTriangles(*s.triangles, *s.quadKeys);
        return extractor.lineIndices()->size();
    });
}

void BM_FrameworkTriangleVertexSplitter(benchmark::State& state)
{
    RunOnSurface(state, [](const BenchSurface& s) {
        zvl::TriangleVertexSplitter splitter(kCrease, *s.triangles, *s.positions);
        const size_t n = splitter.triangleIndices()->size() + splitter.vertexArray()->size();
        return n + splitter.perVertexOriginalIndices()->size() + splitter.vertexNormals()->size();
    });
}

void BM_EngineTriangleVertexSplitter(benchmark::State& state)
{
    RunOnSurface(state, [](const BenchSurface& s) {
        KRZvlTriangleVertexSplitter splitter(kCrease, *s.triangles, &s.nodes, nullptr);
        const size_t n = splitter.triangleIndices()->size() + splitter.vertexArray()->size();
        return n + splitter.perVertexOriginalIndices()->size() + splitter.vertexNormals()->size();
    });
}

void BM_VertexCompactor(benchmark::State& state)
{
    RunOnSurface(state, [](const BenchSurface& s) {
        zvl::VertexCompactor compactor(*s.triangles, *s.positions);
        return compactor.indices()->size() + compactor.vertexArray()->size();
    });
}

BENCHMARK(BM_MeshEdgeExtractor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineEdgeExtractor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleMeshEdgeExtractor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameworkTriangleVertexSplitter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTriangleVertexSplitter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexCompactor)->Unit(benchmark::kMillisecond);

} // namespace
