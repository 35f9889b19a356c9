// Reading the node block of a generated file of one million nodes with ids:
// the first pass over the file (ParseFile) and the block's read together, as
// a reader opens a file and loads its nodes. ASCII as the writer formats it
// ("%d %g %g %g"); binary uncompressed in this machine's byte order and in
// the other, against one read of the same file plus one copy of its bytes.

#include "BenchFiles.h"

#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROString.h"

#include "QlnBenchFloors.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using krbench::FileSize;
using krbench::PutWord;

constexpr int kNumNodes = 1000000;

float Coordinate(int i, int iAxis)
{
    const unsigned int uiHash = static_cast<unsigned int>(i) * 7919u + static_cast<unsigned int>(iAxis) * 104729u;
    return static_cast<float>(uiHash % 100000u) * 0.001234f - 50.0f;
}


void PutInt(std::string& bytes, int32_t iValue, bool bSwap)
{
    PutWord(bytes, &iValue, bSwap);
}

const std::string& ASCIIFile()
{
    static const std::string path = [] {
        const std::string p = krbench::ProcessTempFile("krf-node-bench.krf");
        FILE* pFile = std::fopen(p.c_str(), "w");
        std::fprintf(pFile, "*KRF-1.00\n\n*NODES 1\n%%WITH_ID\n");
        for (int i = 0; i < kNumNodes; ++i)
            std::fprintf(pFile, "%d %g %g %g\n", i + 1, Coordinate(i, 0), Coordinate(i, 1), Coordinate(i, 2));
        std::fclose(pFile);
        krbench::SyncFile(p);
        return p;
    }();
    return path;
}

const std::string& BinaryFile(bool bSwap)
{
    static std::string s_aPaths[2];
    std::string& path = s_aPaths[bSwap ? 1 : 0];
    if (!path.empty())
        return path;
    path = krbench::ProcessTempFile(bSwap ? "krf-node-bench-swapped.krfb" : "krf-node-bench.krfb");
    std::string bytes;
    for (int32_t iWord : {231272, -160871, 251271, 1, 1001, 1, 16, kNumNodes * 16, 1, kNumNodes})
        PutInt(bytes, iWord, bSwap);
    bytes.reserve(bytes.size() + static_cast<size_t>(kNumNodes) * 16 + 4);
    for (int i = 0; i < kNumNodes; ++i)
    {
        PutInt(bytes, i + 1, bSwap);
        for (int iAxis = 0; iAxis < 3; ++iAxis)
        {
            const float fValue = Coordinate(i, iAxis);
            PutWord(bytes, &fValue, bSwap);
        }
    }
    PutInt(bytes, -999, bSwap);
    FILE* pFile = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
    krbench::SyncFile(path);
    return path;
}

// With bLookUp the first id lookup follows the read, which builds the id
// index (once per read).
void ParseAndRead(benchmark::State& state, const std::string& path, bool bLookUp = false)
{
    for (auto _ : state)
    {
        KRFParser parser{KRString(path.c_str())};
        if (!parser.ParseFile(nullptr))
        {
            state.SkipWithError("ParseFile failed");
            return;
        }
        auto* pBlock = dynamic_cast<KRFNodeBlock*>(parser.GetBlock(KRF_NODES, 1));
        if (!pBlock || !pBlock->ReadBlock() || pBlock->GetSize() != kNumNodes)
        {
            state.SkipWithError("ReadBlock failed");
            return;
        }
        benchmark::DoNotOptimize(pBlock->GetNodes()->GetDataPtr());
        if (bLookUp && pBlock->GetNodeIndex(kNumNodes) != kNumNodes - 1)
        {
            state.SkipWithError("GetNodeIndex failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * krbench::FileSize(path));
}

void BM_NodeBlockASCII(benchmark::State& state)
{
    ParseAndRead(state, ASCIIFile());
}

// The first pass alone: the share of the line reading and counting.
void BM_NodeBlockASCIIFirstPass(benchmark::State& state)
{
    const std::string& path = ASCIIFile();
    for (auto _ : state)
    {
        KRFParser parser{KRString(path.c_str())};
        if (!parser.ParseFile(nullptr))
        {
            state.SkipWithError("ParseFile failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * krbench::FileSize(path));
}

void BM_NodeBlockBinary(benchmark::State& state)
{
    ParseAndRead(state, BinaryFile(false));
}

void BM_NodeBlockBinaryAndFirstLookup(benchmark::State& state)
{
    ParseAndRead(state, BinaryFile(false), true);
}

void BM_NodeBlockBinarySwapped(benchmark::State& state)
{
    ParseAndRead(state, BinaryFile(true));
}

// The floor for the binary reads: the file read in one piece and its bytes
// copied once.
void BM_BinaryFileReadAndCopy(benchmark::State& state)
{
    krbench::ReadAndCopyFile(state, BinaryFile(false));
}

} // namespace

BENCHMARK(BM_NodeBlockASCII)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeBlockASCIIFirstPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeBlockBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeBlockBinaryAndFirstLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeBlockBinarySwapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryFileReadAndCopy)->Unit(benchmark::kMillisecond);
QLN_BENCH_FLOOR("BM_BinaryFileReadAndCopy", "BM_NodeBlockBinary");
QLN_BENCH_FLOOR("BM_BinaryFileReadAndCopy", "BM_NodeBlockBinarySwapped");
QLN_BENCH_FLOORS_MAIN();
