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
//
// BM_FrameCutPlaneModeShape/1, BM_FrameIsoSurfaceModeShape/1,
// BM_FrameIsoVolumeModeShape/1: the same updates in a second frame of the
// set, a mode-shape frame at factor 0.5 whose part holds displaced nodes
// (the nodes moved by a displacement vector per node): each part call
// computes on nodes interpolated halfway, made once per call. /0: the same
// updates in a third frame, a state frame whose part shows those halfway
// nodes ready-made (the same output without the interpolation).
// BM_InterpolateNodesAlone is one interpolation (nodes and their box) on its
// own. The mode-shape benchmarks also count the heap allocations of one
// call beyond those of the same call in the third frame, divided by the
// allocations of one interpolation: node_interpolations is 1 when the nodes
// are made once per part call.
//
// BM_QuickUpdateNodes/1000: node positions (task 7) on a part drawing a
// 1000 x 1000 vertex surface (2M triangles): one pass over the vertices, no
// index data touched; BM_VertexCopyOnePass/1000 is a plain node-to-float copy
// of the same vertices, BM_TriangleNormalsAlone/1000 the triangle normals
// the task must recompute. BM_QuickUpdateHints/10000: task 1 on a
// frame of 10,000 two-triangle parts (render parts patched, none rebuilt);
// items are parts.

#include "../../LibUnstructGrid/bench/AllocationCounter.h"
#include "../../LibUnstructGrid/bench/BenchHexGrid.h"
#include "../../LibUnstructGrid/bench/BenchSphereField.h"

#include "Features/KROCutPlaneManager.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "Features/KROIsoSurfaceManager.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Features/KROIsoVolumeManager.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const KRResultID kFrameFeatureField(1, -1);

// The frames and the bare data part share the elements. Frame 0 is a state
// frame; frame 1 a mode-shape frame at factor 0.5 whose part holds the nodes
// displaced by d = 0.05 (y - 0.5, z - 0.5, x - 0.5); frame 2 a state frame
// whose part shows the nodes halfway there.
struct FrameFeatureScene
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    KRFrame* pModeShapeFrame = nullptr;
    KRFrame* pHalfwayFrame = nullptr;
    zvl::ref<KRDataState> state = new KRDataState;
    KRDataFEMPart* pDataPart = nullptr;
    zvl::ref<KRNodes> nodes;
    zvl::ref<KRNodes> displaced;
    zvl::ref<KRNodes> halfway;
    KRRealArray field;

    explicit FrameFeatureScene(int n)
    {
        nodes = krbench::MakeSphereFieldNodes(n, &field);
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
        frameSet->SetNumFrames(3);
        pFrame = AddFrame(0, nodes.p());
        pModeShapeFrame = AddFrame(1, nodes.p());
        pModeShapeFrame->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
        pModeShapeFrame->SetModeShapeInterpolationFactor(0.5f);
        displaced = new KRNodes(false, false);
        BENCH_REQUIRE(displaced->SetNumNodes(nodes->GetNumNodes()));
        for (int i = 0; i < nodes->GetNumNodes(); ++i)
        {
            const KRVector& p = nodes->Get(i);
            displaced->Set(i, p + KRVector(p.y - 0.5, p.z - 0.5, p.x - 0.5) * 0.05);
        }
        displaced->ComputeBoundingBox();
        zvl::ref<KRDataPartDisplacements> data = new KRDataPartDisplacements;
        data->SetNodes(displaced.p(), true);
        zvl::ref<KRPartDisplacements> holder = new KRPartDisplacements;
        holder->SetDataPart(data.p());
        pModeShapeFrame->GetPart(0)->SetDisplacements(holder.p());
        halfway = new KRNodes(false, false);
        halfway->CreateInterpolatedNodes(*nodes, *displaced, 0.5, false);
        pHalfwayFrame = AddFrame(2, halfway.p());
        frameSet->GetPartAttributes(0)->GetPartAttributes().SetVisible(true);
    }

    KRFrame* AddFrame(int iIndex, KRNodes* pNodes)
    {
        KRFrame* pNew = frameSet->CreateFrame();
        frameSet->SetFrame(iIndex, pNew);
        pNew->SetDataState(state.p());
        pNew->SetNumParts(1);
        KRPart* pPart = frameSet->CreatePart();
        pNew->SetPart(0, pPart);
        pPart->SetPartIndex(0);
        pPart->SetDataPart(pDataPart);
        pPart->SetID(KRPartInstanceID(1, 0, 0, 1));
        pPart->SetNodes(pNodes);
        return pNew;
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

KRCutPlaneManager* FrameFeatureCutPlanes(FrameFeatureScene& scene)
{
    KRCutPlaneManager* pManager = scene.frameSet->GetCutPlaneManager();
    if (pManager->GetNumPlanes() == 0)
    {
        KRCutPlaneParameters* pParams = pManager->GetParameters(pManager->Add(-1, false));
        pParams->SetPos(KRVector(0.5, 0.5, 0.5));
        pParams->SetNormal(KRVector(1, 2, 3));
        pParams->SetMapScalarID(kFrameFeatureField);
    }
    return pManager;
}

KRIsoSurfaceManager* FrameFeatureIsoSurfaces(FrameFeatureScene& scene)
{
    KRIsoSurfaceManager* pManager = scene.frameSet->GetIsoSurfaceManager();
    if (pManager->GetNumSurfaces() == 0)
    {
        KRIsoSurfaceParameters* pParams = pManager->GetParameters(pManager->Add(-1, false));
        pParams->SetIsoScalarValue(0.3);
        pParams->SetIsoScalarID(kFrameFeatureField);
        pParams->SetMapScalarID(kFrameFeatureField);
    }
    return pManager;
}

KRIsoVolumeManager* FrameFeatureIsoVolumes(FrameFeatureScene& scene)
{
    KRIsoVolumeManager* pManager = scene.frameSet->GetIsoVolumeManager();
    if (pManager->GetNumVolumes() == 0)
    {
        KRIsoVolumeParameters* pParams = pManager->GetParameters(pManager->Add(-1, false));
        pParams->SetMinIsoScalarValue(-1.0);
        pParams->SetMaxIsoScalarValue(0.3);
        pParams->SetIsoScalarID(kFrameFeatureField);
        pParams->SetMapScalarID(kFrameFeatureField);
    }
    return pManager;
}

// The heap allocations of one forced update of the frame.
template <class TUpdate>
long long FrameFeatureAllocations(KRFrame* pFrame, TUpdate update)
{
    const long long iBefore = qlnbench::Allocations();
    update(pFrame);
    return qlnbench::Allocations() - iBefore;
}

// One interpolation of the scene's nodes as a part call makes it: nodes
// halfway to the displaced ones, and their box.
void FrameFeatureInterpolateOnce(const FrameFeatureScene& scene)
{
    zvl::ref<KRNodes> interpolated = new KRNodes(false, false);
    interpolated->CreateInterpolatedNodes(*scene.nodes, *scene.displaced, 0.5, false);
    interpolated->ComputeBoundingBox();
    benchmark::DoNotOptimize(interpolated->GetNodePtr());
}

long long FrameFeatureInterpolationAllocations(const FrameFeatureScene& scene)
{
    const long long iBefore = qlnbench::Allocations();
    FrameFeatureInterpolateOnce(scene);
    return qlnbench::Allocations() - iBefore;
}

// How many node interpolations one update in the mode-shape frame makes:
// its allocations beyond those of the same update in the frame showing the
// halfway nodes ready-made, in units of one interpolation's.
template <class TUpdate>
void FrameFeatureCountInterpolations(benchmark::State& state, FrameFeatureScene& scene, TUpdate update)
{
    // A frame's first update also makes its display objects.
    update(scene.pHalfwayFrame);
    const long long iModeShape = FrameFeatureAllocations(scene.pModeShapeFrame, update);
    const long long iPlain = FrameFeatureAllocations(scene.pHalfwayFrame, update);
    const long long iOne = FrameFeatureInterpolationAllocations(scene);
    state.counters["node_interpolations"] = iOne > 0 ? static_cast<double>(iModeShape - iPlain) / iOne : -1.0;
}

void BM_FrameCutPlane(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    KRCutPlaneManager* pManager = FrameFeatureCutPlanes(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.pFrame->UpdateCutPlanes(pManager->GetParameterArray(), true, nullptr));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(scene.pFrame->GetCutPlane(0)));
}

void BM_FrameCutPlaneModeShape(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    KRCutPlaneManager* pManager = FrameFeatureCutPlanes(scene);
    auto update = [pManager](KRFrame* pFrame) { return pFrame->UpdateCutPlanes(pManager->GetParameterArray(), true, nullptr); };
    KRFrame* pFrame = state.range(0) ? scene.pModeShapeFrame : scene.pHalfwayFrame;
    for (auto _ : state)
        benchmark::DoNotOptimize(update(pFrame));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(pFrame->GetCutPlane(0)));
    if (state.range(0))
        FrameFeatureCountInterpolations(state, scene, update);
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
    KRIsoSurfaceManager* pManager = FrameFeatureIsoSurfaces(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.pFrame->UpdateIsoSurfaces(pManager->GetParameterArray(), true, nullptr));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(scene.pFrame->GetIsoSurface(0)));
}

void BM_FrameIsoSurfaceModeShape(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    KRIsoSurfaceManager* pManager = FrameFeatureIsoSurfaces(scene);
    auto update = [pManager](KRFrame* pFrame) { return pFrame->UpdateIsoSurfaces(pManager->GetParameterArray(), true, nullptr); };
    KRFrame* pFrame = state.range(0) ? scene.pModeShapeFrame : scene.pHalfwayFrame;
    for (auto _ : state)
        benchmark::DoNotOptimize(update(pFrame));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(pFrame->GetIsoSurface(0)));
    if (state.range(0))
        FrameFeatureCountInterpolations(state, scene, update);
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
    KRIsoVolumeManager* pManager = FrameFeatureIsoVolumes(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.pFrame->UpdateIsoVolumes(pManager->GetParameterArray(), true, nullptr));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(scene.pFrame->GetIsoVolume(0)));
}

void BM_FrameIsoVolumeModeShape(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    KRIsoVolumeManager* pManager = FrameFeatureIsoVolumes(scene);
    auto update = [pManager](KRFrame* pFrame) { return pFrame->UpdateIsoVolumes(pManager->GetParameterArray(), true, nullptr); };
    KRFrame* pFrame = state.range(0) ? scene.pModeShapeFrame : scene.pHalfwayFrame;
    for (auto _ : state)
        benchmark::DoNotOptimize(update(pFrame));
    FrameFeatureCount(state, *scene.pDataPart, FrameFeatureDisplayTriangles(pFrame->GetIsoVolume(0)));
    if (state.range(0))
        FrameFeatureCountInterpolations(state, scene, update);
}

// One interpolation of the scene's nodes (with their box), alone.
void BM_InterpolateNodesAlone(benchmark::State& state)
{
    FrameFeatureScene& scene = FrameFeatureSceneOf(100);
    for (auto _ : state)
        FrameFeatureInterpolateOnce(scene);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.nodes->GetNumNodes()));
}

// A frame of iNumParts parts, each drawing an m x m vertex sheet of nodes
// (its own nodes), render parts built.
struct FrameQuickUpdateScene
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    std::vector<zvl::ref<KRNodes>> nodes;

    FrameQuickUpdateScene(int iNumParts, int m)
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsFixedFunction(true);
        frameSet->ConfigureRenderingCapabilities(capabilities);
        frameSet->SetNumParts(iNumParts);
        frameSet->SetNumFrames(1);
        pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(iNumParts);
        const size_t nVertices = static_cast<size_t>(m) * m;
        zvl::ref<zvl::Array<unsigned int>> triangles = new zvl::Array<unsigned int>(6 * (m - 1) * (m - 1));
        size_t t = 0;
        for (int j = 0; j + 1 < m; ++j)
            for (int i = 0; i + 1 < m; ++i)
            {
                const unsigned int v = static_cast<unsigned int>(j * m + i);
                const unsigned int quad[6] = {v, v + 1, v + m + 1, v, v + m + 1, v + m};
                for (unsigned int q : quad)
                    (*triangles)[t++] = q;
            }
        zvl::ref<zvl::Array<unsigned int>> identity = new zvl::Array<unsigned int>(nVertices);
        identity->setConsecutive(0u);
        for (int p = 0; p < iNumParts; ++p)
        {
            KRPart* pPart = frameSet->CreatePart();
            pFrame->SetPart(p, pPart);
            pPart->SetPartIndex(p);
            pPart->SetID(KRPartInstanceID(1, 0, 0, p));
            zvl::ref<KRNodes> partNodes = new KRNodes(false, false);
            BENCH_REQUIRE(partNodes->SetNumNodes(static_cast<int>(nVertices)));
            zvl::ref<KRVizDataVertices::VertexArray> vertices = new KRVizDataVertices::VertexArray(nVertices);
            for (size_t v = 0; v < nVertices; ++v)
            {
                const KRVector position(static_cast<double>(v % m), static_cast<double>(v / m), 0.0);
                partNodes->Set(static_cast<int>(v), position);
                (*vertices)[v].set(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f);
            }
            pPart->SetNodes(partNodes.p());
            nodes.push_back(partNodes);
            zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
            ifs->setTriangleIndices(triangles.p(), nVertices - 1);
            ifs->trianglesVertexOrigIndices = identity;
            zvl::ref<KRVizDataVertices> data = new KRVizDataVertices;
            data->setTrianglesVertexArray(vertices.p());
            data->computeTriangleNormals(triangles.p());
            pPart->SetVizDataIFS(ifs.p());
            pPart->SetVizDataVertices(data.p());
            KRFrameSetPartAttributes* pAttributes = frameSet->GetPartAttributes(p);
            pAttributes->GetPartAttributes().SetVisible(true);
            pPart->UpdateZvlParts(frameSet.p(), pAttributes, nullptr, 0);
        }
    }
};

void BM_QuickUpdateNodes(benchmark::State& state)
{
    const int m = static_cast<int>(state.range(0));
    FrameQuickUpdateScene scene(1, m);
    KRPart* pPart = scene.pFrame->GetPart(0);
    for (auto _ : state)
        pPart->QuickUpdate(KR_QUICK_UPDATE_NODE_POSITIONS, 0);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m) * m);
}

void BM_VertexCopyOnePass(benchmark::State& state)
{
    const int m = static_cast<int>(state.range(0));
    FrameQuickUpdateScene scene(1, m);
    const KRNodes& nodes = *scene.nodes[0];
    const zvl::Array<unsigned int>& orig = *scene.pFrame->GetPart(0)->GetVizDataIFS()->trianglesVertexOrigIndices;
    for (auto _ : state)
    {
        zvl::ref<KRVizDataVertices::VertexArray> out = new KRVizDataVertices::VertexArray(orig.size());
        const KRVector* pNodes = nodes.GetNodePtr();
        for (size_t i = 0; i < orig.size(); ++i)
        {
            const KRVector& v = pNodes[orig[i]];
            (*out)[i].set(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
        }
        benchmark::DoNotOptimize(out->ptr());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m) * m);
}

// The triangle normals the node task must recompute, alone.
void BM_TriangleNormalsAlone(benchmark::State& state)
{
    const int m = static_cast<int>(state.range(0));
    FrameQuickUpdateScene scene(1, m);
    KRPart* pPart = scene.pFrame->GetPart(0);
    KRVizDataVertices* pVertices = pPart->GetVizDataVertices();
    const zvl::Array<unsigned int>* pTriangles = pPart->GetVizDataIFS()->trianglesIndices();
    for (auto _ : state)
        pVertices->computeTriangleNormals(pTriangles);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m) * m);
}

void BM_QuickUpdateHints(benchmark::State& state)
{
    const int iNumParts = static_cast<int>(state.range(0));
    FrameQuickUpdateScene scene(iNumParts, 2);
    for (auto _ : state)
        scene.pFrame->QuickUpdate(KR_QUICK_UPDATE_PART_SETTINGS, 0);
    state.SetItemsProcessed(state.iterations() * iNumParts);
}

} // namespace

BENCHMARK(BM_DataCutOblique)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCutPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCutPlaneModeShape)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataIsoSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameIsoSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameIsoSurfaceModeShape)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataIsoVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameIsoVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameIsoVolumeModeShape)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpolateNodesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickUpdateNodes)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexCopyOnePass)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleNormalsAlone)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickUpdateHints)->Arg(10000)->Unit(benchmark::kMillisecond);
