#pragma once

// Support for the grid API benchmarks over a model: the timing of one pass
// per iteration (manual time, with counters cold_ms for the first pass and
// best_ms for the fastest of the rest), and a model over a native binary
// file of the n x n x n hexahedral grid over the unit cube (node (i, j, k)
// at 0.01 * (i, j, k) for n = 100; part 2; one state with the per-node
// scalar 1), updated to its one frame.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "qlnUgDataSourceKRF.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace ugbench {

using Clock = std::chrono::steady_clock;

struct PassTimes
{
    int iterations = 0;
    double cold = 0.0;
    double best = 0.0;
    void add(benchmark::State& state, Clock::time_point start)
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (iterations++ == 0)
            cold = seconds;
        else
            best = best == 0.0 ? seconds : std::min(best, seconds);
    }
    void report(benchmark::State& state) const
    {
        state.counters["cold_ms"] = cold * 1e3;
        state.counters["best_ms"] = (iterations > 1 ? best : cold) * 1e3;
    }
};

struct HexGridModel
{
    qln::PtrRef<qln::ug::DataSourceKRF> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
    bool ready = false;

    // The file name tells the benchmarks' files apart; fringesResultId -1
    // shows no fringes.
    HexGridModel(const std::string& name, int cells, int fringesResultId = -1)
    {
        static qln::Instance instance;
        static_cast<void>(qln::ug::UnstructGridComponent::initialize(&instance));
        const std::string path = krbench::ProcessTempFile(name + "-" + std::to_string(cells) + ".krfb");
        krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, cells, 1); });
        krbench::SyncFile(path);
        source = new qln::ug::DataSourceKRF(1);
        if (!source->open(path.c_str(), nullptr)) return;
        model = new qln::ug::UnstructGridModel;
        model->setDataSource(source.p());
        model->modelSpec().setStateId(1);
        model->modelSpec().setFringesResultId(fringesResultId);
        ready = model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr) &&
                model->frameCount() == 1;
    }
};

} // namespace ugbench
