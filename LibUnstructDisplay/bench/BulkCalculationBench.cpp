// Bulk values of a 1M-element display part: the N = 100 hexahedral grid over
// the unit cube with the sphere field s = |p - (0.5, 0.5, 0.5)| at its nodes
// (the scene of the shared peer vtk_filters.py). BM_BulkSurface is the
// part's surface values (its 120,000 outer triangles grouped by element
// surface through flat sorted keys, area, integral, nodal statistics),
// BM_BulkVolume its volume values (1M hexahedra: volume, integral, nodal
// statistics). Held against VTK's vtkIntegrateAttributes over the same
// triangulated surface and the same grid (bulk_peer.py, same folder, run in
// the same minute): each within 2x of its peer. Compare CPU times on a
// shared machine (the peer prints both).
//
// Arguments: cells per direction.
#include "BenchDisplayGridModel.h"

#include "DisplayQueries/KROBulkCalculation.h"
#include "DisplayQueries/KROBulkValues.h"
#include "DisplayParts/KROVizDataIFS.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

krbench::DisplayGridModel& BulkBenchModelOf(int iCells)
{
    static std::map<int, std::unique_ptr<krbench::DisplayGridModel>> s_models;
    std::unique_ptr<krbench::DisplayGridModel>& model = s_models[iCells];
    if (!model)
        model.reset(new krbench::DisplayGridModel(iCells));
    return *model;
}

// Times the surface values (bSurface) or the volume values of the part.
void RunBulkBench(benchmark::State& state, bool bSurface)
{
    krbench::DisplayGridModel& model = BulkBenchModelOf(static_cast<int>(state.range(0)));
    if (!model.Ready())
    {
        state.SkipWithError("model setup failed");
        return;
    }
    KRBulkCalculation calc(&model.FrameSet(), 0);
    KRBulkValues values;
    for (auto _ : state)
    {
        values = KRBulkValues();
        if (bSurface)
            calc.computePartSurfaceData(&model.Part(), KRFEM_RESTYPE_SCALAR, model.ScalarID(), &values);
        else
            calc.computePartVolumeData(&model.Part(), KRFEM_RESTYPE_SCALAR, model.ScalarID(), &values);
        // The record's address, not a member: a double passed by reference
        // can come back changed from DoNotOptimize's register constraint.
        benchmark::DoNotOptimize(&values);
        benchmark::ClobberMemory();
    }
    if (bSurface)
    {
        state.counters["triangles"] = static_cast<double>(model.Part().GetVizDataIFS()->triangleCount());
        state.counters["area"] = values.fSurfaceArea;
        state.counters["integral"] = values.fSurfaceIntegral;
    }
    else
    {
        state.counters["elements"] = static_cast<double>(model.Block().GetNumElements());
        state.counters["volume"] = values.fVolume;
        state.counters["integral"] = values.fVolumeIntegral;
    }
}

void BM_BulkSurface(benchmark::State& state)
{
    RunBulkBench(state, true);
}
BENCHMARK(BM_BulkSurface)->Arg(100)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_BulkVolume(benchmark::State& state)
{
    RunBulkBench(state, false);
}
BENCHMARK(BM_BulkVolume)->Arg(100)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
