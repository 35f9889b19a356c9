// Bulk values and surface paths through the grid API against the display
// queries they front, on the grid of one million hexahedra (100 x 100 x 100
// cells over the unit cube, one state, per-node scalar 1) as the model
// shows it: the inputs of the display queries' BulkCalculationBench and
// SurfacePathBench. The fronts convert identifiers and records only, so
// each /1 stays within 1.1x of its /0. One pass per iteration (manual
// time); counters cold_ms and best_ms.
//
// BM_BulkPart/0 KRBulkCalculation::getPartValues of the part and the
// scalar; /1 BulkCalculation::getPartValues.
//
// BM_PartPath/0: a path over the top face from the corner node (0, 0, 1) to
// the node (1, 0.5, 1), sampled, and the scalar's values along it, through
// KRSurfacePathQuery (built, path generated, values interpolated); /1 the
// same through SurfacePathQuery.

#include "UgBenchHexGridModel.h"

#include "qlnUgBulkCalculation.h"
#include "qlnUgHitItem.h"
#include "qlnUgSurfacePathQuery.h"
#include "qlnUgUnstructGridModel.h"

#include "DisplayModel/KROFrameSet.h"
#include "DisplayQueries/KROBulkCalculation.h"
#include "DisplayQueries/KROBulkValues.h"
#include "DisplayQueries/KROSurfacePathQuery.h"
#include "Foundation/KROString.h"

#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {


struct BpBenchGrid : ugbench::HexGridModel
{
    BpBenchGrid() : ugbench::HexGridModel("bulk-path-bench", 100, 1) {}
};

BpBenchGrid& BpBenchModel()
{
    static BpBenchGrid grid;
    return grid;
}

void BM_BulkPart(benchmark::State& state)
{
    BpBenchGrid& g = BpBenchModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    ugbench::PassTimes times;
    double volume = 0.0;
    for (auto _ : state)
    {
        const auto start = ugbench::Clock::now();
        if (state.range(0) == 0)
        {
            KRBulkCalculation calculation(g.model->internal_krFrameSet(), 0);
            KRBulkValues values;
            KRString message;
            if (calculation.getPartValues(KRPartInstanceID(-1, 0, -1, 2), KRFEM_RESTYPE_SCALAR, KRResultID(1, -1),
                                          &values, &message))
                volume = values.fVolume;
        }
        else
        {
            qln::ug::BulkCalculation calculation(g.model.p(), 0);
            qln::ug::BulkValues values;
            if (calculation.getPartValues(0, 2, qln::ug::SCALAR, 1, &values)) volume = values.volume;
        }
        times.add(state, start);
    }
    times.report(state);
    state.counters["volume"] = volume;
}
BENCHMARK(BM_BulkPart)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PartPath(benchmark::State& state)
{
    BpBenchGrid& g = BpBenchModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    // Node (i, j, k) is i + 101 j + 101^2 k; element (i, j, k) i + 100 j + 100^2 k.
    const size_t from = 101 * 101 * 100, to = 100 + 101 * 50 + 101 * 101 * 100;
    const size_t fromElement = 100 * 100 * 99, toElement = 99 + 100 * 49 + 100 * 100 * 99;
    std::vector<qln::ug::HitItem> items(2);
    std::vector<KRSurfacePathItem> engineItems(2);
    const size_t nodes[2] = {from, to}, elements[2] = {fromElement, toElement};
    const qln::Vec3d points[2] = {qln::Vec3d(0, 0, 1), qln::Vec3d(1, 0.5, 1)};
    for (size_t i = 0; i < 2; ++i)
    {
        items[i].setStateId(1);
        items[i].setFrameIndex(0);
        items[i].setGeometryIndex(0);
        items[i].setPartId(2);
        items[i].setItemIndex(0);
        items[i].setNodeIndex(nodes[i]);
        items[i].setElementIndex(elements[i]);
        items[i].setIntersectionPoint(points[i]);
        engineItems[i].entityType = 0;
        engineItems[i].itemIndex = 0;
        engineItems[i].nodeIndex = static_cast<int>(nodes[i]);
        engineItems[i].elementIndex = static_cast<int>(elements[i]);
        engineItems[i].intersectionPoint = KRVector(points[i].x(), points[i].y(), points[i].z());
    }
    ugbench::PassTimes times;
    size_t values = 0;
    for (auto _ : state)
    {
        std::vector<double> length, result;
        const auto start = ugbench::Clock::now();
        if (state.range(0) == 0)
        {
            KRSurfacePathQuery query(g.model->internal_krFrameSet(), 0, 0, engineItems);
            static_cast<void>(query.enableSampling(100));
            std::vector<KRVector> path;
            if (query.generatePath(&path)) static_cast<void>(query.getScalarResultValues(1, &length, &result));
        }
        else
        {
            qln::ug::SurfacePathQuery query(g.model.p(), 0, qln::ug::SurfacePathQuery::NODE, items);
            std::vector<qln::Vec3d> path;
            if (query.generatePath(&path)) static_cast<void>(query.getScalarResultValues(1, &length, &result));
        }
        times.add(state, start);
        values = result.size();
    }
    times.report(state);
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_PartPath)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
