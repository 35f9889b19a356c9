// Reading the results of a generated file of one million hexahedra (the
// nodes of a 100 x 100 x 100 cell grid; the file holds node blocks, not the
// element block) with 10 states of a per-node scalar and a per-node
// displacement, written by the blocks themselves in ASCII, binary and
// compressed binary form. Per form: the first pass over the file (ParseFile,
// which must not touch values), and the first pass followed by the read of
// every *RESULTS block (values freed again), in MB/s of the file and of the
// values held (which differ for the compressed form). The floor
// for the binary reads is one read of a result block's bytes plus one copy.

#include "BenchFiles.h"
#include "BenchKRFGridModel.h"

#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVectorArray.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kCells = 100;
constexpr int kNumNodes = (kCells + 1) * (kCells + 1) * (kCells + 1);
constexpr int kNumStates = 10;

using krbench::FileSize;

// The whole file through the blocks' writers: nodes, states, and per state a
// scalar and a displacement *RESULTS block.
void WriteModel(KRFParser& writer)
{
    krbench::WriteGridNodeBlock(writer, kCells);
    krbench::WriteStatesAndNodeResults(writer, kNumNodes, kNumStates, true);
}

// The file of a form, written once.
const std::string& ModelFile(int iForm)
{
    static std::string s_aPaths[3];
    std::string& path = s_aPaths[iForm];
    if (!path.empty())
        return path;
    static const char* const s_apszNames[3] = {"krf-results-bench.krf", "krf-results-bench.krfb",
                                               "krf-results-bench-compressed.krfb"};
    path = krbench::ProcessTempFile(s_apszNames[iForm]);
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (writer.CreateOutputFile(iForm > 0, iForm == 2))
    {
        WriteModel(writer);
        BENCH_REQUIRE(writer.CloseOutputFile());
    }
    krbench::SyncFile(path);
    return path;
}

void FirstPass(benchmark::State& state)
{
    const std::string& path = ModelFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        KRFParser parser{KRString(path.c_str())};
        if (!parser.ParseFile(nullptr) || parser.GetNumBlocks(KRF_RESULTS) != 2 * kNumStates)
        {
            state.SkipWithError("ParseFile failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void FirstPassAndAllResults(benchmark::State& state)
{
    const std::string& path = ModelFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        KRFParser parser{KRString(path.c_str())};
        if (!parser.ParseFile(nullptr))
        {
            state.SkipWithError("ParseFile failed");
            return;
        }
        for (int i = 0; i < parser.GetNumBlocks(KRF_RESULTS); ++i)
        {
            auto* pBlock = dynamic_cast<KRFResultBlock*>(parser.GetBlockByIndex(KRF_RESULTS, i));
            if (!pBlock || !pBlock->ReadBlock() || pBlock->GetNumResults() != kNumNodes)
            {
                state.SkipWithError("ReadBlock failed");
                return;
            }
            pBlock->FreeBlock();
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
    // The values as they are held once unpacked: a scalar and a vector of
    // float32 per node and state.
    state.counters["values_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kNumStates * kNumNodes * 16.0, benchmark::Counter::kIsRate,
        benchmark::Counter::kIs1024);
}

// One uncompressed binary *RESULTS block of each dimension, parsed once and
// read again and again, against its section's bytes read and copied once.
void ReadOneResultsBlock(benchmark::State& state)
{
    const std::string& path = ModelFile(1);
    const int iBlockID = state.range(0) == 1 ? 100 : 200;
    KRFParser parser{KRString(path.c_str())};
    auto* pBlock = parser.ParseFile(nullptr) ? dynamic_cast<KRFResultBlock*>(parser.GetBlock(KRF_RESULTS, iBlockID))
                                             : nullptr;
    if (!pBlock)
    {
        state.SkipWithError("ParseFile failed");
        return;
    }
    for (auto _ : state)
    {
        if (!pBlock->ReadBlock())
        {
            state.SkipWithError("ReadBlock failed");
            return;
        }
        pBlock->FreeBlock();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(pBlock->GetDataSize()));
}

void ReadAndCopyResultsBytes(benchmark::State& state)
{
    const std::string& path = ModelFile(1);
    const size_t uiSize = static_cast<size_t>(kNumNodes) * 4 * static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        std::unique_ptr<char[]> pRead(new char[uiSize]);
        std::unique_ptr<char[]> pCopy(new char[uiSize]);
        FILE* pFile = std::fopen(path.c_str(), "rb");
        std::fseek(pFile, 64, SEEK_SET);
        const size_t uiRead = std::fread(pRead.get(), 1, uiSize, pFile);
        std::fclose(pFile);
        std::memcpy(pCopy.get(), pRead.get(), uiRead);
        benchmark::DoNotOptimize(pCopy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(uiSize));
}

} // namespace

// Argument: 0 ASCII, 1 binary, 2 compressed binary.
BENCHMARK(FirstPass)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPassAndAllResults)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// Argument: the dimension.
BENCHMARK(ReadOneResultsBlock)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndCopyResultsBytes)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
