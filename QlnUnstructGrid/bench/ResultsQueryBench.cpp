// The results query against the data-interface reads it stands on, over
// KRFx files of the loading benchmarks' hexahedral model (per-node scalar
// and vector, result id 1).
//
// BM_UgQueryStates/{1000,10000}: one node's scalar and vector in every state
// of a model of one hexahedron (the geometry shared by all states), one
// query per state and kind; the first pass adds each state. 10,000 states
// within 12x of 1,000.
//
// BM_UgQueryItems against BM_EngineQueryItems: 100,000 items of which half
// repeat the other half, on a model of 103,823 nodes, against the
// interface's Query of the 50,000 distinct items alone. Within 1.3x.
//
// BM_UgMinMax, BM_UgMaximum100 against BM_EngineGetScalar: the min/max
// positions and maximumScalars(100) of a 1M-node scalar, against GetScalar
// of it alone; the query's own work is the difference. Whole calls within
// 1.2x of GetScalar; own work within 2x of numpy's min, max, argmin and
// argmax, and of argpartition plus sorting the 100
// (results_query_numpy.py, same minute).
//
//   build/release/LibUnstructGrid/ResultsQueryBench

#include "bench/BenchFiles.h"
#include "bench/BenchKRFxHexModel.h"

#include "qlnUgDataSourceKRFx.h"
#include "qlnUgResultsQuery.h"

#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODatabase.h"
#include "Database/KROFEMQuerySpec.h"
#include "Database/KROFEMResultSpec.h"

#include "qlnPtrRef.h"

#include "zvlRef.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qln::ug;

namespace {

const std::string& ugQueryBenchFile(int cells, int states)
{
    static std::map<std::pair<int, int>, std::string> paths;
    std::string& path = paths[std::make_pair(cells, states)];
    if (path.empty())
    {
        path = krbench::ProcessTempFile("ug-results-query-" + std::to_string(cells) + "-" + std::to_string(states) +
                                        ".krfx");
        krbench::WriteInChildProcess([&] {
            krbench::WriteKRFxHexArchive(path, false, [&](KRFxDatabase& db) {
                krbench::WriteKRFxHexModel(db, cells, states);
                krbench::WriteKRFxGeometryAndStates(db, {1}, states, true);
            });
        });
        krbench::SyncFile(path);
    }
    return path;
}

qln::PtrRef<DataSourceKRFx> ugQueryBenchSource(int cells, int states)
{
    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
    if (!source->open(ugQueryBenchFile(cells, states).c_str(), nullptr)) return nullptr;
    return source;
}

void BM_UgQueryStates(benchmark::State& state)
{
    const int states = static_cast<int>(state.range(0));
    qln::PtrRef<DataSourceKRFx> source = ugQueryBenchSource(1, states);
    if (source.isNull()) return state.SkipWithError("open failed");
    const std::vector<ResultsQueryItem> items = {{0, 5}};
    std::vector<ResultsQueryResult> results;
    for (auto _ : state)
    {
        ResultsQuery query(source.p());
        for (int s = 1; s <= states; ++s)
            if (!query.scalars(1, s, 0, &items, &results) || !query.vectors(1, s, 0, &items, &results))
                return state.SkipWithError("query failed");
        benchmark::DoNotOptimize(results.data());
    }
}

constexpr int kUgItemCells = 46;  // 47^3 = 103,823 nodes

std::vector<ResultsQueryItem> ugQueryBenchItems()
{
    std::vector<ResultsQueryItem> items;
    for (size_t i = 0; i < 50000; ++i) items.emplace_back(0, (i * 7919) % 103823);
    for (size_t i = 0; i < 50000; ++i) items.push_back(items[(i * 31) % 50000]);
    return items;
}

void BM_UgQueryItems(benchmark::State& state)
{
    qln::PtrRef<DataSourceKRFx> source = ugQueryBenchSource(kUgItemCells, 1);
    if (source.isNull()) return state.SkipWithError("open failed");
    const std::vector<ResultsQueryItem> items = ugQueryBenchItems();
    std::vector<ResultsQueryResult> results;
    ResultsQuery query(source.p());
    for (auto _ : state)
        if (!query.scalars(1, 1, 0, &items, &results)) return state.SkipWithError("query failed");
}

void BM_EngineQueryItems(benchmark::State& state)
{
    qln::PtrRef<DataSourceKRFx> source = ugQueryBenchSource(kUgItemCells, 1);
    if (source.isNull()) return state.SkipWithError("open failed");
    std::vector<ResultsQueryResult> results;
    const std::vector<ResultsQueryItem> warm = {{0, 0}};
    ResultsQuery query(source.p());
    if (!query.scalars(1, 1, 0, &warm, &results)) return state.SkipWithError("query failed");
    KRDatabase* db = source->internal_database();
    KRDataFEMGeometry* geometry = db->GetFEMModel(1, 0)->GetGeometry();
    const std::vector<ResultsQueryItem> items = ugQueryBenchItems();
    KRFEMGeometryItemArray geometryItems;
    for (size_t i = 0; i < 50000; ++i)
    {
        const int index = static_cast<int>(items[i].index());
        geometryItems.Add(KRFEMGeometryItem(KRIndexID(0, 1), KRIndexID(index, index + 1)));
    }
    KRFEMQuerySpec spec;
    spec.SetFEMGeometry(geometry);
    spec.SetMappingType(KRFEM_RESMAPPING_NODES);
    spec.SetModelID(0);
    KRIntArray ids;
    ids.AddGrow(1);
    spec.SetStateIDs(ids);
    spec.SetResultIDs(ids);
    spec.SetResultType(KRFEM_RESTYPE_SCALAR);
    spec.SetItems(geometryItems);
    for (auto _ : state)
    {
        KRDataValueCollection values;
        if (!db->GetInterface()->Query(spec, &values, nullptr, nullptr)) return state.SkipWithError("query failed");
        benchmark::DoNotOptimize(values.GetNumValues());
    }
}

constexpr int kUgMillionCells = 99;  // 100^3 nodes

void BM_UgMinMax(benchmark::State& state)
{
    qln::PtrRef<DataSourceKRFx> source = ugQueryBenchSource(kUgMillionCells, 1);
    if (source.isNull()) return state.SkipWithError("open failed");
    ResultsQuery query(source.p());
    ResultsQueryResultPosition minimum, maximum;
    for (auto _ : state)
        if (!query.minimumAndMaximumScalar(1, 1, 0, &minimum, &maximum)) return state.SkipWithError("query failed");
}

void BM_UgMaximum100(benchmark::State& state)
{
    qln::PtrRef<DataSourceKRFx> source = ugQueryBenchSource(kUgMillionCells, 1);
    if (source.isNull()) return state.SkipWithError("open failed");
    ResultsQuery query(source.p());
    std::vector<ResultsQueryResultPosition> positions;
    for (auto _ : state)
        if (!query.maximumScalars(100, 1, 1, 0, &positions)) return state.SkipWithError("query failed");
}

void BM_EngineGetScalar(benchmark::State& state)
{
    qln::PtrRef<DataSourceKRFx> source = ugQueryBenchSource(kUgMillionCells, 1);
    if (source.isNull()) return state.SkipWithError("open failed");
    ResultsQuery query(source.p());
    ResultsQueryResultPosition minimum, maximum;
    if (!query.minimumAndMaximumScalar(1, 1, 0, &minimum, &maximum)) return state.SkipWithError("query failed");
    KRDatabase* db = source->internal_database();
    KRFEMResultSpec spec;
    spec.SetFEMGeometry(db->GetFEMModel(1, 0)->GetGeometry());
    spec.SetMappingType(KRFEM_RESMAPPING_NODES);
    spec.SetModelID(0);
    spec.SetResultID(1);
    spec.SetResultSectionID(-1);
    spec.SetStateID(1);
    for (auto _ : state)
    {
        zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
        if (!db->GetInterface()->GetScalar(spec, result.p(), nullptr, nullptr))
            return state.SkipWithError("read failed");
    }
}

} // namespace

BENCHMARK(BM_UgQueryStates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UgQueryItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineQueryItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgMinMax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UgMaximum100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineGetScalar)->Unit(benchmark::kMillisecond);
