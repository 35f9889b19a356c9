// What a picture costs against what it needs: the native file of
// PipelineBench and KRFDatabaseLoadBench (one million hexahedra, a
// 100 x 100 x 100 cell grid over one node block, 10 states of a per-node
// scalar and a per-node displacement, binary form), its state 10 with the
// scalar as fringes, displaced.
//
// BM_PictureColdWarm/0 is the reference: open the file and load state 10
// through the frame generator's three steps (populate, set up, build the
// display model), which is KRPicture::Build. BM_PictureColdWarm/1 is
// krfpicture end to end without the process: the same, then the drawing
// (context, features, model, legend, read back) and the PNG file. Each
// iteration runs four times: cold_s is the first (in a fresh process, run
// with a filter that selects only it, it pays the first-touch page faults
// a program's first picture pays), warm_s the best of the three after it;
// cold_build_s and warm_build_s are their open, load and display model.
// For /1 the counters legend_s and png_s are the legend's and the PNG
// writing's share of that best run, and share their sum over its total.
// The target: /1 within 1.5x of /0 in one run. The legend and the PNG take
// 6-7% of the warm picture on a quiet machine (8-12% under a load of 15-20),
// not under 5%: the PNG is already written at zlib's level 1 with one
// filter, zlib's own deflate of the picture's rows is about half of its
// time, and a faster setting would write other files; the legend, some
// 12 ms, is the font file's loading and the drawing of its glyphs.

#include "../../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "KRPicture.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"

#include "zvlHeadlessOpenGLContext.h"
#include "zvlTextureImage.h"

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
    double dLegend = 0.0;
    double dPng = 0.0;
};

// One picture, or with bDraw false only the reference; false when a step
// fails.
[[nodiscard]] bool PictureBenchRun(bool bDraw, PictureRun* pRun)
{
    const PictureBenchClock::time_point start = PictureBenchClock::now();
    std::string sWhy;
    zvl::ref<KRDatabase> database = KROpenPictureDatabase(PictureModelFile(), 0, &sWhy);
    if (database.isNull())
        return false;
    KRPictureRequest request;
    request.iStateID = kPictureStates;
    request.iScalarID = database->GetMetaData()->GetScalars().GetAt(0)->GetID();
    KRPicture picture(database.p());
    if (!picture.Build(request, &sWhy))
        return false;
    pRun->dBuild = PictureBenchSeconds(start);
    if (bDraw)
    {
        zvl::ref<zvl::TextureImage> image = new zvl::TextureImage;
        KRPictureReport report;
        if (!picture.Draw(image.p(), &report, &sWhy))
            return false;
        const PictureBenchClock::time_point pngStart = PictureBenchClock::now();
        const std::vector<unsigned char> pixels(image->ptr(), image->ptr() + image->byteCount());
        if (!zvl::HeadlessOpenGLContext::writePng(krbench::ProcessTempFile("picture-bench.png"), pixels, request.uWidth,
                                                  request.uHeight))
            return false;
        pRun->dPng = PictureBenchSeconds(pngStart);
        pRun->dLegend = report.dLegendSeconds;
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
            state.counters["legend_s"] = best->dLegend;
            state.counters["png_s"] = best->dPng;
            state.counters["share"] = (best->dLegend + best->dPng) / best->dTotal;
        }
    }
}
BENCHMARK(BM_PictureColdWarm)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
