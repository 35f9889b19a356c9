// Cut region detection: KRBulkCalculation::detectRegions on synthetic cuts of
// about one million triangles: /1 one region (a 708 x 706 quad grid), /1000
// a thousand separate strips of 1 x 500 quads. Each quad is split along its
// rising diagonal. The peer, region_peer.py beside this file, runs VTK's
// vtkPolyDataConnectivityFilter (all regions, coloured) on the same
// triangles; compare the times of one run on the same machine.

#include "DisplayQueries/KROBulkCalculation.h"
#include "Algorithms/KROFeatureExtractionResult.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// nx x ny quads per patch, patches side by side with vertices of their own.
void RegionBenchCut(KRFeatureExtractionResult& r, int iNumPatches, int nx, int ny)
{
    std::vector<zvl::Vec3f> v;
    std::vector<unsigned int> tri;
    v.reserve(static_cast<size_t>(iNumPatches) * (nx + 1) * (ny + 1));
    tri.reserve(static_cast<size_t>(iNumPatches) * nx * ny * 6);
    for (int p = 0; p < iNumPatches; ++p)
    {
        const unsigned int base = static_cast<unsigned int>(v.size());
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                v.emplace_back(static_cast<float>(i), static_cast<float>(j + p * (ny + 2)), 0.0f);
        const unsigned int row = static_cast<unsigned int>(nx + 1);
        for (unsigned int j = 0; j < static_cast<unsigned int>(ny); ++j)
            for (unsigned int i = 0; i < static_cast<unsigned int>(nx); ++i)
            {
                const unsigned int a = base + j * row + i;
                tri.insert(tri.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
            }
    }
    r.vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
    r.trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
}

void BM_DetectRegions(benchmark::State& state)
{
    const int iNumRegions = static_cast<int>(state.range(0));
    KRFeatureExtractionResult cut;
    if (iNumRegions == 1)
        RegionBenchCut(cut, 1, 708, 706);
    else
        RegionBenchCut(cut, iNumRegions, 500, 1);
    KRBulkCalculation calc(nullptr, 0);
    std::vector<size_t> regions;
    size_t n = 0;
    for (auto _ : state)
    {
        n = calc.detectRegions(cut, &regions);
        benchmark::DoNotOptimize(regions.data());
    }
    state.counters["regions"] = static_cast<double>(n);
    state.counters["triangles"] = static_cast<double>(regions.size());
}
BENCHMARK(BM_DetectRegions)->Arg(1)->Arg(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
