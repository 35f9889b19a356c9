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
//   heap allocations per generated face as a counter;
// - a whole case of the grid with 10 states of a node scalar and a node
//   vector (the displacement), the model of the peers' vtk_load.py 100:
//   deflated against zlib deflating all of the case's data bytes at level 6,
//   stored against one fwrite of them plus their crc32;
// - the result-to-export maps of the shell drawn with fringes per node, per
//   element and per element node, each against copying the values through
//   the map, with the heap allocations per map entry;
// - a case of 1,000 and one of 10,000 states of a small grid: state entries
//   and records are found through indexes, so the second costs about ten
//   times the first.

#include "../../LibUnstructDisplay/bench/BenchDisplayGridModel.h"
#include "../../LibUnstructGrid/bench/AllocationCounter.h"
#include "../fuzz/KRFxShellModelFile.h"

#include "DataModel/KRODataFEMElements.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "Foundation/KRONodes.h"
#include "KRFxExport/KROKRFxExport.h"
#include "KRFxExport/KROPartSurfaceElementGenerator.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataState.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRORealArray.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Features/KROIsoSurfaceManager.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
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

// The shell's frame set, smooth-shaded, with its render data built; with
// results, node fringes drawn and the element-node scalar (contour lines)
// and the element scalar (mapped by an isosurface) loaded with them.
CaseWriterModel& CaseWriterShellModel(bool bResults = false)
{
    static CaseWriterModel models[2];
    static bool abOpened[2] = {false, false};
    CaseWriterModel& model = models[bResults ? 1 : 0];
    if (abOpened[bResults ? 1 : 0]) return model;
    abOpened[bResults ? 1 : 0] = true;
    const std::string path = krbench::ProcessTempFile(std::string("case-writer-shell-") + (bResults ? "results-" : "") +
                                                      std::to_string(kCaseWriterShellCells) + ".krfb");
    if (krbench::FileSize(path) <= 0)
    {
        krbench::WriteInChildProcess([&] { KRFxWriteShellModelFile(path, kCaseWriterShellCells, bResults); });
        krbench::SyncFile(path);
    }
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
    if (bResults)
    {
        pGenerator->SetFringeResultID(KRResultID(1, -1));
        pGenerator->SetContourLinesResultID(KRResultID(3, -1));
        KRIsoSurfaceManager* pIsos = model.frameSet->GetIsoSurfaceManager();
        KRIsoSurfaceParameters* pIso = pIsos->GetParameters(pIsos->Add(-1, false));
        pIso->SetIsoScalarID(KRResultID(1, -1));
        pIso->SetMapScalarID(KRResultID(2, -1));
    }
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
    const std::string path = krbench::ProcessTempFile("case-writer-bench.krfx");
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
    const std::string path = krbench::ProcessTempFile("case-writer-bench-second.krfx");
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
    const std::string path = krbench::ProcessTempFile("case-writer-bench-floor.dat");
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
            benchmark::DoNotOptimize(
                elements.GetElementSurface(static_cast<int>(sources[t]), faces[t], aiFace, 256, &n, false));
            llSum += aiFace[0] + n;
        }
        benchmark::DoNotOptimize(llSum);
    }
}
BENCHMARK(BM_SurfaceElementGeneratorFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// ---- A whole case with results ---------------------------------------------

namespace {

const int kCaseWriterResultStates = 10;

// The hex grid with kCaseWriterResultStates states of a node scalar and a
// node displacement, one frame per state, fringes and displacements shown.
CaseWriterModel& CaseWriterResultsModel(int iCells, int iNumStates)
{
    static std::map<std::pair<int, int>, std::unique_ptr<CaseWriterModel>> models;
    std::unique_ptr<CaseWriterModel>& slot = models[std::make_pair(iCells, iNumStates)];
    if (slot) return *slot;
    slot.reset(new CaseWriterModel);
    CaseWriterModel& model = *slot;
    const std::string path = krbench::ProcessTempFile("case-writer-results-" + std::to_string(iCells) + "-" +
                                                      std::to_string(iNumStates) + ".krfb");
    if (krbench::FileSize(path) <= 0)
    {
        krbench::WriteInChildProcess([&] { krbench::WriteHexGridModelFile(path, iCells, iNumStates); });
        krbench::SyncFile(path);
    }
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    model.database = new KRDatabase(new KRDataKRFInterface);
    model.database->SetID(1);
    model.database->SetFilenames(asFiles);
    if (!model.database->Open(nullptr, nullptr)) return model;
    model.frameSet->SetDatabase(model.database.p());
    const KRDatabaseMetaData& meta = *model.database->GetMetaData();
    KRFrameGenerator* pGenerator = model.frameSet->GetGenerator();
    KRIntArray aiStates;
    for (int s = 1; s <= iNumStates; ++s)
        aiStates.AddGrow(s);
    pGenerator->SetStateIDs(aiStates);
    pGenerator->SetFEMModelIDs(meta.GetStates().GetByID(1)->GetModelIDs());
    if (meta.GetScalars().GetSize() < 1 || meta.GetDisplacements().GetSize() < 1) return model;
    pGenerator->SetFringeResultID(KRResultID(meta.GetScalars().GetAt(0)->GetID(), -1));
    pGenerator->SetDisplacementID(meta.GetDisplacements().GetAt(0)->GetID());
    model.bOk = pGenerator->PopulateDataModel(nullptr, -1, false, nullptr) &&
                pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr) &&
                model.frameSet->GetNumFrames() == iNumStates;
    for (int p = 0; p < model.frameSet->GetNumParts(); ++p)
        model.frameSet->GetPartAttributes(p)->GetPartAttributes().SetVisible(true);
    return model;
}

// The data bytes of the case: node positions, connectivity and element
// indices, and per state the scalars and the displaced positions.
struct CaseWriterResultBytes
{
    std::vector<std::vector<unsigned char>> entries;
    size_t Total() const
    {
        size_t n = 0;
        for (const auto& e : entries)
            n += e.size();
        return n;
    }
};

template <class T>
std::vector<unsigned char> CaseWriterBytesOf(const std::vector<T>& values)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(values.data());
    return std::vector<unsigned char>(p, p + values.size() * sizeof(T));
}

const CaseWriterResultBytes& CaseWriterResultsBytes()
{
    static CaseWriterResultBytes bytes;
    if (!bytes.entries.empty()) return bytes;
    CaseWriterModel& model = CaseWriterResultsModel(kCaseWriterHexCells, kCaseWriterResultStates);
    const CaseWriterBytes& mesh = CaseWriterHexBytes();
    bytes.entries.push_back(CaseWriterBytesOf(mesh.nodes));
    bytes.entries.push_back(CaseWriterBytesOf(mesh.connects));
    std::vector<int> indices(mesh.connects.size() / 8);
    for (size_t e = 0; e < indices.size(); ++e)
        indices[e] = static_cast<int>(e);
    bytes.entries.push_back(CaseWriterBytesOf(indices));
    for (int f = 0; model.bOk && f < model.frameSet->GetNumFrames(); ++f)
    {
        const KRPart* pPart = model.frameSet->GetFrame(f)->GetPart(0);
        const KRDataPartScalarResult* pScalars =
            pPart && pPart->GetScalarResult() ? pPart->GetScalarResult()->GetDataScalarPart() : nullptr;
        const KRDataPartDisplacements* pMoves =
            pPart && pPart->GetDisplacements() ? pPart->GetDisplacements()->GetDataPart() : nullptr;
        if (!pScalars || !pMoves || !pMoves->GetNodes()) continue;
        std::vector<float> values, positions;
        for (int i = 0; i < pScalars->GetNumResults(); ++i)
            values.push_back(static_cast<float>(pScalars->GetValue(i)));
        for (int i = 0; i < pMoves->GetNodes()->GetNumNodes(); ++i)
        {
            const KRVector& v = pMoves->GetNodes()->Get(i);
            positions.insert(positions.end(), {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
        }
        bytes.entries.push_back(CaseWriterBytesOf(values));
        bytes.entries.push_back(CaseWriterBytesOf(positions));
    }
    return bytes;
}

bool CaseWriterWriteResultsCase(CaseWriterModel& model, const std::string& path, int iLevel)
{
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = false;
    writer.GetExportSettings()->m_iCompressionLevel = iLevel;
    bool bOk = writer.Create(KRString(path.c_str())) &&
               writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr) == 1;
    return writer.Close() && bOk;
}

} // namespace

void BM_CaseWriterResultsCase(benchmark::State& state)
{
    CaseWriterModel& model = CaseWriterResultsModel(kCaseWriterHexCells, kCaseWriterResultStates);
    if (!model.bOk)
    {
        state.SkipWithError("model not loaded");
        return;
    }
    const int iLevel = static_cast<int>(state.range(0));
    const std::string path = krbench::ProcessTempFile("case-writer-results.krfx");
    for (auto _ : state)
    {
        if (!CaseWriterWriteResultsCase(model, path, iLevel))
        {
            state.SkipWithError("case not written");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(CaseWriterResultsBytes().Total()));
    state.counters["archive_MB"] = static_cast<double>(krbench::FileSize(path)) / 1e6;
}
// One iteration per repetition: the first is the cold write, the best of the
// others the warm one.
BENCHMARK(BM_CaseWriterResultsCase)
    ->Arg(6)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Floor: zlib deflating every data entry of the case at level 6.
void BM_CaseWriterResultsZlibFloor(benchmark::State& state)
{
    const CaseWriterResultBytes& bytes = CaseWriterResultsBytes();
    size_t nLargest = 0;
    for (const auto& e : bytes.entries)
        nLargest = std::max(nLargest, e.size());
    std::vector<unsigned char> out(compressBound(static_cast<uLong>(nLargest)) + 1024);
    for (auto _ : state)
    {
        for (const auto& e : bytes.entries)
        {
            uLongf outSize = static_cast<uLongf>(out.size());
            compress2(out.data(), &outSize, e.data(), static_cast<uLong>(e.size()), 6);
            benchmark::DoNotOptimize(outSize);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.Total()));
}
BENCHMARK(BM_CaseWriterResultsZlibFloor)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the stored case: one fwrite of every data entry and its crc32.
void BM_CaseWriterResultsFwriteCrcFloor(benchmark::State& state)
{
    const CaseWriterResultBytes& bytes = CaseWriterResultsBytes();
    const std::string path = krbench::ProcessTempFile("case-writer-results-floor.dat");
    for (auto _ : state)
    {
        FILE* pFile = std::fopen(path.c_str(), "wb");
        if (!pFile)
        {
            state.SkipWithError("cannot write");
            return;
        }
        for (const auto& e : bytes.entries)
        {
            uLong crc = crc32(0L, Z_NULL, 0);
            crc = crc32(crc, e.data(), static_cast<uInt>(e.size()));
            std::fwrite(e.data(), 1, e.size(), pFile);
            benchmark::DoNotOptimize(crc);
        }
        std::fclose(pFile);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.Total()));
}
BENCHMARK(BM_CaseWriterResultsFwriteCrcFloor)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Result-to-export maps of the drawn shell -------------------------------

namespace {

// The values a mapping of the shell holds: per node the node scalar, per
// element and per element node the scalars of those mappings.
const KRRealArray* CaseWriterShellValues(KRFEMResultMappingType eMapping)
{
    CaseWriterModel& model = CaseWriterShellModel(true);
    KRDataState* pState = model.database->GetStateByID(1);
    const KRPart* pPart = CaseWriterFirstPart(model);
    if (!pState || !pPart) return nullptr;
    const int iResultID = eMapping == KRFEM_RESMAPPING_NODES ? 1 : eMapping == KRFEM_RESMAPPING_ELEMENT ? 2 : 3;
    const KRDataPartScalarResult* pScalars = pState->GetScalarPart(pPart->GetID(), KRResultID(iResultID, -1));
    return pScalars ? pScalars->GetResults() : nullptr;
}

void CaseWriterMapBench(benchmark::State& state, bool bFloor)
{
    CaseWriterModel& model = CaseWriterShellModel(true);
    const KRPart* pPart = CaseWriterFirstPart(model);
    const KRFEMResultMappingType eMapping = static_cast<KRFEMResultMappingType>(state.range(0));
    const bool bGenerator = state.range(1) != 0;
    const KRRealArray* pafValues = model.bOk ? CaseWriterShellValues(eMapping) : nullptr;
    if (!pPart || !pafValues)
    {
        state.SkipWithError("shell not built");
        return;
    }
    FEATURE_FLAG_SURFACE_EXPORT = bGenerator;
    KRFxExport writer;
    KRIntArray aiMap;
    writer.GetResultToExportMap(pPart, eMapping, &aiMap, false);
    std::vector<float> out(static_cast<size_t>(aiMap.GetNumItems()));
    const double* pdValues = pafValues->GetDataPtr();
    const int iNumValues = pafValues->GetNumItems();
    // The result export runs a part's generator once for all its maps: the
    // map of a surface part is taken from a generator that has run.
    PartSurfaceElementGenerator generator(pPart);
    if (bGenerator) generator.processPart();
    long long llAllocations = 0;
    // One map buffer for every call, as the result export keeps one.
    KRIntArray aiBuilt;
    for (auto _ : state)
    {
        if (bFloor)
        {
            // Copying the values through the map.
            const int* piMap = aiMap.GetDataPtr();
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = piMap[i] >= 0 && piMap[i] < iNumValues ? static_cast<float>(pdValues[piMap[i]]) : 3.4e38f;
            benchmark::DoNotOptimize(out.data());
        }
        else
        {
            aiBuilt.SetNumItems(0);
            const long long llBefore = qlnbench::Allocations();
            if (!bGenerator)
                writer.GetResultToExportMap(pPart, eMapping, &aiBuilt, false);
            else if (eMapping == KRFEM_RESMAPPING_NODES)
                generator.setNodeIndices(&aiBuilt);
            else if (eMapping == KRFEM_RESMAPPING_ELEMENT)
                generator.setElementIndices(&aiBuilt);
            else
                generator.setElementNodeIndices(&aiBuilt);
            llAllocations += qlnbench::Allocations() - llBefore;
            benchmark::DoNotOptimize(aiBuilt.GetDataPtr());
        }
    }
    FEATURE_FLAG_SURFACE_EXPORT = true;
    state.counters["entries"] = static_cast<double>(aiMap.GetNumItems());
    if (!bFloor)
        state.counters["allocations_per_entry"] = static_cast<double>(llAllocations) /
                                                  static_cast<double>(state.iterations()) /
                                                  static_cast<double>(aiMap.GetNumItems() ? aiMap.GetNumItems() : 1);
}

} // namespace

// Arguments: the mapping (1 nodes, 2 elements, 3 element nodes) and whether
// the part is written as surface elements (1: the map of the generator run
// once per part, BM_SurfaceElementGenerator) or as drawn triangles (0).
void BM_CaseWriterResultMap(benchmark::State& state)
{
    CaseWriterMapBench(state, false);
}
BENCHMARK(BM_CaseWriterResultMap)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Floor: copying the values through the map.
void BM_CaseWriterResultMapCopyFloor(benchmark::State& state)
{
    CaseWriterMapBench(state, true);
}
BENCHMARK(BM_CaseWriterResultMapCopyFloor)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- Many states -------------------------------------------------------------

// A case of the 2 x 2 x 2 grid with 1,000 or 10,000 states, element model
// with its scalars and displacements.
void BM_CaseWriterManyStates(benchmark::State& state)
{
    const int iNumStates = static_cast<int>(state.range(0));
    CaseWriterModel& model = CaseWriterResultsModel(2, iNumStates);
    if (!model.bOk)
    {
        state.SkipWithError("model not loaded");
        return;
    }
    const std::string path = krbench::ProcessTempFile("case-writer-states.krfx");
    for (auto _ : state)
    {
        if (!CaseWriterWriteResultsCase(model, path, 6))
        {
            state.SkipWithError("case not written");
            return;
        }
    }
    state.counters["states"] = iNumStates;
}
BENCHMARK(BM_CaseWriterManyStates)->Arg(1000)->Arg(10000)->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond)->UseRealTime();
