// The file sources against the engine database loads they stand on.
//
// BM_UgKRFSource/{0,1,2} against BM_EngineKRF/{0,1,2}: DataSourceKRF::open
// and loadState of every state (the scalar and the displacement) of the
// native loading benchmark's model (1M hexahedra, 10 states) in its ASCII,
// binary and compressed binary form, against KRDatabase::Open and AddState
// of the same states (KRFDatabaseLoadBench's database phases). Within 1.1x.
//
// BM_UgKRFxSource/{0,1} against BM_EngineKRFx: DataSourceKRFx::openCase of
// the KRFx loading benchmark's deflated model (the same mesh, 10 states of a
// per-node scalar and vector) from the file (0) and from a memory file (1),
// then every state; KRFxDatabaseLoadBench's all-states phase is the engine
// run. Within 1.1x of it, and memory within 1.1x of file.
//
// BM_UgMergedState/{0,1}: one state (state 2 of the binary file) loaded
// through its own source (0) and through a merged source of two such
// sources (1); the merged one within 1.1x.
//
// Peer: /usr/bin/python3 ../shared/peers/vtk_load.py 100 (VTK's legacy
// binary and .vtu readers of the same model with 10 states) in the same
// minute.
//
//   build/release/LibUnstructGrid/FileSourceBench

#include "bench/BenchFiles.h"
#include "bench/BenchKRFGridModel.h"
#include "bench/BenchKRFxHexModel.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgDataSourceMerged.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgKRFxMemoryFile.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROResultIDArray.h"
#include "KRFInterface/KRODataKRFBriskInterface.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFxInterface/KRODataKRFxInterface.h"

#include "qlnPtrRef.h"

#include "zvlRef.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

using namespace qln::ug;

namespace {

constexpr int kUgFileCells = 100;
constexpr int kUgFileStates = 10;

using UgFileClock = std::chrono::steady_clock;

double ugFileSeconds(UgFileClock::time_point start)
{
    return std::chrono::duration<double>(UgFileClock::now() - start).count();
}

// The native file of a form (0 ASCII, 1 binary, 2 compressed binary).
const std::string& ugKRFFile(int form)
{
    static std::string paths[3];
    std::string& path = paths[form];
    if (path.empty())
    {
        static const char* const names[3] = {"ug-file-source.krf", "ug-file-source.krfb", "ug-file-source-c.krfb"};
        path = krbench::ProcessTempFile(names[form]);
        krbench::WriteInChildProcess(
            [&] { krbench::WriteHexGridModelFile(path, kUgFileCells, kUgFileStates, form > 0, form == 2); });
        krbench::SyncFile(path);
    }
    return path;
}

const std::string& ugKRFxFile()
{
    static std::string path;
    if (path.empty())
    {
        path = krbench::ProcessTempFile("ug-file-source.krfx");
        krbench::WriteInChildProcess([&] {
            krbench::WriteKRFxHexArchive(path, true, [](KRFxDatabase& db) {
                krbench::WriteKRFxHexModel(db, kUgFileCells, kUgFileStates);
                krbench::WriteKRFxGeometryAndStates(db, {1}, kUgFileStates, true);
            });
        });
        krbench::SyncFile(path);
    }
    return path;
}

// Every state with the first scalar, vector and displacement the source
// lists; false when a load fails.
bool ugLoadAll(DataSourceInterface& source)
{
    const DataSourceDirectory* dir = source.directory();
    DataStateSpec spec;
    if (!dir->scalarResultInfos().empty()) spec.setScalarResultIds({dir->scalarResultInfos()[0].id()});
    if (!dir->vectorResultInfos().empty()) spec.setVectorResultIds({dir->vectorResultInfos()[0].id()});
    if (!dir->displacementResultInfos().empty())
        spec.setDisplacementResultIds({dir->displacementResultInfos()[0].id()});
    for (int s = 1; s <= kUgFileStates; ++s)
        if (!source.loadState(s, spec, nullptr)) return false;
    return true;
}

void BM_UgKRFSource(benchmark::State& state)
{
    const std::string& path = ugKRFFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const UgFileClock::time_point start = UgFileClock::now();
        qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
        if (!source->open(path.c_str(), nullptr) || !ugLoadAll(*source))
        {
            state.SkipWithError("load failed");
            return;
        }
        state.SetIterationTime(ugFileSeconds(start));
    }
}

// Open and every state through the engine database over an interface, with
// the spec the sources hand over (empty lists of the kinds left out).
template <class InterfaceT>
double ugEngineLoad(const std::string& path, bool displacements)
{
    const UgFileClock::time_point start = UgFileClock::now();
    zvl::ref<KRDatabase> database(new KRDatabase(new InterfaceT));
    database->SetID(1);
    database->SetFilename(KRString(path.c_str()));
    if (!database->Open(nullptr, nullptr)) return -1.0;
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    KRResultIDArray scalars, vectors, tensors;
    KRIntArray displacementIds, sets;
    scalars.AddGrow(KRResultID(meta.GetScalars().GetAt(0)->GetID(), -1));
    if (displacements)
        displacementIds.AddGrow(meta.GetDisplacements().GetAt(0)->GetID());
    else
        vectors.AddGrow(KRResultID(meta.GetVectors().GetAt(0)->GetID(), -1));
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    spec.m_paVectorResultIDs = &vectors;
    spec.m_paTensorResultIDs = &tensors;
    spec.m_paiDisplacementIDs = &displacementIds;
    spec.m_paiSetIDs = &sets;
    for (int s = 1; s <= kUgFileStates; ++s)
        if (!database->AddState(s, spec, false, nullptr, nullptr)) return -1.0;
    return ugFileSeconds(start);
}

void BM_EngineKRF(benchmark::State& state)
{
    const std::string& path = ugKRFFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const double seconds = ugEngineLoad<KRDataKRFBriskInterface>(path, true);
        if (seconds < 0)
        {
            state.SkipWithError("load failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_UgKRFxSource(benchmark::State& state)
{
    const std::string& path = ugKRFxFile();
    const bool fromMemory = state.range(0) == 1;
    qln::PtrRef<KRFxMemoryFile> memory = new KRFxMemoryFile;
    if (fromMemory && !memory->internal_krfxZipMemFile()->Load(KRString(path.c_str())))
    {
        state.SkipWithError("load into memory failed");
        return;
    }
    for (auto _ : state)
    {
        const UgFileClock::time_point start = UgFileClock::now();
        qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(1);
        const bool opened = fromMemory ? source->openCase(memory.p(), 0, nullptr) : source->openCase(path.c_str(), 0, nullptr);
        if (!opened || !ugLoadAll(*source))
        {
            state.SkipWithError("load failed");
            return;
        }
        state.SetIterationTime(ugFileSeconds(start));
    }
}

void BM_EngineKRFx(benchmark::State& state)
{
    const std::string& path = ugKRFxFile();
    for (auto _ : state)
    {
        const double seconds = ugEngineLoad<KRDataKRFxInterface>(path, false);
        if (seconds < 0)
        {
            state.SkipWithError("load failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_UgMergedState(benchmark::State& state)
{
    const std::string& path = ugKRFFile(1);
    const bool merged = state.range(0) == 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        qln::PtrRef<DataSourceKRF> first = new DataSourceKRF(1);
        qln::PtrRef<DataSourceKRF> second = new DataSourceKRF(2);
        if (!first->open(path.c_str(), nullptr) || !second->open(path.c_str(), nullptr))
        {
            state.SkipWithError("open failed");
            return;
        }
        qln::PtrRef<DataSourceInterface> source = first.p();
        if (merged)
        {
            qln::PtrRef<DataSourceMerged> both = new DataSourceMerged(3, first.p());
            if (!both->append(second.p()))
            {
                state.SkipWithError("append failed");
                return;
            }
            source = both.p();
        }
        const DataSourceDirectory* dir = source->directory();
        DataStateSpec spec;
        spec.setScalarResultIds({dir->scalarResultInfos().at(0).id()});
        spec.setDisplacementResultIds({dir->displacementResultInfos().at(0).id()});
        state.ResumeTiming();
        if (!source->loadState(2, spec, nullptr)) state.SkipWithError("loadState failed");
    }
}

} // namespace

BENCHMARK(BM_UgKRFSource)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineKRF)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UgKRFxSource)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineKRFx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UgMergedState)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
