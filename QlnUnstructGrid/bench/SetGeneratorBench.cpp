// The element and node set generators on the grid of one million
// hexahedra (100 x 100 x 100 cells over the unit cube, one state) against
// the engine calls they wrap. Every benchmark times one pass per iteration
// (manual time); counters cold_ms (the first pass) and best_ms (the fastest
// of the rest).
//
// BM_SetGenElements/0 to /3: /0 KRFrame::ExtractSet alone with the plane
// x = 0.505 (mask FRONT | ON) into an engine set; /1 createFromPlane with
// the same plane and mask; /2 createAllVisibleElements; /3 ExtractSet alone
// with the partitioner that /2 uses (one plane that accepts every class).
// /1 within 1.2x of /0, /2 of /3.
//
// BM_SetGenNodes/0 and /1: /0 a plain loop evaluating the plane x = 0.505
// (mask FRONT | ON) at each of the 1,030,301 node positions and counting
// the accepted; /1 DataNodeSetGenerator::createFromPlane. /1 within 3x of
// /0.
//
// BM_SetGenStar/0 and /1: a 100-corner star lasso over the top of the grid
// (an orthographic camera whose 1000 x 1000 pixels cover the unit square),
// /0 createFromPolygon with partial containment, /1 without (the edge sets
// are subtracted as well); /2 the node generator's createFromPolygon.

#include "UgBenchHexGridModel.h"

#include "qlnUgDataElementSetGenerator.h"
#include "qlnUgDataNodeSetGenerator.h"
#include "qlnUgUnstructGridModel.h"

#include "Algorithms/KROPartitioner.h"
#include "DataModel/KRODataSets.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRONodes.h"

#include "qlnPtrRef.h"
#include "qlnVisView.h"

#include "zvlCamera.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {


struct SgBenchGrid : ugbench::HexGridModel
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;

    SgBenchGrid() : ugbench::HexGridModel("set-generator-bench", 100)
    {
        view->internal_zvlCamera()->setViewport(0, 0, 1000, 1000);
        view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(1, 1), -5.0, 5.0);
    }
    const KRFrame* frame() { return model->internal_krFrameSet()->GetFrame(0); }
};

SgBenchGrid& SgBenchModel()
{
    static SgBenchGrid grid;
    return grid;
}

const qln::Plane kSgBenchPlane(1, 0, 0, -0.505);
const int kSgBenchMask = 3;

void BM_SetGenElements(benchmark::State& state)
{
    SgBenchGrid& g = SgBenchModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    KRPartitionPlane plane;
    plane.SetPlane(KRPlane(1, 0, 0, -0.505));
    plane.SetID(1);
    plane.SetRequireMatch(true);
    plane.SetPositionMask(kSgBenchMask);
    KRPartitionerPlanes partitioner;
    partitioner.AddPlane(plane);
    KRPartitionPlane any;
    any.SetPlane(KRPlane(1, 0, 0, 0));
    any.SetID(1);
    any.SetPositionMask(KRPartitionPlane::POSITIVE | KRPartitionPlane::ON | KRPartitionPlane::NEGATIVE);
    KRPartitionerPlanes everything;
    everything.AddPlane(any);
    qln::ug::DataElementSetGenerator generator(*g.model, 0);
    ugbench::PassTimes times;
    size_t items = 0;
    for (auto _ : state)
    {
        const auto start = ugbench::Clock::now();
        if (state.range(0) == 0 || state.range(0) == 3)
        {
            zvl::ref<KRDataSet> set(new KRDataSet);
            set->SetType(KR_ITEM_ELEMENT);
            static_cast<void>(
                    g.frame()->ExtractSet(state.range(0) == 0 ? &partitioner : &everything, set.p(), false));
            items = static_cast<size_t>(set->GetNumItems());
        }
        else
        {
            qln::PtrRef<qln::ug::DataElementSet> set = state.range(0) == 1
                                                              ? generator.createFromPlane(1, kSgBenchPlane, kSgBenchMask)
                                                              : generator.createAllVisibleElements(1);
            items = set ? set->itemCount() : 0;
        }
        times.add(state, start);
    }
    times.report(state);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_SetGenElements)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_SetGenNodes(benchmark::State& state)
{
    SgBenchGrid& g = SgBenchModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    const KRNodes* nodes = g.frame()->GetPart(0)->GetCurrentNodes();
    qln::ug::DataNodeSetGenerator generator(*g.model, 0);
    ugbench::PassTimes times;
    size_t items = 0;
    for (auto _ : state)
    {
        const auto start = ugbench::Clock::now();
        if (state.range(0) == 0)
        {
            items = 0;
            const double a = kSgBenchPlane.A(), b = kSgBenchPlane.B(), c = kSgBenchPlane.C(), d = kSgBenchPlane.D();
            const int count = nodes->GetNumNodes();
            for (int i = 0; i < count; ++i)
            {
                const KRVector& p = nodes->Get(i);
                items += a * p.x + b * p.y + c * p.z + d >= 0.0 ? 1 : 0;
            }
        }
        else
        {
            qln::PtrRef<qln::ug::DataNodeSet> set = generator.createFromPlane(1, kSgBenchPlane, kSgBenchMask);
            items = set->itemCount();
        }
        times.add(state, start);
    }
    times.report(state);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_SetGenNodes)->Arg(0)->Arg(1)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_SetGenStar(benchmark::State& state)
{
    SgBenchGrid& g = SgBenchModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    std::vector<qln::Vec2f> star;
    for (int k = 0; k < 100; ++k)
    {
        const double angle = k * 2.0 * 3.14159265358979 / 100;
        const double radius = k % 2 ? 200.0 : 450.0;
        star.push_back(qln::Vec2f(float(500 + radius * std::cos(angle)), float(500 + radius * std::sin(angle))));
    }
    qln::ug::DataElementSetGenerator elements(*g.model, 0);
    qln::ug::DataNodeSetGenerator nodes(*g.model, 0);
    ugbench::PassTimes times;
    size_t items = 0;
    for (auto _ : state)
    {
        const auto start = ugbench::Clock::now();
        if (state.range(0) == 2)
        {
            qln::PtrRef<qln::ug::DataNodeSet> set = nodes.createFromPolygon(1, star, *g.view);
            items = set ? set->itemCount() : 0;
        }
        else
        {
            qln::PtrRef<qln::ug::DataElementSet> set = elements.createFromPolygon(1, star, *g.view, state.range(0) == 0);
            items = set ? set->itemCount() : 0;
        }
        times.add(state, start);
    }
    times.report(state);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_SetGenStar)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
