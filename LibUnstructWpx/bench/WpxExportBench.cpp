// Speed of the whole web export, each against its floor in the same run:
//  - the folder database of a shell of 1000 x 1000 quadrilaterals with node
//    fringes and 10 states of displacement, loaded through the native reader
//    and the display pipeline, against the chunking of the same 10 frames
//    (part chunker and fragment repository alone) plus one fwrite of the
//    bytes the export writes (ChunkFramesPlusFwriteFloor); the binary and
//    the script bundle of the same frames for their figures;
//  - the model description of 10,000 and of 100,000 visible parts (each with
//    its legend and result) built from a frame set whose parts are shown
//    through one generator: the two must scale linearly.
// Each benchmark reports the machine's 1-minute load average (LoadAvg) at
// its end, as the machine is shared.

#include "../../LibUnstructGrid/bench/BenchFiles.h"

#include "Chunks/zvlwpxPartChunker.h"
#include "Chunks/zvlwpxPartChunkData.h"
#include "Driver/zvlwpxVizDataExtractor.h"
#include "zvlwpxFragmentRepo.h"
#include "zvlwpxModelInfoJsonGenerator.h"
#include "zvlwpxPktFrame.h"

#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KROColorLegend.h"

#include "zvlOpenGLCapabilities.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <vector>

namespace {

const int kSide = 1000;
const int kFrames = 10;

double exportLoadAverage()
{
    double load = 0.0;
    std::ifstream in("/proc/loadavg");
    in >> load;
    return load;
}

// Node block 1; element blocks 2 .. parts + 1 (part p + 1 in block p + 2)
// sharing the nodes, each of quadsPerPart quadrilaterals of a sheet of
// `side` quads per row; states 1 .. frames with a node scalar (result 1)
// and, when asked, a node displacement (result 4) lifting the sheet.
bool writeSheetModel(const std::string& path, int side, int parts, int quadsPerPart, int frames, bool displacement)
{
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (!writer.CreateOutputFile(true, false)) return false;
    const int width = side + 1;
    const int rows = (parts * quadsPerPart + side - 1) / side;
    const int numNodes = width * (rows + 1);
    {
        KRFNodeBlock nodes(&writer, 1);
        KRVectorArray positions;
        positions.Alloc(numNodes);
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i < width; ++i)
                positions.Add(KRVector(0.01 * i, 0.01 * j, 0.2 * std::sin(0.03 * i) * std::cos(0.02 * j)));
        nodes.SetNodes(positions, nullptr);
        if (!nodes.WriteBlock()) return false;
    }
    KRFTovrexGeometryBlock geometry(&writer, 1);
    auto* geometryStep = new KRFTovrexGeometryStep;
    geometryStep->iStepNumber = 1;
    geometryStep->iStateID = 1;
    geometryStep->iGeometryID = 1;
    std::vector<int> connects;
    for (int p = 0; p < parts; ++p)
    {
        connects.clear();
        for (int q = p * quadsPerPart; q < (p + 1) * quadsPerPart; ++q)
        {
            const int a = q % side + (q / side) * width;
            for (int n : {a, a + 1, a + 1 + width, a + width}) connects.push_back(n);
        }
        KRFElementBlock block(&writer, p + 2);
        block.SetNodeBlockID(1);
        block.SetPartID(p + 1);
        block.SetElementNodeIDMapping(zvl::TS_FALSE);
        if (!block.AddElements(KRFEM_QUADS, connects.data(), quadsPerPart, nullptr, -1, -1) || !block.WriteBlock())
            return false;
        geometryStep->aiElementBlockIDs.AddGrow(p + 2);
    }
    if (!geometry.AddStep(geometryStep) || !geometry.WriteBlock()) return false;

    KRFTovrexStateInfoBlock states(&writer, 1);
    KRFTovrexScalarBlock scalar(&writer, 1);
    KRFTovrexDisplacementBlock displacements(&writer, 4);
    displacements.SetRelativeDisplacementResults(true);
    const int firstBlock = parts + 100;
    for (int s = 0; s < frames; ++s)
    {
        auto* info = new KRFTovrexStateInfo;
        info->m_iStateID = s + 1;
        info->m_iStepNumber = s + 1;
        states.AddStateInfo(info);
        KRFResultBlock values(&writer, firstBlock + 2 * s);
        values.SetMapToBlockID(1);
        values.Allocate(numNodes, false, false);
        for (int n = 0; n < numNodes; ++n)
            if (!values.AddResult(static_cast<float>(std::sin(0.001 * n + s)), -1)) return false;
        if (!values.WriteBlock()) return false;
        auto* step = new KRFResultStepInfo;
        step->iStepNumber = s + 1;
        step->iStateID = s + 1;
        step->aiResultBlockIDs.AddGrow(firstBlock + 2 * s);
        if (!scalar.AddStep(step)) return false;
        if (displacement)
        {
            std::vector<float> lift(static_cast<size_t>(numNodes) * 3, 0.0f);
            for (int n = 0; n < numNodes; ++n) lift[3 * static_cast<size_t>(n) + 2] = 0.01f * s * std::sin(0.002f * n);
            KRFResultBlock moved(&writer, firstBlock + 2 * s + 1);
            moved.SetDimension(3);
            moved.SetMapToBlockID(1);
            if (!moved.SetResults(lift.data(), numNodes, nullptr) || !moved.WriteBlock()) return false;
            auto* displacementStep = new KRFResultStepInfo;
            displacementStep->iStepNumber = s + 1;
            displacementStep->iStateID = s + 1;
            displacementStep->aiResultBlockIDs.AddGrow(firstBlock + 2 * s + 1);
            if (!displacements.AddStep(displacementStep)) return false;
        }
    }
    scalar.SetResultID(1);
    displacements.SetResultID(4);
    if (!states.WriteBlock() || !scalar.WriteBlock() || (displacement && !displacements.WriteBlock())) return false;
    return writer.CloseOutputFile();
}

// A sheet model shown by a frame set, one frame per state, with fringes of
// the scalar and, when present, the displacements.
class SheetFrameSet
{
public:
    SheetFrameSet(const std::string& name, int parts, int quadsPerPart, int frames, bool displacement)
    {
        const std::string path = krbench::ProcessTempFile(name);
        if (krbench::FileSize(path) <= 0)
        {
            krbench::WriteInChildProcess(
                    [&] { writeSheetModel(path, kSide, parts, quadsPerPart, frames, displacement); });
            krbench::SyncFile(path);
        }
        KRStringArray files;
        files.AddGrow(KRString(path.c_str()));
        m_database = new KRDatabase(new KRDataKRFInterface);
        m_database->SetID(1);
        m_database->SetFilenames(files);
        if (!m_database->Open(nullptr, nullptr)) return;
        zvl::OpenGLCapabilities caps;
        caps.setSupportsFixedFunction(true);
        m_frameSet->ConfigureRenderingCapabilities(caps);
        m_frameSet->SetDatabase(m_database.p());
        KRFrameGenerator* generator = m_frameSet->GetGenerator();
        KRIntArray stateIDs;
        for (int s = 1; s <= frames; ++s) stateIDs.AddGrow(s);
        generator->SetStateIDs(stateIDs);
        generator->SetFEMModelIDs(m_database->GetMetaData()->GetStates().GetByID(1)->GetModelIDs());
        generator->SetFringeResultID(KRResultID(1, -1));
        if (displacement) generator->SetDisplacementID(4);
        if (!generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr)) return;
        if (KRColorLegend* legend = m_frameSet->GetColorLegend(KRLegendType(0), KRResultID(1, -1)))
            legend->gocLegendTextureBindings();
        m_ready = m_frameSet->GetNumFrames() == frames && m_frameSet->GetNumParts() == parts;
    }
    ~SheetFrameSet()
    {
        m_frameSet->SetNumFrames(0);
        m_frameSet->SetDatabase(nullptr);
    }
    bool ready() const { return m_ready; }
    KRFrameSet& frameSet() { return *m_frameSet; }

private:
    zvl::ref<KRDatabase> m_database;
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
    bool m_ready = false;
};

SheetFrameSet& shell()
{
    static SheetFrameSet model("wpx-export-bench-shell.krfb", 1, kSide * kSide, kFrames, true);
    return model;
}

void noteExportLoad(benchmark::State& state)
{
    state.counters["LoadAvg"] = exportLoadAverage();
}

std::string benchFolder(const std::string& name)
{
    const std::string folder = krbench::ProcessTempFolder(name);
    std::filesystem::remove_all(folder);
    return folder;
}

// The bytes of every file of a folder written by the export, in one block.
std::vector<char> folderBytes(const std::string& folder)
{
    std::vector<char> bytes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

// The floor of the folder database: the chunking of the same 10 frames (the
// part chunker with a fresh cache and repository, as the export makes
// them) plus one fwrite of the bytes the export writes. The bytes are those
// of a database written before timing, read back into memory: the floor
// encodes nothing and grows no stream of its own, which once made it slower
// than the export it bounds (every packet gathered in one growing array
// before a single write).
void BM_ChunkFramesPlusFwriteFloor(benchmark::State& state)
{
    SheetFrameSet& model = shell();
    if (!model.ready()) return state.SkipWithError("model not loaded");
    const std::string database = benchFolder("wpx-export-bench-floor-db");
    {
        zvl::ref<zvlwpx::VizDataExtractor> extractor = new zvlwpx::VizDataExtractor(&model.frameSet());
        if (!extractor->exportWpxDatabase(zvl::String(database))) return state.SkipWithError("export failed");
    }
    const std::vector<char> output = folderBytes(database);
    const std::string path = krbench::ProcessTempFile("wpx-export-bench-floor.dat");
    double chunkSeconds = 0.0, writeSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            zvlwpx::FragmentRepo repo;
            zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
            for (int f = 0; f < kFrames; ++f)
            {
                zvlwpx::PktFrame frame;
                frame.frameIndex = static_cast<uint32_t>(f);
                zvlwpx::PartChunker chunker(model.frameSet().GetFrame(f)->GetPart(0), 0, 0, cache.p());
                if (!chunker.addChunksToFrame(&frame, &repo, nullptr)) return state.SkipWithError("chunking failed");
                benchmark::DoNotOptimize(frame.chunkArr.data());
            }
        }
        const auto chunked = std::chrono::steady_clock::now();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return state.SkipWithError("cannot write");
        const size_t written = std::fwrite(output.data(), 1, output.size(), file);
        if (std::fclose(file) != 0 || written != output.size()) return state.SkipWithError("write failed");
        const auto end = std::chrono::steady_clock::now();
        chunkSeconds += std::chrono::duration<double>(chunked - start).count();
        writeSeconds += std::chrono::duration<double>(end - chunked).count();
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["Bytes"] = static_cast<double>(output.size());
    state.counters["ChunkMs"] = 1000.0 * chunkSeconds / iterations;
    state.counters["FwriteMs"] = 1000.0 * writeSeconds / iterations;
    noteExportLoad(state);
}
BENCHMARK(BM_ChunkFramesPlusFwriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// 0: folder database, 1: binary bundle, 2: script bundle.
void BM_Export(benchmark::State& state)
{
    SheetFrameSet& model = shell();
    if (!model.ready()) return state.SkipWithError("model not loaded");
    const int output = static_cast<int>(state.range(0));
    const std::string path = benchFolder(output == 0 ? "wpx-export-bench-db" : output == 1 ? "wpx-export-bench.wpx"
                                                                                          : "wpx-export-bench.js");
    for (auto _ : state)
    {
        zvl::ref<zvlwpx::VizDataExtractor> extractor = new zvlwpx::VizDataExtractor(&model.frameSet());
        const zvl::String target(path);
        const bool ok = output == 0   ? extractor->exportWpxDatabase(target)
                        : output == 1 ? extractor->exportBinWpxBundle(target)
                                      : extractor->exportJsWpxBundle(target);
        if (!ok) return state.SkipWithError("export failed");
    }
    noteExportLoad(state);
}
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The description of n parts of one quad each.
void BM_ModelInfo(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    static SheetFrameSet few("wpx-export-bench-10k.krfb", 10000, 1, 1, false);
    static SheetFrameSet many("wpx-export-bench-100k.krfb", 100000, 1, 1, false);
    SheetFrameSet& model = parts == 10000 ? few : many;
    if (!model.ready()) return state.SkipWithError("model not loaded");
    size_t length = 0;
    for (auto _ : state)
    {
        const zvlwpx::ModelInfoJsonGenerator generator(model.frameSet());
        length = generator.createModelInfoJson(0, true, 0, 0, nullptr).size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["Characters"] = static_cast<double>(length);
    noteExportLoad(state);
}
BENCHMARK(BM_ModelInfo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
