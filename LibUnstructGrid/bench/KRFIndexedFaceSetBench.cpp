// Reading a face set of a million quads from a native file: the block's
// second pass and the face set made of it (GetIFS), in the ASCII and the
// uncompressed binary form, after FreeBlock on every run. The file is written
// once by the block itself; throughput is counted over the bytes of the block
// in the file. The baseline is a memcpy of the binary data section into a
// fresh array.
//
// Freed memory stays with the allocator (mallopt), so that every run costs
// the work of reading rather than the system's page faults for memory handed
// back and taken again, which on virtual machines dominate and vary widely.

#include "BenchFiles.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROVectorArray.h"

#include "zvlRef.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using krbench::FileSize;

constexpr int kNumQuads = 1000000;
// Quads over a grid of this many nodes per row, so references run to about
// a million.
constexpr int kRowLength = 1001;

std::string FilePath(bool bBinary, bool bWithFaceSet)
{
    return krbench::ProcessTempFile(std::string("krf-ifs-bench") + (bWithFaceSet ? "" : "-nodes") +
                                    (bBinary ? ".bin.krf" : ".ascii.krf"));
}

// The allocator keeps freed memory.
struct BenchSetup
{
    BenchSetup()
    {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
} s_benchSetup;

// A file of one node block and, when asked, the face set block behind it.
void WriteFile(const std::string& sPath, bool bBinary, bool bWithFaceSet)
{
    KRFParser writer(KRString(L""));
    writer.SetOutputFile(KRString(sPath.c_str()));
    BENCH_REQUIRE(writer.CreateOutputFile(bBinary, false));
    KRFNodeBlock nodes(&writer, 1);
    KRVectorArray aNodes;
    aNodes.AddGrow(KRVector(0, 0, 0));
    nodes.SetNodes(aNodes, nullptr);
    BENCH_REQUIRE(nodes.WriteBlock());
    if (bWithFaceSet)
    {
        KRFIndexedFaceSetBlock block(&writer, 2);
        block.SetNodeBlockID(1);
        block.Allocate(kNumQuads, 4 * kNumQuads, false);
        for (int i = 0; i < kNumQuads; ++i)
        {
            const int n = i + i / (kRowLength - 1);
            const int aiQuad[4] = {n, n + 1, n + kRowLength + 1, n + kRowLength};
            BENCH_REQUIRE(block.AddPolygon(aiQuad, 4, -1));
        }
        BENCH_REQUIRE(block.WriteBlock());
    }
    BENCH_REQUIRE(writer.CloseOutputFile());
}

// The file of a form, written on first use, and the bytes of its face set
// block.
std::string FaceSetFile(bool bBinary, long long* piBlockBytes)
{
    static long long s_aiBlockBytes[2] = {-1, -1};
    long long& iBlockBytes = s_aiBlockBytes[bBinary ? 1 : 0];
    const std::string sPath = FilePath(bBinary, true);
    if (iBlockBytes < 0)
    {
        WriteFile(sPath, bBinary, true);
        WriteFile(FilePath(bBinary, false), bBinary, false);
        iBlockBytes = FileSize(sPath) - FileSize(FilePath(bBinary, false));
        krbench::SyncFile(sPath);
    }
    *piBlockBytes = iBlockBytes;
    return sPath;
}

// Runs fRead on the parsed face set block of the form's file, freed before
// every run, and counts the block's bytes.
template <class Read>
void RunOnFaceSet(benchmark::State& state, Read fRead)
{
    const bool bBinary = state.range(0) != 0;
    long long iBlockBytes = 0;
    const std::string sPath = FaceSetFile(bBinary, &iBlockBytes);
    KRFParser parser(KRString(sPath.c_str()));
    KRFIndexedFaceSetBlock* pBlock = parser.ParseFile(nullptr)
                                         ? dynamic_cast<KRFIndexedFaceSetBlock*>(parser.GetBlock(KRF_INDEXEDFACESET, 2))
                                         : nullptr;
    if (!pBlock)
    {
        state.SkipWithError("no face set block");
        return;
    }
    for (auto _ : state)
    {
        pBlock->FreeBlock();
        fRead(*pBlock);
    }
    state.SetBytesProcessed(state.iterations() * iBlockBytes);
    state.counters["block_MB"] = static_cast<double>(iBlockBytes) / 1e6;
}

void BM_GetIFS(benchmark::State& state)
{
    RunOnFaceSet(state, [](KRFIndexedFaceSetBlock& block) {
        zvl::ref<KRIFS> pIFS(block.GetIFS());
        benchmark::DoNotOptimize(pIFS->GetNumPolygons());
    });
}
BENCHMARK(BM_GetIFS)->ArgName("binary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The second pass alone, without the face set.
void BM_ReadBlock(benchmark::State& state)
{
    RunOnFaceSet(state, [](KRFIndexedFaceSetBlock& block) { benchmark::DoNotOptimize(block.ReadBlock()); });
}
BENCHMARK(BM_ReadBlock)->ArgName("binary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline: a copy of the binary data section (four words per quad) into
// a fresh array, as the block's arrays are fresh after FreeBlock.
void BM_MemcpySection(benchmark::State& state)
{
    const size_t uiBytes = 16u * kNumQuads;
    std::vector<char> source(uiBytes, 1);
    for (auto _ : state)
    {
        std::unique_ptr<char[]> target(new char[uiBytes]);
        std::memcpy(target.get(), source.data(), uiBytes);
        benchmark::DoNotOptimize(target.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(uiBytes));
}
BENCHMARK(BM_MemcpySection)->Unit(benchmark::kMillisecond);

// The floor of reading from the file: the section's bytes read into a fresh
// array from the file (from the system's file cache after the first run).
void BM_FreadSection(benchmark::State& state)
{
    long long iBlockBytes = 0;
    const std::string sPath = FaceSetFile(true, &iBlockBytes);
    const size_t uiBytes = 16u * kNumQuads;
    FILE* pFile = std::fopen(sPath.c_str(), "rb");
    if (!pFile)
    {
        state.SkipWithError("no file");
        return;
    }
    const long long iSectionStart = FileSize(sPath) - 4 - static_cast<long long>(uiBytes);
    for (auto _ : state)
    {
        std::unique_ptr<char[]> target(new char[uiBytes]);
        std::fseek(pFile, static_cast<long>(iSectionStart), SEEK_SET);
        benchmark::DoNotOptimize(std::fread(target.get(), 1, uiBytes, pFile));
        benchmark::ClobberMemory();
    }
    std::fclose(pFile);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(uiBytes));
}
BENCHMARK(BM_FreadSection)->Unit(benchmark::kMillisecond);

} // namespace
