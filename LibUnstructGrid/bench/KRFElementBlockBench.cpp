// Loading a mesh from a native file: one million hexahedra (a cube of 100^3
// cells) on 101^3 nodes, nodes and elements with ids, the element node
// references given as node ids. A load is what a reader does when it opens
// the file and builds a part: the first pass over the file (ParseFile), the
// read of the node and element blocks and the element set (GetFEMElements).
// ASCII as the writer formats it; binary uncompressed in this machine's byte
// order and in the other, against one read of the same file plus one copy of
// its bytes; binary compressed. The files are written by the blocks
// themselves, and writing the element block is measured as well, with its
// heap allocations per write, and GetFEMElements alone of the block read
// from the binary file.

#include "AllocationCounter.h"
#include "BenchFiles.h"
#include "BenchKRFGridModel.h"

#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVectorArray.h"

#include "zvlRef.h"

#include "QlnBenchFloors.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 100;
constexpr int kNumElements = kCells * kCells * kCells;

void WriteModel(const std::string& path, bool bBinary, bool bCompressed)
{
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    BENCH_REQUIRE(writer.CreateOutputFile(bBinary, bCompressed));
    KRFNodeBlock nodes(&writer, 1);
    const int iNodesPerSide = kCells + 1;
    KRVectorArray aNodes;
    KRIntArray aiIDs;
    aNodes.Alloc(iNodesPerSide * iNodesPerSide * iNodesPerSide);
    aiIDs.Alloc(aNodes.GetNumAllocated());
    for (int k = 0; k < iNodesPerSide; ++k)
        for (int j = 0; j < iNodesPerSide; ++j)
            for (int i = 0; i < iNodesPerSide; ++i)
            {
                aNodes.Add(KRVector(0.01 * i, 0.013 * j + 0.001 * i, 0.017 * k));
                aiIDs.Add(aiIDs.GetNumItems() + 1);
            }
    nodes.SetNodes(aNodes, &aiIDs);
    BENCH_REQUIRE(nodes.WriteBlock());
    KRFElementBlock elements(&writer, 2);
    krbench::FillHexGridElementBlock(elements, kCells);
    BENCH_REQUIRE(elements.WriteBlock());
    BENCH_REQUIRE(writer.CloseOutputFile());
}

// The same binary file written on a machine of the other byte order.
void SwapWords(const std::string& from, const std::string& to)
{
    FILE* pIn = std::fopen(from.c_str(), "rb");
    std::vector<char> bytes(static_cast<size_t>(krbench::FileSize(from)));
    const size_t uiRead = std::fread(bytes.data(), 1, bytes.size(), pIn);
    std::fclose(pIn);
    for (size_t i = 0; i + 3 < uiRead; i += 4)
    {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    FILE* pOut = std::fopen(to.c_str(), "wb");
    std::fwrite(bytes.data(), 1, uiRead, pOut);
    std::fclose(pOut);
}

enum Form
{
    ASCII,
    BINARY,
    BINARY_SWAPPED,
    COMPRESSED
};

const std::string& ModelFile(Form form)
{
    static std::string s_aPaths[4];
    std::string& path = s_aPaths[form];
    if (!path.empty())
        return path;
    const char* apszNames[] = {"krf-element-bench.krf", "krf-element-bench.krfb", "krf-element-bench-swapped.krfb",
                               "krf-element-bench-compressed.krfb"};
    path = krbench::ProcessTempFile(apszNames[form]);
    if (form == BINARY_SWAPPED)
        SwapWords(ModelFile(BINARY), path);
    else
        WriteModel(path, form != ASCII, form == COMPRESSED);
    krbench::SyncFile(path);
    return path;
}

void Load(benchmark::State& state, Form form)
{
    const std::string& path = ModelFile(form);
    for (auto _ : state)
    {
        KRFParser parser{KRString(path.c_str())};
        if (!parser.ParseFile(nullptr))
        {
            state.SkipWithError("ParseFile failed");
            return;
        }
        auto* pNodes = dynamic_cast<KRFNodeBlock*>(parser.GetBlock(KRF_NODES, 1));
        auto* pElements = dynamic_cast<KRFElementBlock*>(parser.GetBlock(KRF_ELEMENTS, 2));
        if (!pNodes || !pElements || !pNodes->ReadBlock() || !pElements->ReadBlock())
        {
            state.SkipWithError("ReadBlock failed");
            return;
        }
        const zvl::ref<KRDataFEMElements> pSet(pElements->GetFEMElements());
        if (!pSet || pSet->GetNumElements() != kNumElements)
        {
            state.SkipWithError("GetFEMElements failed");
            return;
        }
        benchmark::DoNotOptimize(pSet->GetElementNodes(kNumElements - 1));
    }
    state.SetBytesProcessed(state.iterations() * krbench::FileSize(path));
}

void BM_LoadASCII(benchmark::State& state)
{
    Load(state, ASCII);
}

void BM_LoadBinary(benchmark::State& state)
{
    Load(state, BINARY);
}

void BM_LoadBinarySwapped(benchmark::State& state)
{
    Load(state, BINARY_SWAPPED);
}

void BM_LoadBinaryCompressed(benchmark::State& state)
{
    Load(state, COMPRESSED);
}

// The floor for the binary loads: the file read in one piece and its bytes
// copied once.
void BM_BinaryFileReadAndCopy(benchmark::State& state)
{
    krbench::ReadAndCopyFile(state, ModelFile(BINARY));
}

// GetFEMElements alone, of the element block read from the binary file.
void BM_GetFEMElements(benchmark::State& state)
{
    KRFParser parser{KRString(ModelFile(BINARY).c_str())};
    auto* pElements = parser.ParseFile(nullptr) ? dynamic_cast<KRFElementBlock*>(parser.GetBlock(KRF_ELEMENTS, 2))
                                                : nullptr;
    if (!pElements || !pElements->ReadBlock())
    {
        state.SkipWithError("ReadBlock failed");
        return;
    }
    for (auto _ : state)
    {
        const zvl::ref<KRDataFEMElements> pSet(pElements->GetFEMElements());
        if (!pSet || pSet->GetNumElements() != kNumElements)
        {
            state.SkipWithError("GetFEMElements failed");
            return;
        }
        benchmark::DoNotOptimize(pSet->GetElementNodes(kNumElements - 1));
    }
    state.SetItemsProcessed(state.iterations() * kNumElements);
}

// Writing the element block alone; "allocations" counts the heap
// allocations of one write.
void WriteElements(benchmark::State& state, bool bBinary)
{
    KRFParser writer{KRString(L"")};
    const std::string path =
        krbench::ProcessTempFile(bBinary ? "krf-element-bench-write.krfb" : "krf-element-bench-write.krf");
    KRFElementBlock block(&writer, 2);
    krbench::FillHexGridElementBlock(block, kCells);
    long long iAllocations = 0;
    for (auto _ : state)
    {
        writer.SetOutputFile(KRString(path.c_str()));
        BENCH_REQUIRE(writer.CreateOutputFile(bBinary, false));
        const long long iBefore = qlnbench::Allocations();
        if (!block.WriteBlock())
        {
            state.SkipWithError("WriteBlock failed");
            return;
        }
        iAllocations = qlnbench::Allocations() - iBefore;
        BENCH_REQUIRE(writer.CloseOutputFile());
    }
    state.counters["allocations"] = static_cast<double>(iAllocations);
    state.SetBytesProcessed(state.iterations() * krbench::FileSize(path));
}

void BM_WriteElementsASCII(benchmark::State& state)
{
    WriteElements(state, false);
}

void BM_WriteElementsBinary(benchmark::State& state)
{
    WriteElements(state, true);
}

} // namespace

BENCHMARK(BM_LoadASCII)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinarySwapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinaryCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryFileReadAndCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFEMElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteElementsASCII)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteElementsBinary)->Unit(benchmark::kMillisecond);
QLN_BENCH_FLOOR("BM_BinaryFileReadAndCopy", "BM_LoadBinary");
QLN_BENCH_FLOOR("BM_BinaryFileReadAndCopy", "BM_LoadBinarySwapped");
QLN_BENCH_FLOORS_MAIN();
