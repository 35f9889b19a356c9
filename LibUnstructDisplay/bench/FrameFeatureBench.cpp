// A frame's feature updates against the data model's own computations, in
// one run, on the 100^3 hexahedra of the sphere-field scene (BenchSphereField.h)
// held as one display part of one frame whose data state carries the field.
//
// BM_DataCutOblique / BM_FrameCutPlane: the plane through the centre with
// normal (1, 2, 3), the field mapped; the frame's update (forced) adds the
// node choice, the element flags, the result lookup and the stamping only,
// and should stay within 1.2x of the direct cut.
// BM_DataIsoSurface / BM_FrameIsoSurface: s = 0.3, the field mapped.
// BM_DataIsoVolume / BM_FrameIsoVolume: s between -1 and 0.3, the field
// mapped.
// Items are input cells.

#include "../../LibUnstructGrid/bench/BenchHexGrid.h"
#include "../../LibUnstructGrid/bench/BenchSphereField.h"

#include "KROCutPlaneManager.h"
#include "KRODisplayCutPlane.h"
#include "KRODisplayIsoSurface.h"
#include "KRODisplayIsoVolume.h"
#include "KROCutPlaneParameters.h"
#include "KRODataFEMElements.h"
#include "KRODataFEMGeometry.h"
#include "KRODataFEMModel.h"
#include "KRODataFEMPart.h"
#include "KRODataScalarResult.h"
#include "KRODataState.h"
#include "KROFeatureExtractionResult.h"
#include "KROFrame.h"
#include "KROFrameSet.h"
#include "KROFrameSetPartAttributes.h"
#include "KROIsoSurfaceManager.h"
#include "KROIsoSurfaceParameters.h"
#include "KROIsoVolumeManager.h"
#include "KROIsoVolumeParameters.h"
#include "KRONodes.h"
#include "KROPart.h"
#include "KRORealArray.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const KRResultID kFrameFeatureField(1, -1);

// The frame and the bare data part share the nodes and elements.
struct FrameFeatureScene
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    zvl::ref<KRDataState> state = new KRDataState;
    KRDataFEMPart* pDataPart = nullptr;
    KRRealArray field;

    explicit FrameFeatureScene(int n)
    {
        zvl::ref<KRNodes> nodes = krbench::MakeSphereFieldNodes(n, &field);
        KRDataFEMElements* pBlock = krbench::MakeHexGridBlock(n);
        pDataPart = new KRDataFEMPart;
        pDataPart->addRef();
        pDataPart->SetID(1);
        pDataPart->SetElements(pBlock);
        pDataPart->SetNodes(nodes.p());
        pBlock->release();

        // State 1, model 0, geometry 0 holding the part, the field as
        // scalar 1 per node.
        state->SetID(1);
        KRDataFEMModel* pModel = new KRDataFEMModel;
        pModel->SetID(0);
        KRDataFEMGeometry* pGeometry = new KRDataFEMGeometry;
        pGeometry->SetID(0);
        pGeometry->AddPart(pDataPart);
        pModel->SetGeometry(pGeometry);
        KRDataScalarResult* pScalar = new KRDataScalarResult;
        pScalar->SetID(kFrameFeatureField);
        KRDataPartScalarResult* pValues = new KRDataPartScalarResult;
        pValues->CopyResults(field);
        pValues->SetResultMapping(KRFEM_RESMAPPING_NODES);
        pValues->RecomputeMinMax();
        pScalar->AddPart(pValues);
        pModel->AddScalar(pScalar);
        state->AddFEMModel(pModel);

        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetDataState(state.p());
        pFrame->SetNumParts(1);
        KRPart* pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        pPart->SetPartIndex(0);
        pPart->SetDataPart(pDataPart);
        pPart->SetID(KRPartInstanceID(1, 0, 0, 1));
        pPart->SetNodes(nodes.p());
        frameSet->GetPartAttributes(0)->GetPartAttributes().SetVisible(true);
    }
};

FrameFeatureScene& FrameFeatureSceneOf(int n)
{
    static std::unique_ptr<FrameFeatureScene> s_scene;
    if (!s_scene)
        s_scene.reset(new FrameFeatureScene(n));
    return *s_scene;
}

void FrameFeatureCount(benchmark::State& state, const KRDataFEMPart& part, size_t uiTriangles)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(part.GetNumElements()));
    state.counters["triangles"] = static_cast<double>(uiTriangles);
}

size_t FrameFeatureTriangles(const KRFeatureExtractionResult* pResult)
{
    return pResult && pResult->trianglesIndices.notNull() ? pResult->trianglesIndices->size() / 3 : 0;
}

// The triangles a frame's display object holds: the same count as the
// direct computation shows the frame did the same work.
template <class DisplayT>
size_t FrameFeatureDisplayTriangles(const DisplayT* pDisplay)
{
    size_t n = 0;
    for (int i = 0; pDisplay && i < pDisplay->GetNumFeatureExtractionResults(); ++i)
        n += FrameFeatureTriangles(pDisplay->GetFeatureExtractionResults(i));
    return n;
}

void BM_DataCutOblique(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    const KRDataFEMPart& part = *scene.pDataPart;
    KRCutPlaneParameters params;
    params.SetPos(KRVector(0.5, 0.5, 0.5));
    params.SetNormal(KRVector(1, 2, 3));
    size_t uiTriangles = 0;
    for (auto _ : state)
    {
        std::unique_ptr<KRFeatureExtractionResult> pResult(
            part.ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, *part.GetNodes(), nullptr,
                                 &scene.field, nullptr, KRFEM_RESMAPPING_NODES, nullptr));
        uiTriangles = FrameFeatureTriangles(pResult.get());
        benchmark::DoNotOptimize(uiTriangles);
    }
    FrameFeatureCount(state, part, uiTriangles);
}

void BM_FrameCutPlane(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    KRCutPlaneManager* pManager = scene.frameSet->GetCutPlaneManager();
    if (pManager->GetNumPlanes() == 0)
    {
        KRCutPlaneParameters* pParams = pManager->GetParameters(pManager->Add(-1, false));
        pParams->SetPos(KRVector(0.5, 0.5, 0.5));
        pParams->SetNormal(KRVector(1, 2, 3));
        pParams->SetMapScalarID(kFrameFeatureField);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.pFrame->UpdateCutPlanes(pManager->GetParameterArray(), true, nullptr));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(scene.pFrame->GetCutPlane(0)));
}

void BM_DataIsoSurface(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    const KRDataFEMPart& part = *scene.pDataPart;
    KRIsoSurfaceParameters params;
    params.SetIsoScalarValue(0.3);
    params.SetIsoScalarID(kFrameFeatureField);
    params.SetMapScalarID(kFrameFeatureField);
    size_t uiTriangles = 0;
    for (auto _ : state)
    {
        std::unique_ptr<KRFeatureExtractionResult> pResult(
            part.ComputeIsoSurface(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_UNKNOWN,
                                   *part.GetNodes(), &scene.field, nullptr, &scene.field, nullptr,
                                   KRFEM_RESMAPPING_NODES, nullptr));
        uiTriangles = FrameFeatureTriangles(pResult.get());
        benchmark::DoNotOptimize(uiTriangles);
    }
    FrameFeatureCount(state, part, uiTriangles);
}

void BM_FrameIsoSurface(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    KRIsoSurfaceManager* pManager = scene.frameSet->GetIsoSurfaceManager();
    if (pManager->GetNumSurfaces() == 0)
    {
        KRIsoSurfaceParameters* pParams = pManager->GetParameters(pManager->Add(-1, false));
        pParams->SetIsoScalarValue(0.3);
        pParams->SetIsoScalarID(kFrameFeatureField);
        pParams->SetMapScalarID(kFrameFeatureField);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.pFrame->UpdateIsoSurfaces(pManager->GetParameterArray(), true, nullptr));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(scene.pFrame->GetIsoSurface(0)));
}

void BM_DataIsoVolume(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    const KRDataFEMPart& part = *scene.pDataPart;
    KRIsoVolumeParameters params;
    params.SetID(1);
    params.SetMinIsoScalarValue(-1.0);
    params.SetMaxIsoScalarValue(0.3);
    params.SetIsoScalarID(kFrameFeatureField);
    params.SetMapScalarID(kFrameFeatureField);
    size_t uiTriangles = 0;
    for (auto _ : state)
    {
        std::unique_ptr<KRFeatureExtractionResult> pResult(
            part.ComputeIsoVolume(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_UNKNOWN,
                                  *part.GetNodes(), &scene.field, nullptr, &scene.field, nullptr));
        uiTriangles = FrameFeatureTriangles(pResult.get());
        benchmark::DoNotOptimize(uiTriangles);
    }
    FrameFeatureCount(state, part, uiTriangles);
}

void BM_FrameIsoVolume(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    KRIsoVolumeManager* pManager = scene.frameSet->GetIsoVolumeManager();
    if (pManager->GetNumVolumes() == 0)
    {
        KRIsoVolumeParameters* pParams = pManager->GetParameters(pManager->Add(-1, false));
        pParams->SetMinIsoScalarValue(-1.0);
        pParams->SetMaxIsoScalarValue(0.3);
        pParams->SetIsoScalarID(kFrameFeatureField);
        pParams->SetMapScalarID(kFrameFeatureField);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.pFrame->UpdateIsoVolumes(pManager->GetParameterArray(), true, nullptr));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(scene.pFrame->GetIsoVolume(0)));
}

} // namespace

BENCHMARK(BM_DataCutOblique)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCutPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataIsoSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameIsoSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataIsoVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameIsoVolume)->Unit(benchmark::kMillisecond);
