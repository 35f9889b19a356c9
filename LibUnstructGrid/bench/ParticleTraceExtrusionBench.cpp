// Particle trace extrusion: 1,000 traces of 5,000 points each extruded into
// tubes (and, for comparison, ribbons), each by its own extruder as the
// display makes them, with and without fringe texture coordinates.
//
// The traces are helices of varying radius and pitch, so every ring sits at
// a bend. allocs/trace counts the heap allocations of one trace's extrusion,
// the extruder object included.
#include "AllocationCounter.h"
#include "ParticleTraceBenchTraces.h"

#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceExtruder.h"
#include "Foundation/KROVector.h"

#include "zvlRef.h"
#include "zvlScalarMapper.h"
#include "zvlVector2.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kNumTraces = 1000;
constexpr int kNumPoints = 5000;

class LinearMapper : public zvl::ScalarMapper
{
public:
    zvl::Vec2f mapToTextureCoord(double scalarValue) const override
    {
        return zvl::Vec2f(static_cast<float>(scalarValue / kNumPoints), 0.5f);
    }
};

const std::vector<zvl::ref<KRParticleTraceData>>& Traces()
{
    return qlnbench::HelixTraces(kNumTraces, kNumPoints);
}

// Arguments: tube (1) or ribbon (0), with a mapper (1) or not (0).
void BM_ExtrudeTraces(benchmark::State& state)
{
    const std::vector<zvl::ref<KRParticleTraceData>>& traces = Traces();
    const bool bTube = state.range(0) != 0;
    const LinearMapper mapper;
    const zvl::ScalarMapper* pMapper = state.range(1) != 0 ? &mapper : nullptr;
    long long allocations = 0;
    for (auto _ : state)
    {
        const long long before = qlnbench::Allocations();
        for (const zvl::ref<KRParticleTraceData>& trace : traces)
        {
            zvl::ref<KRParticleTraceExtruder> extruder = new KRParticleTraceExtruder(trace.p());
            if (bTube)
                BENCH_REQUIRE(extruder->MakeCylinderExtrusion(0.05f, pMapper));
            else
                BENCH_REQUIRE(extruder->MakeRibbonExtrusion(0.1f, 0.02f, pMapper));
            benchmark::DoNotOptimize(extruder.p());
        }
        allocations += qlnbench::Allocations() - before;
    }
    state.SetItemsProcessed(state.iterations() * kNumTraces * kNumPoints);
    state.counters["allocs/trace"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations() * kNumTraces);
}

} // namespace

BENCHMARK(BM_ExtrudeTraces)
        ->ArgNames({"tube", "mapper"})
        ->Args({1, 0})
        ->Args({1, 1})
        ->Args({0, 0})
        ->Args({0, 1})
        ->Unit(benchmark::kMillisecond);
