// The visualization model update (step 3 of the display pipeline).
//
// BM_VizModelUpdate/100 and /200: UpdateVizModel of frame 0 of a native file
// of 1M and 8M hexahedra (the grid of BenchHexGrid.h), smooth with the
// outline on, from nothing: the neighbour information and the part's data
// are dropped before each iteration. Items are cells; the counters give the
// update's own stage times (ms) and its heap allocations, which must not
// grow with the cells. BM_OuterSurfaceSameGrid/100 and /200 is the data
// model's outer surface (neighbours and triangles, as SurfaceExtractorBench
// times it) on the same block in the same run: the update should stay within
// 1.5x of it.
//
// BM_ModeShapeFrames: 32 mode-shape frames of the 1M file. The counters
// give frame 0's update and frames 1-31's together (ms); the later frames
// share frame 0's index data (checked) and should cost less together.
//
// BM_ManyFramesOfSmallParts/20 and /200: UpdateVizModel of that many frames
// of 2,000 one-quad parts each, every frame showing the same parts: the
// later frames find their equal part in frame 0. 200 frames should cost
// within 15x of 20.
//
// BM_ModeShapeManyParts/1000 and /10000: UpdateVizModel of one frame of
// that many one-quad parts with shader-based mode-shape animation on: every
// part asks whether the animation is on, which must not walk frame 0's parts
// each time. 10,000 should cost within 15x of 1,000.
//
// BM_FlatShading/0 and /1: on the 1M grid's outer surface, the flat-shading
// split (0) and the per-face normals after an element-face split (1): the
// normals should stay within 1.5x of the split.

#include "../../LibUnstructGrid/bench/AllocationCounter.h"
#include "BenchDisplayGridModel.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataFEMSurfaceExtractor.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRONodesValueArray.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROStringArray.h"
#include "DisplayModel/KROUpdateFrameVizPartsFunctor.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "zvlFunctorRange.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlVertexCompactor.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

using VizBenchClock = std::chrono::steady_clock;

double VizBenchMs(VizBenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(VizBenchClock::now() - start).count();
}

// A file of iCells^3 hexahedra and one state, opened and set up through the
// generator: one frame (or iModeShapeFrames mode-shape frames) of one part,
// smooth, outline on.
class VizBenchModel
{
public:
    VizBenchModel(int iCells, int iModeShapeFrames)
    {
        if (!krbench::OpenHexGridFrameSet(iCells, iModeShapeFrames, new KRDataKRFInterface, &m_database,
                                          m_frameSet.p()))
            return;
        for (int p = 0; p < m_frameSet->GetNumParts(); ++p)
        {
            KRPartAttributes& attributes = m_frameSet->GetPartAttributes(p)->GetPartAttributes();
            attributes.SetSmooth(true);
            attributes.SetOutlineMesh(true);
            attributes.SetDisplacements(iModeShapeFrames > 0);
        }
        m_bReady = true;
    }
    ~VizBenchModel()
    {
        m_frameSet->SetNumFrames(0);
        m_frameSet->SetDatabase(nullptr);
    }

    bool Ready() const { return m_bReady; }
    KRFrameSet& FrameSet() { return *m_frameSet; }
    KRFrameGenerator& Generator() { return *m_frameSet->GetGenerator(); }
    KRPart& Part(int iFrame) { return *m_frameSet->GetFrame(iFrame)->GetPart(0); }
    KRDataFEMElements& Block() { return *Part(0).GetDataPart()->GetElements(); }

    // Back to nothing built: no render data, no neighbours.
    void Forget()
    {
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f)
        {
            Part(f).SetVizDataIFS(nullptr);
            Part(f).SetVizDataVertices(nullptr);
        }
        Block().DeleteNeighbourInformation();
    }

private:
    zvl::ref<KRDatabase> m_database;
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
    bool m_bReady = false;
};

// One model per (cells, mode-shape frames) for the whole run: the 8M file
// takes a while to write and load.
VizBenchModel& VizBenchModelOf(int iCells, int iModeShapeFrames)
{
    static std::map<std::pair<int, int>, std::unique_ptr<VizBenchModel>> s_models;
    std::unique_ptr<VizBenchModel>& model = s_models[{iCells, iModeShapeFrames}];
    if (!model)
    {
        // One large model at a time.
        s_models.clear();
        model.reset(new VizBenchModel(iCells, iModeShapeFrames));
    }
    return *model;
}

void BM_VizModelUpdate(benchmark::State& state)
{
    const int iCells = static_cast<int>(state.range(0));
    VizBenchModel& model = VizBenchModelOf(iCells, 0);
    if (!model.Ready())
    {
        state.SkipWithError("model setup failed");
        return;
    }
    long long llAllocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        model.Forget();
        const long long llBefore = qlnbench::Allocations();
        state.ResumeTiming();
        if (!model.Generator().UpdateVizModel(0, nullptr, false))
        {
            state.SkipWithError("update failed");
            return;
        }
        llAllocations = qlnbench::Allocations() - llBefore;
    }
    const KRVizDataIFS* pIFS = model.Part(0).GetVizDataIFS();
    state.counters["triangles"] = pIFS ? static_cast<double>(pIFS->triangleCount()) : 0.0;
    state.counters["allocs"] = static_cast<double>(llAllocations);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(model.Block().GetNumElements()));

    // The stages of one more build, through the per-part step itself.
    model.Forget();
    model.Block().ComputeNeighbourInformation();
    KRUpdateFrameVizPartsFunctorTiming timing;
    KRUpdateFrameVizPartsFunctor functor(&model.Generator(), model.FrameSet().GetFrame(0), 0, &timing);
    functor(zvl::FunctorRange<int>(0, 1));
    state.counters["triSplitterMs"] = static_cast<int>(timing.triangleVertexTime);
    state.counters["outlineMs"] = static_cast<int>(timing.outlineMeshTime);
    state.counters["eltExpMs"] = static_cast<int>(timing.expandedElementsTime);
}

void BM_OuterSurfaceSameGrid(benchmark::State& state)
{
    VizBenchModel& model = VizBenchModelOf(static_cast<int>(state.range(0)), 0);
    if (!model.Ready())
    {
        state.SkipWithError("model setup failed");
        return;
    }
    KRDataFEMElements& block = model.Block();
    size_t uiNumTriangles = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        block.DeleteNeighbourInformation();
        state.ResumeTiming();
        block.ComputeNeighbourInformation();
        KRDataFEMSurfaceExtractor extractor(block);
        zvl::Array<unsigned int> sourceElements;
        zvl::ref<zvl::Array<unsigned int>> triangles = extractor.generateTriangles(&sourceElements, nullptr, nullptr);
        uiNumTriangles = triangles->size() / 3;
        benchmark::DoNotOptimize(uiNumTriangles);
    }
    state.counters["triangles"] = static_cast<double>(uiNumTriangles);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.GetNumElements()));
}

void BM_ModeShapeFrames(benchmark::State& state)
{
    constexpr int kFrames = 32;
    VizBenchModel& model = VizBenchModelOf(100, kFrames);
    if (!model.Ready())
    {
        state.SkipWithError("model setup failed");
        return;
    }
    double dFirstMs = 0.0;
    double dOthersMs = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        model.Forget();
        state.ResumeTiming();
        const VizBenchClock::time_point start = VizBenchClock::now();
        model.Generator().UpdateVizModel(0, nullptr, false);
        dFirstMs = VizBenchMs(start);
        const VizBenchClock::time_point others = VizBenchClock::now();
        for (int f = 1; f < kFrames; ++f)
            model.Generator().UpdateVizModel(f, nullptr, false);
        dOthersMs = VizBenchMs(others);
    }
    int iShared = 0;
    for (int f = 1; f < kFrames; ++f)
        iShared += model.Part(f).GetVizDataIFS() == model.Part(0).GetVizDataIFS() ? 1 : 0;
    if (iShared != kFrames - 1)
        state.SkipWithError("later frames do not share frame 0's index data");
    state.counters["frame0Ms"] = dFirstMs;
    state.counters["frames1to31Ms"] = dOthersMs;
    state.counters["sharing"] = iShared;
}

// Frames of 2,000 one-quad parts; every frame shows the same data parts
// (one geometry), as the states of an animation do.
class VizBenchSmallParts
{
public:
    static constexpr int kParts = 2000;

    // Rendering is configured as a host does before the frames exist
    // (reconfiguring drops them): render parts take their effects from the
    // factories it makes. With bShaderPipeline the frame set renders on the
    // shader-based pipeline, else on the fixed-function one.
    explicit VizBenchSmallParts(int iNumFrames, int iNumParts = kParts, bool bShaderPipeline = false)
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsShaderBasedPipeline(bShaderPipeline);
        capabilities.setSupportsFixedFunction(!bShaderPipeline);
        m_frameSet->ConfigureRenderingCapabilities(capabilities);
        for (int p = 0; p < iNumParts; ++p)
        {
            zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
            dataPart->SetID(p + 1);
            KRNodes* pNodes = new KRNodes(false, false);
            BENCH_REQUIRE(pNodes->SetNumNodes(4));
            for (int n = 0; n < 4; ++n)
                pNodes->Set(n, KRVector(p + n % 2, n / 2, 0.0));
            dataPart->SetNodes(pNodes);
            KRDataFEMElements* pElements = new KRDataFEMElements;
            const int aiQuad[] = {0, 1, 3, 2};
            BENCH_REQUIRE(pElements->AddElement(KRFEM_QUADS, aiQuad, 4, -1, -1));
            dataPart->SetElements(pElements);
            m_dataParts.push_back(dataPart);
        }
        m_frameSet->SetNumParts(iNumParts);
        m_frameSet->SetNumFrames(iNumFrames);
        for (int f = 0; f < iNumFrames; ++f)
        {
            KRFrame* pFrame = m_frameSet->CreateFrame();
            m_frameSet->SetFrame(f, pFrame);
            pFrame->SetNumParts(iNumParts);
            for (int p = 0; p < iNumParts; ++p)
            {
                KRPart* pPart = m_frameSet->CreatePart();
                pFrame->SetPart(p, pPart);
                pPart->SetDataPart(m_dataParts[static_cast<size_t>(p)].p());
                pPart->SetID(KRPartInstanceID(f + 1, 1, 1, p + 1));
                pPart->SetNodes(m_dataParts[static_cast<size_t>(p)]->GetNodes());
            }
        }
    }
    ~VizBenchSmallParts() { m_frameSet->SetNumFrames(0); }

    KRFrameSet& FrameSet() { return *m_frameSet; }

private:
    std::vector<zvl::ref<KRDataFEMPart>> m_dataParts;
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
};

void BM_ManyFramesOfSmallParts(benchmark::State& state)
{
    const int iNumFrames = static_cast<int>(state.range(0));
    VizBenchSmallParts model(iNumFrames);
    KRFrameGenerator* pGenerator = model.FrameSet().GetGenerator();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int f = 0; f < iNumFrames; ++f)
            for (int p = 0; p < VizBenchSmallParts::kParts; ++p)
                model.FrameSet().GetFrame(f)->GetPart(p)->SetVizDataIFS(nullptr);
        state.ResumeTiming();
        pGenerator->UpdateVizModel(-1, nullptr, false);
    }
    const KRFrame* pLast = model.FrameSet().GetFrame(iNumFrames - 1);
    if (pLast->GetPart(0)->GetVizDataIFS() != model.FrameSet().GetFrame(0)->GetPart(0)->GetVizDataIFS())
        state.SkipWithError("later frames do not share frame 0's index data");
    state.counters["parts"] = static_cast<double>(iNumFrames) * VizBenchSmallParts::kParts;
}

void BM_ModeShapeManyParts(benchmark::State& state)
{
    const int iNumParts = static_cast<int>(state.range(0));
    VizBenchSmallParts model(1, iNumParts, true);
    KRFrameSet& frameSet = model.FrameSet();
    frameSet.GetGenerator()->SetNumModeShapeFrames(1);
    if (!frameSet.GetShaderBasedModeShapeAnimationActive())
        state.SkipWithError("shader-based mode-shape animation is off");
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int p = 0; p < iNumParts; ++p)
            frameSet.GetFrame(0)->GetPart(p)->SetVizDataIFS(nullptr);
        state.ResumeTiming();
        frameSet.GetGenerator()->UpdateVizModel(-1, nullptr, false);
    }
    if (!frameSet.GetFrame(0)->GetPart(iNumParts - 1)->GetVizDataIFS())
        state.SkipWithError("the last part was not built");
    state.counters["parts"] = iNumParts;
}

// The 1M grid's outer surface as vertex and index data, with the global
// element-surface index of every triangle.
struct VizBenchSurface
{
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
    zvl::ref<zvl::Array<unsigned int>> keys = new zvl::Array<unsigned int>;
    int iNumElementSurfaces = 0;

    explicit VizBenchSurface(VizBenchModel& model)
    {
        KRDataFEMElements& block = model.Block();
        block.ComputeNeighbourInformation();
        KRDataFEMSurfaceExtractor extractor(block);
        zvl::ref<zvl::Array<unsigned int>> triangles = extractor.generateTriangles(nullptr, keys.p(), nullptr);
        const KRNodesValueArray positions(*model.Part(0).GetNodes());
        zvl::VertexCompactor compactor(*triangles, positions);
        ifs->trianglesVertexOrigIndices = compactor.perVertexOriginalIndices();
        vertices->setTrianglesVertexArray(compactor.vertexArray().p());
        const size_t uiNumVertices = ifs->trianglesVertexOrigIndices->size();
        ifs->setTriangleIndices(compactor.indices().p(), uiNumVertices > 0 ? uiNumVertices - 1 : 0);
        iNumElementSurfaces = block.GetNumElementSurfaces(-1);
    }

    // A fresh copy of the index and vertex data, as a build would hold.
    void CopyInto(zvl::ref<KRVizDataIFS>* pIFS, zvl::ref<KRVizDataVertices>* pVertices) const
    {
        *pIFS = new KRVizDataIFS;
        *pVertices = new KRVizDataVertices;
        (*pIFS)->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(*ifs->trianglesVertexOrigIndices);
        (*pIFS)->setTriangleIndices(new zvl::Array<unsigned int>(*ifs->trianglesIndices()),
                                    ifs->trianglesVertexOrigIndices->size() - 1);
        (*pVertices)->setTrianglesVertexArray(
                new KRVizDataVertices::VertexArray(*vertices->trianglesVertexArray()));
    }
};

void BM_FlatShading(benchmark::State& state)
{
    const bool bNormals = state.range(0) == 1;
    VizBenchModel& model = VizBenchModelOf(100, 0);
    if (!model.Ready())
    {
        state.SkipWithError("model setup failed");
        return;
    }
    const VizBenchSurface surface(model);
    const KRFrameGenerator& generator = model.Generator();
    for (auto _ : state)
    {
        state.PauseTiming();
        zvl::ref<KRVizDataIFS> ifs;
        zvl::ref<KRVizDataVertices> vertices;
        surface.CopyInto(&ifs, &vertices);
        if (bNormals)
        {
            generator.SplitNodesPerElementFace(ifs.p(), vertices.p(), surface.keys.p());
            vertices->computeTriangleNormals(ifs->trianglesIndices());
        }
        state.ResumeTiming();
        if (bNormals)
            generator.ComputeFlatShadingNormals(surface.keys.p(), ifs.p(), vertices.p());
        else
            generator.SplitNodesForFlatShading(ifs.p(), vertices.p(), false, surface.keys.p(),
                                               surface.iNumElementSurfaces);
        benchmark::DoNotOptimize(vertices->trianglesVertexNormals.p());
    }
    state.counters["triangles"] = static_cast<double>(surface.ifs->triangleCount());
}

} // namespace

BENCHMARK(BM_OuterSurfaceSameGrid)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VizModelUpdate)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FlatShading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OuterSurfaceSameGrid)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VizModelUpdate)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModeShapeFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModeShapeManyParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyFramesOfSmallParts)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
