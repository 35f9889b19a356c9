// The grid model's picks against the engine calls they wrap, in one run.
// Every benchmark times one pass over a fixed set of inputs per iteration
// (manual time); counters cold_ms (the first pass) and best_ms (the fastest
// of the rest).
//
// On a native binary file of one million hexahedra (a 100 x 100 x 100 cell
// grid over the unit cube, one state), seen by an orthographic camera whose
// 1000 x 1000 pixels cover the unit square:
//
// BM_ModelRayPick/0 and /1: 2,000 random rays down the z axis, /0
// KRFrameSet::Pick alone, /1 UnstructGridModel::rayIntersect with the same
// rays. Within 1.05x.
//
// BM_ModelFirstRayPick/100 and /200: the first pick after a full update,
// the build of the drawable's face tree included, on the n^3 grid (1M and 8M
// hexahedra, one state, the same view): each iteration updates the model in
// full (untimed) and times one rayIntersect at pixel (313, 477). Counters
// first_ms (the best first pick), cold_ms (the first iteration's), later_us
// (a pick of 2,000 random ones after it), cold_faults and faults (the minor
// page faults of the first iteration's pick and the fewest of any
// iteration's: fresh pages the build writes), peer_first_ms and peer_later_us
// from BM_ModelFirstRayPickPeer of the same n, run just before it in the
// same process: pick_peer.py beside this file, VTK's vtkCellPicker with a
// vtkStaticCellLocator over the grid's outer surface, its build included;
// first_vs_peer is the peer's first pick over the kit's (at least 1), and
// peer_cold_ms the peer's first pick in its own process (its warm-up),
// beside cold_ms, the kit's first iteration at that n.
//
// BM_ModelRegionElements/0, /1 and /2: the rectangle (300, 300) - (700,
// 700) at element level (160,000 of the top's columns: 400 x 400 x 100
// elements wholly inside), /0 KRFrame::ExtractSet with the same six-plane
// frustum, /1 regionIntersect without partial acceptance (no corner rays),
// /2 with it (the corner rays add four all-hits picks). /1 within 1.1x.
//
// BM_ModelPolygonElements/0 and /1: a 12-vertex concave lasso (a star) at
// element level with partial acceptance, /0 the ExtractSet calls of its
// triangles alone (one per triangle, each into its own set), /1
// polygonIntersect (the same calls, the sets merged, the grouping). Within
// 1.2x.
//
// BM_ModelMirrorRayPick/0, /1, /2 and /4: the 2,000 rays with mirroring on
// and that many mirror passes, about planes through the grid's middle so
// that every copy is hit: each pass picks the frame once more with the ray
// moved (no copy of the frame), so the time grows linearly with passes + 1.
//
// BM_ModelRayAllHits/0 and /1: 100 parts of 10 x 10 hexahedra stacked along
// z (a host-reader source), 1,000 rays through the stack (200 hits each),
// /0 KRFrameSet::PickReturnAll alone, /1 rayIntersectAllHits into a fresh
// collection: the conversion of each pick item into a hit item is all it
// adds.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"
#include "../../LibUnstructGrid/bench/BenchPeerScript.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataReader.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgHitItem.h"
#include "qlnUgHitItemCollection.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgPartHitItems.h"
#include "qlnUgPartInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "Algorithms/KROPartitioner.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KROSelection.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KRORaySpecification.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"
#include "qlnVisCamera.h"
#include "qlnVisView.h"

#include "zvlCamera.h"
#include "zvlRay.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using PickBenchClock = std::chrono::steady_clock;

struct PickBenchTimes
{
    int iIterations = 0;
    double dCold = 0.0;
    double dBest = 0.0;
    void Add(benchmark::State& state, PickBenchClock::time_point start)
    {
        const double dSeconds = std::chrono::duration<double>(PickBenchClock::now() - start).count();
        state.SetIterationTime(dSeconds);
        if (iIterations++ == 0)
            dCold = dSeconds;
        else
            dBest = dBest == 0.0 ? dSeconds : std::min(dBest, dSeconds);
    }
    void Report(benchmark::State& state) const
    {
        state.counters["cold_ms"] = dCold * 1e3;
        state.counters["best_ms"] = (iIterations > 1 ? dBest : dCold) * 1e3;
    }
};

// The process's minor page faults so far (pages met for the first time).
long PickBenchMinorFaults()
{
    struct rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : 0;
}

// Pixel (x, y) of a 1000 x 1000 view is (x, y) / 1000 in the model; the
// camera looks down the z axis from z = 5 (depth 0) to z = -5 (depth 1).
qln::PtrRef<qln::vis::View> PickBenchView()
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 1000, 1000);
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(1, 1), -5.0, 5.0);
    return view;
}

// The model of a million hexahedra, built once for the run.
struct PickBenchGrid
{
    qln::PtrRef<qln::ug::DataSourceKRF> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
    qln::PtrRef<qln::vis::View> view = PickBenchView();
    std::vector<qln::Ray> rays;
    bool ready = false;

    PickBenchGrid()
    {
        static qln::Instance instance;
        static_cast<void>(qln::ug::UnstructGridComponent::initialize(&instance));
        const std::string path = krbench::ProcessTempFile("model-pick-bench-100.krfb");
        krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, 100, 1); });
        krbench::SyncFile(path);
        source = new qln::ug::DataSourceKRF(1);
        if (!source->open(path.c_str(), nullptr)) return;
        model = new qln::ug::UnstructGridModel;
        model->setDataSource(source.p());
        model->modelSpec().setStateId(1);
        ready = model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr) &&
                model->frameCount() == 1;
        std::mt19937 random(12);
        std::uniform_int_distribution<int> pixel(5, 995);
        for (int r = 0; r < 2000; ++r) rays.push_back(view->camera()->rayFromWindowCoordinates(pixel(random), pixel(random)));
    }
    KRFrameSet* FrameSet() { return model->internal_krFrameSet(); }
};

PickBenchGrid& PickBenchGridModel()
{
    static PickBenchGrid grid;
    return grid;
}

void BM_ModelRayPick(benchmark::State& state)
{
    PickBenchGrid& g = PickBenchGridModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    std::vector<zvl::Ray> engineRays;
    for (const qln::Ray& ray : g.rays) engineRays.push_back(ray.internal_zvlRay());
    PickBenchTimes times;
    size_t hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        const auto start = PickBenchClock::now();
        if (state.range(0) == 0)
        {
            for (const zvl::Ray& ray : engineRays)
            {
                KRRaySpecification spec;
                spec.m_ray = ray;
                KRPickResult result;
                hits += g.FrameSet()->Pick(spec, 0, &result) ? 1 : 0;
            }
        }
        else
        {
            for (const qln::Ray& ray : g.rays)
            {
                qln::ug::HitItem item;
                hits += g.model->rayIntersect(ray, &item) ? 1 : 0;
            }
        }
        times.Add(state, start);
    }
    times.Report(state);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_ModelRayPick)->Arg(0)->Arg(1)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// The peer's first pick and later picks at each grid size, in seconds.
struct PickPeerFigures
{
    double dFirst = -1.0;
    double dLater = -1.0;
    // The first pick in the peer's own process (its warm-up).
    double dProcessFirst = -1.0;
};

std::map<int, PickPeerFigures>& PickPeers()
{
    static std::map<int, PickPeerFigures> peers;
    return peers;
}

void BM_ModelFirstRayPickPeer(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PickPeerFigures figures;
    for (auto _ : state)
    {
        const std::vector<std::string> lines =
            krbench::RunPeerScript(std::string(QLN_BENCH_SOURCE_DIR) + "/pick_peer.py", std::to_string(n));
        for (const std::string& line : lines)
        {
            if (std::sscanf(line.c_str(), "cold %lf warm %lf", &figures.dFirst, &figures.dLater) == 2)
                continue;
            static_cast<void>(std::sscanf(line.c_str(), "process first %lf", &figures.dProcessFirst));
        }
        if (figures.dFirst < 0.0)
        {
            state.SkipWithError("the peer failed (python3-vtk9 missing?)");
            return;
        }
        state.SetIterationTime(figures.dFirst);
    }
    PickPeers()[n] = figures;
    state.counters["first_ms"] = figures.dFirst * 1e3;
    state.counters["later_us"] = figures.dLater * 1e6;
    state.counters["cold_ms"] = figures.dProcessFirst * 1e3;
}
BENCHMARK(BM_ModelFirstRayPickPeer)->Arg(100)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ModelFirstRayPick(benchmark::State& state)
{
    static qln::Instance instance;
    static_cast<void>(qln::ug::UnstructGridComponent::initialize(&instance));
    const int n = static_cast<int>(state.range(0));
    const std::string path = krbench::ProcessTempFile("model-first-pick-bench-" + std::to_string(n) + ".krfb");
    krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, n, 1); });
    krbench::SyncFile(path);
    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    if (!source->open(path.c_str(), nullptr))
    {
        state.SkipWithError("model not opened");
        return;
    }
    model->setDataSource(source.p());
    model->modelSpec().setStateId(1);
    const qln::PtrRef<qln::vis::View> view = PickBenchView();
    const qln::Ray first = view->camera()->rayFromWindowCoordinates(313, 477);
    PickBenchTimes times;
    bool bHit = true;
    long iColdFaults = 0;
    long iFewestFaults = 0;
    for (auto _ : state)
    {
        if (!model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr))
        {
            state.SkipWithError("no update");
            return;
        }
        qln::ug::HitItem item;
        const long iFaultsBefore = PickBenchMinorFaults();
        const auto start = PickBenchClock::now();
        bHit = model->rayIntersect(first, &item) && bHit;
        times.Add(state, start);
        const long iFaults = PickBenchMinorFaults() - iFaultsBefore;
        if (times.iIterations == 1)
            iColdFaults = iFaults;
        iFewestFaults = times.iIterations == 1 ? iFaults : std::min(iFewestFaults, iFaults);
    }
    std::mt19937 random(12);
    std::uniform_int_distribution<int> pixel(5, 995);
    std::vector<qln::Ray> rays;
    for (int r = 0; r < 2000; ++r) rays.push_back(view->camera()->rayFromWindowCoordinates(pixel(random), pixel(random)));
    size_t hits = 0;
    const auto start = PickBenchClock::now();
    for (const qln::Ray& ray : rays)
    {
        qln::ug::HitItem item;
        hits += model->rayIntersect(ray, &item) ? 1 : 0;
    }
    const double dLater = std::chrono::duration<double>(PickBenchClock::now() - start).count() / 2000.0;
    if (!bHit || hits != rays.size())
        state.SkipWithError("a ray missed the grid");
    state.counters["cold_ms"] = times.dCold * 1e3;
    state.counters["first_ms"] = (times.iIterations > 1 ? std::min(times.dBest, times.dCold) : times.dCold) * 1e3;
    state.counters["later_us"] = dLater * 1e6;
    state.counters["cold_faults"] = static_cast<double>(iColdFaults);
    state.counters["faults"] = static_cast<double>(iFewestFaults);
    const PickPeerFigures& peer = PickPeers()[n];
    if (peer.dFirst > 0.0)
    {
        state.counters["peer_first_ms"] = peer.dFirst * 1e3;
        state.counters["peer_later_us"] = peer.dLater * 1e6;
        state.counters["peer_cold_ms"] = peer.dProcessFirst * 1e3;
        state.counters["first_vs_peer"] = peer.dFirst / (state.counters["first_ms"] / 1e3);
    }
}
BENCHMARK(BM_ModelFirstRayPick)->Arg(100)->Arg(200)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_ModelRegionElements(benchmark::State& state)
{
    PickBenchGrid& g = PickBenchGridModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    KRPartitionerPlanes frustum;
    if (!qln::ug::UnstructGridModelPrivate::partitionerFromViewRegion(300, 300, 400, 400, *g.view, false, &frustum))
    {
        state.SkipWithError("no frustum");
        return;
    }
    const KRFrame* frame = g.FrameSet()->GetFrame(0);
    PickBenchTimes times;
    size_t elements = 0;
    for (auto _ : state)
    {
        elements = 0;
        const auto start = PickBenchClock::now();
        if (state.range(0) == 0)
        {
            KRDataSet set;
            set.SetType(KR_ITEM_ELEMENT);
            benchmark::DoNotOptimize(frame->ExtractSet(&frustum, &set, true));
            elements = set.itemSet().size();
        }
        else
        {
            std::vector<qln::ug::PartHitItems> records;
            benchmark::DoNotOptimize(
                    g.model->regionIntersect(300, 300, 400, 400, *g.view, state.range(0) == 2, true, &records));
            for (const qln::ug::PartHitItems& r : records) elements += r.elementCount();
        }
        times.Add(state, start);
    }
    times.Report(state);
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_ModelRegionElements)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A star of six outer and six inner points around the view's centre.
std::vector<qln::Vec2f> PickBenchLasso()
{
    std::vector<qln::Vec2f> lasso;
    for (int k = 0; k < 12; ++k)
    {
        const double angle = k * 3.14159265358979 / 6.0;
        const double radius = k % 2 == 0 ? 350.0 : 180.0;
        lasso.push_back(qln::Vec2f(static_cast<float>(500.0 + radius * std::cos(angle)),
                                   static_cast<float>(500.0 + radius * std::sin(angle))));
    }
    return lasso;
}

void BM_ModelPolygonElements(benchmark::State& state)
{
    PickBenchGrid& g = PickBenchGridModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    const std::vector<qln::Vec2f> lasso = PickBenchLasso();
    KRPartitionerPlanesArray pieces;
    if (!qln::ug::UnstructGridModelPrivate::partitionersFromViewPolygon(lasso, *g.view, &pieces, nullptr))
    {
        state.SkipWithError("no partitioners");
        return;
    }
    std::vector<std::unique_ptr<KRPartitionerPlanes>> owned;
    for (int i = 0; i < pieces.GetSize(); ++i) owned.emplace_back(pieces[i]);
    const KRFrame* frame = g.FrameSet()->GetFrame(0);
    PickBenchTimes times;
    size_t elements = 0;
    for (auto _ : state)
    {
        elements = 0;
        const auto start = PickBenchClock::now();
        if (state.range(0) == 0)
        {
            for (const std::unique_ptr<KRPartitionerPlanes>& piece : owned)
            {
                KRDataSet set;
                set.SetType(KR_ITEM_ELEMENT);
                benchmark::DoNotOptimize(frame->ExtractSet(piece.get(), &set, true));
                elements += set.itemSet().size();
            }
        }
        else
        {
            std::vector<qln::ug::PartHitItems> records;
            benchmark::DoNotOptimize(g.model->polygonIntersect(lasso, *g.view, true, true, &records));
            for (const qln::ug::PartHitItems& r : records) elements += r.elementCount();
        }
        times.Add(state, start);
    }
    times.Report(state);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["triangles"] = static_cast<double>(owned.size());
}
BENCHMARK(BM_ModelPolygonElements)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ModelMirrorRayPick(benchmark::State& state)
{
    PickBenchGrid& g = PickBenchGridModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    qln::ug::MirrorSettings& mirror = g.model->mirrorSettings();
    mirror.enableMirroring(true);
    mirror.setNumberOfMirrorPasses(static_cast<unsigned int>(state.range(0)));
    // Planes through the grid's middle: every copy covers the grid, so
    // every pass hits.
    mirror.setFirstPlane(qln::Plane(1, 0, 0, -0.5));
    mirror.setSecondPlane(qln::Plane(0, 1, 0, -0.5));
    PickBenchTimes times;
    for (auto _ : state)
    {
        const auto start = PickBenchClock::now();
        for (const qln::Ray& ray : g.rays)
        {
            qln::ug::HitItem item;
            benchmark::DoNotOptimize(g.model->rayIntersect(ray, &item));
        }
        times.Add(state, start);
    }
    mirror.enableMirroring(false);
    mirror.setNumberOfMirrorPasses(0);
    times.Report(state);
}
BENCHMARK(BM_ModelMirrorRayPick)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// 100 parts of 10 x 10 hexahedra over the unit square, part p at z = p.
class PickBenchStackReader : public qln::ug::DataReader
{
public:
    bool open(const qln::Str&, qln::ug::Error*) override { return true; }
    void close() override {}
    size_t geometryCount() override { return 1; }
    bool initializeDirectory(qln::ug::DataSourceDirectory* directory, qln::ug::Error*) override
    {
        for (int p = 0; p < kParts; ++p) directory->setPartInfo(0, qln::ug::PartInfo(p + 1, "Layer"));
        directory->setStateInfo(qln::ug::StateInfo(1, "State 1", 0.0));
        return true;
    }
    bool hasNewGeometryForEachState(size_t) const override { return false; }
    bool readGeometry(int, size_t, qln::ug::DataGeometry* geometry, qln::ug::Error*) override
    {
        for (int p = 0; p < kParts; ++p)
        {
            qln::PtrRef<qln::ug::DataPart> part = new qln::ug::DataPart(p + 1);
            qln::PtrRef<qln::ug::DataNodes> nodes = new qln::ug::DataNodes(false);
            std::vector<qln::Vec3d> positions;
            for (int k = 0; k < 2; ++k)
                for (int j = 0; j <= 10; ++j)
                    for (int i = 0; i <= 10; ++i) positions.push_back(qln::Vec3d(0.1 * i, 0.1 * j, 0.01 * p + 0.005 * k));
            nodes->setNodes(positions);
            qln::PtrRef<qln::ug::DataElements> elements = new qln::ug::DataElements(false, 0);
            for (unsigned int j = 0; j < 10; ++j)
                for (unsigned int i = 0; i < 10; ++i)
                {
                    const unsigned int b = j * 11 + i, r = b + 11, l = 121;
                    elements->addElement(qln::ug::Element::HEXAHEDRONS, {b, b + 1, r + 1, r, b + l, b + 1 + l, r + 1 + l, r + l});
                }
            part->setNodes(nodes.p());
            part->setElements(elements.p());
            geometry->addPart(part.p());
        }
        return true;
    }
    static const int kParts = 100;
};

void BM_ModelRayAllHits(benchmark::State& state)
{
    static qln::Instance instance;
    static_cast<void>(qln::ug::UnstructGridComponent::initialize(&instance));
    qln::PtrRef<PickBenchStackReader> reader = new PickBenchStackReader;
    qln::PtrRef<qln::ug::DataSourceReader> source = new qln::ug::DataSourceReader(2, reader.p());
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    if (!source->open("stack", nullptr))
    {
        state.SkipWithError("no source");
        return;
    }
    model->setDataSource(source.p());
    model->modelSpec().setStateId(1);
    if (!model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr))
    {
        state.SkipWithError("no update");
        return;
    }
    std::mt19937 random(13);
    std::uniform_real_distribution<double> at(0.02, 0.98);
    std::vector<qln::Ray> rays;
    for (int r = 0; r < 1000; ++r) rays.push_back(qln::Ray(qln::Vec3d(at(random), at(random), 5.0), qln::Vec3d(0, 0, -1)));
    std::vector<zvl::Ray> engineRays;
    for (const qln::Ray& ray : rays) engineRays.push_back(ray.internal_zvlRay());
    PickBenchTimes times;
    size_t items = 0;
    for (auto _ : state)
    {
        items = 0;
        const auto start = PickBenchClock::now();
        if (state.range(0) == 0)
        {
            for (const zvl::Ray& ray : engineRays)
            {
                KRRaySpecification spec;
                spec.m_ray = ray;
                KRPickResult result;
                benchmark::DoNotOptimize(model->internal_krFrameSet()->PickReturnAll(spec, 0, &result));
                items += static_cast<size_t>(result.GetNumItems());
            }
        }
        else
        {
            for (const qln::Ray& ray : rays)
            {
                qln::ug::HitItemCollection all;
                benchmark::DoNotOptimize(model->rayIntersectAllHits(ray, &all));
                items += all.count();
            }
        }
        times.Add(state, start);
    }
    times.Report(state);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ModelRayAllHits)->Arg(0)->Arg(1)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace

