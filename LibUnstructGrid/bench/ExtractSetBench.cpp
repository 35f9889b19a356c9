// Element-set extraction by a six-plane view frustum over one million
// hexahedra: a 100 x 100 x 100 grid over jittered nodes, seen from above its
// centre so that the frustum holds a column of about a sixth of the cells and
// cuts through many more.
//
// BM_ExtractSetFrustum: KRDataFEMPart::ExtractSet with the frustum as built
// from a view rectangle (planes accept the positive side only: the fast
// solid test), items appended to a cleared set.
// BM_ExtractSetFrustumOn: the same with every plane accepting ON as well,
// which switches solids to the exact test with edges.
// BM_ElementTestsOneByOne: for comparison, the fast solid test asked of the
// partitioner element by element (what the extraction did before node
// codes).
// The items are input elements.

#include "BenchHexGrid.h"
#include "Foundation/KROCoord2D.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROPartitioner.h"
#include "Foundation/KROVectorArray.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kCells = 100;

struct Scene
{
    KRDataFEMPart* pPart = nullptr;
    KRPartitionerPlanes frustum;
    KRPartitionerPlanes frustumOn;

    Scene()
    {
        std::mt19937_64 rng(5);
        std::uniform_real_distribution<double> jitter(-0.2, 0.2);
        KRNodes* pNodes = new KRNodes(false, false);
        for (int k = 0; k <= kCells; ++k)
            for (int j = 0; j <= kCells; ++j)
                for (int i = 0; i <= kCells; ++i)
                    pNodes->AddGrow(KRVector(i + jitter(rng), j + jitter(rng), k + jitter(rng)));
        pNodes->ComputeBoundingBox();
        KRDataFEMElements* pBlock = krbench::MakeHexGridBlock(kCells);
        pPart = new KRDataFEMPart;
        pPart->addRef();
        pPart->SetID(1);
        pPart->SetElements(pBlock);
        pPart->SetNodes(pNodes);
        pBlock->release();

        // Eye at (50, 50, 250) looking down -z.
        KRMatrix4 view;
        view.LoadIdentity();
        view.Translate(-50.0, -50.0, -250.0);
        const KRFloatRect rect(-0.1f, -0.1f, 0.1f, 0.1f);
        BENCH_REQUIRE(frustum.SetupFromViewSpec(rect, 1.0f, 1000.0f, view));
        BENCH_REQUIRE(frustumOn.SetupFromViewSpec(rect, 1.0f, 1000.0f, view));
        for (int i = 0; i < frustumOn.GetNumPlanes(); ++i)
            frustumOn.GetPlane(i)->SetPositionMask(KRPartitionPlane::POSITIVE | KRPartitionPlane::ON);
    }
    ~Scene() { pPart->release(); }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void RunExtract(benchmark::State& state, const KRPartitionerPlanes& partitioner)
{
    Scene& scene = TheScene();
    KRDataSet* pSet = new KRDataSet;
    pSet->addRef();
    pSet->SetType(KR_ITEM_ELEMENT);
    for (auto _ : state)
    {
        pSet->Clear();
        BENCH_REQUIRE(scene.pPart->ExtractSet(&partitioner, pSet, nullptr, 0, 0, nullptr));
        benchmark::DoNotOptimize(pSet->GetNumItems());
    }
    state.counters["elements"] = pSet->GetNumItems();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.pPart->GetNumElements()));
    pSet->release();
}

void BM_ExtractSetFrustum(benchmark::State& state)
{
    RunExtract(state, TheScene().frustum);
}

void BM_ExtractSetFrustumOn(benchmark::State& state)
{
    RunExtract(state, TheScene().frustumOn);
}

void BM_ElementTestsOneByOne(benchmark::State& state)
{
    Scene& scene = TheScene();
    const KRDataFEMElements& block = *scene.pPart->GetElements();
    const KRVectorArray& aCoords = *scene.pPart->GetNodes()->GetNodeArray();
    const KRPartitioner& partitioner = scene.frustum;
    int iNumInside = 0;
    for (auto _ : state)
    {
        iNumInside = 0;
        for (int e = 0; e < block.GetNumElements(); ++e)
            iNumInside += partitioner.Evaluate(aCoords, block.GetElementNodes(e), block.GetNumElementNodes(e)) ? 1 : 0;
        benchmark::DoNotOptimize(iNumInside);
    }
    state.counters["elements"] = iNumInside;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.GetNumElements()));
}

} // namespace

BENCHMARK(BM_ExtractSetFrustum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractSetFrustumOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementTestsOneByOne)->Unit(benchmark::kMillisecond);
