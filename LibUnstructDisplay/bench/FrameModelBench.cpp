// A frame's render model on every view request.
//
// BM_GetZvlModel/<parts>: KRFrame::GetZvlModel of a frame of 1,000 or 10,000
// display parts of one triangle each (one render part each, plain colour),
// mirrored with two passes and a master plane (five copies a part): the list
// emptied and refilled, the copies made, the boxes updated. Items are
// requests (items_per_second: requests per second). Counters: the parts of
// the list, the allocations of one request and per mirror copy (a copy is
// a part and a transform, a reflected copy also an effect and its render
// states; nothing of the render data is copied). The run fails unless the
// list holds the display parts' own render parts and shallow copies of them.
#include "../../LibUnstructGrid/bench/AllocationCounter.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROPlane.h"
#include "DisplayParts/KROVizPartBundle.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// A frame of n display parts sharing one triangle's data and render data.
struct FrameModelBenchFrame
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    zvl::ref<KRVizDataVertices> vertices = new KRVizDataVertices;
    int nParts = 0;

    explicit FrameModelBenchFrame(int n) : nParts(n)
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(capabilities);
        frameSet->SetNumParts(n);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);

        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTriangle[] = {0, 1, 2};
        BENCH_REQUIRE(pElements->AddElement(KRFEM_TRIANGLES, aiTriangle, 3, -1, -1));
        dataPart->SetElements(pElements);
        dataPart->SetID(1);
        const unsigned int auiIndices[] = {0, 1, 2};
        ifs->setTriangleIndices(new zvl::Array<unsigned int>(auiIndices, 3), 2);
        ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(auiIndices, 3);
        const unsigned int auiElement[] = {0};
        ifs->trianglesSourceElementIndices = new zvl::Array<unsigned int>(auiElement, 1);
        const zvl::Vector3<float> aPositions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        vertices->setTrianglesVertexArray(new KRVizDataVertices::VertexArray(aPositions, 3));
        vertices->computeTriangleNormals(ifs->trianglesIndices());

        pFrame->SetNumParts(n);
        for (int i = 0; i < n; ++i)
        {
            KRPart* pPart = frameSet->CreatePart();
            pFrame->SetPart(i, pPart);
            pPart->SetPartIndex(i);
            pPart->SetID(KRPartInstanceID(1, i + 1, 1, 1));
            pPart->SetDataPart(dataPart.p());
            pPart->SetVizDataIFS(ifs.p());
            pPart->SetVizDataVertices(vertices.p());
            pPart->UpdateZvlParts(frameSet.p(), frameSet->GetPartAttributes(i), nullptr, 0);
        }
        KRMirrorHandler* pMirror = frameSet->GetMirrorHandler();
        pMirror->SetNumPasses(2);
        pMirror->SetMasterPlane(KRPlane(0.0, 0.0, 1.0, -5.0));
        pMirror->SetEnabled(true);
    }
    ~FrameModelBenchFrame() { frameSet->SetNumFrames(0); }
};

FrameModelBenchFrame& FrameOf(int n)
{
    static std::map<int, std::unique_ptr<FrameModelBenchFrame>> frames;
    std::unique_ptr<FrameModelBenchFrame>& frame = frames[n];
    if (!frame)
        frame.reset(new FrameModelBenchFrame(n));
    return *frame;
}

void BM_GetZvlModel(benchmark::State& state)
{
    FrameModelBenchFrame& frame = FrameOf(int(state.range(0)));
    long long iAllocs = 0;
    size_t nListParts = 0;
    for (auto _ : state)
    {
        const long long iBefore = qlnbench::Allocations();
        zvl::ModelBasicList* pModel = frame.pFrame->GetZvlModel();
        iAllocs = qlnbench::Allocations() - iBefore;
        nListParts = pModel->partCount();
        benchmark::DoNotOptimize(pModel);
    }
    // The display parts' own render parts, then copies sharing their drawables.
    zvl::ModelBasicList* pModel = frame.pFrame->GetZvlModel();
    const size_t n = size_t(frame.nParts);
    bool bShared = pModel->partCount() == 6 * n;
    for (size_t i = 0; bShared && i < n; ++i)
    {
        const zvl::Part* pOwn = frame.pFrame->GetPart(int(i))->GetVizPartBundle().part(0);
        bShared = pModel->part(i) == pOwn;
        for (size_t c = 1; bShared && c < 6; ++c)
            bShared = pModel->part(c * n + i)->drawable() == pOwn->drawable() && pModel->part(c * n + i) != pOwn;
    }
    if (!bShared)
        state.SkipWithError("the list does not hold the display parts' render parts and their shallow copies");
    state.SetItemsProcessed(state.iterations());
    state.counters["listParts"] = double(nListParts);
    state.counters["allocs/request"] = double(iAllocs);
    state.counters["allocs/copy"] = double(iAllocs) / double(5 * n);
}
BENCHMARK(BM_GetZvlModel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
