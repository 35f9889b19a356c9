// Situations and plots of the application layer against what they wrap.
//
// BM_AppExportSituations: exportSituations of 100 small situations (ten
// property sets of five values each, three user entries, no snapshot or
// element sets) into one archive, against its anchor, writeArchiveFile of
// the same situations into 100 files alone. BM_AppImportSituations:
// importSituations of that archive against readArchiveFile of the 100
// files. Both within 1.3x. BM_AppAddHistoryCurve: addHistoryCurve at one
// node over the 1,000 states of a native file of 8 hexahedra (one results
// query per state), against the 1,000 queries alone (a figure).
//
// Each iteration runs the anchor, then the operation, each timed alone and
// paired, so a loaded machine's swings stay out of their ratio (counters
// anchor_ms, app_ms, ratio, wall clock); the first iteration's figures are
// the cold ones (anchor_cold_ms, app_cold_ms: the process's first run of
// each). The process's CPU time of each half (anchor_cpu_ms, app_cpu_ms,
// cpu_ratio) tells the work from waits on the file system: export and
// import create and delete one temporary file per situation and a folder
// per call, which the anchors do not. On a disk mounted with online discard
// (ext4 "discard") a delete of a file whose blocks are allocated waits for
// the device's discard: the export's files have theirs at once, as the
// archive writer's rename over its placeholder makes the file system
// allocate them, and every call's folder has one. Run it with TMPDIR on the
// disk in question.
//
//   build/release/QlnApp/AppSituationsBench

#include "BenchFiles.h"
#include "BenchKRFGridModel.h"

#include "qlnAppModels.h"
#include "qlnAppPlots.h"
#include "qlnAppSituations.h"

#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgHitItem.h"
#include "qlnUgResultsQuery.h"
#include "qlnUgSituation.h"
#include "qlnUgSituationIo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnPltOverlayPlot.h"
#include "qlnPltPlot2dComponent.h"

#include "qlnInstance.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVariant.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace {

using AppSitBenchClock = std::chrono::steady_clock;

const size_t APP_SIT_BENCH_SITUATIONS = 100;

double appSitSecondsSince(AppSitBenchClock::time_point start)
{
    return std::chrono::duration<double>(AppSitBenchClock::now() - start).count();
}

double appSitCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Wall and CPU time of one half of an iteration.
struct AppSitTimer
{
    AppSitBenchClock::time_point wallStart = AppSitBenchClock::now();
    double cpuStart = appSitCpuSeconds();
    double wall = 0.0;
    double cpu = 0.0;
    void stop()
    {
        wall = appSitSecondsSince(wallStart);
        cpu = appSitCpuSeconds() - cpuStart;
    }
};

void appSitBenchInitialize()
{
    static qln::Instance instance;
    static const bool initialized =
        qln::ug::UnstructGridComponent::initialize(&instance) && qln::plt::Plot2dComponent::initialize(&instance);
    static_cast<void>(initialized);
}

// The paired timings of one benchmark, reported as counters.
struct AppSitPair
{
    double anchorTotal = 0.0;
    double appTotal = 0.0;
    double anchorCpu = 0.0;
    double appCpu = 0.0;
    double anchorCold = -1.0;
    double appCold = -1.0;

    void add(const AppSitTimer& anchor, const AppSitTimer& app)
    {
        if (anchorCold < 0.0)
        {
            anchorCold = anchor.wall;
            appCold = app.wall;
        }
        anchorTotal += anchor.wall;
        appTotal += app.wall;
        anchorCpu += anchor.cpu;
        appCpu += app.cpu;
    }
    void report(benchmark::State& state) const
    {
        const double n = static_cast<double>(state.iterations());
        state.counters["anchor_ms"] = 1e3 * anchorTotal / n;
        state.counters["app_ms"] = 1e3 * appTotal / n;
        state.counters["ratio"] = appTotal / anchorTotal;
        state.counters["anchor_cold_ms"] = 1e3 * anchorCold;
        state.counters["app_cold_ms"] = 1e3 * appCold;
        state.counters["anchor_cpu_ms"] = 1e3 * anchorCpu / n;
        state.counters["app_cpu_ms"] = 1e3 * appCpu / n;
        state.counters["cpu_ratio"] = appCpu / anchorCpu;
    }
};

const std::vector<qln::PtrRef<qln::ug::Situation>>& appSitBenchSituations()
{
    static std::vector<qln::PtrRef<qln::ug::Situation>> s_situations;
    if (!s_situations.empty())
        return s_situations;
    for (size_t i = 0; i < APP_SIT_BENCH_SITUATIONS; ++i)
    {
        qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
        situation->setName(("Situation " + std::to_string(i)).c_str());
        situation->setDescription("A small situation of the benchmark");
        situation->setSourceModelFile("/models/bench.krfx");
        for (int u = 0; u < 3; ++u)
            situation->setUserData(("key" + std::to_string(u)).c_str(), "value");
        for (int s = 0; s < 10; ++s)
        {
            qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("part_settings");
            set->setValue("part_id", qln::Variant(s));
            set->setValue("opacity", qln::Variant(0.25 * (s % 4)));
            set->setValue("color", qln::Variant(qln::Color3f(0.1f, 0.2f, 0.3f)));
            set->setValue("visible", qln::Variant(s % 2 == 0));
            set->setValue("label", qln::Variant("part label"));
            situation->propertyCollection()->addPropertySet(set.p());
        }
        s_situations.push_back(situation);
    }
    return s_situations;
}

std::string appSitBenchFolder()
{
    const std::string folder = krbench::ProcessTempFolder("app-situations-bench");
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

std::string appSitBenchFile(const std::string& folder, size_t i)
{
    return folder + "/situation-" + std::to_string(i) + ".sitx";
}

void BM_AppExportSituations(benchmark::State& state)
{
    zvl::LogManager::instance()->setLevelRecursive(zvl::String(), 0);
    const std::vector<qln::PtrRef<qln::ug::Situation>>& situations = appSitBenchSituations();
    std::vector<const qln::ug::Situation*> list;
    for (const qln::PtrRef<qln::ug::Situation>& s : situations) list.push_back(s.p());
    const std::string folder = appSitBenchFolder();
    const std::string archive = folder + "/export.zip";
    AppSitPair pair;
    for (auto _ : state)
    {
        AppSitTimer anchor;
        for (size_t i = 0; i < list.size(); ++i)
            if (!qln::ug::SituationIo::writeArchiveFile(list[i], appSitBenchFile(folder, i).c_str()))
                state.SkipWithError("writeArchiveFile failed");
        anchor.stop();
        for (size_t i = 0; i < list.size(); ++i) std::remove(appSitBenchFile(folder, i).c_str());

        AppSitTimer app;
        qln::app::Situations::instance()->exportSituations(list, archive.c_str());
        app.stop();
        pair.add(anchor, app);
        state.SetIterationTime(app.wall);
    }
    pair.report(state);
}

void BM_AppImportSituations(benchmark::State& state)
{
    zvl::LogManager::instance()->setLevelRecursive(zvl::String(), 0);
    const std::vector<qln::PtrRef<qln::ug::Situation>>& situations = appSitBenchSituations();
    std::vector<const qln::ug::Situation*> list;
    for (const qln::PtrRef<qln::ug::Situation>& s : situations) list.push_back(s.p());
    const std::string folder = appSitBenchFolder();
    const std::string archive = folder + "/import.zip";
    qln::app::Situations::instance()->exportSituations(list, archive.c_str());
    for (size_t i = 0; i < list.size(); ++i)
        if (!qln::ug::SituationIo::writeArchiveFile(list[i], appSitBenchFile(folder, i).c_str()))
            state.SkipWithError("writeArchiveFile failed");
    krbench::SyncFolder(folder);
    AppSitPair pair;
    for (auto _ : state)
    {
        AppSitTimer anchor;
        size_t read = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
            read += qln::ug::SituationIo::readArchiveFile(situation.p(), appSitBenchFile(folder, i).c_str()) ? 1 : 0;
        }
        anchor.stop();

        AppSitTimer app;
        const std::vector<qln::PtrRef<qln::ug::Situation>> imported =
            qln::app::Situations::instance()->importSituations(archive.c_str());
        app.stop();
        if (read != list.size() || imported.size() != list.size()) state.SkipWithError("a situation was not read");
        pair.add(anchor, app);
        state.SetIterationTime(app.wall);
    }
    for (size_t i = 0; i < list.size(); ++i) std::remove(appSitBenchFile(folder, i).c_str());
    pair.report(state);
}

void BM_AppAddHistoryCurve(benchmark::State& state)
{
    appSitBenchInitialize();
    zvl::LogManager::instance()->setLevelRecursive(zvl::String(), 0);
    static std::string path;
    if (path.empty())
    {
        path = krbench::ProcessTempFile("app-history-bench.krf");
        krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, 2, 1000, true, false); });
        krbench::SyncFile(path);
    }
    qln::app::Models::instance()->closeAll();
    qln::ug::UnstructGridModel* model = qln::app::Models::instance()->open(path.c_str(), nullptr);
    if (!model)
    {
        state.SkipWithError("open failed");
        return;
    }
    qln::app::Plots* plots = qln::app::Plots::instance();
    plots->removeAll();
    qln::plt::OverlayPlot* plot = plots->add();
    qln::ug::HitItem hit;
    hit.setItemIndex(0);
    hit.setGeometryIndex(0);
    hit.setNodeIndex(13);
    const std::vector<qln::ug::StateInfo> states = model->dataSource()->directory()->stateInfos();
    if (states.size() != 1000) state.SkipWithError("not 1,000 states");
    AppSitPair pair;
    for (auto _ : state)
    {
        // The anchor: the queries alone, one per state, and the values.
        AppSitTimer anchor;
        qln::ug::ResultsQuery query(model->dataSource());
        const std::vector<qln::ug::ResultsQueryItem> items = {qln::ug::ResultsQueryItem(0, 13)};
        std::vector<qln::ug::ResultsQueryResult> results;
        std::vector<double> xs, ys;
        for (const qln::ug::StateInfo& info : states)
        {
            if (!query.scalars(1, info.id(), 0, &items, &results) || results.empty()) continue;
            xs.push_back(info.referenceValue());
            ys.push_back(results.front().averageSubItemScalar());
        }
        anchor.stop();
        benchmark::DoNotOptimize(ys.data());

        AppSitTimer app;
        const qln::plt::Curve* curve = plots->addHistoryCurve(0, hit, model, 1);
        app.stop();
        if (!curve || ys.size() != states.size()) state.SkipWithError("no curve of every state");
        plot->removeAllCurves();
        pair.add(anchor, app);
        state.SetIterationTime(app.wall);
    }
    pair.report(state);
    plots->removeAll();
    qln::app::Models::instance()->closeAll();
}

} // namespace

BENCHMARK(BM_AppExportSituations)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppImportSituations)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppAddHistoryCurve)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
