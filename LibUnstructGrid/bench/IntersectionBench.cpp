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
// over chunks of elements, on its own (a block's first cut builds them as
// its scan goes).
// BM_FirstUse/n/what (what: 0 the oblique cut, 1 the axis cut, 2 the
// isosurface): the first computation of a fresh block, with everything it
// builds on first use (each iteration times one on a copy of the block made
// outside the timing), and the second one on that block. Counters first_ms
// (the best first use; cold_ms the first iteration's), later_ms (the best
// second), first_cpu_ms and later_cpu_ms (the same in the thread's CPU
// time), and, when BM_Peer of the same n ran before it in the process,
// peer_ms (VTK's merged filter) with first_vs_peer and later_vs_peer, the
// peer's time over the kit's.
// BM_Peer/n: cut_iso_peer.py n beside this file, run from the benchmark so
// that its figures and the first uses' come from the same minutes.
// Items are input cells, so items_per_second is the input cell rate (the
// mean over the iterations); best_Mcells_per_s is the best iteration's rate,
// as the peer reports its best of three. The counter "visited" is the share of the input cells the scan looked at one
// by one (the others lie in chunks it passed over whole), taken from one
// computation outside the timing.
//
// The peer is cut_iso_peer.py beside this file: VTK's
// vtk3DLinearGridPlaneCutter and vtkContour3DLinearGrid on the same grid,
// field, planes and value, with points merged and without. BM_Peer runs it
// (on one thread, as the kit runs); for the later cuts' figures run both in
// the same minutes, each on its own core:
//   taskset -c 2 IntersectionBench --benchmark_filter='tet:0'
//   taskset -c 3 /usr/bin/python3 LibUnstructGrid/bench/cut_iso_peer.py 100   (and 200)

#include "BenchFiles.h"
#include "BenchHexGrid.h"
#include "BenchPeerScript.h"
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
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// The peer's merged filters per grid size: seconds of the oblique cut, the
// axis cut and the isosurface.
std::map<int, std::vector<double>>& PeerSeconds()
{
    static std::map<int, std::vector<double>> peers;
    return peers;
}

void BM_Peer(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> seconds(3, -1.0);
    for (auto _ : state)
    {
        const std::vector<std::string> lines =
            krbench::RunPeerScript(std::string(QLN_BENCH_SOURCE_DIR) + "/cut_iso_peer.py", std::to_string(n));
        static const char* const kNames[3] = {"oblique", "axis", "iso"};
        for (const std::string& line : lines)
        {
            char acName[16] = {};
            int iMerge = 0;
            double dSeconds = 0.0;
            if (std::sscanf(line.c_str(), "%15s merge=%d %lf s", acName, &iMerge, &dSeconds) != 3 || iMerge != 1)
                continue;
            for (int k = 0; k < 3; ++k)
                if (std::string(acName) == kNames[k])
                    seconds[static_cast<size_t>(k)] = dSeconds;
        }
        if (*std::min_element(seconds.begin(), seconds.end()) < 0.0)
        {
            state.SkipWithError("the peer failed (python3-vtk9 missing?)");
            return;
        }
        state.SetIterationTime(seconds[0]);
    }
    PeerSeconds()[n] = seconds;
    state.counters["oblique_ms"] = seconds[0] * 1e3;
    state.counters["axis_ms"] = seconds[1] * 1e3;
    state.counters["iso_ms"] = seconds[2] * 1e3;
}

// One computation of the benchmark's kind on the part: its triangle count.
size_t Compute(const Scene& scene, const KRDataFEMPart& part, int what)
{
    std::unique_ptr<KRFeatureExtractionResult> pResult;
    if (what == 2)
    {
        KRIsoSurfaceParameters params;
        params.SetIsoScalarValue(0.3);
        params.SetIsoScalarID(KRResultID(1, 0));
        params.SetMapScalarID(KRResultID(1, 0));
        pResult.reset(part.ComputeIsoSurface(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                             KRFEM_RESMAPPING_UNKNOWN, *part.GetNodes(), &scene.field, nullptr,
                                             nullptr, nullptr, KRFEM_RESMAPPING_NODES, nullptr));
    }
    else
    {
        KRCutPlaneParameters params;
        params.SetPos(what == 0 ? KRVector(0.5, 0.5, 0.5) : KRVector(0.5, 0.5, 0.5025));
        params.SetNormal(what == 0 ? KRVector(1, 2, 3) : KRVector(0, 0, 1));
        pResult.reset(part.ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES, *part.GetNodes(),
                                           nullptr, &scene.field, nullptr, KRFEM_RESMAPPING_NODES, nullptr));
    }
    return pResult && pResult->trianglesIndices.notNull() ? pResult->trianglesIndices->size() / 3 : 0;
}

void BM_FirstUse(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int what = static_cast<int>(state.range(1));
    Scene& scene = GetScene(n, kHex);
    const KRDataFEMPart& model = *scene.pPart;
    BestIteration first;
    BestIteration later;
    double dFirstCpu = 1e30;
    double dLaterCpu = 1e30;
    double dCold = -1.0;
    size_t uiFirst = 0;
    size_t uiLater = 0;
    for (auto _ : state)
    {
        // A fresh block: a copy has none of the runs the scene's block has.
        KRDataFEMElements* pBlock = model.GetElements()->Clone();
        KRDataFEMPart* pPart = new KRDataFEMPart;
        pPart->addRef();
        pPart->SetID(1);
        pPart->SetElements(pBlock);
        pPart->SetNodes(scene.pPart->GetNodes());
        const BestIteration::Clock::time_point start = BestIteration::Clock::now();
        const double dStartCpu = krbench::ThreadSeconds();
        uiFirst = Compute(scene, *pPart, what);
        dFirstCpu = std::min(dFirstCpu, krbench::ThreadSeconds() - dStartCpu);
        first.Add(start);
        if (dCold < 0.0)
            dCold = first.dSeconds;
        const BestIteration::Clock::time_point again = BestIteration::Clock::now();
        const double dAgainCpu = krbench::ThreadSeconds();
        uiLater = Compute(scene, *pPart, what);
        dLaterCpu = std::min(dLaterCpu, krbench::ThreadSeconds() - dAgainCpu);
        later.Add(again);
        state.SetIterationTime(std::chrono::duration<double>(again - start).count());
        pPart->release();
    }
    if (uiFirst != uiLater)
        state.SkipWithError("the first and the second computation differ");
    state.counters["cold_ms"] = dCold * 1e3;
    state.counters["first_ms"] = first.dSeconds * 1e3;
    state.counters["later_ms"] = later.dSeconds * 1e3;
    // The thread's own time, apart from the waits of a shared machine.
    state.counters["first_cpu_ms"] = dFirstCpu * 1e3;
    state.counters["later_cpu_ms"] = dLaterCpu * 1e3;
    state.counters["first_Mcells_per_s"] = first.Rate(model.GetNumElements()) / 1e6;
    state.counters["triangles"] = static_cast<double>(uiFirst);
    const auto peer = PeerSeconds().find(n);
    if (peer != PeerSeconds().end())
    {
        const double dPeer = peer->second[static_cast<size_t>(what)];
        state.counters["peer_ms"] = dPeer * 1e3;
        state.counters["first_vs_peer"] = dPeer / first.dSeconds;
        state.counters["later_vs_peer"] = dPeer / later.dSeconds;
    }
}

void Grids(benchmark::internal::Benchmark* pBench)
{
    pBench->Args({100, kHex})->Args({200, kHex})->Args({100, kTet});
    pBench->ArgNames({"n", "tet"})->Unit(benchmark::kMillisecond)->Iterations(5);
}

} // namespace

BENCHMARK(BM_Peer)->Arg(100)->Arg(200)->ArgName("n")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstUse)
    ->ArgsProduct({{100, 200}, {0, 1, 2}})
    ->ArgNames({"n", "what"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutOblique)->Apply(Grids);
BENCHMARK(BM_CutAxis)->Apply(Grids);
BENCHMARK(BM_IsoSurface)->Apply(Grids);
BENCHMARK(BM_CornerRunsBuild)->Apply(Grids);
