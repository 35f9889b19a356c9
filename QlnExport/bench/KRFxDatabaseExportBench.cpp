// The whole-database KRFx writer on the model of the loading peer
// (shared/peers/vtk_load.py 100, its values as BenchPeerModel.h makes them):
// 1M hexahedra over 1.03M nodes on the unit cube, 10 states of a node scalar
// s_k = |p - c| (1 + k/10) and a node vector v_k = (p - c)(1 + k/10), in a
// native file, loaded through the native reader and exported whole, at zip
// levels 1, 6 (the default) and 9, and stored (0). Held against the least
// work its output needs, in the same run:
// - deflated against the zip kit's deflater (ZipDeflater.h) deflating the
//   same node, element and value bytes at the same zip level, one entry
//   each, as the export's archive does (the floor the export cannot pass),
//   and against zlib at level 6 doing the same;
// - stored against one write of those bytes plus their crc32 through the
//   kit's file writer, as the export writes: into a new file beside the
//   target, renamed over the one the iteration before wrote;
// - the surface-only generator against ComputeNeighbourInformation alone on
//   the same part.
// The export runs with every state loaded by the caller (it then only
// writes, which the floors measure) and with the caller holding state 1
// alone (it then loads the others one by one through the native reader).
// Counters: the archive's size, the best iteration's seconds (best_s, as
// the peer reports its best warm write; like the peer's warm writes, only
// exports that replace the archive of the one before count where there are
// any, since the first in a process writes a new file; the stored floor's
// best_s counts the same way), the most states the database held
// during the export against the caller's, the resident peak beyond the start
// against one loaded state (BM_LoadOneState; the zip kit writes each entry
// of a new archive file as it comes and keeps none), and how many node and
// element blocks the ten states that share one geometry got. The peer is
// vtu_zlib_write_peer.py beside this file, run in the same minutes.

#include "BenchFiles.h"
#include "BenchHexGrid.h"
#include "BenchMemory.h"
#include "BenchPeerModel.h"
#include "BenchPeerModelFile.h"

#include "KRFxDatabaseExport/KROKRFxDatabaseExport.h"
#include "KRFxDatabaseExport/KROKRFxDataFEMPartSurfaceGnerator.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRONodes.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "ZipCrc32.h"
#include "ZipDeflater.h"
#include "zvlFileWriter.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const int kDbExpCells = 100;
const int kDbExpStates = 10;

// The peer's node position.
void DbExpNode(int iNode, float* pfPosition)
{
    krbench::PeerNodePosition(kDbExpCells, iNode, pfPosition);
}

// The file: the peer's model with its 10 states of the scalar and the vector.
bool DbExpWriteModel(const std::string& path)
{
    krbench::PeerModelFileSpec spec;
    spec.iCells = kDbExpCells;
    spec.iNumStates = kDbExpStates;
    return krbench::WritePeerModelFile(path, spec);
}

// A database that keeps the most states it held at once while it loads.
class DbExpCountingDatabase : public KRDatabase
{
public:
    explicit DbExpCountingDatabase(KRDataInterface* pInterface) : KRDatabase(pInterface) {}
    using KRDatabase::AddState;
    bool AddState(int iStateID, const KRStateSpec& spec, bool bForce, KRProgress* pProgress, KRError* pError) override
    {
        const bool bLoaded = KRDatabase::AddState(iStateID, spec, bForce, pProgress, pError);
        m_iMostStates = std::max(m_iMostStates, GetNumStates());
        return bLoaded;
    }
    int m_iMostStates = 0;
};

struct DbExpModel
{
    zvl::ref<DbExpCountingDatabase> database;
    bool bOk = false;
};

DbExpModel& DbExpOpened()
{
    static DbExpModel model;
    static bool bOpened = false;
    if (bOpened) return model;
    bOpened = true;
    const std::string path = krbench::ProcessTempFile("db-export-hex" + std::to_string(kDbExpCells) + ".krfb");
    if (krbench::FileSize(path) <= 0)
    {
        krbench::WriteInChildProcess([&] { (void)DbExpWriteModel(path); });
        krbench::SyncFile(path);
    }
    model.database = new DbExpCountingDatabase(new KRDataKRFInterface);
    model.database->SetID(1);
    model.database->SetFilename(KRString(path.c_str()));
    KRError error;
    model.bOk = model.database->Open(nullptr, &error) && model.database->GetMetaData()->GetStates().GetSize() == kDbExpStates;
    return model;
}

// The bytes the file's entries hold: node positions and connectivity as
// stored, and each state's scalar, vector and displaced positions, one
// entry each.
struct DbExpBytes
{
    std::vector<std::vector<float>> floatEntries;
    std::vector<int> connects;
    size_t Total() const
    {
        size_t n = connects.size() * 4;
        for (const auto& e : floatEntries) n += e.size() * 4;
        return n;
    }
};

const DbExpBytes& DbExpEntryBytes()
{
    static DbExpBytes bytes;
    if (!bytes.connects.empty()) return bytes;
    const int m = kDbExpCells + 1;
    const int iNumNodes = m * m * m;
    std::vector<float> nodes(static_cast<size_t>(iNumNodes) * 3);
    for (int n = 0; n < iNumNodes; ++n) DbExpNode(n, nodes.data() + 3 * static_cast<size_t>(n));
    for (int s = 0; s < kDbExpStates; ++s)
    {
        const float f = krbench::PeerStateFactor(s);
        std::vector<float> scalar(static_cast<size_t>(iNumNodes));
        std::vector<float> vector(static_cast<size_t>(iNumNodes) * 3);
        for (size_t n = 0; n < static_cast<size_t>(iNumNodes); ++n)
            krbench::PeerNodeResults(&nodes[3 * n], f, &scalar[n], &vector[3 * n]);
        // The native reader offers a node vector as a displacement too
        // (the file has no displacement of its own): the export writes the
        // displaced positions.
        std::vector<float> displaced(vector.size());
        for (size_t i = 0; i < vector.size(); ++i) displaced[i] = nodes[i] + vector[i];
        bytes.floatEntries.push_back(std::move(scalar));
        bytes.floatEntries.push_back(std::move(vector));
        bytes.floatEntries.push_back(std::move(displaced));
    }
    bytes.floatEntries.push_back(std::move(nodes));
    const int c = kDbExpCells;
    bytes.connects.resize(static_cast<size_t>(c) * c * c * 8);
    size_t e = 0;
    for (int k = 0; k < c; ++k)
        for (int j = 0; j < c; ++j)
            for (int i = 0; i < c; ++i, e += 8) krbench::HexGridCellNodes(c, i, j, k, bytes.connects.data() + e);
    return bytes;
}

void DbExpSetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(DbExpEntryBytes().Total()));
}

// Node and element blocks in the written database.
int DbExpGeometryBlocks(const std::string& path)
{
    KRFxAccess access;
    KRFxInfoDatabase info;
    if (!access.Open(KRString(path.c_str()), KR_ZIP_OPEN_READ_ONLY) || !access.GetDatabase(0, &info)) return -1;
    KRFxDatabase database(&access);
    if (!database.Parse(info.m_sPath, nullptr)) return -1;
    return database.GetNumBlocks(KRFX_BLOCK_NODES) + database.GetNumBlocks(KRFX_BLOCK_ELEMENTS);
}

// Exports the whole database; the caller holds state 1 (as a host that
// shows it would), or every state when bAllLoaded (then the export loads
// nothing and only writes).
void DbExpExport(benchmark::State& state, int iLevel, bool bSurfaceOnly, bool bAllLoaded)
{
    DbExpModel& model = DbExpOpened();
    if (!model.bOk)
    {
        state.SkipWithError("model not loaded");
        return;
    }
    (void)DbExpEntryBytes();
    KRResultIDArray scalars, vectors;
    scalars.AddGrow(KRResultID(1, -1));
    vectors.AddGrow(KRResultID(2, -1));
    KRStateSpec results;
    results.m_paScalarResultIDs = &scalars;
    results.m_paVectorResultIDs = &vectors;
    // Every state loaded means the displacements the export writes too (the
    // native reader offers the vector as one): without them the first
    // export of a process loaded them itself.
    KRIntArray displacements;
    model.database->GetMetaData()->GetAllDisplacementIDs(&displacements);
    if (bAllLoaded) results.m_paiDisplacementIDs = &displacements;
    KRError error;
    for (int s = 1; s <= kDbExpStates; ++s)
    {
        const bool bHold = s == 1 || bAllLoaded;
        if (bHold && !model.database->AddState(s, results, false, nullptr, &error))
        {
            state.SkipWithError("state not loaded");
            return;
        }
        if (!bHold) (void)model.database->DeleteStateByID(s);
    }
    const int iCallerStates = model.database->GetNumStates();
    const std::string path = krbench::ProcessTempFile("db-export-bench.krfx");
    krbench::ResidentMeter meter;
    double dBest = 1e30;
    double dBestReplacing = 1e30;
    for (auto _ : state)
    {
        state.PauseTiming();
        model.database->m_iMostStates = 0;
        // The system writes a new file out when it replaces another, and
        // leaves it in the page cache when it replaces nothing.
        const bool bReplaces = krbench::FileSize(path) > 0;
        meter.Begin();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        KRFxDatabaseExport writer;
        writer.GetExportSettings()->m_iCompressionLevel = iLevel;
        writer.GetExportSettings()->m_bExportSurfaceOnly = bSurfaceOnly;
        // The console lines are not what is measured.
        std::fflush(stdout);
        const int iSaved = dup(1);
        const int iNull = open("/dev/null", O_WRONLY);
        dup2(iNull, 1);
        const bool bWritten = writer.Export(model.database.p(), KRString(path.c_str()));
        std::fflush(stdout);
        dup2(iSaved, 1);
        close(iSaved);
        close(iNull);
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dBest = std::min(dBest, dSeconds);
        if (bReplaces) dBestReplacing = std::min(dBestReplacing, dSeconds);
        state.PauseTiming();
        meter.End();
        state.ResumeTiming();
        if (!bWritten)
        {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.counters["archive_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
    state.counters["best_s"] = dBestReplacing < 1e30 ? dBestReplacing : dBest;
    state.counters["caller_states"] = iCallerStates;
    state.counters["most_states"] = model.database->m_iMostStates;
    state.counters["peak_MB"] = meter.PeakBytes() / 1e6;
    state.counters["geometry_blocks"] = DbExpGeometryBlocks(path);
    DbExpSetBytes(state);
}

// Arguments: compression level, whether the caller holds every state.
void BM_DatabaseExport(benchmark::State& state)
{
    DbExpExport(state, static_cast<int>(state.range(0)), false, state.range(1) != 0);
}
BENCHMARK(BM_DatabaseExport)
    ->Args({6, 1})
    ->Args({1, 1})
    ->Args({9, 1})
    ->Args({0, 1})
    ->Args({6, 0})
    ->Args({0, 0})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first export of a fresh process, which pays the first touch of the
// memory it takes: run each alone (--benchmark_filter=Cold/...).
void BM_DatabaseExportCold(benchmark::State& state)
{
    DbExpExport(state, static_cast<int>(state.range(0)), false, state.range(1) != 0);
}
BENCHMARK(BM_DatabaseExportCold)->Args({6, 1})->Args({0, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DatabaseExportSurfaceOnly(benchmark::State& state)
{
    DbExpExport(state, 6, true, true);
}
BENCHMARK(BM_DatabaseExportSurfaceOnly)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One state loaded alone: what the "one more state" of the export costs.
void BM_LoadOneState(benchmark::State& state)
{
    DbExpModel& model = DbExpOpened();
    if (!model.bOk)
    {
        state.SkipWithError("model not loaded");
        return;
    }
    KRResultIDArray ids;
    ids.AddGrow(KRResultID(1, -1));
    KRResultIDArray vectors;
    vectors.AddGrow(KRResultID(2, -1));
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &ids;
    spec.m_paVectorResultIDs = &vectors;
    krbench::ResidentMeter meter;
    for (auto _ : state)
    {
        state.PauseTiming();
        (void)model.database->DeleteStateByID(5);
        meter.Begin();
        state.ResumeTiming();
        KRError error;
        benchmark::DoNotOptimize(model.database->AddState(5, spec, false, nullptr, &error));
        state.PauseTiming();
        meter.End();
        state.ResumeTiming();
    }
    (void)model.database->DeleteStateByID(5);
    state.counters["state_MB"] = meter.HeldBytes() / 1e6;
}
BENCHMARK(BM_LoadOneState)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the deflated file: zlib at level 6 on every entry's bytes.
void BM_DatabaseExportZlibFloor(benchmark::State& state)
{
    const DbExpBytes& bytes = DbExpEntryBytes();
    std::vector<unsigned char> out(compressBound(static_cast<uLong>(bytes.connects.size() * 4)) + 1024);
    for (auto _ : state)
    {
        const auto deflate = [&](const void* pData, size_t nBytes) {
            uLongf outSize = static_cast<uLongf>(out.size());
            compress2(out.data(), &outSize, static_cast<const Bytef*>(pData), static_cast<uLong>(nBytes), 6);
            benchmark::DoNotOptimize(outSize);
        };
        for (const std::vector<float>& entry : bytes.floatEntries) deflate(entry.data(), entry.size() * 4);
        deflate(bytes.connects.data(), bytes.connects.size() * 4);
    }
    DbExpSetBytes(state);
}
BENCHMARK(BM_DatabaseExportZlibFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the deflated file: the zip kit's deflater over each entry whole
// at the zip level (the argument), into one output buffer grown before the
// timing.
void BM_DatabaseExportDeflateFloor(benchmark::State& state)
{
    const int iLevel = static_cast<int>(state.range(0));
    const DbExpBytes& bytes = DbExpEntryBytes();
    CZipDeflater deflater;
    CZipBuffer out;
    BENCH_REQUIRE(out.Room(bytes.connects.size() * 4 + (bytes.connects.size() * 4 >> 10) + 1024) != nullptr);
    size_t uCompressed = 0;
    double dBest = 1e30;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        uCompressed = 0;
        const auto deflate = [&](const void* pData, size_t nBytes) {
            const size_t uOut = deflater.Deflate(static_cast<const unsigned char*>(pData), nBytes, iLevel, out);
            BENCH_REQUIRE(uOut != 0);
            uCompressed += uOut;
        };
        for (const std::vector<float>& entry : bytes.floatEntries) deflate(entry.data(), entry.size() * 4);
        deflate(bytes.connects.data(), bytes.connects.size() * 4);
        dBest = std::min(dBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["deflated_MB"] = static_cast<double>(uCompressed) / 1e6;
    state.counters["best_s"] = dBest;
    DbExpSetBytes(state);
}
BENCHMARK(BM_DatabaseExportDeflateFloor)->Arg(6)->Arg(1)->Arg(9)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the stored file: one write of the bytes and their CRC-32 (the
// zip kit's, which the export takes) through the kit's file writer, which
// writes a new file beside the target and renames it over the target, as
// the export's archive is written (from the second iteration on it replaces
// the file of the one before).
void BM_DatabaseExportWriteCrcFloor(benchmark::State& state)
{
    const DbExpBytes& bytes = DbExpEntryBytes();
    const std::string path = krbench::ProcessTempFile("db-export-bench-floor.dat");
    double dBest = 1e30;
    double dBestReplacing = 1e30;
    for (auto _ : state)
    {
        const bool bReplaces = krbench::FileSize(path) > 0;
        const auto start = std::chrono::steady_clock::now();
        zvl::FileWriter file;
        if (!file.open(path))
        {
            state.SkipWithError("cannot write");
            return;
        }
        uint32_t uiCrc = 0;
        bool bWritten = true;
        for (const std::vector<float>& entry : bytes.floatEntries)
        {
            uiCrc = ZipCrc32(uiCrc, reinterpret_cast<const unsigned char*>(entry.data()), entry.size() * 4);
            bWritten = file.write(entry.data(), entry.size() * 4) && bWritten;
        }
        uiCrc = ZipCrc32(uiCrc, reinterpret_cast<const unsigned char*>(bytes.connects.data()), bytes.connects.size() * 4);
        bWritten = file.write(bytes.connects.data(), bytes.connects.size() * 4) && bWritten;
        BENCH_REQUIRE(bWritten && file.commit());
        benchmark::DoNotOptimize(uiCrc);
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dBest = std::min(dBest, dSeconds);
        if (bReplaces) dBestReplacing = std::min(dBestReplacing, dSeconds);
    }
    state.counters["best_s"] = dBestReplacing < 1e30 ? dBestReplacing : dBest;
    DbExpSetBytes(state);
}
BENCHMARK(BM_DatabaseExportWriteCrcFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hexahedra of the loaded state 1, their neighbour table dropped before
// every iteration.
KRDataFEMPart* DbExpPart()
{
    DbExpModel& model = DbExpOpened();
    KRStateSpec none;
    KRError error;
    if (!model.bOk || !model.database->AddState(1, none, false, nullptr, &error)) return nullptr;
    KRDataState* pState = model.database->GetStateByID(1);
    KRDataFEMModel* pModel = pState ? pState->GetFEMModel(0) : nullptr;
    return pModel && pModel->GetGeometry() ? pModel->GetGeometry()->GetPart(0) : nullptr;
}

void BM_SurfaceGenerator(benchmark::State& state)
{
    KRDataFEMPart* pPart = DbExpPart();
    if (!pPart || !pPart->GetElements())
    {
        state.SkipWithError("no part");
        return;
    }
    int iFaces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        pPart->GetElements()->DeleteNeighbourInformation();
        state.ResumeTiming();
        KRFxDataFEMPartSurfaceGnerator generator(pPart);
        KRIntArray map;
        generator.populateMap(&map, KRFEM_RESMAPPING_NODES);
        iFaces = generator.elementCount();
        benchmark::DoNotOptimize(map.GetNumItems());
    }
    state.counters["faces"] = iFaces;
}
BENCHMARK(BM_SurfaceGenerator)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the generator: the neighbour computation alone.
void BM_SurfaceGeneratorNeighbourFloor(benchmark::State& state)
{
    KRDataFEMPart* pPart = DbExpPart();
    if (!pPart || !pPart->GetElements())
    {
        state.SkipWithError("no part");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        pPart->GetElements()->DeleteNeighbourInformation();
        state.ResumeTiming();
        pPart->GetElements()->ComputeNeighbourInformation();
    }
}
BENCHMARK(BM_SurfaceGeneratorNeighbourFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
