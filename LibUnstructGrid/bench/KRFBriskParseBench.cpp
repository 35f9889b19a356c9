// Opening a model of a million hexahedra written as a plain binary file and
// as a Brisk file: the Brisk parser's first pass over the whole file and the
// read of the node block, which should cost the same for both (the Brisk
// header and end markers are the only differences).
//
// The model is a cube of 100^3 hexahedra: its 101^3 nodes with ids, and its
// connectivity (eight node ids per hexahedron). The element block's reader
// and writer are not part of this build yet, so the connectivity stands in a
// block of a kind of a newer writer, which the first pass passes over by its
// extent as it passes over an element block's data section.

#include "KRF/KROKRFBriskParser.h"
#include "KRF/KROKRFNodeBlock.h"
#include "Foundation/KROString.h"

#include "BenchHexGrid.h"
#include "QlnBenchTempFiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 100;
constexpr int kNumNodes = (kCells + 1) * (kCells + 1) * (kCells + 1);
constexpr int kNumElements = kCells * kCells * kCells;

void PutWord(std::vector<char>& bytes, const void* pValue)
{
    const char* p = static_cast<const char*>(pValue);
    bytes.insert(bytes.end(), p, p + 4);
}

void PutInt(std::vector<char>& bytes, int32_t iValue)
{
    PutWord(bytes, &iValue);
}

// The file of the model behind the given header words, every block closed by
// the given end marker.
std::string WriteModel(const char* pszName, std::initializer_list<int32_t> header, int32_t iEndMarker)
{
    const std::string path = krbench::ProcessTempFile(pszName);
    std::vector<char> bytes;
    bytes.reserve(static_cast<size_t>(kNumNodes) * 16 + static_cast<size_t>(kNumElements) * 32 + 1024);
    for (int32_t iWord : header)
        PutInt(bytes, iWord);
    // Nodes with ids: type id, id, header record (16 bytes: own size, data
    // size, with ids, count), the section and the end marker.
    for (int32_t iWord : {1001, 1, 16, kNumNodes * 16, 1, kNumNodes})
        PutInt(bytes, iWord);
    for (int k = 0; k <= kCells; ++k)
    {
        for (int j = 0; j <= kCells; ++j)
        {
            for (int i = 0; i <= kCells; ++i)
            {
                PutInt(bytes, krbench::HexGridNode(kCells, i, j, k) + 1);
                for (float f : {0.1f * i, 0.1f * j, 0.1f * k})
                    PutWord(bytes, &f);
            }
        }
    }
    PutInt(bytes, iEndMarker);
    // The connectivity, passed over by its extent.
    for (int32_t iWord : {1100, 1, 8, kNumElements * 32})
        PutInt(bytes, iWord);
    int aiNodes[8];
    for (int k = 0; k < kCells; ++k)
    {
        for (int j = 0; j < kCells; ++j)
        {
            for (int i = 0; i < kCells; ++i)
            {
                krbench::HexGridCellNodes(kCells, i, j, k, aiNodes);
                for (int iNode : aiNodes)
                    PutInt(bytes, iNode + 1);
            }
        }
    }
    PutInt(bytes, iEndMarker);
    FILE* pFile = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
    krbench::SyncFile(path);
    return path;
}

const std::string& PlainFile()
{
    static const std::string path = WriteModel("krf-brisk-bench-plain.krfb", {231272, -160871, 251271, 1}, -999);
    return path;
}

const std::string& BriskFile()
{
    static const std::string path =
        WriteModel("krf-brisk-bench-brisk.krfb", {231272, -160871, -251271, -7897451, 8871211, 0, 1}, -47474747);
    return path;
}

void OpenAndReadNodes(benchmark::State& state, const std::string& path, bool bBrisk)
{
    for (auto _ : state)
    {
        KRFBriskParser parser{KRString(path.c_str())};
        if (!parser.ParseFile(nullptr) || parser.IsBriskFile() != bBrisk)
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
    }
}

void BM_OpenPlainFile(benchmark::State& state)
{
    OpenAndReadNodes(state, PlainFile(), false);
}

void BM_OpenBriskFile(benchmark::State& state)
{
    OpenAndReadNodes(state, BriskFile(), true);
}

} // namespace

BENCHMARK(BM_OpenPlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBriskFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
