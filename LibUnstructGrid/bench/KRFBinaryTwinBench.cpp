// The binary twin of a text model (krfinfo --write-binary): the hexahedral
// grid of the native loading benchmarks, n^3 cells over one node block in
// one element block, with 3 states of a per-node scalar and a per-node
// displacement, written as text by a child process.
//
// BM_BinaryTwin/n: KRFParser::WriteBlocksAsBinary after the parse, one
// block read, written and freed after the other. BM_BinaryTwinWholeFile/n:
// what the twin cost before, every block read and then every block
// written. Counters: rss_peak_MB, the most resident over the process's
// start (array blocks kept by earlier runs count as they are taken again);
// text_MB and twin_MB, the files; element_MB, the element block's node
// references, the largest block. The block-by-block twin should peak at
// about element_MB (the block's data: its sections go to the file as they
// are written), the whole file's at about the twin's size and more: 259 MB
// at 8M hexahedra (element_MB 256, a twin of 743 MB), 866 MB at 27M
// (element_MB 864, a twin of 2.5 GB); while a section was gathered in
// memory until its header was written, 515 and 1,729 MB; the whole file,
// 1,325 and 4,675 MB.
//
//   build/release/LibUnstructGrid/KRFBinaryTwinBench --benchmark_filter=/200
//
// (/300 writes a text file of about 4 GB and peaks at about 5 GB for the
// whole file.)

#include "BenchFiles.h"
#include "BenchKRFGridModel.h"
#include "BenchMemory.h"
#include "BenchRequire.h"

#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROString.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kTwinStates = 3;

const std::string& TwinTextFile(int iCells)
{
    static std::map<int, std::string> s_paths;
    std::string& path = s_paths[iCells];
    if (path.empty())
    {
        path = krbench::ProcessTempFile("krf-twin-bench-" + std::to_string(iCells) + ".krf");
        krbench::WriteInChildProcess(
            [&] { BENCH_REQUIRE(krbench::WriteHexGridModelFile(path, iCells, kTwinStates, false)); });
        krbench::SyncFile(path);
    }
    return path;
}

// The former twin: every block read, then the output made and every block
// written.
bool WriteWholeFileTwin(KRFParser& parser)
{
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
        if (!parser.GetBlock(i)->ReadBlock())
            return false;
    if (!parser.CreateOutputFile(true, false))
        return false;
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
        if (!parser.GetBlock(i)->WriteBlock())
            return false;
    return parser.CloseOutputFile();
}

void RunTwin(benchmark::State& state, bool bWholeFile)
{
    const int iCells = static_cast<int>(state.range(0));
    const std::string& text = TwinTextFile(iCells);
    const std::string twin = krbench::ProcessTempFile("krf-twin-bench-" + std::to_string(iCells) + ".krfb");
    krbench::ResidentMeter meter;
    for (auto _ : state)
    {
        meter.Begin();
        const auto start = std::chrono::steady_clock::now();
        {
            KRFParser parser{KRString(text.c_str())};
            BENCH_REQUIRE(parser.ParseFile(nullptr));
            parser.SetOutputFile(KRString(twin.c_str()));
            int iFailedBlock = -1;
            bool bReadFailed = false;
            BENCH_REQUIRE(bWholeFile ? WriteWholeFileTwin(parser)
                                     : parser.WriteBlocksAsBinary(&iFailedBlock, &bReadFailed));
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        meter.End();
    }
    state.counters["rss_peak_MB"] = meter.PeakBytes() / 1e6;
    state.counters["text_MB"] = static_cast<double>(krbench::FileSize(text)) / 1e6;
    state.counters["twin_MB"] = static_cast<double>(krbench::FileSize(twin)) / 1e6;
    state.counters["element_MB"] = 32.0 * iCells * iCells * iCells / 1e6;
    std::remove(twin.c_str());
}

void BM_BinaryTwin(benchmark::State& state)
{
    RunTwin(state, false);
}

void BM_BinaryTwinWholeFile(benchmark::State& state)
{
    RunTwin(state, true);
}

} // namespace

BENCHMARK(BM_BinaryTwin)->DenseRange(100, 300, 100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_BinaryTwinWholeFile)
    ->DenseRange(100, 300, 100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
