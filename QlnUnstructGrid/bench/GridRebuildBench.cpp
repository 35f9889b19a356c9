// The rebuild of the public objects of a data source whose engine database
// holds S states sharing one geometry of 1,000 parts, each state with 20
// scalar results (every result has a slot per part). Measured: the rebuild of
// one state (a middle one) after the source has been built once, at S = 10,
// 100 and 1,000, with the lookups through the source's index (argument 1) and
// through the search over the states in order (argument 0). With the index a
// state's rebuild should cost the same at any S.

#include "qlnUgDataSource_p.h"
#include "qlnUgDataState.h"
#include "qlnUgDataState_p.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"

#include "qlnConstants.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace qln::ug;

namespace {

constexpr int kUgParts = 1000;
constexpr int kUgResults = 20;

zvl::ref<KRDatabase> ugEngineDatabase(int stateCount)
{
    zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetID(1);
    for (int p = 0; p < kUgParts; ++p)
    {
        zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
        part->SetID(p);
        geometry->AddPart(part.p());
    }
    for (int s = 0; s < stateCount; ++s)
    {
        zvl::ref<KRDataState> state(new KRDataState);
        state->SetID(s + 1);
        zvl::ref<KRDataFEMModel> model(new KRDataFEMModel);
        model->SetID(0);
        model->SetGeometry(geometry.p());
        for (int r = 0; r < kUgResults; ++r)
        {
            zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
            result->SetID(KRResultID(r, -1));
            // One per-part object in every slot keeps the memory small; the
            // rebuild still walks every slot.
            zvl::ref<KRDataPartScalarResult> values(new KRDataPartScalarResult);
            values->SetResultMapping(KRFEM_RESMAPPING_NODES);
            for (int p = 0; p < kUgParts; ++p) result->AddPart(values.p());
            model->AddScalar(result.p());
        }
        state->AddFEMModel(model.p());
        database->AddState(state.p());
    }
    return database;
}

// Arguments: state count, index on (1) or off (0).
void BM_RebuildOneState(benchmark::State& state)
{
    const int stateCount = static_cast<int>(state.range(0));
    zvl::ref<KRDatabase> database = ugEngineDatabase(stateCount);
    DataSourcePrivate source(1);
    source.setDatabase(database.p());
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    source.setLookupIndexEnabled(state.range(1) != 0);
    DataState* middle = source.state(static_cast<size_t>(stateCount / 2));
    for (auto _ : state)
    {
        middle->m_pimpl->updateNqObjects(&source);
        benchmark::ClobberMemory();
    }
    state.counters["states"] = stateCount;
}

// The whole source rebuilt after a reload that changed nothing, per state.
void BM_RebuildAllStatesPerState(benchmark::State& state)
{
    const int stateCount = static_cast<int>(state.range(0));
    zvl::ref<KRDatabase> database = ugEngineDatabase(stateCount);
    DataSourcePrivate source(1);
    source.setDatabase(database.p());
    source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    for (auto _ : state)
    {
        source.updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * stateCount);
}

} // namespace

BENCHMARK(BM_RebuildOneState)
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildAllStatesPerState)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
