// Cutting planes and isosurfaces of a whole part: KRDataFEMPart::ComputeCutPlane
// and ComputeIsoSurface on generated grids over the unit cube with the
// sphere field s = |p - (0.5, 0.5, 0.5)| per node.
//
// Grids: 100^3 (1M) and 200^3 (8M) hexahedra, and 100^3 cubes split into
// six tetrahedra each around the main diagonal (6M).
// BM_CutOblique: the plane through the centre with normal (1, 2, 3), the
// node scalars mapped onto the cut.
// BM_CutAxis: the plane z = 0.5025, between node layers of both grids.
// BM_IsoSurface: s = 0.3, the iso field mapped onto itself.
// BM_CornerRunsBuild: the one-time build of the runs that let the cuts pass
// over chunks of elements, paid by a block's first cut.
// Items are input cells, so items_per_second is the input cell rate (the
// mean over the iterations); best_Mcells_per_s is the best iteration's rate,
// as the peer reports its best of three. The counter "visited" is the share of the input cells the scan looked at one
// by one (the others lie in chunks it passed over whole), taken from one
// computation outside the timing.
//
// The peer is cut_iso_peer.py beside this file: VTK's
// vtk3DLinearGridPlaneCutter and vtkContour3DLinearGrid on the same grid,
// field, planes and value, with points merged and without. For a figure,
// run both in the same minutes, each on its own core, the kit on one thread:
//   taskset -c 2 IntersectionBench --benchmark_filter='tet:0'
//   taskset -c 3 /usr/bin/python3 LibUnstructGrid/bench/cut_iso_peer.py 100   (and 200)

#include "BenchHexGrid.h"
#include "BenchSphereField.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROElementCornerRuns.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Algorithms/KROSurfaceIntersector.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>

namespace {

enum GridKind
{
    kHex = 0,
    kTet = 1,
};

// Six tetrahedra of a cube around its diagonal 0 - 6; the faces of
// neighbouring cubes split the same way, so the tetrahedra conform.
KRDataFEMElements* MakeTetBoxBlock(int n)
{
    static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    const int iNumTets = 6 * n * n * n;
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    pBlock->addRef();
    BENCH_REQUIRE(pBlock->Allocate(iNumTets, 4 * iNumTets, false, false, false, 0, true));
    pBlock->SetSingleElementType(KRFEM_TETRAHEDRONS);
    int e = 0;
    int aiCell[8];
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                krbench::HexGridCellNodes(n, i, j, k, aiCell);
                for (const auto& tet : kTets)
                {
                    const int aiNodes[4] = {aiCell[tet[0]], aiCell[tet[1]], aiCell[tet[2]], aiCell[tet[3]]};
                    pBlock->SetElementStart(e, 4 * e);
                    pBlock->SetElementNodes(e, 4, aiNodes);
                    ++e;
                }
            }
    pBlock->SetNumElements(iNumTets);
    return pBlock;
}

struct Scene
{
    KRDataFEMPart* pPart = nullptr;
    KRRealArray field;
};

Scene& GetScene(int n, int kind)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& pScene = scenes[{n, kind}];
    if (pScene)
        return *pScene;
    pScene.reset(new Scene);
    KRNodes* pNodes = krbench::MakeSphereFieldNodes(n, &pScene->field);
    KRDataFEMElements* pBlock = kind == kHex ? krbench::MakeHexGridBlock(n) : MakeTetBoxBlock(n);
    pScene->pPart = new KRDataFEMPart;
    pScene->pPart->addRef();
    pScene->pPart->SetID(1);
    pScene->pPart->SetElements(pBlock);
    pScene->pPart->SetNodes(pNodes);
    pBlock->release();
    // The block's corner runs are built by its first cut and kept; the
    // timed cuts are the ones after it (BM_CornerRunsBuild times the build).
    static_cast<void>(pScene->pPart->GetElements()->GetCornerRuns());
    return *pScene;
}

// The one-time build of the corner runs that a block keeps for its cuts.
void BM_CornerRunsBuild(benchmark::State& state)
{
    Scene& scene = GetScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const KRDataFEMElements& block = *scene.pPart->GetElements();
    const int p = KRFEM_ELEMENT_DESCRIPTIONS[block.GetSingleElementType()].ubNumPrimaryNodes;
    for (auto _ : state)
    {
        KRElementCornerRuns runs(block.GetElementStartsPtr(), block.GetNumElements(),
                                 block.GetElementNodes().GetDataPtr(), block.GetNumElementNodes(), p);
        benchmark::DoNotOptimize(runs.GetNumChunks());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.GetNumElements()));
}

// The shortest of the timed iterations, each timed on its own.
struct BestIteration
{
    using Clock = std::chrono::steady_clock;
    void Add(Clock::time_point start)
    {
        dSeconds = std::min(dSeconds, std::chrono::duration<double>(Clock::now() - start).count());
    }
    double Rate(int iItems) const { return dSeconds > 0 && dSeconds < 1e30 ? iItems / dSeconds : 0; }
    double dSeconds = 1e30;
};

// The share of the part's elements that the computation through the
// intersector looked at one by one.
double VisitedShare(const KRDataFEMPart& part, const KRSurfaceIntersector& intersector)
{
    KRFeatureExtractionResult result;
    static_cast<void>(part.ComputeIntersectionSurface(&result, &intersector, nullptr, 0, 0));
    return static_cast<double>(intersector.GetNumVisitedElements()) / part.GetNumElements();
}

void RunCut(benchmark::State& state, const KRVector& pos, const KRVector& normal)
{
    Scene& scene = GetScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const KRDataFEMPart& part = *scene.pPart;
    KRCutPlaneParameters params;
    params.SetPos(pos);
    params.SetNormal(normal);
    size_t uiNumTriangles = 0;
    BestIteration best;
    for (auto _ : state)
    {
        const BestIteration::Clock::time_point start = BestIteration::Clock::now();
        std::unique_ptr<KRFeatureExtractionResult> pResult(
            part.ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, *part.GetNodes(), nullptr,
                                 &scene.field, nullptr, KRFEM_RESMAPPING_NODES, nullptr));
        uiNumTriangles = pResult && pResult->trianglesIndices.notNull() ? pResult->trianglesIndices->size() / 3 : 0;
        benchmark::DoNotOptimize(uiNumTriangles);
        best.Add(start);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(part.GetNumElements()));
    state.counters["best_Mcells_per_s"] = best.Rate(part.GetNumElements()) / 1e6;
    state.counters["triangles"] = static_cast<double>(uiNumTriangles);
    // As ComputeCutPlane builds its intersector.
    KRPlaneIntersector intersector(params, &scene.field, KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_NODES,
                                   nullptr, KRFEM_RESMAPPING_NODES, part.GetNodes()->GetNodeArray(),
                                   part.GetNodes()->GetBoundingBox());
    intersector.SetTolerance(1e-7);
    state.counters["visited"] = VisitedShare(part, intersector);
}

void BM_CutOblique(benchmark::State& state)
{
    RunCut(state, KRVector(0.5, 0.5, 0.5), KRVector(1, 2, 3));
}

void BM_CutAxis(benchmark::State& state)
{
    RunCut(state, KRVector(0.5, 0.5, 0.5025), KRVector(0, 0, 1));
}

void BM_IsoSurface(benchmark::State& state)
{
    Scene& scene = GetScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const KRDataFEMPart& part = *scene.pPart;
    KRIsoSurfaceParameters params;
    params.SetIsoScalarValue(0.3);
    params.SetIsoScalarID(KRResultID(1, 0));
    params.SetMapScalarID(KRResultID(1, 0));
    size_t uiNumTriangles = 0;
    BestIteration best;
    for (auto _ : state)
    {
        const BestIteration::Clock::time_point start = BestIteration::Clock::now();
        std::unique_ptr<KRFeatureExtractionResult> pResult(
            part.ComputeIsoSurface(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_UNKNOWN,
                                   *part.GetNodes(), &scene.field, nullptr, nullptr, nullptr, KRFEM_RESMAPPING_NODES,
                                   nullptr));
        uiNumTriangles = pResult && pResult->trianglesIndices.notNull() ? pResult->trianglesIndices->size() / 3 : 0;
        benchmark::DoNotOptimize(uiNumTriangles);
        best.Add(start);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(part.GetNumElements()));
    state.counters["best_Mcells_per_s"] = best.Rate(part.GetNumElements()) / 1e6;
    state.counters["triangles"] = static_cast<double>(uiNumTriangles);
    // As ComputeIsoSurface builds its intersector.
    KRIsoSurfaceIntersector intersector(params, &scene.field, &scene.field, KRFEM_RESMAPPING_NODES,
                                        KRFEM_RESMAPPING_NODES, nullptr, KRFEM_RESMAPPING_UNKNOWN, nullptr,
                                        KRFEM_RESMAPPING_NODES, part.GetNodes()->GetNodeArray(),
                                        part.GetNodes()->GetBoundingBox());
    state.counters["visited"] = VisitedShare(part, intersector);
}

void Grids(benchmark::internal::Benchmark* pBench)
{
    pBench->Args({100, kHex})->Args({200, kHex})->Args({100, kTet});
    pBench->ArgNames({"n", "tet"})->Unit(benchmark::kMillisecond)->Iterations(5);
}

} // namespace

BENCHMARK(BM_CutOblique)->Apply(Grids);
BENCHMARK(BM_CutAxis)->Apply(Grids);
BENCHMARK(BM_IsoSurface)->Apply(Grids);
BENCHMARK(BM_CornerRunsBuild)->Apply(Grids);
