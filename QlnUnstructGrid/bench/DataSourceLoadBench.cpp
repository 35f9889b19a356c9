// Loading states through a database-backed data source against the same
// loads asked of the engine database directly.
//
// BM_UgLoadStates / BM_EngineAddStates: the native loading benchmark's
// model (1M hexahedra, 10 states of a per-node scalar and a per-node
// displacement, binary, krbench::WriteHexGridModelFile), opened (not timed)
// and loaded state by state: through DataSourceInterface::loadState with the
// scalar and the displacement, which builds the engine spec and refreshes the
// public objects after each state, against KRDatabase::AddState with the
// same engine spec. The source should cost within 1.1x of the database.
//
// BM_UgRefreshPerState/{10,1000}: the full refresh of a source whose states
// were all loaded through loadState from a small native file (8 hexahedra,
// 1,000 states), with nothing changed since: time per loaded state, which
// should be about the same at 10 and 1,000 states (within 1.5x); the check
// of the state list and stateIndex go through the id index.
//
//   build/release/LibUnstructGrid/DataSourceLoadBench

#include "bench/BenchFiles.h"
#include "bench/BenchKRFGridModel.h"

#include "qlnUgConvert_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROResultIDArray.h"
#include "KRFInterface/KRODataKRFInterface.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"

#include "zvlRef.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace qln::ug;

namespace {

constexpr int kUgLoadCells = 100;
constexpr int kUgLoadStates = 10;

// A native file opened as the file source opens it.
class UgBenchKRFSource : public DataSourceInterface
{
public:
    UgBenchKRFSource() : DataSourceInterface(1) {}
    bool open(const qln::Str& filename, Error*) override
    {
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(id());
        database->SetFilename(Convert::toKRString(filename));
        if (!database->Open(nullptr, nullptr)) return false;
        internal_setDatabase(database.p());
        updateDirectoryFromDatabase();
        return true;
    }
    void close() override {}
};

const std::string& ugBenchFile(int cells, int states)
{
    static std::string paths[2];
    std::string& path = paths[cells == kUgLoadCells ? 0 : 1];
    if (path.empty())
    {
        path = krbench::ProcessTempFile("ug-source-load-" + std::to_string(cells) + "-" + std::to_string(states) +
                                        ".krfb");
        krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, cells, states); });
        krbench::SyncFile(path);
    }
    return path;
}

using UgClock = std::chrono::steady_clock;

double ugSeconds(UgClock::time_point start)
{
    return std::chrono::duration<double>(UgClock::now() - start).count();
}

void BM_UgLoadStates(benchmark::State& state)
{
    const std::string& path = ugBenchFile(kUgLoadCells, kUgLoadStates);
    for (auto _ : state)
    {
        qln::PtrRef<UgBenchKRFSource> source = new UgBenchKRFSource;
        if (!source->open(path.c_str(), nullptr))
        {
            state.SkipWithError("open failed");
            return;
        }
        const DataSourceDirectory* dir = source->directory();
        DataStateSpec spec;
        spec.setScalarResultIds({dir->scalarResultInfos().at(0).id()});
        spec.setDisplacementResultIds({dir->displacementResultInfos().at(0).id()});
        const UgClock::time_point start = UgClock::now();
        for (int s = 1; s <= kUgLoadStates; ++s)
        {
            if (!source->loadState(s, spec, nullptr))
            {
                state.SkipWithError("loadState failed");
                return;
            }
        }
        state.SetIterationTime(ugSeconds(start));
        if (source->stateCount() != static_cast<size_t>(kUgLoadStates)) state.SkipWithError("states missing");
    }
}

void BM_EngineAddStates(benchmark::State& state)
{
    const std::string& path = ugBenchFile(kUgLoadCells, kUgLoadStates);
    for (auto _ : state)
    {
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(1);
        database->SetFilename(KRString(path.c_str()));
        if (!database->Open(nullptr, nullptr))
        {
            state.SkipWithError("Open failed");
            return;
        }
        const KRDatabaseMetaData& meta = *database->GetMetaData();
        KRResultIDArray scalars;
        scalars.AddGrow(KRResultID(meta.GetScalars().GetAt(0)->GetID(), -1));
        KRIntArray displacements;
        displacements.AddGrow(meta.GetDisplacements().GetAt(0)->GetID());
        const UgClock::time_point start = UgClock::now();
        // What the source hands over besides: empty lists of the kinds the
        // spec leaves out.
        KRResultIDArray vectors, tensors;
        KRIntArray sets;
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paVectorResultIDs = &vectors;
        spec.m_paTensorResultIDs = &tensors;
        spec.m_paiDisplacementIDs = &displacements;
        spec.m_paiSetIDs = &sets;
        for (int s = 1; s <= kUgLoadStates; ++s)
        {
            KRError error;
            if (!database->AddState(s, spec, false, nullptr, &error))
            {
                state.SkipWithError("AddState failed");
                return;
            }
        }
        state.SetIterationTime(ugSeconds(start));
    }
}

void BM_UgRefreshPerState(benchmark::State& state)
{
    const int loaded = static_cast<int>(state.range(0));
    qln::PtrRef<UgBenchKRFSource> source = new UgBenchKRFSource;
    if (!source->open(ugBenchFile(2, 1000).c_str(), nullptr))
    {
        state.SkipWithError("open failed");
        return;
    }
    const DataSourceDirectory* dir = source->directory();
    DataStateSpec spec;
    spec.setScalarResultIds({dir->scalarResultInfos().at(0).id()});
    spec.setDisplacementResultIds({dir->displacementResultInfos().at(0).id()});
    for (int s = 1; s <= loaded; ++s)
    {
        if (!source->loadState(s, spec, nullptr))
        {
            state.SkipWithError("loadState failed");
            return;
        }
    }
    for (auto _ : state)
    {
        source->m_pimpl->updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * loaded);
    state.counters["s_per_state"] = benchmark::Counter(
        loaded, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_UgLoadStates)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineAddStates)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UgRefreshPerState)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
