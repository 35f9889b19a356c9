// The property tools at scale.
//
// BM_PlotsFromProperties/100 and /1000: a collection of that many
// "overlay_plot" sets with 10 "overlay_plot_curve" sets each (the curves of
// all plots after the plots, interleaved plot by plot as an exporter writes
// them), over an opened KRFx case with one plot data block of three
// variables of 100 values; createOverlayPlot for every plot. Counter
// us_per_curve. /1000 within 12x of /100: each plot reaches its curves
// through the collection's per-type index and the applier's index of curves
// by plot id, not by scanning the collection per plot or per curve.
//
// BM_BuildThenApply/1000 and /10000: a model over a host reader with that
// many parts, each with part settings, a tenth as many cutting planes,
// isosurfaces and scalar results in use (each result with settings, the
// planes and isosurfaces mapping them); the builder's addFromModel into a
// new collection, then the applier's applyToModel on a second model over
// the same source. Counter us_per_set. /10000 within 12x of /1000.
//
// Every benchmark reports cold_ms (its first iteration) and best_ms (the
// fastest of the others).

#include "../tests/UgTestReaders.h"

#include "bench/BenchFiles.h"
#include "bench/BenchKRFxHexModel.h"

#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgIsosurface.h"
#include "qlnUgModelSpec.h"
#include "qlnUgPartSettings.h"
#include "qlnUgPropertyApplierKRFx.h"
#include "qlnUgPropertyApplierPlot2d.h"
#include "qlnUgPropertyBuilder.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnInstance.h"
#include "qlnPltOverlayPlot.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVisFont.h"
#include "zvlFontBitmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace qln::ug;
using ApplierBenchClock = std::chrono::steady_clock;

struct ApplierBenchTimes
{
    int iIterations = 0;
    double dCold = 0.0;
    double dBest = 0.0;
    ApplierBenchClock::time_point start;
    void Start() { start = ApplierBenchClock::now(); }
    void Stop()
    {
        const double dSeconds = std::chrono::duration<double>(ApplierBenchClock::now() - start).count();
        if (iIterations++ == 0)
            dCold = dSeconds;
        else
            dBest = dBest == 0.0 ? dSeconds : std::min(dBest, dSeconds);
    }
    double Best() const { return iIterations > 1 ? dBest : dCold; }
    void Report(benchmark::State& state) const
    {
        state.counters["cold_ms"] = dCold * 1e3;
        state.counters["best_ms"] = Best() * 1e3;
    }
};

void ApplierBenchInitialize()
{
    static qln::Instance instance;
    static const bool ready = UnstructGridComponent::initialize(&instance);
    static_cast<void>(ready);
}

// A small hex case with one plot data block of three variables.
const std::string& ApplierBenchPlotFile()
{
    static std::string path;
    if (path.empty())
    {
        path = krbench::ProcessTempFile("ug-property-applier-plots.krfx");
        krbench::WriteInChildProcess([&] {
            krbench::WriteKRFxHexArchive(path, true, [](KRFxDatabase& db) {
                krbench::WriteKRFxHexModel(db, 2, 1);
                krbench::WriteKRFxGeometryAndStates(db, {1}, 1, true);
                zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(&db, 1);
                block->SetName(KRString(L"History"));
                for (int v = 0; v < 3; ++v)
                {
                    KRFx2DPlotVariable* variable = new KRFx2DPlotVariable;
                    variable->m_iID = v;
                    variable->m_sName = KRString(L"var");
                    for (int i = 0; i < 100; ++i) variable->m_afValues.AddGrow(static_cast<float>(v * 100 + i));
                    static_cast<void>(block->AddVariable(variable));
                }
                static_cast<void>(block->WriteBlock());
            });
        });
        krbench::SyncFile(path);
    }
    return path;
}

void BM_PlotsFromProperties(benchmark::State& state)
{
    ApplierBenchInitialize();
    const int plots = static_cast<int>(state.range(0));
    constexpr int kCurvesPerPlot = 10;
    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
    if (!source->open(ApplierBenchPlotFile().c_str(), nullptr))
    {
        state.SkipWithError("the plot case does not open");
        return;
    }
    qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
    for (int p = 0; p < plots; ++p)
    {
        qln::PtrRef<qln::PropertySet> plot = new qln::PropertySet("overlay_plot");
        plot->setValue("context_overlay_plot_id", qln::Variant(p));
        plot->setValue("plot_title", qln::Variant("Plot"));
        plot->setValue("x_axis_range_min", qln::Variant(0.0));
        plot->setValue("x_axis_range_max", qln::Variant(100.0));
        sets->addPropertySet(plot.p());
    }
    for (int p = 0; p < plots; ++p)
        for (int c = 0; c < kCurvesPerPlot; ++c)
        {
            qln::PtrRef<qln::PropertySet> curve = new qln::PropertySet("overlay_plot_curve");
            curve->setValue("context_overlay_plot_id", qln::Variant(p));
            curve->setValue("plot_data_index", qln::Variant(0u));
            curve->setValue("plot_data_variable_index_x", qln::Variant(0u));
            curve->setValue("plot_data_variable_index_y", qln::Variant(static_cast<unsigned int>(1 + c % 2)));
            sets->addPropertySet(curve.p());
        }
    qln::PtrRef<qln::vis::Font> font = new qln::vis::Font(new zvl::FontBitmap);
    ApplierBenchTimes times;
    size_t curves = 0;
    for (auto _ : state)
    {
        times.Start();
        // A new applier each time: its index of curves is part of the cost.
        PropertyApplierPlot2d applier(sets.p(), source.p());
        curves = 0;
        for (size_t p = 0; p < applier.plotCount(); ++p) curves += applier.createOverlayPlot(p, font.p())->curveCount();
        times.Stop();
    }
    times.Report(state);
    state.counters["curves"] = static_cast<double>(curves);
    state.counters["us_per_curve"] = times.Best() * 1e6 / static_cast<double>(std::max<size_t>(curves, 1));
}
BENCHMARK(BM_PlotsFromProperties)->Arg(100)->Arg(1000)->Iterations(4)->Unit(benchmark::kMillisecond);

// The counting reader with parts 10, 20, ... and scalar results 1 .. n.
class ApplierBenchReader : public ugtest::UgCountingReader
{
public:
    explicit ApplierBenchReader(int results) : m_results(results) {}
    bool initializeDirectory(DataSourceDirectory* directory, Error* error) override
    {
        withResults = false;
        if (!UgCountingReader::initializeDirectory(directory, error)) return false;
        for (int id = 1; id <= m_results; ++id)
            directory->setScalarResultInfo(ResultInfo(SCALAR, id, qln::Str("S") + qln::Str::number(id), PER_NODE));
        return true;
    }

private:
    int m_results;
};

void BM_BuildThenApply(benchmark::State& state)
{
    ApplierBenchInitialize();
    const int parts = static_cast<int>(state.range(0));
    const int features = parts / 10;
    qln::PtrRef<ApplierBenchReader> reader = new ApplierBenchReader(features);
    reader->partCount = static_cast<size_t>(parts);
    qln::PtrRef<DataSourceReader> source = new DataSourceReader(7, reader.p());
    if (!source->open("bench.dat", nullptr))
    {
        state.SkipWithError("the reader does not open");
        return;
    }
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    for (int p = 0; p < parts; ++p)
    {
        PartSettings* settings = model->partSettings(0, ugtest::UgCountingReader::partId(static_cast<size_t>(p)));
        if (settings) settings->setOpacity(0.5f);
    }
    model->modelSpec().setFringesResultId(1);
    for (int f = 1; f <= features; ++f)
    {
        if (ScalarSettings* settings = model->scalarSettings(f)) settings->setNodeAveragedValues(true);
        qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
        plane->setMapScalarResultId(f);
        model->addCuttingPlane(plane.p());
        qln::PtrRef<Isosurface> isosurface = new Isosurface;
        isosurface->setIsoScalarResultId(f);
        isosurface->setIsoValue(0.5);
        model->addIsosurface(isosurface.p());
    }
    ApplierBenchTimes times;
    size_t setCount = 0;
    for (auto _ : state)
    {
        // The target model is made outside the timing: setting a source
        // reads its directory.
        state.PauseTiming();
        qln::PtrRef<UnstructGridModel> target = new UnstructGridModel;
        target->setDataSource(source.p());
        state.ResumeTiming();
        times.Start();
        qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
        PropertyBuilder builder(sets.p(), nullptr);
        static_cast<void>(builder.addFromModel(*model));
        PropertyApplierKRFx(sets.p(), nullptr).applyToModel(target.p());
        times.Stop();
        setCount = sets->count();
    }
    times.Report(state);
    state.counters["sets"] = static_cast<double>(setCount);
    state.counters["us_per_set"] = times.Best() * 1e6 / static_cast<double>(std::max<size_t>(setCount, 1));
}
BENCHMARK(BM_BuildThenApply)->Arg(1000)->Arg(10000)->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace
