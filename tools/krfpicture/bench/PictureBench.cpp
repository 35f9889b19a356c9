// What a picture costs against what it needs: the native file of
// PipelineBench and KRFDatabaseLoadBench (one million hexahedra, a
// 100 x 100 x 100 cell grid over one node block, 10 states of a per-node
// scalar and a per-node displacement, binary form), its state 10 with the
// scalar as fringes, displaced.
//
// BM_PictureColdWarm/0 is the reference: open the file and load state 10
// through the grid model's full update (populate, set up, build the display
// model), which is KRPicture::Build. BM_PictureColdWarm/1 is krfpicture end
// to end without the process: the same, then the drawing through the view
// (context, features, model and legend, read back) and the PNG file. Each
// iteration runs four times: cold_s is the first (in a fresh process, run
// with a filter that selects only it, it pays the first-touch page faults
// a program's first picture pays), warm_s the best of the three after it;
// cold_build_s and warm_build_s are their open, load and display model.
// For /1 the counters draw_s and png_s are the view's drawing (with the
// read back) and the PNG writing in that best run, and share their sum
// over its total. The target: /1 within 1.5x of /0 in one run. The PNG is
// already written at zlib's level 1 with one filter, zlib's own deflate of
// the picture's rows is about half of its time, and a faster setting would
// write other files.

#include "../../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "KRPicture.h"

#include "qlnImage.h"
#include "qlnImageIoPng.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgResultInfo.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kPictureCells = 100;
constexpr int kPictureStates = 10;

const std::string& PictureModelFile()
{
    static std::string s_path;
    if (!s_path.empty())
        return s_path;
    s_path = krbench::ProcessTempFile("picture-bench-" + std::to_string(kPictureCells) + ".krfb");
    const std::string sTarget = s_path;
    krbench::WriteInChildProcess(
            [&] { krbench::WriteHexGridModelFile(sTarget, kPictureCells, kPictureStates); });
    krbench::SyncFile(s_path);
    return s_path;
}

using PictureBenchClock = std::chrono::steady_clock;

double PictureBenchSeconds(PictureBenchClock::time_point start)
{
    return std::chrono::duration<double>(PictureBenchClock::now() - start).count();
}

struct PictureRun
{
    double dTotal = 0.0;
    double dBuild = 0.0;
    double dDraw = 0.0;
    double dPng = 0.0;
};

// One picture, or with bDraw false only the reference; false when a step
// fails.
[[nodiscard]] bool PictureBenchRun(bool bDraw, PictureRun* pRun)
{
    const PictureBenchClock::time_point start = PictureBenchClock::now();
    std::string sWhy;
    qln::PtrRef<qln::ug::DataSourceInterface> source = KROpenPictureSource(PictureModelFile(), 0, &sWhy);
    if (source.isNull() || !source->directory() || source->directory()->scalarResultInfos().empty())
        return false;
    KRPictureRequest request;
    request.iStateID = kPictureStates;
    request.iScalarID = source->directory()->scalarResultInfos().front().id();
    KRPicture picture(source.p());
    if (!picture.Build(request, &sWhy))
        return false;
    pRun->dBuild = PictureBenchSeconds(start);
    if (bDraw)
    {
        qln::PtrRef<qln::Image> image = new qln::Image;
        KRPictureReport report;
        if (!picture.Draw(image.p(), &report, &sWhy))
            return false;
        const PictureBenchClock::time_point pngStart = PictureBenchClock::now();
        if (!qln::ImageIoPng::saveImage(*image, qln::Str(krbench::ProcessTempFile("picture-bench.png"))))
            return false;
        pRun->dPng = PictureBenchSeconds(pngStart);
        pRun->dDraw = report.dDrawSeconds;
    }
    pRun->dTotal = PictureBenchSeconds(start);
    return true;
}

void BM_PictureColdWarm(benchmark::State& state)
{
    const bool bDraw = state.range(0) == 1;
    PictureModelFile();
    for (auto _ : state)
    {
        std::vector<PictureRun> runs(4);
        for (PictureRun& run : runs)
            if (!PictureBenchRun(bDraw, &run))
            {
                state.SkipWithError("picture failed");
                return;
            }
        const auto best = std::min_element(runs.begin() + 1, runs.end(), [](const PictureRun& a, const PictureRun& b) {
            return a.dTotal < b.dTotal;
        });
        state.SetIterationTime(runs[0].dTotal);
        state.counters["cold_s"] = runs[0].dTotal;
        state.counters["warm_s"] = best->dTotal;
        state.counters["cold_build_s"] = runs[0].dBuild;
        state.counters["warm_build_s"] = best->dBuild;
        if (bDraw)
        {
            state.counters["draw_s"] = best->dDraw;
            state.counters["png_s"] = best->dPng;
            state.counters["share"] = (best->dDraw + best->dPng) / best->dTotal;
        }
    }
}
BENCHMARK(BM_PictureColdWarm)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
