// The elements query on the grid of one million hexahedra (100 x 100 x 100
// cells over the unit cube, one state, as vtk_filters.py 100 builds it),
// taken from the model's frame. Every benchmark times one pass per
// iteration (manual time) with a fresh query, so each pass builds what it
// needs; counters cold_ms (the first pass) and best_ms (the fastest of the
// rest).
//
// BM_ElementsQueryMap: mapScalarResults of 100,000 random points of the
// unit cube with a per-node scalar, search-tree build included. The peer
// is vtk_filters.py's "locate" (vtkStaticCellLocator build and FindCell of
// 100k points), single-threaded with VTK_SMP_BACKEND_IN_USE=Sequential.
//
// BM_ElementsQueryNodeTable/0 and /1: /0 one pass over the connectivity
// (the element count of every node, the first pass of the table); /1
// elementsContainingNode of one node on a fresh query, which builds the
// whole node-to-elements table. /1 within 3x of /0.
//
// BM_ElementsQueryEdges: 100,000 elementsContainingEdge calls on grid edges
// with the table built (intersections of the stored lists, no copies).

#include "UgBenchHexGridModel.h"

#include "qlnUgDataPartScalar.h"
#include "qlnUgElementsQuery.h"
#include "qlnUgUnstructGridModel.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRONodes.h"

#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {


struct EqBenchGrid : ugbench::HexGridModel
{
    qln::PtrRef<qln::ug::DataPartScalar> scalar;
    std::vector<qln::Vec3d> points;
    const KRDataFEMElements* elements = nullptr;
    int nodeCount = 0;

    EqBenchGrid() : ugbench::HexGridModel("elements-query-bench", 100)
    {
        if (!ready) return;
        const KRPart* part = model->internal_krFrameSet()->GetFrame(0)->GetPartByID(KRPartInstanceID(-1, 0, -1, 2));
        ready = part && part->GetDataPart() && part->GetNodes();
        if (!ready) return;
        elements = part->GetDataPart()->GetElements();
        nodeCount = part->GetNodes()->GetNumNodes();
        std::vector<double> values(static_cast<size_t>(nodeCount));
        for (size_t n = 0; n < values.size(); ++n) values[n] = static_cast<double>(n % 1000);
        scalar = new qln::ug::DataPartScalar;
        scalar->setValues(values);
        std::mt19937 random(1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < 100000; ++i) points.push_back(qln::Vec3d(unit(random), unit(random), unit(random)));
        ready = elements && elements->GetNumElements() == 1000000;
    }
};

EqBenchGrid& EqBenchModel()
{
    static EqBenchGrid grid;
    return grid;
}

void BM_ElementsQueryMap(benchmark::State& state)
{
    EqBenchGrid& g = EqBenchModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    ugbench::PassTimes times;
    std::vector<double> values;
    for (auto _ : state)
    {
        values.clear();
        const auto start = ugbench::Clock::now();
        qln::ug::ElementsQuery query(g.model.p(), 0, 0, 2);
        query.mapScalarResults(g.points, g.scalar.p(), qln::ug::PER_NODE, &values);
        times.add(state, start);
    }
    times.report(state);
    state.counters["points"] = static_cast<double>(values.size());
}
BENCHMARK(BM_ElementsQueryMap)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_ElementsQueryNodeTable(benchmark::State& state)
{
    EqBenchGrid& g = EqBenchModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    ugbench::PassTimes times;
    size_t check = 0;
    for (auto _ : state)
    {
        const auto start = ugbench::Clock::now();
        if (state.range(0) == 0)
        {
            std::vector<size_t> counts(static_cast<size_t>(g.nodeCount) + 1, 0);
            const int elementCount = g.elements->GetNumElements();
            for (int e = 0; e < elementCount; ++e)
            {
                const int length = g.elements->GetNumElementNodes(e);
                const int* nodes = g.elements->GetElementNodes(e);
                for (int i = 0; i < length; ++i) ++counts[static_cast<size_t>(nodes[i]) + 1];
            }
            check = counts[1];
        }
        else
        {
            qln::ug::ElementsQuery query(g.model.p(), 0, 0, 2);
            std::vector<size_t> around;
            static_cast<void>(query.elementsContainingNode(0, &around));
            check = around.size();
        }
        times.add(state, start);
    }
    times.report(state);
    state.counters["check"] = static_cast<double>(check);
}
BENCHMARK(BM_ElementsQueryNodeTable)->Arg(0)->Arg(1)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_ElementsQueryEdges(benchmark::State& state)
{
    EqBenchGrid& g = EqBenchModel();
    if (!g.ready)
    {
        state.SkipWithError("model not built");
        return;
    }
    qln::ug::ElementsQuery query(g.model.p(), 0, 0, 2);
    std::vector<size_t> around;
    static_cast<void>(query.elementsContainingNode(0, &around));
    // Edges along x of inner nodes (node (i, j, k) is i + 101 j + 101^2 k).
    std::mt19937 random(3);
    std::uniform_int_distribution<int> cell(1, 98);
    std::vector<std::pair<size_t, size_t>> edges;
    for (int i = 0; i < 100000; ++i)
    {
        const size_t a = static_cast<size_t>(cell(random) + 101 * cell(random) + 101 * 101 * cell(random));
        edges.push_back(std::make_pair(a, a + 1));
    }
    ugbench::PassTimes times;
    size_t found = 0;
    for (auto _ : state)
    {
        found = 0;
        const auto start = ugbench::Clock::now();
        for (const auto& e : edges)
        {
            static_cast<void>(query.elementsContainingEdge(e.first, e.second, &around));
            found += around.size();
        }
        times.add(state, start);
    }
    times.report(state);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_ElementsQueryEdges)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace
