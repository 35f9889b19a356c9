// Loading a native file through the database: one million hexahedra (a
// 100 x 100 x 100 cell grid over one node block) with 10 states of a per-node
// scalar and a per-node displacement, written by the blocks themselves in
// ASCII, binary and compressed binary form. Per form and phase, in seconds
// and MB/s of the whole file: Open (the parser's first pass and the step
// table), the directory, the geometry (the first state), and all states
// (Open, directory and every state with its scalar and displacement; the
// states share one geometry). The floor of the binary form's loads is one
// read of the file plus one copy of its bytes into memory of the kind a
// load fills, made and touched before the timing (BM_FileReadAndCopy; see
// krbench::ReadAndCopyFile); a floor slower than the load it bounds fails
// the run (QlnBenchFloors.h). The load reads its data sections straight
// into their arrays, so it comes close to that floor.
//
// Node compaction on many parts: the same cells split into 1,000 element
// blocks of 10 x 10 x 10 cells over the one node block, whose geometry must
// cost about what the single block's does, not parts x nodes.
//
// A program's first load: BM_AllStatesColdWarm loads all states four times
// in one iteration; cold_s is the first load (in a fresh process, run with a
// filter that selects only it, it pays the first-touch page faults of fresh
// memory as a program's first load does), warm_s the best of the three after
// it, cold_faults the first load's page faults. The files are written by a
// child process, so the writer leaves no memory behind in the measuring
// one, under names of this process (runs side by side keep their own
// files), and synced, so that their writing back does not run beside the
// loads. BM_Bzip2Sections is the floor of the compressed form: bzip2's own
// decoding (BZ2_bzBuffToBuffDecompress) of every compressed section of the
// file into one buffer made before the timing, cold and warm the same way.
//
// The ASCII load against the float-parsing floor: BM_FloatParseFloor runs
// the shared peers' float_parse (built from shared/peers/float_parse.c)
// first, in the same run: its hand parser reading 10 million "%g" floats,
// three a line, best of 3, in MB/s of its text (floor_MB_s; its time is
// that of the ASCII file's bytes at that speed). The ASCII loads of all
// states then tell their own MB/s of file (file_MB_s, of the best
// iteration; of the cold and the best warm load) and its ratio to the
// floor (vs_floor; cold_vs_floor and warm_vs_floor).

#include "BenchFiles.h"
#include "BenchKRFGridModel.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataDisplacements.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataFEMModel.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"

#include "QlnBenchFloors.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace {

constexpr int kCells = 100;
constexpr int kNodesPerSide = kCells + 1;
constexpr int kNumNodes = kNodesPerSide * kNodesPerSide * kNodesPerSide;
constexpr int kNumStates = 10;
// Blocks of the split model: cubes of kSplit^3 cells.
constexpr int kSplit = 10;

// The file of a form (0 ASCII, 1 binary, 2 compressed binary; 3 the split
// model without results, binary), written once.
const std::string& ModelFile(int iForm)
{
    static std::string s_aPaths[4];
    std::string& path = s_aPaths[iForm];
    if (!path.empty())
        return path;
    static const char* const s_apszNames[4] = {"krf-load-bench.krf", "krf-load-bench.krfb",
                                               "krf-load-bench-compressed.krfb", "krf-load-bench-split.krfb"};
    path = krbench::ProcessTempFile(s_apszNames[iForm]);
    krbench::WriteInChildProcess([&] {
        KRFParser writer{KRString(L"")};
        writer.SetOutputFile(KRString(path.c_str()));
        if (writer.CreateOutputFile(iForm > 0, iForm == 2))
        {
            krbench::WriteSplitHexGridModel(writer, kCells, iForm == 3 ? kSplit : 0, kNumStates, iForm < 3);
            BENCH_REQUIRE(writer.CloseOutputFile());
        }
    });
    krbench::SyncFile(path);
    return path;
}

KRStringArray FileList(const std::string& path)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    return asFiles;
}

using Clock = std::chrono::steady_clock;

// The floor's MB/s of text, 0 until BM_FloatParseFloor measured it.
double& FloorMBPerSecond()
{
    static double s_dMBPerSecond = 0;
    return s_dMBPerSecond;
}

// MB/s of the file loaded in dSeconds and its ratio to the floor, as
// counters named with the prefix.
void FloorCounters(benchmark::State& state, const std::string& path, double dSeconds, const std::string& sPrefix)
{
    if (dSeconds <= 0)
        return;
    const double dMBPerSecond = static_cast<double>(krbench::FileSize(path)) / 1e6 / dSeconds;
    state.counters[sPrefix + "file_MB_s"] = dMBPerSecond;
    if (FloorMBPerSecond() > 0)
        state.counters[sPrefix + "vs_floor"] = dMBPerSecond / FloorMBPerSecond();
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Page faults of this process so far (0 where they cannot be counted).
long long PageFaults()
{
#if defined(__unix__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
#else
    return 0;
#endif
}

// The phases of one load; the benchmark's time is the phase asked for.
enum Phase
{
    OPEN,
    METADATA,
    GEOMETRY,
    ALL_STATES,
};

// One load through the database: the geometry (first state) or all states;
// the seconds of the phase, or a negative value with *ppszError set.
double LoadThroughDatabase(const std::string& path, int iForm, Phase phase, const char** ppszError)
{
    Clock::time_point start = Clock::now();
    const int iNumElements = kCells * kCells * kCells;
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(FileList(path));
    if (!database->Open(nullptr, nullptr))
        return *ppszError = "Open failed", -1.0;
    if (phase == GEOMETRY)
        start = Clock::now();
    // All states ask for every scalar and displacement of the directory.
    KRResultIDArray scalars;
    KRIntArray displacements;
    KRStateSpec spec;
    if (phase == ALL_STATES)
    {
        const KRDatabaseMetaData& metaData = *database->GetMetaData();
        for (int i = 0; i < metaData.GetScalars().GetSize(); ++i)
            scalars.AddGrow(KRResultID(metaData.GetScalars().GetAt(i)->GetID(), -1));
        for (int i = 0; i < metaData.GetDisplacements().GetSize(); ++i)
            displacements.AddGrow(metaData.GetDisplacements().GetAt(i)->GetID());
        spec.m_paScalarResultIDs = &scalars;
        spec.m_paiDisplacementIDs = &displacements;
    }
    const int iNumStates = phase == GEOMETRY ? 1 : kNumStates;
    for (int s = 1; s <= iNumStates; ++s)
    {
        if (!database->AddState(s, spec, false, nullptr, nullptr))
            return *ppszError = "AddState failed", -1.0;
    }
    const double dSeconds = Seconds(start);
    const KRDataFEMGeometry* pGeometry = database->GetFEMModel(1, 0)->GetGeometry();
    if (!pGeometry || pGeometry->GetTotalNumElements() != iNumElements ||
        pGeometry->GetTotalNumNodes() != (iForm == 3 ? 1331000 : kNumNodes))
        return *ppszError = "wrong geometry", -1.0;
    if (phase == ALL_STATES && (scalars.GetNumItems() != 1 || displacements.GetNumItems() != 1 ||
                                !database->GetFEMModel(kNumStates, 0)->GetScalarByID(scalars.Get(0)) ||
                                !database->GetFEMModel(kNumStates, 0)->GetDisplacementsByID(displacements.Get(0))))
        return *ppszError = "results missing", -1.0;
    return dSeconds;
}

void Load(benchmark::State& state, Phase phase)
{
    const int iForm = static_cast<int>(state.range(0));
    const std::string& path = ModelFile(iForm);
    // The directory is read again and again from one opened file.
    KRDataKRFInterface opened;
    if (phase == METADATA && !opened.Open(FileList(path), nullptr, nullptr))
    {
        state.SkipWithError("Open failed");
        return;
    }
    double dBest = 1e30;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        if (phase == OPEN)
        {
            KRDataKRFInterface interface;
            if (!interface.Open(FileList(path), nullptr, nullptr))
            {
                state.SkipWithError("Open failed");
                return;
            }
            state.SetIterationTime(Seconds(start));
            continue;
        }
        if (phase == METADATA)
        {
            KRDatabaseMetaData metaData;
            if (!opened.GetMetaData(&metaData, nullptr, nullptr) || metaData.GetStates().GetSize() != kNumStates)
            {
                state.SkipWithError("GetMetaData failed");
                return;
            }
            state.SetIterationTime(Seconds(start));
            continue;
        }
        const char* pszError = nullptr;
        const double dSeconds = LoadThroughDatabase(path, iForm, phase, &pszError);
        if (dSeconds < 0)
        {
            state.SkipWithError(pszError);
            return;
        }
        state.SetIterationTime(dSeconds);
        dBest = std::min(dBest, dSeconds);
    }
    state.SetBytesProcessed(state.iterations() * krbench::FileSize(path));
    state.counters["file_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
    if (iForm == 0 && phase == ALL_STATES)
        FloorCounters(state, path, dBest, "");
}

void BM_Open(benchmark::State& state)
{
    Load(state, OPEN);
}

void BM_MetaData(benchmark::State& state)
{
    Load(state, METADATA);
}

void BM_Geometry(benchmark::State& state)
{
    Load(state, GEOMETRY);
}

void BM_AllStates(benchmark::State& state)
{
    Load(state, ALL_STATES);
}

// Four loads of all states: the first (cold) and the best of the others.
void BM_AllStatesColdWarm(benchmark::State& state)
{
    const int iForm = static_cast<int>(state.range(0));
    const std::string& path = ModelFile(iForm);
    for (auto _ : state)
    {
        double dCold = 0;
        double dWarm = 1e30;
        long long iColdFaults = 0;
        for (int k = 0; k < 4; ++k)
        {
            const long long iFaults = PageFaults();
            const char* pszError = nullptr;
            const double dSeconds = LoadThroughDatabase(path, iForm, ALL_STATES, &pszError);
            if (dSeconds < 0)
            {
                state.SkipWithError(pszError);
                return;
            }
            if (k == 0)
            {
                dCold = dSeconds;
                iColdFaults = PageFaults() - iFaults;
            }
            else
            {
                dWarm = std::min(dWarm, dSeconds);
            }
        }
        state.SetIterationTime(dCold);
        state.counters["cold_s"] = dCold;
        state.counters["warm_s"] = dWarm;
        state.counters["cold_faults"] = static_cast<double>(iColdFaults);
        if (iForm == 0)
        {
            FloorCounters(state, path, dCold, "cold_");
            FloorCounters(state, path, dWarm, "warm_");
        }
    }
    state.counters["file_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
}

// The float-parsing floor: the peer's hand parser, its MB/s from its line
// "hand <s> s <MB/s> MB/s ...".
void BM_FloatParseFloor(benchmark::State& state)
{
#if defined(KRF_FLOAT_PARSE_PEER)
    const std::string& path = ModelFile(0);
    for (auto _ : state)
    {
        std::FILE* pPipe = popen(KRF_FLOAT_PARSE_PEER, "r");
        if (!pPipe)
        {
            state.SkipWithError("cannot run the float parsing peer");
            return;
        }
        char acLine[512];
        double dSeconds = 0;
        double dMBPerSecond = 0;
        bool bMismatches = false;
        while (std::fgets(acLine, sizeof acLine, pPipe))
        {
            unsigned long long uiMismatches = 0;
            if (std::sscanf(acLine, "hand %lf s %lf MB/s %*f Mfloats/s mismatches vs strtod=%llu", &dSeconds,
                            &dMBPerSecond, &uiMismatches) >= 2)
                bMismatches = uiMismatches != 0;
        }
        if (pclose(pPipe) != 0 || dMBPerSecond <= 0 || bMismatches)
        {
            state.SkipWithError("the float parsing peer failed");
            return;
        }
        FloorMBPerSecond() = dMBPerSecond;
        state.SetIterationTime(static_cast<double>(krbench::FileSize(path)) / 1e6 / dMBPerSecond);
    }
    state.counters["floor_MB_s"] = FloorMBPerSecond();
#else
    state.SkipWithError("the float parsing peer (shared/peers/float_parse.c) was not found at configuration");
#endif
}

// The compressed sections of a binary file: per block, the header record
// (its own size, the data size, the rest) and the data section, whose size
// word says whether a bzip2 stream of that many output bytes follows.
struct CompressedSection
{
    std::vector<char> stream;
    unsigned int uiOutputSize;
};

std::vector<CompressedSection> CompressedSections(const std::string& path)
{
    std::vector<CompressedSection> sections;
    KRFParser parser{KRString(path.c_str())};
    if (!parser.ParseFile(nullptr))
        return sections;
    for (int b = 0; b < parser.GetNumBlocks(); ++b)
    {
        KRFBlock* pBlock = parser.GetBlock(b);
        int iHeaderSize = 0;
        int iDataSize = 0;
        int iSizeWord = -1;
        if (!pBlock || pBlock->GetDataSize() <= 4 || !pBlock->GotoBlockStart() || !parser.ReadOneInt(&iHeaderSize) ||
            !parser.ReadOneInt(&iDataSize) || iDataSize != pBlock->GetDataSize() ||
            !parser.SkipForward(iHeaderSize - 8LL) || !parser.ReadOneInt(&iSizeWord) || iSizeWord < 0)
            continue;
        CompressedSection section;
        section.stream.resize(static_cast<size_t>(iDataSize - 4));
        section.uiOutputSize = static_cast<unsigned int>(iSizeWord);
        if (parser.ReadBytes(reinterpret_cast<unsigned char*>(section.stream.data()), iDataSize - 4))
            sections.push_back(std::move(section));
    }
    return sections;
}

// Every section decoded into the output buffer, which holds the largest;
// the seconds, negative when a stream does not decode to its size.
double DecodeSections(std::vector<CompressedSection>& sections, char* pcOutput)
{
    const Clock::time_point start = Clock::now();
    for (CompressedSection& section : sections)
    {
        unsigned int uiOutput = section.uiOutputSize;
        if (BZ2_bzBuffToBuffDecompress(pcOutput, &uiOutput, section.stream.data(),
                                       static_cast<unsigned int>(section.stream.size()), 0, 0) != BZ_OK ||
            uiOutput != section.uiOutputSize)
            return -1.0;
        benchmark::DoNotOptimize(pcOutput);
    }
    return Seconds(start);
}

void BM_Bzip2Sections(benchmark::State& state)
{
    std::vector<CompressedSection> sections = CompressedSections(ModelFile(2));
    if (sections.empty())
    {
        state.SkipWithError("no compressed sections");
        return;
    }
    double dOutputBytes = 0;
    unsigned int uiLargest = 0;
    for (const CompressedSection& section : sections)
    {
        dOutputBytes += section.uiOutputSize;
        uiLargest = std::max(uiLargest, section.uiOutputSize);
    }
    // One output buffer, made ready before the timing: a floor measures the
    // decoding, not fresh memory.
    std::vector<char> output(static_cast<size_t>(uiLargest) + 1);
    for (auto _ : state)
    {
        double dCold = 0;
        double dWarm = 1e30;
        for (int k = 0; k < 4; ++k)
        {
            const double dSeconds = DecodeSections(sections, output.data());
            if (dSeconds < 0)
            {
                state.SkipWithError("a section does not decode");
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
    state.counters["sections"] = static_cast<double>(sections.size());
    state.counters["output_MB"] = dOutputBytes / 1e6;
}

void BM_FileReadAndCopy(benchmark::State& state)
{
    krbench::ReadAndCopyFile(state, ModelFile(static_cast<int>(state.range(0))));
}

} // namespace

// The floor first, so that the ASCII loads can tell their ratio to it.
BENCHMARK(BM_FloatParseFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
// Argument: 0 ASCII, 1 binary, 2 compressed binary, 3 the model split into
// 1,000 element blocks over one node block (binary, no results).
BENCHMARK(BM_Open)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MetaData)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Geometry)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_AllStates)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_AllStatesColdWarm)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Bzip2Sections)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_FileReadAndCopy)->Arg(1)->Unit(benchmark::kMillisecond);
QLN_BENCH_FLOOR("BM_FileReadAndCopy/1", "BM_AllStates/1");
// The compressed load is bzip2's decoding within a few per cent; its best
// warm runs swing less than its first.
QLN_BENCH_FLOOR("BM_Bzip2Sections:warm_s", "BM_AllStatesColdWarm/2:warm_s");
QLN_BENCH_FLOORS_MAIN();
