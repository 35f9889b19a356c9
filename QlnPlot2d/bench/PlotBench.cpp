// Speed of the plot's own work, each against its baseline in the same run:
// - adding a 1M-point curve (the by-value vectors moved into the stored
//   curve, extents in one pass) against a memcpy of the same 16 MB;
// - building and issuing the segments of 10 curves x 100k points on the
//   recording function table (no driver) against one loop converting the
//   same double pairs to floats;
// - a full render of that plot through llvmpipe (a figure, no baseline).

#include "qlnPltPlot.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnInstance.h"
#include "zvlFontFreeType.h"
#include "zvlHeadlessOpenGLContext.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctionsRecorder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Two doubles a point make 16 bytes, so a curve of this size is the 16 MB that the memcpy baseline
// copies.
const size_t g_benchPoints = 1000000;
const size_t g_benchCurves = 10;
// Ten curves of this size make 1M points a pass, the item count used by both the recording run and
// its float baseline.
const size_t g_benchCurvePoints = 100000;

// x advances by 0.001 and y is its sine, so every run gets the same smooth data.
void plotBenchValues(size_t n, std::vector<double>* x, std::vector<double>* y)
{
    x->resize(n);
    y->resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        (*x)[i] = static_cast<double>(i) * 1e-3;
        (*y)[i] = std::sin(static_cast<double>(i) * 1e-3);
    }
}

// Adds the same data ten times, so the curves coincide and cost the same. The font may be null
// when no text is drawn.
zvl::ref<qln::plt::Plot> plotBenchManyCurves(zvl::Font* font)
{
    zvl::ref<qln::plt::Plot> plot = new qln::plt::Plot(font);
    std::vector<double> x;
    std::vector<double> y;
    plotBenchValues(g_benchCurvePoints, &x, &y);
    for (size_t c = 0; c < g_benchCurves; ++c) plot->addCurve("c", x, y);
    return plot;
}

void BM_AddCurve1M(benchmark::State& state)
{
    std::vector<double> x;
    std::vector<double> y;
    plotBenchValues(g_benchPoints, &x, &y);
    zvl::ref<qln::plt::Plot> plot = new qln::plt::Plot(nullptr);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(plot->addCurve("c", x, y));
        // Removal stays outside the timing, but has to happen in each pass, or the plot would grow
        // by 16 MB every time.
        state.PauseTiming();
        plot->removeAllCurves();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16 * g_benchPoints);
}

void BM_Memcpy16MB(benchmark::State& state)
{
    std::vector<double> x;
    std::vector<double> y;
    plotBenchValues(g_benchPoints, &x, &y);
    for (auto _ : state)
    {
        // Fresh destinations, as the curve's copies are.
        std::vector<double> dx(g_benchPoints);
        std::vector<double> dy(g_benchPoints);
        std::memcpy(dx.data(), x.data(), g_benchPoints * sizeof(double));
        std::memcpy(dy.data(), y.data(), g_benchPoints * sizeof(double));
        // Without this the compiler could drop the copies, as nothing reads them.
        benchmark::DoNotOptimize(dx.data());
        benchmark::DoNotOptimize(dy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16 * g_benchPoints);
}

void BM_RenderCurvesRecording(benchmark::State& state)
{
    zvl::ref<qln::plt::Plot> plot = plotBenchManyCurves(nullptr);
    zvl::OpenGLFunctionsRecorder recorder;
    recorder.setKeepCalls(false);
    zvl::ref<zvl::OpenGLContext> context = new zvl::OpenGLContext(&recorder);
    plot->resizePlot(zvl::Vector2<unsigned int>(350, 250), zvl::Vector2<int>(0, 0));
    // The layout is worked out once, after the size is set and before the loop, so the timing
    // covers only renderCurves().
    plot->updateViewportsAndDrawableItems();
    const qln::plt::ViewPort2D& area = plot->layoutInfo().m_plotAreaViewPort;
    for (auto _ : state)
    {
        plot->renderCurves(context.p(), area.m_position, area.m_size, false);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_benchCurves * g_benchCurvePoints);
}

void BM_DoublePairsToFloats(benchmark::State& state)
{
    std::vector<double> x;
    std::vector<double> y;
    plotBenchValues(g_benchCurvePoints, &x, &y);
    for (auto _ : state)
    {
        // Allocated inside the loop, so the baseline pays for its memory too: 3 floats for each of
        // 1M points, 12 MB.
        std::vector<float> out(3 * g_benchCurves * g_benchCurvePoints);
        float* o = out.data();
        for (size_t c = 0; c < g_benchCurves; ++c)
        {
            for (size_t i = 0; i < g_benchCurvePoints; ++i)
            {
                o[0] = static_cast<float>(x[i]);
                o[1] = static_cast<float>(y[i]);
                o[2] = 0.0f;
                o += 3;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_benchCurves * g_benchCurvePoints);
}

void BM_FullRenderLlvmpipe(benchmark::State& state)
{
    std::string error;
    zvl::ref<zvl::HeadlessOpenGLContext> headless = zvl::HeadlessOpenGLContext::create(400, 300, &error);
    if (headless.isNull())
    {
        // Where no context can be made the benchmark is reported as skipped with the reason, not
        // as a failure.
        state.SkipWithError(error.c_str());
        return;
    }
    zvl::ref<zvl::FontFreeType> font = zvl::FontFreeType::create(zvl::FontFreeType::defaultFontFilePath(), 11);
    zvl::ref<qln::plt::Plot> plot = plotBenchManyCurves(font.p());
    const bool software = state.range(0) != 0;
    for (auto _ : state)
    {
        headless->clear(0, 0, 0, 1);
        // The plot fits the 400 x 300 target: 20 + 350 = 370 across and 30 + 250 = 280 up.
        plot->render(headless->context(), zvl::Vector2<int>(20, 30), zvl::Vector2<unsigned int>(350, 250), software);
        // Reading the pixels back makes the renderer finish; otherwise the timing might cover
        // little more than queuing the commands. The cost of the read is included.
        benchmark::DoNotOptimize(headless->readPixels().data());
    }
}

} // namespace

BENCHMARK(BM_AddCurve1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCurvesRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoublePairsToFloats)->Unit(benchmark::kMillisecond);
// Runs twice: argument 0 with the software flag off, 1 with it on.
BENCHMARK(BM_FullRenderLlvmpipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
