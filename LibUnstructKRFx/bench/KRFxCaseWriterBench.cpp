// The case writer on large models, each held against the least work its
// output needs:
// - the full element model of 1M hexahedra (the grid of BenchKRFGridModel.h
//   loaded through the native reader into a frame set), deflated at level 6,
//   against zlib deflating the same node and element bytes at level 6, and
//   stored, against one fwrite of those bytes plus their crc32 (an entry
//   needs its checksum);
// - a second case of the same frame set into the same archive, which shares
//   the first case's database and writes references only;
// - the surface element generator over a shell of 1M quads (2M drawn
//   triangles), against one element-face lookup per drawn triangle, with the
//   heap allocations per generated face as a counter.

#include "../../LibUnstructDisplay/bench/BenchDisplayGridModel.h"
#include "../../LibUnstructGrid/bench/AllocationCounter.h"
#include "../fuzz/KRFxShellModelFile.h"

#include "DataModel/KRODataFEMElements.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "Foundation/KRONodes.h"
#include "KRFxExport/KROKRFxExport.h"
#include "KRFxExport/KROPartSurfaceElementGenerator.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kCaseWriterHexCells = 100;
const int kCaseWriterShellCells = 1000;

// A frame set of one frame over a native file; every part visible.
struct CaseWriterModel
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    bool bOk = false;
    ~CaseWriterModel()
    {
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }
};

CaseWriterModel& CaseWriterHexModel()
{
    static CaseWriterModel model;
    static bool bOpened = false;
    if (!bOpened)
    {
        bOpened = true;
        model.bOk = krbench::OpenHexGridFrameSet(kCaseWriterHexCells, 0, new KRDataKRFInterface, &model.database,
                                                 model.frameSet.p());
    }
    return model;
}

// The shell's frame set, smooth-shaded, with its render data built.
CaseWriterModel& CaseWriterShellModel()
{
    static CaseWriterModel model;
    static bool bOpened = false;
    if (bOpened) return model;
    bOpened = true;
    const std::string path = krbench::TempFile("case-writer-shell-" + std::to_string(kCaseWriterShellCells) + ".krfb");
    if (krbench::FileSize(path) <= 0)
        krbench::WriteInChildProcess([&] { KRFxWriteShellModelFile(path, kCaseWriterShellCells); });
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    model.database = new KRDatabase(new KRDataKRFInterface);
    model.database->SetID(1);
    model.database->SetFilenames(asFiles);
    if (!model.database->Open(nullptr, nullptr)) return model;
    model.frameSet->SetDatabase(model.database.p());
    KRFrameGenerator* pGenerator = model.frameSet->GetGenerator();
    pGenerator->SetStateID(1);
    pGenerator->SetFEMModelIDs(model.database->GetMetaData()->GetStates().GetByID(1)->GetModelIDs());
    zvl::OpenGLCapabilities caps;
    caps.setSupportsFixedFunction(true);
    model.frameSet->ConfigureRenderingCapabilities(caps);
    if (!pGenerator->PopulateDataModel(nullptr, -1, false, nullptr) ||
        !pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr))
        return model;
    for (int p = 0; p < model.frameSet->GetNumParts(); ++p)
        model.frameSet->GetPartAttributes(p)->GetPartAttributes().SetSmooth(true);
    model.bOk = pGenerator->UpdateVizModel(0, nullptr, false);
    return model;
}

const KRPart* CaseWriterFirstPart(CaseWriterModel& model)
{
    const KRFrame* pFrame = model.frameSet->GetNumFrames() > 0 ? model.frameSet->GetFrame(0) : nullptr;
    return pFrame && pFrame->GetNumParts() > 0 ? pFrame->GetPart(0) : nullptr;
}

// The node block's and the element block's bytes of the element model: the
// positions as floats, the connectivity as ints.
struct CaseWriterBytes
{
    std::vector<float> nodes;
    std::vector<int> connects;
};

const CaseWriterBytes& CaseWriterHexBytes()
{
    static CaseWriterBytes bytes;
    if (!bytes.nodes.empty()) return bytes;
    const KRPart* pPart = CaseWriterFirstPart(CaseWriterHexModel());
    if (!pPart || !pPart->GetDataPart()) return bytes;
    const KRNodes& nodes = *pPart->GetDataPart()->GetNodes();
    bytes.nodes.reserve(static_cast<size_t>(nodes.GetNumNodes()) * 3);
    for (int i = 0; i < nodes.GetNumNodes(); ++i)
    {
        const KRVector& v = nodes.Get(i);
        bytes.nodes.insert(bytes.nodes.end(), {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
    }
    const KRIntArray& connects = pPart->GetDataPart()->GetElements()->GetElementNodes();
    bytes.connects.assign(connects.GetDataPtr(), connects.GetDataPtr() + connects.GetNumItems());
    return bytes;
}

void CaseWriterSetBytes(benchmark::State& state)
{
    const CaseWriterBytes& bytes = CaseWriterHexBytes();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.nodes.size() * 4 + bytes.connects.size() * 4));
}

// Writes one full element model case of the hex grid into a new archive.
bool CaseWriterWriteCases(const std::string& path, int iLevel, int iCases, benchmark::State* pTimeOnlyLast)
{
    CaseWriterModel& model = CaseWriterHexModel();
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    writer.GetExportSettings()->m_iCompressionLevel = iLevel;
    bool bOk = writer.Create(KRString(path.c_str()));
    for (int c = 1; c <= iCases && bOk; ++c)
    {
        if (pTimeOnlyLast && c == iCases) pTimeOnlyLast->ResumeTiming();
        bOk = writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr) == c;
        if (pTimeOnlyLast && c == iCases) pTimeOnlyLast->PauseTiming();
    }
    return writer.Close() && bOk;
}

void BM_CaseWriterFullModel(benchmark::State& state)
{
    if (!CaseWriterHexModel().bOk)
    {
        state.SkipWithError("model not loaded");
        return;
    }
    const int iLevel = static_cast<int>(state.range(0));
    const std::string path = krbench::TempFile("case-writer-bench.krfx");
    for (auto _ : state)
    {
        if (!CaseWriterWriteCases(path, iLevel, 1, nullptr))
        {
            state.SkipWithError("case not written");
            return;
        }
    }
    CaseWriterSetBytes(state);
    state.counters["archive_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
}
BENCHMARK(BM_CaseWriterFullModel)->Arg(6)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the second case is timed; the first one writes the database.
void BM_CaseWriterSecondCase(benchmark::State& state)
{
    if (!CaseWriterHexModel().bOk)
    {
        state.SkipWithError("model not loaded");
        return;
    }
    const std::string path = krbench::TempFile("case-writer-bench-second.krfx");
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!CaseWriterWriteCases(path, 6, 2, &state))
        {
            state.ResumeTiming();
            state.SkipWithError("cases not written");
            return;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CaseWriterSecondCase)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: zlib deflating the node and the element bytes at level 6, as two
// entries.
void BM_CaseWriterZlibFloor(benchmark::State& state)
{
    const CaseWriterBytes& bytes = CaseWriterHexBytes();
    std::vector<unsigned char> out(compressBound(static_cast<uLong>(bytes.connects.size() * 4)) + 1024);
    for (auto _ : state)
    {
        for (const std::pair<const void*, size_t>& entry :
             {std::make_pair(static_cast<const void*>(bytes.nodes.data()), bytes.nodes.size() * 4),
              std::make_pair(static_cast<const void*>(bytes.connects.data()), bytes.connects.size() * 4)})
        {
            uLongf outSize = static_cast<uLongf>(out.size());
            compress2(out.data(), &outSize, static_cast<const Bytef*>(entry.first), static_cast<uLong>(entry.second),
                      6);
            benchmark::DoNotOptimize(outSize);
        }
    }
    CaseWriterSetBytes(state);
}
BENCHMARK(BM_CaseWriterZlibFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the stored case: one fwrite of the bytes and their crc32.
void BM_CaseWriterFwriteCrcFloor(benchmark::State& state)
{
    const CaseWriterBytes& bytes = CaseWriterHexBytes();
    const std::string path = krbench::TempFile("case-writer-bench-floor.dat");
    for (auto _ : state)
    {
        FILE* pFile = std::fopen(path.c_str(), "wb");
        if (!pFile)
        {
            state.SkipWithError("cannot write");
            return;
        }
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.nodes.data()), static_cast<uInt>(bytes.nodes.size() * 4));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.connects.data()),
                    static_cast<uInt>(bytes.connects.size() * 4));
        std::fwrite(bytes.nodes.data(), 4, bytes.nodes.size(), pFile);
        std::fwrite(bytes.connects.data(), 4, bytes.connects.size(), pFile);
        std::fclose(pFile);
        benchmark::DoNotOptimize(crc);
    }
    CaseWriterSetBytes(state);
}
BENCHMARK(BM_CaseWriterFwriteCrcFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SurfaceElementGenerator(benchmark::State& state)
{
    CaseWriterModel& model = CaseWriterShellModel();
    const KRPart* pPart = CaseWriterFirstPart(model);
    if (!model.bOk || !pPart || !pPart->GetVizDataIFS())
    {
        state.SkipWithError("shell not built");
        return;
    }
    long long llAllocations = 0;
    unsigned int uiFaces = 0;
    for (auto _ : state)
    {
        const long long llBefore = qlnbench::Allocations();
        PartSurfaceElementGenerator generator(pPart);
        generator.processPart();
        llAllocations += qlnbench::Allocations() - llBefore;
        uiFaces = generator.elementCount();
        benchmark::DoNotOptimize(uiFaces);
    }
    state.counters["faces"] = uiFaces;
    state.counters["triangles"] = static_cast<double>(pPart->GetVizDataIFS()->triangleCount());
    state.counters["allocations_per_face"] =
        static_cast<double>(llAllocations) / static_cast<double>(state.iterations()) / (uiFaces ? uiFaces : 1);
}
BENCHMARK(BM_SurfaceElementGenerator)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: one element-face lookup per drawn triangle.
void BM_SurfaceElementGeneratorFloor(benchmark::State& state)
{
    CaseWriterModel& model = CaseWriterShellModel();
    const KRPart* pPart = CaseWriterFirstPart(model);
    if (!model.bOk || !pPart || !pPart->GetVizDataIFS())
    {
        state.SkipWithError("shell not built");
        return;
    }
    const KRVizDataIFS& ifs = *pPart->GetVizDataIFS();
    const KRDataFEMElements& elements = *pPart->GetDataPart()->GetElements();
    const zvl::Array<unsigned int>& sources = *ifs.trianglesSourceElementIndices;
    const zvl::Array<unsigned char>& faces = *ifs.trianglesSourceElementSurfaceLocalIndices;
    int aiFace[256];
    for (auto _ : state)
    {
        long long llSum = 0;
        for (size_t t = 0; t < ifs.triangleCount(); ++t)
        {
            int n = 0;
            elements.GetElementSurface(static_cast<int>(sources[t]), faces[t], aiFace, 256, &n, false);
            llSum += aiFace[0] + n;
        }
        benchmark::DoNotOptimize(llSum);
    }
}
BENCHMARK(BM_SurfaceElementGeneratorFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
