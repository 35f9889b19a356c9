// Speed of the web export's chunkers, each against its floor in the same
// run, on a shell of 1000 x 1000 quadrilaterals (1M elements, 2M drawn
// triangles) with per-node fringes over 10 frames, loaded through the
// native reader and the display pipeline:
//  - the first frame of the part (face polygons, spatial batches, fragments
//    registered), smooth and flat shaded, against one copy of the part's
//    vertex, normal and index arrays plus placing its polygons in the
//    uniform grid (CopyAndGridFloor); flat shading against the crease
//    splitter's own time on the same triangles (SplitterAlone);
//  - a replayed frame (the cached split, new fringes) against the same
//    floor;
//  - the query data files of the 10 frames against one fwrite per file of
//    the same bytes, and the values in them worked out alone in one plain
//    pass per frame (QueryValuesFloor);
//  - the low-resolution grids of 100 chunks of 15000 triangles against
//    boxifying the chunks alone.
// Each benchmark reports the machine's 1-minute load average (LoadAvg) at
// its end, as the machine is shared.

#include "../../LibUnstructGrid/bench/BenchFiles.h"

#include "Chunks/zvlwpxPartChunker.h"
#include "Chunks/zvlwpxZvlPartChunker.h"
#include "Query/zvlwpxQueryDataExporter.h"
#include "zvlwpxLowResGridGenerator.h"
#include "zvlwpxPartChunkBoxifier.h"

#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRONodesValueArray.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KROColorLegend.h"

#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlTriangleVertexSplitter.h"
#include "zvlUniformGrid.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The sheet has 1001 x 1001 = 1,002,001 nodes. Both constants shape the model file, and kFrames is
// also the frame count the loaded frame set must show to count as ready.
const int kSide = 1000;
const int kFrames = 10;

// Takes the first number of /proc/loadavg, the 1-minute average. Where that file does not exist
// the extraction fails and the result is 0, so a reported 0 can also mean that no load was known.
double loadAverage()
{
    double load = 0.0;
    std::ifstream in("/proc/loadavg");
    in >> load;
    return load;
}

// Called after the timing loop, so that reading the load is not part of the measured time.
void noteLoad(benchmark::State& state)
{
    state.counters["LoadAvg"] = loadAverage();
}

// Node block 1: a wavy sheet of (side + 1)^2 nodes; element block 2 (part
// 2): its side^2 quadrilaterals; states 1 .. frames with a node scalar.
bool writeShellModel(const std::string& path)
{
    KRFParser writer{KRString(L"")};
    writer.SetOutputFile(KRString(path.c_str()));
    if (!writer.CreateOutputFile(true, false)) return false;
    const int width = kSide + 1;
    const int numNodes = width * width;
    {
        // The block id 1 is what the element block (SetNodeBlockID) and the result blocks
        // (SetMapToBlockID) refer to; change them together.
        KRFNodeBlock nodes(&writer, 1);
        KRVectorArray positions;
        positions.Alloc(numNodes);
        // Nodes go in row by row, so node (i, j) sits at position i + j * width: (2, 1) is at 2 +
        // 1001 = 1003. The connectivity and the scalar values below rely on this order.
        for (int j = 0; j < width; ++j)
            for (int i = 0; i < width; ++i)
                positions.Add(KRVector(0.01 * i, 0.01 * j, 0.2 * std::sin(0.03 * i) * std::cos(0.02 * j)));
        nodes.SetNodes(positions, nullptr);
        BENCH_REQUIRE(nodes.WriteBlock());
    }
    {
        std::vector<int> connects;
        connects.reserve(static_cast<size_t>(kSide) * kSide * 4);
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i)
            {
                // The corners run around the quadrilateral: the first element gets 0, 1, 1002,
                // 1001. Since i and j stop at kSide - 1, a + 1 stays in its row and a + width
                // stays within the last row of nodes.
                const int a = i + j * width;
                for (int n : {a, a + 1, a + 1 + width, a + width}) connects.push_back(n);
            }
        KRFElementBlock block(&writer, 2);
        block.SetNodeBlockID(1);
        block.SetPartID(2);
        // The connectivity holds zero-based positions in the node block, not user ids; accordingly
        // the nodes were set without an id array.
        block.SetElementNodeIDMapping(zvl::TS_FALSE);
        BENCH_REQUIRE(block.AddElements(KRFEM_QUADS, connects.data(), kSide * kSide, nullptr, -1, -1));
        BENCH_REQUIRE(block.WriteBlock());
    }
    {
        KRFTovrexGeometryBlock geometry(&writer, 1);
        auto* step = new KRFTovrexGeometryStep;
        step->iStepNumber = 1;
        step->iStateID = 1;
        step->iGeometryID = 1;
        // Refers to element block 2 written above. This one step, for state 1, is the only
        // geometry step in the file; the later states add scalar values but no mesh of their own.
        step->aiElementBlockIDs.AddGrow(2);
        BENCH_REQUIRE(geometry.AddStep(step));
        BENCH_REQUIRE(geometry.WriteBlock());
    }
    // These two blocks collect one entry per state in the loop and are written after it, whereas
    // each state's values go out as a block of their own inside the loop.
    KRFTovrexStateInfoBlock states(&writer, 1);
    KRFTovrexScalarBlock scalar(&writer, 1);
    for (int s = 0; s < kFrames; ++s)
    {
        auto* info = new KRFTovrexStateInfo;
        info->m_iStateID = s + 1;
        info->m_iStepNumber = s + 1;
        states.AddStateInfo(info);
        // Result blocks take the ids 100 to 109, clear of the ids 1 and 2 of the node and element
        // blocks. The step info below must name the same id, or the state would point at other
        // values.
        KRFResultBlock values(&writer, 100 + s);
        values.SetMapToBlockID(1);
        values.Allocate(numNodes, false, false);
        // Adding s shifts the wave from state to state, so the frames carry different fringes on
        // the same mesh: node 0 has 0 in the first state and sin(1), about 0.84, in the second.
        for (int n = 0; n < numNodes; ++n)
            BENCH_REQUIRE(values.AddResult(static_cast<float>(std::sin(0.001 * n + s)), -1));
        BENCH_REQUIRE(values.WriteBlock());
        auto* step = new KRFResultStepInfo;
        step->iStepNumber = s + 1;
        step->iStateID = s + 1;
        step->aiResultBlockIDs.AddGrow(100 + s);
        BENCH_REQUIRE(scalar.AddStep(step));
    }
    BENCH_REQUIRE(states.WriteBlock());
    BENCH_REQUIRE(scalar.WriteBlock());
    BENCH_REQUIRE(writer.CloseOutputFile());
    return true;
}

// The shell shown by a frame set, one frame per state, fringes of the
// scalar, the legend's texture made as a view would.
class ShellModel
{
public:
    // Each early return leaves m_ready false, which the benchmarks report as "model not loaded"
    // instead of running on a partial model.
    ShellModel()
    {
        const std::string path = krbench::ProcessTempFile("wpx-chunker-bench-shell.krfb");
        // The model is written only when the file is missing or empty; a file with content is
        // loaded as it stands. Writing in a child process keeps the writer's memory out of the
        // process being measured, and the sync comes before any timing.
        if (krbench::FileSize(path) <= 0)
        {
            krbench::WriteInChildProcess([&] { writeShellModel(path); });
            krbench::SyncFile(path);
        }
        KRStringArray files;
        files.AddGrow(KRString(path.c_str()));
        m_database = new KRDatabase(new KRDataKRFInterface);
        m_database->SetID(1);
        m_database->SetFilenames(files);
        if (!m_database->Open(nullptr, nullptr)) return;
        // The capabilities are stated by hand, not asked of an OpenGL context, and are set before
        // the display model is generated.
        zvl::OpenGLCapabilities caps;
        caps.setSupportsFixedFunction(true);
        m_frameSet->ConfigureRenderingCapabilities(caps);
        m_frameSet->SetDatabase(m_database.p());
        KRFrameGenerator* generator = m_frameSet->GetGenerator();
        KRIntArray stateIDs;
        // State ids start at 1 and frames at 0, so frame f shows state f + 1.
        for (int s = 1; s <= kFrames; ++s) stateIDs.AddGrow(s);
        generator->SetStateIDs(stateIDs);
        // The model ids are taken from state 1, the state that the geometry step was written for.
        generator->SetFEMModelIDs(m_database->GetMetaData()->GetStates().GetByID(1)->GetModelIDs());
        generator->SetFringeResultID(KRResultID(1, -1));
        if (!generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr)) return;
        if (KRColorLegend* legend = m_frameSet->GetColorLegend(KRLegendType(0), KRResultID(1, -1)))
            legend->gocLegendTextureBindings();
        // Besides the frame count this checks that the first frame has a part with surface data,
        // because the benchmarks dereference both without testing them.
        m_ready = m_frameSet->GetNumFrames() == kFrames && part(0) && part(0)->GetVizDataIFS();
    }
    // Empties the frame set before detaching it from the database, so that no frame is left when
    // the database goes.
    ~ShellModel()
    {
        m_frameSet->SetNumFrames(0);
        m_frameSet->SetDatabase(nullptr);
    }
    bool ready() const { return m_ready; }
    // Looks at the first part of the frame only, which is enough as the file holds a single part.
    // Null when the frame is missing or has no parts.
    KRPart* part(int frame) const
    {
        KRFrame* f = m_frameSet->GetFrame(frame);
        return f && f->GetNumParts() > 0 ? f->GetPart(0) : nullptr;
    }
    KRFrameSet& frameSet() { return *m_frameSet; }
    // Changes the one frame set that the benchmarks share, so a caller that switches to flat must
    // switch back.
    void setSmooth(bool smooth)
    {
        m_frameSet->GetPartAttributes(0)->GetPartAttributes().SetSmooth(smooth);
    }

private:
    // Declared before the frame set so that it is destroyed after it: members go in reverse order
    // of declaration.
    zvl::ref<KRDatabase> m_database;
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
    bool m_ready = false;
};

// Loaded on the first call and kept until exit. That first call comes before a timing loop, so
// loading is not measured, and repeated runs of a benchmark reuse the model. A load that failed is
// not tried again in the same process.
ShellModel& shell()
{
    static ShellModel model;
    return model;
}

// The caller's cache decides what is measured: with an empty one the part is split from scratch,
// with one filled by an earlier frame the split is replayed. The packet frame is local and dropped
// on return; only the cache and the fragment repository carry over. A frame without chunks counts
// as failure.
bool chunkFrame(KRPart* part, zvlwpx::PartChunkCache* cache, zvlwpx::FragmentRepo* repo, int frameIndex)
{
    zvlwpx::PktFrame frame;
    frame.frameIndex = static_cast<uint32_t>(frameIndex);
    zvlwpx::PartChunker chunker(part, 0, 0, cache);
    return chunker.addChunksToFrame(&frame, repo, nullptr) && !frame.chunkArr.empty();
}

void BM_CopyAndGridFloor(benchmark::State& state)
{
    ShellModel& model = shell();
    if (!model.ready()) return state.SkipWithError("model not loaded");
    KRPart* part = model.part(0);
    const zvl::Array<zvl::Vec3f>& vertices = *part->GetVizDataVertices()->trianglesVertexArray();
    const zvl::Array<zvl::Vec3f>& normals = *part->GetVizDataVertices()->trianglesVertexNormals;
    const zvl::Array<unsigned int>& indices = *part->GetVizDataIFS()->trianglesIndices();
    KRBox box;
    part->GetBoundingBox(&box, false, true);
    const zvl::BoundingBox gridBox = KRZvlConvertApi::toBoundingBox(box);
    // The cell is a hundredth of the longest side. The sheet is about 10 x 10 x 0.4, so cells are
    // about 0.1 wide.
    const double cell = std::max(gridBox.extent().x(), std::max(gridBox.extent().y(), gridBox.extent().z())) / 100.0;
    // Six indices make one quadrilateral, drawn as two triangles in a row: 6,000,000 indices give
    // 1,000,000 polygons.
    const size_t polygons = indices.size() / 6;
    for (auto _ : state)
    {
        // The copies and the grid are made anew in each pass, so their allocation and release
        // belong to the floor.
        zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>(vertices.ptr(), vertices.size());
        zvl::ref<zvl::Array<zvl::Vec3f>> n = new zvl::Array<zvl::Vec3f>(normals.ptr(), normals.size());
        zvl::ref<zvl::Array<unsigned int>> i = new zvl::Array<unsigned int>(indices.ptr(), indices.size());
        zvl::UniformGrid grid;
        grid.initialize(gridBox, cell);
        grid.reservePrimitives(polygons);
        // A polygon is placed by the first vertex of its first triangle, with its own number as
        // the item.
        for (size_t p = 0; p < polygons; ++p) grid.addPrimitive(vertices[indices[6 * p]], p);
        // Marks the copies as used, so that the compiler cannot drop them as dead work.
        benchmark::DoNotOptimize(v->ptr());
        benchmark::DoNotOptimize(n->ptr());
        benchmark::DoNotOptimize(i->ptr());
    }
    state.counters["Vertices"] = static_cast<double>(vertices.size());
    state.counters["Triangles"] = static_cast<double>(indices.size() / 3);
    noteLoad(state);
}
// Real time is the wall clock; CPU time of the main thread would miss work done on other threads
// and waits for files.
BENCHMARK(BM_CopyAndGridFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstFrame(benchmark::State& state)
{
    ShellModel& model = shell();
    if (!model.ready()) return state.SkipWithError("model not loaded");
    // The argument 1 means smooth and 0 flat. The switch is made before the loop and is not timed.
    model.setSmooth(state.range(0) != 0);
    for (auto _ : state)
    {
        // A new cache and repository per pass keep each pass a first frame; shared ones would turn
        // the second pass into a replay. Their destruction at the end of the pass is timed too.
        zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
        zvlwpx::FragmentRepo repo;
        if (!chunkFrame(model.part(0), cache.p(), &repo, 0)) return state.SkipWithError("no chunks");
    }
    // Restores smooth shading, as the model is shared with the benchmarks that run afterwards.
    model.setSmooth(true);
    state.SetLabel(state.range(0) != 0 ? "smooth" : "flat");
    noteLoad(state);
}
BENCHMARK(BM_FirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SplitterAlone(benchmark::State& state)
{
    ShellModel& model = shell();
    if (!model.ready()) return state.SkipWithError("model not loaded");
    KRPart* part = model.part(0);
    // The surface triangles over node indices, as the flat path makes them.
    const zvl::Array<unsigned int>& indices = *part->GetVizDataIFS()->trianglesIndices();
    const zvl::Array<unsigned int>& toNode = *part->GetVizDataIFS()->trianglesVertexOrigIndices;
    zvl::ref<zvl::Array<unsigned int>> triangles = new zvl::Array<unsigned int>(indices.size());
    // Two lookups in a row: the index array gives a drawn vertex, and the second array gives the
    // node it came from. Vertices that were drawn separately but come from one node thus share an
    // index again, which leaves the splitting to the splitter.
    for (size_t n = 0; n < indices.size(); ++n) (*triangles)[n] = toNode[indices[n]];
    const KRNodesValueArray positions(*part->GetNodes());
    for (auto _ : state)
    {
        zvl::TriangleVertexSplitter splitter(0.5, *triangles, positions);
        // Both results are fetched inside the loop, so the cost of making them is counted whether
        // it falls in the constructor or in these calls.
        benchmark::DoNotOptimize(splitter.vertexArray().p());
        benchmark::DoNotOptimize(splitter.vertexNormals().p());
    }
    noteLoad(state);
}
BENCHMARK(BM_SplitterAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplayedFrame(benchmark::State& state)
{
    ShellModel& model = shell();
    if (!model.ready()) return state.SkipWithError("model not loaded");
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    // Frame 0 fills the cache before timing starts; without it the first timed pass would have to
    // compute the split.
    if (!chunkFrame(model.part(0), cache.p(), &repo, 0)) return state.SkipWithError("no chunks");
    int frame = 1;
    for (auto _ : state)
    {
        if (!chunkFrame(model.part(frame), cache.p(), &repo, frame)) return state.SkipWithError("no chunks");
        // Cycles through frames 1 to 9 and then back to 1. Frame 0 is left out because it is the
        // one that filled the cache.
        frame = frame + 1 < kFrames ? frame + 1 : 1;
    }
    noteLoad(state);
}
BENCHMARK(BM_ReplayedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cache of all 10 frames, for the query files.
struct AllFrames
{
    zvl::ref<zvlwpx::PartChunkCache> cache = new zvlwpx::PartChunkCache;
    zvlwpx::FragmentRepo repo;
    bool ready = false;
    AllFrames()
    {
        ShellModel& model = shell();
        if (!model.ready()) return;
        // Frames go in ascending order through one cache: frame 0 makes the split and the others
        // add to it. If one fails, ready stays false and the query benchmarks are skipped.
        for (int f = 0; f < kFrames; ++f)
            if (!chunkFrame(model.part(f), cache.p(), &repo, f)) return;
        ready = true;
    }
};

// Shared by the query file benchmarks, so the chunking is done once and outside their timing. The
// constructor calls shell(), which therefore finishes first and is destroyed after this object at
// exit.
AllFrames& allFrames()
{
    static AllFrames frames;
    return frames;
}

std::string queryFolder()
{
    const std::filesystem::path folder =
        std::filesystem::path(krbench::ProcessTempFolder("wpx-chunker-bench")) / "query";
    // The exporter needs an existing folder. A folder that is already there is no error, so this
    // can be called again.
    std::filesystem::create_directories(folder);
    return folder.string();
}

void BM_QueryFiles(benchmark::State& state)
{
    AllFrames& frames = allFrames();
    if (!frames.ready) return state.SkipWithError("frames not chunked");
    const std::string folder = queryFolder();
    for (auto _ : state)
    {
        // Each pass builds a new exporter and writes the same nine files over the previous ones,
        // so opening and closing them is timed as well.
        zvlwpx::QueryDataExporter exporter(shell().frameSet(), *frames.cache);
        if (!exporter.exportQueryData(KRString(folder.c_str()))) return state.SkipWithError("export failed");
    }
    noteLoad(state);
}
BENCHMARK(BM_QueryFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QueryFilesFwriteFloor(benchmark::State& state)
{
    AllFrames& frames = allFrames();
    if (!frames.ready) return state.SkipWithError("frames not chunked");
    const std::string folder = queryFolder();
    {
        // One untimed export provides the bytes to be copied. The scope ends the exporter before
        // its files are read back.
        zvlwpx::QueryDataExporter exporter(shell().frameSet(), *frames.cache);
        if (!exporter.exportQueryData(KRString(folder.c_str()))) return state.SkipWithError("export failed");
    }
    std::vector<std::pair<std::string, std::vector<char>>> files;
    size_t total = 0;
    // A sibling of the query folder, so that the timed writes do not overwrite the exported files.
    const std::filesystem::path copies = std::filesystem::path(folder).parent_path() / "copies";
    std::filesystem::create_directories(copies);
    // The names must match those the exporter writes: eight streams and the part index. A name
    // that matches no file would read as zero bytes and make the floor too low; the Bytes counter
    // shows the total.
    for (const char* name : {"partNodeData.dat", "partNodeIndex.dat", "partElementData.dat", "partElementIndex.dat",
                             "partScalarNodeData.dat", "partScalarNodeIndex.dat", "partScalarElementData.dat",
                             "partScalarElementIndex.dat", "geoPartChunkIndex.dat"})
    {
        std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        total += bytes.size();
        files.emplace_back((copies / name).string(), std::move(bytes));
    }
    for (auto _ : state)
    {
        for (const auto& file : files)
        {
            // Only opening, writing and closing are timed, since the contents are already in
            // memory. Nothing is synced to disk.
            FILE* out = std::fopen(file.first.c_str(), "wb");
            if (!out) return state.SkipWithError("cannot write");
            std::fwrite(file.second.data(), 1, file.second.size(), out);
            std::fclose(out);
        }
    }
    state.counters["Bytes"] = static_cast<double>(total);
    noteLoad(state);
}
BENCHMARK(BM_QueryFilesFwriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least arithmetic the scalar files need beyond their bytes, for
// reading the query figure: per frame, each node value as a float and each
// element's mean of its node values, one pass in element order over the
// connectivity (no chunks, no undefined values looked for). The exporter
// does this work per chunk on top of writing what the fwrite floor writes.
void BM_QueryValuesFloor(benchmark::State& state)
{
    ShellModel& model = shell();
    if (!model.ready()) return state.SkipWithError("model not loaded");
    // The connectivity of frame 0 serves all frames, as they show the same mesh.
    const KRDataFEMElements* elements = model.part(0)->GetDataPart()->GetElements();
    const int numElements = elements->GetNumElements();
    const int* starts = elements->GetElementStartsPtr();
    const int* connects = elements->GetElementNodes().GetDataPtr();
    const int numConnects = elements->GetNumElementNodes();
    std::vector<float> nodeFloats, elementFloats(static_cast<size_t>(numElements));
    for (auto _ : state)
    {
        for (int f = 0; f < kFrames; ++f)
        {
            const KRRealArray* values =
                    model.part(f)->GetScalarResult()->GetDataScalarPart()->GetResults(KRFEM_RESMAPPING_NODES);
            const double* at = values->GetDataPtr();
            nodeFloats.resize(static_cast<size_t>(values->GetNumItems()));
            for (size_t n = 0; n < nodeFloats.size(); ++n) nodeFloats[n] = static_cast<float>(at[n]);
            for (int e = 0; e < numElements; ++e)
            {
                // The starts array is read as one offset per element, so the last element ends at
                // the total count. With quadrilaterals element 0 covers 0 to 4, and element
                // 999,999 covers 3,999,996 to 4,000,000.
                const int end = e + 1 < numElements ? starts[e + 1] : numConnects;
                double sum = 0.0;
                for (int k = starts[e]; k < end; ++k) sum += at[connects[k]];
                // Summed in double and narrowed to float once at the end. The divisor is the
                // element's node count, 4 here; an element without nodes would divide by zero.
                elementFloats[static_cast<size_t>(e)] = static_cast<float>(sum / (end - starts[e]));
            }
            benchmark::DoNotOptimize(nodeFloats.data());
            benchmark::DoNotOptimize(elementFloats.data());
        }
    }
    noteLoad(state);
}
BENCHMARK(BM_QueryValuesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 render parts of 15000 triangles (wavy strips side by side) chunked
// as an isosurface: one chunk each.
struct HundredChunks
{
    zvlwpx::FragmentRepo repo;
    zvlwpx::PktFrame frame;
    HundredChunks()
    {
        zvl::ref<zvl::ModelBasicList> parts = new zvl::ModelBasicList;
        for (int c = 0; c < 100; ++c)
        {
            zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
            zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
            // 100 x 75 cells of two triangles make the 15000 triangles of a part, on 101 x 76 =
            // 7676 vertices.
            const int columns = 100;
            const int rows = 75;
            for (int j = 0; j <= rows; ++j)
                for (int i = 0; i <= columns; ++i)
                {
                    // Strip c covers x from c to c + 1. Neighbours meet at the same coordinates,
                    // but each part has its own vertices.
                    const float x = 0.01f * static_cast<float>(i + c * columns);
                    const float y = 0.01f * static_cast<float>(j);
                    vertices->add(zvl::Vec3f(x, y, 0.1f * std::sin(7.0f * x) * std::cos(5.0f * y)));
                }
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < columns; ++i)
                {
                    const unsigned int a = static_cast<unsigned int>(i + j * (columns + 1));
                    // A row holds columns + 1 = 101 vertices, so the first cell has a = 0, b = 1,
                    // d = 101, e = 102 and gives the triangles 0, 1, 102 and 0, 102, 101, which
                    // share the diagonal a-e.
                    const unsigned int b = a + 1, d = a + columns + 1, e = d + 1;
                    for (unsigned int v : {a, b, e, a, e, d}) indices->add(v);
                }
            zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
            geo->setVertexArray(vertices.p());
            zvl::ref<zvl::PrimitiveSetIndexedUInt> primSet = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
            primSet->setIndices(indices.p());
            geo->addPrimitiveSet(primSet.p());
            zvl::ref<zvl::Part> part = new zvl::Part;
            part->setDrawable(geo.p());
            // Comes after the drawable is set, since the box is worked out from its geometry.
            part->updateBoundingBox();
            parts->addPart(part.p());
        }
        const std::map<int, int> noParts;
        zvlwpx::ZvlPartChunker chunker(zvlwpx::PktObjectType::ISOSURFACE, 0, 0, parts.p(), -1, noParts);
        chunker.addChunksToFrame(&frame, &repo);
    }
};

HundredChunks& hundredChunks()
{
    static HundredChunks chunks;
    return chunks;
}

void BM_BoxifyChunksAlone(benchmark::State& state)
{
    HundredChunks& chunks = hundredChunks();
    // Checks that each part became exactly one chunk; otherwise the time would not stand for 100
    // chunks of 15000 triangles.
    if (chunks.frame.chunkArr.size() != 100) return state.SkipWithError("chunks not made");
    zvl::BoundingBox all;
    for (const zvlwpx::PktChunk& chunk : chunks.frame.chunkArr) all.add(chunk.boundingBox);
    // The smallest cell is derived from the box around all chunks, so it is the same for each of
    // them: the strips together are 100 long, which gives 100 / 4000 = 0.025.
    const double minCell = std::max(all.extent().x(), std::max(all.extent().y(), all.extent().z())) / 4000.0;
    for (auto _ : state)
    {
        for (const zvlwpx::PktChunk& chunk : chunks.frame.chunkArr)
        {
            zvlwpx::PartChunkBoxifier boxifier(zvlwpx::PartChunkBoxifier::GEOMETRY_ONLY);
            boxifier.initialize(chunk.boundingBox, 80, minCell);
            // The chunk is passed with the repository its fragments were registered in when it was
            // made; the two belong together.
            boxifier.addGeometry(chunk, chunks.repo);
            zvl::Array<unsigned int> cells;
            zvl::Array<unsigned char> faces;
            zvl::Array<zvl::Vec2f> coordinates;
            boxifier.generateVisibleCellFaces(&cells, &faces, &coordinates);
            benchmark::DoNotOptimize(cells.ptr());
        }
    }
    noteLoad(state);
}
BENCHMARK(BM_BoxifyChunksAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LowResGrids(benchmark::State& state)
{
    HundredChunks& chunks = hundredChunks();
    if (chunks.frame.chunkArr.size() != 100) return state.SkipWithError("chunks not made");
    ShellModel& model = shell();
    if (!model.ready()) return state.SkipWithError("model not loaded");
    // The shell provides only the frame set here; the chunks and their fragments come from the
    // hundred strips. The generator is built once outside the loop, while the directory and the
    // grids start empty in each pass.
    zvlwpx::LowResGridGenerator generator(model.frameSet(), chunks.repo);
    for (auto _ : state)
    {
        zvlwpx::PktLowResGridDirectory directory;
        std::vector<zvlwpx::PktLowResGrid> grids;
        generator.buildLowResGridPackets(chunks.frame, &directory, &grids);
        // One grid per chunk is expected, so a pass that left some out is reported as an error and
        // not as a faster time.
        if (grids.size() != 100) return state.SkipWithError("grids missing");
    }
    noteLoad(state);
}
BENCHMARK(BM_LowResGrids)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
