// One state shown as a batch job shows it, beside VTK reading the same data
// in the same run.
//
// The model: the grid of the shared peer script vtk_load.py (N^3 hexahedra
// over the unit cube, x running fastest, the node values as
// BenchPeerModel.h makes them), one state with the node scalar
// s = |p - (0.5, 0.5, 0.5)| and the displacement 0.05 (p - c), as a binary
// native file (BenchPeerModelFile.h) written by a child process before
// anything is measured.
//
// BM_StateShown/N (100: 1M hexahedra, 200: 8M, 300: 27M): first the peer,
// state_shown_peer.py beside this file (VTK's .vtu read of the same grid,
// its scalar and its vector; then its plane cutter and isosurface on the
// grid read), then in this process, from the resident memory before the
// source opens: a native data source, a model with state 1, the scalar as
// fringes and the displacement, FULL_UPDATE (the display model built). The
// figures:
// - held_MB and held_bytes_per_cell: resident memory over the start right
//   after the update; vtk_bytes_per_cell the peer's read the same way;
//   held_over_vtk their ratio (the bound: 1.25). trimmed_bytes_per_cell
//   once the heap has given back what it keeps free; peak_bytes_per_cell
//   the most resident during the update.
// - load_s: the open and the update.
// - cut and iso, with the grid shown: a cutting plane through the centre
//   with normal (1, 2, 3) mapping the scalar, added and computed by the
//   CUTTING_PLANES update (cut_first_s), then moved three times by a
//   thousandth (cut_best_s, the best); then the plane hidden and an
//   isosurface of s = 0.3 mapping the scalar the same way with the
//   ISOSURFACES update (iso_first_s, iso_best_s, its value alternating by
//   1e-9). cut_over_vtk and iso_over_vtk: best over the peer's best (the
//   bound: 1.5). Then the grid hidden (PART_SETTINGS_VISIBILITY) and both
//   again: hidden_cut_best_s, hidden_iso_best_s.
// Run each N in a process of its own, on a quiet machine (27M takes some
// 6 GB for the peer and as much for the kit, one after the other):
//   StateShownBench --benchmark_filter='BM_StateShown/200'
// The kit's cuts run on one thread, as the peer's do (VTK's sequential
// backend).

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchMemory.h"
#include "../../LibUnstructGrid/bench/BenchPeerModelFile.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgIsosurface.h"
#include "qlnUgPartInfo.h"
#include "qlnUgPartSettings.h"
#include "qlnUgResultInfo.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using ShownClock = std::chrono::steady_clock;

double ShownSeconds(ShownClock::time_point start)
{
    return std::chrono::duration<double>(ShownClock::now() - start).count();
}

// The peer's "name value" lines; empty when it could not run.
std::map<std::string, double> ShownPeer(int n)
{
    std::map<std::string, double> figures;
    const std::string command =
            "/usr/bin/python3 " + std::string(QLN_STATE_SHOWN_BENCH_DIR) + "/state_shown_peer.py " + std::to_string(n);
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return figures;
    char line[256];
    char name[64];
    double value = 0;
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "%63s %lf", name, &value) == 2) figures[name] = value;
    if (pclose(pipe) != 0) figures.clear();
    return figures;
}

// First run and best of the rest of one feature update.
struct ShownTimes
{
    double dFirst = 0;
    double dBest = 1e30;
};

template <class Change>
bool ShownTimeUpdates(qln::ug::UnstructGridModel& model, qln::ug::UnstructGridModel::UpdateAction action,
                      Change change, ShownTimes* pTimes)
{
    for (int i = 0; i < 4; ++i)
    {
        change(i);
        const ShownClock::time_point start = ShownClock::now();
        if (!model.updateVisualization(action, nullptr, nullptr)) return false;
        const double dSeconds = ShownSeconds(start);
        if (i == 0)
            pTimes->dFirst = dSeconds;
        else
            pTimes->dBest = std::min(pTimes->dBest, dSeconds);
    }
    return true;
}

void BM_StateShown(benchmark::State& state)
{
    static qln::Instance instance;
    static const bool initialized = qln::ug::UnstructGridComponent::initialize(&instance);
    const int n = static_cast<int>(state.range(0));
    const bool bShown = state.range(1) == 1;
    const double dCells = static_cast<double>(n) * n * n;
    if (!initialized)
    {
        state.SkipWithError("the grid component did not initialize");
        return;
    }
    const std::string path = krbench::ProcessTempFile("state-shown-bench-" + std::to_string(n) + ".krfb");
    krbench::PeerModelFileSpec spec;
    spec.iCells = n;
    spec.bDisplacement = true;
    spec.dVectorScale = 0.05;
    spec.pszVectorName = L"Displacement";
    krbench::WriteInChildProcess([&] { BENCH_REQUIRE(krbench::WritePeerModelFile(path, spec)); });
    krbench::SyncFile(path);
    const std::map<std::string, double> peer = ShownPeer(n);

    for (auto _ : state)
    {
        krbench::TrimHeap();
        const long long iStart = krbench::ReadResident("VmRSS");
        const bool bPeak = krbench::ResetPeakResident();
        const ShownClock::time_point start = ShownClock::now();
        qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
        if (!source->open(path.c_str(), nullptr))
        {
            state.SkipWithError("the source did not open");
            return;
        }
        qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
        model->setDataSource(source.p());
        const qln::ug::DataSourceDirectory* dir = source->directory();
        const int iScalarId = dir->scalarResultInfos().at(0).id();
        model->modelSpec().setStateId(1);
        model->modelSpec().setFringesResultId(iScalarId);
        model->modelSpec().setDisplacementResultId(dir->displacementResultInfos().at(0).id());
        if (!bShown)
            for (const qln::ug::PartInfo& info : dir->partInfos(0))
                model->partSettings(0, info.id())->setVisible(false);
        if (!model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr))
        {
            state.SkipWithError("the update failed");
            return;
        }
        const double dLoad = ShownSeconds(start);
        const long long iHeld = krbench::ReadResident("VmRSS");
        const long long iPeak = bPeak ? krbench::ReadResident("VmHWM") : -1;
        krbench::TrimHeap();
        const long long iTrimmed = krbench::ReadResident("VmRSS");
        state.counters["load_s"] = dLoad;
        state.counters["held_MB"] = static_cast<double>(iHeld - iStart) / 1e6;
        state.counters["held_bytes_per_cell"] = static_cast<double>(iHeld - iStart) / dCells;
        state.counters["trimmed_bytes_per_cell"] = static_cast<double>(iTrimmed - iStart) / dCells;
        if (iPeak >= 0) state.counters["peak_bytes_per_cell"] = static_cast<double>(iPeak - iStart) / dCells;

        qln::PtrRef<qln::ug::CuttingPlane> plane = new qln::ug::CuttingPlane;
        plane->setNormal(qln::Vec3d(1, 2, 3));
        plane->setMapScalarResultId(iScalarId);
        model->addCuttingPlane(plane.p());
        auto movePlane = [&](int i) { plane->setPoint(qln::Vec3d(0.5 + 0.001 * i, 0.5, 0.5)); };
        ShownTimes cut;
        ShownTimes iso;
        bool bOk = ShownTimeUpdates(*model, qln::ug::UnstructGridModel::CUTTING_PLANES, movePlane, &cut);
        plane->setVisible(false);
        bOk = bOk && model->updateVisualization(qln::ug::UnstructGridModel::CUTTING_PLANES, nullptr, nullptr);
        qln::PtrRef<qln::ug::Isosurface> surface = new qln::ug::Isosurface;
        surface->setIsoScalarResultId(iScalarId);
        surface->setMapScalarResultId(iScalarId);
        model->addIsosurface(surface.p());
        auto stepValue = [&](int i) { surface->setIsoValue((i % 2) ? 0.3 + 1e-9 : 0.3); };
        bOk = bOk && ShownTimeUpdates(*model, qln::ug::UnstructGridModel::ISOSURFACES, stepValue, &iso);

        // The same with the grid hidden.
        ShownTimes hiddenCut;
        ShownTimes hiddenIso;
        for (const qln::ug::PartInfo& info : dir->partInfos(0))
            model->partSettings(0, info.id())->setVisible(false);
        bOk = bOk && model->updateVisualization(qln::ug::UnstructGridModel::PART_SETTINGS_VISIBILITY, nullptr, nullptr);
        bOk = bOk && ShownTimeUpdates(*model, qln::ug::UnstructGridModel::ISOSURFACES, stepValue, &hiddenIso);
        surface->setVisible(false);
        plane->setVisible(true);
        bOk = bOk && ShownTimeUpdates(*model, qln::ug::UnstructGridModel::CUTTING_PLANES, movePlane, &hiddenCut);
        if (!bOk)
        {
            state.SkipWithError("a feature update failed");
            return;
        }
        state.counters["cut_first_s"] = cut.dFirst;
        state.counters["cut_best_s"] = cut.dBest;
        state.counters["iso_first_s"] = iso.dFirst;
        state.counters["iso_best_s"] = iso.dBest;
        state.counters["hidden_cut_best_s"] = hiddenCut.dBest;
        state.counters["hidden_iso_best_s"] = hiddenIso.dBest;
        state.SetIterationTime(dLoad);
    }
    if (peer.empty())
    {
        state.counters["vtk_missing"] = 1;
        return;
    }
    auto figure = [&](const char* name) {
        const auto it = peer.find(name);
        return it == peer.end() ? 0.0 : it->second;
    };
    const double dVtkBytes = figure("read_bytes_per_cell");
    state.counters["vtk_bytes_per_cell"] = dVtkBytes;
    state.counters["vtk_read_s"] = figure("read_s");
    state.counters["vtk_cut_best_s"] = figure("cut_best_s");
    state.counters["vtk_iso_best_s"] = figure("iso_best_s");
    if (dVtkBytes > 0)
        state.counters["held_over_vtk"] = state.counters["held_bytes_per_cell"] / dVtkBytes;
    if (figure("cut_best_s") > 0) state.counters["cut_over_vtk"] = state.counters["cut_best_s"] / figure("cut_best_s");
    if (figure("iso_best_s") > 0) state.counters["iso_over_vtk"] = state.counters["iso_best_s"] / figure("iso_best_s");
}
BENCHMARK(BM_StateShown)
        ->ArgsProduct({{100, 200, 300}, {1, 0}})
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
