// Contour-line speed: 20 equally spaced levels marched through 2M triangles
// of a smooth field (each triangle crosses about one level), against a
// plain loop that only reads each triangle's three values and their range,
// the floor of any marching. allocs/iter counts heap allocations of one
// iteration: the outputs are reserved once, nothing per triangle.
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "KROColorLegend.h"
#include "DisplayModel/KROContourLines.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayModel/KROScalarSettings.h"
#include "zvlArray.h"
#include "zvlVector3.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGrid = 1000; // (kGrid x kGrid) quads, two triangles each: 2M triangles

// The input of both benchmarks. Vertices are shared between triangles (1,001 x 1,001 = 1,002,001),
// while values are stored per triangle corner, parallel to the indices (6,000,000).
struct ContourBenchData
{
    zvl::Array<unsigned int> indices;
    zvl::Array<zvl::Vec3f> vertices;
    KRRealArray afValues;
    KRScalarSettings settings;
    KRColorLegend legend;

    ContourBenchData()
    {
        const int n = kGrid + 1;
        vertices.resize(size_t(n) * n);
        std::vector<double> nodeValues(size_t(n) * n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                vertices[size_t(j) * n + i] = zvl::Vec3f(float(i), float(j), 0.0f);
                // The product of sine and cosine stays within -1 to 1, so values stay within 0 to
                // 100, the legend range set below. Node (0, 0) gets 50, node (157, 0) almost 100.
                nodeValues[size_t(j) * n + i] = 50.0 + 50.0 * std::sin(i * 0.01) * std::cos(j * 0.013);
            }
        indices.resize(size_t(kGrid) * kGrid * 6);
        afValues.Alloc(int(indices.size()), -1, true);
        double* pd = afValues.GetDataPtr();
        size_t k = 0;
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i)
            {
                // Corners run round the quad, which is cut along a-c. The first quad has a = 0, b
                // = 1, c = 1002, d = 1001, giving triangles (0, 1, 1002) and (0, 1002, 1001).
                const unsigned int a = unsigned(j * n + i), b = a + 1, c = a + unsigned(n) + 1, d = a + unsigned(n);
                for (unsigned int v : {a, b, c, a, c, d})
                {
                    indices[k] = v;
                    pd[k] = nodeValues[v];
                    ++k;
                }
            }
        settings.GetContourLines().SetNumLevels(20);
        legend.SetMode(KR_LEGEND_INTERPOLATED);
        legend.SetRange(KRRealRange(0.0, 100.0), false);
    }
};

const ContourBenchData& Data()
{
    // Built on the first call; both benchmarks call this ahead of their timed loop, so setup is
    // not measured.
    static ContourBenchData data;
    return data;
}

void BM_ContourTriangleList(benchmark::State& state)
{
    const ContourBenchData& data = Data();
    // Declared outside the loop so that the arrays persist from one iteration to the next.
    KRVectorArray aVertices;
    KRRealArray afLevels;
    long long iAllocs = 0;
    for (auto _ : state)
    {
        const long long iBefore = qlnbench::Allocations();
        KRComputeContourVertices(data.settings, data.legend, data.indices, data.vertices, data.afValues, &aVertices,
                                 &afLevels);
        // Assigned, not summed: the counter reports the last iteration, leaving out first-time
        // growth of the outputs.
        iAllocs = qlnbench::Allocations() - iBefore;
        benchmark::DoNotOptimize(afLevels.GetNumItems());
    }
    // kIsRate divides by elapsed time: 100 iterations of 2 million triangles in 0.5 s give 400.
    state.counters["Mtriangles/s"] =
        benchmark::Counter(double(data.indices.size() / 3) * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["segments"] = afLevels.GetNumItems();
    state.counters["allocs/iter"] = double(iAllocs);
}
BENCHMARK(BM_ContourTriangleList)->Unit(benchmark::kMillisecond);

void BM_TriangleRangeLoop(benchmark::State& state)
{
    const ContourBenchData& data = Data();
    const double* pd = data.afValues.GetDataPtr();
    const size_t uiNumTriangles = data.indices.size() / 3;
    for (auto _ : state)
    {
        double dSum = 0.0;
        for (size_t t = 0; t < uiNumTriangles; ++t)
        {
            const double* p = pd + 3 * t;
            const unsigned int* pi = &data.indices[3 * t];
            // Reading a vertex through the index brings all three input arrays into the floor. The
            // first triangle adds about 0.5 for its range and 0 for x.
            dSum += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) + data.vertices[pi[0]].x();
        }
        // Without this use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(dSum);
    }
    state.counters["Mtriangles/s"] =
        benchmark::Counter(double(uiNumTriangles) * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TriangleRangeLoop)->Unit(benchmark::kMillisecond);

} // namespace

