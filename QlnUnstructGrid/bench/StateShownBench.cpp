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
// BM_StateShown/N/F (N = 100: 1M hexahedra, 200: 8M, 300: 27M): first the
// peer, state_shown_peer.py beside this file (VTK's .vtu read of the same
// grid, its scalar and its vector; what showing it takes in VTK, its outer
// surface warped by the displacement; then its plane cutter and
// isosurface on the grid read, first run and best of three), then in this
// process, from the resident memory before the source opens: a native data
// source, a model with state 1, the scalar as fringes and the
// displacement, FULL_UPDATE (the display model built). The figures:
// - held_MB and held_bytes_per_cell: resident memory over the start right
//   after the update; vtk_bytes_per_cell the peer's read the same way;
//   held_over_vtk their ratio (the bound: 1.25). trimmed_bytes_per_cell
//   once the heap has given back what it keeps free; peak_bytes_per_cell
//   the most resident during the update.
// - load_s: the open and the update.
// - with the grid shown, a cutting plane through the centre with normal
//   (1, 2, 3) and an isosurface of s = 0.3, both mapping the scalar, each
//   shown alone and computed by its update (CUTTING_PLANES, ISOSURFACES):
//   the first (cut_first_s, iso_first_s), then three more with the plane
//   moved by a thousandth or the value changed by 1e-9 (the best:
//   cut_best_s, iso_best_s); the cut first for F = 0, the isosurface first
//   for F = 1. cut_over_vtk and iso_over_vtk: the best over the peer's
//   best. Then the grid hidden (PART_SETTINGS_VISIBILITY) and both again:
//   hidden_cut_best_s, hidden_iso_best_s.
// - the job, a batch job's whole work: job_s, the load and the first
//   feature's first update; job_over_vtk against VTK's read and the same
//   feature's first run (the bound: 1.5), job_over_vtk_shown against VTK's
//   read, its shown surface and the feature.
// Run each N in a process of its own, on a quiet machine (27M takes some
// 6 GB for the peer and as much for the kit, one after the other):
//   StateShownBench --benchmark_filter='BM_StateShown/200/0'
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
#include <functional>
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

// One feature of the model, added hidden; Time runs its updates.
struct ShownFeature
{
    qln::ug::UnstructGridModel::UpdateAction action;
    std::function<void(bool)> show;
    std::function<void(int)> change;
    ShownTimes times;
    ShownTimes hidden;
};

void BM_StateShown(benchmark::State& state)
{
    static qln::Instance instance;
    static const bool initialized = qln::ug::UnstructGridComponent::initialize(&instance);
    const int n = static_cast<int>(state.range(0));
    const bool bIsoFirst = state.range(1) == 1;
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

    ShownFeature cut;
    ShownFeature iso;
    double dLoad = 0;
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
        if (!model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr))
        {
            state.SkipWithError("the update failed");
            return;
        }
        dLoad = ShownSeconds(start);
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
        plane->setVisible(false);
        model->addCuttingPlane(plane.p());
        qln::PtrRef<qln::ug::Isosurface> surface = new qln::ug::Isosurface;
        surface->setIsoScalarResultId(iScalarId);
        surface->setMapScalarResultId(iScalarId);
        surface->setVisible(false);
        model->addIsosurface(surface.p());
        cut.action = qln::ug::UnstructGridModel::CUTTING_PLANES;
        cut.show = [&](bool bVisible) { plane->setVisible(bVisible); };
        cut.change = [&](int i) { plane->setPoint(qln::Vec3d(0.5 + 0.001 * i, 0.5, 0.5)); };
        iso.action = qln::ug::UnstructGridModel::ISOSURFACES;
        iso.show = [&](bool bVisible) { surface->setVisible(bVisible); };
        iso.change = [&](int i) { surface->setIsoValue((i % 2) ? 0.3 + 1e-9 : 0.3); };
        // Each shown alone, the other hidden; then both again with the grid
        // hidden.
        bool bOk = true;
        for (bool bGridShown : {true, false})
        {
            if (!bGridShown)
            {
                for (const qln::ug::PartInfo& info : dir->partInfos(0))
                    model->partSettings(0, info.id())->setVisible(false);
                bOk = bOk && model->updateVisualization(qln::ug::UnstructGridModel::PART_SETTINGS_VISIBILITY, nullptr,
                                                        nullptr);
            }
            for (ShownFeature* pFeature : bIsoFirst ? std::vector<ShownFeature*>{&iso, &cut}
                                                    : std::vector<ShownFeature*>{&cut, &iso})
            {
                pFeature->show(true);
                bOk = bOk && ShownTimeUpdates(*model, pFeature->action, pFeature->change,
                                              bGridShown ? &pFeature->times : &pFeature->hidden);
                pFeature->show(false);
                bOk = bOk && model->updateVisualization(pFeature->action, nullptr, nullptr);
            }
        }
        if (!bOk)
        {
            state.SkipWithError("a feature update failed");
            return;
        }
        state.SetIterationTime(dLoad);
    }
    ShownFeature& first = bIsoFirst ? iso : cut;
    const char* pszFirst = bIsoFirst ? "iso" : "cut";
    for (ShownFeature* pFeature : {&cut, &iso})
    {
        const std::string name = pFeature == &cut ? "cut" : "iso";
        state.counters[name + "_first_s"] = pFeature->times.dFirst;
        state.counters[name + "_best_s"] = pFeature->times.dBest;
        state.counters["hidden_" + name + "_best_s"] = pFeature->hidden.dBest;
    }
    if (peer.empty())
    {
        state.counters["vtk_missing"] = 1;
        return;
    }
    auto figure = [&](const std::string& name) {
        const auto it = peer.find(name);
        return it == peer.end() ? 0.0 : it->second;
    };
    const double dVtkBytes = figure("read_bytes_per_cell");
    state.counters["vtk_bytes_per_cell"] = dVtkBytes;
    if (dVtkBytes > 0)
        state.counters["held_over_vtk"] = state.counters["held_bytes_per_cell"] / dVtkBytes;
    for (const char* pszName : {"read_s", "shown_s", "cut_first_s", "cut_best_s", "iso_first_s", "iso_best_s"})
        state.counters[std::string("vtk_") + pszName] = figure(pszName);
    for (const char* pszName : {"cut", "iso"})
        if (figure(std::string(pszName) + "_best_s") > 0)
            state.counters[std::string(pszName) + "_over_vtk"] =
                    state.counters[std::string(pszName) + "_best_s"] / figure(std::string(pszName) + "_best_s");
    // The job: open, show the state, compute the first feature, against
    // VTK's read and the same feature; and against VTK's read, its shown
    // surface and the feature.
    const double dJob = dLoad + first.times.dFirst;
    const double dVtkJob = figure("read_s") + figure(std::string(pszFirst) + "_first_s");
    state.counters["job_s"] = dJob;
    if (dVtkJob > 0) state.counters["job_over_vtk"] = dJob / dVtkJob;
    if (dVtkJob + figure("shown_s") > 0)
        state.counters["job_over_vtk_shown"] = dJob / (dVtkJob + figure("shown_s"));
}
BENCHMARK(BM_StateShown)
        ->ArgsProduct({{100, 200, 300}, {0, 1}})
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
