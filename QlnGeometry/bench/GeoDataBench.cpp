// Setting the vertices of a data object copies them and recomputes the box
// in one pass; BM_GeoVertexCopyBaseline is the floor in the same run: a plain
// vector copy plus one min/max loop over the copy.

#include "qlnGeoDataPoints.h"
#include "qlnPtrRef.h"
#include "qlnVector.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <random>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

const size_t kGeoBenchVertexCount = 1000000;

const std::vector<Vec3d>& geoBenchVertices()
{
    static const std::vector<Vec3d> s_vertices = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> dist(-100.0, 100.0);
        std::vector<Vec3d> v(kGeoBenchVertexCount);
        for (Vec3d& p : v) p.set(dist(rng), dist(rng), dist(rng));
        return v;
    }();
    return s_vertices;
}

void BM_GeoSetVertices(benchmark::State& state)
{
    const std::vector<Vec3d>& vertices = geoBenchVertices();
    PtrRef<DataPoints> data = new DataPoints;
    for (auto _ : state)
    {
        data->setVertices(vertices);
        benchmark::DoNotOptimize(data->boundingBox());
    }
}

void BM_GeoVertexCopyBaseline(benchmark::State& state)
{
    const std::vector<Vec3d>& vertices = geoBenchVertices();
    std::vector<Vec3d> copy;
    for (auto _ : state)
    {
        copy = vertices;
        double mn[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
        double mx[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
        for (const Vec3d& v : copy)
        {
            for (int a = 0; a < 3; ++a)
            {
                if (v[a] < mn[a]) mn[a] = v[a];
                if (v[a] > mx[a]) mx[a] = v[a];
            }
        }
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
    }
}

} // namespace

BENCHMARK(BM_GeoSetVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoVertexCopyBaseline)->Unit(benchmark::kMillisecond);
