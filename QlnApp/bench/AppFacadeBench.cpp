// The application facades against the grid API calls they wrap.
//
// BM_AppModelsOpen: Models::open of a binary KRF file of 1M hexahedra
// (100^3 cells, 2 states) against its anchor, DataSourceKRF::open,
// ModelSpec::setStateId and setDefaultResults on the same file, paired in
// every iteration (counters anchor_ms, app_ms, ratio; within 1.05x). Every
// iteration ends with closeAll, so the cache serves nothing; the first
// iteration gives the cold figures.
//
// BM_AppPartsCount, BM_AppPartsGet, BM_AppPartsIndexOf, BM_AppPartsByName:
// a state of 10,000 parts in 100 geometries (a memory source): count() and
// get(i) walk the geometries (figures per call), indexOf walks parts up to
// the one asked for, get(pattern) is one pass over the part infos.
//
// BM_AppResultsScalarInfos: count() and scalarInfo(i) for every i of 1,000
// scalar results, each call one pass over the directory's list (per call).
// BM_AppResultsPartScalar against BM_UgPartScalarAnchor: the part result of
// a loaded scalar through the facade against the grid API lookups it wraps
// (state, group, index, part); within 2x.
//
// BM_AppSelectionAddNode: 1,000 nodes added to a multi-selection, each
// picked along the line of sight (picking dominates).
//
//   build/release/QlnApp/AppFacadeBench

#include "../tests/AppMemoryModel.h"

#include "BenchFiles.h"
#include "BenchKRFGridModel.h"

#include "qlnAppModels.h"
#include "qlnAppParts.h"
#include "qlnAppResults.h"
#include "qlnAppSelection.h"
#include "qlnAppViews.h"

#include "qlnUgDataPart.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataState.h"
#include "qlnUgModelSpec.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnInstance.h"
#include "qlnVisView.h"
#include "zvlAssert.h"
#include "zvlCamera.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using AppBenchClock = std::chrono::steady_clock;

const std::string& appBenchKrfFile()
{
    static std::string path;
    if (path.empty())
    {
        path = krbench::ProcessTempFile("app-facade-bench.krf");
        krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, 100, 2, true, false); });
        krbench::SyncFile(path);
    }
    return path;
}

void appBenchInitialize()
{
    static qln::Instance instance;
    static const bool initialized = qln::ug::UnstructGridComponent::initialize(&instance);
    static_cast<void>(initialized);
}

// One iteration opens the file both ways, the anchor first: the anchor's
// open, model and spec, then Models::open; each is timed alone
// and the models are dropped outside the timing. Pairing the two in every
// iteration keeps a loaded machine's swings out of their ratio. The first
// iteration's figures are the cold ones (the process's first open).
void BM_AppModelsOpen(benchmark::State& state)
{
    const std::string& path = appBenchKrfFile();
    double anchorTotal = 0.0, appTotal = 0.0, anchorCold = -1.0, appCold = -1.0;
    for (auto _ : state)
    {
        AppBenchClock::time_point start = AppBenchClock::now();
        qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
        if (!source->open(qln::Str(path), nullptr))
        {
            state.SkipWithError("anchor open failed");
            return;
        }
        qln::PtrRef<qln::ug::UnstructGridModel> anchor = new qln::ug::UnstructGridModel;
        anchor->modelSpec().clear();
        anchor->setDataSource(source.p());
        anchor->modelSpec().setStateId(source->directory()->stateInfos()[0].id());
        anchor->modelSpec().setDefaultResults();
        const double anchorSeconds = std::chrono::duration<double>(AppBenchClock::now() - start).count();
        anchor = nullptr;
        source = nullptr;

        start = AppBenchClock::now();
        if (!qln::app::Models::instance()->open(qln::Str(path), nullptr))
        {
            state.SkipWithError("open failed");
            return;
        }
        const double appSeconds = std::chrono::duration<double>(AppBenchClock::now() - start).count();
        qln::app::Models::instance()->closeAll();

        if (anchorCold < 0.0)
        {
            anchorCold = anchorSeconds;
            appCold = appSeconds;
        }
        anchorTotal += anchorSeconds;
        appTotal += appSeconds;
        state.SetIterationTime(appSeconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["anchor_ms"] = 1e3 * anchorTotal / n;
    state.counters["app_ms"] = 1e3 * appTotal / n;
    state.counters["ratio"] = appTotal / anchorTotal;
    state.counters["anchor_cold_ms"] = 1e3 * anchorCold;
    state.counters["app_cold_ms"] = 1e3 * appCold;
}

// The current model: a memory source of the given shape, updated, part 0
// current, with one view looking down -z from above part 0.
void appBenchMemoryModel(size_t geometries, size_t partsPerGeometry, size_t scalars)
{
    appBenchInitialize();
    qln::app::Models::instance()->closeAll();
    while (qln::app::Views::instance()->count() > 0) static_cast<void>(qln::app::Views::instance()->remove(size_t(0)));
    qln::PtrRef<qln::ug::DataSourceMemory> source = apptest::memorySource(geometries, partsPerGeometry, scalars);
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(1);
    qln::app::Models::instance()->add(model.p());
    static_cast<void>(model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    qln::app::Parts::instance()->setCurrentIndex(0);
    qln::PtrRef<qln::vis::View> view = qln::app::Views::instance()->add();
    zvl::Mat4d viewMatrix;
    viewMatrix.setRowCol(0, 3, -0.5);
    viewMatrix.setRowCol(1, 3, -0.5);
    viewMatrix.setRowCol(2, 3, -10.0);
    view->internal_zvlCamera()->setViewMatrix(viewMatrix);
}

void BM_AppPartsCount(benchmark::State& state)
{
    appBenchMemoryModel(100, 100, 0);
    for (auto _ : state) benchmark::DoNotOptimize(qln::app::Parts::instance()->count());
}

void BM_AppPartsGet(benchmark::State& state)
{
    appBenchMemoryModel(100, 100, 0);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(qln::app::Parts::instance()->get(i));
        i = (i + 7919) % 10000;
    }
}

void BM_AppPartsIndexOf(benchmark::State& state)
{
    appBenchMemoryModel(100, 100, 0);
    qln::ug::DataPart* last = qln::app::Parts::instance()->get(9999);
    for (auto _ : state) benchmark::DoNotOptimize(qln::app::Parts::instance()->indexOf(last));
}

void BM_AppPartsByName(benchmark::State& state)
{
    appBenchMemoryModel(100, 100, 0);
    for (auto _ : state) benchmark::DoNotOptimize(qln::app::Parts::instance()->get(qln::Str("G99 P9?")));
}

void BM_AppResultsScalarInfos(benchmark::State& state)
{
    appBenchMemoryModel(1, 1, 1000);
    for (auto _ : state)
    {
        const size_t count = qln::app::Results::instance()->scalarCount();
        for (size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(qln::app::Results::instance()->scalarInfo(i));
        benchmark::DoNotOptimize(qln::app::Results::instance()->count());
    }
    state.SetItemsProcessed(state.iterations() * 1001);
}

void BM_AppResultsPartScalar(benchmark::State& state)
{
    appBenchMemoryModel(1, 10, 10);
    const qln::ug::ResultInfo info = qln::app::Results::instance()->scalarInfo(size_t(5));
    for (auto _ : state) benchmark::DoNotOptimize(qln::app::Results::instance()->currentDataPartScalar(info));
}

void BM_UgPartScalarAnchor(benchmark::State& state)
{
    appBenchMemoryModel(1, 10, 10);
    qln::ug::UnstructGridModel* model = qln::app::Models::instance()->current();
    const qln::ug::ResultInfo info = model->dataSource()->directory()->scalarResultInfos()[5];
    for (auto _ : state)
    {
        // The lookups the facade makes: the shown state, the geometry that
        // holds the part, its group, the result and its part.
        qln::ug::DataState* shown = model->dataSource()->currentState(model);
        qln::ug::DataGeometry* geometry = shown->geometry(0);
        const qln::ug::DataPart* part = geometry->part(0);
        size_t partIndex = 0;
        for (size_t p = 0; p < geometry->partCount(); ++p)
            if (geometry->part(p) == part) partIndex = p;
        qln::ug::DataResultGroup* group = shown->results(geometry);
        benchmark::DoNotOptimize(group->scalar(group->scalarIndex(info.id()))->part(partIndex));
    }
}

void BM_AppSelectionAddNode(benchmark::State& state)
{
    appBenchMemoryModel(1, 1000, 0);
    qln::app::Selection* selection = qln::app::Views::instance()->currentViewSelection();
    selection->enableMultiSelection(true);
    selection->setItemType(qln::app::Selection::NODE);
    // A ray towards a cube's corner may graze past it: such a node adds no
    // item (a failed check), which must not stop the run.
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    for (auto _ : state)
    {
        state.PauseTiming();
        selection->removeAll();
        state.ResumeTiming();
        for (size_t part = 0; part < 1000; ++part)
        {
            qln::app::Parts::instance()->setCurrentIndex(part);
            benchmark::DoNotOptimize(selection->addNode(4));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["hits"] = static_cast<double>(selection->count());
}

} // namespace

BENCHMARK(BM_AppModelsOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_AppPartsCount);
BENCHMARK(BM_AppPartsGet);
BENCHMARK(BM_AppPartsIndexOf);
BENCHMARK(BM_AppPartsByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppResultsScalarInfos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgPartScalarAnchor);
BENCHMARK(BM_AppResultsPartScalar);
BENCHMARK(BM_AppSelectionAddNode)->Unit(benchmark::kMillisecond);
