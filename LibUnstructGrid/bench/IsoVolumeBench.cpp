// Isovolumes and resampling of a whole part on generated N x N x N hexahedral
// grids over the unit cube (N = 100: one million elements, N = 200: eight
// million), with the sphere field s = |p - (0.5, 0.5, 0.5)| per node.
//
// BM_IsoVolume: the region s <= 0.3 (bounds -1 and 0.3), the iso field mapped
// onto itself, as the peer's clip keeps it. The neighbour table is built once
// beforehand, as a display part has it for its solid parts; the outer-surface
// benchmark times it.
// BM_ResampleResults: the node scalars and per-node vectors (the positions)
// sampled at one million cut-surface nodes spread over the 1M grid, sorted
// cell by cell as the nodes of a structured probe come. Counts the heap
// allocations per call.
// Items are input cells (isovolume) or cut-surface nodes (resampling).

#include "AllocationCounter.h"
#include "BenchHexGrid.h"
#include "BenchPoints.h"
#include "BenchSphereField.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Scene
{
    KRDataFEMPart* pPart = nullptr;
    KRRealArray field;
    KRVectorArray vectors;
};

Scene& GetScene(int n)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& pScene = scenes[n];
    if (pScene)
        return *pScene;
    pScene.reset(new Scene);
    KRNodes* pNodes = krbench::MakeSphereFieldNodes(n, &pScene->field, &pScene->vectors);
    KRDataFEMElements* pBlock = krbench::MakeHexGridBlock(n);
    pBlock->ComputeNeighbourInformation();
    pScene->pPart = new KRDataFEMPart;
    pScene->pPart->addRef();
    pScene->pPart->SetID(1);
    pScene->pPart->SetElements(pBlock);
    pScene->pPart->SetNodes(pNodes);
    pBlock->release();
    return *pScene;
}

void BM_IsoVolume(benchmark::State& state)
{
    Scene& scene = GetScene(static_cast<int>(state.range(0)));
    const KRDataFEMPart& part = *scene.pPart;
    KRIsoVolumeParameters params;
    params.SetID(1);
    params.SetMinIsoScalarValue(-1.0);
    params.SetMaxIsoScalarValue(0.3);
    params.SetIsoScalarID(KRResultID(1, 0));
    params.SetMapScalarID(KRResultID(1, 0));
    size_t uiNumTriangles = 0;
    for (auto _ : state)
    {
        std::unique_ptr<KRFeatureExtractionResult> pResult(
            part.ComputeIsoVolume(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_UNKNOWN,
                                  *part.GetNodes(), &scene.field, nullptr, &scene.field, nullptr));
        uiNumTriangles = pResult && pResult->trianglesIndices.notNull() ? pResult->trianglesIndices->size() / 3 : 0;
        benchmark::DoNotOptimize(uiNumTriangles);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(part.GetNumElements()));
    state.counters["triangles"] = static_cast<double>(uiNumTriangles);
}

void BM_ResampleResults(benchmark::State& state)
{
    const int n = 100;
    Scene& scene = GetScene(n);
    const KRDataFEMPart& part = *scene.pPart;
    const int iNumPoints = static_cast<int>(state.range(0));
    // Points in cell units, sorted by cell, then scaled into the unit cube.
    std::vector<KRVector> points = krbench::UniformPoints(iNumPoints, 0.0, n, true, 11);
    zvl::ref<KRNodes> cutNodes(new KRNodes(false, false));
    BENCH_REQUIRE(cutNodes->SetNumNodes(iNumPoints));
    for (int i = 0; i < iNumPoints; ++i)
        cutNodes->Set(i, points[static_cast<size_t>(i)] * (1.0 / n));
    zvl::ref<KRIFS> ifs(new KRIFS);
    zvl::ref<KRDataPartScalarResult> fringes(new KRDataPartScalarResult);
    zvl::ref<KRDataPartVectorResult> vectors(new KRDataPartVectorResult);
    fringes->SetNumResults(iNumPoints);
    vectors->SetNumVectors(iNumPoints);
    zvl::ref<KRDataPartScalarResult> nodeScalars(new KRDataPartScalarResult);
    nodeScalars->SetResultMapping(KRFEM_RESMAPPING_NODES);
    nodeScalars->CopyResults(scene.field);
    zvl::ref<KRDataPartVectorResult> nodeVectors(new KRDataPartVectorResult);
    nodeVectors->SetResultMapping(KRFEM_RESMAPPING_NODES);
    nodeVectors->CopyVectors(scene.vectors);
    KRCutSurfaceResult cut;
    cut.pNodes = cutNodes.p();
    cut.pIFS = ifs.p();
    cut.pFringes = fringes.p();
    cut.pVectors = vectors.p();
    long long allocations = 0;
    for (auto _ : state)
    {
        const long long before = qlnbench::Allocations();
        const bool bDone = part.ResampleResults(&cut, nullptr, nodeScalars.p(), nodeVectors.p(), nullptr);
        allocations += qlnbench::Allocations() - before;
        benchmark::DoNotOptimize(bDone);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(iNumPoints));
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_IsoVolume)->Arg(100)->Arg(200)->ArgName("n")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResampleResults)->Arg(1000000)->ArgName("nodes")->Unit(benchmark::kMillisecond)->Iterations(5);
