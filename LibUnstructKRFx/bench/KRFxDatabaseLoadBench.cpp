// Loading a KRFx archive through the database: the model of the KRFx block
// benchmarks (one million hexahedra, a 100 x 100 x 100 cell grid over one
// node block, 10 states of a per-node scalar and vector, the VTK peer's
// positions and values: BenchKRFxHexModel.h) with its geometry,
// geometry info and state info blocks, stored and deflated. Per form and
// phase, in seconds and MB/s of the whole archive: Open (the interface's
// open of the case), the meta data, the geometry (the first state through
// the database, Open and meta data excluded), and all states (Open, meta
// data and every state with its scalar and vector, result ID 1 each; the
// states share one geometry).
//
// Held in the same run against the native reader's binary file of the same
// grid (BM_KRFGeometry: the geometry phase of KRFDatabaseLoadBench's binary
// form). For the deflated archive, inflated_MB is what the node and element
// entries inflate to: its extra time over the stored form is held against
// that many bytes at the zlib rate the peer script prints.
//
// Node compaction on many parts: the same cells split into 1,000 element
// blocks of 10 x 10 x 10 cells over the one node block (argument 2), whose
// geometry must cost about what the single block's does.
//
// All states are held against the peer script's .vtu readers and against
// KRFDatabaseLoadBench's BM_AllStates of the binary form, run in the same
// minute; for the deflated form, all_inflated_MB is what every entry of the
// load inflates to, and BM_InflateFloor/0 the floor of its extra time over
// the stored form: libdeflate inflating every deflated entry of the archive,
// as the zip kit does, from memory into one buffer made before the timing;
// BM_InflateFloor/1 inflates the same entries as libdeflate level 6 deflates
// them whole (what the zip kit wrote before it chose levels per entry), the
// streams of the default level held against those.
//
// Cold and warm: BM_GeometryColdWarm (and BM_AllStatesColdWarm) loads the geometry four times in one
// iteration; cold_s is the first (run alone with a filter in a fresh process
// it pays the first-touch page faults a program's first load pays: a case
// run after another takes the array blocks that one left kept, 64 MB at
// most), warm_s the best of the other three (which take what the load
// before them left kept). The archives are written by a child process, so
// the writer leaves no memory behind in the measuring one, under names of
// this process (runs side by side keep their own files), and synced, so
// that their writing back does not run beside the loads. BM_AllStatesColdWarm
// also loads 8M hexahedra, and with its third argument 1 drops the synced
// file from the page cache (posix_fadvise DONTNEED) before the first load,
// which then reads it from the disk; its peer is vtu_load_peer.py beside
// this file, which times VTK's .vtu readers the same two ways. At 8M
// (BM_AllStatesColdWarm/0/200/0) every load writes fresh memory: 1.29-1.79 s
// cold and 1.23-1.75 s warm with the writer making its pages ready alone,
// 0.75-0.86 s and 0.63-0.80 s with helper threads beside it (load 3 to 7;
// 0.64 s while the blocks of the load before were kept for reuse), and
// 0.69-0.74 s and 0.56-0.60 s with each long stored entry also read, and
// its CRC taken, on a thread of its own a few pieces ahead of its
// conversions and measuring (load 1; 0.75-0.93 s and 0.71-0.84 s without,
// in the same minutes).

#include "BenchFiles.h"
#include "BenchHexGrid.h"
#include "BenchKRFGridModel.h"
#include "BenchKRFxHexModel.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROResultIDArray.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultState.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kKRFxLoadCells = 100;
constexpr int kKRFxLoadStates = 10;
constexpr int kKRFxLoadSplit = 10;

using KRFxLoadClock = std::chrono::steady_clock;

double KRFxLoadSeconds(KRFxLoadClock::time_point start)
{
    return std::chrono::duration<double>(KRFxLoadClock::now() - start).count();
}

// Element blocks 2 .. 1001 of the split model: cubes of kKRFxLoadSplit^3
// cells over node block 1.
std::vector<int> WriteKRFxSplitElements(KRFxDatabase& db)
{
    std::vector<int> ids;
    std::vector<int> connects;
    int aiCell[8];
    for (int bk = 0; bk < kKRFxLoadCells; bk += kKRFxLoadSplit)
        for (int bj = 0; bj < kKRFxLoadCells; bj += kKRFxLoadSplit)
            for (int bi = 0; bi < kKRFxLoadCells; bi += kKRFxLoadSplit)
            {
                connects.clear();
                for (int k = bk; k < bk + kKRFxLoadSplit; ++k)
                    for (int j = bj; j < bj + kKRFxLoadSplit; ++j)
                        for (int i = bi; i < bi + kKRFxLoadSplit; ++i)
                        {
                            krbench::HexGridCellNodes(kKRFxLoadCells, i, j, k, aiCell);
                            connects.insert(connects.end(), aiCell, aiCell + 8);
                        }
                const int iBlockID = 2 + static_cast<int>(ids.size());
                zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(&db, iBlockID);
                block->SetNodeBlockID(1);
                auto* pGroup = new KRFxElementBlockGroup;
                pGroup->elementType = KRFEM_HEXAHEDRONS;
                pGroup->iNumElements = static_cast<int>(connects.size() / 8);
                BENCH_REQUIRE(pGroup->aiConnects.SizeUnfilled(static_cast<int>(connects.size())));
                std::copy(connects.begin(), connects.end(), pGroup->aiConnects.GetDataPtr());
                BENCH_REQUIRE(block->AddElementGroup(pGroup));
                BENCH_REQUIRE(block->WriteBlock());
                ids.push_back(iBlockID);
            }
    return ids;
}

// The archive of a form (0 stored, 1 deflated, 2 the split model stored)
// of iCells^3 hexahedra (the split model has kKRFxLoadCells only), written
// once by a child process.
const std::string& KRFxLoadArchive(int iForm, int iCells = kKRFxLoadCells)
{
    static std::map<std::pair<int, int>, std::string> s_paths;
    std::string& path = s_paths[{iForm, iCells}];
    if (!path.empty()) return path;
    static const char* const s_apszNames[3] = {"krfx-load-bench-stored", "krfx-load-bench-deflated",
                                               "krfx-load-bench-split"};
    path = krbench::ProcessTempFile(std::string(s_apszNames[iForm]) +
                                    (iCells == kKRFxLoadCells ? std::string() : "-" + std::to_string(iCells)) +
                                    ".krfx");
    krbench::WriteInChildProcess([&] {
        krbench::WriteKRFxHexArchive(path, iForm == 1, [&](KRFxDatabase& db) {
            krbench::WriteKRFxHexModel(db, iCells, iForm == 2 ? 0 : kKRFxLoadStates);
            std::vector<int> elementBlockIDs = {1};
            if (iForm == 2)
            {
                // The split blocks replace the single one in the geometry.
                elementBlockIDs = WriteKRFxSplitElements(db);
            }
            krbench::WriteKRFxGeometryAndStates(db, elementBlockIDs, kKRFxLoadStates, iForm != 2);
        });
    });
    krbench::SyncFile(path);
    return path;
}

// The native binary file of the same grid, one element block, one state.
const std::string& KRFLoadFile()
{
    static std::string s_path;
    if (!s_path.empty()) return s_path;
    s_path = krbench::ProcessTempFile("krfx-load-bench-native.krfb");
    krbench::WriteInChildProcess([&] {
        KRFParser writer{KRString(L"")};
        writer.SetOutputFile(KRString(s_path.c_str()));
        if (writer.CreateOutputFile(true, false))
        {
            krbench::WriteGridNodeBlock(writer, kKRFxLoadCells);
            {
                // Node indices, as KRFDatabaseLoadBench writes them.
                std::vector<int> connects;
                connects.reserve(8LL * kKRFxLoadCells * kKRFxLoadCells * kKRFxLoadCells);
                int aiCell[8];
                for (int k = 0; k < kKRFxLoadCells; ++k)
                    for (int j = 0; j < kKRFxLoadCells; ++j)
                        for (int i = 0; i < kKRFxLoadCells; ++i)
                        {
                            krbench::HexGridCellNodes(kKRFxLoadCells, i, j, k, aiCell);
                            connects.insert(connects.end(), aiCell, aiCell + 8);
                        }
                KRFElementBlock block(&writer, 2);
                block.SetNodeBlockID(1);
                block.SetPartID(2);
                BENCH_REQUIRE(block.AddElements(KRFEM_HEXAHEDRONS, connects.data(),
                                                static_cast<int>(connects.size()) / 8, nullptr, -1, -1));
                BENCH_REQUIRE(block.WriteBlock());
            }
            krbench::WriteGeometryOfElementBlock2(writer);
            krbench::WriteStatesAndNodeResults(writer, (kKRFxLoadCells + 1) * (kKRFxLoadCells + 1) *
                                                           (kKRFxLoadCells + 1),
                                               1, false);
            BENCH_REQUIRE(writer.CloseOutputFile());
        }
    });
    krbench::SyncFile(s_path);
    return s_path;
}

KRStringArray KRFxLoadFiles(const std::string& path)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    return asFiles;
}

// The first state's geometry through a database on the interface: its
// seconds (Open and meta data excluded), negative with *ppszError set;
// *pdCpuSeconds (when given) the CPU seconds of the load.
double LoadKRFxGeometry(KRDataInterface* pInterface, const std::string& path, const char** ppszError,
                        double* pdCpuSeconds = nullptr)
{
    const int iCells3 = kKRFxLoadCells * kKRFxLoadCells * kKRFxLoadCells;
    zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
    database->SetID(1);
    database->SetFilenames(KRFxLoadFiles(path));
    if (!database->Open(nullptr, nullptr)) return *ppszError = "Open failed", -1.0;
    const KRFxLoadClock::time_point start = KRFxLoadClock::now();
    const double dCpuStart = krbench::ThreadSeconds();
    if (!database->AddState(1, KRStateSpec(), false, nullptr, nullptr)) return *ppszError = "AddState failed", -1.0;
    const double dSeconds = KRFxLoadSeconds(start);
    if (pdCpuSeconds) *pdCpuSeconds = krbench::ThreadSeconds() - dCpuStart;
    const KRDataFEMGeometry* pGeometry = database->GetFEMModel(1, 0) ? database->GetFEMModel(1, 0)->GetGeometry()
                                                                      : nullptr;
    if (!pGeometry || pGeometry->GetTotalNumElements() != iCells3) return *ppszError = "wrong geometry", -1.0;
    return dSeconds;
}

void KRFxLoadCounters(benchmark::State& state, const std::string& path, int iForm)
{
    state.SetBytesProcessed(state.iterations() * krbench::FileSize(path));
    state.counters["file_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
    if (iForm == 1)
    {
        const double dNodes = 12.0 * (kKRFxLoadCells + 1) * (kKRFxLoadCells + 1) * (kKRFxLoadCells + 1);
        const double dConnects = 32.0 * kKRFxLoadCells * kKRFxLoadCells * kKRFxLoadCells;
        state.counters["inflated_MB"] = (dNodes + dConnects) / 1e6;
    }
}

void BM_Open(benchmark::State& state)
{
    const int iForm = static_cast<int>(state.range(0));
    const std::string& path = KRFxLoadArchive(iForm);
    for (auto _ : state)
    {
        const KRFxLoadClock::time_point start = KRFxLoadClock::now();
        KRDataKRFxInterface krfx;
        if (!krfx.Open(KRFxLoadFiles(path), nullptr, nullptr))
        {
            state.SkipWithError("Open failed");
            return;
        }
        state.SetIterationTime(KRFxLoadSeconds(start));
    }
    KRFxLoadCounters(state, path, iForm);
}

void BM_MetaData(benchmark::State& state)
{
    const int iForm = static_cast<int>(state.range(0));
    const std::string& path = KRFxLoadArchive(iForm);
    for (auto _ : state)
    {
        // A fresh open each time: the blocks the meta data reads stay read.
        KRDataKRFxInterface krfx;
        if (!krfx.Open(KRFxLoadFiles(path), nullptr, nullptr))
        {
            state.SkipWithError("Open failed");
            return;
        }
        const KRFxLoadClock::time_point start = KRFxLoadClock::now();
        KRDatabaseMetaData metaData;
        if (!krfx.GetMetaData(&metaData, nullptr, nullptr) || metaData.GetStates().GetSize() != kKRFxLoadStates)
        {
            state.SkipWithError("GetMetaData failed");
            return;
        }
        state.SetIterationTime(KRFxLoadSeconds(start));
    }
    KRFxLoadCounters(state, path, iForm);
}

// Geometry loads through new interfaces of the kind, one per iteration.
void TimeGeometryLoads(benchmark::State& state, const std::string& path, bool bNative)
{
    for (auto _ : state)
    {
        const char* pszError = nullptr;
        KRDataInterface* pInterface = bNative ? static_cast<KRDataInterface*>(new KRDataKRFInterface)
                                              : new KRDataKRFxInterface;
        const double dSeconds = LoadKRFxGeometry(pInterface, path, &pszError);
        if (dSeconds < 0)
        {
            state.SkipWithError(pszError);
            return;
        }
        state.SetIterationTime(dSeconds);
    }
}

void BM_Geometry(benchmark::State& state)
{
    const int iForm = static_cast<int>(state.range(0));
    const std::string& path = KRFxLoadArchive(iForm);
    TimeGeometryLoads(state, path, false);
    KRFxLoadCounters(state, path, iForm);
}

// Four geometry loads: the first (cold) and the best of the others (warm),
// in wall and in CPU seconds.
void BM_GeometryColdWarm(benchmark::State& state)
{
    const int iForm = static_cast<int>(state.range(0));
    const std::string& path = iForm < 0 ? KRFLoadFile() : KRFxLoadArchive(iForm);
    for (auto _ : state)
    {
        double dCold = 0;
        double dWarm = 1e30;
        double dColdCpu = 0;
        double dWarmCpu = 1e30;
        for (int k = 0; k < 4; ++k)
        {
            const char* pszError = nullptr;
            KRDataInterface* pInterface = iForm < 0 ? static_cast<KRDataInterface*>(new KRDataKRFInterface)
                                                    : new KRDataKRFxInterface;
            double dCpu = 0;
            const double dSeconds = LoadKRFxGeometry(pInterface, path, &pszError, &dCpu);
            if (dSeconds < 0)
            {
                state.SkipWithError(pszError);
                return;
            }
            if (k == 0)
            {
                dCold = dSeconds;
                dColdCpu = dCpu;
            }
            else
            {
                dWarm = std::min(dWarm, dSeconds);
                dWarmCpu = std::min(dWarmCpu, dCpu);
            }
        }
        state.SetIterationTime(dCold);
        state.counters["cold_s"] = dCold;
        state.counters["warm_s"] = dWarm;
        state.counters["cold_cpu_s"] = dColdCpu;
        state.counters["warm_cpu_s"] = dWarmCpu;
    }
    state.counters["file_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
}

// Open, meta data and every state with its scalar and vector through a
// database: the seconds, negative with *ppszError set.
double LoadKRFxAllStates(const std::string& path, const char** ppszError, int iCells = kKRFxLoadCells)
{
    const int iCells3 = iCells * iCells * iCells;
    const int iNodes = (iCells + 1) * (iCells + 1) * (iCells + 1);
    const KRFxLoadClock::time_point start = KRFxLoadClock::now();
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFxInterface));
    database->SetID(1);
    database->SetFilenames(KRFxLoadFiles(path));
    if (!database->Open(nullptr, nullptr)) return *ppszError = "Open failed", -1.0;
    KRResultIDArray scalars;
    scalars.AddGrow(KRResultID(1, -1));
    KRResultIDArray vectors;
    vectors.AddGrow(KRResultID(1, -1));
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &scalars;
    spec.m_paVectorResultIDs = &vectors;
    for (int s = 1; s <= kKRFxLoadStates; ++s)
    {
        if (!database->AddState(s, spec, false, nullptr, nullptr)) return *ppszError = "AddState failed", -1.0;
    }
    const double dSeconds = KRFxLoadSeconds(start);
    const KRDataFEMModel* pLast = database->GetFEMModel(kKRFxLoadStates, 0);
    const KRDataScalarResult* pScalar = pLast ? pLast->GetScalarByID(KRResultID(1, -1)) : nullptr;
    const KRDataVectorResult* pVector = pLast ? pLast->GetVectorByID(KRResultID(1, -1)) : nullptr;
    if (!pLast || pLast->GetGeometry()->GetTotalNumElements() != iCells3 || !pScalar || !pVector ||
        !pScalar->GetPart(0) || pScalar->GetPart(0)->GetNumResults() != iNodes || !pVector->GetPart(0) ||
        pVector->GetPart(0)->GetNumVectors() != iNodes)
        return *ppszError = "results missing", -1.0;
    return dSeconds;
}

void KRFxAllStatesCounters(benchmark::State& state, const std::string& path, int iForm, int iCells = kKRFxLoadCells)
{
    state.SetBytesProcessed(state.iterations() * krbench::FileSize(path));
    state.counters["file_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
    if (iForm == 1)
    {
        const double dNodes = (iCells + 1.0) * (iCells + 1) * (iCells + 1);
        const double dCells = 1.0 * iCells * iCells * iCells;
        // Positions, connectivity, and per state a scalar and a vector.
        state.counters["all_inflated_MB"] = (12.0 * dNodes + 32.0 * dCells + kKRFxLoadStates * 16.0 * dNodes) / 1e6;
    }
}

void BM_AllStates(benchmark::State& state)
{
    const int iForm = static_cast<int>(state.range(0));
    const std::string& path = KRFxLoadArchive(iForm);
    for (auto _ : state)
    {
        const char* pszError = nullptr;
        const double dSeconds = LoadKRFxAllStates(path, &pszError);
        if (dSeconds < 0)
        {
            state.SkipWithError(pszError);
            return;
        }
        state.SetIterationTime(dSeconds);
    }
    KRFxAllStatesCounters(state, path, iForm);
}

// Four loads of all states: the first (cold) and the best of the others.
// Arguments: the form, the cells per side, and whether the file leaves the
// page cache before the first load (it is read from the disk then; the
// others find it cached again).
void BM_AllStatesColdWarm(benchmark::State& state)
{
    const int iForm = static_cast<int>(state.range(0));
    const int iCells = static_cast<int>(state.range(1));
    const bool bUncached = state.range(2) != 0;
    const std::string& path = KRFxLoadArchive(iForm, iCells);
    if (bUncached && !krbench::DropFromPageCache(path))
    {
        state.SkipWithError("the file stays in the page cache");
        return;
    }
    for (auto _ : state)
    {
        double dCold = 0;
        double dWarm = 1e30;
        for (int k = 0; k < 4; ++k)
        {
            const char* pszError = nullptr;
            const double dSeconds = LoadKRFxAllStates(path, &pszError, iCells);
            if (dSeconds < 0)
            {
                state.SkipWithError(pszError);
                return;
            }
            if (k == 0)
                dCold = dSeconds;
            else
                dWarm = std::min(dWarm, dSeconds);
        }
        state.SetIterationTime(dCold);
        state.counters["cold_s"] = dCold;
        state.counters["warm_s"] = dWarm;
    }
    KRFxAllStatesCounters(state, path, iForm, iCells);
}

// The raw deflate streams of an archive's deflated entries, with the sizes
// they inflate to.
struct DeflatedEntries
{
    std::vector<std::vector<unsigned char>> streams;
    std::vector<size_t> sizes;
};

DeflatedEntries ReadDeflatedEntries(const std::string& path)
{
    DeflatedEntries entries;
    int iError = 0;
    zip_t* pArchive = zip_open(path.c_str(), ZIP_RDONLY, &iError);
    BENCH_REQUIRE(pArchive != nullptr);
    const zip_int64_t iCount = zip_get_num_entries(pArchive, 0);
    for (zip_int64_t i = 0; i < iCount; ++i)
    {
        zip_stat_t status;
        BENCH_REQUIRE(zip_stat_index(pArchive, static_cast<zip_uint64_t>(i), 0, &status) == 0);
        if (status.comp_method != ZIP_CM_DEFLATE) continue;
        std::vector<unsigned char> stream(status.comp_size);
        zip_file_t* pFile = zip_fopen_index(pArchive, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED);
        BENCH_REQUIRE(pFile != nullptr);
        BENCH_REQUIRE(zip_fread(pFile, stream.data(), stream.size()) == static_cast<zip_int64_t>(stream.size()));
        zip_fclose(pFile);
        entries.streams.push_back(std::move(stream));
        entries.sizes.push_back(status.size);
    }
    zip_discard(pArchive);
    return entries;
}

// The entries deflated whole at one libdeflate level.
DeflatedEntries DeflatedAtLevel(const DeflatedEntries& entries, int iLevel)
{
    libdeflate_decompressor* pDecompressor = libdeflate_alloc_decompressor();
    libdeflate_compressor* pCompressor = libdeflate_alloc_compressor(iLevel);
    BENCH_REQUIRE(pDecompressor != nullptr && pCompressor != nullptr);
    DeflatedEntries again;
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < entries.streams.size(); ++i)
    {
        bytes.resize(entries.sizes[i]);
        BENCH_REQUIRE(libdeflate_deflate_decompress(pDecompressor, entries.streams[i].data(), entries.streams[i].size(),
                                                    bytes.data(), bytes.size(), nullptr) == LIBDEFLATE_SUCCESS);
        std::vector<unsigned char> stream(libdeflate_deflate_compress_bound(pCompressor, bytes.size()));
        const size_t uStream = libdeflate_deflate_compress(pCompressor, bytes.data(), bytes.size(), stream.data(),
                                                           stream.size());
        BENCH_REQUIRE(uStream != 0);
        stream.resize(uStream);
        again.streams.push_back(std::move(stream));
        again.sizes.push_back(entries.sizes[i]);
    }
    libdeflate_free_compressor(pCompressor);
    libdeflate_free_decompressor(pDecompressor);
    return again;
}

// Argument: 0 the archive's streams, 1 the same entries deflated whole at
// libdeflate level 6.
void BM_InflateFloor(benchmark::State& state)
{
    const DeflatedEntries archived = ReadDeflatedEntries(KRFxLoadArchive(1));
    const DeflatedEntries entries = state.range(0) == 0 ? archived : DeflatedAtLevel(archived, 6);
    const size_t uLargest = entries.sizes.empty() ? 0 : *std::max_element(entries.sizes.begin(), entries.sizes.end());
    std::vector<unsigned char> out(uLargest);
    libdeflate_decompressor* pDecompressor = libdeflate_alloc_decompressor();
    BENCH_REQUIRE(pDecompressor != nullptr);
    size_t uInflated = 0;
    size_t uDeflated = 0;
    for (const std::vector<unsigned char>& stream : entries.streams) uDeflated += stream.size();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        uInflated = 0;
        for (size_t i = 0; i < entries.streams.size(); ++i)
        {
            size_t uOut = 0;
            BENCH_REQUIRE(libdeflate_deflate_decompress(pDecompressor, entries.streams[i].data(),
                                                        entries.streams[i].size(), out.data(), entries.sizes[i],
                                                        &uOut) == LIBDEFLATE_SUCCESS);
            uInflated += uOut;
        }
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    libdeflate_free_decompressor(pDecompressor);
    state.counters["inflated_MB"] = static_cast<double>(uInflated) / 1e6;
    state.counters["deflated_MB"] = static_cast<double>(uDeflated) / 1e6;
}

// The native reader's binary geometry phase, the reference of the stored form.
void BM_KRFGeometry(benchmark::State& state)
{
    const std::string& path = KRFLoadFile();
    TimeGeometryLoads(state, path, true);
    KRFxLoadCounters(state, path, -1);
}

} // namespace

// Argument: 0 stored, 1 deflated, 2 the model split into 1,000 element
// blocks over one node block (stored); -1 in BM_GeometryColdWarm the native
// binary file.
BENCHMARK(BM_Open)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MetaData)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_KRFGeometry)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Geometry)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_GeometryColdWarm)->DenseRange(-1, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_AllStates)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_InflateFloor)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
// Stored and deflated at 1M hexahedra, stored at 8M (200^3: a 1.7 GB
// archive), each with the file cached and not: run each alone in a fresh
// process (--benchmark_filter=BM_AllStatesColdWarm/0/200/0/).
BENCHMARK(BM_AllStatesColdWarm)
    ->Args({0, kKRFxLoadCells, 0})
    ->Args({1, kKRFxLoadCells, 0})
    ->Args({0, 200, 0})
    ->Args({0, kKRFxLoadCells, 1})
    ->Args({1, kKRFxLoadCells, 1})
    ->Args({0, 200, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_MAIN();
