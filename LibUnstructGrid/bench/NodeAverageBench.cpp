// Node averaging of a scalar result over a structured grid of 100 x 100 x
// 100 hexahedra (one million elements, 1.03 million nodes), numbered the way
// meshers number a block. The argument is the mapping of the values: 2 one
// per element, 3 one per element node (eight million values), 4 one per
// element surface (six million values). Each iteration computes the averages
// anew (the previous ones are dropped first).

#include "BenchHexGrid.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "BenchRequire.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCells = 100;

KRDataFEMPart* MakeGridPart()
{
    KRDataFEMElements* pBlock = krbench::MakeHexGridBlock(kCells);
    KRNodes* pNodes = new KRNodes(false, false);
    BENCH_REQUIRE(pNodes->SetNumNodes((kCells + 1) * (kCells + 1) * (kCells + 1)));
    KRDataFEMPart* pPart = new KRDataFEMPart;
    pPart->addRef();
    pPart->SetElements(pBlock);
    pBlock->release();
    pPart->SetNodes(pNodes);
    return pPart;
}

void BM_ComputeNodeAverage(benchmark::State& state)
{
    const auto mapping = static_cast<KRFEMResultMappingType>(state.range(0));
    KRDataFEMPart* pPart = MakeGridPart();
    const int iNumElements = pPart->GetNumElements();
    const int iNumValues = mapping == KRFEM_RESMAPPING_ELEMENT         ? iNumElements
                           : mapping == KRFEM_RESMAPPING_ELEMENT_NODES ? 8 * iNumElements
                                                                       : 6 * iNumElements;
    KRDataPartScalarResult* pResult = new KRDataPartScalarResult;
    pResult->addRef();
    pResult->SetResultMapping(mapping);
    KRRealArray* pafValues = new KRRealArray;
    pafValues->Alloc(iNumValues, -1, true);
    for (int i = 0; i < iNumValues; ++i)
        pafValues->Set(i, static_cast<double>(i % 1000));
    pResult->SetResults(pafValues);

    for (auto _ : state)
    {
        state.PauseTiming();
        pResult->DeleteNodeAverageResults();
        state.ResumeTiming();
        pResult->ComputeNodeAverage(pPart);
        benchmark::DoNotOptimize(pResult->GetNodeAverageResults());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(iNumValues));
    pResult->release();
    pPart->release();
}

} // namespace

BENCHMARK(BM_ComputeNodeAverage)
        ->ArgName("mapping")
        ->Arg(KRFEM_RESMAPPING_ELEMENT)
        ->Arg(KRFEM_RESMAPPING_ELEMENT_NODES)
        ->Arg(KRFEM_RESMAPPING_ELEMENT_SURFACES)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
