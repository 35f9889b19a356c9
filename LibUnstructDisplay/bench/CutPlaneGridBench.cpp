// The sample grid over a cut of about two million triangles: the cut of a
// slab of 1,000 x 1,000 x 1 hexahedra at mid-height (one quad, two triangles
// per cell, built here directly) with node-mapped scalars and vectors,
// sampled by grids of 100 x 100 and 1,000 x 1,000 points. The work should
// follow the triangles plus the covered points.
//
// Arguments: grid points per side.
#include "Foundation/KROBoundingBox.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const int kCutGridBenchCells = 1000;

KRFeatureExtractionResult* MakeSlabCut()
{
    const int n = kCutGridBenchCells;
    std::vector<zvl::Vec3f> vertices;
    vertices.reserve(size_t(n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) vertices.emplace_back(float(i), float(j), 0.5f);
    std::vector<unsigned int> triangles;
    triangles.reserve(size_t(n) * n * 6);
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i < n; ++i)
        {
            const unsigned int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    }
    KRFeatureExtractionResult* pCut = new KRFeatureExtractionResult;
    pCut->SetVertexArray(new zvl::Array<zvl::Vec3f>(vertices.data(), vertices.size()));
    pCut->trianglesIndices = new zvl::Array<unsigned int>(triangles.data(), triangles.size());
    KRRealArray afValues;
    KRVectorArray aVectors;
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        afValues.AddGrow(double(v % 97));
        aVectors.AddGrow(KRVector(1.0, double(v % 5), 0.0));
    }
    pCut->pDataScl = new KRDataPartScalarResult;
    pCut->pDataScl->CopyResults(afValues);
    pCut->pDataScl->SetResultMapping(KRFEM_RESMAPPING_NODES);
    pCut->pDataVec = new KRDataPartVectorResult;
    pCut->pDataVec->CopyVectors(aVectors);
    pCut->pDataVec->SetResultMapping(KRFEM_RESMAPPING_NODES);
    return pCut;
}

void BM_CutPlaneComputeGrid(benchmark::State& state)
{
    const int iPointsPerSide = static_cast<int>(state.range(0));
    KRDisplayCutPlane plane;
    plane.AddFeatureExtractionResults(MakeSlabCut());
    KRCutPlaneParameters params;
    params.SetPos(KRVector(500, 500, 0.5));
    params.SetNormal(KRVector(0, 0, 1));
    // Relative spacing that gives the asked number of points per side.
    params.SetGridSpacing(1.0 / (iPointsPerSide - 0.5), true);
    const KRBox box(0, 0, 0, kCutGridBenchCells, kCutGridBenchCells, 1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(plane.ComputeGrid(params, box));
    }
    state.counters["points"] = double(plane.GetGrid()->GetNumI()) * plane.GetGrid()->GetNumJ();
}

} // namespace

BENCHMARK(BM_CutPlaneComputeGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
