// What a batch job keeps after it lets a model go, and what a second load
// costs: the model of a native binary file of n^3 hexahedra (the grid of
// the native loading benchmarks, one state with a per-node scalar and a
// per-node displacement), shown as a host shows it (a native-format data
// source on a model, the scalar as fringes, the displacement,
// updateVisualization(FULL_UPDATE)), then the model and its source
// released, then the same again.
//
// BM_LoadReleaseLoad/n, one iteration. Counters: first_s and again_s, the
// two loads (in a fresh process the first pays the first writes of fresh
// memory; the second takes what the first left kept); shown_MB, the
// resident memory over the start while the first model is shown;
// held_MB, what stays resident after the release (held_trim_MB once the
// heap has handed its free memory back); kept_MB, the array blocks kept
// mapped for reuse then; held_again_MB, what stays after the second
// release. Run one size per process for the first load's figure:
//
//   build/release/LibUnstructGrid/ModelReleaseBench --benchmark_filter=/200
//
// held_MB stays near the 64 MB of kept blocks at every size: 103 MB at 8M
// and 39 MB at 27M hexahedra (1,407 and 1,023 MB while released blocks were
// kept up to a sixteenth of the machine's memory, 24 GB), and again_s is
// first_s's (3.7 s against 3.7-3.9 s at 8M then, at load 9 to 14). With the
// fresh pages of the loads' arrays made ready by helper threads beside the
// writer, 8M took 1.84-1.86 s first and 1.67-1.76 s again, against
// 1.94-2.75 s and 1.74-2.62 s writing fresh memory alone, run side by side
// at load 4 to 7; held_MB stayed 112 MB.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"
#include "../../LibUnstructGrid/bench/BenchMemory.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgModelSpec.h"
#include "qlnUgResultInfo.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "Foundation/KROLargeBuffer.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using ReleaseClock = std::chrono::steady_clock;

// One load shown as a host shows it; its seconds, negative when it failed.
double ShowModel(const std::string& path, qln::PtrRef<qln::ug::DataSourceKRF>* source,
                 qln::PtrRef<qln::ug::UnstructGridModel>* model)
{
    const ReleaseClock::time_point start = ReleaseClock::now();
    *source = new qln::ug::DataSourceKRF(1);
    if (!(*source)->open(path.c_str(), nullptr))
        return -1.0;
    const qln::ug::DataSourceDirectory* dir = (*source)->directory();
    if (dir->scalarResultInfos().empty() || dir->displacementResultInfos().empty())
        return -1.0;
    *model = new qln::ug::UnstructGridModel;
    (*model)->setDataSource(source->p());
    (*model)->modelSpec().setStateId(1);
    (*model)->modelSpec().setFringesResultId(dir->scalarResultInfos()[0].id());
    (*model)->modelSpec().setDisplacementResultId(dir->displacementResultInfos()[0].id());
    if (!(*model)->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr))
        return -1.0;
    return std::chrono::duration<double>(ReleaseClock::now() - start).count();
}

double MegaBytes(long long llBytes)
{
    return static_cast<double>(llBytes) / 1e6;
}

void BM_LoadReleaseLoad(benchmark::State& state)
{
    static qln::Instance instance;
    static_cast<void>(qln::ug::UnstructGridComponent::initialize(&instance));
    const int iCells = static_cast<int>(state.range(0));
    const std::string path = krbench::ProcessTempFile("model-release-" + std::to_string(iCells) + ".krfb");
    krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, iCells, 1); });
    krbench::SyncFile(path);
    for (auto _ : state)
    {
        krbench::TrimHeap();
        const long long llStart = krbench::ReadResident("VmRSS");
        qln::PtrRef<qln::ug::DataSourceKRF> source;
        qln::PtrRef<qln::ug::UnstructGridModel> model;
        const double dFirst = ShowModel(path, &source, &model);
        const long long llShown = krbench::ReadResident("VmRSS");
        model = nullptr;
        source = nullptr;
        const long long llHeld = krbench::ReadResident("VmRSS");
        krbench::TrimHeap();
        const long long llHeldTrimmed = krbench::ReadResident("VmRSS");
        const size_t uiKept = KRKeptArrayBlockBytes();
        const double dAgain = ShowModel(path, &source, &model);
        model = nullptr;
        source = nullptr;
        const long long llHeldAgain = krbench::ReadResident("VmRSS");
        if (dFirst < 0 || dAgain < 0)
        {
            state.SkipWithError("the model could not be shown");
            return;
        }
        state.SetIterationTime(dFirst + dAgain);
        state.counters["first_s"] = dFirst;
        state.counters["again_s"] = dAgain;
        state.counters["shown_MB"] = MegaBytes(llShown - llStart);
        state.counters["held_MB"] = MegaBytes(llHeld - llStart);
        state.counters["held_trim_MB"] = MegaBytes(llHeldTrimmed - llStart);
        state.counters["kept_MB"] = static_cast<double>(uiKept) / 1e6;
        state.counters["held_again_MB"] = MegaBytes(llHeldAgain - llStart);
    }
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_LoadReleaseLoad)->DenseRange(100, 300, 100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
