#pragma once

// What the exporters' benchmarks share: the export component initialized
// once, the 1000 x 1000 quad shell (1M quads, 1M nodes, node fringes of
// x + y) updated once per process, a first-save (cold) and best-of-the-rest
// (warm) timer, and a peer script run in the same process run whose
// "cold X warm Y" line becomes counters.

#include "../tests/model/ExportShellModel.h"

#include "qlnExpExportComponent.h"

#include "qlnInstance.h"

#include "QlnBenchTempFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace expbench {

inline exptest::ShellModel& Shell(unsigned int quadsPerSide, bool fringes)
{
    static qln::Instance instance{qln::InitializationOptions(), qln::Instance::CURRENT_VERSION};
    static const bool initialized = qln::exp::ExportComponent::initialize(&instance);
    (void)initialized;
    static std::unique_ptr<exptest::ShellModel> model;
    static unsigned int built = 0;
    if (!model || built != quadsPerSide)
    {
        model.reset(new exptest::ShellModel({{1, quadsPerSide, quadsPerSide, 0.0}}));
        if (!model->update(fringes)) std::fprintf(stderr, "the shell model did not update\n");
        built = quadsPerSide;
    }
    return *model;
}

// Runs the step once per iteration, timing it; counters cold_s (the first
// run in the process) and warm_s (the best of the others). False from the
// step is reported as an error.
inline void ColdAndWarm(benchmark::State& state, const std::function<bool()>& step)
{
    double cold = -1.0, warm = 1e300;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok)
        {
            state.SkipWithError("the step failed");
            break;
        }
        if (cold < 0.0)
            cold = seconds;
        else
            warm = std::min(warm, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["cold_s"] = cold;
    state.counters["warm_s"] = warm < 1e300 ? warm : cold;
}

// Runs a peer script with Debian's python3 and turns its "cold X warm Y"
// (seconds) into counters.
inline void PythonPeer(benchmark::State& state, const std::string& script, const std::string& arguments)
{
    for (auto _ : state)
    {
        const std::string command = "/usr/bin/python3 " + script + " " + arguments;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
        {
            state.SkipWithError("cannot run the peer");
            break;
        }
        char line[512];
        double cold = -1.0, warm = -1.0;
        while (std::fgets(line, sizeof line, pipe))
            if (std::sscanf(line, "cold %lf warm %lf", &cold, &warm) == 2) break;
        while (std::fgets(line, sizeof line, pipe)) {}
        if (pclose(pipe) != 0 || cold < 0.0)
        {
            state.SkipWithError("the peer failed (python3-vtk9 missing?)");
            break;
        }
        state.SetIterationTime(warm);
        state.counters["cold_s"] = cold;
        state.counters["warm_s"] = warm;
    }
}

} // namespace expbench
